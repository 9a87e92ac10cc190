// The list, combo, page, tree and list views, bars and splitters under
// wine, on one shared form.
#include "ui/win/views_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/harness/harness_win.h"
#include "ui/harness/host_panel_fixture_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/form_win.h"
#include "ui/win/image_list_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/static_win.h"

namespace ui {
namespace {

using harness::PumpUntilIdle;

// The tests put controls on the host panel of one form opened for the whole suite, act on them by
// method calls or by simulated mouse and keyboard input, and compare the state with what the
// system's controls report. Input and painting go through the message queue, so PumpUntilIdle
// comes between such an action and its checks. Calls that send a message straight to a control
// take effect at once and are checked without it.
class ViewsFixture : public harness::HostPanelFixture {
protected:
    static void SetUpTestSuite() { OpenForm("TOrbelinTestViews", {400, 300}); }
};

TEST_F(ViewsFixture, OwnerDrawnListsPaintThroughTheirHandler) {
    ListBox::CreateArgs l;
    l.bounds = {10, 10, 150, 100};
    l.draw = ListBox::Draw::OwnerFixed;
    l.itemHeight = 20;
    l.items = {"one", "two"};
    ListBox& list = host_->Add<ListBox>(l);
    std::vector<int> painted;
    // The handler runs from the message loop and records the rows it is asked to paint; these
    // references must stay valid while the list can still paint.
    list.onDrawItem = [&](Canvas& canvas, const ItemPaint& item) {
        painted.push_back(item.index);
        canvas.FillRect(item.rect, Rgb(255, 0, 0));
        EXPECT_EQ(item.rect.height, 20);
    };
    int changes = 0;
    list.onChange = [&] { ++changes; };
    list.Invalidate();
    PumpUntilIdle();
    EXPECT_NE(std::find(painted.begin(), painted.end(), 1), painted.end());
    // Rows are 20 pixels high, so y 25 falls in the second one, which spans 20 to 39, and the
    // click selects index 1.
    harness::ClickAt(list.Handle(), 5, 25);
    PumpUntilIdle();
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ItemAt({5, 5}), 0);

    ComboBox::CreateArgs c;
    c.bounds = {170, 10, 150, 21};
    c.items = {"Left", "Right", "Hide"};
    c.text = "Right";
    ComboBox& combo = host_->Add<ComboBox>(c);
    // The initial text "Right" is looked up among the items and becomes the selection.
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.IndexOf("Hide"), 2);
}

TEST_F(ViewsFixture, PagesShowOneSheetAndAskBeforeChanging) {
    PageControl::CreateArgs p;
    p.align = Align::Client;
    p.tabsAtBottom = true;
    p.ownerDraw = true;
    p.tabHeight = 19;
    PageControl& pages = host_->Add<PageControl>(p);
    TabSheet& browser = pages.AddPage("Browser");
    TabSheet& script = pages.AddPage("Script");
    std::vector<int> drawn;
    pages.onDrawTab = [&](Canvas&, const TabPaint& tab) { drawn.push_back(tab.index); };
    PumpUntilIdle();
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    EXPECT_TRUE(browser.Visible());
    EXPECT_FALSE(script.Visible());
    EXPECT_FALSE(drawn.empty());

    bool allow = false;
    int changes = 0;
    // The handler reads allow at the time of the click, so the same click is refused first and
    // accepted once the variable is true.
    pages.onChanging = [&](bool& a) { a = allow; };
    pages.onChange = [&] { ++changes; };
    RECT tab{};
    // The tabs are at the bottom, so the place to click is asked from the control rather than
    // computed.
    SendMessageA(pages.Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    harness::ClickAt(pages.Handle(), tab.left + 5, tab.top + 5);
    PumpUntilIdle();
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    allow = true;
    harness::ClickAt(pages.Handle(), tab.left + 5, tab.top + 5);
    PumpUntilIdle();
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_TRUE(script.Visible());
    EXPECT_FALSE(browser.Visible());
    // One change after two clicks shows that the refused one never reached onChange.
    EXPECT_EQ(changes, 1);

    // A window of another kind hosted on a sheet fills it.
    HWND foreign =
        CreateWindowExA(0, "STATIC", "plug-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The window starts as a popup of 10 by 10 without a parent; hosting must give it the sheet as
    // parent and the sheet's width.
    script.Host(foreign);
    EXPECT_EQ(GetParent(foreign), script.Handle());
    RECT r{};
    GetClientRect(foreign, &r);
    EXPECT_EQ(r.right, script.ClientSize().width);

    // Page 1 is the active one, so deleting it has to make page 0 active and show its sheet again.
    pages.DeletePage(1);
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    EXPECT_TRUE(pages.Page(0).Visible());
}

TEST_F(ViewsFixture, PagesWithTabsOfOneWidthInSeveralRows) {
    PageControl::CreateArgs p;
    p.bounds = {10, 10, 300, 200};
    p.tabWidth = 80;
    p.multiLine = true;
    PageControl& pages = host_->Add<PageControl>(p);
    const char* captions[] = {"a.pq", "a much longer name.pq", "b.pq", "c.pq", "d.pq", "e.pq"};
    for (const char* caption : captions) pages.AddPage(caption);
    auto tabRect = [&](int index) {
        RECT r{};
        SendMessageA(pages.Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return FromRECT(r);
    };
    PumpUntilIdle();
    // The rows are stretched to the control's width, but the long caption
    // makes no tab wider than the others.
    EXPECT_GE(tabRect(0).width, 80);
    EXPECT_EQ(tabRect(1).width, tabRect(0).width);
    EXPECT_GT(pages.RowCount(), 1);
    // The sheet starts below every row of tabs.
    int lowestTab = 0;
    // The control can reorder its rows to keep the active tab next to the sheet, so the last tab
    // need not be in the lowest row and each one is measured.
    for (int i = 0; i < pages.PageCount(); ++i) lowestTab = std::max(lowestTab, tabRect(i).Bottom());
    EXPECT_GE(pages.Page(0).Bounds().top, lowestTab);
    EXPECT_TRUE(harness::SaveScreenshot(form_->Handle(),
                                        std::string(ORBELIN_SCREENSHOT_DIR) + "/pages_multiline.png"));

    pages.SetMultiLine(false);
    // Width 0 lets each tab follow its caption again, which is why the long name becomes wider
    // than its neighbour.
    pages.SetTabWidth(0);
    PumpUntilIdle();
    EXPECT_EQ(pages.RowCount(), 1);
    EXPECT_GT(tabRect(1).width, tabRect(0).width);
    // lowestTab still holds the value from the several rows; with one row left the sheet must have
    // moved up past it.
    EXPECT_LT(pages.Page(0).Bounds().top, lowestTab);

    pages.SetTabWidth(50);
    // A single row is not stretched to the control's width, so the width is exactly 50 here, where
    // the stretched rows above gave at least 80.
    EXPECT_EQ(tabRect(0).width, 50);
    EXPECT_EQ(tabRect(1).width, 50);
    // The system sets the width and height of tabs together, so a change of width must not lose
    // the height.
    EXPECT_GT(tabRect(0).height, 0);
}

TEST_F(ViewsFixture, TreesFillNodesOnDemandAndListViewsHoldRows) {
    TreeView::CreateArgs t;
    t.bounds = {10, 10, 180, 200};
    TreeView& tree = host_->Add<TreeView>(t);
    TreeNode root = tree.AddNode(nullptr, "c:\\", -1, -1, 7);
    // A node without children cannot be opened, so a placeholder stands in until the real children
    // are known.
    tree.AddNode(root, "(loading)");
    tree.onExpanding = [&](TreeNode node, bool expanding, bool&) {
        // The callback also comes when the node closes; without this return it would delete
        // "scripts" and add both children again.
        if (!expanding) return;
        tree.DeleteNode(tree.FirstChild(node));
        tree.AddNode(node, "scripts");
        tree.AddNode(node, "samples");
    };
    tree.Expand(root);
    EXPECT_TRUE(tree.Expanded(root));
    EXPECT_EQ(tree.NodeText(tree.FirstChild(root)), "scripts");
    EXPECT_EQ(tree.NodeText(tree.NextSibling(tree.FirstChild(root))), "samples");
    EXPECT_EQ(tree.NodeData(root), 7);
    // The root and its two new children; the placeholder is gone.
    EXPECT_EQ(tree.Count(), 3);
    tree.Select(tree.FirstChild(root));
    EXPECT_EQ(tree.ParentOf(tree.Selected()), root);

    ListView::CreateArgs l;
    l.bounds = {200, 10, 190, 200};
    l.columns = {{"Name", 100}, {"Size", 60}};
    l.checkBoxes = true;
    ListView& view = host_->Add<ListView>(l);
    view.AddItem({"a.avo", "12"}, -1, 1);
    view.AddItem({"b.avo", "30"}, -1, 2);
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.Text(1, 1), "30");
    EXPECT_EQ(view.Data(1), 2);
    int selects = 0;
    view.onSelect = [&] { ++selects; };
    view.Select(1);
    EXPECT_EQ(view.Selected(), 1);
    // The rows cleared by Select before it selects row 1 do not count, so onSelect runs once.
    EXPECT_EQ(selects, 1);
    view.SetChecked(0, true);
    EXPECT_TRUE(view.Checked(0));
    EXPECT_FALSE(view.Checked(1));
}

TEST_F(ViewsFixture, TreeNodesShowTheImagesTheyWereGiven) {
    // The list is local to the test, and the tree is made to let go of it before it is destroyed.
    ImageList images(16, 16);
    images.AddSolid(Rgb(200, 0, 0));
    images.AddSolid(Rgb(0, 200, 0));
    images.AddSolid(Rgb(0, 0, 200));
    TreeView::CreateArgs t;
    t.bounds = {10, 10, 180, 200};
    TreeView& tree = host_->Add<TreeView>(t);
    EXPECT_EQ(tree.ImageListHandle(), nullptr);
    tree.SetImageList(images.Handle());
    EXPECT_EQ(tree.ImageListHandle(), images.Handle());

    const TreeNode folder = tree.AddNode(nullptr, "scripts", 0, 1);
    const TreeNode file = tree.AddNode(folder, "main.kal", 2);  // no own selected image: the same one
    EXPECT_EQ(tree.ImagesOf(folder), (TreeView::NodeImages{0, 1}));
    EXPECT_EQ(tree.ImagesOf(file), (TreeView::NodeImages{2, 2}));
    // Exchanging the images of one node checks that both are written and that the folder, read
    // again below, keeps its own pair.
    tree.SetNodeImages(file, {1, 0});
    EXPECT_EQ(tree.ImagesOf(file), (TreeView::NodeImages{1, 0}));
    EXPECT_EQ(tree.ImagesOf(folder), (TreeView::NodeImages{0, 1}));

    // The view never owns the list: dropping it leaves the caller's intact.
    tree.SetImageList(nullptr);
    EXPECT_EQ(tree.ImageListHandle(), nullptr);
    EXPECT_EQ(images.Count(), 3);
}

TEST_F(ViewsFixture, StatusBarTrackBarAndSplitter) {
    StatusBar::CreateArgs s;
    s.panelWidths = {100, 60, 75};
    s.panelTexts = {"Ready", "", "CAP"};
    s.panelCentred = {false, true};
    StatusBar& status = host_->Add<StatusBar>(s);
    EXPECT_EQ(status.PanelText(0), "Ready");
    status.SetPanelText(1, "12:00");
    EXPECT_EQ(status.PanelText(1), "12:00");
    // A centred panel's text reaches the control behind its centring tab.
    char raw[32] = {};
    SendMessageA(status.Handle(), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(raw));
    EXPECT_STREQ(raw, "\t12:00");
    status.SetPanelWidths({120, 60, 75});
    EXPECT_EQ(status.PanelWidth(0), 120);
    int edges[3] = {};
    ASSERT_EQ(SendMessageA(status.Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    // The control reports right edges, not widths: 120, then 120 + 60 = 180. The last is -1
    // because that panel runs to the end of the bar whatever its width of 75.
    EXPECT_EQ(edges[0], 120);
    EXPECT_EQ(edges[1], 180);
    EXPECT_EQ(edges[2], -1);
    EXPECT_EQ(status.Bounds().Bottom(), host_->ClientSize().height);

    Panel::CreateArgs left;
    left.bounds = {0, 0, 118, 0};
    left.align = Align::Left;
    Panel& leftPanel = host_->Add<Panel>(left);
    Splitter::CreateArgs sp;
    sp.bounds = {200, 0, 3, 0};
    sp.align = Align::Left;
    sp.minSize = 100;
    Splitter& splitter = host_->Add<Splitter>(sp);
    Panel::CreateArgs rest;
    rest.align = Align::Client;
    Panel& client = host_->Add<Panel>(rest);
    // The alignment overrides the left of 200 given above: the splitter sits right after the panel
    // of 118.
    EXPECT_EQ(splitter.Bounds().left, 118);
    splitter.MoveBy(40);
    // 118 + 40 = 158 for the panel, and the client area starts after the splitter's 3 pixels, at
    // 161.
    EXPECT_EQ(leftPanel.Bounds().width, 158);
    EXPECT_EQ(client.Bounds().left, 161);
    splitter.MoveBy(-500);
    // Moving by -500 would take the width below zero; it stops at the minSize of 100.
    EXPECT_EQ(leftPanel.Bounds().width, 100);

    TrackBar::CreateArgs t;
    t.bounds = {150, 10, 150, 30};
    t.max = 100;
    t.position = 40;
    TrackBar& track = client.Add<TrackBar>(t);
    int changes = 0;
    track.onChange = [&] { ++changes; };
    EXPECT_EQ(track.Position(), 40);
    harness::PressKey(track.Handle(), vk::kRight);
    PumpUntilIdle();
    EXPECT_EQ(track.Position(), 41);
    // One key press can send more than one scroll message, so the number of changes is only
    // bounded from below.
    EXPECT_GE(changes, 1);
}

TEST_F(ViewsFixture, DraggingBetweenControlsAsksTheTarget) {
    ListBox::CreateArgs l;
    l.bounds = {10, 10, 100, 100};
    l.items = {"a.pq"};
    ListBox& source = host_->Add<ListBox>(l);
    // The same arguments serve for the target, so the items have to be emptied or it would start
    // with a row and spoil the count.
    l.bounds = {200, 10, 100, 100};
    l.items = {};
    ListBox& target = host_->Add<ListBox>(l);
    source.onMouseDown = [&](MouseButton, ShiftState, Point) { source.BeginDrag(); };
    // Accepting depends on who is dragging: the target takes a drop from the source list alone.
    target.onDragOver = [&](Control& from, Point, bool& accept) { accept = &from == &source; };
    target.onDragDrop = [&](Control&, Point) { target.Add(source.Item(0)); };
    Control* ended = nullptr;
    source.onEndDrag = [&](Control* t) { ended = t; };

    // Released over the target: 190 pixels right of the source's corner.
    harness::DragAt(source.Handle(), 5, 5, 240, 40);
    PumpUntilIdle();
    EXPECT_EQ(target.Count(), 1);
    EXPECT_EQ(ended, &target);
    EXPECT_EQ(Control::DragSource(), nullptr);

    // Released where nothing takes it: no drop, and the source hears so.
    harness::DragAt(source.Handle(), 5, 5, 150, 40);
    PumpUntilIdle();
    EXPECT_EQ(target.Count(), 1);
    // ended still pointed to the target after the first drag, so nullptr shows that onEndDrag ran
    // again and named no target.
    EXPECT_EQ(ended, nullptr);
}

}  // namespace
}  // namespace ui
