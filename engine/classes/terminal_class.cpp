// The script class terminal: the names of the system and the processor, the
// machine's identity number, and configuration values. A script's values
// live below the section kScriptConfigurationSection, so a script can
// neither read nor overwrite the engine's own settings ("Version",
// "InstallPath", decode's key); reading and writing map the same way.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/registry/registry.h"
#include "system/system.h"

namespace engine::classes {
namespace {

constexpr int32_t kConfigurationTextSize = 4096;

// The texts of the last name.get and processor.name.get.
std::string systemName;
std::string processorName;
// The buffer of the last configuration.variable.string.get, freed by the
// next one and at the class's stop.
char* configurationText = nullptr;

std::string ScriptSection(const char* section) {
    std::string name(kScriptConfigurationSection);
    if (section != nullptr && section[0] != '\0') {
        name += '\\';
        name += section;
    }
    return name;
}

const char* NameGet() {
    const char* name = SystemGetOperatingSystemString();
    systemName = name != nullptr ? name : "";
    return systemName.c_str();
}

const char* ProcessorNameGet() {
    const char* name = ProcessorGetName();
    processorName = name != nullptr ? name : "";
    return processorName.c_str();
}

int32_t IdentityNumberGet() {
    int32_t first = 0;
    int32_t second = 0;
    SystemGetProductID(1, &first, &second);
    return first;
}

void LongSet(const char* section, const char* key, int32_t value) {
    SetConfigurationInt(ScriptSection(section).c_str(), key, value);
}

void StringSet(const char* section, const char* key, const char* value) {
    if (value == nullptr) value = "";
    SetConfigurationString(ScriptSection(section).c_str(), key, value,
                           static_cast<int32_t>(std::strlen(value)));
}

int32_t LongGet(const char* section, const char* key) {
    return GetConfigurationInt(ScriptSection(section).c_str(), key);
}

void FreeConfigurationText() {
    FreeMemory(configurationText);
    configurationText = nullptr;
}

// An empty text when the value is missing; 0 only when no memory is left.
const char* StringGet(const char* section, const char* key) {
    FreeConfigurationText();
    configurationText = static_cast<char*>(AllocateMemory(kConfigurationTextSize));
    if (configurationText == nullptr) return nullptr;
    GetConfigurationString(ScriptSection(section).c_str(), key, configurationText, kConfigurationTextSize);
    return configurationText;
}

constexpr auto kFunction = kPqInstructionFunction;
constexpr auto kStatement = kPqInstructionStatement;

const ClassDef kTerminalClass = {"terminal", 0, 0, 0, nullptr, nullptr, FreeConfigurationText};

const InstructionDef kTerminalInstructions[] = {
    {"name.get", 0, 0, 0, "", kFunction, kPqTypeString, pq::AdaptHandler<NameGet>},
    {"processor.name.get", 0, 0, 0, "", kFunction, kPqTypeString, pq::AdaptHandler<ProcessorNameGet>},
    {"identity.number.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<IdentityNumberGet>},
    {"configuration.variable.long.set", 0, 0, 0, "ssn", kStatement, kPqTypeNone, pq::AdaptHandler<LongSet>},
    {"configuration.variable.string.set", 0, 0, 0, "sss", kStatement, kPqTypeNone,
     pq::AdaptHandler<StringSet>},
    {"configuration.variable.long.get", 0, 0, 0, "ss", kFunction, kPqTypeInteger, pq::AdaptHandler<LongGet>},
    {"configuration.variable.string.get", 0, 0, 0, "ss", kFunction, kPqTypeString,
     pq::AdaptHandler<StringGet>},
};

}  // namespace

void RegisterTerminalClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kTerminalClass);
    for (const InstructionDef& row : kTerminalInstructions) host->AddInstruction(cls, &row);
}

}  // namespace engine::classes
