// The block statements: if, repeat, for, switch and do with their closing
// statements, and break. Every loop form closes with an Until node whose
// false path goes back to the first node of the body; the Nop laid right
// behind it is where every break inside the loop lands. The texts a loop
// needs again when it closes (a for's increment and limit, a switch's
// selector, a do's counter) are kept here by the loop's Mark node.
#include "engine/compiler/blocks.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/abi/engine_types.h"
#include "engine/compiler/code_buffers.h"
#include "engine/compiler/expression_compiler.h"
#include "engine/core/engine_core.h"
#include "engine/interp/compiled_turn.h"

namespace engine::compiler {

namespace {

using interp::Operation;

constexpr int32_t kMaxSelectorLength = 100;
constexpr int32_t kMaxStepLength = 100;
constexpr int32_t kMaxCaseLength = 8192;
constexpr int32_t kMaxLoopCountLength = 127;
constexpr int32_t kMaxArgumentLength = 65536;

// The operator words of the standard include file, as bytes of the line.
constexpr char kByteTo = static_cast<char>(0x81);
constexpr char kByteStep = static_cast<char>(0x82);
constexpr char kByteLogicOr = static_cast<char>(0x84);

enum class LoopKind { kRepeat, kFor, kSwitch, kDo };

struct LoopRecord {
    LoopKind kind = LoopKind::kRepeat;
    std::string variable;   // for: the loop variable; do: the hidden counter with its sigil
    std::string limit;      // for
    std::string increment;  // for: the statement next() compiles
    bool threaded = false;  // for: the threaded layout, closed by an until and an endif
    std::string selector;   // switch
};

std::map<const ScriptNode*, LoopRecord> loops;
int32_t hiddenDoVariables = 0;
InnerStatements inner{};

// The statements a block statement lays out go through the statement
// compiler's own compiles, handed over at the start of the compile.
void CompileWrittenStatement(std::string_view text) {
    inner.compileWritten(text);
}

void CompileAssignment(StatementCompiler& compiler) {
    inner.compileAssignment(compiler);
}

PqWord Word(const ScriptNode* node) {
    return reinterpret_cast<PqWord>(node);
}

bool IsIf(const ScriptNode* node) {
    const Operation kind = KindOf(node);
    return kind == Operation::IfNumber || kind == Operation::IfString;
}

// Fills the open node with a numeric test; a condition the run loop can
// compare without the evaluator gets its compare-and-branch handler.
void FillTest(Operation operation, int32_t level, PqWord condition) {
    const interp::NodeHandler compared =
        interp::CompareAndBranchHandler(State().interpreterMode, operation, condition);
    if (compared != nullptr) {
        FillWith(compared, level, condition, 0);
    } else {
        Fill(operation, level, condition);
    }
}

// The nearest node before the open one that matches, or null.
template <typename Matches>
ScriptNode* FindBack(Matches matches) {
    for (ScriptNode* node = OpenNode()->previous; node != nullptr; node = node->previous) {
        if (matches(node)) return node;
    }
    return nullptr;
}

// The loop head of the current loop level when it is of kind.
LoopRecord* CurrentLoop(LoopKind kind, ScriptNode** markOut = nullptr) {
    const int32_t level = State().openRepeatCount;
    if (level <= 0) return nullptr;
    ScriptNode* mark = FindBack(
        [&](const ScriptNode* node) { return KindOf(node) == Operation::Mark && node->operandA == level; });
    if (mark == nullptr) return nullptr;
    auto found = loops.find(mark);
    if (found == loops.end() || found->second.kind != kind) return nullptr;
    if (markOut != nullptr) *markOut = mark;
    return &found->second;
}

// Opens a loop: the open node becomes its Mark at the raised loop level.
ScriptNode* OpenLoop(LoopRecord record) {
    EngineState& s = State();
    ++s.openRepeatCount;
    Fill(Operation::Mark, s.openRepeatCount);
    loops[OpenNode()] = std::move(record);
    return OpenNode();
}

// Closes the loop of the current level with an Until of condition (cells
// behind the open node) and the Nop behind it, where its breaks land.
void CloseLoop(PqWord condition, int32_t missingCode) {
    EngineState& s = State();
    const int32_t level = s.openRepeatCount;
    if (level <= 0) RaiseError(missingCode);
    FillTest(Operation::Until, level, condition);
    ScriptNode* until = FinishNode();
    Fill(Operation::Nop);
    ScriptNode* landing = OpenNode();
    ScriptNode* mark = nullptr;
    for (ScriptNode* node = until->previous; node != nullptr; node = node->previous) {
        const Operation kind = KindOf(node);
        if (kind == Operation::Goto && node->operandA == 0) node->operandA = Word(landing);
        if (kind == Operation::Mark && node->operandA == level) {
            mark = node;
            break;
        }
    }
    if (mark == nullptr) RaiseError(missingCode);
    until->operandC = Word(mark->next);
    mark->operandC = Word(until);
    // A loop closed by a compared test runs its plain turns from the test.
    if (const interp::NodeHandler tail = interp::LoopTailHandler(until->handler)) until->handler = tail;
    loops.erase(mark);
    --s.openRepeatCount;
}

// "(" text ")" so that a text written into a comparison keeps its own
// grouping.
std::string Grouped(const std::string& text) {
    return "(" + text + ")";
}

// One comparison of the selector with a case value; a value that begins
// with a comparison operator brings its own.
std::string CaseComparison(const std::string& selector, const std::string& value) {
    const char first = value.empty() ? '\0' : value[0];
    const bool ownOperator = first == '!' || first == '<' || first == '=' || first == '>';
    return selector + (ownOperator ? "" : "==") + value;
}

// The values of case(...), split at the commas outside groups and quotes.
std::vector<std::string> CaseValues(const std::string& text) {
    std::vector<std::string> values;
    std::string value;
    int32_t depth = 0;
    char quote = '\0';
    for (const char c : text) {
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            values.push_back(value);
            value.clear();
            continue;
        }
        value += c;
    }
    values.push_back(value);
    return values;
}

}  // namespace

void ResetBlocks(const InnerStatements& handed) {
    loops.clear();
    hiddenDoVariables = 0;
    inner = handed;
}

// if-statement -> "if(" condition ")" block ["else()" block] "endif()"
void CompileIf(StatementCompiler* compiler) {
    EngineState& s = State();
    const char* condition = compiler->line + compiler->position;
    const ArgumentKind kind = ArgumentType(condition, 0);
    const int32_t level = ++s.openIfCount;
    const StringConditionScope comparisons;
    if (kind == kArgumentString) {
        const PqWord cells = CompileOperand(compiler->line, compiler->position, kPqTypeString);
        Fill(Operation::IfString, level, cells);
    } else {
        // A condition that begins as a float is tested as float bits, so -0.0
        // is true as the bits say, and 0.3 is not rounded down to false.
        PqWord type = kPqTypeInteger;
        if (kind == kArgumentObject) type = kPqTypeObject;
        if (kind == kArgumentFloat) type = kPqTypeFloat;
        const PqWord cells = CompileOperand(compiler->line, compiler->position, type);
        FillTest(Operation::IfNumber, level, cells);
    }
}

void CompileElse(StatementCompiler*) {
    const int32_t level = State().openIfCount;
    const ScriptNode* opening =
        FindBack([&](const ScriptNode* node) { return IsIf(node) && node->operandA == level; });
    if (level <= 0 || opening == nullptr) RaiseError(kErrorElseWithoutIf);
    Fill(Operation::Else, level);
}

// The true branch ends by going on at the EndIf, over the else branch; the
// condition's false path enters the else branch at its Else node, or goes
// on at the EndIf when there is none.
void CompileEndif(StatementCompiler*) {
    EngineState& s = State();
    const int32_t level = s.openIfCount;
    if (level <= 0) RaiseError(kErrorEndifWithoutIf);
    Fill(Operation::EndIf, level);
    ScriptNode* endif = OpenNode();
    ScriptNode* elseNode = nullptr;
    ScriptNode* opening = nullptr;
    for (ScriptNode* node = endif->previous; node != nullptr; node = node->previous) {
        if (node->operandA != level) continue;
        if (KindOf(node) == Operation::Else && elseNode == nullptr) elseNode = node;
        if (IsIf(node)) {
            opening = node;
            break;
        }
    }
    if (opening == nullptr) RaiseError(kErrorEndifWithoutIf);
    if (elseNode != nullptr) {
        elseNode->operandC = Word(endif);
        elseNode->previous->next = endif;
        opening->operandC = Word(elseNode);
    } else {
        opening->operandC = Word(endif);
    }
    --s.openIfCount;
}

void CompileRepeat(StatementCompiler*) {
    OpenLoop({});
}

// The loop goes round while the condition is 0.
void CompileUntil(StatementCompiler* compiler) {
    if (State().openRepeatCount <= 0) RaiseError(kErrorUntilWithoutRepeat);
    const PqWord condition = CompileOperand(compiler->line, compiler->position, kPqTypeInteger);
    CloseLoop(condition, kErrorUntilWithoutRepeat);
}

void CompileBreak(StatementCompiler*) {
    Fill(Operation::Goto, 0);
}

// for(variable = start TO limit [STEP step]). With the call table the head
// tests the limit with a break at the top of every pass (for a step, by the
// step's sign, evaluated each time); with the threaded table and no step
// the loop is entered only when the start is within the limit and tested
// at its end.
void CompileFor(StatementCompiler* compiler) {
    EngineState& s = State();
    const char* argument = compiler->line + compiler->position;
    if (argument[0] != '!' && argument[0] != '%' && argument[0] != '@') RaiseError(kErrorSyntax);
    int32_t variableLength = 0;
    while (argument[variableLength] != '\0' && argument[variableLength] != '=') ++variableLength;
    const std::string variable(argument, static_cast<size_t>(variableLength));

    CompileAssignment(*compiler);
    if (compiler->line[compiler->position] != kByteTo) RaiseError(kErrorForWithoutTo);
    ++compiler->position;
    EndStatementNode();
    const std::string limit = Grouped(ArgumentText(*compiler, kMaxArgumentLength, kByteStep));
    std::string step;
    const bool hasStep = compiler->line[compiler->position] == kByteStep;
    if (hasStep) {
        ++compiler->position;
        step = ArgumentText(*compiler, kMaxStepLength);
    }
    ++s.openForCount;

    LoopRecord record{LoopKind::kFor, variable, limit, variable + "+=" + (hasStep ? Grouped(step) : "1"),
                      false,          {}};
    if (s.interpreterMode == interp::kThreadedTable && !hasStep) {
        record.threaded = true;
        CompileWrittenStatement("if(" + variable + "<=" + limit + ")");
        OpenLoop(std::move(record));
        return;
    }
    OpenLoop(std::move(record));
    FinishNode();
    if (!hasStep) {
        CompileWrittenStatement("if(" + variable + ">" + limit + ")break()endif()");
        return;
    }
    CompileWrittenStatement("if(" + Grouped(step) + ">=0)");
    CompileWrittenStatement("if(" + variable + ">" + limit + ")break()endif()");
    CompileWrittenStatement("else()");
    CompileWrittenStatement("if(" + variable + "<" + limit + ")break()endif()");
    CompileWrittenStatement("endif()");
}

// A body of numeric stores only gets its turn compiled, named by the loop's
// Mark. The turn is laid behind the open node, before whatever the next
// statement writes there, and only where that statement keeps the room
// every node is opened with.
void CompileTurn(ScriptNode* head) {
    ScriptNode* const mark = head->previous;
    if (OpenNodeFilled() || KindOf(mark) != Operation::Mark) return;
    size_t bytes = 0;
    const PqWord turn = WriteBehindOpenNode([&](CellWriter& writer) {
        const auto roomBytes =
            static_cast<size_t>(writer.limit - writer.position) * sizeof(interp::OperandCell);
        const auto keptBytes = static_cast<size_t>(kNodeRoomBytes);
        if (roomBytes < keptBytes) return;
        bytes = interp::WriteCompiledTurn(head, writer.position, roomBytes - keptBytes);
        writer.position += bytes / sizeof(interp::OperandCell);
    });
    if (bytes == 0) return;
    mark->operandB = turn;
    head->handler = interp::CompiledLoopHeadHandler(head->handler);
}

// The loop is left only through the break of its head (or, threaded, by its
// closing test).
void CompileNext(StatementCompiler*) {
    EngineState& s = State();
    const LoopRecord* found = s.openForCount > 0 ? CurrentLoop(LoopKind::kFor) : nullptr;
    if (found == nullptr) RaiseError(kErrorNextWithoutFor);
    const LoopRecord record = *found;
    const char first = record.increment.empty() ? '\0' : record.increment[0];
    if (first != '!' && first != '%' && first != '@') RaiseError(kErrorSyntax);
    CompileWrittenStatement(record.increment);
    --s.openForCount;
    if (record.threaded) {
        CompileWrittenStatement("until(" + record.variable + ">" + record.limit + ")");
        CompileWrittenStatement("endif()");
    } else {
        CompileWrittenStatement("until(0)");
        // A head without a step runs the plain turns of its loop itself.
        ScriptNode* until = OpenNode();
        while (until != nullptr && KindOf(until) != Operation::Until) until = until->previous;
        auto* head = until != nullptr ? reinterpret_cast<ScriptNode*>(until->operandC) : nullptr;
        if (record.increment == record.variable + "+=1" && head != nullptr) {
            if (const interp::NodeHandler fused = interp::LoopHeadHandler(head->handler)) {
                head->handler = fused;
                CompileTurn(head);
            }
        }
    }
}

// The selector is not evaluated once: each case compares a copy of its text.
void CompileSwitch(StatementCompiler* compiler) {
    ++State().openSwitchCount;
    const std::string selector = ArgumentText(*compiler, kMaxSelectorLength);
    OpenLoop({LoopKind::kSwitch, {}, {}, {}, false, selector});
    FinishNode();
    CompileWrittenStatement("if(0)");
}

void CompileCase(StatementCompiler* compiler) {
    const std::string text = ArgumentText(*compiler, kMaxCaseLength);
    const LoopRecord* found = State().openSwitchCount > 0 ? CurrentLoop(LoopKind::kSwitch) : nullptr;
    if (found == nullptr) RaiseError(kErrorCaseOutsideSwitch);
    const std::string selector = found->selector;
    const std::vector<std::string> values = CaseValues(text);
    std::string comparison;
    if (values.size() == 1) {
        comparison = CaseComparison(selector, values[0]);
    } else {
        comparison = "(";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) comparison += kByteLogicOr;
            comparison += Grouped(CaseComparison(selector, values[i]));
        }
        comparison += ")";
    }
    CompileWrittenStatement("break()endif()");
    CompileWrittenStatement("if(" + comparison + ")");
}

void CompileCaseElse(StatementCompiler*) {
    if (State().openSwitchCount <= 0 || CurrentLoop(LoopKind::kSwitch) == nullptr) {
        RaiseError(kErrorCaseOutsideSwitch);
    }
    CompileWrittenStatement("break()endif()if(1)");
}

void CompileEndswitch(StatementCompiler*) {
    EngineState& s = State();
    if (s.openSwitchCount <= 0) RaiseError(kErrorEndswitchWithoutSwitch);
    --s.openSwitchCount;
    CompileWrittenStatement("break()endif()");
    if (CurrentLoop(LoopKind::kSwitch) == nullptr) RaiseError(kErrorCaseOutsideSwitch);
    CompileWrittenStatement("until(1)");
    // When the cases test alike, the opening if(0) runs the failing ones.
    ScriptNode* until = OpenNode();
    while (until != nullptr && KindOf(until) != Operation::Until) until = until->previous;
    auto* opening = until != nullptr ? reinterpret_cast<ScriptNode*>(until->operandC) : nullptr;
    const auto* endif = opening != nullptr ? reinterpret_cast<const ScriptNode*>(opening->operandC) : nullptr;
    if (endif != nullptr && endif->next != nullptr) {
        if (const interp::NodeHandler chain = interp::CaseChainHandler(opening, endif->next->handler))
            opening->handler = chain;
    }
    // When they compare one plain selector with constants, the switch's
    // Mark evaluates it once and goes to the case that holds.
    interp::FuseSwitchJump(opening != nullptr ? opening->previous : nullptr);
}

// The body's passes are counted in a hidden global "__n", one per do
// statement of the compile, which a script may read and write like any.
void CompileDo(StatementCompiler*) {
    ++State().openDoCount;
    const std::string counter = "%__" + std::to_string(hiddenDoVariables);
    CompileWrittenStatement(counter + "=0");
    OpenLoop({LoopKind::kDo, counter, {}, {}, false, {}});
    ++hiddenDoVariables;
}

// loop() goes round until a break; loop(n) ends after the n-th pass, and
// after the first for n below 1.
void CompileLoop(StatementCompiler* compiler) {
    EngineState& s = State();
    if (s.openDoCount <= 0) RaiseError(kErrorLoopWithoutDo);
    --s.openDoCount;
    const LoopRecord* found = CurrentLoop(LoopKind::kDo);
    if (found == nullptr) RaiseError(kErrorDoWithoutLoop);
    const std::string counter = found->variable;
    const std::string count = ArgumentText(*compiler, kMaxLoopCountLength);
    if (count.empty()) {
        CompileWrittenStatement("until(0)");
        return;
    }
    if (count.size() + counter.size() > static_cast<size_t>(kMaxLoopCountLength))
        RaiseError(kErrorTextTooLong);
    CompileWrittenStatement(counter + "=" + counter + "+1");
    CompileWrittenStatement("until(" + counter + ">=" + Grouped(count) + ")");
}

}  // namespace engine::compiler
