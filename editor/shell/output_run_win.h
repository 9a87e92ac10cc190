// A player run shown live in the output panel: a timer of the message loop
// polls the run and appends what the player wrote, so the editor stays
// responsive while the player runs and every byte arrives in order. The
// owner is told once the run has ended, with its whole output.
#ifndef ORBELIN_EDITOR_SHELL_OUTPUT_RUN_WIN_H
#define ORBELIN_EDITOR_SHELL_OUTPUT_RUN_WIN_H

#include <functional>
#include <memory>
#include <string>

#include "base/process_runner.h"
#include "editor/shell/script_run.h"
#include "ui/win/edit_win.h"
#include "ui/win/timer_win.h"

namespace shell {

class OutputRun {
public:
    // Empties the panel and starts the player; an error naming the player
    // when it cannot start (the panel then stays empty).
    static base::Result<std::unique_ptr<OutputRun>> Start(base::ProcessRunner& runner,
                                                          const base::StartArgs& args, ui::Memo& panel);
    // Ends the player when it still runs.
    ~OutputRun() = default;

    bool Running() const { return !run_->Finished(); }
    // Ends the player; the next tick shows what it wrote and finishes.
    base::Status Kill() { return run_->Kill(); }
    const std::string& Output() const { return run_->Output(); }

    // Once, when the run has ended and its output is all in the panel.
    std::function<void(const std::string& output)> onFinished;

private:
    OutputRun(std::unique_ptr<ScriptRun> run, ui::Memo& panel);
    void OnTick();

    std::unique_ptr<ScriptRun> run_;
    ui::Memo& panel_;
    ui::Timer timer_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_OUTPUT_RUN_WIN_H
