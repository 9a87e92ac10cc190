// One recursive-descent parser serves both the check and the rewrite: the
// check only walks the tokens, the rewrite also writes cells. The rewrite
// writes behind where it reads: every token gives at most as many cells as
// it holds, and an operator's cell is written only after its right operand,
// so the output is postfix and never overtakes the input.
#include "engine/interp/expression_generator.h"

#include <algorithm>
#include <cstring>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/call_sum_mark.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {

namespace {

constexpr int32_t kErrorSyntax = 2;
constexpr int32_t kErrorProcedureInExpression = 39;
constexpr PqWord kCellBytes = sizeof(OperandCell);
constexpr int32_t kMaxIndexGroups = 2;

bool IsIntegerType(PqWord type) {
    return type == kPqTypeInteger || type == kPqTypeObject;
}

// A generated numeric run: its header's length word covers it.
const OperandCell* StepGeneratedRun(const OperandCell* run) {
    const PqWord bytes = run->value;
    if (bytes < 2 * kCellBytes || bytes % kCellBytes != 0) return nullptr;
    return run + bytes / kCellBytes;
}

// A string run: its header, its tokens and its end cell.
const OperandCell* StepStringRun(const OperandCell* run) {
    const OperandCell* position = run + 1;
    while (position != nullptr && position->type != kCellEnd) position = StepToken(position);
    return position != nullptr ? position + 1 : nullptr;
}

const OperandCell* StepEndCell(const OperandCell* position) {
    return position != nullptr && position->type == kCellEnd ? position + 1 : nullptr;
}

const OperandCell* StepFunctionArguments(const ProcedureEntry& procedure, const OperandCell* position) {
    for (int32_t i = 0; i < kPqMaxParameters && procedure.parameterKinds[i] != 0 && position != nullptr;
         ++i) {
        switch (procedure.parameterKinds[i]) {
            case kPqParameterString:
                position = StepStringRun(position);
                break;
            case kPqParameterLabel:
                break;  // bound by the compiler, no run
            case kPqParameterProcedure:
                position += 4;
                break;
            default:
                position = StepGeneratedRun(position);
                break;
        }
    }
    return StepEndCell(position);
}

const OperandCell* StepInstructionArguments(const InstructionEntry& instruction,
                                            const OperandCell* position) {
    const char* signature = instruction.signature != nullptr ? instruction.signature : "";
    for (int32_t i = 0; i < kPqMaxParameters && signature[i] != '\0' && position != nullptr; ++i) {
        switch (signature[i]) {
            case 's':
            case 'S':
                position = StepStringRun(position);
                break;
            case 'l':
                position += 3;
                break;
            case 'n':
            case 'f':
            case 'h':
            case 'N':
            case 'F':
            case 'H':
                position = StepGeneratedRun(position);
                break;
            default:
                break;  // a letter the compiler writes no run for
        }
        position = StepEndCell(position);
    }
    return StepEndCell(position);
}

MicroOp BinaryMicroOp(PqWord code, bool isFloat) {
    switch (code) {
        case kOpAdd:
            return isFloat ? MicroOp::FloatAdd : MicroOp::IntAdd;
        case kOpSubtract:
            return isFloat ? MicroOp::FloatSub : MicroOp::IntSub;
        case kOpShiftLeft:
            return MicroOp::ShiftLeft;
        case kOpShiftRight:
            return MicroOp::ShiftRight;
        case kOpShiftRightArith:
            return MicroOp::ShiftRightArith;
        case kOpBitAnd:
            return MicroOp::BitAnd;
        case kOpBitOr:
            return MicroOp::BitOr;
        case kOpBitXor:
            return MicroOp::BitXor;
        case kOpMultiply:
            return isFloat ? MicroOp::FloatMul : MicroOp::IntMul;
        case kOpDivide:
            return isFloat ? MicroOp::FloatDiv : MicroOp::IntDiv;
        case kOpRemainder:
            return isFloat ? MicroOp::FloatMod : MicroOp::IntMod;
        case kOpEqual:
            return isFloat ? MicroOp::FloatEq : MicroOp::IntEq;
        case kOpNotEqual:
            return isFloat ? MicroOp::FloatNe : MicroOp::IntNe;
        case kOpLess:
            return isFloat ? MicroOp::FloatLt : MicroOp::IntLt;
        case kOpLessEqual:
            return isFloat ? MicroOp::FloatLe : MicroOp::IntLe;
        case kOpGreater:
            return isFloat ? MicroOp::FloatGt : MicroOp::IntGt;
        case kOpGreaterEqual:
            return isFloat ? MicroOp::FloatGe : MicroOp::IntGe;
        case kOpLogicAnd:
            return MicroOp::LogicAnd;
        default:
            return MicroOp::LogicOr;
    }
}

// The call micro-operation for a result type: plain when it is the
// generation type or both are integer types, else converting.
MicroOp CallMicroOp(PqWord resultType, PqWord generationType, MicroOp plain) {
    const int32_t offset =
        resultType == generationType || (IsIntegerType(resultType) && IsIntegerType(generationType)) ? 0
        : generationType == kPqTypeFloat                                                             ? 2
                                                                                                     : 1;
    return static_cast<MicroOp>(static_cast<int32_t>(plain) + offset);
}

class Parser {
public:
    Parser(OperandCell* header, bool generate)
        : header_(header),
          generate_(generate),
          in_(header + 1),
          out_(header + 1),
          generationType_(header->type) {}

    bool Run() {
        if (!Next() || !Level(1)) return false;
        if (currentType_ != kCellEnd) return Fail();
        if (generate_) FinishGeneration();
        return true;
    }

    int32_t CellCount() const { return static_cast<int32_t>(out_ - header_); }

private:
    // The two-operand level of an operator code, loosest first (1 to 4);
    // 0 for a code no level takes.
    static int32_t LevelOf(PqWord code) {
        if (code >= kOpAdd && code <= kOpBitXor) return 3;
        if (code >= kOpMultiply && code <= kOpRemainder) return 4;
        if (code >= kOpEqual && code <= kOpGreaterEqual) return 2;
        if (code == kOpLogicAnd || code == kOpLogicOr) return 1;
        return 0;
    }

    bool IsFloat() const { return generationType_ == kPqTypeFloat; }
    bool AtOperator(PqWord code) const { return currentType_ == kCellOperator && currentValue_ == code; }
    bool AtParenthesis(PqWord which) const {
        return currentType_ == kCellParenthesis && currentValue_ == which;
    }

    bool Fail() {
        if (generate_) RaiseError(kErrorSyntax);
        return false;
    }

    void Emit(MicroOp op, PqWord operand, int32_t depthChange) {
        out_->type = MicroOpWord(op);
        out_->value = operand;
        NoteLean(op, out_);
        ++out_;
        depth_ += depthChange;
        if (depth_ > maxDepth_) maxDepth_ = depth_;
    }

    // A constant or plain variable pushed last is the whole right operand
    // of the operator that follows it at once: the two become one cell
    // that takes the operand from its own word, and the push never was.
    void EmitPush(MicroOp push, PqWord operand) {
        const int32_t deepestBefore = maxDepth_;
        Emit(push, operand, 1);
        lastPush_ = out_ - 1;
        lastPushOp_ = push;
        deepestBeforePush_ = deepestBefore;
    }

    void EmitBinary(MicroOp op) {
        if (lastPush_ == out_ - 1) {
            const MicroOp fused =
                lastPushOp_ == MicroOp::PushConst ? WithConstOperand(op) : WithVarOperand(op);
            lastPush_->type = MicroOpWord(fused);
            NoteLean(fused, lastPush_);
            lastPush_ = nullptr;
            depth_ -= 1;
            maxDepth_ = deepestBeforePush_;
            return;
        }
        Emit(op, 0, -1);
    }

    // Keeps the micro-operation of the cell at cell while the expression
    // can still run in the lean evaluator: while every cell so far is one
    // it runs and the expression is short enough to be kept here.
    void NoteLean(MicroOp op, const OperandCell* cell) {
        const auto index = static_cast<size_t>(cell - (header_ + 1));
        const PqWord word = index < kMaxLeanCells ? LeanMicroOpWord(op) : 0;
        if (word == 0) {
            lean_ = false;
            return;
        }
        leanWords_[index] = word;
    }

    // A lean expression's cells take the lean evaluator's routines and its
    // return cell the word that sends evaluations there.
    void MakeLean() {
        OperandCell* const last = out_ - 1;
        for (OperandCell* cell = header_ + 1; cell <= last; ++cell) {
            const PqWord word = leanWords_[static_cast<size_t>(cell - (header_ + 1))];
            if (word != kCopiedCell) cell->type = word;
        }
        last->value = LeanReturnOperand(std::max(maxDepth_, leanRoom_));
    }

    // Copies the cells behind an operand's own cell (index groups, argument
    // runs) behind the cell just written.
    void CopyRuns(const OperandCell* from, const OperandCell* to) {
        const auto count = static_cast<size_t>(to - from);
        if (count != 0) {
            std::memmove(out_, from, count * sizeof(OperandCell));
            lean_ = false;  // the runs' own cells are no micro-operations
        }
        out_ += count;
    }

    // An element's index groups. When each is one plain variable or
    // constant, the lean evaluator reads them in place: the expression stays
    // lean, keeping the copied cells as they are, and needs the room each
    // index's evaluation would have checked, one value above the element's
    // push.
    void CopyIndexes(const OperandCell* from, const OperandCell* to) {
        if (!LeanReadsIndexes(from, to)) {
            CopyRuns(from, to);
            return;
        }
        if (from != to) leanRoom_ = std::max(leanRoom_, depth_ + 1);
        for (const OperandCell* cell = from; cell != to; ++cell) {
            const auto index = static_cast<size_t>(out_ - (header_ + 1));
            if (index >= kMaxLeanCells) {
                lean_ = false;
            } else {
                leanWords_[index] = kCopiedCell;
            }
            *out_++ = *cell;
        }
    }

    // Reads the token at the input position; an operand is written out as
    // it is read. The end cell stays the current token.
    bool Next() {
        const OperandCell* token = in_;
        currentType_ = token->type;
        currentValue_ = token->value;
        if (currentType_ == kCellEnd) return true;
        const OperandCell* after = StepToken(token);
        if (after == nullptr) return Fail();
        in_ = const_cast<OperandCell*>(after);
        if (generate_) EmitOperand(token + 1, after);
        return true;
    }

    void EmitOperand(const OperandCell* runs, const OperandCell* after) {
        switch (currentType_) {
            case kCellInteger: {
                const auto value = static_cast<int32_t>(LowWord(currentValue_));
                EmitPush(MicroOp::PushConst,
                         IsFloat() ? static_cast<PqWord>(IntToFloatBits(value)) : WordOf(value));
                break;
            }
            case kCellFloat:
            case kCellWord:
                EmitPush(MicroOp::PushConst, currentValue_);
                break;
            case kCellVariable: {
                const auto& variable = *reinterpret_cast<const VariableEntry*>(currentValue_);
                const bool toFloat = IsFloat() && (variable.flags & kVariableFloat) == 0;
                if ((variable.flags & kVariableArray) != 0 || runs != after) {
                    Emit(toFloat ? MicroOp::PushElementToFloat : MicroOp::PushElement, currentValue_, 1);
                    CopyIndexes(runs, after);
                } else if (toFloat) {
                    Emit(MicroOp::PushVarToFloat, currentValue_, 1);
                } else {
                    EmitPush(MicroOp::PushVar, currentValue_);
                }
                break;
            }
            case kCellFunction: {
                const auto& procedure = *reinterpret_cast<const ProcedureEntry*>(currentValue_);
                const MicroOp plain =
                    State().interpreterMode == 0 ? MicroOp::CallFunction : MicroOp::CallFunctionFree;
                Emit(CallMicroOp(procedure.resultType, generationType_, plain), currentValue_, 1);
                CopyRuns(runs, after);  // with the end cell, which the call consumes
                break;
            }
            case kCellInstruction: {
                const auto& instruction = *reinterpret_cast<const InstructionEntry*>(currentValue_);
                Emit(CallMicroOp(static_cast<PqWord>(instruction.resultType), generationType_,
                                 MicroOp::CallInstr),
                     currentValue_, 1);
                CopyRuns(runs, after - 1);  // the end cell goes
                break;
            }
            default:
                break;
        }
    }

    // An operand and the operators behind it of level and tighter ones, each
    // with its right operand: what binds more tightly than it, so an
    // operator of the same level after it groups to the left. One call per
    // operator, not one per level and operand.
    bool Level(int32_t level) {
        if (!Negation()) return false;
        while (currentType_ == kCellOperator) {
            const int32_t operatorLevel = LevelOf(currentValue_);
            if (operatorLevel < level) return true;  // a looser level's, or no level's
            const PqWord code = currentValue_;
            if (!Next() || !Level(operatorLevel + 1)) return false;
            if (generate_) EmitBinary(BinaryMicroOp(code, IsFloat()));
        }
        return true;
    }

    bool Negation() {
        if (AtOperator(kOpSubtract)) {
            if (!Next() || !Primary()) return false;
            if (generate_) Emit(IsFloat() ? MicroOp::FloatNeg : MicroOp::IntNeg, 0, 0);
            return true;
        }
        return Primary();
    }

    bool Primary() {
        if (AtParenthesis(kParenOpen)) {
            if (++nesting_ > kMaxParenthesisNesting) return Fail();
            // Postfix cells already hold a group's order, so its marks are
            // written only when it opens the expression: a group that is
            // the whole expression must not pass for a plain variable where
            // an argument has to name one.
            const bool marked = out_ == header_ + 1;
            if (generate_ && marked) Emit(MicroOp::OpenParen, 0, 1);
            if (!Next()) return false;
            if (AtParenthesis(kParenClose)) return Fail();
            if (!Level(1)) return false;
            if (!AtParenthesis(kParenClose)) return Fail();
            if (generate_ && marked) Emit(MicroOp::CloseParen, 0, -1);
            --nesting_;
            return Next();
        }
        switch (currentType_) {
            case kCellVariable:
            case kCellInteger:
            case kCellFunction:
            case kCellWord:
            case kCellInstruction:
            case kCellFloat:
                return Next();
            default:
                return Fail();  // an operator, a parenthesis, an end or a stray cell
        }
    }

    void FinishGeneration() {
        const PqWord requestedType = header_->value;
        MicroOp last = MicroOp::Return;
        if (IsIntegerType(generationType_) && !IsIntegerType(requestedType)) last = MicroOp::ReturnToFloat;
        if (generationType_ == kPqTypeFloat && requestedType != kPqTypeFloat) last = MicroOp::ReturnToInt;
        Emit(last, maxDepth_, 0);
        header_->value = (out_ - header_) * kCellBytes;
        if (lean_) {
            MakeLean();
        } else if (out_ - header_ >= 3) {
            // A plain operation reads no word of its own: it carries the
            // two-call mark, so a call does not walk the cells again.
            OperandCell* const operation = out_ - 2;
            if (operation->value == 0) operation->value = CallSumMarkOf(header_, out_ - 1);
        }
    }

    OperandCell* header_;
    bool generate_;
    OperandCell* in_;
    OperandCell* out_;
    PqWord generationType_;
    PqWord currentType_ = kCellEnd;
    PqWord currentValue_ = 0;
    int32_t nesting_ = 0;
    int32_t depth_ = 0;
    int32_t maxDepth_ = 0;
    // The last constant or plain variable push written, while it can still
    // take in its operator.
    OperandCell* lastPush_ = nullptr;
    MicroOp lastPushOp_ = MicroOp::PushConst;
    int32_t deepestBeforePush_ = 0;
    // Longer expressions run in the full evaluator; they are rare, and
    // their own work outweighs the entry the lean one saves.
    static constexpr size_t kMaxLeanCells = 32;
    // What leanWords_ holds for a copied cell that keeps its words: no
    // routine's word is 0.
    static constexpr PqWord kCopiedCell = 0;
    bool lean_ = true;
    // The lean evaluator's word of each cell, as noted when it was written.
    PqWord leanWords_[kMaxLeanCells] = {};
    // The room a lean expression needs beyond its own depth, for the
    // indexes it reads.
    int32_t leanRoom_ = 0;
};

}  // namespace

const OperandCell* StepToken(const OperandCell* token) {
    switch (token->type) {
        case kCellVariable: {
            const OperandCell* position = token + 1;
            for (int32_t i = 0; i < kMaxIndexGroups && position != nullptr && position->type == kCellIndex;
                 ++i) {
                position = StepGeneratedRun(position + 1);
            }
            return position;
        }
        case kCellFunction: {
            const auto* procedure = reinterpret_cast<const ProcedureEntry*>(token->value);
            if (procedure == nullptr) return nullptr;
            if (procedure->resultType == kPqTypeNone) RaiseError(kErrorProcedureInExpression);
            return StepFunctionArguments(*procedure, token + 1);
        }
        case kCellInstruction: {
            const auto* instruction = reinterpret_cast<const InstructionEntry*>(token->value);
            if (instruction == nullptr) return nullptr;
            return StepInstructionArguments(*instruction, token + 1);
        }
        default:
            return token + 1;
    }
}

bool ValidateExpression(const OperandCell* header) {
    // The check never writes, so the cells may be read-only.
    Parser parser(const_cast<OperandCell*>(header), false);
    return parser.Run();
}

int32_t GenerateExpression(OperandCell* header) {
    if (header->type == kPqTypeString) return 0;
    Parser parser(header, true);
    parser.Run();
    return parser.CellCount();
}

}  // namespace engine::interp
