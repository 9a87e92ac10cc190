// What every part of the engine shares: the one state block, the script
// error that unwinds to the active catch point, the print callback and the
// engine's memory blocks (from the System library, zero-filled).
#ifndef ORBELIN_ENGINE_CORE_ENGINE_CORE_H
#define ORBELIN_ENGINE_CORE_ENGINE_CORE_H

#include <cstdint>
#include <string_view>

#include "engine/abi/engine_state.h"

namespace engine {

// The one state block: a static instance inside the library, zero at load,
// reached through this pointer so a test can start from a fresh block.
extern EngineState* g_state;
inline EngineState& State() {
    return *g_state;
}

// A script error (codes 1 and up, or a plug-in's own code) or a stop (-1 to
// -256: -2 stop request, -3 quit). It is thrown inside the engine, also from a
// plug-in frame the engine called (the raise service), and caught only at the
// one catch point of the export call that is running. It never crosses a
// window procedure, a thread boundary or another module: code that runs
// script from a message handler catches it there and raises it again after
// the message returns.
class ScriptError {
public:
    explicit ScriptError(int32_t code) : code_(code) {}
    int32_t code() const { return code_; }
    bool IsStop() const { return IsStopCode(code_); }
    static bool IsStopCode(int32_t code) { return code >= -256 && code <= -1; }

private:
    int32_t code_;
};

enum ErrorCode : int32_t {
    kErrorOutOfMemory = 1,
    kErrorUnknownStatement = 8,
    kErrorFileNotFound = 47,
    kStopRequest = -2,
    kStopQuit = -3,
};

[[noreturn]] void RaiseError(int32_t code);

// Copies a path into a path field of the block: at most kPqPathSize - 1
// characters and a NUL.
void CopyPath(char (&field)[kPqPathSize], std::string_view path);

// Where the next error report points. They live beside the block, so a
// nested run neither saves nor restores them. The run loop keeps the node
// it executes in g_currentNode (null outside a run); the compiler keeps the
// line it reads, counted from 0, in g_compilerLineIndex. The report clears
// the node.
extern ScriptNode* g_currentNode;
extern int32_t g_compilerLineIndex;

// A zero-filled block from the System library; raises error 1 when there is
// no memory. Released with FreeBlock (or the System library's FreeMemory).
void* AllocateOrRaise(int32_t sizeBytes);
// The same block, one byte longer, but not zero-filled: for text the caller
// writes whole, its NUL included. FreeBlock releases it like any other.
void* AllocateUnfilledOrRaise(int32_t sizeBytes);
// The same unfilled block, for text the caller writes whole at once (a file
// read into it): natively the pages of a large one are brought in by one
// call, not one fault each as the write reaches them.
void* AllocateToWriteWholeOrRaise(int32_t sizeBytes);
void FreeBlock(void* block);

// Blocks AllocateOrRaise handed out less those FreeBlock took back (null is
// not counted). Tests compare it around a case to find leaks and double
// frees of the engine's own blocks.
int64_t OutstandingBlocks();

// The options of the System library's cache files (kCacheLocalOnly,
// kCacheRefresh). The library cannot say which are in force, so the engine
// sets them only through here and can put back what it had set; 0 until the
// engine sets any.
void SetCacheOptions(int32_t options);
int32_t CacheOptions();

// Where console lines and error reports go: the System library's PrintString
// unless a host or a test sets another.
using PrintCallback = void (*)(const char* text);
void SetPrintCallback(PrintCallback callback);
void Print(const char* text);

}  // namespace engine

#endif
