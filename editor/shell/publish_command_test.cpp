/*
 * Checks how a text is looked up in a script and its includes and then selected in an editor page,
 * which page yields a script path for publishing, and how the content key comes from the editor's
 * settings. The locate tests put script text into a memory file system, let LocateInScript ask
 * MemoryPages to load the file it found, and then read the selection from the active page.
 * MemoryPages also records load requests and ShowSelection calls, so a test can tell a search that
 * opened nothing from one that opened a page without selecting. The last two tests need no shared
 * fixture.
 */
#include "editor/shell/publish_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/testing/memory_file_system.h"
#include "editor/publish/test_content_key.h"
#include "ui/textedit/document.h"

namespace shell {
namespace {

using textedit::Position;

// Pages as the main window keeps them: a file opens once, into a script
// page holding its text; opening it again activates that page. A file
// another part takes opens no page of its own.
class MemoryPages : public LocatePages {
public:
    explicit MemoryPages(base::FileSystem& fs) : fs_(fs) {}

    // The request is recorded before either early return, so loads also holds paths that open no
    // new page. For the path in takenByAnotherPart the active page stays as it was.
    void LoadFile(const std::string& path) override {
        loads.push_back(path);
        if (path == takenByAnotherPart) return;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (base::AsciiEqualNoCase(pages[i]->FileName, path)) {
                active_ = static_cast<int>(i);
                return;
            }
        }
        // Reached only for a path not yet open; it must exist in fs_, because the read result is
        // used without a check.
        Open(path, *fs_.ReadAll(path));
    }
    TPage* ActivePage() override { return active_ < 0 ? nullptr : pages[static_cast<size_t>(active_)].get(); }
    void ShowSelection() override { ++shown; }

    // The returned reference stays valid when more pages open: the vector may move its
    // unique_ptrs, but the pages they own stay in place.
    TPage& Open(const std::string& path, const std::string& text) {
        auto page = NewEditorPage(false, nullptr, "Untitled");
        page->FileName = path;
        page->Memo->document().SetText(text);
        pages.push_back(std::move(page));
        active_ = static_cast<int>(pages.size()) - 1;
        return *pages.back();
    }
    // Needs an active page, since ActivePage gives null until the first Open.
    textedit::EditModel& Editor() { return ActivePage()->Memo->editor(); }

    std::vector<std::unique_ptr<TPage>> pages;
    std::vector<std::string> loads;
    std::string takenByAnotherPart;
    int shown = 0;

private:
    base::FileSystem& fs_;
    int active_ = -1;
};

class LocateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Positions count lines and columns from 0. In the second line the quote stands at column
        // 9, so Intro.BMP starts at {1, 10}; the two leading blanks in the include push theme.wav
        // to {1, 12}.
        fs_.Put(kScript, "#include \"lib\\names.pqi\"\r\n$intro = \"Intro.BMP\"\r\nshow($intro)\r\n");
        fs_.Put("d:\\show\\lib\\names.pqi", "; the sounds\r\n  $theme = \"theme.wav\"\r\n");
    }
    static constexpr const char* kScript = "d:\\show\\main.pq";
    base::testing::MemoryFileSystem fs_;
    MemoryPages pages_{fs_};
};

TEST_F(LocateTest, OpensTheFileHoldingTheTextAndSelectsItThere) {
    struct Case {
        const char* text;
        const char* page;
        Position start;
        const char* selected;  // as the page writes it
    };
    const Case cases[] = {
        {"theme.wav", "d:\\show\\lib\\names.pqi", {1, 12}, "theme.wav"},  // only in the include
        {"intro.bmp", "d:\\show\\main.pq", {1, 10}, "Intro.BMP"},         // other letter case
        {"#include", "d:\\show\\main.pq", {0, 0}, "#include"},            // the page's very first column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets its own pages, so shown == 1 and the active page can only come from this
        // one search.
        MemoryPages pages(fs_);
        EXPECT_TRUE(LocateInScript(fs_, pages, kScript, c.text));
        ASSERT_NE(pages.ActivePage(), nullptr);
        EXPECT_EQ(pages.ActivePage()->FileName, c.page);
        EXPECT_EQ(pages.Editor().SelectionStart(), c.start);
        EXPECT_EQ(pages.Editor().SelectedText(), c.selected);
        EXPECT_EQ(pages.shown, 1);
    }
}

TEST_F(LocateTest, AnOpenPageIsActivatedAndSearchedAsItStandsNow) {
    // The upper-case path checks that the page is found without regard to case; otherwise a third
    // page would open. The script page is opened after it, so the include is not active until the
    // search activates it.
    TPage& include = pages_.Open("D:\\SHOW\\LIB\\NAMES.PQI", "; edited: no theme any more\r\n");
    pages_.Open(kScript, *fs_.ReadAll(kScript));
    include.Memo->editor().MoveTo({0, 4});
    // The file on disk holds the text, the page no longer does: nothing is
    // selected and the caret stays where it was.
    EXPECT_FALSE(LocateInScript(fs_, pages_, kScript, "theme.wav"));
    EXPECT_EQ(pages_.ActivePage(), &include);
    EXPECT_EQ(pages_.Editor().Caret(), (Position{0, 4}));
    EXPECT_FALSE(pages_.Editor().HasSelection());
    EXPECT_EQ(pages_.pages.size(), 2u);
}

TEST_F(LocateTest, ATextNoFileHoldsOpensNothing) {
    EXPECT_FALSE(LocateInScript(fs_, pages_, kScript, "absent.png"));
    EXPECT_TRUE(pages_.loads.empty());
    EXPECT_FALSE(LocateInScript(fs_, pages_, "d:\\show\\gone.pq", "theme.wav"));
    EXPECT_TRUE(pages_.loads.empty());
}

TEST_F(LocateTest, AFileAnotherPartOpensOrAnEmptyTextEndsTheSearchAsFound) {
    pages_.takenByAnotherPart = "d:\\show\\lib\\names.pqi";
    // This page is active and holds the wanted text itself, so a search that carried on in the
    // active page would leave a selection here.
    TPage& other = pages_.Open("d:\\other.pq", "theme.wav\r\n");
    EXPECT_TRUE(LocateInScript(fs_, pages_, kScript, "theme.wav"));
    EXPECT_FALSE(other.Memo->editor().HasSelection());

    MemoryPages fresh(fs_);
    // An empty text still loads the script, once, but leaves no selection.
    EXPECT_TRUE(LocateInScript(fs_, fresh, kScript, ""));
    EXPECT_EQ(fresh.loads, std::vector<std::string>{kScript});
    EXPECT_FALSE(fresh.Editor().HasSelection());
}

TEST(PublishScriptFile, OnlyASavedScriptPageIsPublished) {
    auto script = NewEditorPage(false, nullptr, "Untitled");
    auto text = NewEditorPage(true, nullptr, "Untitled");
    EXPECT_EQ(PublishScriptFile(nullptr, "Untitled"), "");
    EXPECT_EQ(PublishScriptFile(script.get(), "Untitled"), "");
    script->FileName = "d:\\show\\main.pq";
    text->FileName = "d:\\show\\notes.txt";
    EXPECT_EQ(PublishScriptFile(script.get(), "Untitled"), "d:\\show\\main.pq");
    // This page has a saved path too, so the empty result comes from its kind, not from a missing
    // name.
    EXPECT_EQ(PublishScriptFile(text.get(), "Untitled"), "");
}

TEST(EditorContentKey, ComesFromTheEditorSettingsOrSaysWhatToSet) {
    base::testing::MemoryFileSystem fs;
    const base::Result<publish::ContentKey> missing = EditorContentKey(fs, "d:\\editor\\");
    ASSERT_FALSE(missing.IsOk());
    EXPECT_NE(missing.Message().find("ContentKeyModulus"), std::string::npos) << missing.Message();
    // Without a key only the key block fails, with that message.
    SettingsKeyBlockMaker keyless(missing);
    const base::Result<std::string> refused = keyless.MakeKeyBlock();
    ASSERT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.Message(), missing.Message());

    // The modulus is written as hex text, while the key read back holds the decoded bytes.
    std::string ini = "[Publish]\r\nContentKeyModulus=";
    ini.append(publish::testing::kTestModulus).append("\r\nContentKeyExponent=010001\r\n");
    fs.Put("d:\\editor\\orbelin-ed.ini", ini);
    base::Result<publish::ContentKey> key = EditorContentKey(fs, "d:\\editor\\");
    ASSERT_TRUE(key.IsOk()) << key.Message();
    EXPECT_EQ(key->modulus, publish::testing::FromHex(publish::testing::kTestModulus));
    SettingsKeyBlockMaker keyed(std::move(key));
    const base::Result<std::string> block = keyed.MakeKeyBlock();
    ASSERT_TRUE(block.IsOk()) << block.Message();
    EXPECT_FALSE(block->empty());

    // The settings file is still present, so this covers a read that fails rather than a file that
    // is absent.
    fs.FailNext(base::testing::FsOp::kRead);
    EXPECT_FALSE(EditorContentKey(fs, "d:\\editor\\").IsOk());
}

}  // namespace
}  // namespace shell
