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

constexpr int32_t kScanCodeCount = 256;  // key numbers 1 ... 255, and 0 for the last key pressed
constexpr size_t kMaxInputChars = 256;

// The numbers of the keys, which scripts read and write as "scan codes".
// A key's number is its set-1 scan code, 128 added for an extended key,
// except that Escape and P trade places: the engine ends a script that plays
// in its own window when key 25 is down, and that key is Escape, the key
// people press to leave. Every key keeps a number of its own.
//
//   number  key                  number  key
//   1       P                    25      Escape
//   2-11    1 2 3 4 5 6 7 8 9 0  12-13   - =
//   14      Backspace            15      Tab
//   16-24   Q W E R T Y U I O    26-27   [ ]
//   28      Enter                29      left Control
//   30-38   A S D F G H J K L    39-41   ; ' `
//   42      left Shift           43      backslash
//   44-50   Z X C V B N M        51-53   , . /
//   54      right Shift          55      keypad *
//   56      left Alt             57      Space
//   58      Caps Lock            59-68   F1-F10
//   69      Num Lock             70      Scroll Lock
//   71-83   keypad 7 8 9 - 4 5 6 + 1 2 3 0 .
//   87-88   F11 F12
//   156     keypad Enter         157     right Control
//   181     keypad /             184     right Alt
//   199     Home                 200     cursor up
//   201     Page Up              203     cursor left
//   205     cursor right         207     End
//   208     cursor down          209     Page Down
//   210     Insert               211     Delete
constexpr int32_t kKeyEscape = 25;
constexpr int32_t kKeyP = 1;

// The key number of a set-1 scan code (128 added for an extended key), and
// the scan code of a key number: the same exchange both ways.
constexpr int32_t KeyNumberOfScanCode(int32_t scanCode) {
    constexpr int32_t kScanEscape = 1;
    constexpr int32_t kScanP = 25;
    if (scanCode == kScanEscape) return kKeyEscape;
    if (scanCode == kScanP) return kKeyP;
    return scanCode;
}
constexpr int32_t ScanCodeOfKeyNumber(int32_t keyNumber) {
    return KeyNumberOfScanCode(keyNumber);
}

// Numbers of the modifier keys, for the keyboard flags.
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

    // Key numbers outside 1 ... 255 are not keys and are ignored.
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
