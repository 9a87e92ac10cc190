// The dBase III file as this library reads it and our tools write it: a
// 32-byte header, one 32-byte descriptor per field ended by the byte 0x0D,
// then the records, each a deletion byte followed by the fields in descriptor
// order, each exactly its width. Numbers are little-endian.
#ifndef ORBELIN_RUNTIME_DBASE_TABLE_FORMAT_H
#define ORBELIN_RUNTIME_DBASE_TABLE_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace pqdb {

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;  // memo fields read as their own bytes

constexpr size_t kHeaderBytes = 32;
constexpr size_t kRecordCountAt = 4;    // 32-bit
constexpr size_t kHeaderLengthAt = 8;   // 16-bit: where the first record starts
constexpr size_t kRecordLengthAt = 10;  // 16-bit: deletion byte plus the field widths

constexpr size_t kDescriptorBytes = 32;
constexpr size_t kFieldNameBytes = 11;  // zero-padded, no zero when all 11 are used
constexpr size_t kFieldTypeAt = 11;
constexpr size_t kFieldWidthAt = 16;

constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kLiveRecord = ' ';  // the deletion byte of a record that is not deleted

constexpr size_t kMaxFieldWidth = 255;        // one byte
constexpr size_t kMaxHeaderOrRecord = 65535;  // 16-bit lengths

}  // namespace pqdb

#endif
