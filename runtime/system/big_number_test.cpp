/*
 * Checks the table returned by GetBigNumber against fixed answers for the arithmetic, then against
 * one RSA key pair for wrapping and unwrapping. Operands start as hex text, become big-endian byte
 * vectors through FromHex and go in as pointer and length; results come back as text through
 * ToHex. Since a result fills its whole buffer, the size of the output vector sets the width, and
 * the expected strings carry the leading zeros. The wrapping tests share a fixture in which an
 * empty vector stands for a failed call.
 */
#include "system/big_number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "system/system.h"

namespace {

using Bytes = std::vector<uint8_t>;

// With an odd number of digits the first one gets a byte of its own, so "123" becomes 01 23. Empty
// text gives an empty vector, which the routines read as zero.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    if (hex.size() % 2 != 0)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(0, 1)), nullptr, 16)));
    for (size_t i = hex.size() % 2; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// Two lowercase digits per byte, leading zeros kept, so expected strings must be lowercase and of
// full width.
std::string ToHex(const Bytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

int32_t Size(const Bytes& bytes) {
    return static_cast<int32_t>(bytes.size());
}

const BigNumberRoutines& Routines() {
    const BigNumberRoutines* routines = GetBigNumber();
    EXPECT_NE(routines, nullptr);
    // Ties the table to the struct layout this test was compiled with; a differing number of
    // routines shows up here.
    EXPECT_EQ(routines->sizeBytes, static_cast<int32_t>(sizeof(BigNumberRoutines)));
    return *routines;
}

// Returns the result as hex of exactly width bytes, or "failed", which can never equal hex text.
std::string Power(const std::string& base, const std::string& exponent, const std::string& modulus,
                  int32_t width) {
    const Bytes b = FromHex(base), e = FromHex(exponent), m = FromHex(modulus);
    // The filler makes a byte the routine leaves unwritten visible: 24 in four bytes would read
    // eeeeee18 instead of 00000018.
    Bytes out(static_cast<size_t>(width), 0xEE);
    if (!Routines().modularPower(b.data(), Size(b), e.data(), Size(e), m.data(), Size(m), out.data(),
                                 width)) {
        return "failed";
    }
    return ToHex(out);
}

TEST(BigNumber, RaisesToAPowerModuloANumber) {
    // 4^13 mod 497 = 445; 2^10 mod 1000 = 24; x^0 mod m = 1; anything mod 1 = 0.
    EXPECT_EQ(Power("04", "0d", "01f1", 2), "01bd");
    // The base has a leading zero byte and the result is wider than the modulus, so the answer
    // 0x18 must come out padded.
    EXPECT_EQ(Power("0002", "0a", "03e8", 4), "00000018");
    EXPECT_EQ(Power("1234", "", "07", 1), "01");
    EXPECT_EQ(Power("1234", "05", "01", 1), "00");
    EXPECT_EQ(Power("", "05", "07", 1), "00");
    // A 512-bit case, computed independently with Python's pow().
    EXPECT_EQ(
        Power("0fcb44b3fcba4843d2380b6a8c10562b7b994e16150e5651b8d96afd054b7eefd264cddd432a89335f8543633822dc"
              "e77a0"
              "071a93b4ed9728c21aecb511609d7",
              "f2f5f9331da21c2dd22c55f70f49279a6409a0be3336e39f35e5e9a10f422b965679b215bdf4cb40426b3d8cc64877"
              "9950"
              "04857e61f3a5b50337f2143e4f1740",
              "caceb86f95b686c534ba5acef0867ff78698e95fb8d058ea97da1b729ffe1d996861072c1e753a938661abe05b1b90"
              "b467"
              "62b34f4e26ea8e603235a1e58e1b1d",
              64),
        "08db357f58ae3c3370a2152fc34d6c00e20b36e2f8777b1a83c79cae141ecd66eede24af031ed57fe1a40ef49ddb51d20218"
        "20b8322b4a0904a6a2ed1c373d13");
    EXPECT_EQ(Power("02", "05", "", 1), "failed");      // zero modulus
    EXPECT_EQ(Power("02", "05", "0000", 1), "failed");  // zero modulus with leading zeros
    EXPECT_EQ(Power("02", "0a", "03e8", 0), "failed");  // 24 needs a byte
}

TEST(BigNumber, AddsSubtractsAndMultiplies) {
    const BigNumberRoutines& r = Routines();
    // a is 2^64 - 1, so adding 1 carries through all eight bytes into a ninth.
    const Bytes a = FromHex("ffffffffffffffff"), b = FromHex("01");
    Bytes out(9);
    ASSERT_EQ(r.add(a.data(), Size(a), b.data(), Size(b), out.data(), Size(out)), 1);
    EXPECT_EQ(ToHex(out), "010000000000000000");
    // The subtraction below reads out again, so this refused call must also leave the nine-byte
    // sum as it was.
    EXPECT_EQ(r.add(a.data(), Size(a), b.data(), Size(b), out.data(), 8), 0);  // the carry does not fit

    // The result overwrites the first operand, so the routine has to cope with that overlap: 2^64
    // - 1, still nine bytes wide.
    ASSERT_EQ(r.subtract(out.data(), Size(out), b.data(), Size(b), out.data(), Size(out)), 1);  // in place
    EXPECT_EQ(ToHex(out), "00ffffffffffffffff");
    EXPECT_EQ(r.subtract(b.data(), Size(b), a.data(), Size(a), out.data(), Size(out)),
              0);  // would go below zero

    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, which needs all 16 bytes.
    Bytes product(16);
    ASSERT_EQ(r.multiply(a.data(), Size(a), a.data(), Size(a), product.data(), Size(product)), 1);
    EXPECT_EQ(ToHex(product), "fffffffffffffffe0000000000000001");
    // A null pointer is a valid zero only with length 0; the same pointer with length 1 is refused
    // below. The zero product must also clear the previous one from the buffer.
    EXPECT_EQ(r.multiply(a.data(), Size(a), nullptr, 0, product.data(), Size(product)), 1);  // times zero
    EXPECT_EQ(ToHex(product), "00000000000000000000000000000000");
    EXPECT_EQ(r.multiply(a.data(), Size(a), nullptr, 1, product.data(), Size(product)), 0);
    EXPECT_EQ(r.multiply(a.data(), -1, b.data(), Size(b), product.data(), Size(product)), 0);
    const Bytes huge(kBigNumberMaxBytes + 1, 1);
    EXPECT_EQ(r.multiply(huge.data(), Size(huge), b.data(), Size(b), product.data(), Size(product)), 0);
}

TEST(BigNumber, DividesWithQuotientAndRemainder) {
    // Python-checked; the first two take the rare step where the estimated
    // quotient digit is one too large and the divisor is added back.
    struct Case {
        const char* a;
        const char* b;
        const char* quotient;
        const char* remainder;
    };
    // The small cases: 256 = 7 * 36 + 4, with 36 = 0x24, and a dividend below its divisor, where
    // the quotient is 0 and the remainder is the dividend. That remainder fits one byte although
    // the divisor has five.
    const Case cases[] = {
        {"4ab7de1fffffffffffffffff19f739bb000000015dd78bea", "fffffffffffffffffffffffe",
         "4ab7de1fffffffffffffffff", "af66f5fb000000015dd78be8"},
        {"800000008000000000000000d300bb6a7ffffffffce973e4", "8000000080000000f7e3510c5d878597",
         "fffffffffffffffe", "081caef5757935d56fc6a218b7f87f12"},
        {"0100", "07", "24", "04"},
        {"05", "0100000000", "00", "05"},
    };
    const BigNumberRoutines& r = Routines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const Bytes a = FromHex(c.a), b = FromHex(c.b);
        // The expected strings set the buffer widths, so the fourth case asks for one byte of each
        // result.
        Bytes quotient(FromHex(c.quotient).size()), remainder(FromHex(c.remainder).size());
        ASSERT_EQ(r.divide(a.data(), Size(a), b.data(), Size(b), quotient.data(), Size(quotient),
                           remainder.data(), Size(remainder)),
                  1);
        EXPECT_EQ(ToHex(quotient), c.quotient);
        EXPECT_EQ(ToHex(remainder), c.remainder);
    }
    const Bytes a = FromHex("0100"), zero = FromHex("00");
    Bytes out(2);
    // One buffer can stand for both results because the call must fail and neither is read.
    EXPECT_EQ(r.divide(a.data(), Size(a), zero.data(), Size(zero), out.data(), 2, out.data(), 2), 0);
    EXPECT_EQ(r.divide(a.data(), Size(a), a.data(), Size(a), nullptr, 0, out.data(), 2),
              1);  // remainder only
    EXPECT_EQ(ToHex(out), "0000");
}

// A 1024-bit key pair made with Python's cryptography package, with public
// exponent 65537.
const char kModulus[] =
    "e7b350b80dfeba5ce52f9a7f8d5a6266a79cea622b8c77b9bda3c17face2be5ee19b34a7191cef95a318da7f2c9e56c7b40aaa65"
    "17999d5c"
    "3597a93587bfbda38d3b3d2a908be79a8e0ccb08de42a9ec9ec68422b383872d78160de103841847d19436c7baac9ccb53658c81"
    "d17dd30c5"
    "ad2c01cb468123dfbe9ecc2c1d79d75";
// The pieces join into one string before FromHex pairs the digits, so a break after an odd number
// of digits does no harm.
const char kPrivateExponent[] =
    "c16df99d2e51d1d36ba1ea2142288aad98906f3bb58f770421456c6ce230092dbcba8da2525ccdc6e67a012eda58f5a992acb4c3"
    "e087e5ce"
    "ed0ec7bc60afb9e81154c0423535388e292a0e63a4d04085e75d64f62f833316d83281a3b9efd551ee50a0a39da2cb8c6d6f4b7e"
    "14d3f6683"
    "b742ced260e76d60aceb2b0166ba6a1";
const uint8_t kPublicExponent[] = {0x01, 0x00, 0x01};

// Holds a 128-byte modulus, its private exponent and a 32-byte secret, built anew for each test.
class KeyWrapping : public ::testing::Test {
protected:
    Bytes Wrap(const Bytes& secret) const {
        // The largest block size allowed, so the returned length comes from the modulus and not
        // from the buffer.
        Bytes block(kBigNumberMaxBytes);
        const int32_t length =
            Routines().wrapSecret(modulus_.data(), Size(modulus_), kPublicExponent, sizeof kPublicExponent,
                                  secret.data(), Size(secret), block.data(), Size(block));
        // A failure returns 0 and leaves the vector empty, which callers test with empty() or
        // size().
        block.resize(static_cast<size_t>(length));
        return block;
    }
    // The exponent is a parameter so that a test can pass a wrong one. Empty means refused, which
    // is unambiguous because a secret has at least one byte.
    Bytes Unwrap(const Bytes& block, const Bytes& privateExponent) const {
        Bytes secret(256);
        const int32_t length = Routines().unwrapSecret(
            modulus_.data(), Size(modulus_), privateExponent.data(), Size(privateExponent), block.data(),
            Size(block), secret.data(), Size(secret));
        secret.resize(static_cast<size_t>(length));
        return secret;
    }

    const Bytes modulus_ = FromHex(kModulus);
    const Bytes private_ = FromHex(kPrivateExponent);
    const Bytes key_ = FromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
};

// A round trip alone would pass if wrapping and unwrapping shared the same mistake; a fixed block
// from elsewhere rules that out.
TEST_F(KeyWrapping, UnwrapsABlockWrappedByAnIndependentImplementation) {
    // RSA-OAEP with SHA-256, made by Python's cryptography package.
    const Bytes block = FromHex(
        "69a9a36d38c09375feaefaaaf76ed52cc85ecce42b2f08be73b33d85ba18d380ca8b9b3c870a0ab3ac4934041feea1959d40"
        "8a017adea3"
        "f04d6669f4fbb6bdc538ea7fa5c535b29571ff10ad602d51beef51d607b090dbd607c8bece2c6b9c4983e7a399375932df7f"
        "95bb2ace9"
        "3656cbb47d94145381a76133be4a3537de041");
    EXPECT_EQ(ToHex(Unwrap(block, private_)), ToHex(key_));
}

TEST_F(KeyWrapping, WrapsA32ByteKeyFreshlyEachTime) {
    const Bytes first = Wrap(key_), second = Wrap(key_);
    ASSERT_EQ(first.size(), 128u);
    // The seed is fresh for each call, so equal secrets must give different blocks that still
    // unwrap to the same key.
    EXPECT_NE(first, second);
    EXPECT_EQ(Unwrap(first, private_), key_);
    EXPECT_EQ(Unwrap(second, private_), key_);
}

TEST_F(KeyWrapping, RefusesAlteredBlocksWrongKeysAndSecretsThatDoNotFit) {
    Bytes block = Wrap(key_);
    // Stops the test here if wrapping failed, since the loop indexes up to byte 127.
    ASSERT_EQ(block.size(), 128u);
    for (const size_t at : {size_t{0}, size_t{1}, size_t{64}, size_t{127}}) {
        SCOPED_TRACE(at);
        // Starts from the intact block each round, so exactly one bit differs.
        Bytes altered = block;
        altered[at] ^= 0x01;
        EXPECT_TRUE(Unwrap(altered, private_).empty());
    }
    Bytes wrongKey = private_;
    // The last byte goes from a1 to a3: the exponent is off by 2 and stays odd.
    wrongKey.back() ^= 0x02;
    EXPECT_TRUE(Unwrap(block, wrongKey).empty());
    // Shortened only after the wrong-key check, which needs the full block; 127 bytes no longer
    // match the modulus.
    block.pop_back();
    EXPECT_TRUE(Unwrap(block, private_).empty());

    // OAEP with SHA-256 takes two 32-byte hashes and two more bytes, 66 in all, so 62 is the
    // longest secret here and 63 is refused.
    EXPECT_EQ(Wrap(Bytes(62, 7)).size(), 128u);  // 128 - 66 bytes fit
    EXPECT_TRUE(Wrap(Bytes(63, 7)).empty());
    EXPECT_TRUE(Wrap(Bytes()).empty());
    // Calls the routine directly because Wrap supplies a large buffer; 64 bytes cannot hold the
    // 128-byte block.
    Bytes small(64);
    EXPECT_EQ(Routines().wrapSecret(modulus_.data(), Size(modulus_), kPublicExponent, sizeof kPublicExponent,
                                    key_.data(), Size(key_), small.data(), Size(small)),
              0);
}

}  // namespace
