/* The engine's word and the value conventions every interface record and
 * every instruction handler shares.
 *
 * These headers are plain C (C11 or C++20), so hosts and plug-ins written in
 * either can use them. Script numbers keep 32-bit meaning: integers are
 * int32_t and wrap, floats are IEEE single precision, object values are the
 * object manager's 32-bit ids, and strings are char* to 8-bit NUL-terminated
 * text. A word that must hold an address is a PqWord; the records are laid
 * out for the 64-bit target and freeze their layout with static_asserts.
 */
#ifndef ORBELIN_ENGINE_ABI_ENGINE_TYPES_H
#define ORBELIN_ENGINE_ABI_ENGINE_TYPES_H

#include <assert.h> /* static_assert in C11 */
#include <stddef.h>
#include <stdint.h>

static_assert(sizeof(void*) == 8, "the interface records are laid out for the 64-bit target");

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's word: a cell of compiled code, a variable's value slot, a
 * handler argument or result, a script procedure argument. A 32-bit value
 * travels in its low half: an int32_t as itself, a float as its IEEE bit
 * pattern, an object id as itself; a string or an address fills the word. */
typedef intptr_t PqWord;

/* Engine version word, written 0x450 and shown "4.50": the high byte and the
 * low byte in hexadecimal, joined by ".". */
enum { kPqEngineVersion = 0x450 };

/* Value types: in instruction and procedure result types, in expression
 * headers and in variable flags. Result type 0 means "no result". */
enum PqValueType {
    kPqTypeNone = 0,
    kPqTypeInteger = 1,
    kPqTypeString = 2,
    kPqTypeObject = 4, /* an object manager id */
    kPqTypeFloat = 0x20000000
};

/* ---- Instruction handlers ------------------------------------------------ */

/* Every instruction handler of the engine and of every plug-in. args holds
 * one word per signature letter, in signature order (see plugin_api.h for the
 * letters); it may be null for an empty signature. The result is one word: an
 * integer or object id in the low half, a float as its bit pattern in the low
 * half, a string as its address. A handler reports failure by its result (0 or
 * a null object) or by the host's RaiseScriptError. */
typedef PqWord (*PqInstructionHandler)(const PqWord* args);

/* ---- Script procedures handed to native code ------------------------------ */

typedef struct PqScriptProc PqScriptProc;

/* Runs the script procedure on the calling thread and returns its result
 * word. args holds one word per parameter of the procedure, packed as handler
 * arguments are (a string is copied by the callee; the caller keeps its own);
 * it may be null for a procedure without parameters. Callable only while the
 * engine is running a script on this thread (from an instruction handler, a
 * per-frame callback or a message pump); the call nests on the same stack. */
typedef PqWord (*PqScriptProcCall)(const PqScriptProc* proc, const PqWord* args);

/* A script procedure or label made callable by native code: what an "l"
 * argument points at, and each procedure's own callable entry. No machine code
 * is generated at run time; the engine supplies call and context. */
struct PqScriptProc {
    PqScriptProcCall call; /* call as proc->call(proc, args) */
    void* context;         /* the engine's: which procedure or label this is */
};
static_assert(sizeof(PqScriptProc) == 16, "PqScriptProc layout");
static_assert(offsetof(PqScriptProc, call) == 0, "PqScriptProc layout");
static_assert(offsetof(PqScriptProc, context) == 8, "PqScriptProc layout");

/* ---- Class callbacks --------------------------------------------------------- */

/* Start callback: at every start of a run. Stop callback: at every end of a
 * run, after all objects are deleted. */
typedef void (*PqClassStartFn)(void);
typedef void (*PqClassStopFn)(void);
/* Per-frame callback: called with 0 after each message pump that is not busy. */
typedef void (*PqClassFrameFn)(int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* ORBELIN_ENGINE_ABI_ENGINE_TYPES_H */
