// The folder of language libraries on Windows. A library is mapped as a data
// file and image resource only: its code is never run and its imports are
// never resolved, so a library that is not what it claims can at most show
// wrong texts.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/locale/language_library_win.h"
#include "ui/locale/locale.h"

namespace locale {
namespace {

constexpr std::string_view kExtension = ".dll";

// A name that is only the extension is refused, as it would give an empty language name. The
// invariant locale makes the comparison the same whatever the user's regional settings.
bool HasExtension(std::string_view fileName) {
    if (fileName.size() <= kExtension.size()) return false;
    const std::string_view tail = fileName.substr(fileName.size() - kExtension.size());
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, tail.data(), static_cast<int>(tail.size()),
                          kExtension.data(), static_cast<int>(kExtension.size())) == CSTR_EQUAL;
}

// Owns the module handle and frees it once, when destroyed. Copying is deleted because two copies
// would free the same module twice.
class DataFileLibrary final : public LanguageLibrary {
public:
    explicit DataFileLibrary(HMODULE module) : module_(module) {}
    ~DataFileLibrary() override { FreeLibrary(module_); }
    DataFileLibrary(const DataFileLibrary&) = delete;
    DataFileLibrary& operator=(const DataFileLibrary&) = delete;

    // Copies the resource on every call, so the returned text stays valid after the module is
    // freed. Without the resource the text is empty.
    std::string Text() const override {
        std::string text;
        // A string_view does not promise a closing NUL, so a temporary string supplies one; it
        // lives until the call has returned.
        LoadTextResource(text, module_, std::string(kResourceName).c_str());
        return text;
    }

private:
    HMODULE module_;
};

class LibraryFolder final : public LanguageFolder {
public:
    explicit LibraryFolder(std::string folder) : folder_(std::move(folder)) {}

    std::vector<std::string> Names() const override {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((folder_ + "*.dll").c_str(), &found);
        // Also the result when the folder is missing or no file matches; there is then no search
        // to close.
        if (search == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileA has already filled in the first match, so the body runs before the next
        // one is asked for.
        do {
            // "*.dll" also matches a longer extension through its short
            // name, so the long name is checked again.
            const std::string_view name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasExtension(name)) {
                names.emplace_back(name.substr(0, name.size() - kExtension.size()));
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    bool Has(std::string_view language) const override {
        // A missing file gives INVALID_FILE_ATTRIBUTES, and a directory that happens to end in
        // ".dll" is not a language.
        const DWORD attributes = GetFileAttributesA(Path(language).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    std::unique_ptr<LanguageLibrary> Open(std::string_view language) override {
        // On success the handle passes to DataFileLibrary, which frees it.
        const HMODULE module = LoadLibraryExA(Path(language).c_str(), nullptr,
                                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module == nullptr) return nullptr;
        return std::make_unique<DataFileLibrary>(module);
    }

private:
    std::string Path(std::string_view language) const {
        std::string path = folder_;
        path += language;
        path += kExtension;
        return path;
    }

    // Path and the search pattern are joined to it directly, so it must end in a separator.
    std::string folder_;
};

// The folder part of the program's path with its "\"; the current folder
// when the path has none.
std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        // When the buffer is too small the path is cut and the returned length equals the buffer
        // size. Only a smaller length therefore proves that the path is whole; otherwise the
        // buffer doubles, from 260 to 520 and so on.
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            // An empty path has no separator, so a failure falls through to the current folder.
            path.clear();
            break;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The colon counts as a separator too, so "C:run.exe" gives "C:".
    const size_t separator = path.find_last_of("\\/:");
    if (separator != std::string::npos) return path.substr(0, separator + 1);
    std::string current(MAX_PATH, '\0');
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(current.size()), current.data());
    // For a buffer that is too small the call returns the size it needs, which is at least the
    // buffer's size, so this test catches that case as well as failure.
    if (length == 0 || length >= current.size()) return ".\\";
    current.resize(length);
    return current + "\\";
}

}  // namespace

// Nothing has to be released after use: the pointer refers to the mapped module itself, so the
// caller must copy the bytes before freeing the module.
const void* GetResourceData(HMODULE module, const char* name, const char* type, DWORD& sizeBytes) {
    // Cleared first, so that each early return of null leaves the size at 0.
    sizeBytes = 0;
    const HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return nullptr;
    const DWORD size = SizeofResource(module, found);
    const HGLOBAL loaded = LoadResource(module, found);
    if (size == 0 || loaded == nullptr) return nullptr;
    const void* data = LockResource(loaded);
    if (data == nullptr) return nullptr;
    sizeBytes = size;
    return data;
}

bool LoadTextResource(std::string& text, HMODULE module, const char* name) {
    DWORD sizeBytes = 0;
    const void* data = GetResourceData(module, name, "TEXT", sizeBytes);
    if (data == nullptr) {
        text.clear();
        return false;
    }
    // The size is passed because resource data need not end in a NUL; a NUL inside the data is
    // kept as well.
    text.assign(static_cast<const char*>(data), sizeBytes);
    return true;
}

// The folder is used as given, with no check that it exists; a missing one simply lists no
// languages.
std::unique_ptr<LanguageFolder> OpenLanguageFolder(std::string folder) {
    return std::make_unique<LibraryFolder>(std::move(folder));
}

std::unique_ptr<LanguageFolder> OpenProgramLanguageFolder() {
    return OpenLanguageFolder(ProgramFolder() + "locale\\");
}

}  // namespace locale
