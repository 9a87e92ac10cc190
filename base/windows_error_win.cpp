/*
 * Turns a Windows error code into readable text and wraps it, with a kind that callers can branch
 * on, in a Status.
 */
#include "base/windows_error_win.h"

namespace base {

std::string WindowsErrorText(DWORD code) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to memory it allocates, hence the cast of
    // &text and the LocalFree below; IGNORE_INSERTS leaves marks such as %1 alone, as no arguments
    // are passed.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message;
    if (length != 0 && text != nullptr) message.assign(text, length);
    if (text != nullptr) ::LocalFree(text);
    // "Access is denied." plus a line break becomes "Access is denied", so the text fits inside a
    // longer message.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) message = "error " + std::to_string(code);
    return message;
}

Status WindowsError(std::string_view subject, std::string_view what, DWORD code) {
    ErrorKind kind = ErrorKind::kFailed;
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) kind = ErrorKind::kNotFound;
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) kind = ErrorKind::kAlreadyExists;
    std::string message(subject);
    message += ": ";
    message += what;
    message += ": ";
    message += WindowsErrorText(code);
    return Status::Error(std::move(message), kind);
}

}  // namespace base
