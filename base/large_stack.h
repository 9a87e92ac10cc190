// Running work on a machine stack of a chosen size. Script runs nest one
// machine-stack frame chain per script call, and neither the main thread's
// stack (1 MB on Windows, the shell's limit elsewhere) nor a standard
// thread's is sized for the deepest nesting the engine allows. On Windows the
// work runs on a thread of its own; elsewhere the calling thread switches to
// the stack and back.
#ifndef ORBELIN_BASE_LARGE_STACK_H
#define ORBELIN_BASE_LARGE_STACK_H

#include <cstddef>
#include <functional>

namespace base {

// Address space reserved for a thread that runs scripts; pages are
// committed only as the stack grows into them.
constexpr std::size_t kScriptStackBytes = std::size_t{256} << 20;

// Runs work on a stack of stackBytes and returns when it ends. An exception
// work lets escape is rethrown to the caller. Returns false, without running
// work, when no such stack (or thread) can be had.
bool RunWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace base

#endif
