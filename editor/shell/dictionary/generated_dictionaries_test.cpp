// The dictionaries written at build time against the registry of an engine
// started here with the same plug-ins: every registered form is listed once
// in each file, with its parameter count, and the readers find them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/file_system.h"
#include "editor/shell/dictionary/dictionary_lines.h"
#include "editor/shell/dictionary/registry_forms.h"
#include "editor/shell/instruction_dictionary.h"
#include "engine/host/host_test_support.h"

namespace shell {
namespace {

using FormCounts = std::map<std::pair<std::string, int>, int>;  // (name, parameters) -> lines

// Supplies both sides of the comparison: Registered() counts the forms of a running engine, and
// Lines() reads the files the build wrote.
class GeneratedDictionaries : public engine::host::testing::EngineTest {
protected:
    // Every (class.instruction, parameter count) of the registry, counted
    // once per distinct signature.
    FormCounts Registered() {
        EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
        EXPECT_NE(state, nullptr);
        FormCounts counts;
        // EXPECT_NE doesn't leave the function, so the null state is turned away here; the empty
        // result then stops the caller at its own assertion.
        if (state == nullptr) return counts;
        std::map<std::string, bool> seen;
        for (int32_t c = 0; c < state->classCount; ++c) {
            const ClassEntry& cls = state->classes[c];
            for (int32_t i = 0; i < cls.listCount; ++i) {
                const InstructionEntry& entry = *cls.instructionList[i].entry;
                const std::string name = base::AsciiToLower(cls.name) + "." + base::AsciiToLower(entry.name);
                // The signature takes part in the duplicate check but not in the count's key,
                // because the files hold parameter names instead of signature letters. If one
                // instruction has the forms "nn" and "ff", its key (name, 2) reaches 2, and the
                // files must then list two lines with two parameters.
                if (seen.emplace(name + ";" + entry.signature, true).second) {
                    ++counts[{name, static_cast<int>(std::string_view(entry.signature).size())}];
                }
            }
        }
        return counts;
    }

    // Returns the form lines of one dictionary without their CR LF. An unreadable file fails the
    // test and gives an empty list.
    static std::vector<std::string> Lines(std::string_view fileName) {
        std::string path = ORBELIN_DICTIONARY_FOLDER;
        path += fileName;
        base::Result<std::string> text = base::RealFileSystem().ReadAll(path);
        EXPECT_TRUE(text) << path;
        std::vector<std::string> lines;
        if (!text) return lines;
        std::string_view rest = text.Value();
        while (!rest.empty()) {
            const size_t end = rest.find("\r\n");
            EXPECT_NE(end, std::string_view::npos) << "every line ends with CR LF";
            // Without this break a missing CR LF would leave end at npos, and end + 2 would wrap
            // round to a small number, so the loop would go on through the text in wrong steps.
            if (end == std::string_view::npos) break;
            // The header line begins with "0" and form lines with "1", so the first character is
            // enough to drop the header.
            if (rest.front() != '0') lines.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end + 2);
        }
        return lines;
    }
};

TEST_F(GeneratedDictionaries, ListEveryRegisteredFormOnce) {
    const FormCounts registered = Registered();
    ASSERT_FALSE(registered.empty());

    FormCounts members;
    for (const std::string& line : Lines(kMemberDictionaryName)) {
        // Searching from index 2 skips the leading "1;" and stops at the separator after the type.
        // With no result type the line starts "1;;", the separator found is the one at index 2
        // itself, and the name starts at 3.
        const size_t nameStart = line.find(';', 2) + 1;
        const std::string name = line.substr(nameStart, line.find(';', nameStart) - nameStart);
        ++members[{name, CountParameters(line)}];
    }
    // Whole maps are compared, so a form missing from the file, one the registry lacks and a line
    // written twice all fail.
    EXPECT_EQ(members, registered);

    FormCounts parameters;
    for (const std::string& line : Lines(kParameterDictionaryName)) {
        const std::string name = line.substr(2, line.find(';', 2) - 2);
        // The 2 taken off stands for the two parentheses: in "1;a.b;(x,y)" the length is 11 and
        // "(" is at 6, which leaves 3 characters, "x,y". This relies on ")" being the last
        // character of the line.
        const std::string inside = line.substr(line.find('(') + 1, line.size() - line.find('(') - 2);
        // Commas separate the names, so there is one name more than commas, except that empty
        // parentheses mean none.
        const int count = inside.empty() ? 0 : 1 + static_cast<int>(std::count(inside.begin(), inside.end(), ','));
        ++parameters[{name, count}];
    }
    EXPECT_EQ(parameters, registered);
}

TEST_F(GeneratedDictionaries, ReadersFindTheEnginesMembersAndNamedParameters) {
    InstructionDictionary dictionary(base::RealFileSystem());
    dictionary.SetDictionaryFile(ORBELIN_DICTIONARY_FOLDER, kMemberDictionaryName);
    const MemberList number = dictionary.GetMemberList("number.");
    EXPECT_NE(std::find(number.displayLines.begin(), number.displayLines.end(), "random..."),
              number.displayLines.end());
    const MemberList random = dictionary.GetMemberList("number.random.");
    // Must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(random.displayLines.size(), 1u);
    // "low" and "high" can't be derived from signature letters, so finding them shows that the
    // names table was used when the files were written.
    EXPECT_EQ(random.displayLines[0], "get : function(low,high) : integer");

    dictionary.SetDictionaryFile(ORBELIN_DICTIONARY_FOLDER, kParameterDictionaryName);
    EXPECT_EQ(dictionary.GetParameterList("number.random.get"), (std::vector<std::string>{"low", "high", "***"}));
}

// A name line for a form the registry does not hold (a misspelt
// instruction, a signature that changed) is silently never used: every
// line of the table must still name a registered form.
TEST_F(GeneratedDictionaries, EveryNamedFormOfTheTableIsRegistered) {
    base::Result<std::string> text = base::RealFileSystem().ReadAll(ORBELIN_PARAMETER_NAMES);
    ASSERT_TRUE(text) << ORBELIN_PARAMETER_NAMES;
    base::Result<dictionary::ParameterNames> table =
        dictionary::ParseParameterNames(text.Value(), ORBELIN_PARAMETER_NAMES);
    ASSERT_TRUE(table);
    EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
    ASSERT_NE(state, nullptr);
    std::map<std::pair<std::string, std::string>, bool> registered;
    // The keys match without further conversion because RegisteredForms and ParseParameterNames
    // both put the dotted name in lower case. The signature must match letter for letter.
    for (const dictionary::RegisteredForm& form : dictionary::RegisteredForms(*state)) {
        registered[{form.dottedName, form.signature}] = true;
    }
    for (const auto& [form, names] : table.Value()) {
        EXPECT_TRUE(registered.count(form) != 0) << form.first << ";" << form.second;
    }
}

}  // namespace
}  // namespace shell
