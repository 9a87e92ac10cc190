// The instruction dictionaries that feed code assist and context help: two
// text files beside the editor, one instruction form per line, fields split
// by ";". "DumpSamples.csv" lists "flag;result type;dotted name;(parameters) "
// and names the help pages; "DumpSamples2.csv" lists "flag;dotted name;(parameters)"
// for the parameter hint. A line whose first character is "0" is a comment
// to every reader. The files are outside data: every rule below is clamped
// to the line's text, so a short, empty or malformed line yields nothing
// rather than a read outside it. A missing file gives empty results, and
// the file is read anew on each call (nothing is cached).
#ifndef ORBELIN_EDITOR_SHELL_INSTRUCTION_DICTIONARY_H
#define ORBELIN_EDITOR_SHELL_INSTRUCTION_DICTIONARY_H

#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

namespace shell {

constexpr std::string_view kMemberDictionaryName = "DumpSamples.csv";
constexpr std::string_view kParameterDictionaryName = "DumpSamples2.csv";
// The entry that ends each form of an instruction in a parameter list.
constexpr std::string_view kFormEnd = "***";

// The number of parameters of a "DumpSamples.csv" line: the text after its
// third ";" without that text's first character and the line's last two
// characters; 0 when that is empty, else 1 + its "," count.
int CountParameters(std::string_view line);

// What GetMemberList finds, index for index: the member names, sorted, and
// the lines the member list shows for them.
struct MemberList {
    std::vector<std::string> names;
    std::vector<std::string> displayLines;
};

class InstructionDictionary {
public:
    explicit InstructionDictionary(base::FileSystem& files) : files_(files) {}

    // Selects the dictionary the next calls read: folder (ending with its
    // separator) + file name.
    void SetDictionaryFile(std::string_view folder, std::string_view fileName);
    const std::string& Path() const { return path_; }

    // The help page of an instruction (with its parameter count) or of a
    // control word; separator "\" for local help files (backslash true),
    // "/" for online help. Empty when nothing matches.
    std::string GetHelpPage(std::string_view keyword, int parameterCount, bool backslash);
    // The members after a dotted path ending with "." (lower case): the
    // objects below it ("name...") and its instructions ("name : function
    // (params) : type").
    MemberList GetMemberList(std::string_view prefix);
    // The parameters of every form of an instruction named exactly as given,
    // each form followed by kFormEnd; blanks in the entries are kept.
    std::vector<std::string> GetParameterList(std::string_view instruction);

private:
    // The selected file's lines (line ends removed); none when it is missing.
    std::vector<std::string> ReadLines();

    base::FileSystem& files_;
    std::string path_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_INSTRUCTION_DICTIONARY_H
