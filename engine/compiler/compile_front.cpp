#include "engine/compiler/compile_front.h"

#include "engine/compiler/compiler.h"
#include "engine/compiler/compiler_seam.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/preprocessor.h"
#include "engine/compiler/source_reader.h"
#include "engine/compiler/string_pool.h"
#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "system/system.h"

namespace engine::compiler {

namespace {

// Twice the buffer of the 32-bit layout: nodes and operand cells are twice
// as wide here, so ten buffers still hold as many statements as they did.
constexpr int32_t kCodeBufferSizeBytes = 0x40000;
constexpr int32_t kDefaultDimension = 32;
constexpr int32_t kNewVariableOrigin = -1;  // negated: index origin 1
constexpr int32_t kPreludeLength = static_cast<int32_t>(sizeof kPrelude - 1);

template <typename T>
T* AllocateTable(int32_t count) {
    return static_cast<T*>(AllocateOrRaise(count * static_cast<int32_t>(sizeof(T))));
}

void SetCapacities(EngineState& s) {
    s.procedureCapacity = kProcedureCapacity;
    s.variablesPerBlock = kVariablesPerBlock;
    s.defineCapacity = kDefineCapacity;
    s.codeBufferSize = kCodeBufferSizeBytes;
    s.defaultDimension1 = kDefaultDimension;
    s.defaultDimension2 = kDefaultDimension;
    s.newVariableWord1 = kNewVariableOrigin;
    s.newVariableWord2 = kNewVariableOrigin;
}

// A declarations-only compile never writes code: its first code buffer is
// only the zeros hosts may read, left out of memory until touched.
void AllocateTables(EngineState& s, bool declarationsOnly) {
    s.codeBufferIndex = 0;
    s.codeBuffers[0] = declarationsOnly ? AllocateZeroedOnDemandOrRaise(kCodeBufferSizeBytes)
                                        : AllocateOrRaise(kCodeBufferSizeBytes);
    s.mainLabels = AllocateTable<LabelEntry>(kMainLabelCapacity);
    s.procedures = AllocateTable<ProcedureEntry>(kProcedureCapacity);
    s.reserved0 = 0;
    s.defines = AllocateTable<DefineEntry>(kDefineCapacity);
    s.defineCount = 0;
    s.stringPool = static_cast<char*>(AllocateOrRaise(kStringPoolSizeBytes));
    s.stringPoolLength = 0;
}

// The first compile file of each pass starts from the script's own state.
void StartFile(EngineState& s) {
    s.moduleNumber = 1;
    s.compileMode = 1;
    g_compilerLineIndex = 0;
}

// The editor compiles whenever a page opens, changes or is saved: what the
// script includes is read from this machine only, never fetched.
class LocalIncludesOnly {
public:
    LocalIncludesOnly() : previous_(CacheOptions()) {
        Context().localOnly = true;
        SetCacheOptions(kCacheLocalOnly);
    }
    LocalIncludesOnly(const LocalIncludesOnly&) = delete;
    LocalIncludesOnly& operator=(const LocalIncludesOnly&) = delete;
    ~LocalIncludesOnly() {
        SetCacheOptions(previous_);
        Context().localOnly = false;
    }

private:
    int32_t previous_;
};

}  // namespace

namespace {

void SetUpCompileOf(bool declarationsOnly) {
    EngineState& s = State();
    ReleaseCompileTables();  // and with them the open-block counters
    Context() = CompileContext{};
    s.engineVersion = kPqEngineVersion;
    s.statementKeywords = StatementKeywordTable();
    SetCapacities(s);
    s.startNode = nullptr;
    AllocateTables(s, declarationsOnly);
    FreeBlock(s.errorText);
    s.errorText = nullptr;
    s.findVariable = FindVariableForHost;
    s.postPlayerEvent = PlayerEventRoutine();
    s.stopRequest = 0;
    s.runEntry = RunLoopEntry();
    s.busyFlag = 0;
    g_currentNode = nullptr;
    StartFile(s);
}

}  // namespace

void SetUpCompile() {
    SetUpCompileOf(false);
}

// Runs one pass over the prelude and then over the script text, and then,
// while the script is still the current file, what follows the pass. Every
// pass counts files from 1 at the prelude, so a file takes the same number in
// the preprocessing and the main pass; the script's own list entries are made
// current again before its text, so its nodes and procedures name it.
template <typename AfterScript>
void OverPreludeAndScript(void (*pass)(SourceCursor&), AfterScript afterScript) {
    EngineState& s = State();
    const int32_t scriptFileOffset = s.currentFileOffset;
    const int32_t scriptIncludedOffset = s.currentIncludedOffset;
    Context().fileCounter = 1;
    StartFile(s);
    SourceCursor prelude = CursorOver(kPrelude, kPreludeLength);
    pass(prelude);

    s.currentFileOffset = scriptFileOffset;
    s.currentIncludedOffset = scriptIncludedOffset;
    const ActiveFile script(CurrentFileName());
    StartFile(s);
    SourceCursor text = CursorOver(s.sourceText, s.sourceLength);
    pass(text);
    afterScript();
}

void PreprocessAndDeclare() {
    OverPreludeAndScript(Preprocess, [] {
        EngineState& s = State();
        SourceCursor declarations = CursorOver(s.sourceText, s.sourceLength);
        DeclarationPass(declarations);
        s.moduleNumber = 1;
    });
}

void CompileMainPasses() {
    StartMainPasses();
    OverPreludeAndScript(MainPass, [] {});
}

void CompileForRun() {
    SetUpCompile();
    {
        const LineBufferReuse reuse;
        PreprocessAndDeclare();
        CompileMainPasses();
    }
    Finish();
}

void CompileForInformation(bool declarationsOnly) {
    SetUpCompileOf(declarationsOnly);
    const LocalIncludesOnly localOnly;
    const LineBufferReuse reuse;
    PreprocessAndDeclare();
    if (!declarationsOnly) CompileMainPasses();
}

}  // namespace engine::compiler
