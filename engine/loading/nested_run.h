// A script run inside a running one: the caller's whole state block is set
// aside, the other script loads, compiles and runs in a fresh compile part,
// and the caller's block comes back. The error script of EXERun runs this
// way, and so do the script class's call and run.
#ifndef ORBELIN_ENGINE_LOADING_NESTED_RUN_H
#define ORBELIN_ENGINE_LOADING_NESTED_RUN_H

#include <cstdint>

namespace engine::host {

struct NestedRunResult {
    bool loaded;   // false: the script could not be loaded (code is then -3)
    int32_t code;  // the run's result word, or the stop code that ended it
};

// Runs the script at path with commandLine (null for none) and returns to
// the caller's block with the objects deleted, the archives reopened and the
// start callbacks run again. An error (or a stop request, -2) inside the
// script is raised again in the caller once the caller's block is back;
// scriptPath and the error place then name the nested script's file and
// line, so the report points at the failing statement.
NestedRunResult RunNestedScript(const char* path, const char* commandLine);

}  // namespace engine::host

#endif
