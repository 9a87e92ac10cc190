// Image lists over the common controls' HIMAGELIST.
#include "ui/win/image_list_win.h"

namespace ui {

// Wraps one system image list whose images share a fixed size: the constructor throws when
// creation fails, so the other methods can rely on a valid handle, which the destructor frees.
ImageList::ImageList(int width, int height)
    : list_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 8, 8)), width_(width), height_(height) {
    if (list_ == nullptr) throw WindowError("cannot create an image list", GetLastError());
}

ImageList::~ImageList() {
    ImageList_Destroy(list_);
}

int ImageList::Count() const {
    return ImageList_GetImageCount(list_);
}

int ImageList::AddBitmap(HBITMAP bitmap, Color transparent) {
    return ImageList_AddMasked(list_, bitmap, transparent);
}

int ImageList::AddIcon(HICON icon) {
    return ImageList_AddIcon(list_, icon);
}

int ImageList::AddSolid(Color color) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width_, height_);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap has to leave the DC before ImageList_Add, which needs a bitmap that is not
    // selected anywhere; the list copies it, so it is deleted afterwards.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const int index = ImageList_Add(list_, bitmap, nullptr);
    DeleteObject(bitmap);
    return index;
}

}  // namespace ui
