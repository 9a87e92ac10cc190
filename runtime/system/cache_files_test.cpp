/*
 * Checks that the cache-file calls behave alike for local files, for entries of open archives and,
 * on Windows, for URLs fetched into the cache. Tests write files to a scratch folder, pack some of
 * them into containers with OpenContainer, and read them back through Load or an open handle. Open
 * archives, the option set by CacheFileSetOption and the record of accessed names outlive a single
 * call and are visible to later tests. A test that changes one of them therefore has to close its
 * archives, set the option back to 0 and clear the record before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "system/container_test_support.h"
#include "system/system.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>

#include <thread>
#endif

namespace {

using base::testing::ScratchFolder;
using pqsys::testing::CurrentFolderGuard;
using pqsys::testing::NoiseBytes;
using pqsys::testing::Numbered;
using pqsys::testing::ScriptText;

struct Stored {
    std::string name;
    int32_t mode;
    std::string bytes;
};

// Writes a container of one form with the files and opens it.
PqArchive* OpenContainer(const ScratchFolder& folder, const std::string& fileName,
                         const std::vector<Stored>& files) {
    // Each entry goes through a source file on disk, because the list writer takes a path and not
    // bytes. One source name serves all entries in turn. It derives from the container's name, so
    // no entry name appears as a local file by accident. A failed step yields null, which callers
    // must check before reading.
    const std::string target = folder.File(fileName);
    PqListWriter* list = CreatePqListForm(target.c_str(), PQ_ID_LFRM);
    if (list == nullptr || !CreatePqForm(list, PQ_ID_FORM)) return nullptr;
    for (const Stored& f : files) {
        const std::string source = folder.Write(fileName + ".source", f.bytes);
        if (!PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, f.mode, f.name.c_str(), source.c_str()))
            return nullptr;
    }
    if (!ClosePqListForm(list)) return nullptr;
    return OpenPQDFile(target.c_str());
}

// A failed load becomes nullopt, which keeps it distinct from a file that loads as zero bytes. The
// string is built from the reported length, so zero bytes inside the data survive, and the buffer
// is freed once copied.
std::optional<std::string> Load(const std::string& name, int32_t flags = 0) {
    const LoadedBuffer loaded = CacheFileLoadEx(name.c_str(), flags);
    if (loaded.data == nullptr) return std::nullopt;
    std::string bytes(static_cast<const char*>(loaded.data), static_cast<size_t>(loaded.length));
    FreeMemory(loaded.data);
    return bytes;
}

// Releasing the list is what empties the record; a null list means there is nothing to forget.
// Tests that compare the whole record call this first, or names left by earlier loads would show
// up in it.
void ForgetAccesses() {
    if (CacheAccessList* list = CacheFileGetAccess()) list->release(list);
}

// Copies the names without releasing the list, so looking at the record does not clear it. A null
// list gives an empty vector.
std::vector<std::string> Accesses() {
    std::vector<std::string> names;
    if (const CacheAccessList* list = CacheFileGetAccess())
        for (int32_t i = 0; i < list->count; ++i) names.emplace_back(list->names[i]);
    return names;
}

TEST(CacheFile, ReadsSeeksAndMeasuresLocalFilesAndEntriesAlike) {
    ScratchFolder folder;
    const std::string bytes = NoiseBytes(1000, 21);
    const std::string local = folder.Write("local.bin", bytes);
    PqArchive* archive = OpenContainer(
        folder, "c.dat", {{"arch-rw\\stored.bin", 0, bytes}, {"arch-rw\\hidden.bin", 4, bytes}});
    ASSERT_NE(archive, nullptr);

    // The last name differs from the stored one in case and slash direction, and must still find
    // the entry. Both entries hold the local file's bytes under different modes, so one set of
    // expectations fits all three.
    for (const std::string& name :
         {local, std::string("arch-rw\\stored.bin"), std::string("arch-rw/HIDDEN.bin")}) {
        SCOPED_TRACE(name);
        CacheFile* file = CacheFileOpenEx(name.c_str(), kCacheOpenUnrecorded);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(CacheFileGetLength(file), 1000);
        char buffer[16];
        ASSERT_EQ(CacheFileRead(file, buffer, 4), 4);
        EXPECT_EQ(std::string(buffer, 4), bytes.substr(0, 4));
        // Origin 1 counts from the current position, so an offset of 0 reports it: 4 after the
        // four bytes read. Origin 2 counts from the end: 1000 - 2 = 998.
        EXPECT_EQ(CacheFileSeek(file, 0, 1), 4);
        EXPECT_EQ(CacheFileSeek(file, -2, 2), 998);
        // Only two bytes remain after 998, so a request for 16 returns 2 rather than failing.
        ASSERT_EQ(CacheFileRead(file, buffer, 16), 2);
        EXPECT_EQ(std::string(buffer, 2), bytes.substr(998));
        EXPECT_EQ(CacheFileRead(file, buffer, 16), 0) << "0 at the end";
        EXPECT_EQ(CacheFileSeek(file, 500, 0), 500);
        EXPECT_EQ(CacheFileSeek(file, 10, 1), 510);
        ASSERT_EQ(CacheFileRead(file, buffer, 3), 3);
        EXPECT_EQ(std::string(buffer, 3), bytes.substr(510, 3));
        // Refused seeks leave the position where it was.
        EXPECT_EQ(CacheFileSeek(file, -1, 0), -1);
        // This would land on 1001, one past the end of the 1000 bytes; the next call passes an
        // origin that does not exist.
        EXPECT_EQ(CacheFileSeek(file, 1, 2), -1);
        EXPECT_EQ(CacheFileSeek(file, 0, 3), -1);
        // The read at 510 took three bytes, so 513 shows that none of the three refused seeks
        // moved the position.
        EXPECT_EQ(CacheFileSeek(file, 0, 1), 513);
        EXPECT_EQ(CacheFileRead(file, buffer, 0), 0);
        EXPECT_EQ(CacheFileRead(file, nullptr, 4), 0);
        CacheFileClose(file);
    }
    ClosePQDFile(archive);
    // Null handles get the ordinary failure values, and closing one does nothing.
    EXPECT_EQ(CacheFileSeek(nullptr, 0, 0), -1);
    EXPECT_EQ(CacheFileRead(nullptr, nullptr, 1), 0);
    CacheFileClose(nullptr);
}

TEST(CacheFile, LoadKeepsAZeroBytePastTheData) {
    ScratchFolder folder;
    const std::string path = folder.Write("text.pq", "print 1");
    const LoadedBuffer loaded = CacheFileLoadEx(path.c_str(), kCacheOpenUnrecorded);
    ASSERT_NE(loaded.data, nullptr);
    // The length counts the seven characters of the text only. The string comparison below runs on
    // to the eighth byte, which has to be zero.
    EXPECT_EQ(loaded.length, 7);
    EXPECT_STREQ(static_cast<const char*>(loaded.data), "print 1");
    FreeMemory(loaded.data);
}

TEST(CacheFile, FindsALocalFileFirstThenTheNewestArchive) {
    ScratchFolder folder;
    // Makes the scratch folder current, so that the bare name "shadow.txt" can match the local
    // file as well as the archive entry.
    CurrentFolderGuard inFolder(folder.Path());
    folder.Write("shadow.txt", "local");
    PqArchive* older = OpenContainer(folder, "older.dat",
                                     {{"shadow.txt", 2, "older shadow"},
                                      {"only.txt", 2, "older only"},
                                      {"arch-both.txt", 2, "older both"}});
    PqArchive* newer = OpenContainer(folder, "newer.dat", {{"arch-both.txt", 4, "newer both"}});
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);

    EXPECT_EQ(Load("shadow.txt"), "local");  // relative to the current folder
    EXPECT_EQ(Load("only.txt"), "older only");
    // Both archives hold this name; the one opened last is searched first.
    EXPECT_EQ(Load("arch-both.txt"), "newer both");

    // An entry opened before its archive closes stays readable.
    CacheFile* open = CacheFileOpen("arch-both.txt");
    ASSERT_NE(open, nullptr);
    ClosePQDFile(newer);
    // With the newer archive closed, the older entry of the same name comes back into view,
    // although the handle opened above still reads the newer one.
    EXPECT_EQ(Load("arch-both.txt"), "older both");
    char buffer[16] = {};
    // "newer both" is 10 bytes long, and the zeroed buffer supplies the terminator for the
    // comparison below.
    EXPECT_EQ(CacheFileRead(open, buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "newer both");
    CacheFileClose(open);

    ClosePQDFile(older);
    EXPECT_EQ(Load("only.txt"), std::nullopt);
    ForgetAccesses();
}

TEST(CacheFile, RefusesMissingNamesAndUrlsItCannotFetch) {
    ScratchFolder folder;
    EXPECT_EQ(CacheFileOpen(nullptr), nullptr);
    EXPECT_EQ(CacheFileOpen(""), nullptr);
    EXPECT_EQ(CacheFileOpen(folder.File("missing.pq").c_str()), nullptr);
    EXPECT_EQ(CacheFileOpen(folder.Path().string().c_str()), nullptr) << "a folder is no file";
    EXPECT_EQ(Load(folder.File("missing.pq")), std::nullopt);
#if !defined(_WIN32)
    EXPECT_EQ(CacheFileOpen("http://127.0.0.1:9/arch/a.pq"), nullptr);
#endif
    // The option stays in force across calls, so it must go back to 0 below, or later URL tests
    // would be refused as well.
    CacheFileSetOption(kCacheLocalOnly);
    EXPECT_EQ(CacheFileOpen("http://127.0.0.1:9/arch/a.pq"), nullptr);
    CacheFileSetOption(0);
    // Nothing here clears the record first, so this also depends on earlier tests in the same
    // process leaving it empty.
    EXPECT_EQ(CacheFileGetAccess(), nullptr) << "failed opens are not recorded";
}

TEST(CacheFileGetAccess, RecordsEachNameReadOnceInFirstReadOrder) {
    ForgetAccesses();
    EXPECT_EQ(CacheFileGetAccess(), nullptr);
    ScratchFolder folder;
    const std::string local = folder.Write("a.pq", "a");
    PqArchive* archive =
        OpenContainer(folder, "c.dat", {{"arch-acc\\B.pqi", 4, "b"}, {"arch-acc\\c.gif", 0, "c"}});
    ASSERT_NE(archive, nullptr);

    ASSERT_TRUE(Load(local));
    ASSERT_TRUE(Load("arch-acc\\B.pqi"));
    ASSERT_TRUE(Load("arch-acc/b.PQI"));  // the same name
    // An unrecorded load leaves no trace, so the entry takes its place in the record only through
    // the plain open further down.
    ASSERT_TRUE(Load("arch-acc\\c.gif", kCacheOpenUnrecorded));
    ASSERT_FALSE(Load("arch-acc\\missing.gif"));
    // Opening is enough to record a name; nothing is read from this handle.
    CacheFile* file = CacheFileOpen("arch-acc\\c.gif");
    ASSERT_NE(file, nullptr);
    CacheFileClose(file);
    ASSERT_TRUE(Load(local));
    // The repeated load of the local file neither adds a second entry nor moves the first, and
    // "B.pqi" keeps the spelling used first.
    EXPECT_EQ(Accesses(), (std::vector<std::string>{local, "arch-acc\\B.pqi", "arch-acc\\c.gif"}));

    ForgetAccesses();
    EXPECT_EQ(CacheFileGetAccess(), nullptr);
    // A name recorded before the release is recorded afresh afterwards.
    ASSERT_TRUE(Load("arch-acc\\c.gif"));
    EXPECT_EQ(Accesses(), std::vector<std::string>{"arch-acc\\c.gif"});
    ForgetAccesses();
    ClosePQDFile(archive);
}

TEST(CacheFileGetAccess, GrowsPastManyNames) {
    ForgetAccesses();
    ScratchFolder folder;
    std::vector<std::string> names;
    for (size_t i = 0; i < 100; ++i) names.push_back(folder.Write(Numbered("f", i), "x"));
    for (const std::string& name : names) ASSERT_TRUE(Load(name));
    // The second pass must find every one of the 100 names already recorded, so the record stays
    // at 100 in the original order.
    for (const std::string& name : names) ASSERT_TRUE(Load(name));
    EXPECT_EQ(Accesses(), names);
    ForgetAccesses();
}

#if defined(_WIN32)
// Answers the next requests on a loopback port with one status and body,
// then stops listening, so later requests are refused at once.
class LoopbackServer {
public:
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for
    // Url. The socket is already listening before the thread starts, so a client may connect as
    // soon as the constructor returns.
    LoopbackServer(std::string status, std::string body, int answers) {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        const std::string answer = "HTTP/1.0 " + status +
                                   "\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body;
        // The answer is captured by value because the constructor's local is gone while the thread
        // still runs. The thread also holds this, so the object must stay where it is, which the
        // deleted copy operations ensure.
        thread_ = std::thread([this, answer, answers] { Serve(answer, answers); });
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    // Joining comes before WSACleanup because Serve uses sockets until it returns. If no client
    // connects, Serve gives up after one ten-second wait, so the join still ends.
    ~LoopbackServer() {
        thread_.join();
        ::WSACleanup();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve(const std::string& answer, int answers) {
        for (int i = 0; i < answers; ++i) {
            // select overwrites the set it is given, so it is rebuilt for each answer.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_, &readable);
            timeval wait{10, 0};
            if (::select(0, &readable, nullptr, nullptr, &wait) != 1) break;
            const SOCKET client = ::accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) break;
            std::string request;
            char chunk[512];
            // Reads to the blank line that ends the request headers before answering. The search
            // covers all text gathered so far, so an ending split between two chunks is still
            // found.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const int got = ::recv(client, chunk, sizeof chunk, 0);
                if (got <= 0) break;
                request.append(chunk, static_cast<size_t>(got));
            }
            ::send(client, answer.data(), static_cast<int>(answer.size()), 0);
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
        ::closesocket(listener_);
    }

    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::thread thread_;
};

TEST(CacheFile, FetchesAUrlIntoTheCacheAndUsesTheCopyUntilRefreshed) {
    ForgetAccesses();
    // Declared outside the block so the address outlives the server. Leaving the block joins the
    // thread, which has closed the listener by then.
    std::string url;
    {
        LoopbackServer server("200 OK", "remote script", 1);
        url = server.Url("/arch/intro.pq?v=1");
        EXPECT_EQ(Load(url), "remote script");
    }
    // The server is gone: the cached copy answers, until a refresh asks the
    // server again.
    EXPECT_EQ(Load(url), "remote script");
    // A refresh skips the cached copy and asks the server, which now refuses the connection, so
    // the load fails instead of falling back to the copy.
    CacheFileSetOption(kCacheRefresh);
    EXPECT_EQ(Load(url), std::nullopt);
    // Local-only refuses the URL even though a cached copy of it exists.
    CacheFileSetOption(kCacheLocalOnly);
    EXPECT_EQ(Load(url), std::nullopt);
    CacheFileSetOption(0);
    // The record holds the URL as it was asked for, not the path of the cached copy, and holds it
    // once for the two successful loads.
    EXPECT_EQ(Accesses(), std::vector<std::string>{url});
    ForgetAccesses();
}

TEST(CacheFile, RefusesAUrlThatAnswersWithAnError) {
    LoopbackServer server("404 Not Found", "no such page", 1);
    // The error page has a body, yet it must not be returned as the file's content.
    EXPECT_EQ(Load(server.Url("/arch/missing.pq"), kCacheOpenUnrecorded), std::nullopt);
}
#endif

}  // namespace
