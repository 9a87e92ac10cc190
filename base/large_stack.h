// Running work on a thread of its own with a machine stack of a chosen
// size. Script runs nest one machine-stack frame chain per script call, and
// neither the main thread's stack (1 MB on Windows, the shell's limit
// elsewhere) nor a standard thread's is sized for the deepest nesting the
// engine allows.
#ifndef ORBELIN_BASE_LARGE_STACK_H
#define ORBELIN_BASE_LARGE_STACK_H

#include <cstddef>
#include <functional>

namespace base {

// Address space reserved for a thread that runs scripts; pages are
// committed only as the stack grows into them.
constexpr std::size_t kScriptStackBytes = std::size_t{256} << 20;

// Runs work on a new thread with a stack of stackBytes and waits for it.
// An exception work lets escape is rethrown on the calling thread. Returns
// false, without running work, when no such thread can be started.
bool RunWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace base

#endif
