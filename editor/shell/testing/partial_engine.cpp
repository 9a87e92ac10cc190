// Stands in for an engine library of another release: it has the editor's
// first entry point and none of the others.
#include <cstdint>

extern "C" __declspec(dllexport) void* StudioInitPqnet() { return nullptr; }
