/*
 * Turns the headers of functions and procedures into table entries and answers the lookups made
 * against those entries. DeclarationPass feeds statement lines to DeclareFromLine, whose
 * DeclareProcedure fills one entry and reads its parameters; a parameter that is itself a
 * procedure goes through DeclareProcedure again, into a table owned by the outer entry.
 * BindParameters later walks the same header and needs the kinds and parameter procedures recorded
 * by that first reading. Tables are filled from the front and searched up to the first empty name,
 * so an entry must not be emptied in the middle. The current module number decides which private
 * entries are seen.
 */
#include "engine/compiler/declarations.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compile_context.h"
#include "engine/compiler/compiler.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/source_reader.h"
#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/interp/procedure_call.h"
#include "engine/support/support.h"

namespace engine::compiler {

namespace {

// A statement line of the declaration pass: 4096 characters in a buffer of
// twice that.
constexpr int32_t kDeclarationLineCapacity = 4096;
constexpr int32_t kDeclarationLineBufferBytes = 8192;

enum class Declares { kNothing, kOpen, kEnd };

// One row of the table below. For an end keyword, kind is the kind that must be open when the line
// is met, and isPrivate plays no part.
struct DeclaringKeyword {
    const char* keyword;
    Declares declares;
    int32_t kind;  // PqProcedureKind
    bool isPrivate;
};
// In the order lines are tested.
constexpr DeclaringKeyword kDeclaringKeywords[] = {
    {"function", Declares::kOpen, kPqProcedureKindFunction, false},
    {"privatefunction", Declares::kOpen, kPqProcedureKindFunction, true},
    {"procedure", Declares::kOpen, kPqProcedureKindProcedure, false},
    {"privateprocedure", Declares::kOpen, kPqProcedureKindProcedure, true},
    {"endfunction", Declares::kEnd, kPqProcedureKindFunction, false},
    {"endprocedure", Declares::kEnd, kPqProcedureKindProcedure, false},
};

struct ResultTypeName {
    const char* name;
    int32_t type;
};
constexpr ResultTypeName kResultTypes[] = {{"objectid", kPqTypeObject},
                                           {"numeric", kPqTypeInteger},
                                           {"float", kPqTypeFloat},
                                           {"string", kPqTypeString}};

// The smaller of the block's own capacity and the compiler's limit, so neither a search nor a new
// declaration runs past either.
int32_t ProcedureTableCapacity() {
    return std::min(State().procedureCapacity, kProcedureCapacity);
}

// The run of name characters and "." at text.
int32_t ProcedureNameRun(const char* text) {
    // For "Total.Sum(1)" the run is 9 characters long; text that begins with another sign gives 0.
    int32_t n = 0;
    while (IsNameCharacter(text[n]) || text[n] == '.') ++n;
    return n;
}

// A public entry is seen whatever its scopeNumber; a private one only while the module it was
// declared in is the current one.
bool IsVisible(const ProcedureEntry& entry) {
    return (entry.flags & kPqProcedurePrivate) == 0 || entry.scopeNumber == State().moduleNumber;
}

// Moves position to the "," or ")" that ends a parameter, passing over
// parentheses and quoted text; stops at the end of the text.
void SkipParameterText(const char* text, int32_t& position) {
    // Counts only parentheses opened since the start, so the ")" met at depth 0 is the one that
    // closes the list itself. In "a=(1,2),%b" the first comma is passed at depth 1 and the scan
    // stops at the second. The position stays on the delimiter, which NextParameter then judges.
    int32_t depth = 0;
    char quote = '\0';
    for (char c = text[position]; c != '\0'; c = text[++position]) {
        // Inside quotes only the same quote sign counts, so commas, parentheses and the other
        // quote sign are plain text there.
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return;
            --depth;
        } else if (c == ',' && depth == 0) {
            return;
        }
    }
}

// 0 means that the character is no sigil. The same 0 marks the end of an entry's parameterKinds,
// so no real kind may have that value.
uint8_t ParameterKindOfSigil(char sigil) {
    switch (sigil) {
        case '%':
            return kPqParameterNumber;
        case '!':
            return kPqParameterFloat;
        case '$':
            return kPqParameterString;
        case '@':
            return kPqParameterObject;
        default:
            return 0;
    }
}

// After a parameter: "," goes on to the next one (true), ")" ends the list.
bool NextParameter(const char* text, int32_t& position) {
    const char c = text[position];
    if (c == ',') {
        ++position;
        return true;
    }
    if (c == ')') {
        ++position;
        return false;
    }
    // SkipParameterText stops only at a comma, a closing parenthesis or the end of the text, so
    // the syntax error arises behind a parameter procedure, as with the x in "f(g()x)".
    if (c == '\0') RaiseError(kErrorParenthesisMissing);
    RaiseError(kErrorSyntax);
}

// Counts one level of nested parameter procedures for as long as the object lives. The destructor
// also runs when an error is raised further in, so the count returns to its former value after a
// failed compile.
class ParameterNesting {
public:
    ParameterNesting() {
        // Tested before the count goes up: when a constructor throws, its destructor does not run,
        // and a raised count would stay.
        if (Context().parameterDepth >= kMaxParameterNesting) {
            RaiseLimitReached("Procedure parameters nested too deep (at most " +
                              std::to_string(kMaxParameterNesting) + " levels)");
        }
        ++Context().parameterDepth;
    }
    // A copy would lower the count a second time.
    ParameterNesting(const ParameterNesting&) = delete;
    ParameterNesting& operator=(const ParameterNesting&) = delete;
    ~ParameterNesting() { --Context().parameterDepth; }
};

// The tables of callbacks' parameter procedures, with the procedure table
// of the program that declared them; the release of that program frees
// them.
struct CallbackTable {
    // Only compared, to tell whose tables these are.
    const ProcedureEntry* program;
    ProcedureEntry* table;
};
std::vector<CallbackTable> callbackTables;

// The table is made at the first procedure parameter, so an entry without one keeps a null
// pointer. Nothing here fills the new table, and the search for an empty name relies on it
// starting out zeroed.
ProcedureEntry* ParameterProcedureTable(ProcedureEntry& owner) {
    if (owner.parameterProcedures == nullptr) {
        const bool callback = (owner.flags & kPqProcedureCallback) != 0;
        // Room is made before the table is allocated, so the push_back below cannot fail and leave
        // a table that nobody recorded.
        if (callback) callbackTables.reserve(callbackTables.size() + 1);
        owner.parameterProcedures = static_cast<ProcedureEntry*>(
            AllocateOrRaise(kParameterProcedureCapacity * static_cast<int32_t>(sizeof(ProcedureEntry))));
        if (callback) callbackTables.push_back({State().procedures, owner.parameterProcedures});
    }
    return owner.parameterProcedures;
}

// Starts behind "(" and ends behind the matching ")". The empty list is handled first because the
// loop demands a parameter each time round, which is also why "(%a,)" is a syntax error.
void ReadParameters(ProcedureEntry& entry, const char* text, int32_t& position) {
    if (text[position] == ')') {
        ++position;
        return;
    }
    int32_t count = 0;
    do {
        const char c = text[position];
        if (c == '\0') RaiseError(kErrorParenthesisMissing);
        // Tested before the kind is stored: 31 parameters fit and the 32nd raises the error.
        if (count == kMaxParameters) RaiseError(kErrorTooManyParameters);
        uint8_t kind = ParameterKindOfSigil(c);
        if (kind != 0) {
            ++position;  // the name behind the sigil is bound by the main pass
            SkipParameterText(text, position);
        } else if (IsNameCharacter(c)) {
            kind = kPqParameterProcedure;
            // Lives to the end of this branch and so covers the whole recursive declaration below,
            // which reads the parameter's own list and result type.
            const ParameterNesting nesting;
            DeclareProcedure(text, position, ParameterProcedureTable(entry), kParameterProcedureCapacity, 0,
                             kPqProcedureParameter, 1);
        } else {
            RaiseError(kErrorSyntax);
        }
        entry.parameterKinds[count++] = kind;
    } while (NextParameter(text, position));
}

// A type name needs to match only at its start, and the rest of the word is passed over:
// "NUMERICAL" matches the 7 letters of "numeric", then the loop skips the last 2. Nothing behind
// the ":" counts as an unknown type.
int32_t ReadResultType(const char* text, int32_t& position) {
    for (const ResultTypeName& type : kResultTypes) {
        const int32_t length = support::TextLength(type.name);
        if (support::CompareTextNNoCase(text + position, type.name, length) == 0) {
            position += length;
            while (IsNameCharacter(text[position])) ++position;
            return type.type;
        }
    }
    RaiseError(kErrorUnknownResultType);
}

// Where the text behind the keyword starts, passing at most one blank: 9 for "function f()".
int32_t KeywordTextOffset(const char* line, const char* keyword) {
    const int32_t length = support::TextLength(keyword);
    return line[length] == ' ' ? length + 1 : length;
}

// The declaration that one compact statement line makes, if any.
void DeclareFromLine(const char* line, int32_t& openKind) {
    for (const DeclaringKeyword& keyword : kDeclaringKeywords) {
        // Most lines declare nothing: their first letter already tells.
        if (FoldLetter(line[0]) != keyword.keyword[0] || !KeywordMatch(line, keyword.keyword)) continue;
        // An end line closes whatever is open. With nothing open, openKind is 0 and matches no
        // kind, so a lone "endfunction" raises the same error as one that ends a procedure.
        if (keyword.declares == Declares::kEnd) {
            const bool matches = openKind == keyword.kind;
            openKind = 0;
            if (!matches) {
                RaiseError(keyword.kind == kPqProcedureKindFunction ? kErrorEndfunctionClosesProcedure
                                                                    : kErrorEndprocedureClosesFunction);
            }
            return;
        }
        if (openKind != 0) RaiseError(kErrorProcedureInsideProcedure);
        int32_t position = KeywordTextOffset(line, keyword.keyword);
        const uint32_t flags = keyword.isPrivate ? kPqProcedurePrivate : 0;
        // Public entries get scope 1, private ones the current module number, which IsVisible
        // compares later.
        const int32_t scope = keyword.isPrivate ? State().moduleNumber : 1;
        if (State().procedures == nullptr) RaiseError(kErrorOutOfMemory);
        DeclareProcedure(line, position, State().procedures, ProcedureTableCapacity(), keyword.kind, flags,
                         scope);
        openKind = keyword.kind;
        return;
    }
}

// Whether a statement line whose reading is its own characters (blanks
// left out) may declare or open an output block, by its first character.
bool MayDeclare(char first) {
    // Must cover the first letter of every keyword in kDeclaringKeywords, besides "output" and
    // "<<". A keyword with another first letter would be passed over unread on plain lines.
    switch (FoldLetter(first)) {
        case 'e':
        case 'f':
        case 'o':
        case 'p':
        case '<':
            return true;
        default:
            return false;
    }
}

// An output block's opening statement line, as the line reader wrote it.
bool OpensOutputBlockLine(const char* line) {
    return (line[0] == '<' && line[1] == '<') || KeywordMatch(line, "output");
}

}  // namespace

void DeclarationPass(SourceCursor& cursor) {
    // Counts from 0; DeclareProcedure stores it plus one as the line of the declaration.
    g_compilerLineIndex = 0;
    LineBuffer line(kDeclarationLineCapacity, kDeclarationLineBufferBytes);
    int32_t openKind = 0;
    for (;;) {
        Skip(cursor);
        // Most statements declare nothing, and most lines can be told so
        // without being read.
        const char first = cursor.Peek();
        // The end of the text must reach ReadStatementLine, because the empty line it gives there
        // is what ends the loop. A line that is not plain is read in full too, so that comments,
        // joined literals and definitions have their effect and raise their errors.
        if (first != '\0' && !MayDeclare(first) && IsPlainStatementLine(cursor, line.capacity())) {
            SkipToLineEnd(cursor);
            continue;
        }
        ReadStatementLine(cursor, line, 0);
        if (line[0] == '\0') break;
        if (OpensOutputBlockLine(line.data())) {
            // The block's content is passed over whole, so text in it that looks like a header
            // declares nothing.
            SkipOutputBlock(cursor);
            continue;
        }
        DeclareFromLine(line.data(), openKind);
        // A line that begins with "#" was read with its line end.
        if (cursor.position != cursor.lineStart) SkipToLineEnd(cursor);
    }
    if (openKind != 0) RaiseError(kErrorProcedureNotClosed);
}

ProcedureEntry& DeclareProcedure(const char* text, int32_t& position, ProcedureEntry* table, int32_t capacity,
                                 int32_t kind, uint32_t flags, int32_t scopeNumber) {
    const char* name = text + position;
    if (!IsNameStart(name[0])) RaiseError(kErrorBadProcedureName);
    int32_t length = 1;
    while (IsNameCharacter(name[length]) || name[length] == '.') {
        // The 63rd character raises the error, before anything is copied into the entry.
        if (++length > kMaxProcedureNameLength) RaiseError(kErrorProcedureNameTooLong);
    }
    const std::string_view nameView(name, static_cast<size_t>(length));
    if (FindDefineNamed(nameView) != nullptr) RaiseError(kErrorNameIsDefine);

    // Takes the first empty entry, after comparing the name with all entries in front of it.
    ProcedureEntry* slot = nullptr;
    for (int32_t i = 0; i < capacity; ++i) {
        ProcedureEntry& entry = table[i];
        if (entry.name[0] == '\0') {
            slot = &entry;
            break;
        }
        // A private procedure of another module does not clash, since code here cannot see it. Two
        // modules can therefore each have a private procedure of the same name.
        const bool privateToAnotherFile =
            (entry.flags & kPqProcedurePrivate) != 0 && entry.scopeNumber != State().moduleNumber;
        if (IsStoredName(entry.name, nameView) && !privateToAnotherFile) RaiseError(kErrorDeclaredTwice);
    }
    if (slot == nullptr) {
        if (table == State().procedures) {
            RaiseLimitReached("Too many procedures (at most " + std::to_string(capacity) + ")");
        }
        RaiseLimitReached("Too many procedure parameters and callbacks in one procedure (at most " +
                          std::to_string(capacity) + ")");
    }

    // No closing zero is copied, so the rest of the name field must already be zero. From here on
    // the entry counts as taken, even if an error further along the header ends the declaration.
    std::memcpy(slot->name, name, static_cast<size_t>(length));
    slot->kind = kind;
    slot->flags = flags;
    slot->scopeNumber = scopeNumber;
    slot->declarationLineNo = g_compilerLineIndex + 1;
    slot->fileName = CurrentFileName();
    // The stub holds the entry's own address, so the table must not move while the stub can be
    // called.
    slot->nativeStub = {interp::NativeProcedureEntry, slot};
    slot->reserved = 0;  // how calls bind is planned again when its body has compiled
    position += length;
    if (text[position] != '(') RaiseError(kErrorSyntax);
    ++position;
    ReadParameters(*slot, text, position);
    // Without a ":" the resultType of the entry is left as it was.
    if (text[position] == ':') {
        ++position;
        slot->resultType = ReadResultType(text, position);
    }
    return *slot;
}

// The whole run must equal the stored name: "Total" does not find "Total.Sum". An entry that
// matches but is private to another module is passed over and the search goes on, as a visible one
// of that name may follow.
ProcedureEntry* FindProcedureIn(const char* text, ProcedureEntry* table, int32_t capacity) {
    if (text == nullptr || table == nullptr) return nullptr;
    const int32_t length = ProcedureNameRun(text);
    if (length == 0 || length > kMaxProcedureNameLength) return nullptr;
    const std::string_view name(text, static_cast<size_t>(length));
    for (int32_t i = 0; i < capacity && table[i].name[0] != '\0'; ++i) {
        if (IsStoredName(table[i].name, name) && IsVisible(table[i])) return &table[i];
    }
    return nullptr;
}

// The main table comes first, so a visible procedure hides a parameter procedure of the same name.
ProcedureEntry* FindProcedure(const char* text) {
    if (ProcedureEntry* found = FindProcedureIn(text, State().procedures, ProcedureTableCapacity()))
        return found;
    const ProcedureEntry* current = Context().currentProcedure;
    if (current == nullptr) return nullptr;
    return FindProcedureIn(text, current->parameterProcedures, kParameterProcedureCapacity);
}

LabelEntry* FindLabel(const char* text) {
    if (text == nullptr) return nullptr;
    int32_t length = 0;
    while (IsNameCharacter(text[length])) ++length;
    if (text[length] == '.' || length == 0 || length > kMaxProcedureNameLength) return nullptr;
    const std::string_view name(text, static_cast<size_t>(length));
    const ProcedureEntry* current = Context().currentProcedure;
    LabelEntry* labels = current != nullptr ? current->labels : State().mainLabels;
    if (labels == nullptr) return nullptr;
    // A procedure's own list is searched with the same capacity as the main table.
    for (int32_t i = 0; i < kMainLabelCapacity && labels[i].name[0] != '\0'; ++i) {
        if (IsStoredName(labels[i].name, name)) return &labels[i];
    }
    return nullptr;
}

// Walks the header in step with the kinds that DeclareProcedure recorded, so the procedure must
// have been declared first. A parameter beyond the recorded ones meets kind 0, or the limit of 31,
// and is a syntax error.
void BindParameters(ProcedureEntry& procedure, const char* text, int32_t& position) {
    if (text[position] == ')') {
        ++position;
        return;
    }
    const VariableTable own = ProcedureVariables(procedure);
    int32_t index = 0;
    do {
        if (index >= kMaxParameters || procedure.parameterKinds[index] == 0) RaiseError(kErrorSyntax);
        if (procedure.parameterKinds[index] == kPqParameterProcedure) {
            ProcedureEntry* declared =
                FindProcedureIn(text + position, procedure.parameterProcedures, kParameterProcedureCapacity);
            if (declared == nullptr) RaiseError(kErrorSyntax);
            // Named by its place counted from 0, so the third parameter gets "__2". The
            // parameter's slot points at the procedure, not at this variable.
            const std::string hidden = "__" + std::to_string(index);
            int32_t hiddenPosition = 0;
            DeclareVariable(hidden.c_str(), hiddenPosition, kVariableNumber, own);
            procedure.parameters[index].procedure = declared;
        } else {
            const uint32_t type = TypeOfSigil(text[position]);
            if (type == 0) RaiseError(kErrorSyntax);
            ++position;
            VariableEntry& variable = DeclareVariable(text, position, type, own);
            variable.flags |= kVariableLocal;
            // Keeps the address of the variable, which therefore has to stay where it is in the
            // procedure's table.
            procedure.parameters[index].variable = &variable;
        }
        // The lookup of a parameter procedure does not move position, so this passes its whole
        // text, such as "Visit(%i):numeric", up to the next delimiter.
        SkipParameterText(text, position);
        ++index;
    } while (NextParameter(text, position));
}

// Each table is handed out once: its record goes as it is taken, and a second call for the same
// program returns nothing. Tables of other programs stay recorded.
std::vector<ProcedureEntry*> TakeCallbackParameterTables(const ProcedureEntry* program) {
    std::vector<ProcedureEntry*> taken;
    std::erase_if(callbackTables, [&](const CallbackTable& entry) {
        if (entry.program != program) return false;
        taken.push_back(entry.table);
        return true;
    });
    return taken;
}

const ProcedureEntry* FindScriptProcedure(const char* name) {
    if (name == nullptr) return nullptr;
    const ProcedureEntry* found =
        FindProcedureIn(name, State().procedures, ProcedureTableCapacity());
    // FindProcedureIn stops reading at the first character that is no part of a name, so "Each("
    // would find Each. Here the name has to end where the stored one does.
    if (found == nullptr || name[support::TextLength(found->name)] != '\0') return nullptr;
    return found;
}

}  // namespace engine::compiler
