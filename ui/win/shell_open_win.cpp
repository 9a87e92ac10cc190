// ShellExecuteA reports failure as a number of 32 or below: an error code
// of the system or one of its own SE_ERR_ codes.
#include "ui/win/shell_open_win.h"

#include <objbase.h>
#include <shellapi.h>

#include <string>

namespace ui {

std::string ShellErrorText(INT_PTR code) {
    switch (code) {
        case 0:
        case SE_ERR_OOM:
            return "the system is out of memory or resources";
        case ERROR_FILE_NOT_FOUND:
            return "the file was not found";
        case ERROR_PATH_NOT_FOUND:
            return "the path was not found";
        case ERROR_BAD_FORMAT:
            return "the program is not a valid Windows program";
        case SE_ERR_ACCESSDENIED:
            return "access was denied";
        case SE_ERR_SHARE:
            return "a sharing violation occurred";
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            return "no program is associated with this kind of file";
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return "the program did not answer the request";
        case SE_ERR_DLLNOTFOUND:
            return "a library the program needs was not found";
        default:
            return "the shell failed with code " + std::to_string(code);
    }
}

base::Status ShellOpen(HWND owner, std::string_view target, int showCommand) {
    const std::string path(target);
    if (path.empty()) return base::Status::Error("cannot open an empty name");
    // The system would stop at the NUL and open another file than named.
    if (path.find('\0') != std::string::npos)
        return base::Status::Error(std::string(path.c_str()) + ": cannot open: the name holds a NUL byte");
    // Some shell extensions that open documents need COM on the calling
    // thread; an initialisation of our own is undone again.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto code = reinterpret_cast<INT_PTR>(
        ShellExecuteA(owner, "open", path.c_str(), nullptr, nullptr, showCommand));
    if (SUCCEEDED(com)) CoUninitialize();
    if (code > 32) return base::Status::Ok();
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return base::Status::Error(path + ": cannot open: " + ShellErrorText(code),
                               missing ? base::ErrorKind::kNotFound : base::ErrorKind::kFailed);
}

}  // namespace ui
