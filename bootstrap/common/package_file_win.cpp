/*
 * Writes a downloaded program into a folder of its own, checks who signed it and keeps it
 * unchanged until it has started. The calls go in order: Create, Append for the pieces, Finish,
 * VerifyAndHold, then Release and finally Discard. A write handle serves the first half and a read
 * handle the second, with INVALID_HANDLE_VALUE meaning closed for both. folder_ is non-empty only
 * while it names a folder made here, and Discard deletes nothing without it.
 */
#include "bootstrap/common/package_file_win.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

#include "base/windows_error_win.h"

namespace bootstrap {

namespace {

constexpr int kFolderTries = 16;

// Resets the handle after closing it, so a second call on the same member does nothing.
void CloseIfOpen(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

// Converts from the ANSI code page, the one the A functions take paths in. The measured length
// counts the terminator, so "abc" gives 4 and the last resize leaves 3. A failed conversion gives
// 0, and the one-character string then shrinks to empty.
std::wstring Widen(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// Closes the trust provider's state however the check ends.
class TrustState {
public:
    explicit TrustState(WINTRUST_DATA& data) : data_(data) {}
    TrustState(const TrustState&) = delete;
    TrustState& operator=(const TrustState&) = delete;
    ~TrustState() {
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data_);
    }

private:
    // A reference, so the WINTRUST_DATA must outlive this object; TrustedSigner declares it
    // earlier, so it is destroyed later.
    WINTRUST_DATA& data_;
};

}  // namespace

base::Result<std::string> TrustedSigner(HANDLE file, const std::string& path) {
    const std::wstring widePath = Widen(path);
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = widePath.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG verdict = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Made right after the verify call, so the returns below close the state whatever the verdict.
    // The provider and signer pointers lead into that state, so the name is copied out before it
    // closes.
    const TrustState state(data);
    if (verdict != ERROR_SUCCESS) {
        return base::Status::Error("The installation program's signature is not valid (" +
                                   base::WindowsErrorText(static_cast<DWORD>(verdict)) + ")");
    }
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer =
        provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    // Entry 0 of the chain is the signer's own certificate; later entries lead towards the root.
    if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr ||
        signer->pasCertChain[0].pCert == nullptr) {
        return base::Status::Error("The installation program's signer cannot be read");
    }
    const CERT_CONTEXT* certificate = signer->pasCertChain[0].pCert;
    // This first call just measures. The length includes the terminator, which is dropped once the
    // name has been copied.
    const DWORD length =
        ::CertGetNameStringA(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    std::string name(length, '\0');
    ::CertGetNameStringA(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    if (!name.empty() && name.back() == '\0') name.pop_back();
    return name;
}

base::Status WinPackageFile::Create(std::string_view fileName) {
    Discard();
    char temp[MAX_PATH + 1] = {};
    const DWORD tempLength = ::GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns the length without terminator when the path fits and the size needed
    // when it does not, so more than MAX_PATH means temp holds no usable path.
    if (tempLength == 0 || tempLength > MAX_PATH) {
        path_ = std::string(fileName);
        return base::Status::Error(path_ + ": there is no temporary folder");
    }
    // A folder made new now cannot hold anything another program put there.
    const std::string base =
        std::string(temp) + "OrbelinSetup" + std::to_string(::GetCurrentProcessId()) + "-";
    DWORD error = ERROR_SUCCESS;
    for (int i = 0; i < kFolderTries && folder_.empty(); ++i) {
        // CreateDirectoryA fails on a name that exists, so success means this call made the
        // folder. Adding i changes the name even while the clock stands still: at tick 5000 the
        // tries are 5000, 5001, 5002 and so on.
        const std::string folder = base + std::to_string(::GetTickCount() + static_cast<DWORD>(i)) + "\\";
        if (::CreateDirectoryA(folder.c_str(), nullptr)) {
            folder_ = folder;
        } else {
            error = ::GetLastError();
        }
    }
    if (folder_.empty()) {
        // With folder_ empty this path serves the message and Path; Discard will not delete it.
        path_ = base + "\\" + std::string(fileName);
        return base::WindowsError(path_, "cannot make the folder", error);
    }
    path_ = folder_ + std::string(fileName);
    writer_ =
        ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer_ == INVALID_HANDLE_VALUE) {
        // Saved first, because RemoveDirectoryA can change the last error.
        const DWORD createError = ::GetLastError();
        ::RemoveDirectoryA(folder_.c_str());
        folder_.clear();
        return base::WindowsError(path_, "cannot create the file", createError);
    }
    return {};
}

base::Status WinPackageFile::Append(std::span<const std::byte> bytes) {
    if (writer_ == INVALID_HANDLE_VALUE) return base::Status::Error(path_ + ": the file is not open");
    DWORD written = 0;
    if (!::WriteFile(writer_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return base::WindowsError(path_, "cannot write the file", ::GetLastError());
    if (written != bytes.size()) return base::Status::Error(path_ + ": the disk took only part of the bytes");
    return {};
}

base::Status WinPackageFile::Finish() {
    if (writer_ == INVALID_HANDLE_VALUE) return base::Status::Error(path_ + ": the file is not open");
    const bool flushed = ::FlushFileBuffers(writer_) != FALSE;
    // Read before CloseHandle can replace it. The writer is closed and forgotten even when the
    // flush failed, so Discard does not close it again.
    const DWORD flushError = ::GetLastError();
    const bool closed = ::CloseHandle(writer_) != FALSE;
    writer_ = INVALID_HANDLE_VALUE;
    if (!flushed) return base::WindowsError(path_, "cannot write the file", flushError);
    if (!closed) return base::WindowsError(path_, "cannot close the file", ::GetLastError());
    return {};
}

// Needs Finish first: the open below fails while writer_ still has the file. The handle is taken
// before the signature is read, and it stays open only when both the signature and the name pass.
base::Status WinPackageFile::VerifyAndHold(std::string_view publisher) {
    CloseIfOpen(holder_);
    // Readers only, from now until the package has started: what runs is
    // what was checked.
    holder_ = ::CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (holder_ == INVALID_HANDLE_VALUE)
        return base::WindowsError(path_, "cannot open the file", ::GetLastError());
    base::Result<std::string> signer = TrustedSigner(holder_, path_);
    if (!signer) {
        CloseIfOpen(holder_);
        return signer.GetStatus();
    }
    // An exact comparison, case included: a valid signature under another name is refused.
    if (*signer != publisher) {
        CloseIfOpen(holder_);
        return base::Status::Error("The installation program is signed by " + *signer + ", not by " +
                                   std::string(publisher));
    }
    return {};
}

void WinPackageFile::Release() {
    CloseIfOpen(holder_);
}

// The handles go first, as neither shares deletion and an open one would block DeleteFileA. The
// file goes before the folder, which must be empty to be removed. path_ keeps its value, so Path
// still names the last file. A repeated call finds nothing to do.
void WinPackageFile::Discard() {
    CloseIfOpen(writer_);
    CloseIfOpen(holder_);
    if (!path_.empty() && !folder_.empty()) ::DeleteFileA(path_.c_str());
    if (!folder_.empty()) ::RemoveDirectoryA(folder_.c_str());
    folder_.clear();
}

}  // namespace bootstrap
