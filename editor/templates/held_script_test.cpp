/*
 * Checks the machine's ScriptFiles on a real disk. The inner block bounds the life of the hold:
 * within it the file must be readable and a second creation refused, and after it the content must
 * be unchanged and the file removable.
 */
#include "editor/templates/held_script.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/testing/scratch_folder.h"

namespace templates {
namespace {

TEST(RealScriptFiles, WritesANewFileAndRefusesOneThatIsThere) {
    base::testing::ScratchFolder folder;
    const std::string path = (folder.Path() / "TemplatesTmp.pq").string();
    base::FileSystem& fs = base::RealFileSystem();
    {
        base::Result<std::unique_ptr<HeldFile>> held = RealScriptFiles().CreateHeld(path, "<<\r\nhi\r\n>>\r\n");
        ASSERT_TRUE(held.IsOk()) << held.Message();
        // Readable while held, as the player reads it.
        EXPECT_EQ(fs.ReadAll(path).ValueOr(""), "<<\r\nhi\r\n>>\r\n");
        base::Result<std::unique_ptr<HeldFile>> again = RealScriptFiles().CreateHeld(path, "other");
        ASSERT_FALSE(again.IsOk());
        EXPECT_EQ(again.GetStatus().Kind(), base::ErrorKind::kAlreadyExists);
#ifdef _WIN32
        // Nobody else may change, replace or delete it while it is held.
        EXPECT_FALSE(fs.WriteAll(path, "swapped").IsOk());
        EXPECT_FALSE(fs.Remove(path).IsOk());
        const std::string other = (folder.Path() / "other.pq").string();
        ASSERT_TRUE(fs.WriteAll(other, "swapped").IsOk());
        EXPECT_FALSE(fs.Replace(other, path).IsOk());
        // Shares everything, so the request does not clash with the write access the hold already
        // has; the refusal then comes from the hold sharing for reading only.
        HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
#endif
    }
    // The hold has ended: the first content proves that the refused creation did not truncate the
    // file.
    EXPECT_EQ(fs.ReadAll(path).ValueOr(""), "<<\r\nhi\r\n>>\r\n");
    EXPECT_TRUE(fs.Remove(path).IsOk());
}

}  // namespace
}  // namespace templates
