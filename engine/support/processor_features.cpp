// The feature byte that picks the copy loop, filled once at load from the
// System library's processor probe.
#include "engine/support/support.h"
#include "runtime/system/system.h"

namespace support {

std::uint8_t processorFeatures = 0;

std::uint8_t ProcessorFeatureFlags(std::int32_t (*query)(std::int32_t feature)) {
    std::uint8_t flags = 0;
    if (query(1) != 0) flags |= kFeatureMultimedia;
    if (query(3) != 0) flags |= kFeatureMultimediaExtensions;
    if (query(6) != 0) flags |= kFeatureStreamingSimd;
    return flags;
}

void ProbeProcessorFeatures() {
    processorFeatures = ProcessorFeatureFlags(ProcessorGetFeatures);
}

}  // namespace support
