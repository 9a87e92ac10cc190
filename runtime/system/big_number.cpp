// Big numbers: unsigned arithmetic on 32-bit limbs (least significant
// first, no leading zero limbs), the routines of GetBigNumber on top of it,
// and RSA-OAEP wrapping of short secrets under a key pair the caller holds.
#include "system/big_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "system/export_guard.h"
#include "system/host.h"
#include "system/sha256.h"

namespace pqsys {
namespace {

using Limbs = std::vector<uint32_t>;

// Restores the form the other functions rely on: zero is an empty vector and otherwise the top
// limb is non-zero. Compare judges by size first, and Divide normalises by the top limb, so an
// untrimmed number would give wrong answers in both.
void Trim(Limbs& x) {
    while (!x.empty() && x.back() == 0) x.pop_back();
}

// Reads big-endian bytes into little-endian limbs: 01 02 03 04 05 becomes {0x02030405, 0x01}.
// Leading zero bytes are accepted and vanish in Trim, and an empty span gives zero.
Limbs FromBytes(std::span<const uint8_t> bytes) {
    Limbs x((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t fromEnd = bytes.size() - 1 - i;
        x[fromEnd / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (fromEnd % 4));
    }
    Trim(x);
    return x;
}

// Bytes needed without leading zeros, 0 for zero. For {0, 0x100} the top limb has 9 significant
// bits, hence 2 bytes, and the total is 6.
size_t ByteLength(const Limbs& x) {
    if (x.empty()) return 0;
    return (x.size() - 1) * 4 + static_cast<size_t>((32 - std::countl_zero(x.back()) + 7) / 8);
}

// Writes x across the whole of out, leading zeros first; false when it
// needs more bytes.
bool ToBytes(const Limbs& x, std::span<uint8_t> out) {
    // Checked before the first write, so out is untouched on failure. Zero needs no bytes and
    // therefore fits even an empty span.
    if (ByteLength(x) > out.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t fromEnd = out.size() - 1 - i;
        const size_t limb = fromEnd / 4;
        out[i] = limb < x.size() ? static_cast<uint8_t>(x[limb] >> (8 * (fromEnd % 4))) : uint8_t{0};
    }
    return true;
}

int Compare(const Limbs& a, const Limbs& b) {
    // Without leading zero limbs the longer number is the larger one; equal sizes are decided from
    // the top limb down.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i > 0; --i) {
        if (a[i - 1] != b[i - 1]) return a[i - 1] < b[i - 1] ? -1 : 1;
    }
    return 0;
}

Limbs Add(const Limbs& a, const Limbs& b) {
    const Limbs& longer = a.size() >= b.size() ? a : b;
    const Limbs& shorter = a.size() >= b.size() ? b : a;
    // One limb more than the longer operand takes the final carry: 0xFFFFFFFF + 1 gives {0, 1}.
    // Trim removes it when unused.
    Limbs sum(longer.size() + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < longer.size(); ++i) {
        const uint64_t t = static_cast<uint64_t>(longer[i]) + (i < shorter.size() ? shorter[i] : 0) + carry;
        sum[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    sum[longer.size()] = static_cast<uint32_t>(carry);
    Trim(sum);
    return sum;
}

// a - b for a >= b.
Limbs Subtract(const Limbs& a, const Limbs& b) {
    Limbs difference(a.size(), 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Signed 64-bit arithmetic shows the borrow as a negative value: 0 - 1 is -1, which stores
        // 0xFFFFFFFF and borrows 1 from the next limb. With a < b the last borrow would be lost,
        // hence the precondition.
        const int64_t t = static_cast<int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
        difference[i] = static_cast<uint32_t>(t);
        borrow = t < 0 ? 1 : 0;
    }
    Trim(difference);
    return difference;
}

Limbs Multiply(const Limbs& a, const Limbs& b) {
    if (a.empty() || b.empty()) return {};
    Limbs product(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            // Cannot overflow: the largest case, (2^32 - 1)^2 plus two more limbs of 2^32 - 1, is
            // exactly 2^64 - 1.
            const uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // Assigned rather than added, because earlier rows reached no further than the limb below
        // this one.
        product[i + b.size()] = static_cast<uint32_t>(carry);
    }
    Trim(product);
    return product;
}

// Long division (Knuth's algorithm D) of u by a non-zero v.
void Divide(const Limbs& u, const Limbs& v, Limbs& quotient, Limbs& remainder) {
    // Besides being a shortcut, this ensures that u has at least as many limbs as v, so m below
    // cannot wrap. The outputs must be objects other than u and v, since they are written while
    // the inputs are still needed.
    if (Compare(u, v) < 0) {
        quotient.clear();
        remainder = u;
        return;
    }
    const size_t n = v.size();
    // The general method looks at the divisor's top two limbs, so a single limb is divided
    // directly. rest stays below v[0], which keeps each partial quotient within 32 bits.
    if (n == 1) {
        quotient.assign(u.size(), 0);
        uint64_t rest = 0;
        for (size_t i = u.size(); i > 0; --i) {
            const uint64_t current = rest << 32 | u[i - 1];
            quotient[i - 1] = static_cast<uint32_t>(current / v[0]);
            rest = current % v[0];
        }
        Trim(quotient);
        remainder.assign(1, static_cast<uint32_t>(rest));
        Trim(remainder);
        return;
    }
    const size_t m = u.size() - n;
    // Shift both so the divisor's top limb has its high bit set; the
    // estimate of each quotient limb is then off by at most two.
    const int shift = std::countl_zero(v.back());
    // Limb i of x shifted left, filled from the limb below; indices past the end count as zero.
    // Shifting a 64-bit pair and keeping its upper half also works for shift = 0, where a 32-bit
    // shift by 32 - shift would be undefined.
    const auto shiftedLimb = [shift](const Limbs& x, size_t i) {
        const uint64_t high = i < x.size() ? x[i] : 0;
        const uint64_t low = i > 0 && i - 1 < x.size() ? x[i - 1] : 0;
        return static_cast<uint32_t>(((high << 32 | low) << shift) >> 32);
    };
    // The dividend gets one extra limb for the bits shifted out of its top.
    Limbs vn(n), un(u.size() + 1);
    for (size_t i = 0; i < n; ++i) vn[i] = shiftedLimb(v, i);
    for (size_t i = 0; i < un.size(); ++i) un[i] = shiftedLimb(u, i);

    constexpr uint64_t kBase = uint64_t{1} << 32;
    quotient.assign(m + 1, 0);
    // Quotient limbs are found from the highest down; the test before the decrement lets the
    // unsigned j reach 0 and stop.
    for (size_t j = m + 1; j-- > 0;) {
        const uint64_t top = static_cast<uint64_t>(un[j + n]) << 32 | un[j + n - 1];
        uint64_t estimate = top / vn[n - 1];
        uint64_t rest = top % vn[n - 1];
        // Corrects the estimate with the divisor's second limb. Once rest reaches 2^32 the
        // comparison could no longer hold, and rest << 32 would lose bits, so the loop ends there.
        while (estimate >= kBase || estimate * vn[n - 2] > (rest << 32 | un[j + n - 2])) {
            --estimate;
            rest += vn[n - 1];
            if (rest >= kBase) break;
        }
        // Subtracts estimate * vn from the current window of un in a single pass. The borrow
        // combines the high half of each product with what the subtraction itself borrowed, the
        // latter read from the negative upper half of t.
        int64_t borrow = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t product = estimate * vn[i];
            const int64_t t =
                static_cast<int64_t>(un[i + j]) - borrow - static_cast<int64_t>(product & 0xFFFFFFFFu);
            un[i + j] = static_cast<uint32_t>(t);
            borrow = static_cast<int64_t>(product >> 32) - (t >> 32);
        }
        const int64_t t = static_cast<int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<uint32_t>(t);
        quotient[j] = static_cast<uint32_t>(estimate);
        if (t < 0) {  // the estimate was one too large: add the divisor back
            --quotient[j];
            uint64_t carry = 0;
            for (size_t i = 0; i < n; ++i) {
                const uint64_t sum = static_cast<uint64_t>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<uint32_t>(sum);
                carry = sum >> 32;
            }
            // The carry out of this addition cancels the earlier borrow, so the wrap at 32 bits is
            // intended.
            un[j + n] = static_cast<uint32_t>(un[j + n] + carry);
        }
    }
    Trim(quotient);
    // What is left in the low n limbs of un is the remainder, still shifted. Each limb takes its
    // missing top bits from the one above before the shift is undone.
    remainder.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t pair = static_cast<uint64_t>(un[i + 1]) << 32 | un[i];
        remainder[i] = static_cast<uint32_t>(pair >> shift);
    }
    Trim(remainder);
}

Limbs Remainder(const Limbs& a, const Limbs& m) {
    Limbs quotient, remainder;
    Divide(a, m, quotient, remainder);
    return remainder;
}

// base ^ exponent mod modulus, for a non-zero modulus: squaring and
// multiplying from the exponent's top bit down.
Limbs ModularPower(const Limbs& base, const Limbs& exponent, const Limbs& modulus) {
    // Reducing 1 as well gives 0 under a modulus of 1, which is the right answer there even for a
    // zero exponent.
    Limbs result = Remainder(Limbs{1}, modulus);
    // With base and result both below the modulus, no product has more than twice the modulus's
    // limbs.
    const Limbs reduced = Remainder(base, modulus);
    for (size_t i = exponent.size(); i-- > 0;) {
        for (int bit = 31; bit >= 0; --bit) {
            // Leading zero bits merely square 1. For exponent 5, binary 101, the result goes from
            // base to base^2 to base^4 and finally, with the last multiplication, to base^5.
            result = Remainder(Multiply(result, result), modulus);
            if ((exponent[i] >> bit) & 1u) result = Remainder(Multiply(result, reduced), modulus);
        }
    }
    return result;
}

// ---- OAEP with SHA-256 --------------------------------------------------------

constexpr size_t kHashBytes = Sha256::kDigestBytes;

// XORs a mask derived from seed into target, so a second call with the same seed undoes the first.
// The two spans must not overlap, because the seed is hashed again for each block while target is
// changing.
void XorMask(std::span<const uint8_t> seed, std::span<uint8_t> target) {
    // MGF1: the hash of the seed and a 32-bit counter, block after block.
    for (uint32_t counter = 0; static_cast<size_t>(counter) * kHashBytes < target.size(); ++counter) {
        Sha256 hash;
        hash.Add(seed);
        // The counter goes in big-endian, as MGF1 defines it; another byte order would still
        // unwrap our own blocks but not those of other implementations.
        const uint8_t count[4] = {static_cast<uint8_t>(counter >> 24), static_cast<uint8_t>(counter >> 16),
                                  static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter)};
        hash.Add(count);
        const Sha256::Digest mask = hash.Finish();
        const size_t start = static_cast<size_t>(counter) * kHashBytes;
        // The last block is cut to what target still needs: 40 bytes take one whole digest of 32
        // and 8 bytes of the next.
        for (size_t i = 0; i < kHashBytes && start + i < target.size(); ++i) target[start + i] ^= mask[i];
    }
}

// The label is always empty here. Wrapping writes this hash into the block and unwrapping compares
// against it, so a block made with another label is refused.
Sha256::Digest EmptyLabelHash() {
    return Sha256::Of({});
}

// The operand as a span, or nothing when its pointer and length do not
// make one.
bool Operand(const uint8_t* data, int32_t length, std::span<const uint8_t>& out) {
    // A null pointer with length 0 is accepted and reads as the number zero. The upper limit
    // bounds the work a caller can ask for.
    if (length < 0 || length > kBigNumberMaxBytes || (data == nullptr && length > 0)) return false;
    out = {data, static_cast<size_t>(length)};
    return true;
}

// As Operand, but for a writable buffer and without an upper limit. Null with size 0 passes, and
// such a result can then hold only zero.
bool Output(uint8_t* data, int32_t size, std::span<uint8_t>& out) {
    if (size < 0 || (data == nullptr && size > 0)) return false;
    out = {data, static_cast<size_t>(size)};
    return true;
}

// Pads the secret to the length of the modulus, raises it to the exponent and writes the block.
// Returns the block's length k, or 0 when an argument does not fit or no random bytes can be had;
// nothing is written to the block in those cases.
int32_t WrapSecret(const uint8_t* modulusBytes, int32_t modulusLength, const uint8_t* exponentBytes,
                   int32_t exponentLength, const uint8_t* secretBytes, int32_t secretLength,
                   uint8_t* blockBytes, int32_t blockSize) {
    std::span<const uint8_t> modulusIn, exponentIn, secret;
    std::span<uint8_t> blockOut;
    if (!Operand(modulusBytes, modulusLength, modulusIn) ||
        !Operand(exponentBytes, exponentLength, exponentIn) || !Operand(secretBytes, secretLength, secret) ||
        !Output(blockBytes, blockSize, blockOut)) {
        return 0;
    }
    const Limbs modulus = FromBytes(modulusIn);
    const size_t k = ByteLength(modulus);
    // The padding takes two digests and two bytes, so a 256-byte modulus carries at most 190 bytes
    // of secret. The lower limit on k is tested before the subtraction, which would otherwise wrap
    // around.
    if (secret.empty() || k < 2 * kHashBytes + 2 || secret.size() > k - 2 * kHashBytes - 2) return 0;
    if (blockOut.size() < k) return 0;

    // EM = 0x00 | masked seed | masked (label hash | zeros | 0x01 | secret)
    std::vector<uint8_t> encoded(k, 0);
    const std::span<uint8_t> seed(encoded.data() + 1, kHashBytes);
    const std::span<uint8_t> data(encoded.data() + 1 + kHashBytes, k - kHashBytes - 1);
    const Sha256::Digest labelHash = EmptyLabelHash();
    std::copy(labelHash.begin(), labelHash.end(), data.begin());
    // With k = 256 data has 223 bytes, so a 16-byte secret puts the marker at 206 and leaves zeros
    // from 32 to 205.
    data[data.size() - secret.size() - 1] = 0x01;
    std::copy(secret.begin(), secret.end(), data.end() - static_cast<ptrdiff_t>(secret.size()));
    // A fresh seed makes two wraps of the same secret give different blocks.
    if (!host::FillSecureRandom(std::as_writable_bytes(seed))) return 0;
    // The order matters: data is masked with the clear seed, then the seed with the masked data.
    // UnwrapSecret undoes the two steps in reverse.
    XorMask(seed, data);
    XorMask(data, seed);

    const Limbs wrapped = ModularPower(FromBytes(encoded), FromBytes(exponentIn), modulus);
    // The power is below the modulus, so it fits k bytes, and leading zeros keep the block at
    // exactly the length UnwrapSecret demands.
    if (!ToBytes(wrapped, blockOut.first(k))) return 0;
    return static_cast<int32_t>(k);
}

// Reverses WrapSecret with the matching exponent. Returns the secret's length, or 0 for unusable
// arguments, bad padding or a buffer that is too small, without telling these apart; the buffer is
// written only on success.
int32_t UnwrapSecret(const uint8_t* modulusBytes, int32_t modulusLength, const uint8_t* exponentBytes,
                     int32_t exponentLength, const uint8_t* blockBytes, int32_t blockLength,
                     uint8_t* secretBytes, int32_t secretSize) {
    std::span<const uint8_t> modulusIn, exponentIn, block;
    std::span<uint8_t> secretOut;
    if (!Operand(modulusBytes, modulusLength, modulusIn) ||
        !Operand(exponentBytes, exponentLength, exponentIn) || !Operand(blockBytes, blockLength, block) ||
        !Output(secretBytes, secretSize, secretOut)) {
        return 0;
    }
    const Limbs modulus = FromBytes(modulusIn);
    const size_t k = ByteLength(modulus);
    if (k < 2 * kHashBytes + 2 || block.size() != k) return 0;
    const Limbs wrapped = FromBytes(block);
    // A value at or above the modulus would decrypt like its remainder, so a second block would
    // stand for the same secret.
    if (Compare(wrapped, modulus) >= 0) return 0;

    std::vector<uint8_t> encoded(k, 0);
    // encoded needs the full k bytes with leading zeros, because the fields below are found by
    // fixed offsets.
    if (!ToBytes(ModularPower(wrapped, FromBytes(exponentIn), modulus), encoded)) return 0;
    const std::span<uint8_t> seed(encoded.data() + 1, kHashBytes);
    const std::span<uint8_t> data(encoded.data() + 1 + kHashBytes, k - kHashBytes - 1);
    // The seed must be recovered first, from the still masked data, since it is what unmasks the
    // data.
    XorMask(data, seed);
    XorMask(seed, data);

    // Every check runs to the end whatever the earlier ones found, so the
    // time taken does not tell which part of the padding was wrong.
    const Sha256::Digest labelHash = EmptyLabelHash();
    // Gathers differences: it stays 0 only if the first byte is zero, the label hash matches and
    // the marker follows nothing but zeros.
    uint32_t bad = encoded[0];
    for (size_t i = 0; i < kHashBytes; ++i) bad |= static_cast<uint32_t>(data[i] ^ labelHash[i]);
    size_t markerAt = 0;
    uint32_t lookingForMarker = 1;
    // Finds the first 0x01 after the label hash. For 00 00 01 01 AB that is offset 34; the search
    // flag then drops to 0, so the second 01 and AB count as the secret and cannot set bad.
    for (size_t i = kHashBytes; i < data.size(); ++i) {
        const uint32_t isMarker = data[i] == 0x01 ? 1u : 0u;
        const uint32_t isZero = data[i] == 0x00 ? 1u : 0u;
        if (lookingForMarker & isMarker) markerAt = i;
        // The complements set the upper bits too, so the final & 1u reduces the result to a flag.
        bad |= lookingForMarker & ~isMarker & ~isZero & 1u;
        lookingForMarker &= ~isMarker & 1u;
    }
    // Still searching at the end means there was no marker, and markerAt would be meaningless.
    bad |= lookingForMarker;
    if (bad != 0) return 0;
    const std::span<const uint8_t> secret = data.subspan(markerAt + 1);
    if (secret.empty() || secret.size() > secretOut.size()) return 0;
    std::copy(secret.begin(), secret.end(), secretOut.begin());
    return static_cast<int32_t>(secret.size());
}

// ---- The routines of the table ----------------------------------------------

int32_t AddRoutine(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                   int32_t resultSize) {
    // The arithmetic routines return 1 on success and 0 for a refused argument or a result that
    // does not fit. The operands are copied into limbs before anything is written, so the result
    // buffer may overlap them.
    return GuardExport<int32_t>(0, [&] {
        std::span<const uint8_t> x, y;
        std::span<uint8_t> out;
        if (!Operand(a, aLength, x) || !Operand(b, bLength, y) || !Output(result, resultSize, out)) return 0;
        return ToBytes(Add(FromBytes(x), FromBytes(y)), out) ? 1 : 0;
    });
}

int32_t SubtractRoutine(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                        int32_t resultSize) {
    return GuardExport<int32_t>(0, [&] {
        std::span<const uint8_t> x, y;
        std::span<uint8_t> out;
        if (!Operand(a, aLength, x) || !Operand(b, bLength, y) || !Output(result, resultSize, out)) return 0;
        const Limbs first = FromBytes(x), second = FromBytes(y);
        // Numbers are unsigned, so a negative difference is refused rather than wrapped.
        if (Compare(first, second) < 0) return 0;
        return ToBytes(Subtract(first, second), out) ? 1 : 0;
    });
}

int32_t MultiplyRoutine(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                        int32_t resultSize) {
    return GuardExport<int32_t>(0, [&] {
        std::span<const uint8_t> x, y;
        std::span<uint8_t> out;
        if (!Operand(a, aLength, x) || !Operand(b, bLength, y) || !Output(result, resultSize, out)) return 0;
        return ToBytes(Multiply(FromBytes(x), FromBytes(y)), out) ? 1 : 0;
    });
}

int32_t DivideRoutine(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* quotient,
                      int32_t quotientSize, uint8_t* remainder, int32_t remainderSize) {
    return GuardExport<int32_t>(0, [&] {
        std::span<const uint8_t> x, y;
        std::span<uint8_t> quotientOut, remainderOut;
        if (!Operand(a, aLength, x) || !Operand(b, bLength, y) ||
            !Output(quotient, quotientSize, quotientOut) || !Output(remainder, remainderSize, remainderOut)) {
            return 0;
        }
        const Limbs divisor = FromBytes(y);
        // Divide needs a non-zero divisor because it normalises by the top limb, which zero does
        // not have. A divisor of nothing but zero bytes ends up here as well.
        if (divisor.empty()) return 0;
        Limbs q, r;
        Divide(FromBytes(x), divisor, q, r);
        // Both sizes are checked before either output is written, so the caller gets both results
        // or neither. A null pointer means that result is not wanted, however large it is.
        if ((quotient != nullptr && ByteLength(q) > quotientOut.size()) ||
            (remainder != nullptr && ByteLength(r) > remainderOut.size())) {
            return 0;
        }
        if (quotient != nullptr) ToBytes(q, quotientOut);
        if (remainder != nullptr) ToBytes(r, remainderOut);
        return 1;
    });
}

int32_t ModularPowerRoutine(const uint8_t* base, int32_t baseLength, const uint8_t* exponent,
                            int32_t exponentLength, const uint8_t* modulus, int32_t modulusLength,
                            uint8_t* result, int32_t resultSize) {
    return GuardExport<int32_t>(0, [&] {
        std::span<const uint8_t> b, e, m;
        std::span<uint8_t> out;
        if (!Operand(base, baseLength, b) || !Operand(exponent, exponentLength, e) ||
            !Operand(modulus, modulusLength, m) || !Output(result, resultSize, out)) {
            return 0;
        }
        const Limbs divisor = FromBytes(m);
        // The same rule as for division, since each step reduces by the modulus. An empty exponent
        // is allowed and counts as zero.
        if (divisor.empty()) return 0;
        return ToBytes(ModularPower(FromBytes(b), FromBytes(e), divisor), out) ? 1 : 0;
    });
}

int32_t WrapSecretRoutine(const uint8_t* modulus, int32_t modulusLength, const uint8_t* publicExponent,
                          int32_t publicExponentLength, const uint8_t* secret, int32_t secretLength,
                          uint8_t* block, int32_t blockSize) {
    return GuardExport<int32_t>(0, [&] {
        return WrapSecret(modulus, modulusLength, publicExponent, publicExponentLength, secret, secretLength,
                          block, blockSize);
    });
}

int32_t UnwrapSecretRoutine(const uint8_t* modulus, int32_t modulusLength, const uint8_t* privateExponent,
                            int32_t privateExponentLength, const uint8_t* block, int32_t blockLength,
                            uint8_t* secret, int32_t secretSize) {
    return GuardExport<int32_t>(0, [&] {
        return UnwrapSecret(modulus, modulusLength, privateExponent, privateExponentLength, block,
                            blockLength, secret, secretSize);
    });
}

// Filled by position, so the entries must stay in the order of the struct's fields. The first one
// is the size of the table in bytes.
constexpr BigNumberRoutines kRoutines = {
    static_cast<int32_t>(sizeof(BigNumberRoutines)),
    AddRoutine,
    SubtractRoutine,
    MultiplyRoutine,
    DivideRoutine,
    ModularPowerRoutine,
    WrapSecretRoutine,
    UnwrapSecretRoutine,
};

}  // namespace
}  // namespace pqsys

// Hands out a constant table with static storage; the caller must not free or change it.
extern "C" PQSYS_API const BigNumberRoutines* GetBigNumber(void) {
    return &pqsys::kRoutines;
}
