// The native stand-in for the plug-in's Windows entry point: a constructor
// that runs when the library is loaded.
#include "engine/support/support.h"

namespace {

// Picks this module's memory-copy loop once, before any entry is called.
__attribute__((constructor)) void EnterOnLoad() {
    support::ProbeProcessorFeatures();
}

}  // namespace
