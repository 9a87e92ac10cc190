/* The exports of the engine library Orbelin32: the player side (EXE*, RunPQL)
 * and the editor side (Studio*).
 *
 * A player: [RunPQL] -> [EXEGetScriptInfo] -> EXEInitPqnetEx or EXEInitPqnet
 * -> write EngineState.scriptPath (and optionally commandLine) ->
 * EXEStartScript -> when it returned kPqStartReady, EXERun -> EXEClosePqnet.
 * The editor: StudioInitPqnet once; for each refresh StudioUpdateInfoPqnet,
 * read the tables, StudioEndUpdateInfoPqnet; StudioClosePqnet at exit.
 *
 * Every export runs on the calling thread, and a host calls them from one
 * thread only. No exception leaves an export; failures come back as results.
 */
#ifndef ORBELIN_ENGINE_ABI_ENGINE_EXPORTS_H
#define ORBELIN_ENGINE_ABI_ENGINE_EXPORTS_H

#include "engine/abi/engine_state.h"

#if defined(_WIN32)
#if defined(ORBELIN_ENGINE_BUILD)
#define ORBELIN_API __declspec(dllexport)
#else
#define ORBELIN_API __declspec(dllimport)
#endif
#else
#define ORBELIN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of EXEStartScript and EXERun besides 0 (below) and the error
 * codes. An error comes back as its own code after it was reported on the
 * console: 1 and up for the engine's errors, or a plug-in's own code. An
 * error result is never 0 and never lies in -256 ... -1 (those codes are
 * stops and come back as kPqEndedByStopOrQuit), so it cannot be taken for
 * success or for kPqStartReady. */
enum {
    kPqStartReady = -3,         /* EXEStartScript: compiled, call EXERun */
    kPqEndedByStopOrQuit = -256 /* 0xFFFFFF00: a stop or quit code, or the error script ran */
};

/* StudioUpdateInfoPqnet flags */
enum { kPqUpdateDeclarationsOnly = 1 }; /* clear: full compile, which also fills the string pool */

/* The state block, or null when initialisation raised an error. */
ORBELIN_API EngineState* EXEInitPqnet(void);
/* EXEInitPqnet after storing initFlags (PqEngineFlags) in the block. */
ORBELIN_API EngineState* EXEInitPqnetEx(uint32_t initFlags);
/* Loads and compiles the script named by EngineState.scriptPath; startFlags
 * (PqEngineFlags) replace initFlags. kPqStartReady; 0 when neither the script
 * nor the error script could be loaded (the engine is then closed, and
 * closing it again is harmless); kPqEndedByStopOrQuit; or the reported error
 * code. An error while loading or compiling makes the error script
 * "default\error.pqs" take the script's place, once per start and not with
 * kPqStartReportErrorsOnly; when it cannot be loaded, the error itself is
 * reported and its code returned. */
ORBELIN_API int32_t EXEStartScript(uint32_t startFlags);
/* Runs the compiled script to its end on the calling thread. 0 when it ran
 * to its end; kPqEndedByStopOrQuit when it stopped or quit, when the error
 * script ran in its place, or when no script is ready to run; or the
 * reported error code (also when the error script could not be loaded).
 * Whenever the error script took the script's place, at the start or while
 * the script ran, EngineState.commandLine holds the command line it was
 * given (error_lines.h reads it). */
ORBELIN_API int32_t EXERun(void);
/* The production flags of the production at path, 0 for a plain script. */
ORBELIN_API uint32_t EXEGetScriptInfo(const char* path);
/* Ends the run, unloads the plug-ins and releases everything; 1. The block
 * itself stays in the library. Closing a closed engine is harmless. */
ORBELIN_API int32_t EXEClosePqnet(void);
/* Fetches a link file (flag 0: path names a ".pql" file whose "URL=" line
 * gives the script) or a script (flag non-zero) into the cache with a
 * progress window. Returns a 4096-byte block from AllocateMemory holding the
 * name of the script to start; the caller frees it with FreeMemory. A link
 * file is followed only to an "http://" or "https://" address; one without
 * such a "URL=" line in its first 1024 bytes, or that cannot be opened,
 * gives "default\error.pqs". Null when there is no memory for the block.
 * Closing the progress window ends the program. */
ORBELIN_API char* RunPQL(const char* path, int32_t flag);

/* Initialises the engine for the editor (no video, no object manager) and
 * returns the state block with the registry tables filled; null (with
 * everything released again) when there was no memory for the tables. */
ORBELIN_API EngineState* StudioInitPqnet(void);
/* Compiles scriptText under fileName for information only; include names are
 * resolved from the current directory. Errors are swallowed: the tables hold
 * what was declared before the error. 0. Each call must be followed by
 * StudioEndUpdateInfoPqnet before the next. */
ORBELIN_API int32_t StudioUpdateInfoPqnet(const char* fileName, const char* scriptText, int32_t flags);
/* Releases what the last update built; 0. */
ORBELIN_API int32_t StudioEndUpdateInfoPqnet(void);
/* The same as EXEClosePqnet; 1. */
ORBELIN_API int32_t StudioClosePqnet(void);
/* Packs the script with its #include files (not its #external files) and a
 * version block carrying productionFlags (PqProductionFlags) into the
 * production file outputPath, which is replaced whole or left as it was.
 * Include names resolve from the current directory. 1 on success; 0 on
 * failure, with the report line of the failure copied into errorText (at
 * most errorTextSize - 1 characters and a NUL; errorText may be null). */
ORBELIN_API int32_t StudioPackProduction(const char* scriptPath, const char* outputPath, uint32_t productionFlags,
                                         char* errorText, int32_t errorTextSize);

#ifdef __cplusplus
}
#endif

#endif /* ORBELIN_ENGINE_ABI_ENGINE_EXPORTS_H */
