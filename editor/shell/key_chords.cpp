// The key chords: see key_chords.h.
#include "editor/shell/key_chords.h"

namespace shell {

// The tests are independent, so one key-down can give several steps: Shift+Alt+Delete in the
// editor cuts the line and then deletes one. Editor steps come before page steps.
ChordResult ShortCutChords(const KeysDown& keys, const ChordContext& context) {
    ChordResult result;
    // Returning before counted is set leaves the key unhandled and out of the figures while the
    // list is open.
    if (context.memberListOpen) return result;
    result.counted = true;
    const bool shift = keys[vk::kShift];
    const bool ctrl = keys[vk::kControl];
    const bool alt = keys[vk::kMenu];
    const auto run = [&](ChordAction action, int pageNo = 0) {
        result.steps.push_back({action, pageNo});
        result.handled = true;
    };

    if (context.editorActive) {
        if (shift && keys[vk::kDelete]) run(ChordAction::kCutLine);
        if (alt && keys[vk::kDelete]) run(ChordAction::kDeleteLine);
        // Ctrl+Tab moves between pages; only a plain or shifted Tab indents.
        if (keys[vk::kTab] && !ctrl && !alt && context.selectionHasLineBreak)
            run(shift ? ChordAction::kBlockUnindent : ChordAction::kBlockIndent);
        if (keys[vk::kF2]) run(ChordAction::kSave);
        // Pushed directly instead of through run, so that handled stays as it was and ordinary
        // typing still reaches the editor.
        result.steps.push_back({ChordAction::kForgetErrorLine});
        if (ctrl && (keys[vk::kAdd] || keys[vk::kY])) run(ChordAction::kRedo);
        if (ctrl && keys[vk::kSubtract]) run(ChordAction::kUndo);
        if (ctrl && keys[vk::kU] && context.hasSelection) run(ChordAction::kUpperCase);
        if (ctrl && keys[vk::kL] && context.hasSelection) run(ChordAction::kLowerCase);
    }
    if (ctrl && keys[vk::kTab]) run(shift ? ChordAction::kPreviousPage : ChordAction::kNextPage);
    if (alt && keys[vk::kLeft]) run(ChordAction::kPreviousPage);
    if (alt && keys[vk::kRight]) run(ChordAction::kNextPage);
    if (alt && keys[vk::kF4]) run(ChordAction::kQuit);
    // Windows reports AltGr as Ctrl+Alt, so the test for Alt keeps characters typed with AltGr
    // from changing the page.
    if (ctrl && !alt) {
        int pageNo = 0;
        for (int digit = 0; digit <= 9; ++digit) {
            // A later digit overwrites an earlier one, so with 2 and 5 both down page 5 is chosen.
            if (keys[static_cast<size_t>(vk::kDigit0 + digit)]) pageNo = digit == 0 ? 10 : digit;
        }
        if (pageNo != 0 && pageNo <= context.pageCount && pageNo != context.currentPage)
            run(ChordAction::kSelectPage, pageNo);
    }
    // Alt+F4 has already given kQuit above and must not close a page too.
    if (keys[vk::kF4] && !alt && context.pageCount > 0) run(ChordAction::kClosePage);
    if (keys[vk::kEscape] && context.productionAssistantPage) run(ChordAction::kStopThumbnails);
    return result;
}

}  // namespace shell
