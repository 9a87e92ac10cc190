// The service the registry tests publish before loading the fixture
// plug-ins: each plug-in writes what happens to it into the record, so a
// test sees the order of registration and unloading across the libraries.
#ifndef ORBELIN_ENGINE_REGISTRY_TEST_PLUGINS_FIXTURE_LOG_H
#define ORBELIN_ENGINE_REGISTRY_TEST_PLUGINS_FIXTURE_LOG_H

#include <cstdint>
#include <cstring>

#include "engine/abi/plugin_api.h"

namespace fixture {

constexpr const char* kLogServiceName = "FixtureLog";
constexpr uint32_t kLogVersion = 1;

struct Log {
    uint32_t version;  // kLogVersion: a service record starts with its version
    char text[512];
};

// Appends the event to the test's log when the test published one.
inline void Record(const PluginHost* host, const char* event) {
    if (host == nullptr) return;
    auto* log = static_cast<Log*>(host->FindService(kLogServiceName, kLogVersion));
    if (log == nullptr) return;
    const size_t used = std::strlen(log->text);
    const size_t length = std::strlen(event);
    if (used + length < sizeof log->text) std::memcpy(log->text + used, event, length + 1);
}

}  // namespace fixture

#endif
