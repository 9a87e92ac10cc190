// The hold on Windows: the handle that wrote the script stays open, shared
// for reading only. The player opens it for reading and shares writing
// (which our handle needs); anyone asking to write, rename or delete it is
// refused with a sharing violation until the handle closes.
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/windows_error_win.h"
#include "editor/templates/held_script.h"

namespace templates {
namespace {

class WindowsHold : public HeldFile {
public:
    explicit WindowsHold(HANDLE file) : file_(file) {}
    ~WindowsHold() override { ::CloseHandle(file_); }
    WindowsHold(const WindowsHold&) = delete;
    WindowsHold& operator=(const WindowsHold&) = delete;

private:
    HANDLE file_;
};

class WindowsScriptFiles : public ScriptFiles {
public:
    base::Result<std::unique_ptr<HeldFile>> CreateHeld(std::string_view path, std::string_view bytes) override {
        const std::string native(path);
        // Not inheritable: the player must not keep our hold alive.
        HANDLE file = ::CreateFileA(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return base::WindowsError(path, "cannot create the file", ::GetLastError());
        auto hold = std::make_unique<WindowsHold>(file);
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
                const DWORD error = ::GetLastError();
                hold.reset();
                ::DeleteFileA(native.c_str());
                return base::WindowsError(path, "cannot write the file", error);
            }
            bytes.remove_prefix(written);
        }
        return std::unique_ptr<HeldFile>(std::move(hold));
    }
};

}  // namespace

ScriptFiles& RealScriptFiles() {
    static WindowsScriptFiles files;
    return files;
}

}  // namespace templates
