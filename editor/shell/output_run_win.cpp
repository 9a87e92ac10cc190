#include "editor/shell/output_run_win.h"

#include <windows.h>

namespace shell {
namespace {

constexpr unsigned kPollIntervalMs = 20;
// A tick reads on while the player keeps writing, up to this long, then
// lets the message loop run: a pipe holds only a few kilobytes, so reading
// once per tick would hold a talkative player back.
constexpr ULONGLONG kTickBudgetMs = 15;

}  // namespace

base::Result<std::unique_ptr<OutputRun>> OutputRun::Start(base::ProcessRunner& runner,
                                                          const base::StartArgs& args, ui::Memo& panel) {
    panel.Clear();
    auto run = ScriptRun::Start(runner, args);
    if (!run) return run.GetStatus();
    return std::unique_ptr<OutputRun>(new OutputRun(std::move(*run), panel));
}

OutputRun::OutputRun(std::unique_ptr<ScriptRun> run, ui::Memo& panel)
    : run_(std::move(run)), panel_(panel), timer_({kPollIntervalMs, true}) {
    timer_.onTimer = [this] { OnTick(); };
}

void OutputRun::OnTick() {
    std::string fresh;
    const ULONGLONG start = GetTickCount64();
    while (!run_->Finished()) {
        const std::string chunk = run_->Poll();
        if (chunk.empty()) break;
        fresh += chunk;
        if (GetTickCount64() - start >= kTickBudgetMs) break;
    }
    if (!fresh.empty()) panel_.AppendText(fresh);
    if (!run_->Finished()) return;
    timer_.SetEnabled(false);
    if (onFinished) onFinished(run_->Output());
}

}  // namespace shell
