// Generation: the define builder, the part texts, the player runs through
// the process seam and the routing of their output.
#include "editor/templates/template_generator.h"

#include <algorithm>

#include "base/ascii.h"

namespace templates {
namespace {

// Serves twice: for a CR inside a value, and as the line break between the lines of a kText item.
constexpr std::string_view kCrEscape = "\\0x0000000d";
constexpr size_t kReadBytes = 4096;
// Upper bound of one wait for the player, and so roughly the time between two calls of the host's
// Idle.
constexpr uint32_t kPollMs = 20;
// Tries beside "TemplatesTmp.pq" when a file of that name is in the way.
constexpr int kTemporaryNameTries = 100;

std::string Define(std::string_view name, std::string_view text) {
    std::string line = "#define {";
    line.append(name).append("} ").append(text);
    return line;
}

// The player's lines. A player whose standard output is in text mode turns
// the engine's CR LF into CR CR LF: the CRs before an LF are one line end,
// or every generated line would be followed by an empty one.
std::vector<std::string> PlayerOutputLines(std::string_view captured) {
    std::string text;
    text.reserve(captured.size());
    for (size_t i = 0; i < captured.size(); ++i) {
        size_t crs = i;
        while (crs < captured.size() && captured[crs] == '\r') ++crs;
        // Only two or more CRs before an LF are folded. For CR CR LF at index 0, crs is 2: one CR
        // LF is added and i moves to the LF, which the loop then steps past. A plain CR LF, or CRs
        // without an LF, are copied unchanged.
        if (crs > i + 1 && crs < captured.size() && captured[crs] == '\n') {
            text += "\r\n";
            i = crs;
            continue;
        }
        text += captured[i];
    }
    return SplitTemplateLines(text);
}

// A value pasted as it is stays on the define's line.
std::string OneLine(std::string_view text) {
    // Replaces character for character, so a CR LF becomes two spaces.
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// Adds the outer quotes only; the text has to be escaped already, or a quote inside it would end
// the literal early.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

// Takes off one separator at most; a lone "/" becomes an empty text.
std::string WithoutSeparator(std::string_view folder) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
    return std::string(folder);
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The last line gets its CR LF too, and no lines give an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// The texts between the first and second quote, the third and fourth...;
// nullopt for an odd number of quotes.
std::optional<std::vector<std::string>> QuotedArguments(std::string_view line) {
    std::vector<std::string> arguments;
    size_t from = 0;
    for (;;) {
        const size_t open = line.find('"', from);
        // A line without quotes gives an empty list rather than nullopt, so callers still have to
        // check the count.
        if (open == std::string_view::npos) return arguments;
        const size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        arguments.emplace_back(line.substr(open + 1, close - open - 1));
        from = close + 1;
    }
}

// Judges by spelling alone, without asking the disk: a leading separator or a colon in second
// place is enough.
bool IsAbsolute(std::string_view path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
}

}  // namespace

std::string EscapeForLiteral(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            escaped += "\\0x00000022";
        } else if (c == '\r') {
            escaped += kCrEscape;
        } else if (c == '\n') {
            escaped += "\\0x0000000a";
        } else if (c == '\\' && text.substr(i + 1, 2) == "0x") {
            escaped += "\\0x0000005c";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The defines an item contributes: none for kinds without a value, one for most others, and
// several for colors and fonts, whose parts get suffixed names.
std::vector<std::string> DefineLines(const TCommand& item) {
    const std::string& r = item.refName;
    const std::string& v = item.value;
    switch (item.kind) {
        case ItemKind::kString:
        case ItemKind::kFile:
            // Escaping comes before quoting, or the outer quotes would be escaped as well. Values
            // without quotes are escaped too, which keeps a CR or LF from breaking the define's
            // line.
            return {Define(r, item.quotes ? Quoted(EscapeForLiteral(v)) : EscapeForLiteral(v))};
        case ItemKind::kText: {
            std::string joined;
            const std::vector<std::string> lines = SplitTemplateLines(v);
            for (size_t i = 0; i < lines.size(); ++i) {
                // The break is added outside EscapeForLiteral, which would otherwise escape its
                // backslash. The lines "a" and "b" give a\0x0000000db between the quotes.
                if (i > 0) joined += kCrEscape;
                joined += EscapeForLiteral(lines[i]);
            }
            return {Define(r, Quoted(joined))};
        }
        case ItemKind::kFloat:
        case ItemKind::kInteger:
        case ItemKind::kBoolean:
        case ItemKind::kFiles:
            return {Define(r, OneLine(v))};
        case ItemKind::kColor: {
            // The plain and _PACKED names keep the text as entered; the other four are written
            // from the parsed color.
            const TemplateColor c = TextToColor(v);
            return {Define(r, OneLine(v)),
                    Define(r + "_PACKED", OneLine(v)),
                    Define(r + "_RGB", ColorToText(c, ColorForm::kDecimal)),
                    Define(r + "_B", ColorToText(c, ColorForm::kBlue)),
                    Define(r + "_G", ColorToText(c, ColorForm::kGreen)),
                    Define(r + "_R", ColorToText(c, ColorForm::kRed))};
        }
        case ItemKind::kFont: {
            const TTemplateFont f = TextToFont(v);
            auto flag = [](bool set) { return set ? "TRUE" : "FALSE"; };
            return {Define(r, OneLine(f.name)),           Define(r + "_NAME", OneLine(f.name)),
                    Define(r + "_SIZE", std::to_string(f.size)), Define(r + "_BOLD", flag(f.bold)),
                    Define(r + "_ITALIC", flag(f.italic)),      Define(r + "_UNDERLINE", flag(f.underline))};
        }
        case ItemKind::kSelect:
            // With no values there is nothing to index, so the item defines nothing.
            if (item.values.empty()) return {};
            return {Define(r, OneLine(item.values[SelectedValue(item, v)].value))};
        case ItemKind::kUnknown:
        case ItemKind::kBox:
        case ItemKind::kLabel:
        case ItemKind::kPicture:
        case ItemKind::kJump:
        case ItemKind::kOther:
            break;
    }
    return {};
}

// Puts the folder and item defines in front of a part's body and records how many there are, so
// that Generate can turn the player's line numbers back into lines of the body.
PartText MakePartText(const std::vector<TCommand>& items, const PageHistory& history,
                      std::vector<std::string> body, std::string_view templateFolder,
                      std::string_view destinationFolder) {
    std::vector<std::string> inserted = {Define("srcdir", WithoutSeparator(templateFolder)),
                                         Define("destdir", WithoutSeparator(destinationFolder))};
    for (const TCommand& item : items) {
        // Items on a page that was not visited leave their names undefined in the script.
        if (!history.Visited(item.page)) continue;
        for (std::string& line : DefineLines(item)) inserted.push_back(std::move(line));
    }
    PartText part;
    part.insertedLines = static_cast<int32_t>(inserted.size());
    part.lines.reserve(inserted.size() + body.size());
    // The defines go in backwards: srcdir, destdir, A, B become B, A, destdir, srcdir, then the
    // body. An item with several defines has those reversed too.
    part.lines.insert(part.lines.end(), std::make_move_iterator(inserted.rbegin()),
                      std::make_move_iterator(inserted.rend()));
    part.lines.insert(part.lines.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    return part;
}

// The first line containing "**Err" decides. No such line gives nullopt, meaning no error, while a
// report without a number in parentheses gives 0, so callers must test for presence and not for a
// nonzero value.
std::optional<int32_t> ReportedErrorLine(const std::vector<std::string>& output) {
    for (std::string_view line : output) {
        const size_t report = line.find("**Err");
        if (report == std::string_view::npos) continue;
        // Searching from the report on ignores parentheses earlier in the line.
        const size_t open = line.find('(', report);
        const size_t close = open == std::string_view::npos ? open : line.find(')', open);
        if (close == std::string_view::npos) return 0;
        return ValueToInt(line.substr(open + 1, close - open - 1));
    }
    return std::nullopt;
}

// Resolves a name against the folder and returns the path only if it lies below it; nullopt for an
// empty name, for the folder itself and for anything outside.
std::optional<std::string> PathInside(std::string_view folder, std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string full = IsAbsolute(name) ? std::string(name) : WithoutSeparator(folder) + "\\" + std::string(name);
    // Lexical: ".." and "." are resolved before the comparison, so no
    // spelling leads out of the folder.
    auto parts = [](std::string_view path) {
        std::vector<std::string> out;
        size_t from = 0;
        while (from <= path.size()) {
            size_t end = from;
            while (end < path.size() && !IsSeparator(path[end])) ++end;
            const std::string_view part = path.substr(from, end - from);
            if (part == "..") {
                // The first part is kept, so ".." cannot remove a drive: c:\a\..\..\x gives "c:"
                // and "x".
                if (out.size() > 1) out.pop_back();
            } else if (!part.empty() && part != ".") {
                out.emplace_back(part);
            }
            from = end + 1;
        }
        return out;
    };
    const std::vector<std::string> root = parts(folder);
    const std::vector<std::string> target = parts(full);
    // A target inside must have more parts than the folder. With c:\out, the name ..\x leaves "c:"
    // and "x", two against two, and is refused.
    if (target.size() <= root.size()) return std::nullopt;
    for (size_t i = 0; i < root.size(); ++i) {
        // Whole parts are compared, so c:\output does not pass as being inside c:\out.
        if (!base::AsciiEqualNoCase(root[i], target[i])) return std::nullopt;
    }
    // A slash is used only when the folder is written with slashes and no backslash.
    const char separator = folder.find('\\') == std::string_view::npos && folder.find('/') != std::string_view::npos ? '/' : '\\';
    std::string resolved = WithoutSeparator(folder);
    for (size_t i = root.size(); i < target.size(); ++i) resolved.append(1, separator).append(target[i]);
    return resolved;
}

// Runs one part through the player. A set failure means that the script could not be written or
// the player not started; an error in the script itself arrives as errorLine, read from the
// output.
TemplateGenerator::RunOutcome TemplateGenerator::RunPart(const PartText& part, bool plugins) {
    RunOutcome outcome;
    // A file of our own, made new and held until the player has gone:
    // nothing another process left in its place or wrote into it is run.
    std::string name;
    std::unique_ptr<HeldFile> hold;
    for (int attempt = 0; attempt < kTemporaryNameTries && !hold; ++attempt) {
        // The plain name comes first, then TemplatesTmp1.pq up to TemplatesTmp99.pq.
        name = attempt == 0 ? std::string(kTemporaryScript) : "TemplatesTmp" + std::to_string(attempt) + ".pq";
        base::Result<std::unique_ptr<HeldFile>> created =
            scripts_.CreateHeld(setup_.templateFolder + name, Joined(part.lines));
        if (created) {
            // Having a hold ends the loop, with name still set to the file that was created; the
            // player's argument and the removal below depend on that.
            hold = std::move(*created);
        } else if (created.GetStatus().Kind() != base::ErrorKind::kAlreadyExists) {
            outcome.failure = created.Message();
            return outcome;
        }
    }
    if (!hold) {
        outcome.failure = "no free name for the temporary script in " + setup_.templateFolder;
        return outcome;
    }

    base::StartArgs args;
    args.program = setup_.playerPath;
    args.arguments = {"-e", "-q"};
    if (!plugins) args.arguments.emplace_back("-n");
    // The bare name is enough because the player starts in the template folder.
    args.arguments.push_back(name);
    args.currentFolder = WithoutSeparator(setup_.templateFolder);
    args.captureOutput = true;
    std::string captured;
    // Nothing returns between this call and its counterpart below, so the priority is also reset
    // when the player does not start.
    host_.SetIdlePriority(true);
    if (base::Result<std::unique_ptr<base::ChildProcess>> started = runner_.Start(args)) {
        captured = Capture(**started);
    } else {
        outcome.failure = started.Message();
    }
    host_.SetIdlePriority(false);
    // The hold must end before the removal, since on Windows it denies deleting the file to
    // everyone, this process included.
    hold.reset();
    (void)fs_.Remove(setup_.templateFolder + name);
    outcome.output = PlayerOutputLines(captured);
    outcome.errorLine = ReportedErrorLine(outcome.output);
    return outcome;
}

// Collects the player's output while giving the host time to work, and returns only after the
// player has ended, so RunPart may then let go of the script.
std::string TemplateGenerator::Capture(base::ChildProcess& child) {
    std::string captured;
    for (;;) {
        base::OutputChunk chunk = child.ReadAvailable(kReadBytes);
        captured += chunk.bytes;
        if (chunk.ended) break;
        // More may be waiting, so the next read follows at once; an empty chunk that has not ended
        // means there is nothing to read yet.
        if (!chunk.bytes.empty()) continue;
        // The child may have ended with a helper still holding the pipe:
        // what is there now is all there is.
        if (child.ExitCode() != base::kStillActive) {
            for (chunk = child.ReadAvailable(kReadBytes); !chunk.bytes.empty() && !chunk.ended;
                 chunk = child.ReadAvailable(kReadBytes)) {
                captured += chunk.bytes;
            }
            // The chunk that stopped the loop can carry both the end mark and the last bytes,
            // which would be lost without this.
            captured += chunk.bytes;
            break;
        }
        host_.Idle();
        (void)child.Wait(kPollMs);
    }
    // A child that closed its output may still be reading the script: the
    // script is let go only once the child has ended.
    while (!child.Wait(kPollMs)) host_.Idle();
    return captured;
}

base::Status TemplateGenerator::SaveOutput(const std::string& path, const std::vector<std::string>& output) {
    return base::SaveReplacing(fs_, path, Joined(output));
}

// Carries out the MKDIR and COPY lines. A line that fails does not stop those after it; the
// problems are gathered and shown in one message, and the result of Generate is not affected.
void TemplateGenerator::RunBatch(const std::vector<std::string>& lines) {
    std::vector<std::string> problems;
    for (const std::string& line : lines) {
        // The words are searched anywhere in the line and with case respected. MKDIR wins when
        // both occur, and a line with neither, such as the "BATCH" marker, is skipped.
        const bool makeFolder = line.find("MKDIR") != std::string::npos;
        if (!makeFolder && line.find("COPY") == std::string::npos) continue;
        const std::optional<std::vector<std::string>> arguments = QuotedArguments(line);
        if (!arguments) continue;
        if (makeFolder) {
            if (arguments->empty()) continue;
            const std::optional<std::string> folder = PathInside(setup_.destinationFolder, (*arguments)[0]);
            if (!folder) {
                problems.push_back(line + ": refused, the folder is outside the destination folder");
            } else if (base::Status made = fs_.MakeFolder(*folder); !made) {
                problems.push_back(line + ": " + made.Message());
            }
            continue;
        }
        if (arguments->size() < 2) continue;
        const std::string& from = (*arguments)[0];
        // A relative source is appended to the template folder as it stands, so that setting has
        // to end with a separator.
        const std::string source = IsAbsolute(from) ? from : setup_.templateFolder + from;
        const std::optional<std::string> target = PathInside(setup_.destinationFolder, (*arguments)[1]);
        if (!target) {
            problems.push_back(line + ": refused, the copy is outside the destination folder");
            continue;
        }
        base::Result<std::string> bytes = fs_.ReadAll(source);
        // The bytes are used only if the read succeeded; otherwise the read's own error goes into
        // the problem list.
        base::Status copied = bytes ? base::SaveReplacing(fs_, *target, *bytes) : bytes.GetStatus();
        if (!copied) problems.push_back(line + ": " + copied.Message());
    }
    if (problems.empty()) return;
    std::string message = "BATCH commands not carried out:";
    for (const std::string& problem : problems) message += "\n" + problem;
    host_.ShowMessage(message);
}

// Runs the include parts, then the script part, then the batch lines. The setup is stored first
// because RunPart and RunBatch read it from the member.
GenerationResult TemplateGenerator::Generate(ParsedTemplate& parsed, const PageHistory& history,
                                             GenerationSetup setup) {
    setup_ = std::move(setup);
    GenerationResult result;
    if (!fs_.IsFile(setup_.playerPath)) {
        host_.ShowMessage(kPlayerMissing);
        result.status = std::string(kPlayerMissing);
        return result;
    }
    TTemplateOptions& options = parsed.options;
    auto fail = [&](std::string message) {
        // Shown before it is moved into the status, so both carry the same text.
        host_.ShowMessage(message);
        result.status = std::move(message);
        return result;
    };

    for (const IncludePart& include : options.includes) {
        base::Result<std::string> body = fs_.ReadAll(include.file);
        if (!body) return fail(body.Message());
        const PartText part = MakePartText(parsed.items, history, SplitTemplateLines(*body), setup_.templateFolder,
                                           setup_.destinationFolder);
        RunOutcome run = RunPart(part, options.plugins);
        if (!run.failure.empty()) return fail(run.failure);
        if (run.errorLine) {
            result.errorLine = std::max(1, *run.errorLine - part.insertedLines);
            result.status = "*** Error *** line " + std::to_string(result.errorLine);
            return result;
        }
        // Output that starts with "BATCH" holds commands, not content: it is queued for RunBatch
        // and no file is written for this include.
        if (!run.output.empty() && run.output.front() == "BATCH") {
            options.batchLines.insert(options.batchLines.end(), run.output.begin(), run.output.end());
            continue;
        }
        std::string target = setup_.destinationFolder + include.output;
        // The first include that is saved takes the chosen destination file and clears it, so
        // later includes and the script part fall back to their own names.
        if (!setup_.destinationFile.empty()) target = std::exchange(setup_.destinationFile, {});
        if (base::Status saved = SaveOutput(target, run.output); !saved) return fail(saved.Message());
    }

    if (!parsed.scriptPart.empty()) {
        const PartText part = MakePartText(parsed.items, history, parsed.scriptPart, setup_.templateFolder,
                                           setup_.destinationFolder);
        RunOutcome run = RunPart(part, options.plugins);
        if (!run.failure.empty()) return fail(run.failure);
        if (run.errorLine) {
            // A failed run replaces no file; the caller shows the line.
            result.errorLine = std::max(1, *run.errorLine - part.insertedLines + parsed.scriptLineOffset);
            result.text = Joined(run.output);
        } else if (!setup_.destinationFile.empty()) {
            if (base::Status saved = SaveOutput(setup_.destinationFile, run.output); !saved) {
                return fail(saved.Message());
            }
        } else if (!options.scriptFile.empty()) {
            if (base::Status saved = SaveOutput(setup_.destinationFolder + options.scriptFile, run.output); !saved) {
                return fail(saved.Message());
            }
        } else {
            // Without a file to write to, the text is handed to the caller.
            result.text = Joined(run.output);
        }
    }
    // Comes last so that a COPY line can use the files saved above.
    RunBatch(options.batchLines);
    result.finished = true;
    return result;
}

}  // namespace templates
