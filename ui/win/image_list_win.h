// A list of equally sized images for tabs, menus, lists and trees.
#ifndef ORBELIN_UI_WIN_IMAGE_LIST_WIN_H
#define ORBELIN_UI_WIN_IMAGE_LIST_WIN_H

#include <windows.h>
// Not part of windows.h with WIN32_LEAN_AND_MEAN.
#include <commctrl.h>

#include "ui/win/control_win.h"

namespace ui {

class ImageList {
public:
    ImageList(int width, int height);
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    ~ImageList();

    HIMAGELIST Handle() const { return list_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;

    // Each adds one image (or, for a strip, as many as fit its width) and
    // returns the index of the first, or -1 when it failed. The list keeps
    // copies; the caller keeps its bitmap.
    int AddBitmap(HBITMAP bitmap, Color transparent);
    int AddIcon(HICON icon);
    // A plain image of one colour: a stand-in where no picture is shipped.
    int AddSolid(Color color);

private:
    HIMAGELIST list_;
    int width_;
    int height_;
};

}  // namespace ui

#endif
