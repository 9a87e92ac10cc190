// Push buttons, check boxes and radio buttons.
#ifndef ORBELIN_UI_WIN_BUTTON_WIN_H
#define ORBELIN_UI_WIN_BUTTON_WIN_H

#include <functional>
#include <string>

#include "ui/win/control_win.h"
#include "ui/win/form_win.h"

namespace ui {

class Button : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
        bool isDefault = false;  // Enter in the form presses it
        bool isCancel = false;   // Escape in the form presses it
        // Set on the form when the button is pressed, before onClick; ends a
        // modal form.
        ModalResult modalResult = ModalResult::None;
        // False for a button that never takes the focus: a click leaves the
        // focus where it was, and Tab passes it by.
        bool takesFocus = true;
    };

    Button(Control& parent, const CreateArgs& args);
    ~Button() override;

    // Does what a user's click does (when the button is enabled).
    void Click();
    ModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(ModalResult result) { modalResult_ = result; }

    std::function<void()> onClick;

    FocusWants WantsKeys() const override { return {.isButton = true}; }

protected:
    bool OnCommand(WORD code) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    ModalResult modalResult_;
    bool takesFocus_;
    bool pressed_ = false;
};

class CheckBox : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
        bool checked = false;
    };

    CheckBox(Control& parent, const CreateArgs& args);

    bool Checked() const;
    // Changes the tick without running onClick.
    void SetChecked(bool checked);

    // The user changed the tick.
    std::function<void()> onClick;

protected:
    bool OnCommand(WORD code) override;
};

// Radio buttons with the same parent form one group: checking one unticks
// the others.
class RadioButton : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string text;
        bool checked = false;
    };

    RadioButton(Control& parent, const CreateArgs& args);

    bool Checked() const;
    // Ticks this button (unticking its siblings) or unticks it, without
    // running onClick.
    void SetChecked(bool checked);

    std::function<void()> onClick;

protected:
    bool OnCommand(WORD code) override;
};

}  // namespace ui

#endif
