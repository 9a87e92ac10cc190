// A run of the staged player shown in an output panel under wine: every line
// of a talkative script arrives in order, a script error ends the output
// with its error line, and a looping script ends when killed.
#include "editor/shell/output_run_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/win/form_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

std::string OutputWindowsPath(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Both folders end with a backslash so that a file name can be appended directly.
const std::string kOutputViewer = OutputWindowsPath(ORBELIN_VIEWER_STAGE) + "\\";
const std::string kOutputWork = OutputWindowsPath(ORBELIN_SHELL_WORK) + "\\";

// Binary mode keeps the "\r\n" of the text as written; text mode on Windows would turn it into
// "\r\r\n". The stream is a temporary, so the file is closed before the path is returned and the
// player opens it.
std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = kOutputWork + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class OutputPanel : public ::testing::Test {
protected:
    OutputPanel() {
        ui::Form::CreateArgs args;
        args.caption = "Output";
        args.clientSize = {520, 260};
        form_ = std::make_unique<ui::Form>(args);
        ui::Memo::CreateArgs memo;
        memo.name = "Memo1";
        memo.align = ui::Align::Client;
        memo.readOnly = true;
        // A wrapping edit control on Windows counts each wrapped row as a line, which would upset
        // the checks that use LineCount and Line.
        memo.wordWrap = false;
        memo.scrollBars = ui::ScrollBars::Both;
        panel_ = &form_->Add<ui::Memo>(memo);
        form_->Show();
    }

    // Runs the script to its end with the panel's options; the output.
    std::string RunToEnd(const std::string& script, std::unique_ptr<OutputRun>& run) {
        auto started = OutputRun::Start(base::RealProcessRunner(),
                                        PlayerStartArgs(kOutputViewer, script, PlayerMode::kOutputShown), *panel_);
        EXPECT_TRUE(started) << started.Message();
        // gtest's ASSERT macros need a function returning void, so a failed start is reported by
        // the EXPECT above and left here by hand.
        if (!started) return {};
        // The run goes to the caller's pointer because destroying an OutputRun ends its player,
        // and the caller may still want to look at it.
        run = std::move(*started);
        bool finished = false;
        std::string output;
        // Setting the callback after Start misses nothing: it is called from a timer tick, and
        // ticks arrive only once messages are pumped below.
        run->onFinished = [&](const std::string& all) {
            finished = true;
            output = all;
        };
        EXPECT_TRUE(harness::PumpUntil([&] { return finished; }, 60000));
        return output;
    }

    std::unique_ptr<ui::Form> form_;
    ui::Memo* panel_ = nullptr;
};

TEST_F(OutputPanel, ShowsEveryLineOfATalkativeScriptInOrder) {
    // Ten numbered lines a thousand times over: 10,000 lines.
    std::string text = "for(%i = 1 TO 1000)\r\n<<\r\n";
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += ">>\r\nnext()\r\n";
    const std::string script = WriteScript("lines.pq", text);
    std::unique_ptr<OutputRun> run;
    const std::string output = RunToEnd(script, run);
    // The player reports the plug-ins it loads before the script's lines.
    std::vector<std::string> lines = OutputLines(output);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("    -"); });
    // The count catches a lost or repeated block of ten lines, which the pattern check below would
    // not notice.
    ASSERT_EQ(lines.size(), 10000u) << output.substr(0, 400);
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], "line " + std::to_string(i % 10)) << "line index " << i;
    }
    // The output ends with a line break, so the memo's last line is empty and the last printed
    // line is the one before it.
    EXPECT_EQ(panel_->Line(panel_->LineCount() - 2), "line 9");
    EXPECT_FALSE(RunFailed(output));
    EXPECT_TRUE(harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/run_output.png"));
}

TEST_F(OutputPanel, EndsWithTheErrorLineOfAFailedScript) {
    const std::string script = WriteScript("broken.pq", "<<\r\nbefore\r\n>>\r\ndim(%b[4])\r\n%a = %b[2\r\n");
    std::unique_ptr<OutputRun> run;
    const std::string output = RunToEnd(script, run);
    const auto error = FindRunError(output);
    ASSERT_TRUE(error) << output;
    EXPECT_EQ(error->lineNo, 5);
    // The reported file is resolved against the script and compared as a path, so a different
    // spelling of the same file still matches.
    EXPECT_TRUE(SamePath(ErrorFilePath(error->file, script), script)) << error->file;
}

TEST_F(OutputPanel, KillEndsALoopingScript) {
    const std::string script = WriteScript("loop.pq",
                                           "<<\r\nstarted\r\n>>\r\n"
                                           "repeat()\r\n"
                                           "%a += 1\r\n"
                                           "until(0)\r\n");
    // Started directly and not through RunToEnd, which would wait for an end that this script
    // never reaches by itself.
    auto started = OutputRun::Start(base::RealProcessRunner(),
                                    PlayerStartArgs(kOutputViewer, script, PlayerMode::kOutputShown), *panel_);
    ASSERT_TRUE(started) << started.Message();
    bool finished = false;
    (*started)->onFinished = [&](const std::string&) { finished = true; };
    // Waits for the first output, so that the kill hits a player already running the script and
    // there is a line to check afterwards.
    harness::PumpUntil([&] { return (*started)->Output().find("started") != std::string::npos; }, 20000);
    EXPECT_TRUE((*started)->Running());
    ASSERT_TRUE((*started)->Kill());
    // Kill does not call onFinished itself. The next timer tick collects the remaining output and
    // reports the end, so messages must be pumped again.
    EXPECT_TRUE(harness::PumpUntil([&] { return finished; }, 20000));
    std::vector<std::string> lines = OutputLines((*started)->Output());
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("    -"); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "started");
}

}  // namespace
}  // namespace shell
