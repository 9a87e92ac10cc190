/*
 * Checks the template menu's portable half without a window or a disk. The scan runs over an
 * in-memory file system and is compared as a whole tree together with its path list. Insertion
 * runs on a real document and edit model, so undo is covered too. The code-template guard is
 * tested twice: through the lexer's own tokens, and on hand-made contexts that reach one condition
 * at a time.
 */
#include "editor/shell/templates_menu.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

// Ends with a separator because the scan appends names directly to it, and holds only backslashes,
// so the scanned paths use them too.
constexpr char kRoot[] = "c:\\ed\\Templates\\Script\\";

TemplateMenuItem Leaf(std::string caption, int tag) { return TemplateMenuItem{std::move(caption), false, tag, {}}; }
// The tag of -1 is what the scan leaves on a sub-menu; the comparison of trees covers it.
TemplateMenuItem Sub(std::string caption, std::vector<TemplateMenuItem> children) {
    return TemplateMenuItem{std::move(caption), true, -1, std::move(children)};
}

// "zloop.pqt" shows the title trimmed, "Blank.pqt" the fall back to the file name, and "deep.PQT"
// both the case-blind extension and the last TITLE= line winning. "empty" holds a file but no
// template and "bare" nothing, so neither gets a sub-menu.
TEST(TemplatesMenu, ScanBuildsSubMenusBeforeItemsAndSkipsEmptyFolders) {
    base::testing::MemoryFileSystem fs;
    fs.Put(std::string(kRoot) + "zloop.pqt", "; a loop\r\nTITLE= Loop \r\n");
    fs.Put(std::string(kRoot) + "Blank.pqt", "no title here\r\n");
    fs.Put(std::string(kRoot) + "notes.txt", "not a template");
    fs.Put(std::string(kRoot) + "a\\b\\deep.PQT", "TITLE=first\r\nTITLE=Deep one\r\n");
    fs.Put(std::string(kRoot) + "empty\\readme.txt", "");
    ASSERT_TRUE(fs.MakeFolder(std::string(kRoot) + "bare").IsOk());

    TemplateMenuItem root;
    std::vector<std::string> list;
    ScanScriptTemplates(fs, kRoot, "", root, list);

    // Items follow the file names, not the captions, and come after the sub-menus: "a" is first
    // although "Blank.pqt" sorts before it.
    const TemplateMenuItem expected =
        Sub("", {Sub("a", {Sub("b", {Leaf("Deep one", 0)})}), Leaf("Blank", 1), Leaf("Loop", 2)});
    EXPECT_EQ(root.children, expected.children);
    EXPECT_EQ(list, (std::vector<std::string>{"a\\b\\deep.PQT", "Blank.pqt", "zloop.pqt"}));
}

TEST(TemplatesMenu, ScanOfAMissingFolderAddsNothing) {
    base::testing::MemoryFileSystem fs;
    TemplateMenuItem root;
    std::vector<std::string> list;
    ScanScriptTemplates(fs, kRoot, "", root, list);
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(list.empty());
}

TEST(TemplatesMenu, IndentComesFromTheNearestLineAboveElseBelow) {
    const std::vector<std::string> page = {"if(%a)", "    print(\"x\")", "", "   ", "", "endif()"};
    EXPECT_EQ(TemplateIndent(page, 2), 4);  // blank lines above are passed over
    EXPECT_EQ(TemplateIndent(page, 5), 4);
    EXPECT_EQ(TemplateIndent(page, 0), 0);  // nothing above: the caret's line
    EXPECT_EQ(TemplateIndent({"", "\t\tx"}, 0), 2);  // a tab counts as one
    EXPECT_EQ(TemplateIndent({""}, 0), 0);
    // With no lines at all neither loop runs, and the fallback of 0 is returned.
    EXPECT_EQ(TemplateIndent({}, 0), 0);
}

TEST(TemplatesMenu, IndentedTextGivesEveryLineTheBlanks) {
    EXPECT_EQ(IndentTemplateText("a()\r\nb()", 4), "    a()\r\n    b()\r\n");
    // A lone LF becomes CR LF, and the final one doesn't produce a third, blank line.
    EXPECT_EQ(IndentTemplateText("a()\nb()\n", 2), "  a()\r\n  b()\r\n");
    // An indent of 0 adds no final line end; InsertTemplateLines has to supply it.
    EXPECT_EQ(IndentTemplateText("a()\r\nb()", 0), "a()\r\nb()");
}

TEST(TemplatesMenu, InsertedTemplateGoesAboveTheCaretLineAsOneUndoStep) {
    struct Case {
        const char* page;
        textedit::Position caret;
        const char* generated;
        const char* expected;
        textedit::Position caretAfter;
    };
    const Case cases[] = {
        // Indented like the line above; the caret's line is not split.
        {"if(%a)\r\n    x()\r\nendif()", {2, 3}, "a()\r\nb()", "if(%a)\r\n    x()\r\n    a()\r\n    b()\r\nendif()",
         {4, 0}},
        // An empty page: no indentation, and the text still ends its line.
        {"", {0, 0}, "a()\r\nb()", "a()\r\nb()\r\n", {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        textedit::Document document;
        document.SetText(c.page);
        textedit::EditModel editor(document);
        editor.MoveTo(c.caret);
        InsertTemplateLines(editor, c.generated);
        EXPECT_EQ(document.Text(), c.expected);
        EXPECT_EQ(editor.Caret(), c.caretAfter);
        EXPECT_TRUE(document.Modified());
        document.Undo();
        EXPECT_EQ(document.Text(), c.page);
        // One Undo brought the page back, and nothing is left to undo: the insertion was a single
        // step, and SetText added none.
        EXPECT_FALSE(document.CanUndo());
    }
}

TEST(TemplatesMenu, FilesToOpenAreTrimmedNamesOfTheList) {
    // Only the blanks around a name go, so the one inside "a b.pq" stays; the empty pieces after
    // the last two commas are dropped.
    EXPECT_EQ(TemplateFilesToOpen(" c:\\a b.pq , d.txt,,"), (std::vector<std::string>{"c:\\a b.pq", "d.txt"}));
    EXPECT_TRUE(TemplateFilesToOpen("").empty());
}

TEST(TemplatesMenu, CodeTemplatesAtTheCaretReadTheHighlightersToken) {
    struct Case {
        const char* line;
        bool enabled;
        bool allowed;
    };
    // The semicolon, the "//" and the leading slash refuse their rows by the text alone. The open
    // string has none of these, so that row depends on the class the lexer gives the token.
    const Case cases[] = {
        {"    fo", true, true},     {"    fo", false, false},       {"x = 1; fo", true, false},
        {"// fo", true, false},     {"/* a comment fo", true, false}, {"print(\"fo", true, false},
        {"", true, false},
    };
    textedit::KeywordTable keywords;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        textedit::Document document;
        document.SetText(std::string("a()\r\n") + c.line + "\r\nb()");
        textedit::Lexer lexer(document, keywords);
        textedit::EditModel editor(document);
        editor.MoveTo({1, static_cast<int>(std::string_view(c.line).size())});
        EXPECT_EQ(CodeTemplateAllowedAt(editor, lexer, c.enabled), c.allowed);
    }
}

TEST(TemplatesMenu, CodeTemplatesExpandOnlyInPlainCode) {
    struct Case {
        std::string_view before, token;
        bool enabled;
        int syntaxClass;
        bool allowed;
    };
    const Case cases[] = {
        {"  for", "for", true, 0, true},
        {"", "for", true, 0, false},           // nothing before the caret
        {"x; for", "for", true, 0, false},     // after a comment mark
        {"a // for", "for", true, 0, false},   //
        {"  /*for", "/*for", true, 5, false},  // inside a block comment token
        {"/for", "for", true, 0, false},       //
        {"  for", "for", false, 0, false},     // the preference is off
        {"  \"for", "for", true, 1, false},    // syntax classes 1, 2, 4 and 6
        {"  for", "for", true, 2, false},      //
        {"  for", "for", true, 4, false},      //
        {"  for", "for", true, 6, false},      //
        {"  for", "for", true, 3, true},
    };
    for (const Case& c : cases) {
        // The braces fill CodeTemplateContext by position, so reordering its fields would change
        // what these rows test.
        EXPECT_EQ(CodeTemplateAllowed({c.before, c.token, c.enabled, c.syntaxClass}), c.allowed)
            << "before '" << c.before << "' class " << c.syntaxClass;
    }
}

}  // namespace
}  // namespace shell
