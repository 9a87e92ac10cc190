/*
 * Carries out the parts of publishing that need the machine: writing containers, making the
 * stand-alone program and producing key blocks. A container maker opens a list and hands it to a
 * writer, which puts blocks and files into it until it is closed. Key blocks start from the
 * content key read out of the settings; fresh random bytes are then wrapped with that key by the
 * System library. Failures come back as a status, a false or a null pointer, so callers must check
 * each result.
 */
#include "editor/publish/system_seams.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "editor/publish/publish_plan.h"
#include "system/big_number.h"
#include "system/system.h"

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

namespace publish {
namespace {

// Owns the open list from construction until Close or destruction, whichever comes first. The
// library's nonzero results become true.
class SystemContainerWriter : public ContainerWriter {
public:
    explicit SystemContainerWriter(PqListWriter* list) : list_(list) {}
    // Closes a list that was abandoned before Close, for example after a failed put. The result is
    // dropped here, so a caller who needs to know that the container was finished must call Close.
    ~SystemContainerWriter() override {
        if (list_ != nullptr) static_cast<void>(ClosePqListForm(list_));
    }
    // A copy would hold the same list and close it a second time.
    SystemContainerWriter(const SystemContainerWriter&) = delete;
    SystemContainerWriter& operator=(const SystemContainerWriter&) = delete;

    bool PutBlock(uint32_t blockId, std::string_view bytes) override {
        return PqListPutBlock(list_, blockId, 0, bytes.data(), static_cast<int32_t>(bytes.size())) != 0;
    }
    bool PutFile(int32_t storageMode, const std::string& storedName, const std::string& sourcePath) override {
        return PqListPutFileFromFile(list_, kFileEntryId, 0, 0, storageMode, storedName.c_str(),
                                     sourcePath.c_str()) != 0;
    }
    bool Close() override {
        // The pointer is cleared before closing, so the destructor does not close the list again
        // even when closing fails.
        PqListWriter* list = std::exchange(list_, nullptr);
        return ClosePqListForm(list) != 0;
    }

private:
    PqListWriter* list_;
};

// Accepts only whole pairs of hex digits: "010001" gives the bytes 1, 0, 1, while an empty text,
// "abc" or "0g" gives nothing.
std::optional<std::vector<uint8_t>> FromHexDigits(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        uint8_t byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        // from_chars stops quietly at the first character that is no digit: for "0g" it reads 0
        // and ends one character early, which only the end check catches.
        if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace

base::Result<ContentKey> ContentKeyFromSettings(const ui::IniFile& settings) {
    const std::optional<std::vector<uint8_t>> modulus =
        FromHexDigits(settings.ReadString(kContentKeySection, "ContentKeyModulus"));
    const std::optional<std::vector<uint8_t>> exponent =
        FromHexDigits(settings.ReadString(kContentKeySection, "ContentKeyExponent"));
    if (!modulus || !exponent) {
        return base::Status::Error(
            "no content key is set up for publishing: the settings need ContentKeyModulus and ContentKeyExponent "
            "in hexadecimal under [Publish]");
    }
    return ContentKey{*modulus, *exponent};
}

std::unique_ptr<ContainerWriter> SystemContainerMaker::Create(const std::string& path) {
    PqListWriter* list = CreatePqListForm(path.c_str(), kListFormId);
    if (list == nullptr) return nullptr;
    // The writer takes the list before the form is created, so the failure return below also
    // closes the list.
    auto writer = std::make_unique<SystemContainerWriter>(list);
    if (CreatePqForm(list, kFormId) == 0) return nullptr;
    return writer;
}

base::Status TarnwickProgramMaker::MakeExe(const std::string& bundlePath, const std::string& programPath) {
    void* library = SystemLoadLibrary(libraryPath_.c_str());
    if (library == nullptr) return base::Status::Error(libraryPath_ + ": cannot load the library");
    using MakeExeFunction = int32_t (*)(const char*, const char*);
    auto* makeExe = reinterpret_cast<MakeExeFunction>(SystemGetLibraryProcedure(library, "MakeExe"));
    base::Status status;
    if (makeExe == nullptr) {
        status = base::Status::Error(libraryPath_ + ": the library lacks MakeExe");
    } else {
        static_cast<void>(makeExe(bundlePath.c_str(), programPath.c_str()));
    }
    // Reached whether or not the procedure was found, so each successful load is matched by one
    // free. The procedure's pointer must not be used after this.
    SystemFreeLibrary(library);
    return status;
}

bool FillSystemRandom(uint8_t* bytes, size_t count) {
#if defined(_WIN32)
    return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    // getrandom may deliver fewer bytes than asked, or be interrupted by a signal before giving
    // any. The loop moves on by what it got: of 300 bytes, a first 256 leave 44 to fetch.
    while (count > 0) {
        const ssize_t got = ::getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += got;
        count -= static_cast<size_t>(got);
    }
    return true;
#endif
}

base::Result<std::string> WrappedKeyBlockMaker::MakeKeyBlock() {
    std::array<uint8_t, kKeyBytes> secret{};
    if (!FillSystemRandom(secret.data(), secret.size()))
        return base::Status::Error("the system's random generator failed");
    const BigNumberRoutines* routines = GetBigNumber();
    // The table states its own size. A smaller one comes from a library that lacks some of the
    // members declared here, so wrapSecret is not read from it.
    if (routines == nullptr || routines->sizeBytes < static_cast<int32_t>(sizeof(BigNumberRoutines)))
        return base::Status::Error("the System library has no key routines");
    // The buffer starts at the largest size a wrapped block can take and is cut to the returned
    // length below; a length of zero or less means the wrapping failed.
    std::string block(kBigNumberMaxBytes, '\0');
    const int32_t length = routines->wrapSecret(
        key_.modulus.data(), static_cast<int32_t>(key_.modulus.size()), key_.publicExponent.data(),
        static_cast<int32_t>(key_.publicExponent.size()), secret.data(), static_cast<int32_t>(secret.size()),
        reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size()));
    secret.fill(0);
    if (length <= 0) return base::Status::Error("no usable content key is set up for publishing");
    block.resize(static_cast<size_t>(length));
    return block;
}

}  // namespace publish
