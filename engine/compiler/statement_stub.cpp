// The stand-in main pass of compiler_seam.h, until the statement compiler
// and the interpreter are built: it compiles no statement, so the host, the
// preprocessor and the declarations run end to end.
#include <memory>

#include "engine/compiler/compiler_seam.h"
#include "engine/compiler/preprocessor.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/interp/procedure_call.h"

namespace engine::compiler {

namespace {

constexpr int32_t kMainLineCapacity = 65536;

// Lines the main pass passes over: procedure headers (the rest of the line
// goes with them) and procedure ends.
constexpr const char* kHeaderKeywords[] = {"function", "procedure", "privatefunction", "privateprocedure"};
constexpr const char* kEndKeywords[] = {"endfunction", "endprocedure"};

PqWord RunToTheEnd(ScriptNode*) {
    return 0;
}

bool MatchesAny(const char* line, const auto& keywords) {
    for (const char* keyword : keywords) {
        if (KeywordMatch(line, keyword)) return true;
    }
    return false;
}

// A "#" line, read whole: #include and #external compile the named file
// here, #define has done its work already, any other is an error.
void CompileDirective(const char* line) {
    SourceCursor cursor = CursorOver(line, kMainLineCapacity);
    if (KeywordMatch(line, "#include")) {
        cursor.position = 8;
        IncludeFile(ReadIncludeName(cursor, IncludePass::kMain), kFileIncluded, IncludePass::kMain);
    } else if (KeywordMatch(line, "#external")) {
        cursor.position = 9;
        IncludeFile(ReadIncludeName(cursor, IncludePass::kMain), kFileExternal, IncludePass::kMain);
    } else if (!KeywordMatch(line, "#define")) {
        RaiseError(kErrorSyntax);
    }
}

}  // namespace

void MainPass(SourceCursor& cursor) {
    const std::unique_ptr<char[]> line(new char[kMainLineCapacity]);
    for (;;) {
        Skip(cursor);
        const int32_t lineIndex = g_compilerLineIndex;
        ReadStatementLine(cursor, line.get(), kMainLineCapacity, 0);
        if (line[0] == '\0') return;
        if (line[0] == '#') {
            // The line was read with its line end; the directive belongs to
            // the line it stands on.
            const int32_t nextLineIndex = g_compilerLineIndex;
            g_compilerLineIndex = lineIndex;
            CompileDirective(line.get());
            g_compilerLineIndex = nextLineIndex;
        } else if (MatchesAny(line.get(), kHeaderKeywords)) {
            SkipToLineEnd(cursor);
        } else if (!MatchesAny(line.get(), kEndKeywords)) {
            RaiseError(kErrorUnknownStatement);
        }
    }
}

PqRunEntryFn RunLoopEntry() {
    return RunToTheEnd;
}

PqScriptProcCall ProcedureEntryRoutine() {
    return interp::NativeProcedureEntry;
}

}  // namespace engine::compiler
