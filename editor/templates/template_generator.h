// What Finish does: every answer of the visited pages becomes a "#define"
// line in front of each part of the template (each include part, then the
// script part); the player runs each part from a temporary script beside
// the template, and what it prints is saved as the part's output file, the
// destination file or the script file, collected as copy and make-folder
// commands, or returned to the caller. A player error line is mapped back to
// the line of the template or of the include file.
//
// Answers reach the script unchanged: inside the define they are spelt with
// the engine's fixed-width escapes, so quotes, line breaks, backslashes and
// hexadecimal digits after them survive the literal's decoding.
#ifndef ORBELIN_EDITOR_TEMPLATES_TEMPLATE_GENERATOR_H
#define ORBELIN_EDITOR_TEMPLATES_TEMPLATE_GENERATOR_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "editor/templates/held_script.h"
#include "editor/templates/template_pages.h"
#include "editor/templates/template_parser.h"

namespace templates {

// What generation needs of the window around it.
class GenerationHost {
public:
    virtual ~GenerationHost() = default;
    // The plain message box.
    virtual void ShowMessage(std::string_view message) = 0;
    // Lets the user interface handle its pending messages while the player runs.
    virtual void Idle() = 0;
    // The editor's priority class: idle while the player runs, so the
    // player has the processor; normal again afterwards.
    virtual void SetIdlePriority(bool idle) = 0;
};

inline constexpr std::string_view kTemporaryScript = "TemplatesTmp.pq";
inline constexpr std::string_view kPlayerMissing = "Error: Orbelin Viewer not found.";

// text with '"', CR, LF and a backslash before "0x" as the engine's
// eight-digit escapes ("\0x00000022").
std::string EscapeForLiteral(std::string_view text);
// The item's "#define" lines in the order they are made (each goes on top of
// the part, so the part shows them bottom-up).
std::vector<std::string> DefineLines(const TCommand& item);

struct PartText {
    std::vector<std::string> lines;
    int32_t insertedLines = 0;  // every line put in front of the body
};
// The body with the folder defines and the defines of every item on a
// visited page in front of it.
PartText MakePartText(const std::vector<TCommand>& items, const PageHistory& history,
                      std::vector<std::string> body, std::string_view templateFolder,
                      std::string_view destinationFolder);

// The player's line number in the line holding its error report
// ("**Error** file(line) text"), or nullopt when no line reports one.
std::optional<int32_t> ReportedErrorLine(const std::vector<std::string>& output);

struct GenerationSetup {
    std::string playerPath;
    std::string templateFolder;     // ends in a separator
    std::string destinationFolder;  // ends in a separator
    std::string destinationFile;    // an existing file, or empty
};

struct GenerationResult {
    bool finished = false;  // false: the wizard stays open with its message
    std::string text;       // the script part's output for the caller
    int32_t errorLine = 0;  // 0: no error
    std::string status;     // what the wizard's message panel shows when not finished
};

class TemplateGenerator {
public:
    // scripts writes and holds the temporary script; fs does the rest.
    TemplateGenerator(base::FileSystem& fs, ScriptFiles& scripts, base::ProcessRunner& runner, GenerationHost& host)
        : fs_(fs), scripts_(scripts), runner_(runner), host_(host) {}

    GenerationResult Generate(ParsedTemplate& parsed, const PageHistory& history, GenerationSetup setup);

private:
    struct RunOutcome {
        std::vector<std::string> output;
        std::optional<int32_t> errorLine;  // the player's line in the part text
        std::string failure;               // the part could not run
    };
    RunOutcome RunPart(const PartText& part, bool plugins);
    // What the child prints until it has ended.
    std::string Capture(base::ChildProcess& child);
    base::Status SaveOutput(const std::string& path, const std::vector<std::string>& output);
    void RunBatch(const std::vector<std::string>& lines);

    base::FileSystem& fs_;
    ScriptFiles& scripts_;
    base::ProcessRunner& runner_;
    GenerationHost& host_;
    GenerationSetup setup_;
};

// Resolves name against folder (when relative) and gives the full path when
// it lies inside folder; nullopt for a path that leaves it.
std::optional<std::string> PathInside(std::string_view folder, std::string_view name);

}  // namespace templates

#endif
