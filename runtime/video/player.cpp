// The player's decisions: when a window opens and is gone, what full screen,
// the picture, the mouse and the status icon do, and which test events a
// window may be handed.
#include "video/player.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pqvid {

// Keeps the player's state and decides what may change it, while a back-end made by the factory
// works on the real window. Calls that need a window first test that it exists and is open. The
// back-end answers through the On... calls, which can arrive inside Open, Close, Redraw or a pump,
// so the state they touch has to be right before such a call. A window closed during a pump is
// parked and freed after it. Drawing and mouse mapping share the rectangle from FitPicture.
Rect FitPicture(Size client, Size picture) {
    if (client.width <= 0 || client.height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    const int64_t cw = client.width, ch = client.height, pw = picture.width, ph = picture.height;
    int64_t width = cw, height = ch;
    // Compares cw / pw with ch / ph by cross products, which stays exact in integers. A 1280x720
    // picture in a 640x480 client gives 460800 <= 614400, so the full width is used, the height is
    // 720 * 640 / 1280 = 360 and y is 60.
    if (cw * ph <= ch * pw) {
        height = ph * cw / pw;  // the width is the tighter side
    } else {
        width = pw * ch / ph;
    }
    return {static_cast<int32_t>((cw - width) / 2), static_cast<int32_t>((ch - height) / 2),
            static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

int32_t PumpWaitMs(int32_t mode) {
    return mode == 1 || mode == 2 ? kPumpWaitMs : 0;
}

bool VideoBuffer::Assign(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    if (pixels == nullptr || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    // The sign is tested first, since a negative pitch would turn into a huge size_t and pass. A
    // pitch above rowBytes is fine: the copy steps by it and drops the padding.
    if (pitchBytes < 0 || static_cast<size_t>(pitchBytes) < rowBytes) return false;
    // Built aside, so a failed allocation leaves the old picture.
    std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* source = static_cast<const unsigned char*>(pixels);
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        std::memcpy(copy.data() + row * static_cast<size_t>(width),
                    source + row * static_cast<size_t>(pitchBytes), rowBytes);
    }
    pixels_ = std::move(copy);
    size_ = {width, height};
    return true;
}

void VideoBuffer::Release() {
    pixels_ = {};
    size_ = {};
}

Player::Player(WindowFactory makeWindow) : makeWindow_(std::move(makeWindow)) {}

Player::~Player() {
    Release();
}

bool Player::Init() {
    if (window_ && open_) return true;
    CloseWindow();  // one that is gone
    windowQuiet_ = false;
    quietMoment_ = false;
    UpdatePumpSkippable();
    window_ = makeWindow_(*this);
    if (!window_) return false;
    open_ = true;  // the window reports into an open player while it is made
    fullScreen_ = false;
    // Set before Open, so a size the window reports while it is made replaces the default and is
    // not overwritten by it.
    client_ = {kDefaultClientWidth, kDefaultClientHeight};
    if (!window_->Open(parent_)) {
        open_ = false;
        window_.reset();
        UpdatePumpSkippable();
        return false;
    }
    UpdatePumpSkippable();
    if (icon_) window_->ShowIcon(icon_->iconId, icon_->sizes);
    window_->Redraw();
    return true;
}

// Drops the window, picture, input state, menu and icon but leaves the frame tick set. Called
// inside a pump, it leaves the closed window parked until that pump ends.
void Player::Release() {
    CloseWindow();
    DestroyRetiredWindows();
    parent_ = nullptr;
    fullScreen_ = false;
    client_ = {};
    buffer_.Release();
    mouse_ = {};
    keyboard_ = {};
    menu_.Clear();
    icon_.reset();
}

void Player::CloseWindow() {
    if (!window_) return;
    window_->Close();
    open_ = false;
    windowQuiet_ = false;
    quietMoment_ = false;
    // A callback inside the window's own pump may close it: the window's code
    // is still on the stack then, so it lives until the pump returns.
    if (pumpDepth_ > 0) retired_.push_back(std::move(window_));
    window_.reset();
    UpdatePumpSkippable();
}

void Player::DestroyRetiredWindows() {
    // Pumps can nest when a callback pumps again, so nothing is freed until the outermost one has
    // returned.
    if (pumpDepth_ == 0) retired_.clear();
    UpdatePumpSkippable();
}

bool Player::ProcessMessages(int32_t mode) {
    if (!window_ || !open_) return false;
    // The flag is tested before the clock, so a pump outside a quiet moment costs no clock read
    // here. A frame tick that falls due within the moment waits for a later pump.
    if (mode == 0 && quietMoment_ && retired_.empty() && std::chrono::steady_clock::now() < quietUntil_) {
        return true;
    }
    {
        // Counts down even when the pump throws, and the inner block ends its life before
        // DestroyRetiredWindows tests the depth.
        struct DepthCount {
            int32_t& depth;
            explicit DepthCount(int32_t& d) : depth(d) { ++depth; }
            ~DepthCount() { --depth; }
        } count(pumpDepth_);
        window_->Pump(PumpWaitMs(mode));
    }
    DestroyRetiredWindows();
    if (frameTick_ != nullptr) RunFrameTick();
    return window_ != nullptr && open_;
}

void Player::SetFrameTick(VideoFrameTick tick, float periodSeconds) {
    frameTick_ = tick;
    const float seconds = periodSeconds > 0.001f ? periodSeconds : 0.001f;
    framePeriod_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<float>(seconds));
    firstFrame_ = true;
    UpdatePumpSkippable();
}

void Player::RunFrameTick() {
    const auto now = std::chrono::steady_clock::now();
    if (!firstFrame_ && now - lastFrame_ < framePeriod_) return;
    // One late tick covers the whole gap: with a 20 ms period and 50 ms since the last tick, the
    // tick runs once with 0.05.
    const auto elapsed = firstFrame_ ? framePeriod_ : now - lastFrame_;
    firstFrame_ = false;
    // Stored before the tick runs, so its own running time counts towards the period and a pump
    // made inside it does not tick again straight away.
    lastFrame_ = now;
    frameTick_(std::chrono::duration<float>(elapsed).count());
}

bool Player::SetParent(void* parent) {
    if (window_ && open_) return false;
    parent_ = parent;
    return true;
}

void* Player::Handle() const {
    return window_ && open_ ? window_->Handle() : nullptr;
}

bool Player::SetFullScreen(bool fullScreen) {
    if (!window_ || !open_ || parent_ != nullptr) return false;
    // Entering full screen twice would make the Win32 back-end save the full-screen frame as the
    // one to return to.
    if (fullScreen == fullScreen_) return true;
    if (!window_->SetFullScreen(fullScreen)) return false;
    fullScreen_ = fullScreen;
    window_->Redraw();
    return true;
}

bool Player::ShowBuffer(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    if (!buffer_.Assign(pixels, width, height, pitchBytes)) return false;
    if (window_ && open_) window_->Redraw();
    return true;
}

void Player::CloseBuffer() {
    buffer_.Release();
    if (window_ && open_) window_->Redraw();
}

bool Player::SetStatusIcon(int32_t slot, int32_t iconId, int32_t sizes) {
    // Icon resources have 16-bit numbers.
    if (slot != 1 || iconId < 1 || iconId > 0xFFFF || sizes < 1 || sizes > 3) return false;
    icon_ = StatusIcon{iconId, sizes};
    if (!window_ || !open_) return true;  // shown when the window opens
    return window_->ShowIcon(iconId, sizes);
}

bool Player::PostTestEvent(const InputEvent& event) {
    if (!window_ || !open_) return false;
    switch (event.kind) {
        case kVideoTestKeyDown:
        case kVideoTestKeyUp:
        case kVideoTestChar:
            if (event.a < 1 || event.a > 255) return false;
            break;
        case kVideoTestMouseMove:
            // What a window message can carry.
            if (event.a < -32768 || event.a > 32767 || event.b < -32768 || event.b > 32767) return false;
            break;
        case kVideoTestMenuChoice:
            if (event.a < 0 || event.a >= kVideoMaxMenuEntries) return false;
            break;
        case kVideoTestClose:
            break;
        default:
            return false;
    }
    return window_->Post(event);
}

void Player::OnMouseMove(int32_t clientX, int32_t clientY) {
    const Rect place = PicturePlace();
    // A very flat picture can round to a place without height (8192x1 in 640x480 gives 640 / 8192
    // = 0), which the divisions below could not take; the position then stays in client pixels.
    if (buffer_.IsEmpty() || place.width <= 0 || place.height <= 0) {
        mouse_.x = clientX;
        mouse_.y = clientY;
        return;
    }
    const Size picture = buffer_.Dimensions();
    // Floor division, so the border left of or above the picture maps below 0.
    const auto toPicture = [](int64_t offset, int64_t pictureSide, int64_t placeSide) {
        const int64_t scaled = offset * pictureSide;
        // Plain division rounds towards zero: a picture drawn at twice its size, 360 rows on 720,
        // would map the offset -1 to 0, inside the picture. Here -360 gives -((360 + 719) / 720) =
        // -1.
        return static_cast<int32_t>(scaled >= 0 ? scaled / placeSide
                                                : -((-scaled + placeSide - 1) / placeSide));
    };
    mouse_.x = toPicture(int64_t{clientX} - place.x, picture.width, place.width);
    mouse_.y = toPicture(int64_t{clientY} - place.y, picture.height, place.height);
}

void Player::OnQuitMessage() {
    CloseWindow();
}

void Player::Deliver(const InputEvent& event) {
    switch (event.kind) {
        case kVideoTestKeyDown:
            OnKeyDown(event.a, {});
            break;
        case kVideoTestKeyUp:
            OnKeyUp(event.a, {});
            break;
        case kVideoTestChar:
            OnChar(static_cast<uint8_t>(event.a));
            break;
        case kVideoTestMouseMove:
            OnMouseMove(event.a, event.b);
            break;
        case kVideoTestMenuChoice:
            OnMenuChoice(event.a);
            break;
        default:
            break;
    }
}

std::optional<Size> Player::WantedClientSize() const {
    if (!open_ || parent_ != nullptr || fullScreen_ || buffer_.IsEmpty()) return std::nullopt;
    return buffer_.Dimensions();
}

}  // namespace pqvid
