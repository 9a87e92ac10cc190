// The stand-in compile of compile_seam.h: it accepts only texts without
// statements, so the host runs end to end before the compiler exists.
#include <cstring>

#include "engine/core/engine_core.h"
#include "engine/host/compile_seam.h"
#include "engine/host/player_events.h"
#include "engine/support/support.h"

namespace engine::host {

namespace {

constexpr int32_t kErrorCommentNotClosed = 9;

const StatementKeyword kNoKeywords[] = {{"", nullptr, 0}};

PqWord RunToTheEnd(ScriptNode*) {
    return 0;
}

// The values every compile starts from.
void SetUpCompile() {
    EngineState& s = State();
    s.engineVersion = kPqEngineVersion;
    s.statementKeywords = StatementKeywordTable();
    s.procedureCapacity = 256;
    s.variablesPerBlock = 128;
    s.defineCapacity = 1024;
    s.codeBufferSize = 0x20000;
    s.defaultDimension1 = 32;
    s.defaultDimension2 = 32;
    s.newVariableWord1 = -1;
    s.newVariableWord2 = -1;
    s.postPlayerEvent = PostPlayerEvent;
    s.stopRequest = 0;
    s.busyFlag = 0;
    s.moduleNumber = 1;
    FreeBlock(s.errorText);
    s.errorText = nullptr;
    g_currentNode = nullptr;
    g_compilerLineIndex = 0;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Characters consumed from text[i] on: a line end (CR LF and LF CR count as
// one, adding one line) or any other single character.
int32_t Advance(const char* text, int32_t length, int32_t i) {
    if (!IsLineEnd(text[i])) return 1;
    ++g_compilerLineIndex;
    const bool pair = i + 1 < length && IsLineEnd(text[i + 1]) && text[i + 1] != text[i];
    return pair ? 2 : 1;
}

bool StartsWith(const char* text, int32_t length, int32_t i, const char (&two)[3]) {
    return i + 1 < length && text[i] == two[0] && text[i + 1] == two[1];
}

// Skips blanks, line ends and comments from the start of the text, counting
// lines into g_compilerLineIndex, and raises error 8 at the first other
// character. A block comment left open raises error 9.
void RefuseStatements(const char* text, int32_t length) {
    int32_t i = 0;
    while (i < length && text[i] != '\0') {
        const char c = text[i];
        if (c == ' ' || c == '\t' || IsLineEnd(c)) {
            i += Advance(text, length, i);
        } else if (c == ';' || StartsWith(text, length, i, "//")) {
            while (i < length && text[i] != '\0' && !IsLineEnd(text[i])) ++i;
        } else if (StartsWith(text, length, i, "/*")) {
            i += 2;
            while (!StartsWith(text, length, i, "*/")) {
                if (i >= length || text[i] == '\0') RaiseError(kErrorCommentNotClosed);
                i += Advance(text, length, i);
            }
            i += 2;
        } else {
            RaiseError(kErrorUnknownStatement);
        }
    }
}

}  // namespace

const StatementKeyword* StatementKeywordTable() {
    return kNoKeywords;
}

void CompileForRun() {
    SetUpCompile();
    EngineState& s = State();
    RefuseStatements(s.sourceText, s.sourceLength);
    s.startNode = nullptr;
    s.runEntry = RunToTheEnd;
}

void CompileForInformation(bool) {
    SetUpCompile();
    RefuseStatements(State().sourceText, State().sourceLength);
}

NodePlace PlaceOfNode(const ScriptNode*) {
    return {nullptr, 0};
}

void ReleaseVariableBlock(VariableEntry* block) {
    FreeBlock(block);
}

const ProcedureEntry* FindScriptProcedure(const char* name) {
    const ProcedureEntry* table = State().procedures;
    if (table == nullptr || name == nullptr) return nullptr;
    for (int32_t i = 0; i < State().procedureCapacity && table[i].name[0] != '\0'; ++i) {
        if (support::CompareTextNoCase(table[i].name, name) == 0) return &table[i];
    }
    return nullptr;
}

void RegisterBuiltInClasses() {}

}  // namespace engine::host
