// The launcher, the header dialog and the bug report in another language:
// what the language library translates replaces the English text, and an
// empty translation keeps it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "editor/shell/bug_report_win.h"
#include "editor/shell/header_dialog_win.h"
#include "editor/shell/launcher_win.h"
#include "ui/harness/harness_win.h"
#include "ui/locale/memory_language_folder.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Opens each form with a small "Deutsch" library held in memory and looks up its child windows by
// class and text, so a missing translation shows as a control that is not found.
TEST(StartFormsLanguage, ALanguageLibraryChangesTheTextsItTranslates) {
    // Stays outside the folder, which is moved into the locale below, so the number of loads can
    // still be read afterwards.
    locale::MemoryFolderLog log;
    auto folder = std::make_unique<locale::MemoryLanguageFolder>(log);
    // Entry 7 is present but empty, while other texts have no entry at all; both cases must fall
    // back to English.
    folder->Put("Deutsch",
                "[Newpanel]\r\n[0] = 'Assistent';\r\n[1] = 'Neues Skript';\r\n[7] = '';\r\n"
                "[Scriptheader]\r\n[0] = 'Skriptkopf';\r\n[3] = 'Autor';\r\n[14] = 'ABBRECHEN';\r\n"
                "[Bugreport]\r\n[0] = 'Fehlerbericht';\r\n[24] = 'In die Zwischenablage';\r\n");
    locale::Locale german(std::move(folder));

    TNewPanelForm launcher("Deutsch", german);
    EXPECT_EQ(harness::WindowText(launcher.Handle()), "Assistent");
    EXPECT_NE(harness::FindChildWindow(launcher.Handle(), "Button", "Neues Skript"), nullptr);
    EXPECT_NE(harness::FindChildWindow(launcher.Handle(), "Button", "CLOSE"), nullptr);  // empty: English
    // This caption has no entry in [Newpanel], unlike "CLOSE", whose entry is empty.
    EXPECT_NE(harness::FindChildWindow(launcher.Handle(), "Button", "New project"), nullptr);

    TScriptHeaderForm header("Deutsch", german);
    EXPECT_EQ(harness::WindowText(header.Handle()), "Skriptkopf");
    EXPECT_NE(harness::FindChildWindow(header.Handle(), "Static", "Autor"), nullptr);
    EXPECT_NE(harness::FindChildWindow(header.Handle(), "Button", "ABBRECHEN"), nullptr);
    EXPECT_NE(harness::FindChildWindow(header.Handle(), "Button", "OK"), nullptr);

    TBugForm bug(BugReportFields{}, "support@example.org", "Deutsch", german);
    EXPECT_EQ(harness::WindowText(bug.Handle()), "Fehlerbericht");
    EXPECT_NE(harness::FindChildWindow(bug.Handle(), "Button", "In die Zwischenablage"), nullptr);
    // [Bugreport] translates the title and one button here, so this button keeps its English
    // caption within an otherwise translated form.
    EXPECT_NE(harness::FindChildWindow(bug.Handle(), "Button", "Generate e-mail"), nullptr);

    // English reads no library at all.
    const int loads = log.loads;
    // The same locale object is passed in, so the language name alone makes the difference. The
    // count was taken after the German forms, which leaves their loads out of the comparison.
    TNewPanelForm english("English", german);
    EXPECT_EQ(harness::WindowText(english.Handle()), "Wizard");
    EXPECT_EQ(log.loads, loads);
}

}  // namespace
}  // namespace shell
