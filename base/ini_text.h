// The lines of an ini file: "[section]" lines, "key=value" lines, comments
// and blank lines. Sections and keys match without regard to the case of
// ASCII letters; a key is looked for in the first section of its name only.
// Editing keeps every other line as it was. The two ini formats the suite
// reads differ in a few details, which IniDialect names.
#ifndef ORBELIN_BASE_INI_TEXT_H
#define ORBELIN_BASE_INI_TEXT_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct IniDialect {
    std::string_view lineEnd;       // written after every line
    std::string_view commentMarks;  // a line starting with one of these is a comment
    bool trimValues;                // blanks around a value are not part of it
    // A header is "[name]" followed by anything (as the Windows profile
    // functions read it), rather than a line that is "[name]" and no more.
    bool headerEndsAtFirstBracket;
    // A "\r" left at the end of a line or name (a line ended by "\r\r\n") is
    // a blank, as the profile functions see it.
    bool trailingReturnIsBlank;
};

class IniText {
public:
    explicit IniText(const IniDialect& dialect, std::string_view text = {});

    // Index of the first header line of the section, or LineCount().
    size_t FindSection(std::string_view section) const;
    // One past the section's last line: the next header, or LineCount().
    size_t SectionEnd(size_t header) const;
    // Index of the key's line in the section starting at header, or
    // LineCount() (also when header is LineCount()).
    size_t FindKey(size_t header, std::string_view key) const;
    size_t LineCount() const { return lines_.size(); }

    // The text after the first "=", trimmed as the dialect says.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Keys of the section in file order; names of all headers in file order.
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;

    // Replaces the key's line, adds the key after the last non-blank line of
    // its section, or adds the section at the end of the file (after a blank
    // line). The caller checks the names and the value first.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);  // every section of that name

    std::string Text() const;

    // Names and values the text can hold and read back unchanged.
    static bool IsValidSection(std::string_view section);
    static bool IsValidKey(const IniDialect& dialect, std::string_view key);
    static bool IsValidValue(std::string_view value);

private:
    std::optional<std::string_view> SectionOf(std::string_view line) const;
    std::optional<std::string_view> KeyOf(std::string_view line) const;

    IniDialect dialect_;
    std::vector<std::string> lines_;
};

}  // namespace base

#endif
