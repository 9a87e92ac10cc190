// Code assist on the main window's pages: see page_assist_win.h.
#include "editor/shell/page_assist_win.h"

#include <utility>

#include "editor/shell/help_target.h"
#include "ui/textedit/view_win.h"

namespace shell {

PageAssist::PageAssist(const Setup& setup) : setup_(setup) {
    CodeAssist::Host host;
    host.mainWindow = setup_.window;
    host.dictionaryPath = [this] { return GetDictionaryPath(); };
    host.isScriptPage = [this] { return currentIsScript_; };
    assist_ = std::make_unique<CodeAssist>(std::move(host), AssistSettings{}, *setup_.fs);
    StartupAssistSettings();
}

PageAssist::~PageAssist() {
    // The hint and the timers go before the window that owns them.
    assist_.reset();
}

void PageAssist::StartupAssistSettings() {
    Prefs& prefs = *setup_.prefs;
    const AssistSettings settings = shell::StartupAssistSettings(
        {.memberListOn = prefs.memberListOn,
         .memberListDelayMs = prefs.memberListDelay,
         .hintMode = HintModeOf(prefs.paramHintOn != 0, prefs.paramHintAlways != 0),
         .hintDelayMs = prefs.paramHintDelay});
    prefs.memberListOn = settings.memberListOn;
    prefs.memberListDelay = settings.memberListDelayMs;
    prefs.paramHintOn = static_cast<uint8_t>(settings.hintMode != HintMode::kNever ? 1 : 0);
    prefs.paramHintAlways = static_cast<uint8_t>(settings.hintMode == HintMode::kAlways ? 1 : 0);
    prefs.paramHintDelay = settings.hintDelayMs;
    assist_->SetSettings(settings);

    const auto colour = [&](size_t i) { return static_cast<COLORREF>(prefs.assistColors[i]); };
    AssistColors colors;
    colors.memberList = {colour(0), colour(1), colour(2), colour(3), colour(4)};
    colors.hint = {colour(5), colour(6), colour(7), colour(8)};
    assist_->SetColors(colors);
}

std::string PageAssist::GetDictionaryPath() const {
    const std::string editor = setup_.editorFolder ? setup_.editorFolder() : std::string();
    const std::string guide = setup_.settings != nullptr ? GetUserGuidePath(*setup_.settings) : std::string();
    return shell::GetDictionaryPath(*setup_.fs, editor, guide);
}

std::string PageAssist::GetHelpPage(const std::string& lowerCaseWord, int argumentCount, bool local) const {
    // Read anew for every lookup, as the pop-ups read theirs.
    InstructionDictionary dictionary(*setup_.fs);
    dictionary.SetDictionaryFile(GetDictionaryPath(), kMemberDictionaryName);
    return dictionary.GetHelpPage(lowerCaseWord, argumentCount, local);
}

void PageAssist::ViewMade(textedit::View& view) {
    // The hooks act on the current page's view only: a view in the
    // background gets no keys, but its text may change by a command.
    view.onKeyPress = [this, &view](char& key) {
        if (&view == current_) assist_->MyKeyPress(key);
    };
    std::function<void(const textedit::ViewChange&)> earlier = std::move(view.onChange);
    view.onChange = [this, &view, earlier](const textedit::ViewChange& change) {
        if (earlier) earlier(change);
        if (&view == current_) assist_->MyChange(change);
    };
}

void PageAssist::PageEntered(textedit::View* view, bool isScript) {
    currentIsScript_ = isScript && view != nullptr;
    current_ = view;
    // Leaving a page closes its hint; entering a script page looks at its
    // caret as a change would.
    assist_->SetView(view);
    if (view != nullptr && isScript) assist_->MyChange({.textChanged = false, .viewScrolled = false});
}

void PageAssist::ViewGoing(textedit::View& view) {
    if (&view != current_) return;
    current_ = nullptr;
    currentIsScript_ = false;
    assist_->SetView(nullptr);
}

}  // namespace shell
