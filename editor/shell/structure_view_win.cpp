// The structure tree shown: see structure_view_win.h.
#include "editor/shell/structure_view_win.h"

#include <windows.h>

#include <commctrl.h>

#include "editor/shell/pages_win.h"
#include "editor/shell/script_header.h"
#include "ui/textedit/view_win.h"
#include "ui/win/image_list_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

// One colour per image of the tree (root, function, procedure, label, the
// same three of another file), then each again, darker, for its selected
// state: the suite ships no pictures for them yet.
constexpr ui::Color kImageColours[] = {
    ui::Rgb(128, 128, 128), ui::Rgb(0, 120, 215), ui::Rgb(0, 150, 60),  ui::Rgb(200, 120, 0),
    ui::Rgb(120, 170, 230), ui::Rgb(120, 200, 140), ui::Rgb(230, 180, 110),
};

}  // namespace

// Sets up the images and hooks this view into a tree it does not own. The plain colours are added
// before the darker ones, so the dark twin of image n is image n + 7.
StructureView::StructureView(ui::TreeView& tree, PageHost& pages, std::string rootCaption)
    : tree_(tree), pages_(pages), rootCaption_(std::move(rootCaption)) {
    images_ = std::make_unique<ui::ImageList>(12, 12);
    for (ui::Color colour : kImageColours) images_->AddSolid(colour);
    // Each channel is halved: (0, 120, 215) becomes (0, 60, 107).
    for (ui::Color colour : kImageColours)
        images_->AddSolid(ui::Rgb(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2));
    // The control only borrows the list; images_ keeps owning it.
    SendMessageA(tree_.Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
    tree_.onNodeDblClick = [this](ui::TreeNode) { JumpToSelected(); };
    tree_.onExpanding = [this](ui::TreeNode node, bool expanding, bool& allow) {
        // Only the root folds; a procedure always shows its labels.
        if (!expanding && tree_.ParentOf(node) != nullptr) allow = false;
    };
}

StructureView::~StructureView() {
    // The tree lives on after this view. Both callbacks hold this, and the image list is destroyed
    // with images_ once this body ends, so all three are detached here.
    tree_.onNodeDblClick = nullptr;
    tree_.onExpanding = nullptr;
    SendMessageA(tree_.Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void StructureView::Refresh() {
    if (compile_ == nullptr) return;
    const TPage* page = pages_.Pages().Current();
    std::string path;
    std::string text;
    if (page != nullptr && page->HasEditor()) {
        // An untitled page has no file on disk, so its path stays empty while its text is still
        // passed on.
        if (page->FileName != pages_.UntitledName()) path = page->FileName;
        text = page->Memo->document().Text();
    }
    // Assigning shown_ drops the nodes that entries_ points to. Show must follow at once to
    // rebuild both the tree and the pointers.
    shown_ = RefreshStructure(*compile_, path, text, rootCaption_);
    Show();
}

void StructureView::Show() {
    tree_.Clear();
    entries_.clear();
    // The root carries -1 as data because it stands for no declaration; the index check in
    // JumpToSelected turns such a value away.
    const ui::TreeNode root = tree_.AddNode(nullptr, shown_.caption, shown_.image, shown_.selectedImage, -1);
    for (const StructureNode& procedure : shown_.children) {
        // The pointer leads into shown_, so shown_ must not change without another Show. The entry
        // is pushed first, which makes size() - 1 its own index.
        entries_.push_back(&procedure);
        const ui::TreeNode node = tree_.AddNode(root, procedure.caption, procedure.image, procedure.selectedImage,
                                                static_cast<intptr_t>(entries_.size() - 1));
        for (const StructureNode& label : procedure.children) {
            entries_.push_back(&label);
            tree_.AddNode(node, label.caption, label.image, label.selectedImage,
                          static_cast<intptr_t>(entries_.size() - 1));
        }
        // Expanded only once the labels are in, since an item without children has nothing to
        // unfold.
        if (!procedure.children.empty()) tree_.Expand(node);
    }
    tree_.Expand(root);
}

void StructureView::JumpToSelected() {
    const ui::TreeNode selected = tree_.Selected();
    if (selected == nullptr || tree_.ParentOf(selected) == nullptr) return;
    const intptr_t index = tree_.NodeData(selected);
    if (index < 0 || index >= static_cast<intptr_t>(entries_.size())) return;
    // Copied: opening another file refreshes the tree under our feet.
    const StructureNode node = *entries_[static_cast<size_t>(index)];
    const TPage* page = pages_.Pages().Current();
    const std::string activePath = page != nullptr ? page->FileName : std::string();
    const DeclarationJump jump = JumpToDeclaration(node, activePath);
    if (jump.otherFile) {
        (void)pages_.LoadFile(jump.path, {});
        // Loading can change the current page, so the pointer from before is not used again.
        page = pages_.Pages().Current();
        // Neither opened nor already open: the line belongs to no page here.
        if (page == nullptr || !SamePath(page->FileName, jump.path)) return;
    }
    textedit::View* view = pages_.CurrentView();
    if (view == nullptr) return;
    const int lineNo = LineInPage(jump, page->HasHeader, kHeaderLineCount);
    const int line = std::min(lineNo, view->document().LineCount()) - 1;
    view->SetTopLine(std::max(0, line));
    view->editor().MoveTo({std::max(0, line), 0});
    view->SetFocus();
    view->Invalidate();
}

}  // namespace shell
