// The class terminal (system names, configuration values in the scripts'
// own section) and text.decode with and without a configured key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/classes/builtin_classes.h"
#include "engine/classes/classes_test_support.h"
#include "system/big_number.h"
#include "system/system.h"

namespace engine::classes {
namespace {

using testing::AsInteger;
using testing::AsText;
using testing::Call;
using testing::ClassesTest;
using testing::RaisedBy;
using testing::TextWord;

using TerminalClass = ClassesTest;

// Every value these tests write lies in this section of the scripts' own.
constexpr const char* kSection = "ClassesTest";

// Reads a value directly from the configuration, past the script class, so the tests can see where
// a script's write really landed. The marker stands for a result of 0, which lets two absent
// values compare equal.
std::string EngineValue(const char* section, const char* key) {
    char value[256] = {};
    if (GetConfigurationString(section, key, value, sizeof value) == 0) return "<missing>";
    return value;
}

TEST_F(TerminalClass, ConfigurationValuesRoundTripInTheScriptsOwnSection) {
    // Both setters write through the class first; the checks below then read the values back
    // through the class and, for the text, directly.
    Call("terminal", "configuration.variable.string.set", "sss",
         {TextWord(kSection), TextWord("Greeting"), TextWord("hello there")});
    Call("terminal", "configuration.variable.long.set", "ssn", {TextWord(kSection), TextWord("Count"), -42});

    EXPECT_EQ(AsText(Call("terminal", "configuration.variable.string.get", "ss",
                          {TextWord(kSection), TextWord("Greeting")})),
              "hello there");
    EXPECT_EQ(AsInteger(Call("terminal", "configuration.variable.long.get", "ss",
                             {TextWord(kSection), TextWord("Count")})),
              -42);
    // ScriptSection joins the scripts' section and the given one with a backslash, so
    // "ClassesTest" becomes "Scripts\ClassesTest". The read of the bare name after it proves that
    // the prefix was not skipped.
    EXPECT_EQ(EngineValue("Scripts\\ClassesTest", "Greeting"), "hello there");
    EXPECT_EQ(EngineValue(kSection, "Greeting"), "<missing>") << "never beside the scripts' section";

    // StringGet hands out its new buffer even when the key is not found, so a script gets an empty
    // text here and not null. For numbers a missing value reads as 0, the same as a stored 0.
    EXPECT_EQ(AsText(Call("terminal", "configuration.variable.string.get", "ss",
                          {TextWord(kSection), TextWord("NeverWritten")})),
              "");
    EXPECT_EQ(AsInteger(Call("terminal", "configuration.variable.long.get", "ss",
                             {TextWord(kSection), TextWord("NeverWritten")})),
              0);
}

TEST_F(TerminalClass, AScriptCannotOverwriteTheEnginesOwnSettings) {
#if !defined(_WIN32)
    // Natively the configuration is the test's own file; on Windows the
    // values already there are kept as they are.
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "1.71", 4), 1);
    // The last argument is the text's length without its terminator, 11 for "/opt/viewer".
    ASSERT_EQ(SetConfigurationString(nullptr, "InstallPath", "/opt/viewer", 11), 1);
#endif
    // Taken before the scripts' writes. Where a setting does not exist both reads give
    // "<missing>", so the comparison also catches a write that creates it.
    const std::string version = EngineValue(nullptr, "Version");
    const std::string installPath = EngineValue(nullptr, "InstallPath");

    // Null selects the engine's own section in a direct call, so these are the two section
    // arguments most likely to reach it. ScriptSection maps both to the bare scripts' section. The
    // cast is needed because a plain nullptr would keep the list from having one element type.
    for (const char* section : {"", static_cast<const char*>(nullptr)}) {
        Call("terminal", "configuration.variable.string.set", "sss",
             {TextWord(section), TextWord("Version"), TextWord("9.99")});
        Call("terminal", "configuration.variable.long.set", "ssn",
             {TextWord(section), TextWord("InstallPath"), 7});
    }
    EXPECT_EQ(EngineValue(nullptr, "Version"), version);
    EXPECT_EQ(EngineValue(nullptr, "InstallPath"), installPath);
    // The script reads back what it wrote, from its own section.
    EXPECT_EQ(AsText(Call("terminal", "configuration.variable.string.get", "ss",
                          {TextWord(""), TextWord("Version")})),
              "9.99");
    EXPECT_EQ(AsInteger(Call("terminal", "configuration.variable.long.get", "ss",
                             {TextWord(""), TextWord("InstallPath")})),
              7);
}

TEST_F(TerminalClass, SystemNamesAndIdentityComeFromTheSystemLibrary) {
    EXPECT_EQ(AsText(Call("terminal", "name.get", "")), SystemGetOperatingSystemString());
    EXPECT_EQ(AsText(Call("terminal", "processor.name.get", "")), ProcessorGetName());
    // The class returns only the first number; the second is here because the call fills two.
    int32_t first = 0;
    int32_t second = 0;
    SystemGetProductID(1, &first, &second);
    EXPECT_EQ(AsInteger(Call("terminal", "identity.number.get", "")), first);
}

// A 1024-bit RSA key pair with public exponent 65537, for tests only.
const char kModulusHex[] =
    "e7b350b80dfeba5ce52f9a7f8d5a6266a79cea622b8c77b9bda3c17face2be5ee19b34a7191cef95a318da7f2c9e56c7b40aaa65"
    "17999d5c3597a93587bfbda38d3b3d2a908be79a8e0ccb08de42a9ec9ec68422b383872d78160de103841847d19436c7baac9ccb"
    "53658c81d17dd30c5ad2c01cb468123dfbe9ecc2c1d79d75";
const char kPrivateExponentHex[] =
    "c16df99d2e51d1d36ba1ea2142288aad98906f3bb58f770421456c6ce230092dbcba8da2525ccdc6e67a012eda58f5a992acb4c3"
    "e087e5ceed0ec7bc60afb9e81154c0423535388e292a0e63a4d04085e75d64f62f833316d83281a3b9efd551ee50a0a39da2cb8c"
    "6d6f4b7e14d3f6683b742ced260e76d60aceb2b0166ba6a1";

std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    // A last odd digit is left out, as in decode. Unlike decode, a pair such as "zz" makes
    // std::stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string ToHex(const std::vector<uint8_t>& bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        // The upper half goes first, the order in which decode joins digits: 0xAF gives 10, then
        // 15, so "af".
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The secret wrapped for the test key, as decode's hexadecimal text.
std::string Wrapped(std::string_view secret, bool upper) {
    const std::vector<uint8_t> modulus = FromHex(kModulusHex);
    // 65537 with the highest byte first: 1 * 65536 + 0 * 256 + 1.
    const uint8_t publicExponent[] = {0x01, 0x00, 0x01};
    std::vector<uint8_t> block(modulus.size());
    const int32_t length = GetBigNumber()->wrapSecret(
        modulus.data(), static_cast<int32_t>(modulus.size()), publicExponent, sizeof publicExponent,
        reinterpret_cast<const uint8_t*>(secret.data()), static_cast<int32_t>(secret.size()), block.data(),
        static_cast<int32_t>(block.size()));
    // An ASSERT cannot be used in a function that returns a value, so after a failed wrap the
    // caller still gets a text.
    EXPECT_EQ(length, static_cast<int32_t>(block.size()));
    return ToHex(block, upper);
}

class TextDecode : public ClassesTest {
protected:
    // Removes the key again: on Windows the values outlive the test.
    void TearDown() override {
        // Empty values are enough to disable the key, since KeyValue turns a length of 0 into no
        // bytes and decode then returns null.
        SetKey("", "");
        ClassesTest::TearDown();
    }
    // Decode reads the key on each call, so a change holds from the next Decode on. A failed
    // ASSERT leaves only this function; the calling test goes on.
    static void SetKey(const char* modulus, const char* exponent) {
        ASSERT_EQ(SetConfigurationString(nullptr, kDecodeModulusKey, modulus,
                                         static_cast<int32_t>(std::strlen(modulus))),
                  1);
        ASSERT_EQ(SetConfigurationString(nullptr, kDecodeExponentKey, exponent,
                                         static_cast<int32_t>(std::strlen(exponent))),
                  1);
    }
    static std::string Decode(const std::string& text) {
        return AsText(Call("text", "decode", "s", {TextWord(text.c_str())}));
    }
};

TEST_F(TextDecode, DecodesWithTheConfiguredKeyOnly) {
    const std::string lower = Wrapped("Level 3 code: swordfish", false);
    const std::string upper = Wrapped("Level 3 code: swordfish", true);

    SetKey("", "");
    EXPECT_EQ(Decode(lower), "<null>") << "the engine holds no key of its own";
    // Half a key must be refused just like none.
    SetKey(kModulusHex, "");
    EXPECT_EQ(Decode(lower), "<null>");

    SetKey(kModulusHex, kPrivateExponentHex);
    EXPECT_EQ(Decode(lower), "Level 3 code: swordfish");
    EXPECT_EQ(Decode(upper), "Level 3 code: swordfish");

    // A character that is no hexadecimal digit counts as the digit 0.
    std::string stray = lower;
    // Only a '0' may be replaced: 'z' also counts as 0, so the block's bytes stay the same, while
    // replacing another digit would alter them.
    const size_t zero = stray.find('0');
    ASSERT_NE(zero, std::string::npos);
    stray[zero] = 'z';
    EXPECT_EQ(Decode(stray), "Level 3 code: swordfish");
}

TEST_F(TextDecode, RefusesShortAlteredAndForeignTexts) {
    SetKey(kModulusHex, kPrivateExponentHex);
    std::string altered = Wrapped("secret", false);
    // Picks a digit that differs from the present one, so the block really changes: digit 40 is
    // the upper half of byte 20.
    altered[40] = altered[40] == '0' ? '1' : '0';

    // The first two texts fail the minimum of two digits. The altered block and the one cut to 64
    // digits, 32 bytes, get as far as unwrapSecret and must be refused there.
    for (const std::string& text :
         {std::string(), std::string("7"), altered, std::string(Wrapped("secret", false), 0, 64)}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Decode(text), "<null>");
    }
}

}  // namespace
}  // namespace engine::classes
