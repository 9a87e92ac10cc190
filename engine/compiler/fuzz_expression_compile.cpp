// Compiles arbitrary text as each kind of expression, with a few declared
// procedures and a small registry, and runs what compiles. Nothing may
// crash, leak, read or write out of bounds or hang; every fault must end in
// a script error. Numeric results are run too, so the cells the compiler
// leaves must be what the evaluator reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "engine/compiler/compile_front.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/expression_compiler.h"
#include "engine/compiler/source_reader.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/registry/registry.h"

namespace {

using engine::interp::OperandCell;

// Gives the fuzzed text callable names of every return type used here, numeric, float, string and
// objectid, along with procedures, one of which takes a parameter that has its own parameter list.
constexpr char kDeclarations[] =
    "function Two(%a, %b):numeric\r\nendfunction\r\n"
    "function Ratio(!x):float\r\nendfunction\r\n"
    "function Name($s):string\r\nendfunction\r\n"
    "function Handle():objectid\r\nendfunction\r\n"
    "procedure Each(Visit(%i), %n)\r\nendprocedure\r\n"
    "procedure Good(%k)\r\nendprocedure\r\n"
    "procedure Show()\r\nendprocedure\r\n";

// Rows of integer, float and object type share this handler, so it returns bits without converting
// them. The cast keeps the low 32 bits as a signed value: 0xFFFFFFFF comes back as -1.
PqWord Number(const PqWord* args) {
    return args != nullptr ? static_cast<int32_t>(args[0]) : 3;
}
PqWord Nothing(const PqWord*) {
    return 0;
}
// Takes args[0] as the address of a 32-bit integer and writes through it, where Number reads a
// value. A wrong address left in the cells would thus become a bad write.
PqWord Increment(const PqWord* args) {
    ++*reinterpret_cast<int32_t*>(args[0]);
    return 1;
}
PqWord Text(const PqWord*) {
    // Static, so the returned address stays valid after the call.
    static const char text[] = "text";
    return reinterpret_cast<PqWord>(text);
}

const ClassDef kNumberClass = {"number", 0, 0, 0, nullptr, nullptr, nullptr};
const InstructionDef kNumberRows[] = {
    {"abs", 0, 0, 0, "n", kPqInstructionFunction, kPqTypeInteger, Number},
    {"half", 0, 0, 0, "f", kPqInstructionFunction, kPqTypeFloat, Number},
    {"random.get", 0, 0, 0, "nn", kPqInstructionFunction, kPqTypeInteger, Number},
    {"increment", 0, 0, 0, "N", kPqInstructionFunction, kPqTypeInteger, Increment},
    {"store", 0, 0, 0, "FH", kPqInstructionFunction, kPqTypeInteger, Nothing},
    {"wait", 0, 0, 0, "n", kPqInstructionStatement, kPqTypeNone, Nothing},
};
const ClassDef kTextClass = {"text", 0, 0, 0, nullptr, nullptr, nullptr};
const InstructionDef kTextRows[] = {
    {"greeting", 0, 0, 0, "", kPqInstructionFunction, kPqTypeString, Text},
    {"length", 0, 0, 0, "s", kPqInstructionFunction, kPqTypeInteger, Number},
};
const ClassDef kThingClass = {"thing", 0, 0, 0, nullptr, nullptr, nullptr};
const InstructionDef kThingRows[] = {
    {"make", 0, 0, 0, "", kPqInstructionFunction, kPqTypeObject, Number},
    {"bound", 0, 0, 0, "lh", kPqInstructionFunction, kPqTypeInteger, Nothing},
};

// The registry is given the addresses of the definition and its rows. The tables above are
// namespace-scope constants, so those addresses hold for the whole process.
template <size_t N>
void Register(const ClassDef& def, const InstructionDef (&rows)[N]) {
    ClassEntry* cls = engine::registry::AddClass(&def);
    for (const InstructionDef& row : rows) engine::registry::AddInstruction(cls, &row);
}

// Needed before each compile that follows a release. The calls stand outside any try block, so a
// script error in these fixed declarations is not swallowed like one in the fuzzed text.
void Declare() {
    engine::compiler::SetUpCompile();
    engine::compiler::SourceCursor cursor =
        engine::compiler::CursorOver(kDeclarations, static_cast<int32_t>(sizeof kDeclarations - 1));
    engine::compiler::DeclarationPass(cursor);
}

// Compiles and, for numeric and object values, runs the text; any script
// error is a fine answer.
void CompileAndRun(const char* text, PqWord type, std::vector<OperandCell>& cells) {
    try {
        engine::compiler::CellWriter writer{cells.data(), cells.data() + cells.size()};
        int32_t position = 0;
        const int32_t count = engine::compiler::CompileExpression(text, position, writer, type);
        // The returned count must match the cells written: a count of 5 needs the writer at the
        // sixth cell. Aborting makes a mismatch a crash, which the catch below cannot hide.
        if (writer.position != cells.data() + count || position < 0) std::abort();
        const OperandCell* cursor = cells.data();
        if (type == kPqTypeString) {
            const PqWord result = engine::interp::EvaluateString(cursor);
            // The two constants are markers and not heap blocks; any other result belongs to the
            // caller and would leak unless freed.
            if (result != engine::interp::kStringFalse && result != engine::interp::kStringTrue)
                engine::FreeBlock(reinterpret_cast<void*>(result));
        } else {
            engine::interp::EvaluateNumber(cursor);
        }
    } catch (const engine::ScriptError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Register(kNumberClass, kNumberRows);
    Register(kTextClass, kTextRows);
    Register(kThingClass, kThingRows);
    engine::registry::LinkInstructions();
    engine::interp::InstallInterpreter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The copy adds the terminating zero that the raw input lacks. A zero byte inside the input
    // ends the text early for the compiler.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // One buffer serves all runs of this input and is not cleared between them, so later runs
    // start over older cells.
    std::vector<OperandCell> cells(2048);
    for (const PqWord type :
         {PqWord{kPqTypeInteger}, PqWord{kPqTypeFloat}, PqWord{kPqTypeObject}, PqWord{kPqTypeString}}) {
        Declare();
        CompileAndRun(text.c_str(), type, cells);
        if (type == kPqTypeString) {
            // The second string compile runs while this scope is alive, on the tables the first
            // one left, since Declare is not called in between.
            const engine::compiler::StringConditionScope condition;
            CompileAndRun(text.c_str(), type, cells);
        }
        engine::host::ReleaseCompiledData();
    }
    Declare();
    try {
        engine::compiler::ArgumentType(text.c_str(), kPqTypeNone);
        engine::compiler::ResolveInstruction(text.c_str(), kPqTypeNone, true);
    } catch (const engine::ScriptError&) {
    }
    // Placed after the catch so that the tables are released whether or not the calls above raised
    // an error.
    engine::host::ReleaseCompiledData();
    return 0;
}
