// The script class number: random numbers, text to number, trigonometry in
// degrees, rounding and colours. Script floats are single precision, so
// every step computes in float and uses the float functions of <cmath>.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/interp/instruction_call.h"
#include "engine/registry/registry.h"
#include "system/system.h"

namespace engine::classes {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// A float that lies outside the 32-bit range (or is not a number) becomes
// the minimum, as the interpreter's own float-to-integer conversion does.
int32_t WholeFloatToInteger(float whole) {
    if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(whole);
}

// Spans up to 2^32 values: the span is taken in 64 bits, so the full 32-bit
// range (a = INT32_MIN, b = INT32_MAX) draws from every value.
int32_t RandomGet(int32_t a, int32_t b) {
    if (a == b) return a;
    if (b < a) return b;
    const uint64_t span = static_cast<uint64_t>(int64_t{b} - int64_t{a}) + 1;
    const uint64_t offset = uint64_t{SystemRandom()} % span;
    return static_cast<int32_t>(int64_t{a} + static_cast<int64_t>(offset));
}

int32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a text as the language reads a float literal: "0x" and hexadecimal
// digits as a 32-bit integer, anything else as the System library's float
// reading. A run time conversion raises nothing, so hexadecimal digits past
// the eighth shift the first ones out instead of failing.
float Convert(const char* text) {
    if (text == nullptr) return 0.0f;
    while (*text == ' ' || *text == '\t') ++text;
    if (text[0] == '0' && text[1] == 'x') {
        uint32_t value = 0;
        for (const char* p = text + 2; HexDigitValue(*p) >= 0; ++p) {
            value = value << 4 | static_cast<uint32_t>(HexDigitValue(*p));
        }
        return static_cast<float>(static_cast<int32_t>(value));
    }
    return AsciitoFloat(text);
}

float CosGet(float degrees) {
    return std::cos(degrees * kRadiansPerDegree);
}
float SinGet(float degrees) {
    return std::sin(degrees * kRadiansPerDegree);
}
float TanGet(float degrees) {
    return std::tan(degrees * kRadiansPerDegree);
}
float AcosGet(float x) {
    return std::atan2(std::sqrt((x + 1.0f) * (1.0f - x)), x) * kDegreesPerRadian;
}
float AsinGet(float x) {
    return std::atan2(x, std::sqrt((x + 1.0f) * (1.0f - x))) * kDegreesPerRadian;
}
float AtanGet(float x) {
    return std::atan(x) * kDegreesPerRadian;
}
// The first argument is the horizontal component.
float Atan2Get(float x, float y) {
    return std::atan2(y, x) * kDegreesPerRadian;
}
float SqrtGet(float x) {
    return std::sqrt(x);
}

// Away from zero: -1.5 gives -2.
int32_t CeilGet(float x) {
    return WholeFloatToInteger(x >= 0.0f ? std::ceil(x) : std::floor(x));
}
// Toward zero: -1.5 gives -1.
int32_t FloorGet(float x) {
    return WholeFloatToInteger(std::trunc(x));
}

// 2^(y log2 |x|); a negative base gives a negative power only for an odd
// whole exponent and stays positive for an exponent with a fraction.
float PowGet(float x, float y) {
    if (y == 0.0f) return 1.0f;
    const float magnitude = std::exp2(y * std::log2(std::fabs(x)));
    if (x >= 0.0f) return magnitude;
    const bool oddWhole = std::trunc(y) == y && std::fmod(y, 2.0f) != 0.0f;
    return oddWhole ? -magnitude : magnitude;
}

float AbsGet(float x) {
    return std::fabs(x);
}
float ExpGet(float x) {
    return std::exp(x);
}

int32_t DigitConvert(const char* text) {
    if (text == nullptr) return 0;
    return static_cast<signed char>(text[0]);
}

int32_t ColorConvert(int32_t r, int32_t g, int32_t b) {
    const auto channel = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

constexpr auto kFunction = kPqInstructionFunction;

const ClassDef kNumberClass = {"number", 0, 0, 0, nullptr, nullptr, nullptr};

const InstructionDef kNumberInstructions[] = {
    {"random.get", 0, 0, 0, "nn", kFunction, kPqTypeInteger, pq::AdaptHandler<RandomGet>},
    {"convert", 0, 0, 0, "s", kFunction, kPqTypeFloat, pq::AdaptHandler<Convert>},
    {"cos.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<CosGet>},
    {"sin.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<SinGet>},
    {"tan.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<TanGet>},
    {"acos.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<AcosGet>},
    {"asin.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<AsinGet>},
    {"atan.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<AtanGet>},
    {"atan2.get", 0, 0, 0, "ff", kFunction, kPqTypeFloat, pq::AdaptHandler<Atan2Get>},
    {"sqrt.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<SqrtGet>},
    {"ceil.get", 0, 0, 0, "f", kFunction, kPqTypeInteger, pq::AdaptHandler<CeilGet>},
    {"floor.get", 0, 0, 0, "f", kFunction, kPqTypeInteger, pq::AdaptHandler<FloorGet>},
    {"pow.get", 0, 0, 0, "ff", kFunction, kPqTypeFloat, pq::AdaptHandler<PowGet>},
    {"abs.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<AbsGet>},
    {"exp.get", 0, 0, 0, "f", kFunction, kPqTypeFloat, pq::AdaptHandler<ExpGet>},
    {"digit.convert", 0, 0, 0, "s", kFunction, kPqTypeInteger, pq::AdaptHandler<DigitConvert>},
    {"color.convert", 0, 0, 0, "nnn", kFunction, kPqTypeInteger, pq::AdaptHandler<ColorConvert>},
};

template <auto Function>
constexpr interp::FloatFunctionRow kFloatFunction = {pq::AdaptHandler<Function>, Function};

// The rows that take a float and give a float worked out of it alone: a
// caller holding the argument may call the function instead of the handler.
const interp::FloatFunctionRow kFloatFunctions[] = {
    kFloatFunction<CosGet>,  kFloatFunction<SinGet>,  kFloatFunction<TanGet>,
    kFloatFunction<AcosGet>, kFloatFunction<AsinGet>, kFloatFunction<AtanGet>,
    kFloatFunction<SqrtGet>, kFloatFunction<AbsGet>,  kFloatFunction<ExpGet>,
};

}  // namespace

void RegisterNumberClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kNumberClass);
    for (const InstructionDef& row : kNumberInstructions) host->AddInstruction(cls, &row);
    interp::PublishFloatFunctions(kFloatFunctions, static_cast<int32_t>(std::size(kFloatFunctions)));
    SystemInitRandom(static_cast<int32_t>(std::lround(TimerRead())));
}

}  // namespace engine::classes
