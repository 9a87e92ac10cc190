// The keyword lists read from an engine's tables: which class each word
// gets when several tables bring it.
#include "editor/shell/engine_vocabulary.h"

#include "editor/shell/later_parts.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using textedit::TokenClass;

// Never called: its address only makes the handler field non-null, which marks a row as a
// statement.
void Compile(StatementCompiler*) {}

InstructionEntry Instruction(const char* name) {
    InstructionEntry e{};
    e.name = name;
    return e;
}

TEST(BuildKeywordTable, TheFirstTableThatBringsAWordGivesItsClass) {
    // "Mesh" is also a class below, so it tests the order of the lists. "include" has no handler
    // and ends the statements.
    const StatementKeyword statements[] = {
        {"If", Compile, 0}, {"While", Compile, 0}, {"Mesh", Compile, 0}, {"include", nullptr, 0}, {"", nullptr, 0}};
    // Three rows are filled; the zeroed fourth has a null name and ends the table.
    ClassEntry classes[4]{};
    classes[0].name = "Mesh";
    classes[1].name = "Picture";
    classes[2].name = "Transition";
    // Most of these parts are already known from the lists before, so only "stack", "load" and "x"
    // are new here.
    InstructionEntry instructions[] = {Instruction("picture.transition.stack"), Instruction("Mesh.Load"),
                                       Instruction("while.x"), InstructionEntry{}};
    InstructionEntry global[] = {Instruction("Object.Hide"), InstructionEntry{}};
    NamedInstructionEntry named[3]{};
    named[0].instruction = Instruction("Sprite.Frame.Set");
    named[0].className = "Sprite";
    named[1].instruction = Instruction("Ignored.AfterTheEnd");  // no class name: the table ended

    EngineState engine{};
    engine.statementKeywords = statements;
    engine.classes = classes;
    engine.instructions = instructions;
    engine.globalInstructions = global;
    engine.namedInstructions = named;

    const textedit::KeywordTable table = BuildKeywordTable(engine);
    struct Case {
        const char* word;
        std::optional<TokenClass> want;
    };
    // Several words are looked up in another letter case than the tables use, such as "WHILE" for
    // "While", so the lookup must ignore case.
    const Case cases[] = {
        {"if", TokenClass::kInstruction},        {"WHILE", TokenClass::kInstruction},
        {"mesh", TokenClass::kInstruction},      {"picture", TokenClass::kObject},
        {"Transition", TokenClass::kObject},     {"stack", TokenClass::kProperty},
        {"load", TokenClass::kProperty},         {"x", TokenClass::kProperty},
        {"object", TokenClass::kProperty},       {"hide", TokenClass::kProperty},
        {"frame", TokenClass::kProperty},        {"set", TokenClass::kProperty},
        {"include", std::nullopt},               {"afterthe end", std::nullopt},
        {"ignored", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(table.Find(c.word), c.want);
    }
    // 3 statements, 2 classes, 3 new instruction parts, then "object" and "hide", then "sprite",
    // "frame" and "set": 3 + 2 + 3 + 2 + 3 = 13. A word entered twice would raise the count.
    EXPECT_EQ(table.Size(), 13);
}

TEST(BuildKeywordTable, SkipsTablesTheEngineLeftEmpty) {
    // All table pointers are null here, so each list has to check its pointer before reading the
    // first row.
    const EngineState empty{};
    EXPECT_EQ(BuildKeywordTable(empty).Size(), 0);

    ClassEntry classes[2]{};
    classes[0].name = "Picture";
    EngineState onlyClasses{};
    onlyClasses.classes = classes;
    textedit::KeywordTable table;
    // The same walk as BuildKeywordTable, done through single calls: the null tables before and
    // after the classes must not disturb the one that is there.
    for (int list = 0; list < kKeywordListCount; ++list)
        AddKeywordList(onlyClasses, static_cast<KeywordList>(list), table);
    EXPECT_EQ(table.Find("picture"), TokenClass::kObject);
    EXPECT_EQ(table.Size(), 1);
}

TEST(FillKeywordList, AddsTheBoundEnginesListsOneByOne) {
    ClassEntry classes[2]{};
    classes[0].name = "Picture";
    InstructionEntry instructions[] = {Instruction("picture.show"), InstructionEntry{}};
    EngineState engine{};
    engine.classes = classes;
    engine.instructions = instructions;

    LaterParts parts;
    parts.FillKeywordList(1);  // no engine yet: nothing to read
    EXPECT_EQ(parts.Keywords().Size(), 0);

    parts.BindEngine(&engine);
    // List 2 is filled while list 1 has not been, so "picture" comes in as part of "picture.show"
    // and not as a class name.
    parts.FillKeywordList(2);
    EXPECT_EQ(parts.Keywords().Find("picture"), TokenClass::kProperty) << "the lists' order decides";
    // 6 is one past the last list and -1 lies before the first. Both must add nothing, which
    // leaves the two words "picture" and "show".
    parts.FillKeywordList(6);
    parts.FillKeywordList(-1);
    EXPECT_EQ(parts.Keywords().Size(), 2);
}

}  // namespace
}  // namespace shell
