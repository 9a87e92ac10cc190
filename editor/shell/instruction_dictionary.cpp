// The dictionary readers. Each rule takes its substring through Slice, which
// clamps both ends to the line, so no line shape reaches outside its text.
#include "editor/shell/instruction_dictionary.h"

#include <algorithm>

#include "base/ascii.h"

namespace shell {
namespace {

// The control words' help anchors: keyword + "," is looked up as a plain
// substring, so a fragment such as "se" finds the anchor of "else".
constexpr std::string_view kControlWords =
    ";if,if;else,else;endif,if;switch,switch;case,switch;caseelse,caseelse;endswitch,switch;break,break;"
    "repeat,repeat;until,repeat;break,break;for,for;next,for;do,doloop;loop,doloop;return,ret;;";
// Fixes the table's length at build time: an edit that adds or drops a character fails here until
// the number is changed with it.
static_assert(kControlWords.size() == 189);

// The anchor is appended after the "#": "endif" has the anchor "if" and gives "candl.htm#if".
constexpr std::string_view kControlWordPage = "candl.htm#";

// text[from, to) with both ends clamped to the text; empty when they cross.
std::string_view Slice(std::string_view text, size_t from, size_t to = std::string_view::npos) {
    // substr throws when its start lies beyond the end, so the clamping has to come first. It also
    // lets callers pass on the npos of a failed find, which then means the end of the text.
    from = std::min(from, text.size());
    to = std::min(to, text.size());
    return to > from ? text.substr(from, to - from) : std::string_view();
}

// An empty line is no comment, so it still takes a number in GetHelpPage.
bool IsComment(std::string_view line) {
    return !line.empty() && line.front() == '0';
}

// The position just after the n-th ";" (1-based), or npos.
size_t AfterSeparator(std::string_view line, int n) {
    // When the n-th ";" is the last character, the result equals the line's size, which is a valid
    // position with nothing after it: "1;2;3;" gives 6 for n = 3.
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = line.find(';', at);
        if (at == std::string_view::npos) return at;
        ++at;
    }
    return at;
}

// Field n (1-based) of a line, or empty when the line has fewer.
std::string_view Field(std::string_view line, int n) {
    const size_t from = n == 1 ? 0 : AfterSeparator(line, n - 1);
    if (from == std::string_view::npos) return {};
    return Slice(line, from, line.find(';', from));
}

// Joins the parts between the dots, raising only the first letter of each: "mesh.position.x.get"
// becomes "MeshPositionXGet". Empty parts, as between two dots, add nothing.
std::string CapitalizedParts(std::string_view keyword) {
    std::string joined;
    size_t from = 0;
    while (from <= keyword.size()) {
        const size_t dot = std::min(keyword.find('.', from), keyword.size());
        std::string_view part = Slice(keyword, from, dot);
        if (!part.empty()) {
            joined += base::AsciiUpper(part.front());
            joined.append(part.substr(1));
        }
        from = dot + 1;
    }
    return joined;
}

// For the member "get" and the line "1;float;mesh.position.x.get;() " this builds "get :
// function() : float". The blank before the last colon is the one that ends the line. An empty
// result type makes it a procedure.
std::string MemberDisplayLine(std::string_view member, std::string_view line) {
    const std::string_view resultType = Field(line, 2);
    std::string display(member);
    display += " : ";
    display += resultType.empty() ? "procedure" : "function";
    const size_t parameters = AfterSeparator(line, 3);
    // More than two characters must be left: "() " has three and is shown, a bare "()" is not. The
    // subtraction cannot wrap, since AfterSeparator never returns a position beyond the line's
    // size except npos.
    if (parameters != std::string_view::npos && line.size() - parameters > 2) display.append(line.substr(parameters));
    if (!resultType.empty()) {
        display += ": ";
        display += resultType;
    }
    return display;
}

}  // namespace

// In "1;;a.b;(one) " the third ";" ends at 7 and the size is 13, so the slice from 8 to 11 is
// "one", which has no comma and counts as 1.
int CountParameters(std::string_view line) {
    const size_t afterThird = AfterSeparator(line, 3);
    if (afterThird == std::string_view::npos) return 0;
    const std::string_view inside = Slice(line, afterThird + 1, line.size() >= 2 ? line.size() - 2 : 0);
    if (inside.empty()) return 0;
    return 1 + static_cast<int>(std::count(inside.begin(), inside.end(), ','));
}

void InstructionDictionary::SetDictionaryFile(std::string_view folder, std::string_view fileName) {
    path_.assign(folder);
    path_.append(fileName);
}

std::vector<std::string> InstructionDictionary::ReadLines() {
    std::vector<std::string> lines;
    base::Result<std::string> text = files_.ReadAll(path_);
    if (!text) return lines;
    std::string_view rest = text.Value();
    // Blank lines inside the file are kept, as they count in the page numbers, but a final line
    // end adds no extra empty line.
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        // CountParameters measures back from the end of the line, so a "\r" left on "() " would
        // leave ")" inside the brackets and count 1 instead of 0.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Without a final "\n", end + 1 is one past the size; Slice turns that into an empty rest
        // and the loop ends.
        rest = Slice(rest, end + 1);
    }
    return lines;
}

// Control words are tried first and need no file; only then are the dictionary's lines searched.
// The lines are lowered but the keyword is not, so callers must pass it in lower case.
std::string InstructionDictionary::GetHelpPage(std::string_view keyword, int parameterCount, bool backslash) {
    // An empty keyword would match the first control word and every line.
    if (keyword.empty()) return {};
    const char separator = backslash ? '\\' : '/';
    std::string probe(keyword);
    probe += ',';
    // The comma ties the match to a keyword, because anchors in the table are followed by ";".
    // Thus "loop," finds the entry "loop,doloop" and not the end of an anchor "doloop".
    if (const size_t at = kControlWords.find(probe); at != std::string_view::npos) {
        const size_t anchor = at + probe.size();
        std::string page(kControlWordPage);
        page.append(Slice(kControlWords, anchor, kControlWords.find(';', anchor)));
        return page;
    }
    std::string needle = ";";
    needle += keyword;
    int lineNo = 0;
    for (const std::string& line : ReadLines()) {
        if (IsComment(line)) continue;
        // Counted before any test, so the number is the line's place among all lines that are not
        // comments, whether they match or not. The page names depend on it.
        ++lineNo;
        if (base::AsciiToLower(line).find(needle) == std::string::npos) continue;
        // Forms of one name differ by their parameter count, so a mismatch goes on to the next
        // line.
        if (CountParameters(line) != parameterCount) continue;
        std::string page = "1_object";
        page += separator;
        // The folder is the part before the first dot, "mesh" for "mesh.show", or the whole
        // keyword when it has no dot.
        page.append(keyword.substr(0, std::min(keyword.find('.'), keyword.size())));
        page += separator;
        page += CapitalizedParts(keyword);
        page += std::to_string(lineNo);
        page += ".html";
        return page;
    }
    return {};
}

// With the prefix "mesh.", the text after it decides the kind: "position.x.get;..." still has a
// dot and gives the object "position", while "show;() " gives the instruction "show".
MemberList InstructionDictionary::GetMemberList(std::string_view prefix) {
    MemberList list;
    std::string needle = ";";
    needle += prefix;
    for (const std::string& line : ReadLines()) {
        if (IsComment(line)) continue;
        // The search and the member name use the lowered copy; the display line takes its type and
        // parameters from the original, so these keep their case.
        const std::string lower = base::AsciiToLower(line);
        const size_t at = lower.find(needle);
        if (at == std::string::npos) continue;
        const std::string_view rest = Slice(lower, at + needle.size());
        const size_t dot = rest.find('.');
        const bool isObject = dot != std::string_view::npos;
        const std::string_view member = rest.substr(0, isObject ? dot : std::min(rest.find(';'), rest.size()));
        if (member.empty()) continue;
        // One binary search both keeps the names sorted and finds duplicates. The first line with
        // a member wins, so a later form of the same name does not change what is shown.
        const auto place = std::lower_bound(list.names.begin(), list.names.end(), member);
        if (place != list.names.end() && *place == member) continue;
        // Taken before the insertion, which invalidates place; the same index then keeps
        // displayLines in step with names.
        const auto index = place - list.names.begin();
        std::string display =
            isObject ? std::string(member) + "..." : MemberDisplayLine(member, line);
        list.names.insert(place, std::string(member));
        list.displayLines.insert(list.displayLines.begin() + index, std::move(display));
    }
    return list;
}

// The closing ";" in the needle keeps "mesh.show" from matching "mesh.showall". The lines are not
// lowered here, so the case must match too.
std::vector<std::string> InstructionDictionary::GetParameterList(std::string_view instruction) {
    std::vector<std::string> entries;
    std::string needle = ";";
    needle += instruction;
    needle += ';';
    for (const std::string& line : ReadLines()) {
        if (IsComment(line)) continue;
        const size_t at = line.find(needle);
        if (at == std::string::npos) continue;
        // From the second character after the name's closing ";" (past the
        // "(") to the line's last character but one (before the ")").
        const std::string_view inside =
            Slice(line, at + needle.size() + 1, line.empty() ? 0 : line.size() - 1);
        size_t from = 0;
        // For "x, y, z" the starts are 0, 2 and 5, and 8 ends the loop. The "<=" keeps an empty
        // entry after a trailing comma, while empty brackets add no entry at all.
        while (!inside.empty() && from <= inside.size()) {
            const size_t comma = std::min(inside.find(',', from), inside.size());
            entries.emplace_back(inside.substr(from, comma - from));
            from = comma + 1;
        }
        entries.emplace_back(kFormEnd);
    }
    return entries;
}

}  // namespace shell
