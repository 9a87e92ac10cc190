// The build's test publisher as a trusted root of the current user while a
// test runs, as a machine trusts the certificate authority of a real
// publisher; and the signed stub packages the build made with it.
#ifndef ORBELIN_BOOTSTRAP_TESTING_TRUSTED_TEST_ROOT_WIN_H
#define ORBELIN_BOOTSTRAP_TESTING_TRUSTED_TEST_ROOT_WIN_H

#include <wincrypt.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace bootstrap::testing {

inline constexpr char kTestPublisher[] = "Orbelin Test Publisher";

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of the build's signed-packages folder.
inline std::string BuildFile(const char* name) {
    return std::string(ORBELIN_BOOTSTRAP_SIGNED_DIR) + "/" + name;
}

class TrustedTestRoot {
public:
    TrustedTestRoot() {
        const std::string der = ReadFileBytes(BuildFile("test_publisher.der"));
        store_ = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root");
        if (store_ != nullptr) {
            ::CertAddEncodedCertificateToStore(
                store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_);
        }
    }
    TrustedTestRoot(const TrustedTestRoot&) = delete;
    TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;
    ~TrustedTestRoot() {
        if (added_ != nullptr) ::CertDeleteCertificateFromStore(added_);  // frees the context too
        if (store_ != nullptr) ::CertCloseStore(store_, 0);
    }
    bool Added() const { return added_ != nullptr; }

private:
    HCERTSTORE store_ = nullptr;
    const CERT_CONTEXT* added_ = nullptr;
};

}  // namespace bootstrap::testing

#endif
