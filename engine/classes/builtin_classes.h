// The engine's own script classes: orbelin (versions), terminal (system
// names and configuration values), keyboard, time, number, script (stopping,
// running and calling other scripts) and the instruction decode that joins a
// class named text when a plug-in registers one. Each registers through the
// services table like a plug-in's class; RegisterBuiltInClasses
// (host/classes_seam.h) registers them all.
//
// Texts returned to scripts lie in buffers of these units, valid until the
// next call of the same instruction (or the class's stop, where it has one).
#ifndef ORBELIN_ENGINE_CLASSES_BUILTIN_CLASSES_H
#define ORBELIN_ENGINE_CLASSES_BUILTIN_CLASSES_H

#include <cstdint>
#include <string_view>

namespace engine::classes {

void RegisterNumberClass();  // also seeds the script random generator
void RegisterTextDecode();   // by class name: attached only when some plug-in registers "text"
void RegisterScriptClass();
void RegisterKeyboardClass();
void RegisterTimeClass();
void RegisterOrbelinClass();
void RegisterTerminalClass();

// Scripts that run or call other scripts nest one whole compiled program and
// one chain of run-loop frames per level; beyond this many nested scripts
// the call raises kErrorTooManyNestedCalls instead of exhausting memory or
// the machine stack.
constexpr int32_t kMaxNestedScripts = 16;
constexpr int32_t kErrorTooManyNestedCalls = 13;

// Runs the script at path inside the running one (the nested run of the
// host), counting the nesting. Raises 13 at the limit, and raises again in
// the caller what the nested script raised as an error or stop request.
// Returns the run's result, or -3 when the script could not be loaded.
int32_t CallNestedScript(const char* path, const char* commandLine);
// Scripts nested in the running one at the moment.
int32_t NestedScriptDepth();

// The section below the viewer's configuration that holds every value a
// script reads or writes: a script's section S is "Scripts\S" (its empty
// section "Scripts"), so no script can reach the engine's own values such as
// "Version" and "InstallPath".
constexpr std::string_view kScriptConfigurationSection = "Scripts";

// The configuration values (in the viewer's own section, which scripts
// cannot write) that hold decode's RSA key as hexadecimal text: the modulus
// and the private exponent. Without both, decode returns 0.
constexpr const char* kDecodeModulusKey = "DecodeModulus";
constexpr const char* kDecodeExponentKey = "DecodePrivateExponent";

}  // namespace engine::classes

#endif
