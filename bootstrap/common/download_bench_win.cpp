// Loopback download throughput of the bootstraps' download module over
// WinINet: 50 MB with and without a Content-Length, read in the programs'
// 4096-byte chunks, and the process's peak memory. Each download runs
// kRuns times and the median is printed, as a loaded machine spreads single
// runs widely. Not a test: run it under wine64 (or on Windows) on one
// otherwise idle processor and read the numbers.
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bootstrap/common/download_module.h"
#include "bootstrap/common/wininet_transport_win.h"
#include "bootstrap/testing/package_server.h"

namespace {

constexpr size_t kBodyBytes = 50u * 1000 * 1000;
constexpr size_t kChunkBytes = 4096;  // as the bootstraps read
constexpr size_t kRuns = 3;

class SilentView final : public bootstrap::DownloadView {
public:
    void ShowStatus(std::string_view) override {}
    void SetProgress(int) override {}
    bool PumpMessages() override { return true; }
};

// Seconds to fetch url whole; 0 when the body was not the one served.
double TimeDownload(const std::string& url, const std::string& body) {
    bootstrap::WinInetTransport transport;
    SilentView view;
    bootstrap::Downloads downloads(transport, view, bootstrap::SystemClock());
    const auto start = std::chrono::steady_clock::now();
    bootstrap::DownloadSlot* slot = downloads.StartDownload(url);
    static std::byte chunk[kChunkBytes];
    size_t total = 0;
    bool same = true;
    for (;;) {
        const size_t got = downloads.ReadDownload(slot, chunk);
        same = same && total + got <= body.size() && std::memcmp(chunk, body.data() + total, got) == 0;
        total += got;
        if (got < sizeof chunk) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    downloads.CloseDownloads();
    return same && total == body.size() && !downloads.ErrorFlag() ? seconds : 0;
}

}  // namespace

int main() {
    bootstrap::testing::PackageServer server;
    if (!server.IsListening()) return 1;
    std::string body(kBodyBytes, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 24);
    server.Put("/whole.exe", body);
    server.Put("/plain.exe", body, bootstrap::testing::Delivery::kWithoutLength);

    int status = 0;
    for (const auto& [name, path] : {std::pair{"with Content-Length", "/whole.exe"},
                                     std::pair{"without Content-Length", "/plain.exe"}}) {
        std::array<double, kRuns> runs{};
        for (double& run : runs) run = TimeDownload(server.Address() + path, body);
        std::sort(runs.begin(), runs.end());
        const double seconds = runs[0] == 0 ? 0 : runs[kRuns / 2];
        if (seconds == 0) {
            std::printf("%-24s failed\n", name);
            status = 1;
            continue;
        }
        std::printf("%-24s %7.1f MB/s (median of %zu, %.2f s for 50 MB; best %.1f MB/s)\n", name,
                    kBodyBytes / 1e6 / seconds, kRuns, seconds, kBodyBytes / 1e6 / runs[0]);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory))
        std::printf("peak memory              %7.1f MB (the served body included)\n",
                    static_cast<double>(memory.PeakWorkingSetSize) / 1e6);
    return status;
}
