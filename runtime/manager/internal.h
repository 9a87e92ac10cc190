// What the manager's units share inside the library.
#ifndef ORBELIN_RUNTIME_MANAGER_INTERNAL_H
#define ORBELIN_RUNTIME_MANAGER_INTERNAL_H

#include <cstdint>

#include "manager/manager.h"
#include "manager/object_table.h"

namespace pqmgr {

// The process's one object table.
ObjectTable& Objects();

// A new object in the current layer, or null.
PqObject* CreateOwnedObject();
// A zero-filled information record of the manager's own layout with a
// width x height buffer of cleared pixels; null for a side outside
// 1 ... kMaxPictureSide or no memory. Freed as an object's record is.
PqObjectInfo* NewPictureInfo(int32_t width, int32_t height);
void FreePictureInfo(PqObjectInfo* info);
// A picture object (kind 1) holding info, which it then owns; 0 (and info
// freed) when no object can be made.
PqObjectId AdoptPicture(PqObjectInfo* info);

constexpr int32_t kMaxPictureSide = 8192;

// What CheckForError last set: 1 keeps load failures off the console.
int32_t ErrorMode();

// Per-object state of the other units, dropped when an object goes.
void ForgetCallBacks(PqObjectId id);
void ForgetPickEvents(PqObjectId id);
void ForgetAllCallBacks();
// Starts or stops the Video library's frame pump as callbacks come and go.
void UpdateFramePump();

}  // namespace pqmgr

#endif
