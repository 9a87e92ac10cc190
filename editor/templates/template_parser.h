// A template: a header part that declares the wizard's pages, the items on
// them, the output files and a few window settings, then a line "SCRIPT"
// and a script of the language that the answers are defined in front of.
// This unit splits a template's bytes into lines and parses them into the
// item table the wizard shows and the generator runs; it knows no window.
//
// The header's keys are found anywhere in a line (plain, case-sensitive
// search) and their value is the rest of the line counted from the key's
// length, so keys are written at the line start. Parse errors are the texts
// the wizard shows as they are.
#ifndef ORBELIN_EDITOR_TEMPLATES_TEMPLATE_PARSER_H
#define ORBELIN_EDITOR_TEMPLATES_TEMPLATE_PARSER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/templates/template_values.h"

namespace templates {

// An item's kind: its type name's position in kTypeNames.
enum class ItemKind : uint8_t {
    kUnknown = 0,
    kString,
    kText,
    kFloat,
    kInteger,
    kBoolean,
    kColor,
    kFile,
    kFont,
    kSelect,
    kBox,
    kLabel,
    kPicture,
    kJump,
    kFiles,
    kOther = 255,  // a type name outside the list: no control, no test, no define
};
inline constexpr std::array<std::string_view, 15> kTypeNames = {
    "UNKNOWN", "STRING", "TEXT", "FLOAT", "INTEGER", "BOOLEAN", "COLOR", "FILE",
    "FONT",    "SELECT", "BOX",  "LABEL", "PICTURE", "JUMP",    "FILES"};

// Page numbers of TARGET=, ONTRUE=, ONFALSE= and GOTO=.
inline constexpr int32_t kNoPage = -1;
inline constexpr int32_t kEndPage = -2;

enum class TextAlign : uint8_t { kLeft, kRight, kCenter };

struct TSelValue {
    std::string value;
    std::string entry;  // what the list shows; the value when not given
    int32_t gotoPage = kNoPage;
    std::string pictureFile;  // template folder joined with PICTUREFILE=, or empty
    bool operator==(const TSelValue&) const = default;
};

struct TCommand {
    ItemKind kind = ItemKind::kUnknown;
    int32_t page = 0;
    std::string refName;
    std::string defaultText;
    TBoundaries boundaries;
    std::string description;
    int32_t positionX = -1;  // negative: flow layout
    int32_t positionY = -1;
    int32_t sizeWidth = 0;  // -1 with sizeHeight n: n per cent of a picture
    int32_t sizeHeight = 0;
    std::optional<TTemplateFont> font;
    TextAlign align = TextAlign::kLeft;
    int32_t target = kNoPage;
    int32_t onTrue = kNoPage;
    int32_t onFalse = kNoPage;
    std::string pictureName;
    std::string fileName;  // template folder joined with FILENAME=, or empty
    bool quotes = true;
    std::string value;  // the current answer
    std::vector<TSelValue> values;
    // Positions in the current page's control list of this item's controls.
    std::vector<int32_t> controlSlots;
};

struct IncludePart {
    std::string file;    // template folder joined with INCLUDE=
    std::string output;  // OUTPUT=, relative to the destination folder
    bool operator==(const IncludePart&) const = default;
};

struct TTemplateOptions {
    std::string title;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    bool plugins = false;
    std::vector<std::string> batchLines;
    std::vector<IncludePart> includes;
    std::string openFiles;
    std::string scriptFile;
};

struct ParsedTemplate {
    TTemplateOptions options;
    std::vector<TCommand> items;
    int32_t lastPage = 0;
    std::vector<std::string> scriptPart;
    // 1-based number of the "SCRIPT" line less the caller's header lines;
    // 0 without such a line.
    int32_t scriptLineOffset = 0;
};

// Lines end with CR LF, CR or LF; a final line end adds no empty line.
std::vector<std::string> SplitTemplateLines(std::string_view bytes);
// The lines of the file; a file that cannot be read has none.
std::vector<std::string> LoadTemplate(base::FileSystem& fs, std::string_view path);

struct ParseInput {
    std::vector<std::string> lines;
    std::string templateFolder;   // ends in a separator; prefixes FILENAME=, PICTUREFILE=, INCLUDE=
    int32_t headerLines = 0;      // lines of a script header above the template's text
    std::string destinationFile;  // an existing file the caller generates into, or empty
};

// The template, or the message the wizard shows instead of its pages.
base::Result<ParsedTemplate> ParseTemplate(const ParseInput& input);

// Number of control slots of an item of the kind.
size_t ControlSlotCount(ItemKind kind);

}  // namespace templates

#endif
