// The engine's own memory and text routines and the processor-feature byte
// that picks the copy loop. The engine and the 3D plug-in both link this
// static library, so each module carries its own copy of the code and its
// own feature byte, filled by that module's load-time initialisation.
//
// Every pointer argument may be null and every count is a signed 32-bit
// number; the routines answer null pointers and counts of zero or less as
// each one says instead of faulting. Copies must not overlap.
//
// Call these routines qualified (support::CopyMemory), never through a using
// declaration: <windows.h> defines CopyMemory and FillMemory as macros for
// memcpy and memset (and its FillMemory takes the count before the byte), so
// an unqualified call in a file that includes <windows.h> after this header
// would silently become the other routine. A qualified call then fails to
// compile instead, which is the safe outcome.
#ifndef ORBELIN_ENGINE_SUPPORT_SUPPORT_H
#define ORBELIN_ENGINE_SUPPORT_SUPPORT_H

#include <cstdint>

// A file that includes <windows.h> first would otherwise see our declarations
// rewritten into declarations of memcpy and memset. Within a file that uses
// this header, the two names mean ours; Windows code that wants the system
// macros calls memcpy and memset by their own names.
#ifdef CopyMemory
#undef CopyMemory
#endif
#ifdef FillMemory
#undef FillMemory
#endif

namespace support {

// Flags of processorFeatures: the answers of the System library's
// ProcessorGetFeatures for its features 1, 3 and 6.
constexpr std::uint8_t kFeatureMultimedia = 0x01;            // 64-bit multimedia registers
constexpr std::uint8_t kFeatureMultimediaExtensions = 0x02;  // prefetch and streaming stores
constexpr std::uint8_t kFeatureStreamingSimd = 0x04;         // prefetch and streaming stores

// This module's feature byte; 0 (the plain loops) until ProbeProcessorFeatures
// runs at load. Written once, before any other thread can run in the module.
extern std::uint8_t processorFeatures;

// Fills processorFeatures from the System library. The module's load-time
// initialisation calls it once.
void ProbeProcessorFeatures();

// The feature flags that the answers of query (ProcessorGetFeatures or a
// stand-in for it) give.
std::uint8_t ProcessorFeatureFlags(std::int32_t (*query)(std::int32_t feature));

// Copies count bytes and returns destination; returns null and copies nothing
// when a pointer is null or count <= 0. The loop is chosen by
// processorFeatures and the count; every loop writes the same bytes.
void* CopyMemory(void* destination, const void* source, std::int32_t count);

// Fills count bytes with the low 8 bits of value and returns destination;
// null when destination is null; nothing is written when count <= 0.
void* FillMemory(void* destination, std::int32_t value, std::int32_t count);

// Copies the text with its terminator; null when either pointer is null.
char* CopyText(char* destination, const char* source);

// Appends source at the terminator of destination and returns the address
// where it was appended (the old terminator); null when either is null.
char* AppendText(char* destination, const char* source);

// The length in bytes without the terminator; 0 for null. Texts of the
// engine are sized by 32-bit counts, so the length fits.
std::int32_t TextLength(const char* text);

// The difference of the first differing bytes, each read as a signed 8-bit
// number (0 when the texts are equal). Two null pointers, or one, give 1: a
// null text equals nothing. The same pointer twice gives 0.
std::int32_t CompareText(const char* a, const char* b);

// As CompareText with the ASCII letters A to Z folded to a to z; no other
// byte folds.
std::int32_t CompareTextNoCase(const char* a, const char* b);

// Compares at most n bytes, stopping at the first difference or where both
// texts end. 0 when either pointer is null or n <= 0.
std::int32_t CompareTextN(const char* a, const char* b, std::int32_t n);

// As CompareTextN with A to Z folded.
std::int32_t CompareTextNNoCase(const char* a, const char* b, std::int32_t n);

// Writes exactly n bytes: the text's first n bytes, then zeros up to n. When
// the text has n or more characters no terminator is written. Null when
// either pointer is null; nothing is written when n <= 0.
char* CopyTextN(char* destination, const char* source, std::int32_t n);

}  // namespace support

#endif
