/*
 * Checks page numbering, the choice of the current page and the recent lists without any window,
 * along with the splitting of paths. The page tests start from ThreePages(), where the last page
 * appended is current. The recent lists are plain vectors, filled past their limit to see what
 * falls off.
 */
#include "editor/shell/page_list.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// The first argument false makes all three script pages, c.txt included; only the name is changed
// afterwards.
PageList ThreePages() {
    PageList pages;
    for (const char* name : {"c:\\a.pq", "c:\\b.pq", "c:\\c.txt"}) {
        auto page = NewEditorPage(false, nullptr, "Untitled");
        page->FileName = name;
        pages.Append(std::move(page));
    }
    return pages;
}

TEST(PageList, ClosingAPageMakesThePageAtItsTabIndexCurrent) {
    PageList pages = ThreePages();
    pages.SetCurrent(2);
    EXPECT_EQ(pages.Remove(2)->FileName, "c:\\b.pq");
    EXPECT_EQ(pages.CurrentNo(), 2);
    EXPECT_EQ(pages.Current()->FileName, "c:\\c.txt");
    // This was the last tab, so the page before it becomes current.
    pages.Remove(2);
    EXPECT_EQ(pages.CurrentNo(), 1);
    pages.Remove(1);
    EXPECT_EQ(pages.CurrentNo(), 0);
    EXPECT_EQ(pages.Current(), nullptr);
}

TEST(PageList, FindsOpenFilesWhateverTheirCase) {
    const PageList pages = ThreePages();
    EXPECT_EQ(pages.FindFile("C:\\B.PQ"), 2);
    EXPECT_EQ(pages.FindFile("c:\\d.pq"), 0);
}

TEST(PageList, NextAndPreviousGoRoundTheList) {
    PageList pages = ThreePages();
    EXPECT_EQ(pages.CurrentNo(), 3);
    EXPECT_EQ(pages.NextNo(), 1);
    EXPECT_EQ(pages.PreviousNo(), 2);
    pages.SetCurrent(1);
    EXPECT_EQ(pages.PreviousNo(), 3);
    // Two removals leave one page, and with fewer than two there is no next page to go to.
    pages.Remove(2);
    pages.Remove(1);
    EXPECT_EQ(pages.NextNo(), 0);
}

TEST(PageList, ListsTheModifiedEditorPages) {
    PageList pages = ThreePages();
    pages.At(1).Memo->document().SetModified(true);
    pages.At(3).Memo->document().SetModified(true);
    auto tool = std::make_unique<TPage>();
    tool->Modified = true;  // a tool page asks through its own close
    pages.Append(std::move(tool));
    EXPECT_EQ(pages.ModifiedEditorPages(), (std::vector<int>{1, 3}));
    EXPECT_EQ(pages.At(4).TabIcon(), kToolTabIcon);
    EXPECT_EQ(pages.At(1).TabIcon(), kScriptTabIcon);
}

TEST(RecentFiles, KeepsEightWithTheLatestOnTop) {
    std::vector<PathEntry> list;
    // Nine files for eight places: f1 drops off the end.
    for (int n = 1; n <= 9; ++n) AddRFile(list, std::string("c:\\f").append(std::to_string(n)).append(".pq"), "", "Untitled");
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front().path, "c:\\f9.pq");
    EXPECT_EQ(list.back().path, "c:\\f2.pq");

    AddRFile(list, "C:\\F6.PQ", "3:1:1", "Untitled");
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front(), (PathEntry{"C:\\F6.PQ", "3:1:1"}));
    EXPECT_EQ(list[1].path, "c:\\f9.pq");
    // Before the move the order was f9, f8, f7, f6, f5. With F6 taken to the top, f5 keeps index
    // 4.
    EXPECT_EQ(list[4].path, "c:\\f5.pq");

    // None of these names has a file behind it, so the list must stay as it is.
    for (std::string_view name : {"Untitled", " ::: plugin", "* language - help *", "* editor - help *", ""})
        AddRFile(list, name, "", "Untitled");
    EXPECT_EQ(list.front().path, "C:\\F6.PQ");

    std::vector<std::string> projects;
    for (int n = 1; n <= 9; ++n) AddRProject(projects, std::string("p").append(std::to_string(n)).append(".pqp"));
    // Matches p5.pqp despite the letter case, so the count stays at eight and the new spelling is
    // kept.
    AddRProject(projects, "P5.pqp");
    EXPECT_EQ(projects.size(), 8u);
    EXPECT_EQ(projects.front(), "P5.pqp");
}

TEST(PagePaths, SplitsAtTheLastSeparator) {
    EXPECT_EQ(NamePart("c:\\s\\a.pq"), "a.pq");
    EXPECT_EQ(NamePart("c:\\s/b/a.pq"), "a.pq");
    EXPECT_EQ(NamePart("a.pq"), "a.pq");
    EXPECT_EQ(FolderPart("c:\\s\\a.pq"), "c:\\s\\");
    EXPECT_EQ(FolderPart("a.pq"), "");
}

}  // namespace
}  // namespace shell
