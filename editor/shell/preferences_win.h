// The global preferences dialog's window: three pages ("Editing", "Code
// Assist", "Tools and colors") over a PrefsDialogState; every rule lives in
// preferences.h, the window only shows the state and forwards the clicks.
#ifndef ORBELIN_EDITOR_SHELL_PREFERENCES_WIN_H
#define ORBELIN_EDITOR_SHELL_PREFERENCES_WIN_H

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/shell/preferences.h"
#include "ui/locale/form_texts.h"
#include "ui/win/bars_win.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/static_win.h"

namespace shell {

constexpr std::string_view kPrefsFormClass = "TPrefsWin";

class TPrefsWin {
public:
    TPrefsWin();

    // Every text of the dialog in the language (English, or the section
    // "Globalprefs" of its library with English where it has none).
    void Localize(const std::string& language);

    void SetState(const PrefsDialogState& state);
    // The state as the controls show it now.
    PrefsDialogState State() const;
    // True after OK.
    bool Execute();
    void ShowPage(int index) { pages_->SetActivePage(index); }
    // The error sample is drawn in the current preset's editor font.
    void SetErrorSampleFont(const ui::Font& font) { errorFont_ = font; }
    HWND Handle() const { return form_.Handle(); }

    // The three callback slots the main window fills: "Custom options",
    // "Modify templates" and the "OK" of "Get custom from" (entry 0 to 3,
    // after the user said Yes to the warning).
    std::function<void()> onCustomOptions;
    std::function<void()> onModifyTemplates;
    std::function<bool(int entry)> onGetCustomFrom;

private:
    std::string Text(int entry) const { return texts_.Text(entry); }
    // Remembers which entry the control shows, so Localize can change it.
    template <class T>
    T& Bind(T& control, int entry) {
        bound_.emplace_back(&control, entry);
        return control;
    }
    ui::GroupBox& Group(ui::Control& parent, int captionEntry, ui::Rect bounds);
    void ShowTools();
    void ShowCustomControls();
    ExternalTool TypedTool() const;
    void ToolEdit(bool (*edit)(PrefsDialogState&, const ExternalTool&));
    // A square showing a working colour; a click asks the colour dialog.
    ui::Panel& ColourSquare(ui::Control& parent, PrefsColour colour, ui::Rect bounds);
    // A sample drawn in working colours: the text on the background, framed
    // when a frame colour is given.
    ui::Panel& Sample(ui::Control& parent, int textEntry, ui::Rect bounds, PrefsColour background,
                      PrefsColour textColour, std::function<ui::Font()> font,
                      std::optional<PrefsColour> frame = {});
    void ChooseColour(PrefsColour colour);
    void ChooseOutputFont();
    void BuildAssistColours(ui::Control& page, int top);
    void BuildOutputColours(ui::Control& page, int top);
    void RepaintColours();

    ui::Form form_;
    locale::FormTexts texts_;
    std::vector<std::pair<ui::Control*, int>> bound_;
    ui::PageControl* pages_ = nullptr;
    std::vector<ui::CheckBox*> checks_;
    ui::TrackBar* memberDelay_ = nullptr;
    ui::TrackBar* hintDelay_ = nullptr;
    ui::RadioButton* hintRadios_[3] = {};
    ui::ListBox* toolList_ = nullptr;
    ui::Edit* toolName_ = nullptr;
    ui::Edit* toolCommand_ = nullptr;
    ui::ComboBox* syntax_ = nullptr;
    ui::ComboBox* customFrom_ = nullptr;
    std::vector<ui::Control*> customControls_;
    std::vector<ui::Control*> colourControls_;
    std::optional<ui::Font> errorFont_;
    // What the window has no control for (colours, the output font) and the
    // tool list, kept between SetState and State.
    PrefsDialogState held_;
};

// Shows the dialog over the record, "AMI" and the tools; after OK the record
// holds the new values and the answer what else the caller must carry out.
// errorSampleFont: the current preset's editor font, for the error sample.
struct PrefsCallbacks {
    std::function<void()> customOptions;
    std::function<void()> modifyTemplates;
    std::function<bool(int entry)> getCustomFrom;
};
std::optional<PrefsConfirmed> EditPreferences(Prefs& prefs, bool allowMultipleInstances,
                                              const std::vector<ExternalTool>& tools,
                                              const PrefsCallbacks& callbacks = {},
                                              const std::optional<ui::Font>& errorSampleFont = {},
                                              const std::string& language = std::string(locale::kEnglish));

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PREFERENCES_WIN_H
