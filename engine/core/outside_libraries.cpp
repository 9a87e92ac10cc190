#include "engine/core/outside_libraries.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "dbase/dbase.h"
#include "internet/internet.h"

namespace engine {
namespace {

constexpr char kDbaseStem[] = "OrbelinDbase";
constexpr char kInternetStem[] = "OrbelinInternet";

std::string JoinPath(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return {};
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + fileName : folder + "/" + fileName;
}

void* LoadFirstFound(const std::string& fileName) {
    const char* const programFolder = GetApplicationDirectory();
    for (const std::string& folder :
         {EngineModuleFolder(), std::string(programFolder != nullptr ? programFolder : "")}) {
        const std::string path = JoinPath(folder, fileName);
        if (path.empty()) continue;
        if (void* library = SystemLoadLibrary(path.c_str())) return library;
    }
#if !defined(_WIN32)
    // A bare name looks among the libraries already loaded and along the
    // loader's search path, never in the current folder.
    return SystemLoadLibrary(fileName.c_str());
#else
    // On Windows a bare name would also search the current folder, which is
    // the script's by now: a library there must not stand in for ours.
    return nullptr;
#endif
}

// The entries of one library, bound once; all null when it is missing.
template <typename Entries, size_t kCount>
const Entries* BindOnce(const char* stem, const std::array<const char*, kCount>& names) {
    static_assert(sizeof(Entries) == kCount * sizeof(void*), "one slot per entry name");
    static const Entries* const bound = [&]() -> const Entries* {
        static Entries entries{};
        std::array<void*, kCount> slots{};
        if (!BindLibrary(LibraryFileName(stem), names.data(), slots.data(), static_cast<int>(kCount)))
            return nullptr;
        std::memcpy(&entries, slots.data(), sizeof entries);
        return &entries;
    }();
    return bound;
}

struct DbaseEntries {
    decltype(&::OpenDBase) open;
    decltype(&::GetNbEnregDBase) count;
    decltype(&::NextEnregDBase) next;
    decltype(&::GetFieldDBase) field;
    decltype(&::FreeDBase) free;
};

const DbaseEntries* Dbase() {
    return BindOnce<DbaseEntries>(kDbaseStem, std::array{"OpenDBase", "GetNbEnregDBase", "NextEnregDBase",
                                                         "GetFieldDBase", "FreeDBase"});
}

struct InternetEntries {
    decltype(&::NetworkGetBaseAddress) baseAddress;
    decltype(&::NetworkFileLoad) fileLoad;
};

const InternetEntries* Internet() {
    return BindOnce<InternetEntries>(kInternetStem, std::array{"NetworkGetBaseAddress", "NetworkFileLoad"});
}

}  // namespace

std::string LibraryFileName(const char* stem) {
#if defined(_WIN32)
    return std::string(stem).append(".dll");
#else
    return std::string(stem).append(".so");
#endif
}

bool BindLibrary(const std::string& fileName, const char* const* names, void** slots, int count) {
    for (int i = 0; i < count; ++i) slots[i] = nullptr;
    void* library = LoadFirstFound(fileName);
    if (library == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        slots[i] = SystemGetLibraryProcedure(library, names[i]);
        if (slots[i] != nullptr) continue;
        // A library without one of its entries is as good as missing.
        for (int j = 0; j < count; ++j) slots[j] = nullptr;
        SystemFreeLibrary(library);
        return false;
    }
    return true;
}

PqDBase* OpenDBase(const char* path) {
    const DbaseEntries* dbase = Dbase();
    return dbase != nullptr ? dbase->open(path) : nullptr;
}

// A table only exists when the library is bound, so the calls on one never
// meet a missing library; they still answer as for a null table.
int32_t GetNbEnregDBase(const PqDBase* table) {
    const DbaseEntries* dbase = table != nullptr ? Dbase() : nullptr;
    return dbase != nullptr ? dbase->count(table) : 0;
}

int32_t NextEnregDBase(PqDBase* table) {
    const DbaseEntries* dbase = table != nullptr ? Dbase() : nullptr;
    return dbase != nullptr ? dbase->next(table) : 0;
}

int32_t GetFieldDBase(const PqDBase* table, int32_t field, char* buffer, int32_t size) {
    const DbaseEntries* dbase = table != nullptr ? Dbase() : nullptr;
    if (dbase != nullptr) return dbase->field(table, field, buffer, size);
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return -1;
}

void FreeDBase(PqDBase* table) {
    const DbaseEntries* dbase = table != nullptr ? Dbase() : nullptr;
    if (dbase != nullptr) dbase->free(table);
}

const char* NetworkGetBaseAddress() {
    const InternetEntries* internet = Internet();
    const char* base = internet != nullptr ? internet->baseAddress() : nullptr;
    return base != nullptr ? base : "";
}

LoadedBuffer NetworkFileLoad(const char* name) {
    const InternetEntries* internet = Internet();
    return internet != nullptr ? internet->fileLoad(name) : LoadedBuffer{nullptr, 0};
}

}  // namespace engine
