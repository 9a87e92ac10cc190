// Reading a written container back in the tests: a stored file's bytes as
// the System library decodes them.
#ifndef ORBELIN_EDITOR_PUBLISH_TEST_CONTAINER_H
#define ORBELIN_EDITOR_PUBLISH_TEST_CONTAINER_H

#include <string>

#include "system/system.h"

namespace publish::testing {

// The decoded bytes of the stored file, read through the System library.
inline std::string EntryText(const std::string& container, const std::string& name) {
    PqArchive* archive = OpenPQDFile(container.c_str());
    if (archive == nullptr) return "<not a container>";
    const LoadedBuffer loaded = CacheFileLoad(name.c_str());
    std::string text = loaded.data ? std::string(static_cast<const char*>(loaded.data),
                                                  static_cast<size_t>(loaded.length))
                                   : "<missing>";
    FreeMemory(loaded.data);
    ClosePQDFile(archive);
    return text;
}

}  // namespace publish::testing

#endif
