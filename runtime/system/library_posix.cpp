// Libraries and processes on a POSIX host. Programs are started directly
// with their argument list, never through a shell, so no character of a
// path or an argument can turn into a command.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "system/export_guard.h"
#include "system/platform.h"
#include "system/system.h"

extern char** environ;

namespace pqsys {
namespace {

// Blank-separated words; a double-quoted run keeps its blanks and loses
// its quotes.
std::vector<std::string> SplitArguments(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

class SpawnActions {
public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

bool StartProgram(const char* program, const char* arguments, const char* folder) {
    std::string path = NativePath(program);
    if (path.empty()) return false;
    const std::string workFolder =
        folder != nullptr && folder[0] != '\0' ? NativePath(folder) : std::string();
    // A bare name is a program in the working folder when one is there, as
    // on Windows; otherwise it is searched for along PATH.
    bool searchPath = false;
    if (path.find('/') == std::string::npos) {
        const std::string local = (workFolder.empty() ? std::string(".") : workFolder) + "/" + path;
        if (::access(local.c_str(), X_OK) == 0) {
            path = "./" + path;
        } else {
            searchPath = true;
        }
    }
    std::vector<std::string> words = SplitArguments(arguments != nullptr ? arguments : "");
    words.insert(words.begin(), path);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    if (!actions.ok()) return false;
    if (!workFolder.empty() &&
        ::posix_spawn_file_actions_addchdir_np(actions.Get(), workFolder.c_str()) != 0) {
        return false;
    }
    std::fflush(nullptr);  // what is buffered belongs to this process only
    pid_t child = 0;
    const int error = searchPath
                          ? ::posix_spawnp(&child, path.c_str(), actions.Get(), nullptr, argv.data(), environ)
                          : ::posix_spawn(&child, path.c_str(), actions.Get(), nullptr, argv.data(), environ);
    if (error != 0) return false;
    // The program runs on its own; a waiting thread collects its exit so it
    // leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace
}  // namespace pqsys

using pqsys::GuardExport;

extern "C" {

PQSYS_API void* SystemLoadLibrary(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return GuardExport<void*>(
        nullptr, [&] { return ::dlopen(pqsys::NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL); });
}

PQSYS_API void* SystemGetLibraryProcedure(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return ::dlsym(library, name);
}

PQSYS_API void SystemFreeLibrary(void* library) {
    if (library != nullptr) ::dlclose(library);
}

PQSYS_API int32_t SystemShellExecute(const char* program, const char* arguments, const char* folder) {
    if (program == nullptr) return 0;
    return GuardExport<int32_t>(0, [&] { return pqsys::StartProgram(program, arguments, folder) ? 1 : 0; });
}

PQSYS_API void SystemExitApplication(int32_t code) {
    std::fflush(nullptr);
    std::exit(code);
}

}  // extern "C"
