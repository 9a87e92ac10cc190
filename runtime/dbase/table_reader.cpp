// The table is checked whole when it is opened: the descriptors must end
// inside the header, the fields inside the record, and every record the count
// promises inside the file. Reading a field afterwards needs no further check
// beyond its indices.
#include "dbase/table_reader.h"

#include <climits>

#include "dbase/table_format.h"

namespace pqdb {
namespace {

uint32_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8;
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    return ReadU16(bytes, at) | ReadU16(bytes, at + 2) << 16;
}

// The field places from the descriptors, or nullopt when the descriptor list
// is not closed by 0x0D inside the header. The width is the descriptor's
// single width byte, so no field is wider than 255.
std::optional<std::vector<FieldPlace>> ReadFieldPlaces(std::span<const uint8_t> header) {
    std::vector<FieldPlace> fields;
    size_t offsetInRecord = 1;
    for (size_t at = kHeaderBytes;; at += kDescriptorBytes) {
        if (at >= header.size()) return std::nullopt;
        if (header[at] == kDescriptorEnd) return fields;
        if (header.size() - at < kDescriptorBytes) return std::nullopt;
        const size_t width = header[at + kFieldWidthAt];
        fields.push_back({offsetInRecord, width});
        offsetInRecord += width;
    }
}

}  // namespace

std::optional<TableView> TableView::Open(std::span<const uint8_t> file) {
    if (file.size() < kHeaderBytes) return std::nullopt;
    if (file[0] != kVersionPlain && file[0] != kVersionWithMemo) return std::nullopt;

    const uint64_t recordCount = ReadU32(file, kRecordCountAt);
    const size_t headerBytes = ReadU16(file, kHeaderLengthAt);
    const size_t recordBytes = ReadU16(file, kRecordLengthAt);
    if (headerBytes > file.size()) return std::nullopt;

    std::optional<std::vector<FieldPlace>> fields = ReadFieldPlaces(file.first(headerBytes));
    if (!fields) return std::nullopt;
    const size_t usedBytes = fields->empty() ? 1 : fields->back().offsetInRecord + fields->back().widthBytes;
    if (usedBytes > recordBytes) return std::nullopt;

    // 64-bit: a count near 2^32 times a record of 65535 bytes cannot wrap.
    if (recordCount * recordBytes > file.size() - headerBytes) return std::nullopt;
    if (recordCount > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;

    return TableView(file, static_cast<int32_t>(recordCount), headerBytes, recordBytes, std::move(*fields));
}

std::string_view TableView::FieldText(int32_t recordIndex, size_t fieldIndex) const {
    if (recordIndex < 0 || recordIndex >= recordCount_ || fieldIndex >= fields_.size()) return {};
    const FieldPlace& field = fields_[fieldIndex];
    const size_t at = firstRecordAt_ + static_cast<size_t>(recordIndex) * recordBytes_ + field.offsetInRecord;
    std::string_view text(reinterpret_cast<const char*>(file_.data() + at), field.widthBytes);
    text = text.substr(0, text.find('\0'));
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace pqdb
