/* The big-number routines of the System library (GetBigNumber): unsigned
 * arithmetic of any size on big-endian byte strings, and the wrapping of a
 * short secret (a content key) under an RSA key pair that the caller holds.
 * The library holds no key of its own.
 *
 * Numbers are byte strings, most significant byte first; leading zero bytes
 * are allowed, and a number of length 0 is zero. No operand may be longer
 * than kBigNumberMaxBytes. A result fills its whole buffer, leading zero
 * bytes first, so the caller chooses its width. Every routine returns 0 on
 * failure: a result that needs more than its buffer, a null pointer with a
 * non-zero length, a negative length or an operand that is too long.
 */
#ifndef ORBELIN_RUNTIME_SYSTEM_BIG_NUMBER_H
#define ORBELIN_RUNTIME_SYSTEM_BIG_NUMBER_H

#include <stddef.h>
#include <stdint.h>

#include "system/system.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kBigNumberMaxBytes = 8192 };

struct BigNumberRoutines {
    /* sizeof(BigNumberRoutines): a caller built against an older table reads
     * only the routines that lie within it. */
    int32_t sizeBytes;

    /* result := a + b; 1 on success. */
    int32_t (*add)(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                   int32_t resultSize);
    /* result := a - b; 0 also when b is greater than a. */
    int32_t (*subtract)(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                        int32_t resultSize);
    /* result := a * b. */
    int32_t (*multiply)(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* result,
                        int32_t resultSize);
    /* quotient := a / b and remainder := a mod b; either result may be null
     * (size 0) when it is not wanted. 0 also when b is zero. */
    int32_t (*divide)(const uint8_t* a, int32_t aLength, const uint8_t* b, int32_t bLength, uint8_t* quotient,
                      int32_t quotientSize, uint8_t* remainder, int32_t remainderSize);
    /* result := base ^ exponent mod modulus. 0 also when the modulus is zero. */
    int32_t (*modularPower)(const uint8_t* base, int32_t baseLength, const uint8_t* exponent,
                            int32_t exponentLength, const uint8_t* modulus, int32_t modulusLength,
                            uint8_t* result, int32_t resultSize);

    /* Wraps a secret for the holder of the private key that belongs to the
     * public key (modulus, publicExponent): RSA with OAEP padding (SHA-256
     * for the hash and the mask, empty label) and a fresh random seed, so
     * wrapping the same secret twice gives different blocks. The block is as
     * long as the modulus (at most kBigNumberMaxBytes); the secret holds 1 to
     * modulus length - 66 bytes (32 bytes need a modulus of at least 784
     * bits). Returns the block's length, 0 on failure. */
    int32_t (*wrapSecret)(const uint8_t* modulus, int32_t modulusLength, const uint8_t* publicExponent,
                          int32_t publicExponentLength, const uint8_t* secret, int32_t secretLength,
                          uint8_t* block, int32_t blockSize);
    /* Unwraps a block of wrapSecret with the private exponent. Returns the
     * secret's length, or 0 when the block was not wrapped for this key or
     * was altered. */
    int32_t (*unwrapSecret)(const uint8_t* modulus, int32_t modulusLength, const uint8_t* privateExponent,
                            int32_t privateExponentLength, const uint8_t* block, int32_t blockLength,
                            uint8_t* secret, int32_t secretSize);
};

#ifdef __cplusplus
}  // extern "C"
static_assert(offsetof(BigNumberRoutines, add) == sizeof(void*), "the size word, then the routines");
static_assert(sizeof(BigNumberRoutines) == 8 * sizeof(void*), "a size word and seven routines");
#endif

#endif
