/*
 * Empties the compile fields of a state block by plain assignment, the wider reset finishing with
 * the narrower one, so a caller can also drop the tables alone and keep the loaded source.
 */
#include "engine/core/compile_part.h"

namespace engine {

void ClearCompileTables(EngineState& s) {
    for (void*& buffer : s.codeBuffers) buffer = nullptr;
    s.codeBufferIndex = 0;
    s.globalCount = 0;
    for (VariableEntry*& block : s.globalBlocks) block = nullptr;
    s.procedures = nullptr;
    s.reserved0 = 0;
    s.mainLabels = nullptr;
    s.defines = nullptr;
    s.defineCount = 0;
    s.stringPool = nullptr;
    s.stringPoolLength = 0;
    s.openIfCount = 0;
    s.openRepeatCount = 0;
    s.openForCount = 0;
    s.openSwitchCount = 0;
    s.openProcedureCount = 0;
    s.reserved2 = 0;
    s.openDoCount = 0;
    s.outputText = nullptr;
    s.outputLength = 0;
    s.outputCapacity = 0;
}

void ClearCompilePart(EngineState& s) {
    s.fileTable = nullptr;
    // The length goes back to 0 together with its list, because the next registration allocates a
    // new block and appends at this length.
    s.fileTableLength = 0;
    s.currentFileOffset = 0;
    s.includedFiles = nullptr;
    s.includedFilesLength = 0;
    s.currentIncludedOffset = 0;
    s.sourceText = nullptr;
    s.sourceLength = 0;
    s.commandLine = nullptr;
    s.errorText = nullptr;
    s.startNode = nullptr;
    s.runEntry = nullptr;
    s.includeChain = nullptr;
    ClearCompileTables(s);
}

}  // namespace engine
