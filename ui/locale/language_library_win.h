// Reading resources of a language library loaded as a data file.
#ifndef ORBELIN_UI_LOCALE_LANGUAGE_LIBRARY_WIN_H
#define ORBELIN_UI_LOCALE_LANGUAGE_LIBRARY_WIN_H

#include <windows.h>

#include <string>

namespace locale {

// The bytes of the resource, which live as long as the module; null when the
// resource is missing or empty (sizeBytes is then 0).
const void* GetResourceData(HMODULE module, const char* name, const char* type, DWORD& sizeBytes);

// The "TEXT" resource as 8-bit text of exactly its size; false (and an empty
// text) when it is missing or empty.
bool LoadTextResource(std::string& text, HMODULE module, const char* name);

}  // namespace locale

#endif
