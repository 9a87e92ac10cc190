// The about box `TAboutBox`: the product picture with the version, and four
// tabs whose texts about_pages decides: the product, the loaded tool pages
// and plug-ins, the legal notices and the usage statistics.
#ifndef ORBELIN_EDITOR_SHELL_ABOUT_BOX_WIN_H
#define ORBELIN_EDITOR_SHELL_ABOUT_BOX_WIN_H

#include <array>
#include <string>
#include <vector>

#include "editor/shell/about_pages.h"
#include "ui/locale/form_texts.h"
#include "ui/win/form_win.h"

namespace ui {
class Memo;
class PageControl;
class Panel;
class ToolTip;
}  // namespace ui

namespace shell {

constexpr std::string_view kAboutBoxClass = "TAboutBox";
constexpr std::string_view kHomePage = "https://www.orbelin.example/redirect/editorhomepage.php";

struct AboutInput {
    std::string language;          // the editor's current language
    std::string engineVersion;     // "4.50"
    std::string versionWord;       // the main window's "Version "
    std::string supportedWord;     // the main window's "Supported files : "
    UsageStats session;            // this session's counters, seconds so far
    std::string storedStats;       // "stats" as the registry holds it
    std::vector<ListedTool> tools;
    std::vector<ListedTool> plugins;
};

class AboutBox : public ui::Form {
public:
    AboutBox(ui::Form* owner, const AboutInput& input);

    // The text of tab 0 to 3.
    const std::string& PageText(int tab) const { return pages_.at(static_cast<size_t>(tab)); }
    void ShowTab(int tab);
    // The hint shown while the mouse rests at a point of the picture.
    std::string PictureHintAt(ui::Point at) const;

private:
    void PaintPicture(HDC dc);

    locale::FormTexts texts_;
    std::array<std::string, 4> pages_;
    ui::Panel* image1_ = nullptr;
    ui::ToolTip* hints_ = nullptr;
    ui::PageControl* tabControl1_ = nullptr;
    ui::Memo* displayMemo_ = nullptr;
    int hostedTab_ = -1;
    bool outlineShown_ = false;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ABOUT_BOX_WIN_H
