// Tests of the Video library's portable core and of its C exports over the
// headless back-end. The Win32 window has its own tests in
// player_window_win_test.cpp.
#include "video/video.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "video/context_menu.h"
#include "video/keyboard_state.h"
#include "video/player.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pqvid {
namespace {

// ---- Keyboard state -------------------------------------------------------

TEST(KeyboardState, RefusesCodesOutsideTheTable) {
    struct Case {
        int32_t code;
        bool inTable;
    };
    // The cases put the table's last index at 255 and take in both ends of int32_t, so a bounds
    // check has to cope with negative codes as well as large ones.
    const Case cases[] = {{0, true},   {1, true},        {255, true},     {256, false},
                          {-1, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case gets a table of its own, so the sweep below can expect 0 everywhere except at
        // the code just written.
        KeyboardState keys;
        // Writing 7 rather than 1 shows that the table keeps the number it is given and does not
        // reduce it to pressed or not pressed.
        EXPECT_EQ(keys.Set(c.code, 7), c.inTable);
        EXPECT_EQ(keys.Get(c.code), c.inTable ? 7 : 0);
        // A refused write leaves the rest of the table alone.
        for (int32_t code = 0; code < kScanCodeCount; ++code) {
            if (code != c.code) {
                // The assertion stops at the first stray entry, so one wrong write does not print
                // a failure for every remaining code.
                ASSERT_EQ(keys.Get(code), 0) << code;
            }
        }
    }
}

// The engine ends a script in its own window while key 25 is down: that is
// Escape, and every key keeps a number of its own.
TEST(KeyNumbers, EscapeIs25AndEveryKeyHasANumberOfItsOwn) {
    struct Case {
        const char* key;
        int32_t scanCode;
        int32_t number;
    };
    // Only 1 and 25 change places: scan code 1 (Escape) becomes number 25, and scan code 25 (P)
    // becomes number 1. The other rows map to themselves, for example 72 + 128 = 200 for cursor
    // up.
    const Case cases[] = {
        {"Escape", 1, 25}, {"P", 25, 1},      {"1", 2, 2},
        {"O", 24, 24},     {"[", 26, 26},     {"Enter", 28, 28},
        {"A", 30, 30},     {"Space", 57, 57}, {"cursor up", 72 + 128, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyNumberOfScanCode(c.scanCode), c.number);
        EXPECT_EQ(ScanCodeOfKeyNumber(c.number), c.scanCode);
    }
    // Marks the numbers already given out. If every code from 1 up gets a number in the same range
    // and none is taken twice, the mapping is a permutation and can be undone.
    std::array<bool, kScanCodeCount> taken{};
    // Starts at 1 because index 0 is not a key: the keyboard table uses it to name the last key
    // pressed.
    for (int32_t code = 1; code < kScanCodeCount; ++code) {
        const int32_t number = KeyNumberOfScanCode(code);
        // The two range checks are assertions because the number indexes the array next; carrying
        // on with one out of range would read and write past its end.
        ASSERT_GT(number, 0) << code;
        ASSERT_LT(number, kScanCodeCount) << code;
        EXPECT_FALSE(taken[static_cast<size_t>(number)]) << "number " << number << " taken twice";
        taken[static_cast<size_t>(number)] = true;
        EXPECT_EQ(ScanCodeOfKeyNumber(number), code);
    }
}

TEST(KeyboardState, KeyDownHoldsTheKeyAndNamesItAtIndexZero) {
    KeyboardState keys;
    // The empty braces are the lock state that comes with a key event, here with all locks off.
    keys.OnKeyDown(30, {});
    keys.OnKeyDown(200, {});
    EXPECT_EQ(keys.Get(30), 1);
    EXPECT_EQ(keys.Get(200), 1);
    EXPECT_EQ(keys.Get(0), 200);
    // Releasing the newer key must clear only its own entry: key 30 stays down, and index 0 goes
    // on naming 200, which is no longer held.
    keys.OnKeyUp(200, {});
    EXPECT_EQ(keys.Get(200), 0);
    EXPECT_EQ(keys.Get(30), 1);
    EXPECT_EQ(keys.Get(0), 200) << "a release leaves the last key pressed";
    // Codes that are no keys change nothing.
    for (int32_t code : {0, -3, 256, 1000}) {
        // Code 0 matters most here: stored like a key, it would overwrite the name of the last key
        // at index 0. The others lie below or above the table.
        keys.OnKeyDown(code, {});
        keys.OnKeyUp(code, {});
    }
    EXPECT_EQ(keys.Get(0), 200);
}

TEST(KeyboardState, LosingTheFocusReleasesHeldKeysButKeepsTheLastKey) {
    KeyboardState keys;
    // Shift is held so that the test can also see the flags fall: they follow the held keys, so
    // releasing the keys on loss of focus has to take the Shift flag away too.
    keys.OnKeyDown(kScanLeftShift, {});
    keys.OnKeyDown(72 + 128, {});
    keys.OnFocusLost();
    EXPECT_EQ(keys.Get(kScanLeftShift), 0);
    EXPECT_EQ(keys.Get(72 + 128), 0);
    // The last key survives because a loop that waits for index 0 to name a key may not have read
    // it yet.
    EXPECT_EQ(keys.Get(0), 72 + 128);
    EXPECT_EQ(keys.Flags(), 0);
}

TEST(KeyboardState, FlagsComeFromEitherModifierKeyAndTheLastLocks) {
    struct Case {
        int32_t key;
        int32_t flag;
    };
    // Left and right keys share one flag, so each pair appears twice with the same expected value.
    // The exact comparison below also fails if a key raises a second flag.
    const Case cases[] = {{kScanLeftShift, kKeyboardShift},     {kScanRightShift, kKeyboardShift},
                          {kScanLeftControl, kKeyboardControl}, {kScanRightControl, kKeyboardControl},
                          {kScanLeftAlt, kKeyboardAlt},         {kScanRightAlt, kKeyboardAlt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KeyboardState keys;
        keys.OnKeyDown(c.key, {});
        EXPECT_EQ(keys.Flags(), c.flag);
        keys.OnKeyUp(c.key, {});
        EXPECT_EQ(keys.Flags(), 0);
    }
    KeyboardState keys;
    // Key 30 is no modifier, so the flags can come only from the locks reported with the event.
    keys.OnKeyDown(30, {.capsLock = true, .numLock = false, .scrollLock = true});
    EXPECT_EQ(keys.Flags(), kKeyboardCapsLock | kKeyboardScrollLock);
    // The lock report of a release replaces the earlier one as a whole. Caps Lock and Scroll Lock
    // must go and Num Lock must come; merging the reports would leave all three set.
    keys.OnKeyUp(30, {.capsLock = false, .numLock = true, .scrollLock = false});
    EXPECT_EQ(keys.Flags(), kKeyboardNumLock);
}

TEST(KeyboardState, TypedCharactersComeBackInOrderUpToTheLimit) {
    KeyboardState keys;
    keys.OnChar('a');
    // TakeChar answers 0 when nothing is queued, so a queued 0 could not be told from the end of
    // the input. It is dropped, and the next read gives 0xE9.
    keys.OnChar(0);  // no character
    // 0xE9 is 233 unsigned but -23 as a signed 8-bit char, so a sign extension on the way through
    // the queue would show here.
    keys.OnChar(0xE9);
    EXPECT_EQ(keys.TakeChar(), 'a');
    EXPECT_EQ(keys.TakeChar(), 0xE9) << "8-bit characters come back unsigned";
    EXPECT_EQ(keys.TakeChar(), 0);

    // The three reads above emptied the queue, so its full capacity is free. Ten characters more
    // than fit are offered, and the oldest must be the ones kept, beginning with 'A'.
    for (size_t i = 0; i < kMaxInputChars + 10; ++i) keys.OnChar(static_cast<uint8_t>('A' + i % 26));
    for (size_t i = 0; i < kMaxInputChars; ++i)
        ASSERT_EQ(keys.TakeChar(), 'A' + static_cast<int32_t>(i % 26)) << i;
    EXPECT_EQ(keys.TakeChar(), 0) << "characters past the limit are dropped";

    keys.OnChar('x');
    // One character is waiting here, so the 0 read afterwards comes from the reset and not from a
    // queue that was already empty.
    keys.ResetChars();
    EXPECT_EQ(keys.TakeChar(), 0);
}

// ---- Context menu ---------------------------------------------------------

struct Calls {
    std::vector<std::string> seen;
};

// The two recorders leave different letters, so a test can tell which callback ran as well as
// which state it was handed.
void RecordA(void* state) {
    static_cast<Calls*>(state)->seen.push_back("A");
}
void RecordB(void* state) {
    static_cast<Calls*>(state)->seen.push_back("B");
}
void Throw(void*) {
    throw std::runtime_error("from a callback");
}

TEST(ContextMenu, EachEntryCallsBackWithItsOwnState) {
    Calls first, second;
    ContextMenu menu;
    ASSERT_TRUE(menu.Add("View sources", kVideoMenuEnabled, RecordA, &first));
    ASSERT_TRUE(menu.Add("Save on disk", kVideoMenuEnabled, RecordB, &second));
    // The later entry is chosen first, so the result depends on the index and not on the order in
    // which the entries were added.
    EXPECT_TRUE(menu.Choose(1));
    EXPECT_TRUE(menu.Choose(0));
    EXPECT_EQ(first.seen, std::vector<std::string>{"A"});
    EXPECT_EQ(second.seen, std::vector<std::string>{"B"});
}

TEST(ContextMenu, AddingTheSameTextAgainReplacesTheEntryInPlace) {
    Calls oldState, newState;
    ContextMenu menu;
    // Six calls with two texts stand for three script loads; without matching on the text the menu
    // would grow by two entries each time.
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(menu.Add("Edit With Orbelin Editor", kVideoMenuEnabled, RecordA, &oldState));
        ASSERT_TRUE(menu.Add("Save on disk", kVideoMenuEnabled, RecordA, &oldState));
    }
    // Replaces callback and state together. Choosing entry 0 must then record "B" in newState; an
    // "A", or anything in oldState, would mean that half of the old entry had stayed.
    ASSERT_TRUE(menu.Add("Edit With Orbelin Editor", kVideoMenuEnabled, RecordB, &newState));
    ASSERT_EQ(menu.Entries().size(), 2u);
    EXPECT_EQ(menu.Entries()[0].text, "Edit With Orbelin Editor");
    EXPECT_EQ(menu.Entries()[1].text, "Save on disk");
    EXPECT_TRUE(menu.Choose(0));
    EXPECT_TRUE(oldState.seen.empty());
    EXPECT_EQ(newState.seen, std::vector<std::string>{"B"});
}

TEST(ContextMenu, RefusesBadEntriesAndAFullMenu) {
    Calls calls;
    ContextMenu menu;
    EXPECT_FALSE(menu.Add("", kVideoMenuEnabled, RecordA, &calls));
    // One character over the limit is refused, and the next line shows that the limit itself is
    // still allowed.
    EXPECT_FALSE(menu.Add(std::string(kVideoMaxMenuText + 1, 'x'), kVideoMenuEnabled, RecordA, &calls));
    EXPECT_TRUE(menu.Add(std::string(kVideoMaxMenuText, 'x'), kVideoMenuEnabled, RecordA, &calls));
    EXPECT_FALSE(menu.Add("no callback", kVideoMenuEnabled, nullptr, &calls));
    // Counts from 1 because the long text above already took one place, so the loop fills the menu
    // exactly. That also relies on the refused calls having left no entry behind.
    for (int i = 1; i < kVideoMaxMenuEntries; ++i)
        ASSERT_TRUE(menu.Add(std::to_string(i), 1, RecordA, &calls));
    EXPECT_FALSE(menu.Add("one too many", kVideoMenuEnabled, RecordA, &calls));
    // "7" was added by the loop, so this call needs no free place. The text has to be looked up
    // before the check for a full menu, or the replacement would be refused.
    EXPECT_TRUE(menu.Add("7", kVideoMenuEnabled, RecordB, &calls)) << "a full menu still takes a replacement";
    EXPECT_EQ(menu.Entries().size(), static_cast<size_t>(kVideoMaxMenuEntries));
}

TEST(ContextMenu, ChoosingNeedsAShownMenuAndAnEnabledEntry) {
    Calls calls;
    ContextMenu menu;
    EXPECT_FALSE(menu.IsShown()) << "an empty menu does not show";
    ASSERT_TRUE(menu.Add("on", kVideoMenuEnabled, RecordA, &calls));
    ASSERT_TRUE(menu.Add("greyed", 0, RecordB, &calls));
    // Entry 1 exists but is greyed, index 2 is one past the two entries, and -1 lies before them;
    // each must be refused without running a callback.
    EXPECT_FALSE(menu.Choose(1));
    EXPECT_FALSE(menu.Choose(2));
    EXPECT_FALSE(menu.Choose(-1));
    menu.SetHidden(true);
    EXPECT_FALSE(menu.IsShown());
    // Entry 0 is enabled, so only the hidden state can be the reason for this refusal. The same
    // choice succeeds once the menu is shown again.
    EXPECT_FALSE(menu.Choose(0));
    menu.SetHidden(false);
    EXPECT_TRUE(menu.Choose(0));
    // A single "A" proves that none of the refused choices ran its callback.
    EXPECT_EQ(calls.seen, std::vector<std::string>{"A"});
}

// State for a callback that has to reach the menu it is being called from; the count shows that it
// ran exactly once.
struct Reentry {
    ContextMenu* menu;
    int calls = 0;
};

void ClearFromInside(void* state) {
    auto* reentry = static_cast<Reentry*>(state);
    ++reentry->calls;
    // This removes the very entry whose callback is running, and the loop then fills the menu
    // again. Choose therefore cannot go on using a reference to that entry once the callback
    // returns.
    reentry->menu->Clear();
    // The null state is never used: the test does not choose from the rebuilt menu, so RecordA
    // does not run with it.
    for (int i = 0; i < kVideoMaxMenuEntries; ++i) reentry->menu->Add(std::to_string(i), 1, RecordA, nullptr);
}

TEST(ContextMenu, ACallbackMayChangeTheMenuOrThrow) {
    ContextMenu menu;
    Reentry reentry{&menu};
    ASSERT_TRUE(menu.Add("rebuild", kVideoMenuEnabled, ClearFromInside, &reentry));
    EXPECT_TRUE(menu.Choose(0));
    EXPECT_EQ(reentry.calls, 1);
    EXPECT_EQ(menu.Entries().size(), static_cast<size_t>(kVideoMaxMenuEntries));

    ContextMenu throwing;
    ASSERT_TRUE(throwing.Add("fails", kVideoMenuEnabled, Throw, nullptr));
    // The exception must end inside Choose, since one that escaped would fail the test. The answer
    // is still true because the entry was found and its callback was called.
    EXPECT_TRUE(throwing.Choose(0));
}

// ---- Picture --------------------------------------------------------------

TEST(FitPicture, ScalesToFitKeepingProportionsCentred) {
    struct Case {
        Size client, picture;
        Rect want;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 640 x 480 in 1280 x 720
    // the scales are 2 and 1.5, so the picture becomes 960 x 720 with (1280 - 960) / 2 = 160 on
    // each side. A client or picture without area gives an empty rectangle instead of a division
    // by zero.
    const Case cases[] = {
        {{640, 480}, {640, 480}, {0, 0, 640, 480}},
        {{1024, 768}, {320, 240}, {0, 0, 1024, 768}},
        {{1280, 720}, {640, 480}, {160, 0, 960, 720}},  // pillars left and right
        {{800, 800}, {640, 480}, {0, 100, 800, 600}},   // bars above and below
        {{100, 50}, {400, 400}, {25, 0, 50, 50}},       // smaller than the picture
        {{0, 480}, {640, 480}, {}},
        {{640, 480}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height << " " << c.picture.width
                                        << "x" << c.picture.height);
        EXPECT_EQ(FitPicture(c.client, c.picture), c.want);
    }
}

TEST(VideoBuffer, CopiesRowsByPitchAndRefusesBadPicturesKeepingTheOld) {
    // Two rows of two pixels, rows 12 bytes apart: the padding is not copied.
    const uint32_t source[] = {1, 2, 0xDEAD, 3, 4, 0xDEAD};
    VideoBuffer buffer;
    // The pitch is in bytes: a row holds 2 x 4 = 8 bytes of pixels and the next one starts at byte
    // 12, so the third word of each row is skipped.
    ASSERT_TRUE(buffer.Assign(source, 2, 2, 12));
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(buffer.Dimensions(), (Size{2, 2}));
    EXPECT_EQ(std::vector<uint32_t>(buffer.Pixels().begin(), buffer.Pixels().end()),
              (std::vector<uint32_t>{1, 2, 3, 4}));

    struct Case {
        const void* pixels;
        int32_t width, height, pitch;
    };
    // A row of two pixels needs 8 bytes, so a pitch of 7 is just too small. The oversized rows
    // pass a pitch that is wide enough, which leaves the side limit as the only reason to refuse
    // them. They must be refused before any copying, since the source holds only six words.
    const Case bad[] = {{nullptr, 2, 2, 8},
                        {source, 0, 2, 8},
                        {source, 2, 0, 8},
                        {source, -2, 2, 8},
                        {source, 2, 2, 7},
                        {source, 2, 2, -8},
                        {source, kMaxPictureSide + 1, 1, INT_MAX},
                        {source, 1, kMaxPictureSide + 1, 4}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch);
        EXPECT_FALSE(buffer.Assign(c.pixels, c.width, c.height, c.pitch));
        EXPECT_EQ(buffer.Dimensions(), (Size{2, 2}));
        // The last pixel is checked as well as the size, so a refusal that had already begun to
        // overwrite the old picture would be noticed.
        EXPECT_EQ(buffer.Pixels()[3], 4u);
    }
    buffer.Release();
    EXPECT_TRUE(buffer.IsEmpty());
}

// ---- Player over a fake window ----------------------------------------------

// A window that records what the player asks and fails on demand.
struct FakeLog {
    bool failOpen = false;
    bool failFullScreen = false;
    bool failIcon = false;
    // Starts as a value that is not null, so a window opened without a parent can be told from one
    // that was never opened.
    void* openedWith = reinterpret_cast<void*>(1);
    int opens = 0, closes = 0, pumps = 0, fullScreenCalls = 0, redraws = 0;
    std::vector<int32_t> iconsShown;
};

// Answers the player from within the call, as it reports the loss of the window from Close and the
// new client size from SetFullScreen. What it sees goes into a log outside the window, so the
// counts carry on when the player opens another one.
class FakeWindow final : public PlayerWindow {
public:
    FakeWindow(Player& player, FakeLog& log) : player_(player), log_(log) {}
    bool Open(void* parent) override {
        ++log_.opens;
        log_.openedWith = parent;
        return !log_.failOpen;
    }
    void Close() override {
        ++log_.closes;
        // The player learns that the window is gone while its own call to Close is still running,
        // so it has to cope with that nested call.
        player_.OnWindowGone();
    }
    void Pump(int32_t) override { ++log_.pumps; }
    // Any pointer that is not null will do as a handle; the tests only compare it with null.
    void* Handle() const override { return &log_; }
    bool SetFullScreen(bool fullScreen) override {
        ++log_.fullScreenCalls;
        // Leaves before a size is reported, so a refused switch does not disturb the client size
        // the player already has.
        if (log_.failFullScreen) return false;
        player_.OnClientResized(fullScreen ? Size{1024, 768} : Size{640, 480});
        return true;
    }
    void Redraw() override { ++log_.redraws; }
    bool ShowIcon(int32_t iconId, int32_t) override {
        if (log_.failIcon) return false;
        log_.iconsShown.push_back(iconId);
        return true;
    }
    // Accepts the event and drops it. Tests that need events delivered use MakeHeadlessWindow
    // instead.
    bool Post(const InputEvent&) override { return true; }

private:
    Player& player_;
    FakeLog& log_;
};

WindowFactory FakeFactory(FakeLog& log) {
    // The log is captured by reference and must outlive the player that keeps this factory, which
    // is why the tests declare the log first. Each call builds a new window.
    return [&log](Player& player) { return std::make_unique<FakeWindow>(player, log); };
}

TEST(Player, OpensInItsHostWindowAndKeepsTheHostUntilReleased) {
    FakeLog log;
    Player player(FakeFactory(log));
    EXPECT_FALSE(player.ProcessMessages(0)) << "no window before Init";
    // Only the address matters: it serves as a distinct window handle, and the fake window records
    // it without looking behind it.
    int host = 0;
    EXPECT_TRUE(player.SetParent(&host));
    ASSERT_TRUE(player.Init());
    EXPECT_EQ(log.openedWith, &host);
    EXPECT_EQ(player.Parent(), &host);
    EXPECT_FALSE(player.SetParent(nullptr)) << "the host cannot change under an open window";
    EXPECT_TRUE(player.Init()) << "a second Init keeps the open window";
    // The count shows that the second Init did not open another window, which its result of true
    // alone would not tell.
    EXPECT_EQ(log.opens, 1);
    EXPECT_TRUE(player.ProcessMessages(0));
    player.Release();
    EXPECT_EQ(log.closes, 1);
    EXPECT_EQ(player.Parent(), nullptr);
    EXPECT_FALSE(player.ProcessMessages(0));
}

TEST(Player, AWindowThatCannotOpenLeavesNoWindow) {
    FakeLog log;
    log.failOpen = true;
    Player player(FakeFactory(log));
    EXPECT_FALSE(player.Init());
    EXPECT_FALSE(player.ProcessMessages(1));
    EXPECT_EQ(player.Handle(), nullptr);
    EXPECT_FALSE(player.SetFullScreen(true));
    // The same player is tried again, so a failed Init must leave nothing behind that keeps the
    // next one from succeeding.
    log.failOpen = false;
    EXPECT_TRUE(player.Init());
    EXPECT_NE(player.Handle(), nullptr);
}

TEST(Player, FullScreenOnlyForAnOpenTopLevelWindowAndOnlyWhenTheWindowManages) {
    FakeLog log;
    Player player(FakeFactory(log));
    EXPECT_FALSE(player.SetFullScreen(true)) << "no window";
    ASSERT_TRUE(player.Init());
    log.failFullScreen = true;
    EXPECT_FALSE(player.SetFullScreen(true));
    // The player takes on the new mode only after the window has agreed; otherwise it would claim
    // full screen while the window was unchanged.
    EXPECT_FALSE(player.IsFullScreen());
    log.failFullScreen = false;
    EXPECT_TRUE(player.SetFullScreen(true));
    EXPECT_TRUE(player.IsFullScreen());
    const int calls = log.fullScreenCalls;
    EXPECT_TRUE(player.SetFullScreen(true)) << "already full screen";
    // An unchanged count means that the player answered from its own state and did not ask the
    // window a second time.
    EXPECT_EQ(log.fullScreenCalls, calls);
    EXPECT_TRUE(player.SetFullScreen(false));
    EXPECT_FALSE(player.IsFullScreen());
    player.Release();

    int host = 0;
    ASSERT_TRUE(player.SetParent(&host));
    ASSERT_TRUE(player.Init());
    EXPECT_FALSE(player.SetFullScreen(true)) << "a hosted player stays in its host";
    // Even a request that would change nothing fails for a hosted player.
    EXPECT_FALSE(player.SetFullScreen(false));
}

TEST(Player, ATopLevelWindowTakesThePictureSizeUnlessFullScreenOrHosted) {
    FakeLog log;
    Player player(FakeFactory(log));
    const std::vector<uint32_t> pixels(320 * 200);
    ASSERT_TRUE(player.ShowBuffer(pixels.data(), 320, 200, 320 * 4))
        << "a picture may come before the window";
    EXPECT_EQ(player.WantedClientSize(), std::nullopt) << "no window yet";
    ASSERT_TRUE(player.Init());
    // The picture was shown before the window existed, so the player must have kept it for its
    // size to be wanted now.
    EXPECT_EQ(player.WantedClientSize(), (Size{320, 200}));
    ASSERT_TRUE(player.SetFullScreen(true));
    EXPECT_EQ(player.WantedClientSize(), std::nullopt);
    ASSERT_TRUE(player.SetFullScreen(false));
    const int redraws = log.redraws;
    player.CloseBuffer();
    // Closing the buffer asks for one redraw by itself, without waiting for another picture to
    // replace the old one.
    EXPECT_EQ(log.redraws, redraws + 1) << "the window turns black at once";
    EXPECT_EQ(player.WantedClientSize(), std::nullopt);
    player.Release();

    int host = 0;
    ASSERT_TRUE(player.SetParent(&host));
    ASSERT_TRUE(player.Init());
    ASSERT_TRUE(player.ShowBuffer(pixels.data(), 320, 200, 320 * 4));
    EXPECT_EQ(player.WantedClientSize(), std::nullopt);
}

TEST(Player, MouseIsCountedInPicturePixels) {
    FakeLog log;
    Player player(FakeFactory(log));
    ASSERT_TRUE(player.Init());
    player.OnMouseMove(33, 44);
    EXPECT_EQ(player.Mouse().x, 33) << "no picture: client pixels";
    EXPECT_EQ(player.Mouse().y, 44);

    const std::vector<uint32_t> pixels(640 * 360);
    ASSERT_TRUE(player.ShowBuffer(pixels.data(), 640, 360, 640 * 4));
    // The client area now equals the picture, so the scale is 1 and the mouse position passes
    // through unchanged.
    player.OnClientResized({640, 360});
    player.OnMouseMove(100, 200);
    EXPECT_EQ(player.Mouse().x, 100);
    EXPECT_EQ(player.Mouse().y, 200);

    // Full screen at 1024 x 768: the picture is 1024 x 576 with 96-pixel bars.
    ASSERT_TRUE(player.SetFullScreen(true));
    struct Case {
        int32_t clientX, clientY, x, y;
    };
    // The scale is 1024 / 640 = 1.6 and the top bar is (768 - 576) / 2 = 96. Client (512, 384)
    // becomes 512 / 1.6 = 320 and (384 - 96) / 1.6 = 180. Row 95 gives -0.625 and must round down
    // to -1, because cutting it to 0 would make a point on the bar look like the first picture
    // row.
    const Case cases[] = {
        {0, 96, 0, 0}, {512, 384, 320, 180}, {1023, 671, 639, 359}, {0, 0, 0, -60}, {0, 95, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientX << "," << c.clientY);
        player.OnMouseMove(c.clientX, c.clientY);
        EXPECT_EQ(player.Mouse().x, c.x);
        EXPECT_EQ(player.Mouse().y, c.y);
    }
}

TEST(Player, StatusIconIsCheckedKeptAndShownWhenTheWindowOpens) {
    FakeLog log;
    Player player(FakeFactory(log));
    struct Case {
        int32_t slot, iconId, sizes;
    };
    // Each row breaks one rule: the slot must be 1, the icon number must lie from 1 to 0xFFFF, and
    // the sizes value must lie from 1 to 3.
    const Case bad[] = {{0, 104, 3}, {2, 104, 3}, {1, 0, 3}, {1, 0x10000, 3}, {1, 104, 0}, {1, 104, 4}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.iconId << " " << c.sizes);
        EXPECT_FALSE(player.SetStatusIcon(c.slot, c.iconId, c.sizes));
    }
    EXPECT_TRUE(player.SetStatusIcon(1, 103, 3));
    // Without a window the call still succeeds and the icon is only remembered; Init then shows
    // it, as the next check finds.
    EXPECT_TRUE(log.iconsShown.empty());
    ASSERT_TRUE(player.Init());
    EXPECT_EQ(log.iconsShown, std::vector<int32_t>{103});
    EXPECT_TRUE(player.SetStatusIcon(1, 104, 3));
    EXPECT_EQ(log.iconsShown, (std::vector<int32_t>{103, 104}));
    log.failIcon = true;
    EXPECT_FALSE(player.SetStatusIcon(1, 103, 1)) << "an icon the program lacks is a failure";
}

struct ReleaseFromMenu {
    Player* player;
    bool called = false;
};

void ReleasePlayer(void* state) {
    auto* r = static_cast<ReleaseFromMenu*>(state);
    // Noted before the release, so the test can see that the callback ran whatever Release goes on
    // to do.
    r->called = true;
    r->player->Release();
}

// What VideoProcessMessage does with the player: true when the pump reached
// the window.
bool PumpReachesWindow(Player& player, const FakeLog& log, int32_t mode) {
    // The window's own count decides, since ProcessMessages returns true for an open window and
    // would not show whether the window was really pumped.
    const int before = log.pumps;
    if (!player.CanSkipPump(mode)) player.ProcessMessages(mode);
    return log.pumps != before;
}

TEST(Player, APumpLeavesTheWindowAloneOnlyWhileItsQueueCountsAsEmpty) {
    using std::chrono::hours;
    using std::chrono::steady_clock;
    struct Case {
        const char* what;
        std::function<void(Player&)> report;
        int32_t mode;
        bool reaches;
    };
    // A pump may be skipped only in mode 0 and only while the last report still holds. A new
    // report replaces the earlier one, so waiting events end a quiet hour at once, and a quiet
    // time of zero is already over when the pump asks.
    const Case cases[] = {
        {"nothing reported", [](Player&) {}, 0, true},
        {"quiet for good", [](Player& p) { p.OnQueueQuiet(true); }, 0, false},
        {"events waiting", [](Player& p) { p.OnQueueQuiet(false); }, 0, true},
        {"a waiting pump", [](Player& p) { p.OnQueueQuiet(true); }, 1, true},
        {"quiet for an hour", [](Player& p) { p.OnQueueQuietFor(hours(1)); }, 0, false},
        {"a waiting pump in the hour", [](Player& p) { p.OnQueueQuietFor(hours(1)); }, 2, true},
        {"a moment that is over", [](Player& p) { p.OnQueueQuietFor(steady_clock::duration::zero()); }, 0,
         true},
        {"events after a quiet hour",
         [](Player& p) {
             p.OnQueueQuietFor(hours(1));
             p.OnQueueQuiet(false);
         },
         0, true},
        {"quiet for good after a quiet hour",
         [](Player& p) {
             p.OnQueueQuietFor(hours(1));
             p.OnQueueQuiet(true);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLog log;
        Player player(FakeFactory(log));
        ASSERT_TRUE(player.Init());
        c.report(player);
        EXPECT_EQ(PumpReachesWindow(player, log, c.mode), c.reaches);
        player.Release();
        ASSERT_TRUE(player.Init());
        // The quiet report belonged to the released window. If it were carried over, the first
        // pump of the new window could be skipped with events waiting.
        EXPECT_TRUE(PumpReachesWindow(player, log, c.mode)) << "a new window is looked at";
    }
}

TEST(Player, AMenuCallbackMayCloseTheWindowWhoseOwnPumpIsRunning) {
    // Uses the headless window because it delivers posted events from its pump, which puts the
    // release inside a running pump.
    Player player(MakeHeadlessWindow);
    ASSERT_TRUE(player.Init());
    ReleaseFromMenu state{&player};
    ASSERT_TRUE(player.Menu().Add("Quit", kVideoMenuEnabled, ReleasePlayer, &state));
    // The menu choice is queued ahead of the key, so the window closes with an event still
    // waiting. The pump then answers false, and key 30 never reaches the table.
    ASSERT_TRUE(player.PostTestEvent({kVideoTestMenuChoice, 0, 0}));
    ASSERT_TRUE(player.PostTestEvent({kVideoTestKeyDown, 30, 0}));
    EXPECT_FALSE(player.ProcessMessages(0));
    EXPECT_TRUE(state.called);
    EXPECT_EQ(player.Keyboard().Get(30), 0) << "events after the close are not delivered";
    EXPECT_TRUE(player.Init()) << "a new window opens after that";
    EXPECT_TRUE(player.ProcessMessages(0));
}

TEST(Player, RefusesTestEventsItCouldNotHaveSeen) {
    Player player(MakeHeadlessWindow);
    EXPECT_FALSE(player.PostTestEvent({kVideoTestKeyDown, 30, 0})) << "no window";
    ASSERT_TRUE(player.Init());
    // These fail when they are posted, not when they are pumped. A menu choice is checked here
    // against the largest possible menu and not against the entries present, so only an index
    // below 0 or from kVideoMaxMenuEntries up is refused.
    const InputEvent bad[] = {{0, 0, 0},
                              {99, 0, 0},
                              {kVideoTestKeyDown, 0, 0},
                              {kVideoTestKeyUp, 256, 0},
                              {kVideoTestChar, 0, 0},
                              {kVideoTestMouseMove, 40000, 0},
                              {kVideoTestMenuChoice, kVideoMaxMenuEntries, 0},
                              {kVideoTestMenuChoice, -1, 0}};
    for (const InputEvent& e : bad) {
        SCOPED_TRACE(testing::Message() << e.kind << " " << e.a << " " << e.b);
        EXPECT_FALSE(player.PostTestEvent(e));
    }
}

// Kept outside the test because the frame tick callback gets only the seconds and no state
// pointer. The test sets the count to 0 before it starts.
int32_t frameTicks = 0;
float lastTickSeconds = 0;
void CountTick(float seconds) {
    ++frameTicks;
    lastTickSeconds = seconds;
}

TEST(Player, TheFrameTickRunsFromThePumpAtMostOncePerPeriod) {
    Player player(MakeHeadlessWindow);
    ASSERT_TRUE(player.Init());
    frameTicks = 0;
    player.SetFrameTick(CountTick, 3600.0f);  // an hour: only the first pump of a tick's setting runs it
    EXPECT_FALSE(player.CanSkipPump(0)) << "a pump with a frame tick always looks at the clock";
    EXPECT_TRUE(player.ProcessMessages(0));
    EXPECT_TRUE(player.ProcessMessages(1));
    EXPECT_EQ(frameTicks, 1);
    EXPECT_EQ(lastTickSeconds, 3600.0f) << "the first frame counts one period";

    // Setting the tick again starts its timing afresh, so the next pump runs it at once although
    // the hour of the first setting has not passed.
    player.SetFrameTick(CountTick, 3600.0f);
    player.ProcessMessages(0);
    EXPECT_EQ(frameTicks, 2);

    player.SetFrameTick(nullptr, 0.0f);
    player.ProcessMessages(0);
    EXPECT_EQ(frameTicks, 2);

    // A newly set tick would be due at the very next pump, so an unchanged count after the release
    // can only come from the window being gone.
    player.SetFrameTick(CountTick, 3600.0f);
    player.Release();
    EXPECT_FALSE(player.ProcessMessages(0));
    EXPECT_EQ(frameTicks, 2) << "no window, no frame";
}

}  // namespace
}  // namespace pqvid

// ---- The C exports over the headless back-end --------------------------------

namespace {

// Must run before VideoInit, so that the variable is in place when the window is made. Outside
// Windows it does nothing.
void UseHeadlessBackEnd() {
#ifdef _WIN32
    SetEnvironmentVariableA("ORBELIN_HEADLESS", "1");
#endif
}

// The exports take no player argument, so all tests here share the library's one state. Each
// starts from a released library with a new window and releases it again at the end.
class VideoExports : public testing::Test {
protected:
    void SetUp() override {
        UseHeadlessBackEnd();
        VideoRelease();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a library that did not start.
        ASSERT_EQ(VideoInit(), 1);
        EXPECT_EQ(VideoGetHandle(), nullptr) << "headless";
    }
    void TearDown() override { VideoRelease(); }
};

// What the engine's pump does: 0 when the window is gone.
int32_t PumpOnce() {
    return VideoProcessMessage(0);
}

TEST_F(VideoExports, PostedKeysReachTheTableAtTheNextPump) {
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 25, 0), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 0) << "not before the pump";
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 25);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyUp, 25, 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(25), 0);
}

TEST_F(VideoExports, EventsPostedAfterEmptyPumpsStillReachTheNextPump) {
    // Loops pump with nothing queued over and over; the pump may skip its
    // work then, but never past an event posted since.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(PumpOnce(), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1);
    ASSERT_EQ(PumpOnce(), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestClose, 0, 0), 1);
    EXPECT_EQ(PumpOnce(), 0);
    // The close ended the old window while its queue may have counted as empty. That state must
    // not carry over, or key 31 would be missed.
    ASSERT_EQ(VideoInit(), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 31, 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(31), 1) << "a new window's queue is looked at";
}

// The engine reads the word at every loop test and skips the pump while it
// is 1, so it must fall to 0 whenever a pump would have work.
TEST_F(VideoExports, TheIdleWordIsSetOnlyWhileAPumpWouldDoNothing) {
    // Volatile because the library changes the word behind the test's back, so each check has to
    // read memory again.
    const volatile int32_t* const idle = VideoPumpIdleWord();
    ASSERT_NE(idle, nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(*idle, 1) << "nothing queued";
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 1);
    EXPECT_EQ(*idle, 0) << "an event waits";
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(*idle, 1);
    ASSERT_EQ(KeyboardSetScanCodeState(25, 1), 1);
    EXPECT_EQ(*idle, 0) << "a key set from outside the window: the next pump looks";
    // Lets the pending look happen, so that the close event below is posted to an idle window.
    ASSERT_EQ(PumpOnce(), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestClose, 0, 0), 1);
    EXPECT_EQ(PumpOnce(), 0);
    EXPECT_EQ(*idle, 0) << "no window";
    EXPECT_EQ(VideoPumpIdleWord(), idle) << "one word for the library's life";
}

// A caller that skips pumps by a word of its own learns from it when to pump
// again: the library raises its bits at every change that leaves the idle
// word 0, and leaves the word's other bits alone.
TEST_F(VideoExports, TheWakeWordIsRaisedWheneverTheIdleWordFalls) {
    // A bit the library knows nothing of. It shares the word with kWake, so a plain store in place
    // of setting bits would erase it and fail the comparison.
    constexpr int32_t kOwn = 0x100;
    constexpr int32_t kWake = 0x4;
    volatile int32_t wake = kOwn;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(PumpOnce(), 1);
    VideoSetPumpWake(&wake, kWake);
    // Naming a wake word while the window is idle must not raise it; only a later change may.
    EXPECT_EQ(wake, kOwn) << "the window is idle";
    struct Case {
        const char* what;
        int32_t (*change)();
    };
    // The lambdas capture nothing and so convert to plain function pointers. Each returns 1 on
    // success, and the frame tick case supplies that itself because its call has no result to pass
    // on.
    const Case cases[] = {
        {"an event posted", [] { return VideoTestPostEvent(kVideoTestKeyDown, 30, 0); }},
        {"a key set from outside", [] { return KeyboardSetScanCodeState(30, 0); }},
        {"a frame tick set", [] {
             VideoSetFrameTick([](float) {}, 1.0f);
             return 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.change(), 1);
        EXPECT_EQ(wake, kOwn | kWake);
        wake = kOwn;
        ASSERT_EQ(PumpOnce(), 1);
        // A frame tick needs the clock looked at on every pump, so it has to go before quiet can
        // be tested. Removing it is a change too and may raise the bits, so the word is cleared
        // after the next pump and one more pump must then leave it alone.
        VideoSetFrameTick(nullptr, 0.0f);
        ASSERT_EQ(PumpOnce(), 1);
        wake = kOwn;
        ASSERT_EQ(PumpOnce(), 1);
        EXPECT_EQ(wake, kOwn) << "a quiet pump raises nothing";
    }
    wake = kOwn;
    VideoSetPumpWake(nullptr, kWake);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 31, 0), 1);
    // The same kind of event raised the word in the loop above, so its staying unchanged shows
    // that the null pointer ended the link.
    EXPECT_EQ(wake, kOwn) << "no word named";
    ASSERT_EQ(PumpOnce(), 1);
    VideoSetPumpWake(&wake, kWake);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestClose, 0, 0), 1);
    EXPECT_EQ(PumpOnce(), 0);
    EXPECT_EQ(wake, kOwn | kWake) << "no window";
    // The wake word is a local variable, so the library must drop its pointer before the function
    // returns, or a later test would write to dead stack memory.
    VideoSetPumpWake(nullptr, 0);
}

TEST_F(VideoExports, AKeyWaitSeesTheFirstKeyAndLeavesItCleared) {
    // The engine's keyboard.wait(): clear index 0, pump until it names a key,
    // then clear that key.
    KeyboardSetScanCodeState(0, 0);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 57, 0), 1);
    // Both keys are queued before the first pump, so index 0 names 57 and then 28 before the loop
    // gets to read it.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 28, 0), 1);
    int pumps = 0;
    // The limit of ten pumps turns a key that never arrives into a failed check instead of an
    // endless loop.
    while (KeyboardGetScanCodeState(0) == 0 && pumps < 10) {
        ASSERT_EQ(VideoProcessMessage(1), 1);
        ++pumps;
    }
    const int32_t key = KeyboardGetScanCodeState(0);
    KeyboardSetScanCodeState(key, 0);
    EXPECT_EQ(key, 28) << "both keys came in one pump; the last one is the key";
    EXPECT_EQ(KeyboardGetScanCodeState(28), 0);
    // Only the key named at index 0 was cleared, so the other one still counts as held.
    EXPECT_EQ(KeyboardGetScanCodeState(57), 1);
}

TEST_F(VideoExports, ScriptWritesOutsideTheTableAreRefused) {
    EXPECT_EQ(KeyboardSetScanCodeState(256, 1), 0);
    EXPECT_EQ(KeyboardSetScanCodeState(-1, 1), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(256), 0);
    // Index 255 is the last in the table. Its value of 9 also gives the reset below something to
    // clear.
    EXPECT_EQ(KeyboardSetScanCodeState(255, 9), 1);
    EXPECT_EQ(KeyboardGetScanCodeState(255), 9);
    KeyboardResetScanCodeBuffer();
    EXPECT_EQ(KeyboardGetScanCodeState(255), 0);
}

TEST_F(VideoExports, TypedCharactersAndTheirReset) {
    ASSERT_EQ(VideoTestPostEvent(kVideoTestChar, 'h', 0), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestChar, 'i', 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(KeyboardGetInputChar(), 'h');
    // The 'i' is still waiting here, so the reset has a character to drop.
    KeyboardResetInputCharBuffer();
    EXPECT_EQ(KeyboardGetInputChar(), 0);
}

TEST_F(VideoExports, AClosedWindowStopsThePumpUntilTheNextInit) {
    ASSERT_EQ(PumpOnce(), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestClose, 0, 0), 1);
    EXPECT_EQ(PumpOnce(), 0);
    // A waiting pump must return as well when there is no window, since no event could ever end
    // the wait.
    EXPECT_EQ(VideoProcessMessage(1), 0);
    EXPECT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 0) << "nothing to post to";
    EXPECT_EQ(VideoSetFullScreen(1), 0);
    ASSERT_EQ(VideoInit(), 1);
    EXPECT_EQ(PumpOnce(), 1);
}

TEST_F(VideoExports, NoWindowBeforeInitOrAfterRelease) {
    VideoRelease();
    EXPECT_EQ(VideoProcessMessage(0), 0);
    VideoRelease();  // twice is harmless
    // Closing the picture must also be possible with neither a window nor a picture there.
    CloseVideoBuffer();
    EXPECT_EQ(VideoProcessMessage(0), 0);
}

// One counter for each engine entry, so a test can see which callback ran and for which load's
// state.
struct MenuCalls {
    int edit = 0, view = 0, save = 0;
};
void EditWith(void* state) {
    ++static_cast<MenuCalls*>(state)->edit;
}
void ViewSources(void* state) {
    ++static_cast<MenuCalls*>(state)->view;
}
void SaveOnDisk(void* state) {
    ++static_cast<MenuCalls*>(state)->save;
}

// The engine's set-up at every script load for a production with its source.
void AddEngineEntries(MenuCalls* state) {
    // Undoes an earlier hide, which would otherwise keep every entry from being chosen.
    VideoSetContextMenuHide(0);
    // The order fixes the indices the tests use: 0 edits, 1 views and 2 saves. A failed assertion
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(VideoAddContextMenu("Edit With Orbelin Editor", 1, EditWith, state), 1);
    ASSERT_EQ(VideoAddContextMenu("View sources", 1, ViewSources, state), 1);
    ASSERT_EQ(VideoAddContextMenu("Save on disk", 1, SaveOnDisk, state), 1);
}

TEST_F(VideoExports, TheEngineEntriesStayOneOfEachAcrossLoads) {
    MenuCalls first, second;
    AddEngineEntries(&first);
    AddEngineEntries(&second);  // the next script load
    // Index 2 is "Save on disk". It must run with the state of the second load, which shows that
    // the entry was replaced and not added again.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMenuChoice, 2, 0), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMenuChoice, 3, 0), 1) << "no fourth entry: nothing happens";
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(second.save, 1);
    EXPECT_EQ(first.save + first.view + first.edit + second.view + second.edit, 0);

    VideoSetContextMenuHide(1);
    // Posting succeeds although the menu is hidden; the choice is turned down only when the pump
    // delivers it.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMenuChoice, 0, 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(second.edit, 0) << "a hidden menu cannot be chosen from";

    EXPECT_EQ(VideoAddContextMenu(nullptr, 1, SaveOnDisk, &first), 0);
}

TEST_F(VideoExports, ReleaseForgetsKeysMenuAndHost) {
    MenuCalls calls;
    AddEngineEntries(&calls);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMouseMove, 12, 34), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(GetMousePosition()->x, 12);
    EXPECT_EQ(GetMousePosition()->y, 34);
    VideoRelease();
    int host = 0;
    // The parent can be set only while no window is open, so this call has to stand between the
    // release and the next Init.
    EXPECT_EQ(VideoSetParent(&host), 1);
    ASSERT_EQ(VideoInit(), 1);
    EXPECT_EQ(VideoGetParent(), &host);
    EXPECT_EQ(VideoSetFullScreen(1), 0) << "hosted";
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(0), 0);
    // The position of the old window must not show through before the mouse has moved in the new
    // one.
    EXPECT_EQ(GetMousePosition()->x, 0);
    // The index is within the range that may be posted, so the event is accepted and then finds an
    // empty menu when it is delivered.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMenuChoice, 0, 0), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(calls.edit, 0) << "the entries went with the release";
    VideoRelease();
    EXPECT_EQ(VideoGetParent(), nullptr);
}

TEST_F(VideoExports, PictureFormatAndShownPictures) {
    PixelFormat format{};
    ASSERT_EQ(VideoGetPixelFormat(&format), 1);
    EXPECT_EQ(format.bitsPerPixel, 32);
    EXPECT_EQ(format.redMask, 0x00FF0000u);
    EXPECT_EQ(format.greenMask, 0x0000FF00u);
    EXPECT_EQ(format.blueMask, 0x000000FFu);
    EXPECT_EQ(VideoGetPixelFormat(nullptr), 0);

    const std::vector<uint32_t> pixels(64 * 48, 0x00FF0000u);
    EXPECT_EQ(VideoShowBuffer(pixels.data(), 64, 48, 64 * 4), 1);
    // A row of 64 pixels needs 256 bytes and this pitch gives 252, so the picture is refused.
    EXPECT_EQ(VideoShowBuffer(pixels.data(), 64, 48, 63 * 4), 0);
    EXPECT_EQ(VideoShowBuffer(nullptr, 64, 48, 64 * 4), 0);
    // In full screen (1024 x 768 headless) the 64 x 48 picture fills the screen.
    ASSERT_EQ(VideoSetFullScreen(1), 1);
    // The scale is 1024 / 64 = 16 across and 768 / 48 = 16 down, so there are no bars and the
    // point lands on 512 / 16 = 32 and 384 / 16 = 24.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestMouseMove, 512, 384), 1);
    ASSERT_EQ(PumpOnce(), 1);
    EXPECT_EQ(GetMousePosition()->x, 32);
    EXPECT_EQ(GetMousePosition()->y, 24);
    ASSERT_EQ(VideoSetFullScreen(0), 1);
    CloseVideoBuffer();
    // An open window goes on pumping without a picture; only the loss of the window makes the pump
    // answer 0.
    EXPECT_EQ(PumpOnce(), 1);
}

TEST_F(VideoExports, StatusIconIsKeptForTheHeadlessWindow) {
    EXPECT_EQ(SetStatusBarIcon(1, 104, 3), 1);
    EXPECT_EQ(SetStatusBarIcon(1, 103, 3), 1);
    // Slot 2 is refused by the check on the arguments, which applies even where there is no real
    // status bar to draw on.
    EXPECT_EQ(SetStatusBarIcon(2, 103, 3), 0);
}

}  // namespace
