/*
 * Shows the list and the tree in Windows controls, coloured by state. Each Show compares the model
 * with the copy kept from the previous call and refills the control when they differ. Painting
 * reads those copies and never the PublishFileList, so a change in the model becomes visible with
 * the next Show.
 */
#include "editor/publish/publish_list_win.h"

#include <commctrl.h>

#include <utility>

#include "ui/win/canvas_win.h"

namespace publish {
namespace {

ui::Color ToColor(ListColour colour) { return ui::Rgb(colour.r, colour.g, colour.b); }

constexpr int kTextIndent = 12;

}  // namespace

void PublishTreeView::Show(const PublishFileList& list) {
    if (list.Nodes() == nodes_ && !handles_.empty()) return;
    Clear();
    nodes_ = list.Nodes();
    handles_.assign(nodes_.size(), nullptr);
    // A parent precedes its children in the vector, so its handle is already filled in. The index
    // goes along as the item's parameter, and OnNotify uses it to find the node again.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const int parent = nodes_[i].parent;
        handles_[i] = AddNode(parent < 0 ? nullptr : handles_[static_cast<size_t>(parent)], nodes_[i].caption, -1,
                              -1, static_cast<intptr_t>(i));
    }
    // Expanding waits until all nodes are in, since an item without children has nothing to
    // expand.
    for (ui::TreeNode handle : handles_) Expand(handle);
}

void PublishTreeView::SelectIndex(int index) {
    if (index >= 0 && static_cast<size_t>(index) < handles_.size()) Select(handles_[static_cast<size_t>(index)]);
}

bool PublishTreeView::OnNotify(NMHDR& header, LRESULT& result) {
    if (header.code != NM_CUSTOMDRAW) return ui::TreeView::OnNotify(header, result);
    auto& draw = reinterpret_cast<NMTVCUSTOMDRAW&>(header);
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this answer the control would not send the per-item stage handled below.
        result = CDRF_NOTIFYITEMDRAW;
        return true;
    }
    result = CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return true;
    const size_t index = static_cast<size_t>(draw.nmcd.lItemlParam);
    if (index >= nodes_.size()) return true;
    const TreeNode& node = nodes_[index];
    draw.clrText = ToColor(NodeTextColour(node.state));
    draw.clrTextBk = (draw.nmcd.uItemState & CDIS_FOCUS) ? ToColor(kHighlightColour) : GetSysColor(COLOR_WINDOW);
    if (node.inPreviousList) {
        ui::Font italic = GetFont();
        italic.italic = true;
        SelectObject(draw.nmcd.hdc, ui::FontHandle(italic));
        // Tells the control that another font was selected into its device context.
        result = CDRF_NEWFONT;
    }
    return true;
}

PublishListBox::PublishListBox(ui::Control& parent, const ui::Rect& bounds)
    : box_([&]() -> ui::ListBox& {
          ui::ListBox::CreateArgs args;
          args.bounds = bounds;
          args.draw = ui::ListBox::Draw::OwnerFixed;
          args.itemHeight = 16;
          return parent.Add<ui::ListBox>(args);
      }()) {
    // The callback captures this, so the object must stay at its address as long as the box can
    // paint.
    box_.onDrawItem = [this](ui::Canvas& canvas, const ui::ItemPaint& item) {
        const bool highlighted = item.focused && GetFocus() == box_.Handle();
        canvas.FillRect(item.rect, highlighted ? ToColor(kHighlightColour) : GetSysColor(COLOR_WINDOW));
        // An empty owner-drawn box is painted with index -1; it gets its background and no text.
        if (item.index < 0 || static_cast<size_t>(item.index) >= states_.size()) return;
        canvas.SetTransparentText(true);
        canvas.SetTextColor(ToColor(EntryTextColour(states_[static_cast<size_t>(item.index)])));
        ui::Rect text = item.rect;
        text.left += kTextIndent;
        text.width -= kTextIndent;
        canvas.DrawText(text, box_.Item(item.index));
    };
}

void PublishListBox::Show(const PublishFileList& list) {
    std::vector<std::string> captions;
    std::vector<EntryState> states;
    for (size_t i = 0; i < list.Items().size(); ++i) {
        captions.push_back(list.Items()[i].caption);
        states.push_back(list.InfoOf(i).state);
    }
    if (captions == captions_ && states == states_) return;
    // Stored before the refill, so that a paint in between finds a state for each new item.
    captions_ = std::move(captions);
    states_ = std::move(states);
    box_.Clear();
    for (const std::string& caption : captions_) box_.Add(caption);
    box_.Invalidate();
}

}  // namespace publish
