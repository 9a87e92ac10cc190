// CF_TEXT in and out through a movable global block that the clipboard
// takes over once SetClipboardData accepts it.
#include "ui/win/clipboard_win.h"

#include <algorithm>
#include <cstring>

#include "ui/win/application_win.h"

namespace ui {
namespace {

// Another program may hold the clipboard for a moment (a clipboard viewer
// reading what we just put there), so opening is tried a few times.
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenRetryMs = 5;

// The clipboard opened for the life of the object.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) {
        for (int attempt = 0; attempt < kOpenAttempts && !open_; ++attempt) {
            if (attempt > 0) Sleep(kOpenRetryMs);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

// A global block that is freed unless ownership passed to the clipboard.
class GlobalBlock {
public:
    explicit GlobalBlock(size_t sizeBytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, sizeBytes)) {}
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    ~GlobalBlock() {
        if (handle_ != nullptr) GlobalFree(handle_);
    }
    HGLOBAL Handle() const { return handle_; }
    void Release() { handle_ = nullptr; }

private:
    HGLOBAL handle_;
};

HWND OwnerOrApplication(HWND owner) {
    return owner != nullptr ? owner : Application::Get().Handle();
}

}  // namespace

bool SetClipboardText(HWND owner, std::string_view text) {
    const size_t length = std::min(text.size(), text.find('\0'));
    GlobalBlock block(length + 1);
    if (block.Handle() == nullptr) return false;
    void* bytes = GlobalLock(block.Handle());
    if (bytes == nullptr) return false;
    std::memcpy(bytes, text.data(), length);
    static_cast<char*>(bytes)[length] = '\0';
    GlobalUnlock(block.Handle());

    OpenedClipboard clipboard(OwnerOrApplication(owner));
    if (!clipboard.IsOpen() || !EmptyClipboard()) return false;
    if (SetClipboardData(CF_TEXT, block.Handle()) == nullptr) return false;
    block.Release();  // the clipboard owns it now
    return true;
}

std::optional<std::string> ClipboardText(HWND owner) {
    OpenedClipboard clipboard(OwnerOrApplication(owner));
    if (!clipboard.IsOpen()) return std::nullopt;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data == nullptr) return std::nullopt;
    const auto* bytes = static_cast<const char*>(GlobalLock(data));
    if (bytes == nullptr) return std::nullopt;
    // Another program may have put a block without its terminator there;
    // the text never runs past the block.
    const size_t sizeBytes = GlobalSize(data);
    std::string text(bytes, strnlen(bytes, sizeBytes));
    GlobalUnlock(data);
    return text;
}

}  // namespace ui
