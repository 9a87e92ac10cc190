/*
 * Checks the names table, the derived names and the written dictionary text without starting an
 * engine. The first three tests feed short strings to the parser and to the name deriver. The last
 * one thins a hand-made list of forms, writes both dictionaries into a memory file system and
 * reads them back through InstructionDictionary, so writer and reader can't drift apart on
 * separators or line layout unnoticed.
 */
#include "editor/shell/dictionary/dictionary_lines.h"

#include <gtest/gtest.h>

#include "editor/shell/instruction_dictionary.h"
#include "base/testing/memory_file_system.h"

namespace shell::dictionary {
namespace {

using ::testing::ElementsAre;

TEST(ParameterNameTable, ReadsNamesByInstructionAndSignature) {
    // The key is stored in lower case although the table says Number.Random.Get, and the blank
    // after the comma is not part of the name "high".
    const base::Result<ParameterNames> table = ParseParameterNames(
        "# comment\r\n\r\nNumber.Random.Get;nn;low, high\r\nmesh.show;;\r\nmesh.show;n;mode\r\n", "names.txt");
    ASSERT_TRUE(table) << table.Message();
    EXPECT_THAT(table.Value().at({"number.random.get", "nn"}), ElementsAre("low", "high"));
    // An empty signature with no names is still an entry of its own, beside the form with "n";
    // at() would throw if it were absent.
    EXPECT_TRUE(table.Value().at({"mesh.show", ""}).empty());
    EXPECT_THAT(table.Value().at({"mesh.show", "n"}), ElementsAre("mode"));
}

TEST(ParameterNameTable, BadLinesAreErrorsWithTheirPlace) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    const Case cases[] = {
        {"a.b;nn;x\n", "names.txt:1: 1 parameter names for the signature \"nn\""},
        {"\na.b;n\n", "names.txt:2: expected \"name;signature;parameter names\""},
        {"a.b;n;x.y\n", "names.txt:1: the parameter name \"x.y\" is empty or holds a character other than letters, "
                        "digits, blanks and _$%!@"},
        {"a.b;nn;x,\n", "names.txt:1: the parameter name \"\" is empty or holds a character other than letters, "
                        "digits, blanks and _$%!@"},
        {"a.b;n;x\nA.B;n;y\n", "names.txt:2: the instruction and signature are named twice"},
        {";n;x\n", "names.txt:1: the instruction name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const base::Result<ParameterNames> table = ParseParameterNames(c.text, "names.txt");
        ASSERT_FALSE(table);
        EXPECT_EQ(table.Message(), c.message);
    }
}

TEST(DerivedNames, ComeFromTheSignatureLetters) {
    EXPECT_THAT(DerivedParameterNames("nfhs"), ElementsAre("int", "float", "object", "text"));
    // A variable parameter is a kind of its own here: "float var" gets no number although two
    // plain floats precede it. In the next check s and S both give "text" and share one numbering.
    EXPECT_THAT(DerivedParameterNames("ffnF"), ElementsAre("float1", "float2", "int", "float var"));
    EXPECT_THAT(DerivedParameterNames("sSl"), ElementsAre("text1", "text2", "label"));
    EXPECT_TRUE(DerivedParameterNames("").empty());
}

// The written lines read back through the editor's own readers.
TEST(DictionaryText, ReadsBackThroughTheReaders) {
    const std::vector<RegisteredForm> forms = WithoutRepeats({
        {"mesh.position.set", "fff", 0},
        {"mesh.show", "", 0},
        {"mesh.show", "n", 1},
        {"mesh.show", "", 0},  // a repeat
        {"number.random.get", "nn", 1},
    });
    // Five forms go in and four remain: only the second mesh.show with an empty signature goes, as
    // "n" makes a different form.
    ASSERT_EQ(forms.size(), 4u);
    ParameterNames table;
    table[{"number.random.get", "nn"}] = {"low", "high"};
    base::testing::MemoryFileSystem files;
    files.Put("d/DumpSamples.csv", MemberDictionaryText(forms, table));
    files.Put("d/DumpSamples2.csv", ParameterDictionaryText(forms, table));
    InstructionDictionary dictionary(files);

    dictionary.SetDictionaryFile("d/", kMemberDictionaryName);
    // Both forms of mesh.show collapse into one display line, while the deeper mesh.position.set
    // shows up as the branch "position...".
    EXPECT_THAT(dictionary.GetMemberList("mesh.").displayLines,
                ElementsAre("position...", "show : procedure() "));
    EXPECT_THAT(dictionary.GetMemberList("mesh.position.").displayLines,
                ElementsAre("set : procedure(float1,float2,float3) "));
    EXPECT_THAT(dictionary.GetMemberList("number.random.").displayLines,
                ElementsAre("get : function(low,high) : integer"));
    EXPECT_EQ(dictionary.GetHelpPage("mesh.show", 1, false), "1_object/mesh/MeshShow3.html");

    dictionary.SetDictionaryFile("d/", kParameterDictionaryName);
    // The "***" closes the list of one form. The form without parameters therefore leaves a lone
    // "***" before "int" of the second form.
    EXPECT_THAT(dictionary.GetParameterList("mesh.show"), ElementsAre("***", "int", "***"));
    EXPECT_THAT(dictionary.GetParameterList("number.random.get"), ElementsAre("low", "high", "***"));
}

}  // namespace
}  // namespace shell::dictionary
