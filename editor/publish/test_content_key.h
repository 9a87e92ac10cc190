// A 1024-bit key pair with public exponent 65537 for the tests of key
// blocks: never a key of any installation.
#ifndef ORBELIN_EDITOR_PUBLISH_TEST_CONTENT_KEY_H
#define ORBELIN_EDITOR_PUBLISH_TEST_CONTENT_KEY_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace publish::testing {

inline constexpr std::string_view kTestModulus =
    "e7b350b80dfeba5ce52f9a7f8d5a6266a79cea622b8c77b9bda3c17face2be5ee19b34a7191cef95a318da7f2c9e56c7b40aaa65"
    "17999d5c3597a93587bfbda38d3b3d2a908be79a8e0ccb08de42a9ec9ec68422b383872d78160de103841847d19436c7baac9ccb"
    "53658c81d17dd30c5ad2c01cb468123dfbe9ecc2c1d79d75";
inline constexpr std::string_view kTestPrivateExponent =
    "c16df99d2e51d1d36ba1ea2142288aad98906f3bb58f770421456c6ce230092dbcba8da2525ccdc6e67a012eda58f5a992acb4c3"
    "e087e5ceed0ec7bc60afb9e81154c0423535388e292a0e63a4d04085e75d64f62f833316d83281a3b9efd551ee50a0a39da2cb8c"
    "6d6f4b7e14d3f6683b742ced260e76d60aceb2b0166ba6a1";
// Most significant byte first: 1 * 65536 + 0 * 256 + 1 = 65537.
inline const std::vector<uint8_t> kTestPublicExponent = {0x01, 0x00, 0x01};

// Turns each pair of digits into one byte, in the order written: "e7b3" gives e7, b3. It is meant
// for the constants above and checks little: a single digit left at the end is dropped, so "abc"
// gives only ab, and a pair such as "zz" makes std::stoi throw.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

}  // namespace publish::testing

#endif
