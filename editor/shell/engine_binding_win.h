// The editor's hold on the script engine library "orbelin32.dll": loaded
// by name (the program's folder first), with the four entry points the
// editor calls. A library that lacks any of them counts as not loaded. The
// packer is bound when the library has it; without it only publishing a
// packed script fails.
#ifndef ORBELIN_EDITOR_SHELL_ENGINE_BINDING_WIN_H
#define ORBELIN_EDITOR_SHELL_ENGINE_BINDING_WIN_H

#include <windows.h>

#include <cstdint>

struct EngineState;

namespace shell {

class EngineBinding {
public:
    using InitFn = EngineState* (*)();
    using CloseFn = int32_t (*)();
    using UpdateFn = int32_t (*)(const char* fileName, const char* scriptText, int32_t flags);
    using EndUpdateFn = int32_t (*)();
    using PackFn = int32_t (*)(const char* scriptPath, const char* outputPath, uint32_t productionFlags,
                               char* errorText, int32_t errorTextSize);

    EngineBinding() = default;
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;
    ~EngineBinding() { Free(); }

    // False, with nothing kept loaded, when the library is missing or
    // incomplete.
    bool Load();
    void Free();
    bool Loaded() const { return library_ != nullptr; }

    InitFn StudioInitPqnet = nullptr;
    CloseFn StudioClosePqnet = nullptr;
    UpdateFn StudioUpdateInfoPqnet = nullptr;
    EndUpdateFn StudioEndUpdateInfoPqnet = nullptr;
    PackFn StudioPackProduction = nullptr;  // may stay null

private:
    HMODULE library_ = nullptr;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ENGINE_BINDING_WIN_H
