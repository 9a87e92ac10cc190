// Starting and running a script for a player, and the editor's information
// compiles: the work of EXEStartScript, EXERun, StudioUpdateInfoPqnet and
// StudioEndUpdateInfoPqnet, each with its catch point. A compile or run
// error starts the error script "default\error.pqs" once per start (unless
// the start flags ask for console reports only); any further error is
// reported on the console.
#ifndef ORBELIN_ENGINE_LOADING_SCRIPT_START_H
#define ORBELIN_ENGINE_LOADING_SCRIPT_START_H

#include <cstdint>

namespace engine::host {

// Loads and compiles the script scriptPath names. Results as EXEStartScript
// (engine_exports.h).
int32_t StartScript(uint32_t startFlags);

// Runs the compiled script to its end. Results as EXERun.
int32_t RunScript();

// Compiles the loaded sourceText for a run, then clears the text unless the
// production keeps its source.
void CompileScriptForRun();

// Compiles text under fileName for the editor and keeps the tables until
// the compiled data is released. Errors are swallowed.
void UpdateInformation(const char* fileName, const char* text, bool declarationsOnly);

}  // namespace engine::host

#endif
