// A form's texts put on its controls under wine.
#include "ui/locale/form_texts_win.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locale/memory_language_folder.h"
#include "ui/win/button_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace {

// Covers the three places a binding can lead to: the form itself, a control at some depth below
// it, and nothing at all.
TEST(ApplyTexts, CaptionsTheFormAndItsNamedControls) {
    locale::MemoryFolderLog log;
    auto folder = std::make_unique<locale::MemoryLanguageFolder>(log);
    // Only entries 0 and 6 are translated, so Label1, bound to entry 1, has to show the English
    // text.
    folder->Put("Deutsch", "[Newproject]\r\n[0] = 'Neues Projekt';\r\n[6] = 'ABBRECHEN';\r\n");
    locale::Locale locale(std::move(folder));
    constexpr std::array<std::string_view, 7> english = {
        "New project", "project name", "Project", "project location", "create project directory", "OK", "CANCEL"};
    locale::FormTexts texts("Newproject", english);
    texts.Localize(locale, "Deutsch");

    ui::Form::CreateArgs args;
    args.className = "TOrbelinTestTexts";
    ui::Form form(args);
    ui::Panel::CreateArgs panel;
    panel.bounds = {0, 0, 200, 100};
    // The label goes into this panel and not into the form, so finding it takes a search below the
    // form's direct children.
    ui::Panel& group = form.Add<ui::Panel>(panel);
    ui::Label::CreateArgs label;
    label.name = "Label1";
    group.Add<ui::Label>(label);  // found below another control
    ui::Button::CreateArgs cancel;
    cancel.name = "Button2";
    form.Add<ui::Button>(cancel);

    // Button9 is never created, so its name is the one that comes back; the empty name means the
    // form and is not reported.
    const locale::TextBinding bindings[] = {{"", 0}, {"Label1", 1}, {"Button2", 6}, {"Button9", 5}};
    EXPECT_EQ(locale::ApplyTexts(form, texts, bindings), (std::vector<std::string>{"Button9"}));
    EXPECT_EQ(form.Caption(), "Neues Projekt");
    EXPECT_EQ(form.FindChild("Label1")->Text(), "project name");
    EXPECT_EQ(form.FindChild("Button2")->Text(), "ABBRECHEN");
}

}  // namespace
