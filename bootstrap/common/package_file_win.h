// The downloaded package on Windows: a folder made new under the user's
// temporary folder, the file created new in it, and the signature check
// through the handle that keeps writers out until the package has started.
#ifndef ORBELIN_BOOTSTRAP_COMMON_PACKAGE_FILE_WIN_H
#define ORBELIN_BOOTSTRAP_COMMON_PACKAGE_FILE_WIN_H

#include <windows.h>

#include "bootstrap/common/install_flow.h"

namespace bootstrap {

class WinPackageFile final : public PackageFile {
public:
    WinPackageFile() = default;
    WinPackageFile(const WinPackageFile&) = delete;
    WinPackageFile& operator=(const WinPackageFile&) = delete;
    ~WinPackageFile() override { Discard(); }

    base::Status Create(std::string_view fileName) override;
    std::string Path() const override { return path_; }
    base::Status Append(std::span<const std::byte> bytes) override;
    base::Status Finish() override;
    base::Status VerifyAndHold(std::string_view publisher) override;
    void Release() override;
    void Discard() override;

private:
    std::string folder_;
    std::string path_;
    HANDLE writer_ = INVALID_HANDLE_VALUE;
    HANDLE holder_ = INVALID_HANDLE_VALUE;
};

// The signer's name when the file's signature is valid and trusted; an
// error saying why not otherwise. file is an open handle of the file at path.
base::Result<std::string> TrustedSigner(HANDLE file, const std::string& path);

}  // namespace bootstrap

#endif
