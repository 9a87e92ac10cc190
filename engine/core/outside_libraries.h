// The Dbase and Internet libraries, bound when the engine first needs them
// rather than when the engine itself is loaded: most runs never read the
// error table or fetch from a server, and each library loaded at start-up
// is mapped, relocated and initialised for nothing.
//
// The functions below have the names and meaning of the libraries' own
// (dbase/dbase.h, internet/internet.h), so a caller inside the engine's
// namespace calls them as it would call the libraries; such a caller
// includes this header in place of the libraries' own. When a library cannot
// be found or lacks one of its entries, each call fails the way the library
// reports a failure: no table is opened, no file is loaded, the base address
// is empty. Callers already handle those results as the missing error table
// or the failed load they stand for.
//
// A library is looked for beside the engine's own module, then beside the
// program; natively, where a bare name never reaches the current folder, a
// library the program has already loaded or the loader's search path finds
// is taken last. A bound library stays loaded while the engine is: the
// Internet library keeps the base address of the production it fetched, which
// a later run of the viewer reads.
#ifndef ORBELIN_ENGINE_CORE_OUTSIDE_LIBRARIES_H
#define ORBELIN_ENGINE_CORE_OUTSIDE_LIBRARIES_H

#include <cstdint>
#include <string>

#include "system/system.h"

// An open table of the Dbase library. The libraries' own headers stay out
// of the callers, so a call on a table cannot reach the library's function
// of the same name directly.
struct PqDBase;

namespace engine {

// ---- Dbase -----------------------------------------------------------------
PqDBase* OpenDBase(const char* path);  // null also when the library is missing
int32_t GetNbEnregDBase(const PqDBase* table);
int32_t NextEnregDBase(PqDBase* table);
int32_t GetFieldDBase(const PqDBase* table, int32_t field, char* buffer, int32_t size);
void FreeDBase(PqDBase* table);

// ---- Internet ----------------------------------------------------------------
const char* NetworkGetBaseAddress();             // "" also when the library is missing
LoadedBuffer NetworkFileLoad(const char* name);  // {null, 0} also when missing

// ---- The binding -----------------------------------------------------------

// The file name of a library of the suite on this platform: "OrbelinDbase"
// gives "OrbelinDbase.dll" on Windows, "OrbelinDbase.so" natively.
std::string LibraryFileName(const char* stem);

// The folder of the module that holds the engine's code (Orbelin32, or a
// program the engine is built into), without a trailing separator; "" when
// it cannot be had.
std::string EngineModuleFolder();

// Loads the library of the file name from the places above and binds each
// name of names to the slot of the same index; true only when the library
// loaded and every name was found. On false nothing stays loaded and every
// slot is null.
bool BindLibrary(const std::string& fileName, const char* const* names, void** slots, int count);

}  // namespace engine

#endif
