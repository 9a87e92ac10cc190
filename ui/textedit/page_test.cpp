/*
 * Drives whole pages without a window, through the same calls a shell or view would make. The
 * tests follow edits, marks and searches on one page, the split between a parser's preset and the
 * page's own options, the notices that go from a shared parser through its pages to their
 * watchers, and the choice of template store. Parsers and template stores are declared before the
 * pages that use them, so they are destroyed after them.
 */
#include "ui/textedit/page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textedit {
namespace {

// Counts the notices, so a test can tell one from none or two.
struct LookCounter : PageWatcher {
    int calls = 0;
    void PageLookChanged() override { ++calls; }
};

KeywordTable Words() {
    KeywordTable words;
    words.Add("while", TokenClass::kInstruction);
    return words;
}

// Everything a page does without a window: edit, mark, search, expand.
TEST(Page, EditsMarksAndSearchesWithoutAWindow) {
    Parser parser;
    parser.SetKeywords(Words());
    Page page(&parser);
    page.path = "C:\\scripts\\demo.pq";
    page.document().SetText("while a\r\n  b = a\r\nwhile b");
    EXPECT_EQ(page.lexer().RunsOf(0).front().tokenClass, TokenClass::kInstruction);

    page.editor().MoveTo({1, 2});
    page.editor().ReplaceSelection("x");
    EXPECT_EQ(page.document().Line(1), "  xb = a");
    // The mark is set between the edit and its undo: undo takes back the text and leaves the mark.
    page.document().SetLineMark(2, 13, true);
    page.editor().Undo();
    EXPECT_EQ(page.document().Line(1), "  b = a");
    EXPECT_TRUE(page.document().HasLineMark(2, 13));

    page.searchText = "while";
    page.editor().MoveTo({0, 1});
    ASSERT_TRUE(page.FindNext(page.searchText, {}));
    EXPECT_EQ(page.editor().SelectionStart(), (Position{2, 0}));
    EXPECT_EQ(page.editor().SelectedText(), "while");
    // A failed search leaves the earlier selection in place.
    EXPECT_FALSE(page.FindNext("nowhere", {}));
    EXPECT_EQ(page.editor().SelectionStart(), (Position{2, 0}));
}

// The preset gives a new page its options; after that the page keeps its
// own, and the caret model follows them.
TEST(Page, OptionsStartFromThePresetAndStayThePagesOwn) {
    ParserStyle style = BuiltInPreset(1);
    style.options = kOptSyntaxHighlight | kOptAutoIndent;
    style.defaultTabStop = 4;
    Parser parser(style);
    Page page(&parser);
    EXPECT_EQ(page.Options().tabWidth, 4);
    EXPECT_TRUE(page.editor().options.autoIndent);
    EXPECT_TRUE(page.Highlighted());

    PageOptions own = page.Options();
    // Replaces all the bits, so auto indent and highlighting go off while the parser stays set.
    own.options = kOptTabToColumn;
    own.tabWidth = 0;  // a damaged setting still tabs
    page.SetOptions(own);
    EXPECT_FALSE(page.editor().options.autoIndent);
    EXPECT_TRUE(page.editor().options.smartTab);
    EXPECT_FALSE(page.Highlighted());

    style.options = kOptAutoIndent | kOptSyntaxHighlight;
    // The parser gets the highlight and indent bits again, yet the page's options must stay equal
    // to own.
    parser.SetStyle(style);
    EXPECT_EQ(page.Options(), own);
    page.document().SetText("ab");
    page.editor().MoveTo({0, 1});
    // Even at tab width 0, Tab moves the text on by one space.
    page.editor().Tab();
    EXPECT_EQ(page.document().Line(0), "a b");
}

TEST(Page, AParserChangeReachesEveryPageThatUsesIt) {
    Parser first;
    Parser second;
    Page a(&first);
    Page b(&first);
    Page text;
    // The counters join after the pages are built, so the notice sent during construction is not
    // counted.
    LookCounter seenA, seenB, seenText;
    a.AddWatcher(&seenA);
    b.AddWatcher(&seenB);
    text.AddWatcher(&seenText);

    first.SetKeywords(Words());
    EXPECT_EQ(seenA.calls, 1);
    EXPECT_EQ(seenB.calls, 1);
    a.document().SetText("while");
    EXPECT_EQ(a.lexer().RunsOf(0).front().tokenClass, TokenClass::kInstruction);

    // Changing the parser is itself a look change, which brings the count to 2; the later style
    // change of the first parser must not add to it.
    b.SetParser(&second);
    EXPECT_EQ(seenB.calls, 2);
    first.SetStyle(BuiltInPreset(3));
    EXPECT_EQ(seenA.calls, 2);
    EXPECT_EQ(seenB.calls, 2);  // no longer on that parser
    EXPECT_EQ(seenText.calls, 0);
    EXPECT_FALSE(text.Highlighted());
    text.document().SetText("while");
    // The same word that is an instruction on page a is a plain identifier on a page without a
    // parser.
    EXPECT_EQ(text.lexer().RunsOf(0).front().tokenClass, TokenClass::kIdentifier);
    // The counters are declared after the pages and so are destroyed first; they leave the lists
    // before that.
    a.RemoveWatcher(&seenA);
    b.RemoveWatcher(&seenB);
    text.RemoveWatcher(&seenText);
}

TEST(Page, ACodeTemplateExpandsUnlessTheHookEmptiesIt) {
    TemplateStore templates;
    templates.Load({"[if | if block]", "if |", "endif"});
    Page page;
    EXPECT_FALSE(page.ExpandTemplate());  // no templates given
    page.templates = &templates;
    page.document().SetText("  if");
    page.editor().MoveTo({0, 4});
    std::string seen;
    // The hook copies the text and then empties it, which cancels the expansion.
    EXPECT_FALSE(page.ExpandTemplate([&](std::string& text) {
        seen = text;
        text.clear();
    }));
    // The hook sees the finished text: the caret sign is gone and the second line has the
    // two-space indent of the first.
    EXPECT_EQ(seen, "if \r\n  endif");
    EXPECT_EQ(page.document().Text(), "  if");
    // A cancelled expansion must not leave an undo step behind.
    EXPECT_FALSE(page.document().CanUndo());
    EXPECT_TRUE(page.ExpandTemplate([](std::string&) {}));
    EXPECT_EQ(page.document().Text(), "  if \r\n  endif");
    // The indent takes columns 0 and 1, "if" 2 and 3 and the blank 4, so the caret lands at 5,
    // where the template has its bar.
    EXPECT_EQ(page.editor().Caret(), (Position{0, 5}));
}

TEST(Page, WithoutTemplatesOfItsOwnThePageExpandsItsParsers) {
    Parser custom(BuiltInPreset(4));
    Parser plain;
    Page a(&custom);
    Page b(&custom);
    a.document().SetText("abs");
    a.editor().MoveTo({0, 3});
    EXPECT_FALSE(a.ExpandTemplate());  // the parser's store is empty

    // One load of the shared store reaches every page of the parser.
    custom.Templates().Load({"[abs | absolute value]", "abs (|)"});
    EXPECT_TRUE(a.ExpandTemplate());
    EXPECT_EQ(a.document().Text(), "abs ()");
    b.document().SetText("abs");
    b.editor().MoveTo({0, 3});
    // The text and the caret stay as they are while the parser is swapped, so only the store
    // decides the result. The failed try changes nothing, and the word can still expand once the
    // first parser is back.
    b.SetParser(&plain);
    EXPECT_FALSE(b.ExpandTemplate());  // another parser, another store
    b.SetParser(&custom);
    EXPECT_TRUE(b.ExpandTemplate());
}

}  // namespace
}  // namespace textedit
