// Writing the dictionaries' lines. Both files use CR LF line ends, as the
// editor's other text files do, and plain ASCII.
#include "editor/shell/dictionary/dictionary_lines.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/ascii.h"

namespace shell::dictionary {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The kind word of each signature letter.
std::string_view KindOf(char letter) {
    // Case matters for n, f and h, whose capitals are the "var" kinds, while s and S share one
    // word. An unlisted letter still gets a word, so a signature yields one name per letter.
    switch (letter) {
        case 'n': return "int";
        case 'f': return "float";
        case 'h': return "object";
        case 's':
        case 'S': return "text";
        case 'N': return "int var";
        case 'F': return "float var";
        case 'H': return "object var";
        case 'l': return "label";
        default: return "value";
    }
}

// A name may hold no character the dictionaries or their readers split at
// (";", ",", brackets) or take for a path (".").
bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return base::AsciiIsLetter(c) || base::AsciiIsDigit(c) || c == ' ' || c == '_' || c == '$' || c == '%' ||
               c == '!' || c == '@';
    });
}

// Also drops a CR at the end, so text split at LF reads the same with CR LF line ends.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Returns at least one part and keeps empty ones: "a;;b" gives three, and empty text gives one
// empty part. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ',';
        joined += names[i];
    }
    return joined;
}

}  // namespace

// Reads one "name;signature;parameter names" entry per line, skipping blank lines and those
// starting with "#". The first fault ends the parse with a message such as "names.txt:3: ..."; no
// partial table is returned. A line "Foo.Bar;nS;count,title" is stored under "foo.bar" and "nS"
// with two names.
base::Result<ParameterNames> ParseParameterNames(std::string_view text, std::string_view sourceName) {
    ParameterNames table;
    int lineNo = 0;
    for (std::string_view line : Split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the source.
        ++lineNo;
        line = Trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        const auto error = [&](std::string_view what) {
            std::string message(sourceName);
            message += ':';
            message += std::to_string(lineNo);
            message += ": ";
            message += what;
            return base::Status::Error(std::move(message));
        };
        const std::vector<std::string_view> fields = Split(line, ';');
        if (fields.size() != 3) return error("expected \"name;signature;parameter names\"");
        // The name is lower-cased but the signature is not, because "n" and "N" are different
        // kinds.
        const std::string dottedName = base::AsciiToLower(Trimmed(fields[0]));
        const std::string signature(Trimmed(fields[1]));
        if (dottedName.empty()) return error("the instruction name is empty");
        std::vector<std::string> names;
        // An instruction without parameters has an empty third field. Splitting that would give
        // one empty name, which IsPlainName refuses, so it is left out here.
        if (!Trimmed(fields[2]).empty()) {
            for (std::string_view name : Split(fields[2], ',')) {
                name = Trimmed(name);
                if (!IsPlainName(name)) {
                    std::string what = "the parameter name \"";
                    what += name;
                    what += "\" is empty or holds a character other than letters, digits, blanks and _$%!@";
                    return error(what);
                }
                names.emplace_back(name);
            }
        }
        // Names and signature letters are matched by position, so their counts must agree. "nS"
        // with one name is refused.
        if (names.size() != signature.size()) {
            std::string what = std::to_string(names.size());
            what += " parameter names for the signature \"";
            what += signature;
            what += "\"";
            return error(what);
        }
        // emplace leaves an existing entry alone and reports false, so a repeat is an error rather
        // than a silent override. The same name with another signature is a separate entry.
        if (!table.emplace(std::pair{dottedName, signature}, std::move(names)).second) {
            return error("the instruction and signature are named twice");
        }
    }
    return table;
}

// Makes names from the kinds when the table has none. The first pass counts each kind, the second
// numbers those that occur more than once: "nnf" gives int1, int2, float. Counting goes by word,
// not letter, so "sS" gives text1, text2. The map keys are views of KindOf's literals, which last
// for the whole run.
std::vector<std::string> DerivedParameterNames(std::string_view signature) {
    std::map<std::string_view, int> total;
    for (char letter : signature) ++total[KindOf(letter)];
    std::map<std::string_view, int> seen;
    std::vector<std::string> names;
    for (char letter : signature) {
        const std::string_view kind = KindOf(letter);
        std::string name(kind);
        if (total[kind] > 1) name += std::to_string(++seen[kind]);
        names.push_back(std::move(name));
    }
    return names;
}

// The lookup needs an exact match of both parts, and ParseParameterNames stores the instruction
// name in lower case.
std::vector<std::string> NamesOf(const RegisteredForm& form, const ParameterNames& table) {
    const auto found = table.find({form.dottedName, form.signature});
    return found != table.end() ? found->second : DerivedParameterNames(form.signature);
}

// An unlisted type gives empty text, so the dictionary line keeps its field but leaves it blank.
std::string_view ResultTypeName(uint32_t resultType) {
    switch (resultType) {
        case kPqTypeInteger: return "integer";
        case kPqTypeString: return "text";
        case kPqTypeObject: return "object";
        case kPqTypeFloat: return "float";
        default: return "";
    }
}

// The first form of each name and signature pair stays, and the order is kept. The set is captured
// by reference, so copies of the predicate made by the algorithm share it.
std::vector<RegisteredForm> WithoutRepeats(std::vector<RegisteredForm> forms) {
    std::set<std::pair<std::string, std::string>> seen;
    std::erase_if(forms, [&](const RegisteredForm& form) {
        return !seen.insert({form.dottedName, form.signature}).second;
    });
    return forms;
}

// The header line starts with 0 and entries with 1. A form "foo.bar" with signature "nn", an
// integer result and no table entry becomes "1;integer;foo.bar;(int1,int2) ", including the blank
// after the bracket.
std::string MemberDictionaryText(const std::vector<RegisteredForm>& forms, const ParameterNames& table) {
    std::string text = "0;result type;instruction;(parameters)";
    text += kLineEnd;
    for (const RegisteredForm& form : forms) {
        text += "1;";
        text += ResultTypeName(form.resultType);
        text += ';';
        text += form.dottedName;
        text += ";(";
        text += JoinedNames(NamesOf(form, table));
        text += ") ";
        text += kLineEnd;
    }
    return text;
}

// Has no result type field and no blank after the bracket: the same form becomes
// "1;foo.bar;(int1,int2)". A form without parameters keeps its empty brackets.
std::string ParameterDictionaryText(const std::vector<RegisteredForm>& forms, const ParameterNames& table) {
    std::string text = "0;instruction;(parameters)";
    text += kLineEnd;
    for (const RegisteredForm& form : forms) {
        text += "1;";
        text += form.dottedName;
        text += ";(";
        text += JoinedNames(NamesOf(form, table));
        text += ')';
        text += kLineEnd;
    }
    return text;
}

}  // namespace shell::dictionary
