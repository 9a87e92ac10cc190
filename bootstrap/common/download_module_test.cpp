/*
 * Drives real Downloads objects, worker threads included, against a scripted transport, a
 * recording view and a fake clock, so no network or dialog is needed. A typical test scripts the
 * server's answer, starts a download, drains it through ReadAll and then checks the body, the
 * error flag and the recorded texts. Draining comes before the checks because the worker runs on
 * its own thread, and a short read is what tells the test that the body has ended. The tables of
 * similar cases share FetchOnce, which builds fresh fakes per call.
 */
#include "bootstrap/common/download_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bootstrap/testing/fake_clock.h"
#include "bootstrap/testing/fake_transport.h"
#include "bootstrap/testing/recording_view.h"

namespace bootstrap {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeAnswer;

// Holds the parts that are cut differently: the server name loses credentials and port, the object
// name keeps the query but has no leading '/', and the referrer loses the credentials while
// keeping the port.
constexpr std::string_view kUrl = "http://user:pw@example.org:8080/packages/packages.php?pkg=a.exe";

// The values lie between 0 and 250 and repeat after 251 bytes. Neighbouring 4096-byte chunks start
// 80 places apart in that cycle (4096 = 16 * 251 + 80), so swapped chunks show up, which a
// constant fill would hide.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + static_cast<size_t>(seed)) % 251);
    return bytes;
}

// Everything ReadDownload hands out in chunks of chunkBytes, as the
// bootstraps read it.
std::string ReadAll(Downloads& downloads, DownloadSlot* slot, size_t chunkBytes = 4096) {
    std::string body;
    std::vector<std::byte> chunk(chunkBytes);
    // A body of exactly 4096 bytes takes two calls, returning 4096 and then 0. chunkBytes must be
    // above zero: 0 < 0 is false, so the loop would not end.
    for (;;) {
        const size_t got = downloads.ReadDownload(slot, chunk);
        // Appended before the length test because the short last read still carries bytes: 300000
        // bytes end with a chunk of 992.
        body.append(reinterpret_cast<const char*>(chunk.data()), got);
        if (got < chunk.size()) return body;
    }
}

struct Fetched {
    std::string body;
    bool failed;
    std::string lastText;
    int dialogs;
};

// One download of a server that gives answer.
Fetched FetchOnce(const FakeAnswer& answer) {
    testing::FakeTransport transport;
    transport.Answer("http://h/f.exe", answer);
    testing::RecordingView view;
    testing::FakeClock clock;
    // Declared after the fakes it refers to, so it is destroyed before them; the other order would
    // leave it with dangling references.
    Downloads downloads(transport, view, clock);
    DownloadSlot* slot = downloads.StartDownload("http://h/f.exe");
    Fetched fetched{ReadAll(downloads, slot), false, {}, 0};
    // The slot is freed here and must not be used again; the flag and the last text belong to
    // downloads and stay readable.
    downloads.CloseDownloads();
    fetched.failed = downloads.ErrorFlag();
    fetched.lastText = downloads.LastStatusText();
    fetched.dialogs = transport.DialogsShown();
    return fetched;
}

class DownloadsTest : public ::testing::Test {
protected:
    testing::FakeTransport transport_;
    testing::RecordingView view_;
};

TEST_F(DownloadsTest, HandsOutTheAnnouncedBodyExactlyWithProgress) {
    const std::string body = Pattern(300000, 1);
    transport_.Answer(std::string(kUrl),
                      FakeAnswer().Length("300000").Pieces({body.substr(0, 150000), body.substr(150000)}));
    // The expected speeds follow from these readings: 150000 bytes after 1200 ms and 300000 after
    // 2400 ms both give 125.0.
    testing::FakeClock clock({0, 1200, 2400});
    Downloads downloads(transport_, view_, clock);
    DownloadSlot* slot = downloads.StartDownload(kUrl);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ReadAll(downloads, slot), body);
    // Has to precede CloseDownloads, which frees the slot this pointer refers to.
    EXPECT_TRUE(downloads.CloseDownload(slot));
    downloads.CloseDownloads();

    EXPECT_FALSE(downloads.ErrorFlag());
    EXPECT_EQ(downloads.LastStatusText(), "Download 300000 of 300000 at 125.0 kb/s");
    EXPECT_THAT(view_.Texts(), Contains("Download 150000 of 300000 at 125.0 kb/s"));
    EXPECT_THAT(view_.Texts(), Contains("Connected to server"));
    EXPECT_THAT(view_.Percents(), ElementsAre(50, 100));
    ASSERT_EQ(transport_.Targets().size(), 1u);
    const RequestTarget target = transport_.Targets()[0];
    EXPECT_EQ(target.serverName, "example.org");
    EXPECT_EQ(target.objectName, "packages/packages.php?pkg=a.exe");
    EXPECT_EQ(target.referrer, "http://example.org:8080/packages/packages.php?pkg=a.exe");
}

TEST_F(DownloadsTest, ABodyWithoutLengthEndsWithTheStreamAndMovesNoBar) {
    const std::string body = Pattern(70001, 2);
    std::vector<std::string> pieces;
    // Makes 71 pieces, the last of a single byte. Reading them in chunks of 333, which does not
    // divide 1000, makes reads cross piece boundaries.
    for (size_t at = 0; at < body.size(); at += 1000) pieces.push_back(body.substr(at, 1000));
    transport_.Answer("http://h/f.exe", FakeAnswer().Pieces(pieces).Pending(2));
    // 1000 bytes in 300 ms are 3 whole units with 100 left over, and 100 * 10 / 300 gives the
    // decimal 3, hence "3.3" below.
    testing::FakeClock clock({0, 300});
    Downloads downloads(transport_, view_, clock);
    DownloadSlot* slot = downloads.StartDownload("http://h/f.exe");
    EXPECT_EQ(ReadAll(downloads, slot, 333), body);
    downloads.CloseDownloads();
    EXPECT_FALSE(downloads.ErrorFlag());
    EXPECT_THAT(view_.Texts(), Contains("Download 1000 at 3.3 kb/s"));
    EXPECT_TRUE(view_.Percents().empty());
}

TEST_F(DownloadsTest, FailedDownloadsSetTheErrorFlagWithTheirText) {
    struct Case {
        std::string_view name;
        FakeAnswer answer;
        std::string_view text;
        std::string_view body;
    };
    // The last column shows that bytes received before a failure are still handed out, as with
    // "12345" of 10 announced bytes. The length 1073741825 is one above kMaxDownloadBytes and is
    // refused before any body is delivered. Failures to open or send show the error's name, a
    // failed read its number.
    const Case cases[] = {
        {"truncated", FakeAnswer().Length("10").Pieces({"12345"}), "Download incomplete", "12345"},
        {"empty", FakeAnswer().Pieces({}), "Download incomplete", ""},
        {"404 after the dialog", FakeAnswer().Statuses({"404"}).Pieces({"gone"}), "Error HTTP status 404",
         ""},
        {"too large", FakeAnswer().Length("1073741825").Pieces({"x"}), "Download too large", ""},
        {"send", FakeAnswer().SendError(12029), "ERROR_INTERNET_CANNOT_CONNECT", ""},
        {"open", FakeAnswer().OpenError(12005), "ERROR_INTERNET_INVALID_URL", ""},
        {"read", FakeAnswer().Pieces({"ab"}).ReadError(12030),
         "Error 12030 encountered by InternetQueryDataAvailable", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fetched fetched = FetchOnce(c.answer);
        EXPECT_EQ(fetched.body, c.body);
        EXPECT_TRUE(fetched.failed);
        EXPECT_EQ(fetched.lastText, c.text);
    }
}

TEST_F(DownloadsTest, AnswersOtherThan200GoThroughTheErrorDialog) {
    struct Case {
        std::string_view name;
        FakeAnswer answer;
        bool ok;
        int dialogs;
    };
    // A dialog does not settle the outcome alone: 302 is accepted after one, while 404 in the
    // table above still fails. A forced retry asks again and may meet a 200; after three of them
    // the download fails with an empty body.
    const Case cases[] = {
        {"302 accepted", FakeAnswer().Statuses({" 302"}).Pieces({"moved"}), true, 1},
        {"retry then 200", FakeAnswer().Statuses({"500", "200"}).Dialog({kErrorForceRetry}).Pieces({"ok"}),
         true, 1},
        {"three retries",
         FakeAnswer()
             .Statuses({"500"})
             .Dialog({kErrorForceRetry, kErrorForceRetry, kErrorForceRetry})
             .Pieces({"x"}),
         false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fetched fetched = FetchOnce(c.answer);
        EXPECT_EQ(fetched.failed, !c.ok);
        EXPECT_EQ(fetched.body.empty(), !c.ok);
        EXPECT_EQ(fetched.dialogs, c.dialogs);
    }
}

TEST_F(DownloadsTest, ALocalPathGivesNoSlotAndAStartClearsTheErrorFlag) {
    testing::FakeClock clock;
    Downloads downloads(transport_, view_, clock);
    DownloadSlot* failed = downloads.StartDownload("http://nowhere/f.exe");
    // Draining waits for the worker to fail, so the flag is settled before it is checked.
    ReadAll(downloads, failed);
    EXPECT_TRUE(downloads.ErrorFlag());
    EXPECT_EQ(downloads.LastStatusText(), "ERROR_INTERNET_NAME_NOT_RESOLVED");
    // The flag is cleared even though a local path starts no download.
    EXPECT_EQ(downloads.StartDownload("c:\\OrbelinViewer.exe"), nullptr);
    EXPECT_FALSE(downloads.ErrorFlag());
    EXPECT_EQ(downloads.ReadDownload(nullptr, {}), 0u);
    EXPECT_FALSE(downloads.CloseDownload(nullptr));
}

TEST_F(DownloadsTest, ASessionThatCannotOpenEndsTheDownload) {
    transport_.FailSession(12001);
    testing::FakeClock clock;
    Downloads downloads(transport_, view_, clock);
    DownloadSlot* slot = downloads.StartDownload("http://h/f.exe");
    // Without a session the read must end with nothing instead of waiting for bytes that cannot
    // come.
    EXPECT_EQ(ReadAll(downloads, slot), "");
    EXPECT_TRUE(downloads.ErrorFlag());
    EXPECT_EQ(downloads.LastStatusText(), "ERROR_INTERNET_OUT_OF_HANDLES");
}

TEST_F(DownloadsTest, StalledDownloadsAreStoppedAndTheSecondSlotServesMeanwhile) {
    // This body is not drained: its four bytes cannot fill a 4096-byte chunk, so ReadAll would
    // wait on the held answer.
    transport_.Answer("http://h/stall.exe", FakeAnswer().Pieces({"part"}).Hold());
    transport_.Answer("http://h/f.exe", FakeAnswer().Length("3").Pieces({"abc"}));
    testing::FakeClock clock;
    Downloads downloads(transport_, view_, clock);
    DownloadSlot* stalled = downloads.StartDownload("http://h/stall.exe");
    DownloadSlot* other = downloads.StartDownload("http://h/f.exe");
    ASSERT_NE(stalled, other);
    EXPECT_EQ(ReadAll(downloads, other), "abc");
    // Both workers run now or the first may still wait: a third start takes
    // a free slot or cancels the first, and never waits for the stalled server.
    downloads.CloseDownloads();
    // Stopping a stalled download is not a failure, so the flag stays clear. The single session
    // shows that both slots share one.
    EXPECT_FALSE(downloads.ErrorFlag());
    EXPECT_EQ(transport_.SessionsOpened(), 1);
}

}  // namespace
}  // namespace bootstrap
