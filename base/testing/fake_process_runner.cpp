#include "base/testing/fake_process_runner.h"

#include <algorithm>

namespace base::testing {

// Kept by the runner as well as by the child handle, so a test can ask
// about a child after the code under test has let go of it.
struct FakeProcessRunner::State {
    ScriptedChild script;
    bool captured = false;
    size_t piece = 0;         // the piece being read
    size_t offset = 0;        // bytes of it already read
    bool pauseDue = false;    // the next read finds nothing: the child is working
    bool ended = false;
    uint32_t exitCode = kStillActive;
    bool killed = false;

    bool OutputLeft() const { return piece < script.pieces.size(); }
    void End(uint32_t code) {
        if (ended) return;
        ended = true;
        exitCode = code;
    }
};

namespace {

class FakeChild : public ChildProcess {
public:
    explicit FakeChild(std::shared_ptr<FakeProcessRunner::State> state) : state_(std::move(state)) {}

    OutputChunk ReadAvailable(size_t maxBytes) override {
        auto& s = *state_;
        if (!s.captured) return {{}, true};
        if (!s.OutputLeft()) {
            // The pipe breaks once the child has gone; a live child keeps it
            // open however little it prints.
            if (!s.script.hangs) s.End(s.script.exitCode);
            return {{}, s.ended};
        }
        if (s.pauseDue || maxBytes == 0) {
            s.pauseDue = false;
            return {};
        }
        const std::string& piece = s.script.pieces[s.piece];
        const size_t take = std::min(maxBytes, piece.size() - s.offset);
        OutputChunk chunk{piece.substr(s.offset, take), false};
        s.offset += take;
        if (s.offset == piece.size()) {
            ++s.piece;
            s.offset = 0;
            s.pauseDue = true;
        }
        return chunk;
    }

    uint32_t ExitCode() override {
        auto& s = *state_;
        // A child runs until what it prints has been read (a pipe holds
        // little), and then ends, unless it hangs.
        if (!s.ended && !s.script.hangs && (!s.captured || !s.OutputLeft())) s.End(s.script.exitCode);
        return s.exitCode;
    }

    bool Wait(uint32_t) override {
        auto& s = *state_;
        // Time passes: a child that does not hang finishes, its output left
        // in the pipe for the reader.
        if (!s.script.hangs) s.End(s.script.exitCode);
        return s.ended;
    }

    Status Kill() override {
        auto& s = *state_;
        if (s.ended) return {};
        s.killed = true;
        s.script.pieces.resize(std::min(s.script.pieces.size(), s.piece + (s.offset > 0 ? 1 : 0)));
        s.End(1);
        return {};
    }

private:
    std::shared_ptr<FakeProcessRunner::State> state_;
};

}  // namespace

bool FakeProcessRunner::WasKilled(size_t startIndex) const {
    return startIndex < children_.size() && children_[startIndex] && children_[startIndex]->killed;
}

Result<std::unique_ptr<ChildProcess>> FakeProcessRunner::Start(const StartArgs& args) {
    starts_.push_back({args, BuildCommandLine(args.program, args.arguments)});
    if (scripted_.empty()) {
        children_.push_back(nullptr);
        return Status::Error(args.program + ": cannot start the program: no child was scripted");
    }
    auto state = std::make_shared<State>();
    state->script = std::move(scripted_.front());
    scripted_.pop_front();
    state->captured = args.captureOutput;
    if (state->script.failsToStart) {
        children_.push_back(nullptr);
        return Status::Error(args.program + ": cannot start the program: the file cannot be found",
                             ErrorKind::kNotFound);
    }
    children_.push_back(state);
    return std::unique_ptr<ChildProcess>(std::make_unique<FakeChild>(std::move(state)));
}

}  // namespace base::testing
