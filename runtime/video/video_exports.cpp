// The C exports of the Video library: each is one call on the process's one
// Player. No C++ exception leaves the library; a failure inside (out of
// memory, mostly) becomes the export's failure value.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/export_guard.h"
#include "video/player.h"
#include "video/video.h"

namespace {

using base::GuardExport;

int32_t AsResult(bool ok) {
    return ok ? 1 : 0;
}

// The factory handed to the Player, which gets its window through this function and never names a
// back-end itself. On Windows the headless request is read at each call, not once at load;
// elsewhere only the headless line is compiled.
std::unique_ptr<pqvid::PlayerWindow> MakeWindow(pqvid::Player& player) {
#ifdef _WIN32
    if (!pqvid::HeadlessRequested()) return pqvid::MakeWin32Window(player);
#endif
    return pqvid::MakeHeadlessWindow(player);
}

// Never destroyed: a window still open at exit goes with the process, and no
// window call runs while the library unloads. A plain pointer rather than a
// guarded local: the pump and the key state are asked at every loop test of
// a script, and the exports that only read answer without making the player.
pqvid::Player* thePlayer = nullptr;

// Runs on the first call that needs a Player. The pointer is assigned only after construction has
// finished, so if that throws, thePlayer stays null and the next call tries again. Kept out of
// line so that ThePlayer() stays a test and a return.
[[gnu::cold, gnu::noinline]] pqvid::Player& MakePlayer() {
    thePlayer = new pqvid::Player(MakeWindow);
    return *thePlayer;
}

// Takes no lock: two threads making the first call together could each build a Player, so the
// one-thread rule of video.h matters here.
pqvid::Player& ThePlayer() {
    if (thePlayer != nullptr) [[likely]]
        return *thePlayer;
    return MakePlayer();
}

// The full pump, kept apart so that the guard and its lambda add nothing to the short path of
// VideoProcessMessage. A failure inside reads as 0, the same answer as a window that is gone.
[[gnu::noinline]] int32_t PumpMessages(int32_t mode) {
    return GuardExport(0, [mode] { return AsResult(ThePlayer().ProcessMessages(mode)); });
}

}  // namespace

extern "C" {

PQVID_API int32_t VideoInit(void) {
    return GuardExport(0, [] { return AsResult(ThePlayer().Init()); });
}

PQVID_API void VideoRelease(void) {
    GuardExport([] { ThePlayer().Release(); });
}

PQVID_API int32_t VideoProcessMessage(int32_t mode) {
    const pqvid::Player* const player = thePlayer;
    // With no Player yet there is nothing to skip, so the call falls through to PumpMessages,
    // which makes one.
    if (player != nullptr && player->CanSkipPump(mode)) return 1;
    return PumpMessages(mode);
}

PQVID_API const volatile int32_t* VideoPumpIdleWord(void) {
    return &pqvid::g_pumpIdleWord;
}

PQVID_API void VideoSetPumpWake(volatile int32_t* word, int32_t bits) {
    pqvid::g_pumpWakeBits = bits;
    pqvid::g_pumpWakeWord = word;
    // The idle word may already be 0 when the caller registers. Without raising the bits now, the
    // caller would go on skipping pumps until some later change.
    pqvid::RaisePumpWake(pqvid::g_pumpIdleWord == 0);
}

PQVID_API void VideoSetFrameTick(VideoFrameTick tick, float periodSeconds) {
    GuardExport([tick, periodSeconds] { ThePlayer().SetFrameTick(tick, periodSeconds); });
}

PQVID_API int32_t VideoSetParent(void* parent) {
    return GuardExport(0, [parent] { return AsResult(ThePlayer().SetParent(parent)); });
}

PQVID_API void* VideoGetParent(void) {
    return thePlayer != nullptr ? thePlayer->Parent() : nullptr;
}

PQVID_API void* VideoGetHandle(void) {
    return ThePlayer().Handle();
}

PQVID_API int32_t VideoSetFullScreen(int32_t fullScreen) {
    return GuardExport(0, [fullScreen] { return AsResult(ThePlayer().SetFullScreen(fullScreen != 0)); });
}

PQVID_API int32_t VideoGetPixelFormat(PixelFormat* format) {
    // The masks are constants, so no Player is needed: 0x00FF0000 is full red, and the top byte is
    // in no mask.
    if (format == nullptr) return 0;
    *format = PixelFormat{32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    return 1;
}

PQVID_API int32_t VideoShowBuffer(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    return GuardExport(0,
                       [&] { return AsResult(ThePlayer().ShowBuffer(pixels, width, height, pitchBytes)); });
}

PQVID_API void CloseVideoBuffer(void) {
    GuardExport([] { ThePlayer().CloseBuffer(); });
}

PQVID_API int32_t KeyboardGetScanCodeState(int32_t scanCode) {
    // Before a Player exists no key can have been recorded, so 0 is the right answer without
    // making one.
    return thePlayer != nullptr ? thePlayer->Keyboard().Get(scanCode) : 0;
}

PQVID_API int32_t KeyboardSetScanCodeState(int32_t scanCode, int32_t value) {
    pqvid::Player& player = ThePlayer();
    const bool set = player.Keyboard().Set(scanCode, value);
    // A key state set from outside ends the idle state, so a caller that skips pumps by the idle
    // word must be woken. This comes after the store, and also runs when the code was refused.
    player.WakePump();
    return AsResult(set);
}

PQVID_API void KeyboardResetScanCodeBuffer(void) {
    ThePlayer().Keyboard().ResetScanCodes();
}

PQVID_API int32_t KeyboardGetInputChar(void) {
    return ThePlayer().Keyboard().TakeChar();
}

PQVID_API void KeyboardResetInputCharBuffer(void) {
    ThePlayer().Keyboard().ResetChars();
}

PQVID_API int32_t KeyboardGetFlags(void) {
    return ThePlayer().Keyboard().Flags();
}

PQVID_API const VideoMouseRecord* GetMousePosition(void) {
    return &ThePlayer().Mouse();
}

PQVID_API int32_t VideoAddContextMenu(const char* text, int32_t flags, VideoMenuCallback callback,
                                      void* state) {
    // Tested first because building a string_view from a null pointer is undefined; the other
    // refusals are left to Add.
    if (text == nullptr) return 0;
    return GuardExport(
        0, [&] { return AsResult(ThePlayer().Menu().Add(std::string_view(text), flags, callback, state)); });
}

PQVID_API void VideoSetContextMenuHide(int32_t hide) {
    ThePlayer().Menu().SetHidden(hide != 0);
}

PQVID_API int32_t SetStatusBarIcon(int32_t slot, int32_t iconId, int32_t sizes) {
    return GuardExport(0, [=] { return AsResult(ThePlayer().SetStatusIcon(slot, iconId, sizes)); });
}

PQVID_API int32_t VideoTestPostEvent(int32_t kind, int32_t a, int32_t b) {
    return GuardExport(0, [=] { return AsResult(ThePlayer().PostTestEvent({kind, a, b})); });
}

PQVID_API int32_t VideoTestGetContextMenuEntry(int32_t index, char* text, int32_t size) {
    const auto entries = ThePlayer().Menu().Entries();
    // A size of 0 has to be refused here: size - 1 below would wrap to a huge length, and there
    // would be no room for the NUL.
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || text == nullptr || size <= 0) return 0;
    const std::string& entry = entries[static_cast<size_t>(index)].text;
    // For "Save on disk" (12 characters) and size 5 this is min(12, 4) = 4: "Save" is copied and
    // the NUL goes to text[4]. The copy itself writes no terminator.
    const size_t length = std::min(entry.size(), static_cast<size_t>(size) - 1);
    entry.copy(text, length);
    text[length] = '\0';
    return 1;
}

PQVID_API int32_t VideoTestIsContextMenuHidden(void) {
    return AsResult(ThePlayer().Menu().IsHidden());
}

}  // extern "C"
