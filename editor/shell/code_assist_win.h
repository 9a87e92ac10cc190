// Code assist on an editor view: the main window's side of the triggers
// (the timers Timer2 and Timer3), InstructionSelect with the member list and
// its insertion, and ParameterSelect / ParameterSelectEnd with the hint.
// The owner binds the view's hooks to MyKeyDown, MyKeyPress and MyChange and
// tells it which view is current; the rules live in code_assist.h.
#ifndef ORBELIN_EDITOR_SHELL_CODE_ASSIST_WIN_H
#define ORBELIN_EDITOR_SHELL_CODE_ASSIST_WIN_H

#include <functional>
#include <memory>
#include <string>

#include "editor/shell/assist_popups_win.h"
#include "editor/shell/code_assist.h"
#include "editor/shell/instruction_dictionary.h"
#include "ui/textedit/view_win.h"
#include "ui/win/timer_win.h"

namespace shell {

// The nine code assist colours of the preferences, in their order.
struct AssistColors {
    TInstrSelForm::Colors memberList{RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 36, 106), RGB(255, 255, 255),
                                     RGB(0, 0, 0)};
    TParamSelForm::Colors hint{RGB(255, 255, 225), RGB(0, 0, 0), RGB(0, 0, 0), RGB(192, 192, 192)};
};

class CodeAssist : private AssistActions {
public:
    struct Host {
        ui::Form* mainWindow = nullptr;                // owns the pop-ups
        std::function<std::string()> dictionaryPath;  // the folder, ending with its separator
        std::function<bool()> isScriptPage;           // the current page is a script page
    };

    CodeAssist(Host host, AssistSettings settings, base::FileSystem& files);
    ~CodeAssist() override;

    // The view of the current page, or null on a page without one; an open
    // hint closes when the view changes.
    void SetView(textedit::View* view);
    void SetSettings(AssistSettings settings) { triggers_.SetSettings(settings); }
    void SetColors(const AssistColors& colors) { colors_ = colors; }

    // --- the view's hooks ---
    void MyKeyDown() { triggers_.KeyDown(); }
    void MyKeyPress(char key) { triggers_.KeyPress(key, Snapshot()); }
    void MyChange(const textedit::ViewChange& change) { triggers_.Change(Snapshot(), change.viewScrolled); }

    void ParameterSelectEnd() { triggers_.ParameterSelectEnd(Snapshot()); }
    bool MemberListBusy() const { return triggers_.MemberListBusy(); }
    bool HintOpen() const { return triggers_.HintOpen(); }
    TParamSelForm* ParamHint() { return hint_.get(); }
    const CodeAssistTriggers& Triggers() const { return triggers_; }

private:
    EditorSnapshot Snapshot();
    CaretPlace CaretPlaceOf(textedit::View& view);

    void ArmTimer(AssistTimer timer, int intervalMs) override;
    void StopTimer(AssistTimer timer) override;
    void InstructionSelect() override;
    void ParameterSelect() override;
    void CloseHint() override { hint_.reset(); }
    void SetHintParameter(int position) override {
        if (hint_) hint_->SetCurrentParameter(position);
    }
    ui::Timer& TimerOf(AssistTimer timer) { return timer == AssistTimer::kMemberList ? timer2_ : timer3_; }

    Host host_;
    InstructionDictionary dictionary_;
    CodeAssistTriggers triggers_;
    AssistColors colors_;
    textedit::View* view_ = nullptr;
    ui::Timer timer2_{{.intervalMs = 500, .enabled = false}};
    ui::Timer timer3_{{.intervalMs = 500, .enabled = false}};
    std::unique_ptr<TParamSelForm> hint_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CODE_ASSIST_WIN_H
