/*
 * Runs loading, saving, trimming, routing and change detection against an in-memory file system,
 * so the stored bytes can be compared exactly. The usual path is to put bytes in, load them into a
 * fresh page, save that page and take the result apart with SplitScriptFile. Texts() supplies the
 * editor's own header values and HeaderFile() a file whose values differ from them, which shows
 * where a value came from. Failures are armed with FailNext just before the save that has to hit
 * them.
 */
#include "editor/shell/page_files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

using namespace std::string_literals;

using base::testing::FsOp;
using base::testing::MemoryFileSystem;

// The braces follow the field order of EditorTexts: script version, editor version, author, author
// key, today. Tests compare against these literals, so a change here has to be made there too.
EditorTexts Texts() { return {"4.50", "1.30", "Ann", "K-1", "12.17.2026"}; }
SaveSettings Settings() {
    SaveSettings settings;
    settings.texts = Texts();
    return settings;
}

// Builds a script file with five header values set and the rest empty. The default author Bob
// differs from the Ann of Texts(), and 3.00 from its 4.50. The header constants count from 1,
// hence the - 1.
std::string HeaderFile(std::string_view body, std::string_view author = "Bob") {
    HeaderValues values;
    values[kHeaderScriptVersion - 1] = "3.00";
    values[kHeaderAuthor - 1] = std::string(author);
    values[kHeaderProductionDate - 1] = "01.02.2020";
    values[kHeaderScriptName - 1] = "intro";
    values[kHeaderResolution - 1] = "640x480";
    std::string text = HeaderText(values, LineEnd::kCrLf);
    text += body;
    return text;
}

std::unique_ptr<TPage> ScriptPage() { return NewEditorPage(false, nullptr, "Untitled"); }

TEST(PageFiles, LoadTakesTheHeaderOffAndUsesTheEditorsOwnFirstValues) {
    MemoryFileSystem fs;
    fs.Put("c:\\s\\a.pq", HeaderFile("print 1\r\n"));
    auto page = ScriptPage();
    const base::Result<HeaderCheck> check = LoadPageFile(fs, *page, "c:\\s\\a.pq", Texts());
    ASSERT_TRUE(check) << check.Message();
    EXPECT_EQ(*check, HeaderCheck::kValid);
    EXPECT_TRUE(page->HasHeader);
    EXPECT_EQ(page->Memo->document().Text(), "print 1\r\n");
    // The file says 3.00 and Bob; the editor's values replace them, while the production date and
    // resolution below survive from the file.
    EXPECT_EQ(page->Header[kHeaderScriptVersion - 1], "4.50");
    EXPECT_EQ(page->Header[kHeaderAuthor - 1], "Ann");
    EXPECT_EQ(page->Header[kHeaderProductionDate - 1], "01.02.2020");
    EXPECT_EQ(page->Header[kHeaderResolution - 1], "640x480");
    EXPECT_EQ(page->FileName, "c:\\s\\a.pq");
    EXPECT_FALSE(page->IsModified());
}

TEST(PageFiles, AFileWithoutAHeaderIsAllTextAndGetsTodayAsProductionDate) {
    MemoryFileSystem fs;
    fs.Put("a.pq", "print 1");
    auto page = ScriptPage();
    ASSERT_TRUE(LoadPageFile(fs, *page, "a.pq", Texts()));
    EXPECT_FALSE(page->HasHeader);
    EXPECT_EQ(page->Memo->document().Text(), "print 1");
    EXPECT_EQ(page->Header[kHeaderProductionDate - 1], "12.17.2026");
}

TEST(PageFiles, SavedAndReloadedFilesKeepTheirBytes) {
    // The length 5 has to be given: built from the bare literal, the string would end at the NUL
    // after one character.
    const std::string nul("a\0b\xff\x80", 5);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"CR LF", HeaderFile("x = 1\r\n\r\nprint x\r\n", "Ann")},
        {"LF", "x = 1\nprint x\n"},
        {"lone CR", "x = 1\rprint x"},
        {"NUL and high bytes", nul + "\r\n" + nul},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem fs;
        fs.Put("a.pq", c.bytes);
        auto page = ScriptPage();
        ASSERT_TRUE(LoadPageFile(fs, *page, "a.pq", Texts()));
        const SaveSettings settings = Settings();
        ASSERT_TRUE(SavePageFile(fs, *page, "b.pq", settings));
        // Copied, because the second save below replaces what b.pq holds.
        const std::string saved = *fs.Get("b.pq");
        // The header is written on every save; what follows it is the file.
        const ScriptFileParts parts = SplitScriptFile(saved);
        // Holds for the cases without a header too: a script page gets one on its first save.
        ASSERT_EQ(parts.check, HeaderCheck::kValid);
        const ScriptFileParts before = SplitScriptFile(c.bytes);
        // Only the bodies are compared, since the saved header carries today's values of the
        // editor.
        EXPECT_EQ(parts.body, before.body);
        // Saved again unchanged, the file is the same bytes.
        ASSERT_TRUE(SavePageFile(fs, *page, "b.pq", settings));
        EXPECT_EQ(*fs.Get("b.pq"), saved);
    }
}

TEST(PageFiles, AHeaderedFileOfTheEditorsOwnComesBackByteForByte) {
    const std::string bytes = HeaderFile("x = 1\r\nprint x\r\n", "Ann");
    MemoryFileSystem fs;
    fs.Put("a.pq", bytes);
    auto page = ScriptPage();
    ASSERT_TRUE(LoadPageFile(fs, *page, "a.pq", Texts()));
    SaveSettings settings = Settings();
    // The empty last field is today's date. The file was built without a last update, so the save
    // must write that value empty as well.
    settings.texts = {"3.00", "", "Ann", "", ""};  // the values the file holds
    settings.texts.today = "";
    // The load already put 4.50, 1.30 and K-1 into the page's header, so these three are set back
    // to what the file holds.
    page->Header[kHeaderScriptVersion - 1] = "3.00";
    page->Header[kHeaderEditorVersion - 1] = "";
    page->Header[kHeaderAuthorKey - 1] = "";
    ASSERT_TRUE(SavePageFile(fs, *page, "a.pq", settings));
    EXPECT_EQ(*fs.Get("a.pq"), bytes);
}

TEST(PageFiles, SavingFillsTheHeaderFromTheEditorAndTheFileName) {
    MemoryFileSystem fs;
    auto page = ScriptPage();
    page->Memo->document().SetText("print 1");
    // Set by hand, so that the check after the save proves that the save cleared the flag.
    page->Memo->document().SetModified(true);
    ASSERT_TRUE(SavePageFile(fs, *page, "c:\\s\\first.pq", Settings()));
    ScriptFileParts parts = SplitScriptFile(*fs.Get("c:\\s\\first.pq"));
    ASSERT_EQ(parts.check, HeaderCheck::kValid);
    // Named after the page as it was before the save, not after the path first.pq.
    EXPECT_EQ(parts.values[kHeaderScriptName - 1], "Untitled");
    EXPECT_EQ(parts.values[kHeaderLastUpdate - 1], "12.17.2026");
    EXPECT_TRUE(page->HasHeader);
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(page->FileName, "c:\\s\\first.pq");

    // With the script name following the file name, a save writes the name
    // the page had before it.
    SaveSettings byName = Settings();
    byName.scriptNameAsFileName = true;
    ASSERT_TRUE(SavePageFile(fs, *page, "c:\\s\\second.pq", byName));
    EXPECT_EQ(page->Header[kHeaderScriptName - 1], "first");
    // The save before gave the page the name second.pq, so the same call now writes second.
    ASSERT_TRUE(SavePageFile(fs, *page, "c:\\s\\second.pq", byName));
    EXPECT_EQ(page->Header[kHeaderScriptName - 1], "second");
}

TEST(PageFiles, AFailedSaveKeepsTheOldFileThePageNameAndTheModifiedFlag) {
    // The two steps that can fail here: writing the temporary file, and putting it in place of the
    // target.
    const FsOp failures[] = {FsOp::kWrite, FsOp::kReplace};
    for (FsOp op : failures) {
        SCOPED_TRACE(static_cast<int>(op));
        MemoryFileSystem fs;
        fs.Put("c:\\s\\a.pq", "old text");
        auto page = ScriptPage();
        ASSERT_TRUE(LoadPageFile(fs, *page, "c:\\s\\a.pq", Texts()));
        // Without a selection this inserts at the caret, which is at the start of the text, and
        // marks the page modified.
        page->Memo->editor().ReplaceSelection("new ");
        const HeaderValues header = page->Header;
        fs.FailNext(op);
        EXPECT_FALSE(SavePageFile(fs, *page, "c:\\s\\b.pq", Settings()));
        EXPECT_FALSE(fs.Get("c:\\s\\b.pq"));
        // Lists all stored files, so a temporary file left behind would show up here as well.
        EXPECT_EQ(fs.Files(), std::vector<std::string>{"c:\\s\\a.pq"});
        EXPECT_EQ(page->FileName, "c:\\s\\a.pq");
        EXPECT_TRUE(page->IsModified());
        EXPECT_FALSE(page->HasHeader);
        EXPECT_EQ(page->Header, header);

        // Armed again because one FailNext covers one operation. This time the target exists, and
        // its old content must survive.
        fs.FailNext(op);
        EXPECT_FALSE(SavePageFile(fs, *page, "c:\\s\\a.pq", Settings()));
        EXPECT_EQ(*fs.Get("c:\\s\\a.pq"), "old text");
        EXPECT_TRUE(page->IsModified());
    }
}

TEST(PageFiles, TheBackupHoldsTheFormerFileAndAFailedBackupStopsTheSave) {
    MemoryFileSystem fs;
    fs.Put("a.pq", "first");
    fs.Put("a.pq.bak", "older");
    auto page = ScriptPage();
    ASSERT_TRUE(LoadPageFile(fs, *page, "a.pq", Texts()));
    page->Memo->editor().ReplaceSelection("second ");
    SaveSettings settings = Settings();
    settings.writeBackup = true;

    fs.FailNext(FsOp::kReplace);
    EXPECT_FALSE(SavePageFile(fs, *page, "a.pq", settings));
    EXPECT_EQ(*fs.Get("a.pq"), "first");
    // Still holding older shows that the failed replacement was the backup's own. Had the backup
    // gone through, this would read first.
    EXPECT_EQ(*fs.Get("a.pq.bak"), "older");
    EXPECT_TRUE(page->IsModified());

    ASSERT_TRUE(SavePageFile(fs, *page, "a.pq", settings));
    EXPECT_EQ(*fs.Get("a.pq.bak"), "first");
    // The backup keeps the former file as it was, without a header, while the new file gets one;
    // therefore only its body is compared.
    EXPECT_EQ(SplitScriptFile(*fs.Get("a.pq")).body, "second first");
}

TEST(PageFiles, TrimmingLineEndsIsOneUndoStepAndKeepsOtherBytes) {
    textedit::Document document;
    // The s suffix keeps the NUL in the string. Three of the four lines have something to trim;
    // the leading tab before b and the leading blank before c must stay.
    document.SetText("a  \r\n\tb\t\r\n c\r\nd\0 "s);
    EXPECT_TRUE(TrimLineEnds(document));
    EXPECT_EQ(document.Text(), "a\r\n\tb\r\n c\r\nd\0"s);
    EXPECT_FALSE(TrimLineEnds(document));
    // A single undo has to bring back the blanks and tabs of all three changed lines.
    document.Undo();
    EXPECT_EQ(document.Text(), "a  \r\n\tb\t\r\n c\r\nd\0 "s);
}

TEST(PageFiles, TextPagesAreWrittenWithoutAHeader) {
    MemoryFileSystem fs;
    // The text starts with a comment opener and 55 dashes. A text page must still report kNone and
    // write the line back as it was.
    fs.Put("n.txt", std::string("/*").append(55, '-').append("\nnotes\n"));
    auto page = NewEditorPage(true, nullptr, "Untitled");
    const base::Result<HeaderCheck> check = LoadPageFile(fs, *page, "n.txt", Texts());
    ASSERT_TRUE(check);
    EXPECT_EQ(*check, HeaderCheck::kNone);
    ASSERT_TRUE(SavePageFile(fs, *page, "m.txt", Settings()));
    EXPECT_EQ(*fs.Get("m.txt"), *fs.Get("n.txt"));
}

TEST(PageFiles, RoutesFilesByTheirKind) {
    struct Case {
        const char* path;
        OpenKind want;
    };
    // The extension is matched whole and in any letter case: .PQM is a script, but .pq2 is not,
    // and .text goes to the tools and plug-ins although .txt is text.
    const Case cases[] = {
        {"a.pq", OpenKind::kScript},        {"A.PQM", OpenKind::kScript}, {"a.pqt", OpenKind::kScript},
        {"a.txt", OpenKind::kText},         {"a.TXT", OpenKind::kText},   {"a.text", OpenKind::kToolOrPlugin},
        {"a.pqp", OpenKind::kProject},      {"a.avo", OpenKind::kToolOrPlugin},
        {"a.pq2", OpenKind::kToolOrPlugin}, {"noext", OpenKind::kToolOrPlugin},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfFile(c.path), c.want) << c.path;

    EXPECT_EQ(SourceOfCompiled("c:\\s\\a.PQS"), "c:\\s\\a.pq");
    EXPECT_EQ(SourceOfCompiled("c:\\s\\a.pq"), std::nullopt);
    EXPECT_EQ(WindowsPath("c:/s/a.pq"), "c:\\s\\a.pq");

    using Kind = PluginTarget::Kind;
    EXPECT_EQ(PluginTargetOf(-1), (PluginTarget{Kind::kNobody, 0, 0, 0}));
    EXPECT_EQ(PluginTargetOf(0), (PluginTarget{Kind::kPlugin, 0, 0, 0}));
    // 2 * 256 + 3 is 515, which splits into plug-in 2 and entry 3, both from 0.
    EXPECT_EQ(PluginTargetOf(2 * 256 + 3), (PluginTarget{Kind::kPlugin, 0, 2, 3}));
    EXPECT_EQ(PluginTargetOf(1000), (PluginTarget{Kind::kNothing, 0, 0, 0}));
    EXPECT_EQ(PluginTargetOf(1001), (PluginTarget{Kind::kTool, 1, 0, 0}));
    EXPECT_EQ(PluginTargetOf(1004), (PluginTarget{Kind::kTool, 4, 0, 0}));
    // Tool numbers are the number less 1000, and the data builder keeps its 5 in the same field.
    // The neighbours 1000 and 1006 lead nowhere.
    EXPECT_EQ(PluginTargetOf(1005), (PluginTarget{Kind::kDataBuilder, 5, 0, 0}));
    EXPECT_EQ(PluginTargetOf(1006), (PluginTarget{Kind::kNothing, 0, 0, 0}));
}

TEST(PageFiles, NoticesAFileChangedOrDeletedByAnotherProgram) {
    MemoryFileSystem fs;
    fs.Put("a.pq", "one");
    auto page = ScriptPage();
    EXPECT_EQ(CheckOutsideChange(fs, *page), OutsideChange::kNone);  // never read
    ASSERT_TRUE(LoadPageFile(fs, *page, "a.pq", Texts()));
    EXPECT_EQ(CheckOutsideChange(fs, *page), OutsideChange::kNone);
    // The new text is as long as the old, so the size in the stamp is equal and the modification
    // time has to give the change away.
    fs.Put("a.pq", "two", 5);
    EXPECT_EQ(CheckOutsideChange(fs, *page), OutsideChange::kModified);
    // Saving over the changed file succeeds and takes a new stamp, which ends the report.
    ASSERT_TRUE(SavePageFile(fs, *page, "a.pq", Settings()));
    EXPECT_EQ(CheckOutsideChange(fs, *page), OutsideChange::kNone);
    ASSERT_TRUE(fs.Remove("a.pq"));
    EXPECT_EQ(CheckOutsideChange(fs, *page), OutsideChange::kDeleted);
}

}  // namespace
}  // namespace shell
