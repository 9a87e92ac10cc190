// The windows of code assist's two pop-ups: the member list TInstrSelForm
// (a modal, borderless list at the caret, rows owner-drawn with the
// member's name in semi-bold) and the parameter hint TParamSelForm (a
// borderless window that follows the caret without taking the focus, the
// current parameter in semi-bold). What they show and where they go is
// decided in assist_popups.h; these only draw and forward keys.
#ifndef ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_WIN_H
#define ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_WIN_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/assist_popups.h"
#include "ui/win/form_win.h"
#include "ui/win/lists_win.h"

namespace shell {

// A GDI font or pen the form made and deletes.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object != nullptr) DeleteObject(object);
    }
};
using OwnedGdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// The two fonts both pop-ups write with: "MS Sans Serif", 14 by 6 pixels,
// normal (400) and semi-bold (600).
struct AssistFonts {
    AssistFonts();
    OwnedGdiObject normal;
    OwnedGdiObject semiBold;
};

class TInstrSelForm {
public:
    struct Colors {
        COLORREF normalBackground;
        COLORREF normalText;
        COLORREF selectedBackground;
        COLORREF selectedText;
        COLORREF frame;
    };

    // FormCreate: the window, its list and the fonts.
    explicit TInstrSelForm(ui::Form* owner = nullptr);
    // FormClose: the fonts and pens go with the form.
    ~TInstrSelForm();
    TInstrSelForm(const TInstrSelForm&) = delete;
    TInstrSelForm& operator=(const TInstrSelForm&) = delete;

    // The rows, the first one selected; fewer than 6 make the form lower.
    void SetItems(const std::vector<std::string>& displayLines);
    // Makes the pens in the colours.
    void SetColors(const Colors& colors);
    void MoveTo(ui::Point screen);
    // Shows the list modally: the chosen row (Enter), or -1 (Escape).
    int ShowModal();

    ui::Form& Form() { return *form_; }
    ui::ListBox& ListBox1() { return *list_; }
    int ChosenIndex() const { return chosen_; }

private:
    void ListBox1KeyDown(uint16_t& key);
    void ListBox1DrawItem(const ui::ItemPaint& item);
    void DrawFrame(HDC dc);

    std::unique_ptr<ui::Form> form_;
    ui::ListBox* list_ = nullptr;
    std::vector<std::string> lines_;
    int chosen_ = -1;
    Colors colors_{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 128), RGB(255, 255, 255), RGB(0, 0, 0)};
    AssistFonts fonts_;
    OwnedGdiObject backgroundPen_;
    OwnedGdiObject framePen_;
};

class TParamSelForm {
public:
    struct Colors {
        COLORREF background;
        COLORREF text;
        COLORREF frame;
        COLORREF line;
    };

    explicit TParamSelForm(ui::Form* owner = nullptr);
    ~TParamSelForm();
    TParamSelForm(const TParamSelForm&) = delete;
    TParamSelForm& operator=(const TParamSelForm&) = delete;

    // The forms of the instruction from GetParameterList; sizes the form.
    void SetParameters(const std::vector<std::string>& entries);
    // Repaints when the position changed.
    void SetCurrentParameter(int position);
    void SetColors(const Colors& colors);
    // Shows the hint at a screen point without taking the focus.
    void ShowAt(ui::Point screen);

    ui::Form& Form() { return *form_; }
    const ParameterHintModel& Model() const { return model_; }
    // The instruction shown (lower case) and the caret line it opened on.
    std::string instruction;
    int tag = 0;

private:
    int Measure(std::string_view text, bool bold) const;
    void FormPaint(HDC dc);

    std::unique_ptr<ui::Form> form_;
    ParameterHintModel model_;
    Colors colors_{RGB(255, 255, 225), RGB(0, 0, 0), RGB(0, 0, 0), RGB(192, 192, 192)};
    AssistFonts fonts_;
    OwnedGdiObject framePen_;
    OwnedGdiObject linePen_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ASSIST_POPUPS_WIN_H
