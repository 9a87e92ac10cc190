// Reads a dBase III table held in memory. Every length the file states (record
// count, header length, record length, field widths) is checked against the
// bytes present before anything is read, so a truncated or lying file is
// refused rather than read past its end.
#ifndef ORBELIN_RUNTIME_DBASE_TABLE_READER_H
#define ORBELIN_RUNTIME_DBASE_TABLE_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace pqdb {

struct FieldPlace {
    size_t offsetInRecord;  // the deletion byte is at 0, so the first field is at 1
    size_t widthBytes;
};

// A view of the table's bytes: it does not own them, and they must outlive it.
class TableView {
public:
    // The table, or nullopt when the bytes are not a dBase III table (version
    // byte 3 or 0x83) or its stated lengths do not fit the bytes present.
    static std::optional<TableView> Open(std::span<const uint8_t> file);

    int32_t RecordCount() const { return recordCount_; }
    size_t FieldCount() const { return fields_.size(); }

    // The text of a field, both counted from 0: its bytes up to the first
    // zero byte, without trailing blanks; leading blanks stay. A record or
    // field index outside the table gives "". The view points into the file.
    std::string_view FieldText(int32_t recordIndex, size_t fieldIndex) const;

private:
    TableView(std::span<const uint8_t> file, int32_t recordCount, size_t firstRecordAt, size_t recordBytes,
              std::vector<FieldPlace> fields)
        : file_(file),
          recordCount_(recordCount),
          firstRecordAt_(firstRecordAt),
          recordBytes_(recordBytes),
          fields_(std::move(fields)) {}

    std::span<const uint8_t> file_;
    int32_t recordCount_;
    size_t firstRecordAt_;
    size_t recordBytes_;
    std::vector<FieldPlace> fields_;
};

}  // namespace pqdb

#endif
