// The texts the download module shows in a bootstrap's status line, and the
// pieces of a download address it connects with. Pure functions, so the
// wording users read is tested word for word without a network.
#ifndef ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_TEXTS_H
#define ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_TEXTS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace bootstrap {

// A download address cut where the module needs it. hostAndFolder keeps the
// separator that ends it and loses a port written after the host.
struct SplitAddress {
    std::string hostAndFolder;  // "example.org/packages/"
    std::string filePart;       // "packages.php?pkg=a.exe", query included
    bool operator==(const SplitAddress&) const = default;
};

// Skips the scheme (up to the first ':' and every '/' after it) and a user
// name and password before the host; the last
// '/' or '\' of the rest divides the host and folder from the file part.
SplitAddress SplitUrl(std::string_view url);

// The host the request connects to: hostAndFolder up to its first separator.
std::string ServerName(const SplitAddress& address);

// What is asked of the server: the folder after the host, with a '/' added
// when it lacks a closing separator, then the file part.
std::string ObjectName(const SplitAddress& address);

// The address as a referrer may show it: without a user name or password.
std::string UrlWithoutCredentials(std::string_view url);

// A drive path such as "c:\x.exe" rather than a web address.
bool IsLocalPath(std::string_view url);

// The status line during the body: bytes so far, the announced length
// (0 = none) and the milliseconds since the body began. The speed is
// received / elapsed bytes per millisecond with one decimal, truncated.
std::string ProgressText(uint64_t receivedBytes, uint64_t contentBytes, uint64_t elapsedMs);

// received * 100 / length, 0 for an unknown length.
int ProgressPercent(uint64_t receivedBytes, uint64_t contentBytes);

// The text of a connection phase the network library reports, empty for the
// phases the status line does not show.
std::string_view PhaseText(uint32_t internetStatus);

// The constant name of a network library error code, "ERROR_INTERNET_UNKNOW"
// for a code outside the published table.
std::string_view InternetErrorName(uint32_t errorCode);

}  // namespace bootstrap

#endif
