// Timers, time of day, the scripts' random generator and what the library
// can tell about the processor, the system and the machine.
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define ORBELIN_HAS_CPUID 1
#endif

#include "system/export_guard.h"
#include "system/host.h"
#include "system/sha256.h"
#include "system/system.h"

namespace pqsys {
namespace {

// Set while the library is being loaded: TimerRead counts from here.
const std::chrono::steady_clock::time_point kLoadTime = std::chrono::steady_clock::now();

// PCG32 with a fixed stream: small, fast, and the same numbers for the same
// seed on every host.
class ScriptRandom {
public:
    explicit ScriptRandom(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed) {
        state_ = 0;
        Next();
        state_ += seed;
        Next();
    }
    uint32_t Next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        const auto shuffled = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const auto rotation = static_cast<uint32_t>(old >> 59);
        return (shuffled >> rotation) | (shuffled << ((32 - rotation) & 31));
    }

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

std::mutex randomMutex;
ScriptRandom scriptRandom(0);

#ifdef ORBELIN_HAS_CPUID
struct CpuidWords {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

bool Cpuid(unsigned leaf, CpuidWords& out) {
    return __get_cpuid(leaf, &out.eax, &out.ebx, &out.ecx, &out.edx) != 0;
}

struct Features {
    bool mmx = false;
    bool mmxExtended = false;
    bool sse = false;
};

Features ReadFeatures() {
    CpuidWords standard, extended;
    const bool hasStandard = Cpuid(1, standard);
    const bool hasExtended = Cpuid(0x80000001u, extended);
    Features features;
    features.mmx = hasStandard && (standard.edx & bit_MMX) != 0;
    features.sse = hasStandard && (standard.edx & bit_SSE) != 0;
    // The extended multimedia instructions (prefetch, streaming stores) have
    // their own flag on some processors; every processor with SSE has them too.
    features.mmxExtended = (hasExtended && (extended.edx & (1u << 22)) != 0) || features.sse;
    return features;
}

// Every module that loads asks for several features, and on a virtual
// machine each CPUID leaves the guest; the answers cannot change while the
// process runs, so the two leaves are read once.
bool HasFeature(int32_t feature) {
    static const Features features = ReadFeatures();
    switch (feature) {
        case 1:
            return features.mmx;
        case 3:
            return features.mmxExtended;
        case 6:
            return features.sse;
        default:
            return false;
    }
}

std::string ReadProcessorName() {
    CpuidWords probe;
    std::string name;
    if (Cpuid(0x80000000u, probe) && probe.eax >= 0x80000004u) {
        for (unsigned leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
            CpuidWords words;
            Cpuid(leaf, words);
            for (const unsigned word : {words.eax, words.ebx, words.ecx, words.edx}) {
                for (int shift = 0; shift < 32; shift += 8) name += static_cast<char>((word >> shift) & 0xFF);
            }
        }
        name.resize(std::strlen(name.c_str()));
    }
    if (name.find_first_not_of(' ') == std::string::npos && Cpuid(0, probe)) {
        name.clear();  // no brand string: the vendor's name
        for (const unsigned word : {probe.ebx, probe.edx, probe.ecx}) {
            for (int shift = 0; shift < 32; shift += 8) name += static_cast<char>((word >> shift) & 0xFF);
        }
    }
    return name;
}
#else
bool HasFeature(int32_t) {
    return false;
}
std::string ReadProcessorName() {
    return {};
}
#endif

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace
}  // namespace pqsys

using pqsys::GuardExport;

extern "C" {

PQSYS_API double TimerRead(void) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pqsys::kLoadTime).count();
}

PQSYS_API void SystemGetTimeofDay(SystemTimeOfDay* out) {
    if (out != nullptr) *out = pqsys::host::LocalTimeOfDay();
}

PQSYS_API void SystemInitRandom(int32_t seed) {
    std::lock_guard<std::mutex> lock(pqsys::randomMutex);
    pqsys::scriptRandom.Seed(static_cast<uint32_t>(seed));
}

PQSYS_API uint32_t SystemRandom(void) {
    std::lock_guard<std::mutex> lock(pqsys::randomMutex);
    return pqsys::scriptRandom.Next();
}

PQSYS_API int32_t ProcessorGetFeatures(int32_t feature) {
    return pqsys::HasFeature(feature) ? 1 : 0;
}

PQSYS_API const char* ProcessorGetName(void) {
    return GuardExport<const char*>("", [] {
        static const std::string name = [] {
            std::string trimmed = pqsys::Trimmed(pqsys::ReadProcessorName());
            return trimmed.empty() ? std::string("Unknown processor") : trimmed;
        }();
        return name.c_str();
    });
}

PQSYS_API const char* SystemGetOperatingSystemString(void) {
    return GuardExport<const char*>("", [] {
        static const std::string name = pqsys::host::OperatingSystemName();
        return name.c_str();
    });
}

PQSYS_API int32_t SystemGetProductID(int32_t /*kind*/, int32_t* first, int32_t* second) {
    return GuardExport<int32_t>(0, [&] {
        // A hash of the names, so the words identify the machine and user
        // without revealing either.
        static const pqsys::Sha256::Digest digest = [] {
            pqsys::Sha256 hash;
            const std::string_view domain = "Orbelin product id\n";
            hash.Add({reinterpret_cast<const uint8_t*>(domain.data()), domain.size()});
            const std::string text = pqsys::host::MachineAndUserText();
            hash.Add({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
            return hash.Finish();
        }();
        const auto word = [](size_t at) {
            return static_cast<int32_t>(
                static_cast<uint32_t>(digest[at]) | static_cast<uint32_t>(digest[at + 1]) << 8 |
                static_cast<uint32_t>(digest[at + 2]) << 16 | static_cast<uint32_t>(digest[at + 3]) << 24);
        };
        if (first != nullptr) *first = word(0);
        if (second != nullptr) *second = word(4);
        return word(0);
    });
}

}  // extern "C"
