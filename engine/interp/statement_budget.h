// A bound on the work one script run may do, for fuzz builds only: a
// fuzzer must end every input, and a script may loop or recurse without end
// (procedure calls do not pump, so nothing else would stop them). Builds
// with ORBELIN_STATEMENT_BUDGET defined count every node the run loop
// executes and every procedure body entered; once the budget is used up,
// each further one raises the stop code, as a quit does. Other builds
// compile the spending away.
#ifndef ORBELIN_ENGINE_INTERP_STATEMENT_BUDGET_H
#define ORBELIN_ENGINE_INTERP_STATEMENT_BUDGET_H

#include <cstdint>

#include "engine/core/engine_core.h"

namespace engine::interp {

#if defined(ORBELIN_STATEMENT_BUDGET)

// Statements left; negative means no bound, which is how a run starts.
inline int64_t g_statementBudget = -1;

inline void SpendStatement() {
    if (g_statementBudget < 0) return;
    if (g_statementBudget == 0) RaiseError(kStopQuit);
    --g_statementBudget;
}

#else

inline void SpendStatement() {}

#endif

}  // namespace engine::interp

#endif
