// One scanner reads the compact line one character at a time, by the rules
// of the value's kind, and writes one cell per operand or operator; a
// variable's index groups and a call's argument runs are compiled (and
// generated) by nested compiles into the same writer before the enclosing
// list is finished, so the generator finds them complete and only copies
// them.
//
// Choosing an instruction asks the type of every argument, and an argument
// that is itself a call is chosen the same way, so the type of one argument
// text is asked again by each candidate and each walk. The answers are kept
// for the length of the outermost call into this unit (the line does not
// change meanwhile), which keeps nested calls linear instead of exponential.
#include "engine/compiler/expression_compiler.h"

#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "engine/abi/plugin_api.h"
#include "engine/compiler/compile_context.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/literals.h"
#include "engine/compiler/source_reader.h"
#include "engine/compiler/string_pool.h"
#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/interp/expression_generator.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/threaded_code.h"
#include "engine/support/support.h"

namespace engine::compiler {

namespace {

using interp::OperandCell;

// Calls, index groups and arguments nest by recursion on the machine stack;
// real scripts stay far below this.
constexpr int32_t kMaxNesting = 128;
// An array made by indexing a variable that is none: 32 x 32 numbers, or a
// row of 32 strings.
constexpr int32_t kImplicitDimension = 32;
constexpr int32_t kMaxIndexGroups = 2;
constexpr int32_t kMaxHexEscapeDigits = 8;
constexpr PqWord kCellBytes = sizeof(OperandCell);

// The operator words of the standard include file, as bytes of the line.
constexpr unsigned char kByteRemainder = 0x80;
constexpr unsigned char kByteTo = 0x81;
constexpr unsigned char kByteStep = 0x82;
constexpr unsigned char kByteLogicAnd = 0x83;
constexpr unsigned char kByteLogicOr = 0x84;
constexpr unsigned char kByteEscape = 0x1B;

bool stringComparisonsAllowed = false;
bool dimensionTarget = false;
int32_t nesting = 0;
std::map<std::pair<const char*, PqWord>, ArgumentKind> argumentKinds;

// One level of nesting; the outermost level owns the kept argument types.
class NestingLevel {
public:
    NestingLevel() {
        if (nesting >= kMaxNesting) {
            RaiseLimitReached("Expression nested too deep (at most " + std::to_string(kMaxNesting) +
                              " calls and indexes inside each other)");
        }
        if (nesting++ == 0) argumentKinds.clear();
    }
    ~NestingLevel() {
        if (--nesting == 0) argumentKinds.clear();
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// ---- Text ------------------------------------------------------------------

unsigned char At(const char* text, int32_t position) {
    return static_cast<unsigned char>(text[position]);
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int32_t HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// NUL, CR, LF, "," and the TO and STEP bytes end every expression.
constexpr bool EndsEveryExpression(unsigned char c) {
    return c == '\0' || c == '\r' || c == '\n' || c == ',' || c == kByteTo || c == kByteStep;
}

// Procedure names are runs of name characters and ".".
int32_t NameRunLength(const char* text) {
    int32_t length = 0;
    while (IsNameCharacter(text[length]) || text[length] == '.') ++length;
    return length;
}

void Expect(const char* text, int32_t& position, char c, int32_t code) {
    if (text[position] != c) RaiseError(code);
    ++position;
}

// ---- Procedures and instructions -------------------------------------------

// Parameter procedures have no kind of their own; one declared with a result
// is called like a function.
bool IsFunction(const ProcedureEntry& procedure) {
    if (procedure.kind == kPqProcedureKindFunction) return true;
    return (procedure.flags & kPqProcedureParameter) != 0 && procedure.resultType != kPqTypeNone;
}

// The procedure a call at text names: its whole name followed by the end,
// a blank, a line end or "(". Public ones and those of the current scope,
// then the current procedure's parameter procedures.
ProcedureEntry* CalledProcedure(const char* text) {
    const int32_t length = NameRunLength(text);
    const char next = text[length];
    if (length == 0 || !(next == '\0' || IsBlank(next) || IsLineEnd(next) || next == '(')) return nullptr;
    return FindProcedure(text);
}

ArgumentKind KindOfResult(PqWord resultType) {
    switch (resultType) {
        case kPqTypeFloat:
            return kArgumentFloat;
        case kPqTypeString:
            return kArgumentString;
        case kPqTypeInteger:
            return kArgumentNumber;
        case kPqTypeObject:
            return kArgumentObject;
        default:
            return kArgumentUnknown;
    }
}

// The value type an argument letter asks for.
PqWord LetterType(char letter) {
    switch (letter) {
        case kPqArgNumber:
        case kPqArgNumberVar:
            return kPqTypeInteger;
        case kPqArgFloat:
        case kPqArgFloatVar:
            return kPqTypeFloat;
        case kPqArgString:
        case kPqArgStringExpr:
            return kPqTypeString;
        case kPqArgObject:
        case kPqArgObjectVar:
            return kPqTypeObject;
        default:
            return kPqTypeNone;
    }
}

bool Fits(char letter, ArgumentKind kind, bool lenient) {
    switch (letter) {
        case kPqArgNumber:
            return kind == kArgumentNumber || (lenient && kind == kArgumentFloat);
        case kPqArgFloat:
            return kind == kArgumentFloat || (lenient && kind == kArgumentNumber);
        case kPqArgNumberVar:
            return kind == kArgumentNumber;
        case kPqArgFloatVar:
            return kind == kArgumentFloat;
        case kPqArgString:
        case kPqArgStringExpr:
            return kind == kArgumentString;
        case kPqArgObject:
            return kind == kArgumentObject || kind == kArgumentNumber;
        case kPqArgObjectVar:
            return kind == kArgumentObject;
        case kPqArgProcedure:
            return kind == kArgumentName;
        default:
            return true;  // a letter that takes no run
    }
}

// A call as written: "class.name(arguments".
struct CallText {
    const ClassEntry* cls = nullptr;
    const char* name = nullptr;
    int32_t nameLength = 0;
    int32_t argumentsOffset = 0;  // behind "("
    int32_t argumentCount = 0;
    int32_t argumentOffsets[kPqMaxArguments] = {};
};

// Passes over a quoted text from its opening quote to behind its closing one
// (or to the line's end when it is not closed).
int32_t SkipQuoted(const char* text, int32_t position) {
    const char quote = text[position++];
    while (text[position] != quote && text[position] != '\0' && !IsLineEnd(text[position])) ++position;
    return text[position] == quote ? position + 1 : position;
}

// Counts the arguments of the call whose "(" ends at offset: top-level
// commas plus one, 0 for "()". Quoted texts and nested parentheses are
// passed over.
void CountArguments(const char* text, CallText& call) {
    int32_t position = call.argumentsOffset;
    if (text[position] == ')') return;
    call.argumentCount = 1;
    call.argumentOffsets[0] = position;
    int32_t depth = 0;
    for (;;) {
        const char c = text[position];
        if (c == '\0' || IsLineEnd(c)) return;
        if (c == '"' || c == '\'') {
            position = SkipQuoted(text, position);
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return;
            --depth;
        } else if (c == ',' && depth == 0) {
            if (call.argumentCount < kPqMaxArguments) call.argumentOffsets[call.argumentCount] = position + 1;
            ++call.argumentCount;
        }
        ++position;
    }
}

bool ReadCallText(const char* text, CallText& call) {
    call.cls = FindClass(text);
    if (call.cls == nullptr) return false;
    int32_t position = 0;
    while (IsNameCharacter(text[position])) ++position;
    ++position;  // the "."
    call.name = text + position;
    call.nameLength = NameRunLength(call.name);
    position += call.nameLength;
    if (call.nameLength == 0 || text[position] != '(') return false;
    call.argumentsOffset = position + 1;
    CountArguments(text, call);
    return true;
}

ArgumentKind ArgumentKindOf(const char* text, PqWord requestedType);

ArgumentKind KeptArgumentKind(const char* text, PqWord requestedType) {
    const auto key = std::make_pair(text, requestedType);
    if (const auto found = argumentKinds.find(key); found != argumentKinds.end()) return found->second;
    const ArgumentKind kind = ArgumentKindOf(text, requestedType);
    argumentKinds.emplace(key, kind);
    return kind;
}

bool IsCandidate(const InstructionEntry& entry, const CallText& call) {
    if (entry.name == nullptr || support::TextLength(entry.name) != call.nameLength) return false;
    if (support::CompareTextNNoCase(entry.name, call.name, call.nameLength) != 0) return false;
    return support::TextLength(entry.signature != nullptr ? entry.signature : "") == call.argumentCount;
}

// What went wrong with the candidates of a call that none fitted.
struct Misfit {
    bool sawCandidate = false;
    char letter = '\0';  // the letter the first argument that did not fit stood for
};

// The first argument of a candidate that does not fit its letter, or -1.
int32_t FirstMisfit(const InstructionEntry& entry, const char* text, const CallText& call, bool lenient,
                    ArgumentKind& kind) {
    const char* signature = entry.signature != nullptr ? entry.signature : "";
    for (int32_t i = 0; i < call.argumentCount; ++i) {
        kind = KeptArgumentKind(text + call.argumentOffsets[i], LetterType(signature[i]));
        if (!Fits(signature[i], kind, lenient)) return i;
    }
    return -1;
}

const InstructionEntry* Choose(const char* text, const CallText& call, PqWord requiredResultType,
                               Misfit& misfit) {
    const ClassInstructionSlot* list = call.cls->instructionList;
    if (list == nullptr || call.argumentCount > kPqMaxArguments) return nullptr;
    for (const bool lenient : {false, true}) {
        for (int32_t i = 0; i < call.cls->listCount && list[i].entry != nullptr; ++i) {
            const InstructionEntry& entry = *list[i].entry;
            if (!IsCandidate(entry, call)) continue;
            misfit.sawCandidate = true;
            ArgumentKind kind = kArgumentUnknown;
            const int32_t wrong = FirstMisfit(entry, text, call, lenient, kind);
            if (wrong >= 0) {
                if (lenient && misfit.letter == '\0') misfit.letter = entry.signature[wrong];
                continue;
            }
            if (requiredResultType == kPqTypeNone ||
                (entry.resultType & static_cast<uint32_t>(requiredResultType)) != 0) {
                return &entry;
            }
        }
    }
    return nullptr;
}

const InstructionEntry* Resolve(const char* text, PqWord requiredResultType, bool reportErrors,
                                int32_t* argumentsOffset) {
    CallText call;
    if (!ReadCallText(text, call)) {
        if (reportErrors) RaiseError(kErrorNoMatchingInstruction);
        return nullptr;
    }
    if (argumentsOffset != nullptr) *argumentsOffset = call.argumentsOffset;
    Misfit misfit;
    const InstructionEntry* chosen = Choose(text, call, requiredResultType, misfit);
    if (chosen != nullptr || !reportErrors) return chosen;
    if (!misfit.sawCandidate) RaiseError(kErrorNoMatchingInstruction);
    RaiseError(misfit.letter == kPqArgProcedure ? kErrorLabelNotFound : kErrorWrongArgumentType);
}

ArgumentKind ArgumentKindOfName(const char* text, PqWord requestedType) {
    if (const ProcedureEntry* procedure = CalledProcedure(text)) {
        return IsFunction(*procedure) ? KindOfResult(procedure->resultType) : kArgumentUnknown;
    }
    const InstructionEntry* instruction = Resolve(text, requestedType, false, nullptr);
    if (instruction == nullptr && requestedType != kPqTypeNone) {
        instruction = Resolve(text, kPqTypeNone, false, nullptr);
    }
    if (instruction != nullptr) {
        if (instruction->kind != kPqInstructionFunction) RaiseError(kErrorStatementUsedAsValue);
        return KindOfResult(static_cast<PqWord>(instruction->resultType));
    }
    if (FindLabel(text) != nullptr || FindProcedure(text) != nullptr) return kArgumentName;
    return kArgumentUnknown;
}

ArgumentKind ArgumentKindOf(const char* text, PqWord requestedType) {
    const NestingLevel level;
    while (*text == '(') ++text;  // the type of what the parentheses hold
    const unsigned char c = At(text, 0);
    if (IsNameStart(static_cast<char>(c))) return ArgumentKindOfName(text, requestedType);
    if (IsDigit(c) || (c == '.' && IsDigit(At(text, 1)))) {
        return IsFloatLiteral(text) ? kArgumentFloat : kArgumentNumber;
    }
    switch (c) {
        case '!':
            return kArgumentFloat;
        case '"':
        case '$':
        case '\'':
        case kByteEscape:
            return kArgumentString;
        case '%':
            return kArgumentNumber;
        case '@':
            return kArgumentObject;
        case '+':
        case '-':
            if (!IsDigit(At(text, 1))) return kArgumentUnknown;
            return IsFloatLiteral(text + 1) ? kArgumentFloat : kArgumentNumber;
        default:
            return kArgumentUnknown;
    }
}

// ---- Writing cells ---------------------------------------------------------

OperandCell* Put(CellWriter& writer, PqWord type, PqWord value) {
    if (writer.position == nullptr || writer.position >= writer.limit) {
        RaiseLimitReached("Statement too long: its compiled values do not fit into a code buffer");
    }
    *writer.position = {type, value};
    return writer.position++;
}

template <typename Record>
PqWord Address(Record* record) {
    return reinterpret_cast<PqWord>(record);
}

int32_t CellsFrom(const OperandCell* first, const CellWriter& writer) {
    return static_cast<int32_t>(writer.position - first);
}

// ---- Variables -------------------------------------------------------------

void MakeNumericArray(VariableEntry& variable) {
    constexpr int32_t kElementBytes = 4;
    variable.data = AllocateOrRaise(kImplicitDimension * kImplicitDimension * kElementBytes);
    variable.flags |= kVariableArray;
    variable.dimension1 = kImplicitDimension;
    variable.dimension2 = kImplicitDimension;
}

// A row of 32 strings, each cell made as a new string variable's cell is:
// a zero-filled text block and its size in the length word.
void MakeStringArray(VariableEntry& variable) {
    auto* cells = static_cast<StringCell*>(
        AllocateOrRaise(kImplicitDimension * static_cast<int32_t>(sizeof(StringCell))));
    try {
        for (int32_t i = 0; i < kImplicitDimension; ++i) {
            cells[i].text = static_cast<char*>(AllocateOrRaise(kNewStringCellLength));
            cells[i].length = kNewStringCellLength;
        }
    } catch (...) {
        for (int32_t i = 0; i < kImplicitDimension; ++i) FreeBlock(cells[i].text);
        FreeBlock(cells);
        throw;
    }
    if (auto* old = static_cast<StringCell*>(variable.data)) {
        FreeBlock(old->text);
        FreeBlock(old);
    }
    variable.data = cells;
    variable.flags |= kVariableArray;
    variable.dimension1 = 1;
    variable.dimension2 = kImplicitDimension;
}

int32_t CompileNumeric(const char* text, int32_t& position, CellWriter& writer, PqWord type, bool index);

// The variable cell and up to two index groups, each an index marker and a
// generated numeric expression read from behind its "[" to its "]".
void CompileVariable(VariableEntry& variable, const char* text, int32_t& position, CellWriter& writer) {
    Put(writer, interp::kCellVariable, Address(&variable));
    if (text[position] != '[') return;
    const bool isString = (variable.flags & kVariableString) != 0;
    if ((variable.flags & kVariableArray) == 0) {
        if (isString) {
            MakeStringArray(variable);
        } else {
            MakeNumericArray(variable);
        }
    }
    const int32_t allowed = isString && dimensionTarget ? 1 : kMaxIndexGroups;
    for (int32_t i = 0; i < kMaxIndexGroups && text[position] == '['; ++i) {
        if (i == allowed) RaiseError(kErrorSecondStringIndex);
        ++position;
        Put(writer, interp::kCellIndex, 0);
        CompileNumeric(text, position, writer, kPqTypeInteger, true);
        Expect(text, position, ']', kErrorBracketMissing);
    }
}

// ---- Calls inside expressions ----------------------------------------------

enum class ValueKind { kNumeric, kObject, kString };

// The type check of a call's result; a numeric expression becomes float
// when the call gives a float.
void CheckResultType(PqWord resultType, ValueKind kind, OperandCell* header) {
    switch (kind) {
        case ValueKind::kNumeric:
            if (resultType == kPqTypeObject) RaiseError(kErrorObjectAndNumberMixed);
            if (resultType == kPqTypeString) RaiseError(kErrorTypeMismatch);
            if (resultType == kPqTypeFloat) header->type = kPqTypeFloat;
            break;
        case ValueKind::kObject:
            if (resultType != kPqTypeObject) RaiseError(kErrorObjectAndNumberMixed);
            break;
        case ValueKind::kString:
            if (resultType != kPqTypeString) RaiseError(kErrorTypeMismatch);
            break;
    }
}

// A script function call or an instruction call at text + position, with
// its arguments and closing ")"; false when the text is neither.
bool CompileCall(const char* text, int32_t& position, CellWriter& writer, OperandCell* header,
                 ValueKind kind) {
    const char* here = text + position;
    if (ProcedureEntry* procedure = CalledProcedure(here)) {
        if (!IsFunction(*procedure)) RaiseError(kErrorProcedureUsedAsValue);
        CheckResultType(procedure->resultType, kind, header);
        Put(writer, interp::kCellFunction, Address(procedure));
        position += NameRunLength(here);
        CompileProcedureArguments(*procedure, text, position, writer);
        Expect(text, position, ')', kErrorParenthesisMissing);
        return true;
    }
    int32_t argumentsOffset = 0;
    const InstructionEntry* instruction = nullptr;
    if (kind == ValueKind::kString) {
        instruction = ResolveInstruction(here, kPqTypeString, false, &argumentsOffset);
    }
    // An instruction of another result type is reported as the wrong type.
    if (instruction == nullptr) instruction = ResolveInstruction(here, kPqTypeNone, false, &argumentsOffset);
    if (instruction == nullptr) return false;
    if (instruction->kind != kPqInstructionFunction) RaiseError(kErrorStatementUsedAsValue);
    CheckResultType(static_cast<PqWord>(instruction->resultType), kind, header);
    position += argumentsOffset;
    CompileInstructionArguments(*instruction, text, position, writer, false,
                                kind == ValueKind::kString ? kPqTypeString : kPqTypeNone);
    Expect(text, position, ')', kErrorParenthesisMissing);
    return true;
}

// ---- Pieces of expressions -------------------------------------------------

// Open groups of one expression. An index expression starts inside its
// bracket, so the "]" that closes it ends it.
struct Groups {
    int32_t parentheses = 0;
    int32_t brackets = 0;
};

void PutOperator(CellWriter& writer, int32_t& position, interp::OperatorCode code, int32_t length) {
    Put(writer, interp::kCellOperator, code);
    position += length;
}

// "<", "<=", "<<", ">", ">=", ">>" and ">>>".
void CompileComparison(const char* text, int32_t& position, CellWriter& writer) {
    const unsigned char c = At(text, position);
    const unsigned char next = At(text, position + 1);
    if (c == '<') {
        if (next == '=') return PutOperator(writer, position, interp::kOpLessEqual, 2);
        if (next == '<') return PutOperator(writer, position, interp::kOpShiftLeft, 2);
        return PutOperator(writer, position, interp::kOpLess, 1);
    }
    if (next == '=') return PutOperator(writer, position, interp::kOpGreaterEqual, 2);
    if (next == '>') {
        if (At(text, position + 2) == '>')
            return PutOperator(writer, position, interp::kOpShiftRightArith, 3);
        return PutOperator(writer, position, interp::kOpShiftRight, 2);
    }
    PutOperator(writer, position, interp::kOpGreater, 1);
}

// The operators of one byte.
interp::OperatorCode OneByteOperator(unsigned char c) {
    switch (c) {
        case '&':
            return interp::kOpBitAnd;
        case '*':
            return interp::kOpMultiply;
        case '+':
            return interp::kOpAdd;
        case '-':
            return interp::kOpSubtract;
        case '/':
            return interp::kOpDivide;
        case '^':
            return interp::kOpBitXor;
        case kByteRemainder:
            return interp::kOpRemainder;
        case kByteLogicAnd:
            return interp::kOpLogicAnd;
        case kByteLogicOr:
            return interp::kOpLogicOr;
        default:
            return interp::kOpBitOr;
    }
}

void CompileNumber(const char* text, int32_t& position, CellWriter& writer, OperandCell* header) {
    if (header->type == kPqTypeFloat || IsFloatLiteral(text + position)) {
        const float value = ReadFloat(text, position);
        Put(writer, interp::kCellFloat, static_cast<PqWord>(std::bit_cast<uint32_t>(value)));
        header->type = kPqTypeFloat;
        return;
    }
    Put(writer, interp::kCellInteger, interp::WordOf(ReadInteger(text, position)));
}

// Reads the literal at text + position (its opening quote) and returns the
// bytes it stands for; with out, writes them there and moves position past
// the literal. A quote right behind the closing quote continues the
// literal; a backslash with "0x" and hexadecimal digits is one byte.
int32_t ReadStringLiteral(const char* text, int32_t& position, char* out) {
    int32_t at = position;
    char quote = text[at++];
    int32_t length = 0;
    for (;;) {
        const char c = text[at];
        if (c == '\0' || IsLineEnd(c)) RaiseError(kErrorLiteralNotClosed);
        if (c == quote) {
            ++at;
            if (text[at] != '"' && text[at] != '\'') break;
            quote = text[at++];
            continue;
        }
        char byte = c;
        if (c == '\\' && text[at + 1] == '0' && text[at + 2] == 'x' && HexValue(At(text, at + 3)) >= 0) {
            at += 3;
            uint32_t value = 0;
            for (int32_t digits = 0; digits < kMaxHexEscapeDigits && HexValue(At(text, at)) >= 0; ++digits) {
                value = value << 4 | static_cast<uint32_t>(HexValue(At(text, at++)));
            }
            byte = static_cast<char>(value & 0xFF);
        } else {
            ++at;
        }
        if (out != nullptr) out[length] = byte;
        ++length;
    }
    if (out != nullptr) position = at;
    return length;
}

void CompileStringLiteral(const char* text, int32_t& position, CellWriter& writer) {
    const int32_t length = ReadStringLiteral(text, position, nullptr);
    if (int64_t{State().stringPoolLength} + length + 1 > kStringPoolSizeBytes - 1) {
        RaiseLimitReached("Too much literal text: the string pool holds 64 KB");
    }
    char* pooled = AllocateFromPool(length + 1);
    ReadStringLiteral(text, position, pooled);
    Put(writer, interp::kCellWord, Address(pooled));
}

// "==" and "!=" compare only inside an if condition.
void CompileStringComparison(int32_t& position, CellWriter& writer, interp::OperatorCode code) {
    if (!stringComparisonsAllowed) RaiseError(kErrorStringOperator);
    PutOperator(writer, position, code, 2);
}

// ---- The scanner -----------------------------------------------------------

// Numeric, object and string expressions are read by one loop, which runs
// at each character the rule that the table of the expression's kind gives
// its byte. The tables differ only in their rules: a name always starts a
// call and what ends every expression ends it; any other byte a kind does
// not list is a syntax error.
struct ValueRules;

// One expression being read.
struct Scan {
    const ValueRules& rules;
    const char* text;
    int32_t& position;
    CellWriter& writer;
    OperandCell* header;
    Groups groups;
};

// Compiles what starts at the byte c (followed by next, or '\0' at the end
// of the text) and moves position over it, or raises; true when c ends the
// expression, with position left on it.
using Rule = bool (*)(Scan& scan, unsigned char c, unsigned char next);
using RuleTable = std::array<Rule, 256>;

struct ValueRules {
    ValueKind kind;
    // Numeric and object lists keep their parentheses as cells and become
    // threaded code; a string list only counts its groups.
    bool threaded;
    RuleTable byByte;
};

bool EndsTheExpression(Scan&, unsigned char, unsigned char) {
    return true;
}

[[noreturn]] bool RefuseSyntax(Scan&, unsigned char, unsigned char) {
    RaiseError(kErrorSyntax);
}

[[noreturn]] bool RefuseType(Scan&, unsigned char, unsigned char) {
    RaiseError(kErrorTypeMismatch);
}

bool Call(Scan& scan, unsigned char, unsigned char) {
    if (!CompileCall(scan.text, scan.position, scan.writer, scan.header, scan.rules.kind))
        RaiseError(kErrorSyntax);
    return false;
}

// "(", ")", "[" and "]". A ")" that no "(" of the expression opened belongs
// to the enclosing statement or call.
bool Group(Scan& scan, unsigned char c, unsigned char) {
    const bool cells = scan.rules.threaded;
    switch (c) {
        case '(':
            if (cells) Put(scan.writer, interp::kCellParenthesis, interp::kParenOpen);
            ++scan.groups.parentheses;
            break;
        case ')':
            if (scan.groups.parentheses == 0) return true;
            if (cells) Put(scan.writer, interp::kCellParenthesis, interp::kParenClose);
            --scan.groups.parentheses;
            break;
        case '[':
            ++scan.groups.brackets;
            break;
        default:  // "]"
            if (--scan.groups.brackets < 0) RaiseError(kErrorSyntax);
            return true;
    }
    ++scan.position;
    return false;
}

template <uint32_t kType>
bool Variable(Scan& scan, unsigned char, unsigned char) {
    ++scan.position;
    CompileVariable(UseVariable(scan.text, scan.position, kType), scan.text, scan.position, scan.writer);
    return false;
}

bool Operator(Scan& scan, unsigned char c, unsigned char) {
    PutOperator(scan.writer, scan.position, OneByteOperator(c), 1);
    return false;
}

// An operator, or the "op=" of a compound assignment, which ends the value.
bool OperatorOrAssignment(Scan& scan, unsigned char c, unsigned char next) {
    if (next == '=') return true;
    return Operator(scan, c, next);
}

// "==", or the "=" of an assignment, which ends the value.
bool EqualOrAssignment(Scan& scan, unsigned char, unsigned char next) {
    if (next != '=') return true;
    PutOperator(scan.writer, scan.position, interp::kOpEqual, 2);
    return false;
}

bool NotEqual(Scan& scan, unsigned char, unsigned char next) {
    if (next != '=') RaiseError(kErrorTypeMismatch);
    PutOperator(scan.writer, scan.position, interp::kOpNotEqual, 2);
    return false;
}

// ---- Numeric rules

// "!=", or a float variable, which makes the expression float.
bool NotEqualOrFloatVariable(Scan& scan, unsigned char c, unsigned char next) {
    if (next == '=') {
        PutOperator(scan.writer, scan.position, interp::kOpNotEqual, 2);
        return false;
    }
    scan.header->type = kPqTypeFloat;
    return Variable<kVariableFloat>(scan, c, next);
}

// A character constant: its byte, sign-extended.
bool CharacterConstant(Scan& scan, unsigned char, unsigned char next) {
    if (next == '\0' || At(scan.text, scan.position + 2) != '\'') RaiseError(kErrorTypeMismatch);
    Put(scan.writer, interp::kCellInteger, static_cast<signed char>(next));
    scan.position += 3;
    return false;
}

bool Comparison(Scan& scan, unsigned char, unsigned char) {
    CompileComparison(scan.text, scan.position, scan.writer);
    return false;
}

bool Number(Scan& scan, unsigned char, unsigned char) {
    CompileNumber(scan.text, scan.position, scan.writer, scan.header);
    return false;
}

bool Fraction(Scan& scan, unsigned char c, unsigned char next) {
    if (!IsDigit(next)) RaiseError(kErrorSyntax);
    return Number(scan, c, next);
}

// ---- Object rules

bool Integer(Scan& scan, unsigned char, unsigned char) {
    if (IsFloatLiteral(scan.text + scan.position)) RaiseError(kErrorTypeMismatch);
    Put(scan.writer, interp::kCellInteger, interp::WordOf(ReadInteger(scan.text, scan.position)));
    return false;
}

// A negative integer; a minus without a number behind it is passed over.
bool NegativeInteger(Scan& scan, unsigned char, unsigned char next) {
    if (!IsDigit(next)) {
        ++scan.position;
        return false;
    }
    if (IsFloatLiteral(scan.text + scan.position)) RaiseError(kErrorTypeMismatch);
    ++scan.position;
    const auto magnitude = static_cast<uint32_t>(ReadInteger(scan.text, scan.position));
    Put(scan.writer, interp::kCellInteger, interp::WordOf(static_cast<int32_t>(0u - magnitude)));
    return false;
}

// ---- String rules (parentheses and brackets only count: string lists hold
// no groups)

bool StringLiteral(Scan& scan, unsigned char, unsigned char) {
    CompileStringLiteral(scan.text, scan.position, scan.writer);
    return false;
}

// A concatenation, or the "+=" of an appending assignment, which ends the
// value.
bool ConcatenationOrAppending(Scan& scan, unsigned char, unsigned char next) {
    if (next == '=') return true;
    if (stringComparisonsAllowed) RaiseError(kErrorStringOperator);
    PutOperator(scan.writer, scan.position, interp::kOpAdd, 1);
    return false;
}

bool StringEqualOrAssignment(Scan& scan, unsigned char, unsigned char next) {
    if (next != '=') return true;
    CompileStringComparison(scan.position, scan.writer, interp::kOpEqual);
    return false;
}

bool StringNotEqual(Scan& scan, unsigned char, unsigned char next) {
    if (next != '=') RaiseError(kErrorTypeMismatch);
    CompileStringComparison(scan.position, scan.writer, interp::kOpNotEqual);
    return false;
}

// ---- The tables

struct RuleRow {
    const char* bytes;
    Rule rule;
};

constexpr const char* kDigits = "0123456789";
constexpr char kLogic[] = {static_cast<char>(kByteLogicAnd), static_cast<char>(kByteLogicOr), '\0'};
constexpr char kRemainder[] = {static_cast<char>(kByteRemainder), '\0'};

template <size_t kRows>
constexpr ValueRules MakeRules(ValueKind kind, bool threaded, const RuleRow (&rows)[kRows]) {
    ValueRules rules{kind, threaded, {}};
    rules.byByte.fill(RefuseSyntax);
    for (const RuleRow& row : rows) {
        for (const char* byte = row.bytes; *byte != '\0'; ++byte) {
            rules.byByte[static_cast<unsigned char>(*byte)] = row.rule;
        }
    }
    for (int32_t c = 0; c < 256; ++c) {
        if (EndsEveryExpression(static_cast<unsigned char>(c))) rules.byByte[c] = EndsTheExpression;
        if (IsNameStart(static_cast<char>(c))) rules.byByte[c] = Call;
    }
    return rules;
}

constexpr RuleRow kNumericRows[] = {
    {"!", NotEqualOrFloatVariable},
    {"%", Variable<kVariableNumber>},
    {"&*+-/^|", OperatorOrAssignment},
    {"'", CharacterConstant},
    {"\"$", RefuseType},
    {"()[]", Group},
    {".", Fraction},
    {"<>", Comparison},
    {"=", EqualOrAssignment},
    {kRemainder, Operator},
    {kLogic, Operator},
    {kDigits, Number},
};
constexpr ValueRules kNumericRules = MakeRules(ValueKind::kNumeric, true, kNumericRows);

constexpr RuleRow kObjectRows[] = {
    {"!", NotEqual},
    {"=", EqualOrAssignment},
    {"\"$%&'*+/<>^|", RefuseType},
    {kRemainder, RefuseType},
    {"@", Variable<kVariableObject>},
    {"-", NegativeInteger},
    {"()[]", Group},
    {kLogic, Operator},
    {kDigits, Integer},
};
constexpr ValueRules kObjectRules = MakeRules(ValueKind::kObject, true, kObjectRows);

constexpr RuleRow kStringRows[] = {
    {"\"'", StringLiteral},
    {"$", Variable<kVariableString>},
    {"+", ConcatenationOrAppending},
    {"=", StringEqualOrAssignment},
    {"!", StringNotEqual},
    {"%*-/@", RefuseType},
    {kRemainder, RefuseType},
    {kLogic, Operator},
    {"()[]", Group},
    {kDigits, RefuseType},
};
constexpr ValueRules kStringRules = MakeRules(ValueKind::kString, false, kStringRows);

// Reads the expression at text + position by the rules of its kind into a
// list under a header of type, and closes the list: a numeric or object
// list is turned into threaded code.
int32_t ScanExpression(const ValueRules& rules, PqWord type, const char* text, int32_t& position,
                       CellWriter& writer, Groups open = {}) {
    Scan scan{rules, text, position, writer, Put(writer, type, type), open};
    for (;;) {
        const unsigned char c = At(text, position);
        const unsigned char next = c != '\0' ? At(text, position + 1) : '\0';
        if (rules.byByte[c](scan, c, next)) break;
    }
    if (scan.groups.parentheses > 0) RaiseError(kErrorParenthesisMissing);
    if (scan.groups.brackets > 0) RaiseError(kErrorBracketMissing);
    Put(writer, interp::kCellEnd, -1);
    if (!rules.threaded) return CellsFrom(scan.header, writer);
    // The rewrite parses the list as the check would and raises the same
    // errors where the check would refuse it, so the list is parsed once.
    const int32_t cells = interp::GenerateExpression(scan.header);
    writer.position = scan.header + cells;
    return cells;
}

int32_t CompileNumeric(const char* text, int32_t& position, CellWriter& writer, PqWord type, bool index) {
    const NestingLevel level;
    return ScanExpression(kNumericRules, type, text, position, writer, {0, index ? 1 : 0});
}

// ---- Arguments -------------------------------------------------------------

// An N, F or H argument hands the handler the variable's address, so its run
// must be a variable reference and nothing else: the variable's cell, its
// index groups and the return cell.
bool IsVariableReference(const OperandCell* header) {
    const OperandCell* last = header + header->value / kCellBytes - 1;
    const OperandCell* cell = header + 1;
    switch (interp::MicroOpOf(cell->type)) {
        case interp::MicroOp::PushVar:
        case interp::MicroOp::PushVarToFloat:
        case interp::MicroOp::PushElement:
        case interp::MicroOp::PushElementToFloat:
            break;
        default:
            return false;
    }
    ++cell;
    while (cell < last && cell->type == interp::kCellIndex) cell += 1 + cell[1].value / kCellBytes;
    return cell == last;
}

// An "l" argument: a label or a procedure, handed over as its PqScriptProc.
void CompileProcedureName(const char* text, int32_t& position, CellWriter& writer) {
    const char* name = text + position;
    const PqScriptProc* proc = nullptr;
    if (const LabelEntry* label = FindLabel(name)) {
        proc = label->proc;
    } else if (ProcedureEntry* procedure = FindProcedure(name)) {
        proc = &procedure->nativeStub;
    } else {
        RaiseError(kErrorLabelNotFound);
    }
    position += NameRunLength(name);
    Put(writer, interp::kCellVariable, 1);
    Put(writer, interp::kCellCodeAddress, Address(proc));
    Put(writer, interp::kCellEnd, 0);
}

void CompileInstructionArgument(char letter, const char* text, int32_t& position, CellWriter& writer) {
    OperandCell* run = writer.position;
    switch (letter) {
        case kPqArgFloat:
        case kPqArgFloatVar:
            CompileExpression(text, position, writer, kPqTypeFloat);
            break;
        case kPqArgObject:
        case kPqArgObjectVar:
            CompileExpression(text, position, writer, kPqTypeObject);
            break;
        case kPqArgNumber:
        case kPqArgNumberVar:
            CompileExpression(text, position, writer, kPqTypeInteger);
            break;
        case kPqArgString:
        case kPqArgStringExpr:
            CompileExpression(text, position, writer, kPqTypeString);
            break;
        case kPqArgProcedure:
            CompileProcedureName(text, position, writer);
            break;
        default:
            break;  // a letter that takes no run
    }
    const bool byAddress = letter == kPqArgNumberVar || letter == kPqArgFloatVar || letter == kPqArgObjectVar;
    if (byAddress && !IsVariableReference(run)) RaiseError(kErrorWrongArgumentType);
}

// The declared procedure a procedure parameter stands for: bound by the
// procedure's header, or (for a call compiled before that header) the
// matching entry of its parameter procedures, which keep parameter order.
const ProcedureEntry* DeclaredParameterProcedure(const ProcedureEntry& procedure, int32_t parameter,
                                                 int32_t procedureParameter) {
    if (procedure.parameters[parameter].procedure != nullptr)
        return procedure.parameters[parameter].procedure;
    if (procedure.parameterProcedures == nullptr) return nullptr;
    const ProcedureEntry& entry = procedure.parameterProcedures[procedureParameter];
    return entry.name[0] != '\0' ? &entry : nullptr;
}

bool SameParameterKinds(const ProcedureEntry& a, const ProcedureEntry& b) {
    for (int32_t i = 0; i < kPqMaxParameters; ++i) {
        if (a.parameterKinds[i] != b.parameterKinds[i]) return false;
        if (a.parameterKinds[i] == 0) return true;
    }
    return true;
}

// A procedure passed for a procedure parameter: the passed procedure and
// the declared one it is copied into when the call binds its arguments.
void CompilePassedProcedure(const ProcedureEntry* declared, const char* text, int32_t& position,
                            CellWriter& writer) {
    const char* name = text + position;
    ProcedureEntry* passed = FindProcedure(name);
    if (passed == nullptr || declared == nullptr || !SameParameterKinds(*passed, *declared)) {
        RaiseError(kErrorProcedureArgument);
    }
    position += NameRunLength(name);
    Put(writer, interp::kCellVariable, 1);
    Put(writer, interp::kCellProcedureData, Address(passed));
    Put(writer, interp::kCellProcedureData, Address(declared));
    Put(writer, interp::kCellEnd, 0);
}

void CompileProcedureArgument(const ProcedureEntry& procedure, int32_t parameter, int32_t& procedureParameter,
                              const char* text, int32_t& position, CellWriter& writer) {
    switch (procedure.parameterKinds[parameter]) {
        case kPqParameterNumber:
            CompileExpression(text, position, writer, kPqTypeInteger);
            break;
        case kPqParameterFloat:
            CompileExpression(text, position, writer, kPqTypeFloat);
            break;
        case kPqParameterString:
            CompileExpression(text, position, writer, kPqTypeString);
            break;
        case kPqParameterObject:
            CompileExpression(text, position, writer, kPqTypeObject);
            break;
        case kPqParameterLabel:
            // Bound here, with no run: the label must exist.
            if (FindLabel(text + position) == nullptr) RaiseError(kErrorLabelNotFound);
            position += NameRunLength(text + position);
            break;
        case kPqParameterProcedure:
            CompilePassedProcedure(DeclaredParameterProcedure(procedure, parameter, procedureParameter++),
                                   text, position, writer);
            break;
        default:
            RaiseError(kErrorSyntax);
    }
}

}  // namespace

// ---- Interface -------------------------------------------------------------

int32_t CompileExpression(const char* text, int32_t& position, CellWriter& writer, PqWord type) {
    const NestingLevel level;
    if (type == kPqTypeString) return ScanExpression(kStringRules, kPqTypeString, text, position, writer);
    if (type == kPqTypeObject) return ScanExpression(kObjectRules, kPqTypeObject, text, position, writer);
    return CompileNumeric(text, position, writer, type == kPqTypeFloat ? kPqTypeFloat : kPqTypeInteger,
                          false);
}

int32_t CompileProcedureArguments(ProcedureEntry& procedure, const char* text, int32_t& position,
                                  CellWriter& writer) {
    const NestingLevel level;
    OperandCell* first = writer.position;
    Expect(text, position, '(', kErrorSyntax);
    if (procedure.parameterKinds[0] == 0) {
        while (IsBlank(text[position])) ++position;  // the caller requires the ")"
    }
    int32_t procedureParameter = 0;
    const OperandCell* lastRun = nullptr;  // and its parameter's kind
    uint8_t lastKind = 0;
    for (int32_t i = 0; i < kPqMaxParameters && procedure.parameterKinds[i] != 0; ++i) {
        if (text[position] == ')') RaiseError(kErrorTooFewArguments);
        lastRun = writer.position;
        lastKind = procedure.parameterKinds[i];
        CompileProcedureArgument(procedure, i, procedureParameter, text, position, writer);
        const bool more = i + 1 < kPqMaxParameters && procedure.parameterKinds[i + 1] != 0;
        if (text[position] == ',') {
            if (!more) RaiseError(kErrorTooManyArguments);
            ++position;
        } else if (text[position] == ')') {
            if (more) RaiseError(kErrorTooFewArguments);
        } else {
            RaiseError(kErrorSyntax);
        }
    }
    // What the run before the end cell computes, when a call can read it so.
    Put(writer, interp::kCellEnd, lastRun != nullptr ? interp::ArgumentRunMarkOf(lastRun, lastKind) : -1);
    return CellsFrom(first, writer);
}

int32_t CompileInstructionArguments(const InstructionEntry& instruction, const char* text, int32_t& position,
                                    CellWriter& writer, bool statement, PqWord requiredResultType) {
    const NestingLevel level;
    if (!statement && instruction.kind != kPqInstructionFunction) RaiseError(kErrorStatementUsedAsValue);
    if (requiredResultType == kPqTypeString && instruction.resultType != kPqTypeString) {
        RaiseError(kErrorTypeMismatch);
    }
    const char* signature = instruction.signature != nullptr ? instruction.signature : "";
    const int32_t letters = support::TextLength(signature);
    if (letters > kPqMaxArguments) RaiseError(kErrorSyntax);
    OperandCell* first = Put(writer, interp::kCellInstruction, Address(&instruction));
    for (int32_t i = 0; i < letters; ++i) {
        CompileInstructionArgument(signature[i], text, position, writer);
        Put(writer, interp::kCellEnd, -1);
        const bool last = i + 1 == letters;
        if (text[position] == ',' && !last) {
            ++position;
        } else if (text[position] != ')' || !last) {
            RaiseError(kErrorSyntax);
        }
    }
    Put(writer, interp::kCellEnd, -1);
    return CellsFrom(first, writer);
}

const ClassEntry* FindClass(const char* text) {
    int32_t length = 0;
    while (IsNameCharacter(text[length])) ++length;
    const EngineState& s = State();
    if (length == 0 || text[length] != '.' || s.classes == nullptr) return nullptr;
    const std::string name(text, static_cast<size_t>(length));
    int32_t low = 0;
    int32_t high = s.classCount - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = support::CompareTextNoCase(s.classes[middle].name, name.c_str());
        if (order == 0) return &s.classes[middle];
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

const InstructionEntry* ResolveInstruction(const char* text, PqWord requiredResultType, bool reportErrors,
                                           int32_t* argumentsOffset) {
    const NestingLevel level;
    return Resolve(text, requiredResultType, reportErrors, argumentsOffset);
}

ArgumentKind ArgumentType(const char* text, PqWord requestedType) {
    const NestingLevel level;
    return KeptArgumentKind(text, requestedType);
}

StringConditionScope::StringConditionScope() : previous_(stringComparisonsAllowed) {
    stringComparisonsAllowed = true;
}

StringConditionScope::~StringConditionScope() {
    stringComparisonsAllowed = previous_;
}

DimensionTargetScope::DimensionTargetScope() : previous_(dimensionTarget) {
    dimensionTarget = true;
}

DimensionTargetScope::~DimensionTargetScope() {
    dimensionTarget = previous_;
}

}  // namespace engine::compiler
