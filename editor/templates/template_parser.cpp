// The parse of a template into the wizard's item table. Every header line
// is tested against every key of its table in the table's order, so one line
// can set several keys; the messages are the ones template authors know.
#include "editor/templates/template_parser.h"

#include <algorithm>
#include <tuple>

#include "base/ascii.h"

namespace templates {
namespace {

constexpr std::string_view kScriptLine = "SCRIPT";
constexpr std::string_view kDialogKey = "DIALOG=";

// The match is case-sensitive and may sit anywhere in the line: "title=x" sets nothing, while a
// WINDOWSIZE= line inside an item also answers to SIZE=.
bool Has(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// The value of a key found in the line: the rest from the key's length.
std::string_view Rest(std::string_view line, std::string_view key) {
    // Call this only after Has has found the key. The line is then at least as long as the key, so
    // substr cannot throw, and "TITLE=" gives an empty view. The view points into the line and
    // must not outlive it.
    return line.substr(key.size());
}
std::string Trimmed(std::string_view line, std::string_view key) {
    return std::string(Trim(Rest(line, key)));
}

// A page number, END, or an integer read from the untrimmed rest.
int32_t PageValue(std::string_view rest) {
    // END is accepted in any case but not trimmed: "end" gives kEndPage, while " END" goes to
    // ValueToInt.
    return base::AsciiToUpper(rest) == "END" ? kEndPage : ValueToInt(rest);
}

// w,h split at the first ","; a missing part reads 0.
std::pair<int32_t, int32_t> Pair(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {ValueToInt(text), 0};
    return {ValueToInt(text.substr(0, comma)), ValueToInt(text.substr(comma + 1))};
}

std::string InFolder(const std::string& folder, std::string name) {
    // An empty name stays empty instead of turning into the bare folder, so CheckItem can still
    // tell that a PICTURE has no file.
    return name.empty() ? name : folder + name;
}

// Comment lines go; "a::b" becomes "a" and "b", and "b" is walked again.
std::vector<std::string> CleanHeader(const std::vector<std::string>& header) {
    std::vector<std::string> lines;
    for (std::string_view line : header) {
        for (;;) {
            // Tested for each piece, not just for the whole line: "a::;b" keeps a and drops the
            // rest, and "a::" adds no empty line after a.
            if (line.empty() || line[0] == ';') break;
            const size_t split = line.find("::");
            lines.emplace_back(line.substr(0, split));
            if (split == std::string_view::npos) break;
            line.remove_prefix(split + 2);
        }
    }
    return lines;
}

// Walks the whole header, the items' lines included, so these keys also count after a DIALOG=
// line. A repeated key replaces the earlier value, except INCLUDE=, which adds an entry.
void ReadHeaderKeys(const std::vector<std::string>& lines, const std::string& folder, TTemplateOptions& options,
                    bool& scriptMissing) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (Has(line, "TITLE=")) options.title = Trimmed(line, "TITLE=");
        if (Has(line, "WINDOWSIZE=")) {
            std::tie(options.windowWidth, options.windowHeight) = Pair(Trim(Rest(line, "WINDOWSIZE=")));
        }
        if (Has(line, "PLUGINS=")) options.plugins = base::AsciiToUpper(Trim(Rest(line, "PLUGINS="))) == "ON";
        if (Has(line, "OPENFILES=")) options.openFiles = Trimmed(line, "OPENFILES=");
        if (Has(line, "INCLUDE=")) {
            scriptMissing = false;
            // Counts only with its OUTPUT= on the very next line, which it
            // takes for its own.
            if (i + 1 < lines.size() && Has(lines[i + 1], "OUTPUT=")) {
                options.includes.push_back(
                    {InFolder(folder, Trimmed(line, "INCLUDE=")), Trimmed(lines[i + 1], "OUTPUT=")});
                // Together with the loop's own step this passes over the OUTPUT= line, so no other
                // key is read from it here.
                ++i;
                continue;
            }
        }
        if (Has(line, "SCRIPTFILE=")) options.scriptFile = Trimmed(line, "SCRIPTFILE=");
    }
}

// Reads the four keys of a SELECT item's value list.
void ReadValueKeys(std::string_view line, const std::string& folder, TCommand& item) {
    if (Has(line, "VALUE=")) item.values.push_back({Trimmed(line, "VALUE="), "", kNoPage, ""});
    // Taken after the push_back, which may move the entries and would leave an earlier reference
    // dangling.
    TSelValue& value = item.values.back();
    if (Has(line, "ENTRY=")) value.entry = Trimmed(line, "ENTRY=");
    if (Has(line, "GOTO=")) value.gotoPage = PageValue(Rest(line, "GOTO="));
    if (Has(line, "PICTUREFILE=")) value.pictureFile = InFolder(folder, Trimmed(line, "PICTUREFILE="));
}

// The position in kTypeNames becomes the kind, so the table and the enum must keep the same order;
// CheckItem uses the kind as an index into the same table. A name not found there becomes kOther.
ItemKind KindOfName(std::string_view name) {
    const std::string upper = base::AsciiToUpper(name);
    const auto* found = std::find(kTypeNames.begin(), kTypeNames.end(), upper);
    return found == kTypeNames.end() ? ItemKind::kOther : static_cast<ItemKind>(found - kTypeNames.begin());
}

// Appends a further line of a key that collects lines.
void AddLine(std::string& text, int& count, std::string value) {
    // Counts lines rather than testing for empty text, so an empty first line is kept:
    // DESCRIPTION= followed by DESCRIPTION=x gives "\r\nx".
    if (count++ > 0) text += "\r\n";
    text += value;
}

// Gathers the lines of one DIALOG= block. The folder is held by reference and must outlive the
// reader; the two counters tell AddLine whether a line break is due.
struct ItemReader {
    const std::string& folder;
    TCommand item;
    int defaults = 0;
    int descriptions = 0;

    void Read(std::string_view line) {
        // Once the item has a value, its remaining lines are read for the value keys alone, so
        // REFNAME= or DEFAULT= after the first VALUE= has no effect.
        if (!item.values.empty()) {
            ReadValueKeys(line, folder, item);
            return;
        }
        if (Has(line, "REFNAME=")) item.refName = Trimmed(line, "REFNAME=");
        if (Has(line, "TYPE=")) item.kind = KindOfName(Trim(Rest(line, "TYPE=")));
        if (Has(line, "DEFAULT=")) AddLine(item.defaultText, defaults, Trimmed(line, "DEFAULT="));
        if (Has(line, "BOUNDARIES=")) {
            item.boundaries.text = Trimmed(line, "BOUNDARIES=");
            ParseBoundaries(item.boundaries);
        }
        if (Has(line, "DESCRIPTION=")) AddLine(item.description, descriptions, Trimmed(line, "DESCRIPTION="));
        if (Has(line, "POSITION=")) std::tie(item.positionX, item.positionY) = Pair(Trim(Rest(line, "POSITION=")));
        if (Has(line, "SIZE=")) {
            const std::string_view size = Trim(Rest(line, "SIZE="));
            if (const size_t percent = size.find('%'); percent != std::string_view::npos) {
                // A width of -1 marks a percentage, which is kept in the height: SIZE=50% gives -1
                // and 50. CheckItem refuses this form for a BOX.
                item.sizeWidth = -1;
                item.sizeHeight = ValueToInt(size.substr(0, percent));
            } else {
                std::tie(item.sizeWidth, item.sizeHeight) = Pair(size);
            }
        }
        if (Has(line, "FONT=")) item.font = TextToFont(Trim(Rest(line, "FONT=")));
        if (Has(line, "ALIGN=")) {
            const std::string align = base::AsciiToUpper(Trim(Rest(line, "ALIGN=")));
            // Any word other than RIGHT and CENTER means left.
            item.align = align == "RIGHT" ? TextAlign::kRight : align == "CENTER" ? TextAlign::kCenter : TextAlign::kLeft;
        }
        if (Has(line, "TARGET=")) item.target = PageValue(Rest(line, "TARGET="));
        if (Has(line, "ONTRUE=")) item.onTrue = PageValue(Rest(line, "ONTRUE="));
        if (Has(line, "ONFALSE=")) item.onFalse = PageValue(Rest(line, "ONFALSE="));
        if (Has(line, "FILENAME=")) item.fileName = InFolder(folder, Trimmed(line, "FILENAME="));
        if (Has(line, "PICTURENAME=")) item.pictureName = Trimmed(line, "PICTURENAME=");
        // Only OFF, in any case, turns the quotes off; every other text turns them on.
        if (Has(line, "QUOTES=")) item.quotes = base::AsciiToUpper(Trim(Rest(line, "QUOTES="))) != "OFF";
        if (Has(line, "VALUE=")) item.values.push_back({Trimmed(line, "VALUE="), "", kNoPage, ""});
    }
};

// Lines before the first DIALOG= belong to no item and are passed over. Each DIALOG= closes the
// item before it, and the push after the loop closes the last one. Of the DIALOG= line itself only
// the page number is read.
std::vector<TCommand> ReadItems(const std::vector<std::string>& lines, const std::string& folder) {
    std::vector<TCommand> items;
    std::optional<ItemReader> reader;
    for (const std::string& line : lines) {
        if (Has(line, kDialogKey)) {
            if (reader) items.push_back(std::move(reader->item));
            // The reference member leaves ItemReader without an assignment operator, so the reader
            // is built anew with emplace, which also resets its line counters.
            reader.emplace(ItemReader{folder, {}});
            reader->item.page = ValueToInt(Rest(line, kDialogKey));
        } else if (reader) {
            reader->Read(line);
        }
    }
    if (reader) items.push_back(std::move(reader->item));
    return items;
}

// The message for the first item that cannot be shown, if any.
std::optional<std::string> CheckItem(std::vector<TCommand>& items, size_t index) {
    TCommand& item = items[index];
    if (!item.refName.empty()) {
        // Looking forward is enough, because ParseTemplate checks the items in order and the
        // earlier one of a pair finds the later. Only the same page counts, so pages 0 and 1 may
        // both use the REFNAME B.
        for (size_t later = index + 1; later < items.size(); ++later) {
            if (items[later].page == item.page && items[later].refName == item.refName) {
                return "ERROR: duplicated REFNAME " + item.refName;
            }
        }
    }
    const auto kind = static_cast<size_t>(item.kind);
    switch (item.kind) {
        case ItemKind::kString:
        case ItemKind::kText:
        case ItemKind::kFloat:
        case ItemKind::kInteger:
        case ItemKind::kBoolean:
        case ItemKind::kColor:
        case ItemKind::kFile:
        case ItemKind::kFont:
        case ItemKind::kFiles:
            if (item.refName.empty()) return "ERROR: " + std::string(kTypeNames[kind]) + " refname missing";
            return std::nullopt;
        case ItemKind::kSelect: {
            // Later findings replace earlier ones: without REFNAME and VALUE= the message is about
            // the value, and of several duplicated entries the last pair found is named.
            std::optional<std::string> message;
            if (item.refName.empty()) message = "ERROR: SELECT refname missing";
            if (item.values.empty()) message = "ERROR: SELECT value missing";
            // Has to run before the comparison below, so that VALUE=a without an ENTRY= collides
            // with another value whose ENTRY is a. This write is why the items are not const.
            for (TSelValue& value : item.values) {
                if (value.entry.empty()) value.entry = value.value;
            }
            for (size_t v = 0; v < item.values.size(); ++v) {
                for (size_t later = v + 1; later < item.values.size(); ++later) {
                    if (item.values[later].entry == item.values[v].entry) {
                        message = "ERROR: duplicated ENTRY " + item.refName + ", " + item.values[v].entry;
                    }
                }
            }
            return message;
        }
        case ItemKind::kBox:
            if (item.sizeWidth == -1 || item.sizeHeight == -1) return "ERROR: BOX size missing";
            return std::nullopt;
        case ItemKind::kLabel:
            if (item.description.empty()) return "ERROR: LABEL description missing";
            return std::nullopt;
        case ItemKind::kPicture:
            if (item.refName.empty() && item.fileName.empty()) return "ERROR: PICTURE refname or filename missing";
            return std::nullopt;
        case ItemKind::kJump:
            if (item.target == kNoPage) return "ERROR: JUMP target missing";
            return std::nullopt;
        // Items of these kinds raise no message, and ControlSlotCount gives them no slots.
        case ItemKind::kUnknown:
        case ItemKind::kOther:
            break;
    }
    return std::nullopt;
}

}  // namespace

// CR LF, a lone CR and a lone LF each end one line. Empty lines are kept, so positions in the
// result match the text's lines: "a\r\n\r\nb" gives a, an empty line and b.
std::vector<std::string> SplitTemplateLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Adds a last line that has no line break. Text ending in a break gets no extra empty line.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::vector<std::string> LoadTemplate(base::FileSystem& fs, std::string_view path) {
    base::Result<std::string> bytes = fs.ReadAll(path);
    // A failed read and an empty file both give no lines, which ParseTemplate reports as a missing
    // script.
    return bytes ? SplitTemplateLines(*bytes) : std::vector<std::string>{};
}

// The numbers must match what LayoutPage creates for each kind, as its slots are recorded in a
// vector of this size. STRING has 3: label, edit and hint. COLOR has 10: label, swatch and four
// pairs of label and edit.
size_t ControlSlotCount(ItemKind kind) {
    switch (kind) {
        case ItemKind::kString:
        case ItemKind::kFloat:
        case ItemKind::kInteger:
        case ItemKind::kFile:
        case ItemKind::kFont:
            return 3;
        case ItemKind::kText:
        case ItemKind::kBoolean:
        case ItemKind::kSelect:
        case ItemKind::kBox:
            return 2;
        case ItemKind::kColor:
            return 10;
        case ItemKind::kLabel:
        case ItemKind::kPicture:
            return 1;
        case ItemKind::kFiles:
            return 4;
        case ItemKind::kUnknown:
        case ItemKind::kJump:
        case ItemKind::kOther:
            break;
    }
    return 0;
}

base::Result<ParsedTemplate> ParseTemplate(const ParseInput& input) {
    const std::vector<std::string>& lines = input.lines;
    ParsedTemplate parsed;
    const auto scriptLine = std::find(lines.begin(), lines.end(), kScriptLine);
    // The line must be exactly SCRIPT, and at least one line has to follow it. The test against
    // end comes first because end must not be advanced.
    bool scriptMissing = scriptLine == lines.end() || scriptLine + 1 == lines.end();
    if (scriptLine != lines.end()) {
        parsed.scriptLineOffset = static_cast<int32_t>(scriptLine - lines.begin()) + 1 - input.headerLines;
        parsed.scriptPart.assign(scriptLine + 1, lines.end());
    }

    // Without a SCRIPT line the whole input is the header, which lets a template made only of
    // includes parse.
    const std::vector<std::string> header = CleanHeader({lines.begin(), scriptLine});
    ReadHeaderKeys(header, input.templateFolder, parsed.options, scriptMissing);
    if (scriptMissing) return base::Status::Error("TEMPLATE ERROR\n\r\n\rSCRIPT or INCLUDE is missing");

    parsed.items = ReadItems(header, input.templateFolder);
    for (size_t i = 0; i < parsed.items.size(); ++i) {
        TCommand& item = parsed.items[i];
        parsed.lastPage = std::max(parsed.lastPage, item.page);
        item.value = item.defaultText;
        // -1 means no control yet; LayoutPage fills in the positions when the item's page is laid
        // out.
        item.controlSlots.assign(ControlSlotCount(item.kind), -1);
        // The first item with a message ends the parse, so the items already read are not
        // returned.
        if (std::optional<std::string> message = CheckItem(parsed.items, i)) {
            return base::Status::Error(std::move(*message));
        }
    }

    if (!input.destinationFile.empty()) {
        std::string& open = parsed.options.openFiles;
        // The destination file goes in front of the template's own list, separated by a comma, and
        // stands alone when that list is empty.
        open = open.empty() ? input.destinationFile : input.destinationFile + "," + open;
    }
    return parsed;
}

}  // namespace templates
