// A picture control: shows a bitmap at its own size from the top-left
// corner, centred, or stretched over the whole control; the rest of the
// control shows its colour. The control keeps its own copy of the pixels,
// so the caller's buffer or bitmap may go once it is set.
#ifndef ORBELIN_UI_WIN_PICTURE_WIN_H
#define ORBELIN_UI_WIN_PICTURE_WIN_H

#include <cstdint>
#include <span>
#include <vector>

#include "ui/win/control_win.h"

namespace ui {

enum class PictureFit { kNatural, kCenter, kStretch };

class Picture : public Control {
public:
    struct CreateArgs : ControlArgs {
        PictureFit fit = PictureFit::kNatural;
    };

    Picture(Control& parent, const CreateArgs& args);

    // width * height pixels of 32 bits, 0x00RRGGBB (the top byte is not
    // used), rows from the top. False, with the picture unchanged, when the
    // sizes are not positive or the buffer does not hold exactly that many.
    [[nodiscard]] bool SetPixels(int width, int height, std::span<const uint32_t> pixels);
    // A copy of the bitmap's pixels; false, with the picture unchanged, when
    // they cannot be read.
    [[nodiscard]] bool SetBitmap(HBITMAP bitmap);
    void Clear();
    bool Empty() const { return pixels_.empty(); }
    Size PictureSize() const { return {width_, height_}; }

    PictureFit Fit() const { return fit_; }
    void SetFit(PictureFit fit);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    // Where the picture goes in the client area.
    Rect Placement() const;

    PictureFit fit_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace ui

#endif
