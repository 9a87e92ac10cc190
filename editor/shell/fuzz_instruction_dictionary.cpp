// Feeds arbitrary bytes to the dictionary readers and to code assist's
// text scans: the first line is the path, keyword or call text, the rest
// the dictionary. The sanitizers catch any read outside a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/testing/memory_file_system.h"
#include "editor/shell/assist_popups.h"
#include "editor/shell/code_assist.h"
#include "editor/shell/instruction_dictionary.h"

// Splits one input into a key and a dictionary, then runs both through the readers. The size of
// the input also picks the numeric arguments, so the same bytes repeat the same run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a newline find returns npos, which is cut to the input's size: the whole input is
    // the key and the body is empty.
    const size_t firstEnd = std::min(input.find('\n'), input.size());
    const std::string_view key = input.substr(0, firstEnd);
    // The clamp keeps substr from throwing when no newline is found. "ab\nc" gives key "ab" and
    // body "c".
    const std::string_view body = input.substr(std::min(firstEnd + 1, input.size()));

    base::testing::MemoryFileSystem files;
    files.Put("d/x.csv", body);
    shell::InstructionDictionary dictionary(files);
    dictionary.SetDictionaryFile("d/", "x.csv");
    // Volatile writes keep the compiler from dropping results nobody reads.
    static volatile size_t sink = 0;
    const shell::MemberList members = dictionary.GetMemberList(key);
    for (const std::string& line : members.displayLines) {
        const shell::MemberRowText row = shell::SplitMemberRow(line);
        sink = sink + row.name.size() + row.rest.size();
        sink = sink + shell::InsertionFor(line, line).text.size();
    }
    const std::vector<std::string> parameters = dictionary.GetParameterList(key);
    shell::ParameterHintModel hint;
    hint.SetParameters(parameters);
    // The index runs from 0 to 4 whatever the number of parameters, so it can lie past the end of
    // the list.
    hint.SetCurrentParameter(static_cast<int>(size % 5));
    // Stands in for font measuring: one unit per character, plus one when bold.
    sink = sink + hint.Plan([](std::string_view text, bool bold) { return static_cast<int>(text.size()) + bold; })
                      .texts.size();
    sink = sink + dictionary.GetHelpPage(key, static_cast<int>(size % 4), (size & 1) != 0).size();
    sink = sink + static_cast<size_t>(shell::CountParameters(key));
    sink = sink + static_cast<size_t>(shell::GetCurrentParameterPos(key).position);
    sink = sink + shell::FindOpenBracket(key).value_or(0);
    return 0;
}
