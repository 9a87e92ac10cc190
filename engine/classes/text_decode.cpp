// The instruction decode, added by name to the class text: hexadecimal text
// of a block wrapped with RSA-OAEP, unwrapped with the System library's big-
// number routines. The engine holds no key: the modulus and private exponent
// are configuration values of the viewer's own section (which scripts cannot
// write), so a viewer without them decodes nothing.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/registry/registry.h"
#include "system/big_number.h"
#include "system/system.h"

namespace engine::classes {
namespace {

constexpr int32_t kMaxDecodedLength = 4095;
constexpr int32_t kMaxKeyHexLength = 2 * kBigNumberMaxBytes;

std::array<char, kMaxDecodedLength + 1> decoded;

int32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // any other character counts as the digit 0
}

// Two digits per byte; a last odd digit is ignored.
std::vector<uint8_t> BytesOfHex(const char* text, size_t length) {
    std::vector<uint8_t> bytes(length / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
    }
    return bytes;
}

// The configuration value as bytes; empty when it is missing.
std::vector<uint8_t> KeyValue(const char* key) {
    std::vector<char> text(kMaxKeyHexLength + 1);
    const int32_t length =
        GetConfigurationString(nullptr, key, text.data(), static_cast<int32_t>(text.size()));
    if (length <= 0) return {};
    return BytesOfHex(text.data(), static_cast<size_t>(length));
}

// 0 (no text) when the text is too short, no key is configured, or the block
// was not wrapped for the configured key.
const char* Decode(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    if (length < 2) return nullptr;
    const std::vector<uint8_t> modulus = KeyValue(kDecodeModulusKey);
    const std::vector<uint8_t> exponent = KeyValue(kDecodeExponentKey);
    if (modulus.empty() || exponent.empty()) return nullptr;
    const std::vector<uint8_t> block = BytesOfHex(text, length);
    if (block.size() > size_t{kBigNumberMaxBytes}) return nullptr;

    const BigNumberRoutines* routines = GetBigNumber();
    if (routines == nullptr || routines->sizeBytes < static_cast<int32_t>(sizeof(BigNumberRoutines))) {
        return nullptr;
    }
    std::array<uint8_t, kMaxDecodedLength> secret{};
    const int32_t secretLength = routines->unwrapSecret(
        modulus.data(), static_cast<int32_t>(modulus.size()), exponent.data(),
        static_cast<int32_t>(exponent.size()), block.data(), static_cast<int32_t>(block.size()),
        secret.data(), static_cast<int32_t>(secret.size()));
    if (secretLength <= 0) return nullptr;
    std::memcpy(decoded.data(), secret.data(), static_cast<size_t>(secretLength));
    decoded[static_cast<size_t>(secretLength)] = '\0';
    return decoded.data();
}

const InstructionDef kDecodeRow = {
    "decode", 0, 0, 0, "s", kPqInstructionFunction, kPqTypeString, pq::AdaptHandler<Decode>};

}  // namespace

void RegisterTextDecode() {
    registry::Host()->AddInstructionByClassName("text", &kDecodeRow);
}

}  // namespace engine::classes
