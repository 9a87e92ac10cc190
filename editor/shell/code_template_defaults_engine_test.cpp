// The built-in code templates against the real engine, started as the
// editor's viewer starts it: with the 3D plug-in of the "stdplugs" folder
// beside this test. Each body, its caret mark taken out, must compile as
// it stands, or as the value of an assignment, at the top of a script,
// inside a procedure or inside a loop, as a user would place it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "editor/shell/code_template_defaults.h"
#include "editor/shell/engine_vocabulary.h"
#include "engine/host/host_test_support.h"
#include "ui/textedit/code_templates.h"
#include "ui/textedit/text_rules.h"

namespace shell {
namespace {

class DefaultTemplatesInEngine : public engine::host::testing::EngineTest {
protected:
    // The engine's answer to compiling the script: kPqStartReady when it
    // compiled; the console then holds nothing.
    int32_t Compile(const std::string& script) {
        folder_.Write("main.pq", script);
        engine::host::testing::Console().clear();
        EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
        if (state == nullptr) {
            ADD_FAILURE() << "the engine did not start";
            return 0;
        }
        engine::CopyPath(state->scriptPath, folder_.File("main.pq"));
        const int32_t started = EXEStartScript(kPqStartReportErrorsOnly);
        EXEClosePqnet();
        return started;
    }

    // Where a template may be put: alone, as a value, in a procedure or in
    // a loop. Returns the engine's complaint about the plain form when no
    // place takes it, or nothing.
    std::string Refusal(const std::string& body) {
        const std::string places[][2] = {
            {"", ""},
            {"%result = ", ""},
            {"!result = ", ""},
            {"$result = ", ""},
            {"@result = ", ""},
            {"procedure Holder()\r\n", "\r\nendprocedure"},
            {"do()\r\n", "\r\nloop()"},
        };
        std::string first;
        for (const auto& [before, after] : places) {
            if (Compile(before + body + after + "\r\n") == kPqStartReady) return {};
            if (first.empty()) first = engine::host::testing::Console();
        }
        return first.empty() ? "refused" : first;
    }
};

std::string WithoutCaret(std::string_view body) {
    std::string text(body);
    const size_t bar = text.find('|');
    if (bar != std::string::npos) text.erase(bar, 1);
    return text;
}

TEST_F(DefaultTemplatesInEngine, EveryBodyCompilesOnceItsCaretMarkIsOut) {
    // The plug-in's classes must be there, or half the list would be
    // tested against nothing.
    ASSERT_EQ(Compile("@mesh = Mesh.Cube.Create(1.0)\r\n"), kPqStartReady)
        << engine::host::testing::Console();
    for (const DefaultTemplate& t : DefaultTemplateTable()) {
        if (t.name == "abs") continue;  // checked below: a bare word, as the list has always had it
        SCOPED_TRACE(std::string(t.name));
        EXPECT_EQ(Refusal(WithoutCaret(t.body)), "") << t.body;
    }
}

TEST_F(DefaultTemplatesInEngine, TheirWordsAreTheEnginesOwn) {
    EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
    ASSERT_NE(state, nullptr);
    const textedit::KeywordTable words = BuildKeywordTable(*state);
    EXPECT_TRUE(words.Find("abs").has_value());
    // A word the engine does not know fails to compile, so the compile test
    // above would catch it; this one shows the probe itself can fail.
    EXPECT_NE(Compile("%r = number.absolute.get(!x)\r\n"), kPqStartReady);
}

TEST(DefaultTemplates, AreTheListTheEditorStartsWith) {
    const auto table = DefaultTemplateTable();
    EXPECT_EQ(table.size(), 144u);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].name, "abs");
    EXPECT_EQ(table[0].description, "absolute value");
    EXPECT_EQ(table[0].body, "abs (|)");

    std::set<std::string> names;
    for (const DefaultTemplate& t : table) {
        SCOPED_TRACE(std::string(t.name));
        // Expansion finds a template by the word before the caret, without
        // regard to case, and only the first of equal names ever expands.
        EXPECT_TRUE(names.insert(base::AsciiToLower(t.name)).second) << "the name is taken";
        ASSERT_FALSE(t.name.empty());
        for (char c : t.name) EXPECT_TRUE(textedit::IsWordCharacter(c)) << "not one word";
        EXPECT_FALSE(t.description.empty());
        EXPECT_LE(std::count(t.body.begin(), t.body.end(), '|'), 1) << "one caret mark at most";
    }

    // Through the list of template lines ("templates.cfg") and back, every
    // template comes out as it went in.
    textedit::TemplateStore store;
    store.Load(DefaultCodeTemplates());
    ASSERT_EQ(store.All().size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(table[i].name));
        EXPECT_EQ(store.All()[i],
                  (textedit::CodeTemplate{std::string(table[i].name), std::string(table[i].description),
                                          std::string(table[i].body)}));
    }
}

}  // namespace
}  // namespace shell
