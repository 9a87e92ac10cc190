// The main window's key chords: every key-down reaches them before menus
// and controls do, and each chord is tested on the keyboard as it is at
// that moment (which keys are down, not the order they went down in).
// Window-free: the window gathers the keyboard and the page's state, and
// runs the steps this table returns.
#ifndef ORBELIN_EDITOR_SHELL_KEY_CHORDS_H
#define ORBELIN_EDITOR_SHELL_KEY_CHORDS_H

#include <bitset>
#include <cstdint>
#include <vector>

namespace shell {

// Virtual-key codes the chords look at.
namespace vk {
constexpr uint16_t kTab = 0x09, kShift = 0x10, kControl = 0x11, kMenu = 0x12, kEscape = 0x1B;
constexpr uint16_t kLeft = 0x25, kRight = 0x27, kInsert = 0x2D, kDelete = 0x2E;
constexpr uint16_t kDigit0 = 0x30, kL = 0x4C, kU = 0x55, kY = 0x59;
constexpr uint16_t kAdd = 0x6B, kSubtract = 0x6D;
constexpr uint16_t kF1 = 0x70, kF2 = 0x71, kF3 = 0x72, kF4 = 0x73, kF5 = 0x74, kF6 = 0x75, kF7 = 0x76,
                   kF8 = 0x77;
}  // namespace vk

// The keys that are down, by virtual-key code.
using KeysDown = std::bitset<256>;

struct ChordContext {
    bool memberListOpen = false;
    // The current page's editor is the window's active control.
    bool editorActive = false;
    bool hasSelection = false;
    bool selectionHasLineBreak = false;
    int pageCount = 0;
    int currentPage = 0;
    // The current page is the production assistant's tool page.
    bool productionAssistantPage = false;
};

enum class ChordAction {
    kCutLine,          // Shift+Delete
    kDeleteLine,       // Alt+Delete
    kBlockIndent,      // Tab over a selection of several lines
    kBlockUnindent,    // Shift+Tab over one
    kSave,             // F2
    kForgetErrorLine,  // any key in the editor; not a chord
    kRedo,             // Ctrl+numeric-pad plus, Ctrl+Y
    kUndo,             // Ctrl+numeric-pad minus
    kUpperCase,        // Ctrl+U
    kLowerCase,        // Ctrl+L
    kNextPage,         // Ctrl+Tab, Alt+Right
    kPreviousPage,     // Ctrl+Shift+Tab, Alt+Left
    kQuit,             // Alt+F4
    kSelectPage,       // Ctrl+1 ... Ctrl+9, Ctrl+0 (page 10)
    kClosePage,        // F4
    kStopThumbnails,   // Escape on the production assistant's page
};

struct ChordStep {
    ChordAction action;
    int pageNo = 0;  // kSelectPage only
    bool operator==(const ChordStep&) const = default;
};

struct ChordResult {
    std::vector<ChordStep> steps;  // in the order they run
    bool handled = false;          // the key goes no further
    bool counted = false;          // the key counts for the usage figures
};

// The block indent step of Tab, in columns.
constexpr int kBlockIndentStep = 2;

ChordResult ShortCutChords(const KeysDown& keys, const ChordContext& context);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_KEY_CHORDS_H
