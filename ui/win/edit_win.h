// One-line edits and multi-line memos over the system EDIT class.
#ifndef ORBELIN_UI_WIN_EDIT_WIN_H
#define ORBELIN_UI_WIN_EDIT_WIN_H

#include <functional>
#include <string>

#include "ui/win/control_win.h"

namespace ui {

class Edit : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
        bool readOnly = false;
        bool password = false;
        int maxLength = 0;  // 0: no limit
        bool border = true;
    };

    Edit(Control& parent, const CreateArgs& args);

    void SelectAll();
    void SetSelection(int start, int end);
    int SelStart() const;
    int SelLength() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // The text changed (by the user or by SetText).
    std::function<void()> onChange;

protected:
    Edit(Control& parent, const ControlArgs& args);
    bool OnCommand(WORD code) override;
};

enum class ScrollBars { None, Horizontal, Vertical, Both };

class Memo : public Edit {
public:
    struct CreateArgs : ControlArgs {
        std::string text;  // lines separated by "\r\n"
        bool readOnly = false;
        bool wordWrap = true;
        ScrollBars scrollBars = ScrollBars::None;
        bool hideSelection = true;  // false keeps the selection shown without the focus
        bool wantTabs = false;
    };

    Memo(Control& parent, const CreateArgs& args);

    int LineCount() const;
    std::string Line(int lineIndex) const;  // 0-based
    // Adds a line at the end and scrolls it into view.
    void AppendLine(std::string_view line);
    // Adds text at the end as it is, up to its first NUL byte, without
    // setting the whole text again: the caret goes to the end and scrolls
    // into view. A line break split between two chunks ("\r" ending one,
    // "\n" starting the next) becomes one.
    void AppendText(std::string_view text);
    void Clear() { SetText(""); }

    FocusWants WantsKeys() const override { return {.tab = wantTabs_, .enter = true}; }

private:
    bool wantTabs_;
};

}  // namespace ui

#endif
