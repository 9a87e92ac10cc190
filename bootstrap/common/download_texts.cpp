/*
 * Turns addresses, byte counts and library codes into the strings the download module connects
 * with and displays. SplitUrl does the cutting once, and ServerName and ObjectName build the two
 * halves of a request from its result; UrlWithoutCredentials works on the whole address instead,
 * because a referrer keeps its scheme and port. The remaining functions depend on their arguments
 * alone and share no state, so they can be called in any order and from any thread.
 */
#include "bootstrap/common/download_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bootstrap {

namespace {

// Accepts the same two characters as the "/\\" searches below; the two must stay in step.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The published error names from 12001 on; an empty entry is a number the
// table leaves out.
constexpr std::array<std::string_view, 53> kErrorNames = {
    "ERROR_INTERNET_OUT_OF_HANDLES",
    "ERROR_INTERNET_TIMEOUT",
    "ERROR_INTERNET_EXTENDED_ERROR",
    "ERROR_INTERNET_INTERNAL_ERROR",
    "ERROR_INTERNET_INVALID_URL",
    "ERROR_INTERNET_UNRECOGNIZED_SCHEME",
    "ERROR_INTERNET_NAME_NOT_RESOLVED",
    "ERROR_INTERNET_PROTOCOL_NOT_FOUND",
    "ERROR_INTERNET_INVALID_OPTION",
    "ERROR_INTERNET_BAD_OPTION_LENGTH",
    "ERROR_INTERNET_OPTION_NOT_SETTABLE",
    "ERROR_INTERNET_SHUTDOWN",
    "ERROR_INTERNET_INCORRECT_USER_NAME",
    "ERROR_INTERNET_INCORRECT_PASSWORD",
    "ERROR_INTERNET_LOGIN_FAILURE",
    "ERROR_INTERNET_INVALID_OPERATION",
    "ERROR_INTERNET_OPERATION_CANCELLED",
    "ERROR_INTERNET_INCORRECT_HANDLE_TYPE",
    "ERROR_INTERNET_INCORRECT_HANDLE_STATE",
    "ERROR_INTERNET_NOT_PROXY_REQUEST",
    "ERROR_INTERNET_REGISTRY_VALUE_NOT_FOUND",
    "ERROR_INTERNET_BAD_REGISTRY_PARAMETER",
    "ERROR_INTERNET_NO_DIRECT_ACCESS",
    "ERROR_INTERNET_NO_CONTEXT",
    "ERROR_INTERNET_NO_CALLBACK",
    "ERROR_INTERNET_REQUEST_PENDING",
    "ERROR_INTERNET_INCORRECT_FORMAT",
    "ERROR_INTERNET_ITEM_NOT_FOUND",
    "ERROR_INTERNET_CANNOT_CONNECT",
    "ERROR_INTERNET_CONNECTION_ABORTED",
    "ERROR_INTERNET_CONNECTION_RESET",
    "ERROR_INTERNET_FORCE_RETRY",
    "ERROR_INTERNET_INVALID_PROXY_REQUEST",
    "ERROR_INTERNET_NEED_UI",
    "",
    "ERROR_INTERNET_HANDLE_EXISTS",
    "ERROR_INTERNET_SEC_CERT_DATE_INVALID",
    "ERROR_INTERNET_SEC_CERT_CN_INVALID",
    "ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR",
    "ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR",
    "ERROR_INTERNET_MIXED_SECURITY",
    "ERROR_INTERNET_CHG_POST_IS_NON_SECURE",
    "ERROR_INTERNET_POST_IS_NON_SECURE",
    "ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED",
    "ERROR_INTERNET_INVALID_CA",
    "ERROR_INTERNET_CLIENT_AUTH_NOT_SETUP",
    "ERROR_INTERNET_ASYNC_THREAD_FAILED",
    "ERROR_INTERNET_REDIRECT_SCHEME_CHANGE",
    "ERROR_INTERNET_DIALOG_PENDING",
    "ERROR_INTERNET_RETRY_DIALOG",
    "",
    "ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR",
    "ERROR_INTERNET_INSERT_CDROM",
};
// A name's place in the table is its code minus this, so 12029 reads entry 28. Removing an entry
// instead of blanking it would shift all later names.
constexpr uint32_t kFirstErrorCode = 12001;

}  // namespace

SplitAddress SplitUrl(std::string_view url) {
    std::string_view rest = url;
    // The first ':' is taken for the end of the scheme, so callers pass the address with its
    // scheme.
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        rest.remove_prefix(colon + 1);
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    }
    // A user name and password go to the connection from the cracked
    // address, never into the host name.
    if (const size_t at = rest.substr(0, rest.find_first_of("/\\")).rfind('@');
        at != std::string_view::npos) {
        // The search stops at the first separator, so an '@' in the path is left alone, and it
        // takes the last '@' before that, so a password may contain one.
        rest.remove_prefix(at + 1);
    }
    SplitAddress address;
    const size_t last = rest.find_last_of("/\\");
    if (last == std::string_view::npos) {
        address.hostAndFolder = rest;
    } else {
        address.hostAndFolder = rest.substr(0, last + 1);
        address.filePart = rest.substr(last + 1);
    }
    const size_t firstSeparator = address.hostAndFolder.find_first_of("/\\");
    const size_t port = address.hostAndFolder.find(':');
    // A ':' after the first separator belongs to the folder and stays. In
    // "example.org:8080/packages/" the colon is at 11 and the separator at 16, so five characters
    // go. With no separator npos is the larger value, and the cut runs to the end.
    if (port != std::string::npos && port < firstSeparator) {
        const size_t portEnd =
            firstSeparator == std::string::npos ? address.hostAndFolder.size() : firstSeparator;
        address.hostAndFolder.erase(port, portEnd - port);
    }
    return address;
}

std::string ServerName(const SplitAddress& address) {
    return address.hostAndFolder.substr(0, address.hostAndFolder.find_first_of("/\\"));
}

std::string ObjectName(const SplitAddress& address) {
    const size_t firstSeparator = address.hostAndFolder.find_first_of("/\\");
    std::string object = firstSeparator == std::string::npos
                             ? std::string()
                             : address.hostAndFolder.substr(firstSeparator + 1);
    // An empty folder gets no '/', so "h/" with "f.exe" asks for "f.exe", while "h/a" with "f.exe"
    // asks for "a/f.exe".
    if (!object.empty() && !IsSeparator(object.back())) object += '/';
    return object + address.filePart;
}

std::string UrlWithoutCredentials(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const size_t authority = scheme + 3;
    // Limits the search to the host part, so an '@' in a path or query is not mistaken for the end
    // of a password. Without a delimiter find_first_of gives npos, which min turns into the
    // length.
    const size_t authorityEnd = std::min(url.find_first_of("/\\?#", authority), url.size());
    const size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < authority) return std::string(url);
    return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

bool IsLocalPath(std::string_view url) {
    // The size test comes first because url[1] must exist. "http:" has its colon further on and
    // does not match.
    return url.size() >= 2 && url[1] == ':';
}

std::string ProgressText(uint64_t receivedBytes, uint64_t contentBytes, uint64_t elapsedMs) {
    const uint64_t ms = elapsedMs == 0 ? 1 : elapsedMs;  // the caller waits for a first tick
    const unsigned long long whole = receivedBytes / ms;
    // Scaling the remainder keeps the decimal in integers: 1000 bytes in 300 ms leave 100, and 100
    // * 10 / 300 is 3, shown as 3.3.
    const unsigned long long tenth = (receivedBytes % ms) * 10 / ms;
    // Ample room: a 64-bit number has at most 20 digits, so the longest text stays under 100
    // characters.
    char text[160];
    if (contentBytes != 0) {
        std::snprintf(text, sizeof text, "Download %llu of %llu at %llu.%llu kb/s",
                      static_cast<unsigned long long>(receivedBytes),
                      static_cast<unsigned long long>(contentBytes), whole, tenth);
    } else {
        std::snprintf(text, sizeof text, "Download %llu at %llu.%llu kb/s",
                      static_cast<unsigned long long>(receivedBytes), whole, tenth);
    }
    return text;
}

int ProgressPercent(uint64_t receivedBytes, uint64_t contentBytes) {
    if (contentBytes == 0) return 0;
    // Multiplies before dividing, since the quotient alone would be 0 until the end; 299999 of
    // 300000 gives 99. The product cannot overflow for bodies within kMaxDownloadBytes, and more
    // bytes than announced still give 100.
    const uint64_t percent = receivedBytes >= contentBytes ? 100 : receivedBytes * 100 / contentBytes;
    return static_cast<int>(percent);
}

std::string_view PhaseText(uint32_t internetStatus) {
    switch (internetStatus) {
        case 10:
            return "Resolving name";
        case 11:
            return "Name resolved";
        case 20:
            return "Connecting to server";
        case 21:
            return "Connected to server";
        case 30:
            return "Sending request";
        case 31:
            return "Request send";
        case 40:
            return "Receiving response";
        case 41:
            return "Response received";
        case 50:
            return "Closing connection";
        case 51:
            return "Connecting closed";
        case 100:
            return "Request complete";
        default:
            // Callers test for empty to leave the status line as it is. The other results view
            // string literals, so they stay valid for the whole run.
            return {};
    }
}

std::string_view InternetErrorName(uint32_t errorCode) {
    // Accepts 12001 to 12053, the upper end following the table's size. The blank entries, 12035
    // and 12051, pass this test and end at the general name below.
    if (errorCode >= kFirstErrorCode && errorCode - kFirstErrorCode < kErrorNames.size()) {
        const std::string_view name = kErrorNames[errorCode - kFirstErrorCode];
        if (!name.empty()) return name;
    }
    return "ERROR_INTERNET_UNKNOW";
}

}  // namespace bootstrap
