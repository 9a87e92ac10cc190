// The main pass and the statements that are no blocks: assignments,
// procedure and instruction calls, procedure headers and ends, return,
// declarations, dim, redim, origin and output blocks; the statement table
// and the end of a compile.
#include "engine/compiler/statement_compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "engine/abi/engine_types.h"
#include "engine/compiler/code_buffers.h"
#include "engine/compiler/compile_context.h"
#include "engine/compiler/compiler.h"
#include "engine/compiler/compiler_seam.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/expression_compiler.h"
#include "engine/compiler/literals.h"
#include "engine/compiler/preprocessor.h"
#include "engine/compiler/source_reader.h"
#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"
#include "system/system.h"

namespace engine::compiler {

namespace {

using interp::Operation;

constexpr int32_t kLineCapacity = 65536;
constexpr int32_t kOutputGrowthBytes = 65536;
constexpr int32_t kOutputRoomBytes = 4096;

// Main passes in progress: 1 for the prelude and the script, more inside an
// included file, whose nodes name it.
int32_t passDepth = 0;

class PassLevel {
public:
    PassLevel() { ++passDepth; }
    ~PassLevel() { --passDepth; }
    PassLevel(const PassLevel&) = delete;
    PassLevel& operator=(const PassLevel&) = delete;
};

PqWord Word(const void* pointer) {
    return reinterpret_cast<PqWord>(pointer);
}

bool IsSigil(char c) {
    return c == '!' || c == '%' || c == '$' || c == '@';
}

PqWord TypeOfTarget(char sigil) {
    switch (sigil) {
        case '!':
            return kPqTypeFloat;
        case '$':
            return kPqTypeString;
        case '@':
            return kPqTypeObject;
        default:
            return kPqTypeInteger;
    }
}

int32_t NameRunLength(const char* text) {
    int32_t length = 0;
    while (IsNameCharacter(text[length]) || text[length] == '.') ++length;
    return length;
}

// ---- Assignments -------------------------------------------------------------

// The direct-assignment kind of an operator, or Count when its row has none.
interp::DirectAssignment DirectKind(char op, bool isFloat, bool fromVariable) {
    using interp::DirectAssignment;
    const char integerOps[] = "=+-*/|^&";
    const char* at = std::strchr(integerOps, op);
    if (op == '\0' || at == nullptr) return DirectAssignment::Count;
    const auto index = static_cast<int32_t>(at - integerOps);
    if (!isFloat) return static_cast<DirectAssignment>(index + (fromVariable ? 0 : 8));
    if (index == 0) return fromVariable ? DirectAssignment::SetVarVar : DirectAssignment::SetVarConst;
    if (index > 4) return DirectAssignment::Count;
    return static_cast<DirectAssignment>(16 + (index - 1) + (fromVariable ? 0 : 4));
}

bool IsPlainVariable(const std::string& text, char sigil) {
    if (text.size() < 2 || text[0] != sigil) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        if (!IsNameCharacter(text[i])) return false;
    }
    return true;
}

// With the threaded table, "target op value" where the target is a plain
// numeric or float variable and the value one constant or one variable of
// its type becomes one node of a direct-assignment kind.
bool CompileDirectAssignment(const std::string& target, char op, const std::string& value) {
    const char sigil = target[0];
    if (State().interpreterMode != interp::kThreadedTable || (sigil != '%' && sigil != '!')) return false;
    if (!IsPlainVariable(target, sigil)) return false;
    const bool isFloat = sigil == '!';
    const uint32_t type = TypeOfSigil(sigil);
    const bool fromVariable = IsPlainVariable(value, sigil);
    PqWord source = 0;
    if (!fromVariable) {
        if (value.empty()) return false;
        int32_t end = 0;
        if (isFloat) {
            if (value[0] != '-' && value[0] != '.' && !(value[0] >= '0' && value[0] <= '9')) return false;
            source = static_cast<PqWord>(std::bit_cast<uint32_t>(ReadFloat(value.c_str(), end)));
        } else {
            if (!(value[0] >= '0' && value[0] <= '9') || IsFloatLiteral(value.c_str())) return false;
            source = static_cast<PqWord>(static_cast<uint32_t>(ReadInteger(value.c_str(), end)));
        }
        if (end != static_cast<int32_t>(value.size())) return false;
    }
    const interp::DirectAssignment kind = DirectKind(op, isFloat, fromVariable);
    if (kind == interp::DirectAssignment::Count) return false;
    int32_t at = 1;
    VariableEntry& variable = UseVariable(target.c_str(), at, type);
    if (fromVariable) {
        int32_t sourceAt = 1;
        source = Word(&UseVariable(value.c_str(), sourceAt, type));
    }
    FillWith(interp::DirectAssignmentHandler(kind), Word(&variable), source, 0);
    return true;
}

// With the call table, "%name += digits" and "%name -= digits" give their
// node the step word the run loop adds in place of running the expression.
// Only plain decimal constants that the expression compiler reads the same
// way qualify, and only when the expression runs on the lean evaluator,
// whose room check the run loop repeats.
PqWord StepWordFor(const std::string& target, char op, const std::string& value, PqWord cells) {
    if (State().interpreterMode != interp::kCallTable || (op != '+' && op != '-')) return 0;
    if (!IsPlainVariable(target, '%')) return 0;
    if (value.empty() || value.size() > 9 || (value[0] == '0' && value.size() > 1)) return 0;
    uint32_t step = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return 0;
        step = step * 10 + static_cast<uint32_t>(c - '0');
    }
    if (interp::ReturnCellOf(reinterpret_cast<const interp::OperandCell*>(cells))->value >= 0) return 0;
    return interp::StepWord(op == '+' ? step : 0u - step);
}

// An assigned value's text: up to what ends every expression or the ")"
// that closes an enclosing group.
std::string ValueText(StatementCompiler& compiler) {
    return ArgumentText(compiler, kLineCapacity, static_cast<char>(0x81));
}

// ---- Calls -----------------------------------------------------------------

void Expect(StatementCompiler& compiler, char c, int32_t code) {
    if (compiler.line[compiler.position] != c) RaiseError(code);
    ++compiler.position;
}

bool SameParameterKinds(const ProcedureEntry& a, const ProcedureEntry& b) {
    return std::memcmp(a.parameterKinds, b.parameterKinds, sizeof a.parameterKinds) == 0;
}

// name(arguments), or name=other to give a callback its procedure.
void CompileProcedureStatement(StatementCompiler& compiler, ProcedureEntry& procedure) {
    const char* name = compiler.line + compiler.position;
    compiler.position += NameRunLength(name);
    const char c = compiler.line[compiler.position];
    if (c == '(') {
        const PqWord arguments = WriteBehindOpenNode([&](CellWriter& writer) {
            CompileProcedureArguments(procedure, compiler.line, compiler.position, writer);
        });
        Expect(compiler, ')', kErrorParenthesisMissing);
        Fill(Operation::CallProcedure, Word(&procedure), arguments);
        return;
    }
    if (c != '=') RaiseError(kErrorSyntax);
    if ((procedure.flags & kPqProcedureCallback) == 0) RaiseError(kErrorNotACallback);
    ++compiler.position;
    const char* otherName = compiler.line + compiler.position;
    ProcedureEntry* other = NameRunLength(otherName) > 0 ? FindProcedure(otherName) : nullptr;
    if (other == nullptr || !SameParameterKinds(procedure, *other)) RaiseError(kErrorProcedureArgument);
    Fill(Operation::AssignProcedure, Word(&procedure), 0, Word(other));
    compiler.lineDone = true;
}

// class.instruction(arguments); the class and the instruction count a use.
void CompileInstructionStatement(StatementCompiler& compiler, const ClassEntry& classEntry) {
    int32_t argumentsOffset = 0;
    const char* call = compiler.line + compiler.position;
    const InstructionEntry* instruction = ResolveInstruction(call, kPqTypeNone, true, &argumentsOffset);
    if (instruction == nullptr) RaiseError(kErrorNoMatchingInstruction);
    compiler.position += argumentsOffset;
    const PqWord cells = WriteBehindOpenNode([&](CellWriter& writer) {
        CompileInstructionArguments(*instruction, compiler.line, compiler.position, writer, true,
                                    kPqTypeNone);
    });
    Expect(compiler, ')', kErrorParenthesisMissing);
    Fill(Operation::CallInstruction, cells);
    ++const_cast<ClassEntry&>(classEntry).reserved;
    ++const_cast<InstructionEntry*>(instruction)->reserved;
}

// ---- Output blocks -----------------------------------------------------------

// Appends text, CR LF and a NUL to the output text and gives its offset.
PqWord AppendOutputText(const char* text) {
    EngineState& s = State();
    const auto length = static_cast<int32_t>(std::strlen(text));
    const int32_t needed = length + 3;
    if (s.outputText == nullptr || s.outputCapacity - s.outputLength < std::max(needed, kOutputRoomBytes)) {
        int32_t capacity = s.outputCapacity + kOutputGrowthBytes;
        while (capacity - s.outputLength < std::max(needed, kOutputRoomBytes)) capacity += kOutputGrowthBytes;
        auto* grown = static_cast<char*>(AllocateMemory(capacity));
        if (grown == nullptr) RaiseError(kErrorOutputTextFull);
        if (s.outputText != nullptr) std::memcpy(grown, s.outputText, static_cast<size_t>(s.outputLength));
        FreeMemory(s.outputText);
        s.outputText = grown;
        s.outputCapacity = capacity;
    }
    const int32_t offset = s.outputLength;
    std::memcpy(s.outputText + offset, text, static_cast<size_t>(length));
    std::memcpy(s.outputText + offset + length, "\r\n", 3);
    s.outputLength += needed;
    return offset;
}

// The lines after "output()" or "<<" up to a line beginning with ">>" are
// text: each becomes an Output node. The rest of the opening line is not
// read.
void CompileOutputBlock(StatementCompiler& compiler) {
    if (compiler.cursor == nullptr) RaiseError(kErrorSyntax);
    SourceCursor& cursor = *compiler.cursor;
    compiler.lineDone = true;
    SkipToLineEnd(cursor);
    if (!SkipLineEnd(cursor)) RaiseError(kErrorSyntax);
    LineBuffer text(kLineCapacity);
    EngineState& s = State();
    for (;;) {
        if (cursor.AtEnd()) RaiseError(kErrorSyntax);
        if (AtOutputBlockEnd(cursor)) {
            SkipToLineEnd(cursor);
            return;
        }
        ScriptNode* node = OpenNode();
        node->text = cursor.Here();
        node->line = g_compilerLineIndex;
        ReadStatementLine(cursor, text, kTextMode);
        SkipToLineEnd(cursor);
        Fill(Operation::Output, Word(&s.outputText), AppendOutputText(text.data()));
        FinishNode();
        if (!SkipLineEnd(cursor)) RaiseError(kErrorSyntax);
    }
}

// ---- Keyword statements --------------------------------------------------------

void CompileProcedureHeader(StatementCompiler* compiler) {
    CheckBlocksClosed();
    Fill(Operation::EndProgram);
    FinishNode();
    const char* name = compiler->line + compiler->position;
    const int32_t length = NameRunLength(name);
    if (length > kMaxProcedureNameLength) RaiseError(kErrorProcedureNameTooLong);
    ProcedureEntry* procedure = length > 0 ? FindProcedure(name) : nullptr;
    if (procedure == nullptr) RaiseError(kErrorUndeclaredProcedure);
    compiler->position += length;
    Expect(*compiler, '(', kErrorSyntax);
    Context().currentProcedure = procedure;
    State().openProcedureCount = 1;
    BindParameters(*procedure, compiler->line, compiler->position);
    Fill(Operation::ProcedureStart, Word(procedure));
    procedure->startNode = OpenNode();
    compiler->lineDone = true;
}

// A body that runs to its end returns 0.
void CompileProcedureEnd(StatementCompiler*) {
    CheckBlocksClosed();
    if (ProcedureEntry* const procedure = Context().currentProcedure) interp::PlanProcedureCalls(*procedure);
    Context().currentProcedure = nullptr;
    State().openProcedureCount = 0;
    int32_t position = 0;
    const PqWord zero = CompileOperand("0", position, kPqTypeInteger);
    Fill(Operation::ReturnNumber, 0, zero);
}

void CompileReturn(StatementCompiler* compiler) {
    if (compiler->line[compiler->position] == ')') {
        Fill(Operation::ReturnVoid);
        return;
    }
    const ProcedureEntry* procedure = Context().currentProcedure;
    const PqWord resultType = procedure != nullptr ? PqWord{procedure->resultType} : PqWord{kPqTypeInteger};
    if (resultType == kPqTypeString) {
        Fill(Operation::ReturnString, 0, CompileOperand(compiler->line, compiler->position, kPqTypeString));
        return;
    }
    const PqWord type =
        resultType == kPqTypeFloat || resultType == kPqTypeObject ? resultType : PqWord{kPqTypeInteger};
    Fill(Operation::ReturnNumber, 0, CompileOperand(compiler->line, compiler->position, type));
}

// dim, redim and origin: the target by its sigil, with its indexes.
void CompileDimensionTarget(StatementCompiler& compiler, Operation operation) {
    const char sigil = compiler.line[compiler.position];
    if (!IsSigil(sigil)) RaiseError(kErrorSyntax);
    const DimensionTargetScope oneStringIndex;
    Fill(operation, CompileOperand(compiler.line, compiler.position, TypeOfTarget(sigil)));
}

void CompileDim(StatementCompiler* compiler) {
    CompileDimensionTarget(*compiler, Operation::Dim);
}

void CompileRedim(StatementCompiler* compiler) {
    CompileDimensionTarget(*compiler, Operation::Redim);
}

// origin takes no dimension scope: its target is never dimensioned.
void CompileOrigin(StatementCompiler* compiler) {
    const char sigil = compiler->line[compiler->position];
    if (!IsSigil(sigil)) RaiseError(kErrorSyntax);
    Fill(Operation::Origin, CompileOperand(compiler->line, compiler->position, TypeOfTarget(sigil)));
}

void CompileLocal(StatementCompiler* compiler) {
    Fill(Operation::Nop);
    DeclareLocalItems(compiler->line, compiler->position);
}

void CompilePrivate(StatementCompiler* compiler) {
    Fill(Operation::Nop);
    DeclarePrivateItems(compiler->line, compiler->position);
}

// callback(declarations): procedures that get their body by assignment;
// inside a procedure they belong to it like its procedure parameters.
void CompileCallback(StatementCompiler* compiler) {
    Fill(Operation::CallbackDecl);
    EngineState& s = State();
    ProcedureEntry* procedure = Context().currentProcedure;
    ProcedureEntry* table = s.procedures;
    int32_t capacity = s.procedureCapacity;
    if (procedure != nullptr) {
        if (procedure->parameterProcedures == nullptr) {
            procedure->parameterProcedures = static_cast<ProcedureEntry*>(
                AllocateOrRaise(kParameterProcedureCapacity * static_cast<int32_t>(sizeof(ProcedureEntry))));
        }
        table = procedure->parameterProcedures;
        capacity = kParameterProcedureCapacity;
    }
    if (table == nullptr) RaiseError(kErrorOutOfMemory);
    for (;;) {
        ProcedureEntry& entry = DeclareProcedure(compiler->line, compiler->position, table, capacity,
                                                 kPqProcedureKindProcedure, kPqProcedureCallback, 1);
        if (entry.resultType != kPqTypeNone) entry.kind = kPqProcedureKindFunction;
        if (compiler->line[compiler->position] != ',') break;
        ++compiler->position;
    }
}

void CompileOutput(StatementCompiler* compiler) {
    if (compiler->line[compiler->position] != ')') RaiseError(kErrorParenthesisMissing);
}

// The table the editor colours from; its order decides which keyword wins
// when one begins another.
const StatementKeyword kStatementKeywords[] = {
    {"if", CompileIf, kPqKeywordParenthesised},
    {"else", CompileElse, kPqKeywordParenthesised},
    {"endif", CompileEndif, kPqKeywordParenthesised},
    {"return", CompileReturn, kPqKeywordParenthesised},
    {"repeat", CompileRepeat, kPqKeywordParenthesised},
    {"until", CompileUntil, kPqKeywordParenthesised},
    {"break", CompileBreak, kPqKeywordParenthesised},
    {"for", CompileFor, kPqKeywordParenthesised},
    {"next", CompileNext, kPqKeywordParenthesised},
    {"switch", CompileSwitch, kPqKeywordParenthesised},
    {"case", CompileCase, kPqKeywordParenthesised},
    {"endswitch", CompileEndswitch, kPqKeywordParenthesised},
    {"caseelse", CompileCaseElse, kPqKeywordParenthesised},
    {"do", CompileDo, kPqKeywordParenthesised},
    {"loop", CompileLoop, kPqKeywordParenthesised},
    {"dim", CompileDim, kPqKeywordParenthesised},
    {"redim", CompileRedim, kPqKeywordParenthesised},
    {"function", CompileProcedureHeader, 0},
    {"procedure", CompileProcedureHeader, 0},
    {"privatefunction", CompileProcedureHeader, 0},
    {"privateprocedure", CompileProcedureHeader, 0},
    {"endfunction", CompileProcedureEnd, 0},
    {"endprocedure", CompileProcedureEnd, 0},
    {"local", CompileLocal, kPqKeywordParenthesised},
    {"private", CompilePrivate, kPqKeywordParenthesised},
    {"origin", CompileOrigin, kPqKeywordParenthesised},
    {"callback", CompileCallback, kPqKeywordParenthesised},
    {"output", CompileOutput, kPqKeywordParenthesised},
    {"#define", nullptr, 0},
    {"#include", nullptr, 0},
    {"#external", nullptr, 0},
    {"", nullptr, 0},
};

// A "#" line, read whole with its line end: #include and #external compile
// the named file here, #define has done its work already.
void CompileDirective(const char* line) {
    SourceCursor cursor = CursorOver(line, kLineCapacity);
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

// The statement rows (those before the first without a routine) that begin
// with each character, in table order: a statement is tested only against
// the rows its first letter allows, as the table's order decides. The
// keywords are lower case.
struct KeywordRows {
    static constexpr size_t kRows = std::size(kStatementKeywords);
    static_assert(kRows <= 127, "rows are counted in int8_t");
    std::array<int8_t, 256> first;  // -1: none
    std::array<int8_t, kRows> next;
};

const KeywordRows& RowsByFirstLetter() {
    static const KeywordRows rows = [] {
        KeywordRows made{};
        made.first.fill(-1);
        made.next.fill(-1);
        std::array<int8_t, 256> last{};
        last.fill(-1);
        for (size_t i = 0; i < KeywordRows::kRows && kStatementKeywords[i].compile != nullptr; ++i) {
            const auto letter = static_cast<unsigned char>(kStatementKeywords[i].keyword[0]);
            const auto row = static_cast<int8_t>(i);
            if (last[letter] < 0) {
                made.first[letter] = row;
            } else {
                made.next[static_cast<size_t>(last[letter])] = row;
            }
            last[letter] = row;
        }
        return made;
    }();
    return rows;
}

bool CompileKeywordStatement(StatementCompiler& compiler) {
    const char* text = compiler.line + compiler.position;
    const KeywordRows& rows = RowsByFirstLetter();
    for (int32_t i = rows.first[static_cast<unsigned char>(FoldLetter(text[0]))]; i >= 0;
         i = rows.next[static_cast<size_t>(i)]) {
        const StatementKeyword& row = kStatementKeywords[static_cast<size_t>(i)];
        if (!KeywordMatch(text, row.keyword)) continue;
        compiler.position += static_cast<int32_t>(std::strlen(row.keyword));
        while (IsBlank(compiler.line[compiler.position])) ++compiler.position;
        const bool parenthesised = (row.flags & kPqKeywordParenthesised) != 0;
        if (parenthesised) Expect(compiler, '(', kErrorSyntax);
        row.compile(&compiler);
        if (parenthesised && !compiler.lineDone) Expect(compiler, ')', kErrorParenthesisMissing);
        if (row.compile == CompileOutput) CompileOutputBlock(compiler);
        return true;
    }
    return false;
}

void CompileLine(StatementCompiler& compiler) {
    while (!compiler.lineDone && compiler.line[compiler.position] != '\0') CompileStatement(compiler);
}

}  // namespace

namespace {

// target = value, or target op= value, compiled as target = target op
// (value). A float target makes its value float.
void CompileAssignment(StatementCompiler& compiler) {
    const char sigil = compiler.line[compiler.position];
    const PqWord type = TypeOfTarget(sigil);
    const int32_t targetStart = compiler.position;
    const PqWord target = CompileOperand(compiler.line, compiler.position, type);
    const std::string targetText(compiler.line + targetStart,
                                 static_cast<size_t>(compiler.position - targetStart));
    const char op = compiler.line[compiler.position];
    const char next = op != '\0' ? compiler.line[compiler.position + 1] : '\0';
    if (op == '=' && next != '=') {
        ++compiler.position;
        const int32_t valueStart = compiler.position;
        // Only the threaded row has direct assignments: the others need not
        // copy the value's text to find out.
        if ((type == kPqTypeInteger || type == kPqTypeFloat) &&
            State().interpreterMode == interp::kThreadedTable) {
            const std::string value = ValueText(compiler);
            if (CompileDirectAssignment(targetText, '=', value)) return;
            compiler.position = valueStart;
        }
        const PqWord value = CompileOperand(compiler.line, compiler.position, type);
        Fill(type == kPqTypeString ? Operation::AssignString : Operation::AssignNumber, target, value);
        return;
    }
    const bool numericOperator = std::strchr("+-*/&|^", op) != nullptr && op != '\0';
    const bool allowed = type == kPqTypeString ? op == '+' : type != kPqTypeObject && numericOperator;
    if (!allowed || next != '=') RaiseError(kErrorSyntax);
    compiler.position += 2;
    const std::string value = ValueText(compiler);
    if (CompileDirectAssignment(targetText, op, value)) return;
    const std::string combined = targetText + op + "(" + value + ")";
    int32_t position = 0;
    const PqWord cells = CompileOperand(combined.c_str(), position, type);
    if (type == kPqTypeString) {
        Fill(Operation::AssignString, target, cells);
        return;
    }
    Fill(Operation::AssignNumber, target, cells, StepWordFor(targetText, op, value, cells));
}

}  // namespace

void CompileStatement(StatementCompiler& compiler) {
    const char* text = compiler.line + compiler.position;
    const char c = text[0];
    if (IsSigil(c)) {
        CompileAssignment(compiler);
    } else if (c == '<') {
        if (text[1] != '<') RaiseError(kErrorSyntax);
        CompileOutputBlock(compiler);
    } else if (!CompileKeywordStatement(compiler)) {
        if (ProcedureEntry* procedure = NameRunLength(text) > 0 ? FindProcedure(text) : nullptr) {
            CompileProcedureStatement(compiler, *procedure);
        } else if (const ClassEntry* classEntry = FindClass(text)) {
            CompileInstructionStatement(compiler, *classEntry);
        } else {
            RaiseError(kErrorUnknownStatement);
        }
    }
    EndStatementNode();
}

namespace {

void CompileWrittenStatement(std::string_view text) {
    const std::string line(text);
    StatementCompiler compiler{line.c_str(), 0, nullptr, false};
    CompileLine(compiler);
}

}  // namespace

void CheckBlocksClosed() {
    const EngineState& s = State();
    if (s.openSwitchCount > 0) RaiseError(kErrorSwitchWithoutEndswitch);
    if (s.openIfCount > 0) RaiseError(kErrorIfWithoutEndif);
    if (s.openDoCount > 0) RaiseError(kErrorDoWithoutLoop);
    if (s.openForCount > 0) RaiseError(kErrorForWithoutNext);
    if (s.openRepeatCount > 0) RaiseError(kErrorLoopNotClosed);
}

// Every node is reached along the previous links: an else branch is not
// on the path of next links through its if, and a break in it must be
// found too. The first break in compile order is reported, at its place.
void Finish() {
    CheckBlocksClosed();
    ScriptNode* unresolved = nullptr;
    for (ScriptNode* node = OpenNode(); node != nullptr; node = node->previous) {
        // The operand first: telling a node's kind searches the handler rows.
        if (node->operandA == 0 && KindOf(node) == Operation::Goto) unresolved = node;
    }
    if (unresolved != nullptr) {
        g_currentNode = unresolved;
        RaiseError(kErrorBreakOutsideLoop);
    }
    EndCompile();
}

void StartMainPasses() {
    StartLayout();
    ResetBlocks({CompileWrittenStatement, CompileAssignment});
}

// ---- The main pass -----------------------------------------------------------------

void MainPass(SourceCursor& cursor) {
    const PassLevel level;
    LineBuffer line(kLineCapacity);
    for (;;) {
        Skip(cursor);
        const int32_t lineIndex = g_compilerLineIndex;
        const char* source = cursor.Here();
        ReadStatementLine(cursor, line, 0);
        if (line[0] == '\0') return;
        if (line[0] == '#') {
            // The line was read with its line end; the directive belongs to
            // the line it stands on.
            const int32_t nextLineIndex = g_compilerLineIndex;
            g_compilerLineIndex = lineIndex;
            CompileDirective(line.data());
            g_compilerLineIndex = nextLineIndex;
            continue;
        }
        ScriptNode* node = OpenNode();
        node->fileName = passDepth > 1 ? CurrentFileName() : nullptr;
        node->text = source;
        node->line = lineIndex;
        StatementCompiler compiler{line.data(), 0, &cursor, false};
        CompileLine(compiler);
    }
}

PqRunEntryFn RunLoopEntry() {
    return interp::RunRoutine(State().interpreterMode);
}

const StatementKeyword* StatementKeywordTable() {
    return kStatementKeywords;
}

}  // namespace engine::compiler
