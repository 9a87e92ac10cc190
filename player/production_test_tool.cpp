// What the staged player's production tests need around it, built for tests
// only:
//   production_test_tool pack <script> <production> [flags]
//     packs the script (names resolve from the current folder) as the editor
//     does; prints the packer's report and ends with 1 when it fails.
//   production_test_tool serve <folder> <program> [arguments...]
//     serves the folder's files as "/site/<name>" from a loopback HTTP
//     server, runs the program with "@SITE@" in its arguments replaced by
//     the site's address, and ends with the program's exit code. Each
//     "<name>.pql.in" of the current folder is first written out as the link
//     file "<name>.pql" with "@SITE@" replaced the same way.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "base/testing/http_test_server.h"
#include "engine/abi/engine_exports.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Pack(const char* script, const char* production, uint32_t flags) {
    if (StudioInitPqnet() == nullptr) {
        std::fprintf(stderr, "production_test_tool: the engine could not be initialised\n");
        return kFailed;
    }
    char report[1024] = {};
    const int32_t packed = StudioPackProduction(script, production, flags, report, sizeof report);
    StudioClosePqnet();
    if (packed == 1) return 0;
    std::fprintf(stderr, "%s\n", report);
    return kFailed;
}

std::map<std::string, std::string> SiteFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files["/site/" + entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

#if defined(_WIN32)
// The child writes where this program writes, so the test reads both.
HANDLE InheritableStdHandle(DWORD which) {
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, GetStdHandle(which), process, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// Arguments quoted as the C runtime splits them again.
std::string CommandLineOf(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        line += '"';
        size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

int RunProgram(const std::vector<std::string>& args) {
    std::string line = CommandLineOf(args);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritableStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = InheritableStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = InheritableStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(args[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != nullptr) CloseHandle(handle);
    }
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
#else
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
#endif

// Writes "<name>.pql" from each "<name>.pql.in" of the current folder, with
// the site's address in place of "@SITE@"; false when one cannot be written.
bool WriteLinkFiles(const std::string& site) {
    constexpr std::string_view kTemplateEnd = ".pql.in";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with(kTemplateEnd)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        std::ofstream out(entry.path().parent_path() / name.substr(0, name.size() - 3), std::ios::binary);
        out << ReplaceAll(text, "@SITE@", site);
        if (!out.flush()) {
            std::fprintf(stderr, "production_test_tool: cannot write the link file of %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

int Serve(const char* folder, const std::vector<std::string>& command) {
    base::testing::HttpTestServer server(SiteFiles(folder));
    if (!server.IsListening()) {
        std::fprintf(stderr, "production_test_tool: no port to serve from\n");
        return kFailed;
    }
    const std::string site = server.Url("/site/");
    if (!WriteLinkFiles(site)) return kFailed;
    std::vector<std::string> args;
    for (const std::string& arg : command) args.push_back(ReplaceAll(arg, "@SITE@", site));
    std::fflush(stdout);
    const int exitCode = RunProgram(args);
    if (exitCode < 0) std::fprintf(stderr, "production_test_tool: %s could not be run\n", args[0].c_str());
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args.size() <= 4 && args[0] == "pack") {
        const uint32_t flags = args.size() == 4 ? static_cast<uint32_t>(std::stoul(args[3], nullptr, 0)) : 0;
        return Pack(args[1].c_str(), args[2].c_str(), flags);
    }
    if (args.size() >= 3 && args[0] == "serve")
        return Serve(args[1].c_str(), std::vector<std::string>(args.begin() + 2, args.end()));
    std::fprintf(stderr,
                 "usage: production_test_tool pack <script> <production> [flags]\n"
                 "       production_test_tool serve <folder> <program> [arguments...]\n");
    return kUsage;
}
