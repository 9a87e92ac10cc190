// Running a script through the viewer installation's player "orbelin.exe":
// what a run command decides before anything starts, the player's command
// line, the run itself (a child whose output is drained whole at every poll)
// and what its output says at the end: whether the run failed and which line
// of which page to mark.
//
// The window code polls a ScriptRun from its message loop, so the editor
// stays responsive; the pages reach this unit only through ErrorPages.
#ifndef ORBELIN_EDITOR_SHELL_SCRIPT_RUN_H
#define ORBELIN_EDITOR_SHELL_SCRIPT_RUN_H

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "base/status.h"
#include "editor/shell/script_paths.h"
#include "engine/abi/error_lines.h"

namespace shell {

// viewerFolder ends with "\".
std::string PlayerPath(std::string_view viewerFolder);

enum class PlayerMode {
    kOutputShown,   // the output panel is shown: "-s -e"
    kOutputHidden,  // "-e"
    kToolRun,       // a tool page's test run: no options
};

// The player on scriptPath, its output captured, started in the script's
// folder. The program's path reaches the command line quoted.
base::StartArgs PlayerStartArgs(std::string_view viewerFolder, std::string_view scriptPath, PlayerMode mode);

// ---- What a run command does before anything starts ------------------------

// What the run command knows when F11 or F12 is pressed.
struct RunRequest {
    bool scriptRunning = false;
    bool projectItem = false;  // F12, the project's "Execute"
    bool saveBeforeRun = false;
    std::string viewerFolder;
    bool playerExists = false;  // PlayerPath(viewerFolder) is a file

    bool hasPages = false;
    std::string activePath;   // the active page's file; empty for an untitled page
    bool activeUntitled = false;
    bool activeIsScript = false;  // the page has a script editor
    bool activeHasHeader = false;

    bool projectOpen = false;
    std::string projectMainFile;  // empty when the project has none
    std::string projectFolder;
    bool mainFileHasHeader = false;
};

enum class RunStep {
    kNothing,           // a run is in progress
    kTemplate,          // hand the ".pqt" page to the template wizard
    kViewerFolderNotSet,
    kPlayerMissing,
    kSaveAsFirst,       // the untitled page needs a name, then ChooseRunTarget
    kChooseTarget,
};
RunStep FirstRunStep(const RunRequest& request);

struct RunTarget {
    std::string scriptPath;
    std::string currentFolder;
    bool hasHeader = false;
    bool operator==(const RunTarget&) const = default;
};
// The script to run, or null when there is none (nothing has a name yet, or
// a run is in progress).
std::optional<RunTarget> ChooseRunTarget(const RunRequest& request);

// ---- The run ---------------------------------------------------------------

// One player run. Poll takes everything the player has written so far; the
// run ends when the player has ended and its output is drained, or when the
// pipe breaks. Destroying an unfinished run ends the player, so closing the
// editor or the page never leaves one running.
class ScriptRun {
public:
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
    ~ScriptRun();

    // An error naming the player when it cannot be started.
    static base::Result<std::unique_ptr<ScriptRun>> Start(base::ProcessRunner& runner,
                                                          const base::StartArgs& args);

    // The text the player wrote since the last poll (empty when none).
    std::string Poll();
    bool Finished() const { return finished_; }
    // Ends the player; the next poll drains what it wrote and finishes.
    base::Status Kill();

    // Everything read so far.
    const std::string& Output() const { return output_; }

private:
    explicit ScriptRun(std::unique_ptr<base::ChildProcess> child) : child_(std::move(child)) {}
    // Reads until the pipe holds nothing or has ended.
    void Drain(std::string& into);

    std::unique_ptr<base::ChildProcess> child_;
    std::string output_;
    bool finished_ = false;
};

// ---- What the output says ---------------------------------------------------

// How many of the last lines of a player's output are looked at for the
// error line: the player may end its output after the error line.
constexpr int kErrorLineReach = 3;

// The last error line among the last kErrorLineReach non-empty lines of the
// output, or null. A run failed exactly when there is one; the editor's run
// and a tool page's run agree on that.
std::optional<pq::ScriptErrorParts> FindRunError(std::string_view output);
inline bool RunFailed(std::string_view output) { return FindRunError(output).has_value(); }

// The output split into lines at CR LF (also CR CR LF), LF or CR, without a
// last empty line.
std::vector<std::string> OutputLines(std::string_view output);

// The pages as the marking of an error line needs them. Paths are compared
// as the engine compares the names of the files it reads.
class ErrorPages {
public:
    virtual ~ErrorPages() = default;
    // Makes the page of path the active one, opening it when no page shows
    // it; false when it cannot be opened (the active page stays).
    virtual bool ActivatePageOf(const std::string& path) = 0;
    // Of the active page.
    virtual std::string ActivePath() = 0;
    virtual bool ActiveHasHeader() = 0;
    virtual void MarkActiveLine(int lineNo) = 0;
};

// The full path of the file an error line names: a name whose folder is not
// the script's is taken relative to the script's folder, as the player,
// started there, read it.
std::string ErrorFilePath(std::string_view errorFile, std::string_view scriptPath);

struct MarkedError {
    std::string path;
    int lineNo = 0;         // in the page, from 1
    std::string shownLine;  // the output's error line, with the page's number
    bool operator==(const MarkedError&) const = default;
};

// Marks the error of a finished run: activates (or opens) the page of the
// named file and marks the line, shifted up by headerLines when, and only
// when, that page carries the script header. Null when the run reported no
// error.
std::optional<MarkedError> MarkRunError(std::string_view output, std::string_view scriptPath,
                                        int headerLines, ErrorPages& pages);

// A double click on a line of the output panel: the line to mark in the
// active page when the line is an error line naming that page's file (a
// bare name is looked for in the page's folder), as the line shows it.
std::optional<int> ErrorLineJump(std::string_view outputLine, std::string_view activePath);

// The error line with another line number, the rest as it was.
std::string WithLineNo(std::string_view errorLine, int lineNo);

// ---- A tool page's test run --------------------------------------------------

// Saves the script as "tmp.pq" in the editor folder, runs it to its end with
// no options, removes the file and returns the player's output lines; false
// in ok when the run failed (FindRunError) or could not start.
struct ToolRunResult {
    bool ok = false;
    std::vector<std::string> lines;
};
ToolRunResult RunToolScript(base::FileSystem& fs, base::ProcessRunner& runner, std::string_view viewerFolder,
                            std::string_view editorFolder, const std::vector<std::string>& script,
                            const std::function<void(ScriptRun&)>& whileRunning);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SCRIPT_RUN_H
