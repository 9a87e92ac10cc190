/*
 * Joins an editor view to the triggers that decide when code assist appears. Keys and changes
 * reach triggers_ with a Snapshot of the view, and triggers_ answers through the AssistActions
 * overrides, which arm or stop a timer, open the member list or handle the hint. A timer that runs
 * out goes back to triggers_ with a new snapshot, so the decision rests on the state after the
 * pause. The member list is modal and lives within one call, while the hint stays open in hint_.
 * view_ is borrowed, and null means the page has no view.
 */
#include "editor/shell/code_assist_win.h"

#include "base/ascii.h"

namespace shell {

// triggers_ is declared before the timers, view_ and hint_, so it receives *this while those are
// not yet constructed. Its constructor must not call back into the actions.
CodeAssist::CodeAssist(Host host, AssistSettings settings, base::FileSystem& files)
    : host_(std::move(host)), dictionary_(files), triggers_(*this, settings) {
    timer2_.onTimer = [this] { triggers_.TimerFired(AssistTimer::kMemberList, Snapshot()); };
    timer3_.onTimer = [this] { triggers_.TimerFired(AssistTimer::kParameterHint, Snapshot()); };
}

CodeAssist::~CodeAssist() = default;

void CodeAssist::SetView(textedit::View* view) {
    if (view == view_) return;
    // The hint ends while view_ is still the old view, because ParameterSelectEnd takes its
    // snapshot from there.
    ParameterSelectEnd();
    view_ = view;
}

EditorSnapshot CodeAssist::Snapshot() {
    EditorSnapshot editor;
    editor.mainWindowVisible = host_.mainWindow == nullptr || IsWindowVisible(host_.mainWindow->Handle());
    // Without a view only mainWindowVisible is filled in, and the other fields keep their
    // defaults.
    if (view_ == nullptr) return editor;
    editor.isScriptPage = host_.isScriptPage ? host_.isScriptPage() : true;
    editor.document = &view_->document();
    editor.lexer = &view_->lexer();
    editor.modified = view_->document().Modified();
    editor.hasFocus = GetFocus() == view_->Handle();
    editor.caret = view_->editor().Caret();
    editor.selectionStart = view_->editor().SelectionStartOffset();
    editor.topLineNo = view_->TopLine() + 1;
    // Whole lines only: a height of 300 with 16 per line gives 18. The lower bound of 1 prevents a
    // division by zero.
    editor.visibleLineCount = view_->ClientSize().height / std::max(view_->LineHeight(), 1);
    return editor;
}

CaretPlace CodeAssist::CaretPlaceOf(textedit::View& view) {
    POINT origin{0, 0};
    ClientToScreen(view.Handle(), &origin);
    RECT window{};
    GetWindowRect(view.Handle(), &window);
    CaretPlace place;
    place.clientOrigin = {origin.x, origin.y};
    place.caret = view.CaretPoint();
    place.lineHeight = view.LineHeight();
    // width and height measure the whole window with its borders, clientWidth only the inside, so
    // the two widths can differ.
    place.width = window.right - window.left;
    place.height = window.bottom - window.top;
    place.clientWidth = view.ClientSize().width;
    return place;
}

void CodeAssist::ArmTimer(AssistTimer timer, int intervalMs) {
    ui::Timer& t = TimerOf(timer);
    // Switching off before and on after the change asks for a whole new interval, not the rest of
    // a running one.
    t.SetEnabled(false);
    // An interval of 0 or less becomes 1. A negative value would otherwise turn into a huge
    // unsigned one.
    t.SetIntervalMs(static_cast<unsigned>(std::max(intervalMs, 1)));
    t.SetEnabled(true);
}

void CodeAssist::StopTimer(AssistTimer timer) {
    TimerOf(timer).SetEnabled(false);
}

void CodeAssist::InstructionSelect() {
    if (view_ == nullptr) return;
    textedit::View& view = *view_;
    triggers_.MemberListOpened();
    // The destructor reports the list closed on every way out, including the early returns below,
    // so the triggers cannot stay busy.
    struct Busy {
        CodeAssistTriggers& triggers;
        ~Busy() { triggers.MemberListClosed(); }
    } busy{triggers_};

    const std::string path = DottedPathBeforeCaret(view.lexer(), view.document(), view.editor().Caret());
    if (path.empty()) return;
    dictionary_.SetDictionaryFile(host_.dictionaryPath ? host_.dictionaryPath() : "", kMemberDictionaryName);
    const MemberList members = dictionary_.GetMemberList(base::AsciiToLower(path));
    if (members.names.empty()) return;

    // A single member is taken without a list, since chosen stays 0. With more, a negative result
    // from ShowModal inserts nothing.
    int chosen = 0;
    if (members.names.size() > 1) {
        TInstrSelForm list(host_.mainWindow);
        list.SetItems(members.displayLines);
        list.MoveTo(PlaceMemberList(CaretPlaceOf(view), list.Form().ClientSize()));
        list.SetColors(colors_.memberList);
        chosen = list.ShowModal();
        // The editor takes the keys again, as it had them before the list.
        view.SetFocus();
    }
    if (chosen >= 0) {
        const auto index = static_cast<size_t>(chosen);
        const MemberInsertion insertion = InsertionFor(members.names[index], members.displayLines[index]);
        // Told before the text changes, so the triggers already know whether an object was chosen
        // when MyChange arrives.
        triggers_.MemberChosen(insertion.isObject);
        // One edit step: a single undo takes the whole insertion back.
        view.editor().MoveTo(view.editor().Caret());
        view.editor().ReplaceSelection(insertion.text);
        view.ScrollToCaret();
        // Runs while the member list still counts as busy, because busy is destroyed only when the
        // function ends.
        MyChange({.textChanged = true, .viewScrolled = false});
    }
    view.Invalidate();
}

void CodeAssist::ParameterSelect() {
    if (view_ == nullptr) return;
    textedit::View& view = *view_;
    const textedit::Position caret = view.editor().Caret();
    const std::optional<std::string> name = CallBeforeCaret(view.lexer(), view.document(), caret);
    if (!name) return;
    // Assigning here also destroys a hint that is still open, so at most one exists.
    hint_ = std::make_unique<TParamSelForm>(host_.mainWindow);
    dictionary_.SetDictionaryFile(host_.dictionaryPath ? host_.dictionaryPath() : "", kParameterDictionaryName);
    hint_->instruction = base::AsciiToLower(*name);
    const std::vector<std::string> entries = dictionary_.GetParameterList(hint_->instruction);
    if (entries.empty()) {
        hint_.reset();
        triggers_.HintFoundNothing();
        return;
    }
    hint_->SetParameters(entries);
    hint_->tag = caret.line;
    triggers_.HintShown(hint_->instruction, caret.line);
    // The text before the caret decides the parameter: after "number.random.get (1, " it is the
    // second.
    hint_->SetCurrentParameter(GetCurrentParameterPos(TextBeforeCaret(view.document(), caret)).position);
    hint_->SetColors(colors_.hint);
    hint_->ShowAt(PlaceParameterHint(CaretPlaceOf(view), hint_->Form().ClientSize()));
}

}  // namespace shell
