// The importer's callback table: kept from InitImporter to ReleaseImporter.
#include "meshfetch/meshfetch.h"

namespace {

const ImporterCallbacks* callbacks = nullptr;

}  // namespace

extern "C" {

int32_t InitImporter(const ImporterCallbacks* table) {
    callbacks = table;
    return table != nullptr ? 1 : 0;
}

void ReleaseImporter(void) {
    callbacks = nullptr;
}

const ImporterCallbacks* ImporterGetCallbacks(void) {
    return callbacks;
}

}  // extern "C"
