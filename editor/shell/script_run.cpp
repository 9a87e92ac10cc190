// The run's decisions and its output, over the process seam; see
// script_run.h.
#include "editor/shell/script_run.h"

#include <algorithm>

#include "base/ascii.h"

namespace shell {
namespace {

constexpr std::string_view kPlayerName = "system\\orbelin.exe";
constexpr std::string_view kTemplateExtension = ".pqt";
constexpr std::string_view kToolScriptName = "tmp.pq";
// One read takes this much at most; a poll reads until the pipe is empty,
// so the size only bounds a single allocation.
constexpr size_t kReadBytes = 64 * 1024;

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && base::AsciiEqualNoCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

std::string PlayerPath(std::string_view viewerFolder) {
    std::string path(viewerFolder);
    path += kPlayerName;
    return path;
}

base::StartArgs PlayerStartArgs(std::string_view viewerFolder, std::string_view scriptPath, PlayerMode mode) {
    base::StartArgs args;
    args.program = PlayerPath(viewerFolder);
    if (mode == PlayerMode::kOutputShown) args.arguments.emplace_back("-s");
    if (mode != PlayerMode::kToolRun) args.arguments.emplace_back("-e");
    args.arguments.emplace_back(scriptPath);
    args.currentFolder = FolderPart(scriptPath);
    args.captureOutput = true;
    return args;
}

// ---- Before the run -------------------------------------------------------

RunStep FirstRunStep(const RunRequest& r) {
    // A template run also waits for the run in progress: the wizard starts
    // the player too.
    if (r.scriptRunning) return RunStep::kNothing;
    if (r.hasPages && EndsWithNoCase(r.activePath, kTemplateExtension)) return RunStep::kTemplate;
    // An empty folder would make the player's path relative to whatever the
    // current directory is.
    if (r.viewerFolder.empty()) return RunStep::kViewerFolderNotSet;
    if (!r.playerExists) return RunStep::kPlayerMissing;
    if (r.hasPages && r.activeUntitled) return RunStep::kSaveAsFirst;
    return RunStep::kChooseTarget;
}

std::optional<RunTarget> ChooseRunTarget(const RunRequest& r) {
    if (r.scriptRunning) return std::nullopt;
    const bool pageRunnable = r.hasPages && !r.activeUntitled && r.activeIsScript && !r.activePath.empty();
    const bool projectRunnable = r.projectOpen && !r.projectMainFile.empty();
    if (projectRunnable && r.projectItem) {
        return RunTarget{r.projectMainFile, r.projectFolder, r.mainFileHasHeader};
    }
    if (pageRunnable) return RunTarget{r.activePath, FolderPart(r.activePath), r.activeHasHeader};
    return std::nullopt;
}

// ---- The run ------------------------------------------------------------------

ScriptRun::~ScriptRun() {
    if (!finished_) (void)child_->Kill();
}

base::Result<std::unique_ptr<ScriptRun>> ScriptRun::Start(base::ProcessRunner& runner,
                                                         const base::StartArgs& args) {
    auto child = runner.Start(args);
    if (!child) return child.GetStatus();
    return std::unique_ptr<ScriptRun>(new ScriptRun(std::move(*child)));
}

void ScriptRun::Drain(std::string& into) {
    for (;;) {
        base::OutputChunk chunk = child_->ReadAvailable(kReadBytes);
        into += chunk.bytes;
        if (chunk.ended) {
            finished_ = true;
            return;
        }
        if (chunk.bytes.empty()) return;
    }
}

std::string ScriptRun::Poll() {
    std::string fresh;
    if (finished_) return fresh;
    Drain(fresh);
    if (!finished_ && child_->ExitCode() != base::kStillActive) {
        // What the player wrote just before it ended is still in the pipe.
        Drain(fresh);
        finished_ = true;
    }
    output_ += fresh;
    return fresh;
}

base::Status ScriptRun::Kill() {
    if (finished_) return {};
    return child_->Kill();
}

// ---- The output ----------------------------------------------------------------

std::vector<std::string> OutputLines(std::string_view output) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(output.substr(start));
            break;
        }
        lines.emplace_back(output.substr(start, end - start));
        // A player whose standard output is in text mode turns the engine's
        // CR LF into CR CR LF: the CRs before an LF are one line end.
        start = end;
        while (start < output.size() && output[start] == '\r') ++start;
        if (start < output.size() && output[start] == '\n') {
            ++start;
        } else if (start > end + 1) {
            start = end + 1;  // CRs alone: each ends a line
        }
    }
    return lines;
}

namespace {

// The last error line among the last kErrorLineReach non-empty lines, as a
// view into output.
std::optional<std::string_view> FindErrorLine(std::string_view output) {
    int looked = 0;
    size_t end = output.size();
    while (looked < kErrorLineReach) {
        while (end > 0 && (output[end - 1] == '\r' || output[end - 1] == '\n')) --end;
        if (end == 0) break;
        const size_t start = output.find_last_of("\r\n", end - 1);
        const size_t lineStart = start == std::string_view::npos ? 0 : start + 1;
        const std::string_view line = output.substr(lineStart, end - lineStart);
        if (pq::ParseErrorLine(line)) return line;
        ++looked;
        end = lineStart;
    }
    return std::nullopt;
}

}  // namespace

std::optional<pq::ScriptErrorParts> FindRunError(std::string_view output) {
    const auto line = FindErrorLine(output);
    return line ? pq::ParseErrorLine(*line) : std::nullopt;
}

std::string ErrorFilePath(std::string_view errorFile, std::string_view scriptPath) {
    const std::string scriptFolder = FolderPart(scriptPath);
    if (PathKey(FolderPart(errorFile)) == PathKey(scriptFolder)) return std::string(errorFile);
    if (IsAbsolutePath(errorFile)) return std::string(errorFile);
    std::string path = scriptFolder;
    path += errorFile;
    return path;
}


std::optional<int> ErrorLineJump(std::string_view outputLine, std::string_view activePath) {
    const auto parts = pq::ParseErrorLine(outputLine);
    if (!parts || activePath.empty()) return std::nullopt;
    if (!SamePath(ErrorFilePath(parts->file, activePath), activePath)) return std::nullopt;
    return parts->lineNo;
}

std::string WithLineNo(std::string_view errorLine, int lineNo) {
    const auto number = pq::FindErrorLineNumber(errorLine);
    if (!number) return std::string(errorLine);
    std::string line(errorLine.substr(0, number->open + 1));
    line += std::to_string(lineNo);
    line += errorLine.substr(number->close);
    return line;
}

std::optional<MarkedError> MarkRunError(std::string_view output, std::string_view scriptPath,
                                        int headerLines, ErrorPages& pages) {
    const auto shown = FindErrorLine(output);
    if (!shown) return std::nullopt;
    const pq::ScriptErrorParts parts = *pq::ParseErrorLine(*shown);
    const std::string path = ErrorFilePath(parts.file, scriptPath);
    if (!SamePath(path, pages.ActivePath())) (void)pages.ActivatePageOf(path);
    // The engine counts the header lines of the file on disk, which a page
    // keeps out of its text. Only the page of the named file may shift: when
    // it could not be opened, the page that stayed active is marked as
    // reported.
    const bool shifted = pages.ActiveHasHeader() && SamePath(path, pages.ActivePath());
    const int lineNo = shifted ? std::max(1, parts.lineNo - headerLines) : parts.lineNo;
    pages.MarkActiveLine(lineNo);
    return MarkedError{pages.ActivePath(), lineNo, shifted ? WithLineNo(*shown, lineNo) : std::string(*shown)};
}

// ---- A tool page's run --------------------------------------------------------

ToolRunResult RunToolScript(base::FileSystem& fs, base::ProcessRunner& runner, std::string_view viewerFolder,
                            std::string_view editorFolder, const std::vector<std::string>& script,
                            const std::function<void(ScriptRun&)>& whileRunning) {
    std::string scriptPath(editorFolder);
    scriptPath += kToolScriptName;
    std::string text;
    for (const std::string& line : script) {
        text += line;
        text += "\r\n";
    }
    if (base::Status saved = base::SaveReplacing(fs, scriptPath, text); !saved) {
        return {false, {saved.Message()}};
    }
    ToolRunResult result;
    base::StartArgs args = PlayerStartArgs(viewerFolder, scriptPath, PlayerMode::kToolRun);
    args.currentFolder = std::string(editorFolder);
    auto run = ScriptRun::Start(runner, args);
    if (!run) {
        result.lines = {run.Message()};
    } else {
        while (!(*run)->Finished()) {
            (void)(*run)->Poll();
            if (whileRunning) whileRunning(**run);
        }
        result.lines = OutputLines((*run)->Output());
        result.ok = !RunFailed((*run)->Output());
    }
    (void)fs.Remove(scriptPath);
    return result;
}

}  // namespace shell
