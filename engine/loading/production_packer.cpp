#include "engine/loading/production_packer.h"

#include <fcntl.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "engine/abi/error_lines.h"
#include "engine/abi/production.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/compiler/compiler.h"
#include "engine/loading/life_cycle.h"
#include "engine/loading/production_reader.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_loader.h"
#include "engine/support/support.h"

namespace engine::host {

namespace {

constexpr const char* kStandardInclude = "Orbelin.pqi";
constexpr int32_t kStorageProtected = 4;
// The block keeps 7 characters of the packing machine's "Version" and a NUL.
constexpr int32_t kRequiredViewerBytes = 8;
constexpr int kMaxTemporaryNames = 100;

std::string& ErrorText() {
    static std::string text;
    return text;
}

struct MemoryFree {
    void operator()(void* block) const { FreeMemory(block); }
};

// A report of the packer's own failures, which belong to a file rather than
// to a line of the script.
std::string FileReport(int32_t code, std::string_view file) {
    return pq::ErrorLine(file, 0, ErrorMessage(code));
}

void PutText(uint8_t* field, size_t width, std::string_view text) {
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width - 1);
}

void PutU32(uint8_t* field, uint32_t value) {
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The version block as it lies in the file, field by field.
std::array<uint8_t, kVersionBlockBytes> BuildVersionBlock(const char* scriptPath, uint32_t flags) {
    char requiredViewer[kRequiredViewerBytes] = "1.00";
    GetConfigurationString(nullptr, "Version", requiredViewer, kRequiredViewerBytes);
    std::array<uint8_t, kVersionBlockBytes> block{};
    PutText(block.data() + offsetof(VersionBlock, requiredViewer), sizeof VersionBlock::requiredViewer,
            requiredViewer);
    PutText(block.data() + offsetof(VersionBlock, engineVersion), sizeof VersionBlock::engineVersion, "4.50");
    PutText(block.data() + offsetof(VersionBlock, scriptPath), sizeof VersionBlock::scriptPath, scriptPath);
    PutU32(block.data() + offsetof(VersionBlock, flags), flags);
    return block;
}

// The file part of a path: what follows its last "\", "/" or ":".
std::string_view FileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The script and its #include files go in; #external files, blocks that
// were already compressed and the standard include file stay outside. A
// user's file whose name merely ends like the standard include's
// ("MyOrbelin.pqi") is the user's and goes in.
bool IsPacked(uint8_t flags, std::string_view name) {
    return (flags & kFileIncluded) != 0 && (flags & kFileCompressed) == 0 &&
           support::CompareTextNoCase(std::string(FileNameOf(name)).c_str(), kStandardInclude) != 0;
}

// Stores every packed file of includedFiles; the name of the first file
// that cannot be stored, or "" when all went in.
std::string StoreIncludedFiles(PqListWriter* list) {
    const EngineState& s = State();
    int32_t offset = 0;
    while (offset < s.includedFilesLength) {
        const uint8_t flags = static_cast<uint8_t>(s.includedFiles[offset]);
        const char* name = s.includedFiles + offset + 1;
        const size_t length = strnlen(name, static_cast<size_t>(s.includedFilesLength - offset - 1));
        offset += 1 + static_cast<int32_t>(length) + 1;
        if (!IsPacked(flags, std::string_view(name, length))) continue;
        if (PqListPutFileFromFile(list, PQ_ID_FILE, 0, 0, kStorageProtected, name, name) == 0) return name;
    }
    return {};
}

// Writes the container of the compiled script to temporaryPath; "" or the
// report of the failure.
std::string WriteContainer(const char* scriptPath, uint32_t flags, const std::string& temporaryPath) {
    PqListWriter* list = CreatePqListForm(temporaryPath.c_str(), PQ_ID_LFRM);
    if (list == nullptr || CreatePqForm(list, PQ_ID_FORM) == 0) {
        if (list != nullptr) ClosePqListForm(list);
        return FileReport(kErrorFileNotFound, temporaryPath);
    }
    const auto block = BuildVersionBlock(scriptPath, flags);
    if (PqListPutBlock(list, PQ_ID_VER2, 0, block.data(), kVersionBlockBytes) == 0 ||
        State().includedFiles == nullptr) {
        ClosePqListForm(list);
        return FileReport(kErrorFileNotFound, scriptPath);
    }
    const std::string failed = StoreIncludedFiles(list);
    const int32_t closed = ClosePqListForm(list);
    if (!failed.empty()) return FileReport(kErrorFileNotFound, failed);
    if (closed != 1) return FileReport(kErrorFileNotFound, temporaryPath);
    return {};
}

bool CreateExclusively(const std::string& path) {
#if defined(_WIN32)
    const int file = ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0) return false;
    ::_close(file);
#else
    std::string native = path;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    const int file = ::open(native.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0) return false;
    ::close(file);
#endif
    return true;
}

// The compile part of the packer, with its catch point: "" or the report.
std::string CompileAndWrite(const char* scriptPath, uint32_t flags, LoadedBuffer script,
                            std::string& temporaryPath) {
    EngineState& s = State();
    try {
        CopyPath(s.scriptPath, scriptPath);
        RegisterIncludedFile(scriptPath, kFileIncluded);
        auto* text = static_cast<char*>(AllocateOrRaise(script.length + kSourcePaddingBytes));
        support::CopyMemory(text, script.data, script.length);
        s.sourceText = text;
        s.sourceLength = script.length;
        RegisterFileName(scriptPath, kFileIncluded, text);
        compiler::CompileForRun();
        CopyPath(s.scriptPath, scriptPath);
    } catch (const ScriptError& e) {
        if (e.IsStop()) return FileReport(kErrorFileNotFound, scriptPath);
        std::string line = ReportLine(e.code());
        FreeBlock(s.errorText);
        s.errorText = nullptr;
        g_currentNode = nullptr;
        return line;
    }
    temporaryPath = CreateUniqueTemporaryFile(scriptPath);
    if (temporaryPath.empty()) return FileReport(kErrorFileNotFound, std::string(scriptPath) + ".tmp");
    return WriteContainer(scriptPath, flags, temporaryPath);
}

}  // namespace

const std::string& PackerErrorText() {
    return ErrorText();
}

std::string CreateUniqueTemporaryFile(const std::string& path) {
    for (int n = 0; n < kMaxTemporaryNames; ++n) {
        const std::string candidate = n == 0 ? path + ".tmp" : path + "." + std::to_string(n) + ".tmp";
        if (CreateExclusively(candidate)) return candidate;
    }
    return {};
}

LoadedBuffer PackProduction(const char* scriptPath, uint32_t productionFlags) {
    ErrorText().clear();
    if (scriptPath == nullptr) return {};
    const LoadedBuffer script = CacheFileLoad(scriptPath);
    const std::unique_ptr<void, MemoryFree> releaseScript(script.data);
    if (script.data == nullptr) return {};

    std::string temporaryPath;
    ErrorText() = CompileAndWrite(scriptPath, productionFlags, script, temporaryPath);
    ReleaseCompiledData();
    if (!ErrorText().empty()) {
        if (!temporaryPath.empty()) FileDelete(temporaryPath.c_str());
        return {};
    }
    const LoadedBuffer container = FileLoad(temporaryPath.c_str());
    FileDelete(temporaryPath.c_str());
    if (container.data == nullptr) {
        ErrorText() = FileReport(kErrorFileNotFound, temporaryPath);
        return {};
    }
    void* block = CompressBuffer(container.data, container.length);
    if (block == nullptr) return container;
    FreeMemory(container.data);
    const auto* bytes = static_cast<const uint8_t*>(block) + 11;  // the block's size
    const uint32_t blockBytes =
        uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return {block, static_cast<int32_t>(blockBytes)};
}

bool PackProductionToFile(const char* scriptPath, const char* outputPath, uint32_t productionFlags) {
    const LoadedBuffer production = PackProduction(scriptPath, productionFlags);
    const std::unique_ptr<void, MemoryFree> release(production.data);
    if (production.data == nullptr) {
        // A script that cannot be loaded has no report of its own.
        if (ErrorText().empty())
            ErrorText() = FileReport(kErrorFileNotFound, scriptPath != nullptr ? scriptPath : "");
        return false;
    }
    if (outputPath == nullptr || FileSave(outputPath, production.data, production.length) != 1) {
        ErrorText() = FileReport(kErrorFileNotFound, outputPath != nullptr ? outputPath : "");
        return false;
    }
    return true;
}

}  // namespace engine::host
