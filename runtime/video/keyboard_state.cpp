// The keyboard state table and the typed characters.
#include "video/keyboard_state.h"

#include "video/video.h"

namespace pqvid {
namespace {

// Index 0 is allowed here, so Set can write the last-key slot.
bool IsInTable(int32_t scanCode) {
    return scanCode >= 0 && scanCode < kScanCodeCount;
}
// Index 0 is refused here: a key message for it would treat the last-key slot as a key.
bool IsKey(int32_t scanCode) {
    return scanCode > 0 && scanCode < kScanCodeCount;
}

}  // namespace

bool KeyboardState::Set(int32_t scanCode, int32_t value) {
    if (!IsInTable(scanCode)) return false;
    states_[static_cast<size_t>(scanCode)] = value;
    return true;
}

void KeyboardState::OnKeyDown(int32_t scanCode, LockKeys locks) {
    if (!IsKey(scanCode)) return;
    locks_ = locks;
    // Key 42 going down sets entry 42 to 1 and entry 0 to 42.
    states_[static_cast<size_t>(scanCode)] = 1;
    states_[0] = scanCode;
}

void KeyboardState::OnKeyUp(int32_t scanCode, LockKeys locks) {
    if (!IsKey(scanCode)) return;
    locks_ = locks;
    // Entry 0 stays, so it still names the last key pressed after its release.
    states_[static_cast<size_t>(scanCode)] = 0;
}

void KeyboardState::OnFocusLost() {
    const int32_t lastKey = states_[0];
    states_.fill(0);
    states_[0] = lastKey;
}

void KeyboardState::OnChar(uint8_t character) {
    if (character == 0 || chars_.size() >= kMaxInputChars) return;
    chars_.push_back(character);
}

int32_t KeyboardState::TakeChar() {
    if (chars_.empty()) return 0;
    const uint8_t character = chars_.front();
    chars_.pop_front();
    return character;
}

int32_t KeyboardState::Flags() const {
    int32_t flags = 0;
    // Held keys are read from the table, so a nonzero value stored through Set counts as held too.
    if (IsHeld(kScanLeftShift) || IsHeld(kScanRightShift)) flags |= kKeyboardShift;
    if (IsHeld(kScanLeftControl) || IsHeld(kScanRightControl)) flags |= kKeyboardControl;
    if (IsHeld(kScanLeftAlt) || IsHeld(kScanRightAlt)) flags |= kKeyboardAlt;
    // The lock bits date from the last accepted key message; neither Set nor OnFocusLost changes
    // them.
    if (locks_.capsLock) flags |= kKeyboardCapsLock;
    if (locks_.numLock) flags |= kKeyboardNumLock;
    if (locks_.scrollLock) flags |= kKeyboardScrollLock;
    return flags;
}

}  // namespace pqvid
