// Arbitrary token lists of constants, variables, operators and parentheses,
// in integer, object-id and float expressions: the check must never read
// outside the list, and whatever it accepts must generate and evaluate
// without undefined behaviour (overflow, shifts, division, conversions),
// ending exactly behind the generated code or with a script error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/interp/expression_generator.h"
#include "engine/interp/expression_test_support.h"
#include "engine/interp/threaded_code.h"

namespace {

using engine::interp::OperandCell;
using engine::interp::testing::TokenList;

constexpr size_t kMaxTokens = 600;

uint32_t Take32(const uint8_t*& data, const uint8_t* end) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && data < end; ++i) value |= uint32_t{*data++} << (8 * i);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::interp;
    if (size < 2) return 0;
    const uint8_t* const end = data + size;
    static const PqWord kTypes[] = {kPqTypeInteger, kPqTypeObject, kPqTypeFloat};
    const PqWord type = kTypes[data[0] % 3];
    const PqWord requested = kTypes[data[1] % 3];
    data += 2;

    VariableEntry whole = testing::MakeVariable(engine::kVariableNumber, 0x80000000u);
    VariableEntry real = testing::MakeVariable(engine::kVariableFloat, 0x7FC00000u);  // NaN
    TokenList list(type, requested);
    for (size_t tokens = 0; data < end && tokens < kMaxTokens; ++tokens) {
        const uint8_t kind = *data++;
        switch (kind % 7) {
            case 0:
                list.Int(static_cast<int32_t>(Take32(data, end)));
                break;
            case 1:
                list.Cell(kCellFloat, static_cast<PqWord>(Take32(data, end)));
                break;
            case 2:
                list.Op(kind / 7 % 19 + 1);
                break;
            case 3:
                list.Open();
                break;
            case 4:
                list.Close();
                break;
            case 5:
                list.Var(whole);
                break;
            default:
                list.Var(real);
                break;
        }
    }
    std::vector<OperandCell>& cells = list.End().cells();
    if (!ValidateExpression(cells.data())) return 0;
    const int32_t count = GenerateExpression(cells.data());
    if (count < 2 || static_cast<size_t>(count) > cells.size()) std::abort();
    const OperandCell* cursor = cells.data();
    try {
        EvaluateNumber(cursor);
        if (cursor != cells.data() + count) std::abort();
    } catch (const engine::ScriptError& error) {
        if (error.code() != 60) std::abort();
    }
    return 0;
}
