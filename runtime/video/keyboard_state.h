// The keyboard as the player window saw it: one number per scan code with
// the last key pressed at index 0, the characters typed, and the lock keys.
// The window back-ends feed it from their key messages; scripts read and
// write the table through the library's exports.
#ifndef ORBELIN_RUNTIME_VIDEO_KEYBOARD_STATE_H
#define ORBELIN_RUNTIME_VIDEO_KEYBOARD_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace pqvid {

constexpr int32_t kScanCodeCount = 256;  // set-1 codes, extended keys with 128 added
constexpr size_t kMaxInputChars = 256;

// Scan codes of the modifier keys, for the keyboard flags.
constexpr int32_t kScanLeftShift = 42;
constexpr int32_t kScanRightShift = 54;
constexpr int32_t kScanLeftControl = 29;
constexpr int32_t kScanRightControl = 29 + 128;
constexpr int32_t kScanLeftAlt = 56;
constexpr int32_t kScanRightAlt = 56 + 128;

// The lock keys' toggle states as the system reports them with a key.
struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

class KeyboardState {
public:
    // 0 for a code outside the table.
    [[nodiscard]] int32_t Get(int32_t scanCode) const {
        return scanCode >= 0 && scanCode < kScanCodeCount ? states_[static_cast<size_t>(scanCode)] : 0;
    }
    // false, and nothing stored, for a code outside the table.
    bool Set(int32_t scanCode, int32_t value);
    void ResetScanCodes() { states_.fill(0); }

    // Codes outside 1 ... 255 are not keys and are ignored.
    void OnKeyDown(int32_t scanCode, LockKeys locks);
    void OnKeyUp(int32_t scanCode, LockKeys locks);
    // The window no longer gets the key releases, so every held key counts as
    // released; index 0, the last key pressed, stays.
    void OnFocusLost();

    // Character 0 is no character; past kMaxInputChars waiting, new ones are
    // dropped.
    void OnChar(uint8_t character);
    // The oldest waiting character, or 0 when none waits.
    int32_t TakeChar();
    void ResetChars() { chars_.clear(); }

    // kKeyboardShift, kKeyboardControl, kKeyboardAlt and the lock bits of
    // video.h.
    [[nodiscard]] int32_t Flags() const;

private:
    [[nodiscard]] bool IsHeld(int32_t scanCode) const { return states_[static_cast<size_t>(scanCode)] != 0; }

    std::array<int32_t, kScanCodeCount> states_{};
    std::deque<uint8_t> chars_;
    LockKeys locks_;
};

}  // namespace pqvid

#endif
