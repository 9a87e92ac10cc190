// The manager's own typed objects: panels, and the animated sprites,
// cursors and buttons with their actions and frames.
#ifndef ORBELIN_RUNTIME_MANAGER_TYPED_OBJECTS_H
#define ORBELIN_RUNTIME_MANAGER_TYPED_OBJECTS_H

#include <string_view>

#include "base/file_system.h"
#include "base/status.h"
#include "manager/avo_format.h"
#include "manager/manager.h"

namespace pqmgr {

// The file types in list order, null-terminated.
const ExtensionInformation* const* FileTypes();

// A new object holding the file's contents; 0 when no object can be made.
PqObjectId AdoptAvo(AvoFile file);

// Writes the typed object to path (the whole file or nothing).
base::Status SaveTypedObject(base::FileSystem& fs, PqObjectId id, std::string_view path);

}  // namespace pqmgr

#endif
