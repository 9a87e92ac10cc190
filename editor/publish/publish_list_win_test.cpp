// The publishing page's list and tree under wine: every entry and node is
// shown, in the colours of their states; a screenshot shows them.
#include "editor/publish/publish_list_win.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "ui/harness/harness_win.h"
#include "ui/harness/host_panel_fixture_win.h"

namespace publish {
namespace {

// The form is opened once for the whole suite, since SetUpTestSuite runs before its first test, so
// the tests added here share one window.
class PublishListWindows : public ui::harness::HostPanelFixture {
protected:
    static void SetUpTestSuite() { OpenForm("TOrbelinTestPublishList", {520, 300}); }
};

TEST_F(PublishListWindows, ListAndTreeShowTheirStates) {
    base::testing::MemoryFileSystem files;
    for (const char* name : {"proj/a.gif", "proj/gfx/logo.gif", "proj/gfx/icons/one.gif", "proj/skin/screen.bmp",
                             "proj/skin/xban1.bmp", "proj/skin/notes.txt", "proj/intro.pq"}) {
        files.Put(name, "bytes");
    }
    PublishFileList list(files, "proj/");
    // "missing.wav" is listed but was not put into the memory file system above, so the list also
    // holds an entry without a file behind it.
    list.LoadList({"intro", "a.gif", "gfx\\logo.gif", "missing.wav"}, true);
    list.RebuildTree();
    list.AddSkinFiles();
    list.RefreshTree(true, {"intro", "a.gif"});

    PublishListBox box(*host_, {10, 10, 240, 280});
    box.Show(list);
    ui::TreeView::CreateArgs args;
    args.bounds = {260, 10, 250, 280};
    PublishTreeView& tree = host_->Add<PublishTreeView>(args);
    tree.Show(list);
    ui::harness::PumpUntilIdle();

    EXPECT_EQ(box.Box().Count(), 5);
    // "missing.wav" is the third file after the base name "intro"; it stands at index 2 only as
    // long as the base name gets no row of its own.
    EXPECT_EQ(box.Box().Item(2), "missing.wav");
    EXPECT_EQ(tree.Count(), static_cast<int>(list.Nodes().size()));
    // GA_ROOT climbs from the host panel to its top-level window, so the picture holds the whole
    // form.
    EXPECT_TRUE(ui::harness::SaveScreenshot(GetAncestor(host_->Handle(), GA_ROOT),
                                            std::string(ORBELIN_SCREENSHOT_DIR) + "/publish_list.png"));
}

}  // namespace
}  // namespace publish
