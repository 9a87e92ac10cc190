// The layout follows the table editor's writer byte for byte: date and
// reserved bytes zero, descriptors zero-filled, every record marked live with
// a blank, and the end-of-file byte after the last record.
#include "dbase/table_writer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "dbase/table_format.h"

namespace pqdb {
namespace {

// Measures the rows first and lays them out second: one pass refuses uneven rows and finds the
// longest cell of each column, the resulting sizes are checked against what the header can state,
// and then a single zero-filled buffer is allocated and written by absolute position. The refusals
// all come before that allocation and return a reason with no bytes. The two helpers store
// integers low byte first and check neither position nor range, so they rely on those earlier
// checks.
void PutU16(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

void PutU32(std::vector<uint8_t>& out, size_t at, size_t value) {
    PutU16(out, at, value & 0xFFFF);
    PutU16(out, at + 2, value >> 16 & 0xFFFF);
}

}  // namespace

TableBytes WriteTable(std::span<const Column> columns, std::span<const Row> rows) {
    std::vector<size_t> widths(columns.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Must come before the width loop below, which indexes the row by column number.
        if (rows[r].size() != columns.size()) {
            return {{},
                    "row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                        " cells for " + std::to_string(columns.size()) + " columns"};
        }
        for (size_t c = 0; c < columns.size(); ++c) widths[c] = std::max(widths[c], rows[r][c].size());
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        if (widths[c] > kMaxFieldWidth) {
            return {{},
                    "column \"" + columns[c].title + "\" needs " + std::to_string(widths[c]) +
                        " characters; a field holds at most " + std::to_string(kMaxFieldWidth)};
        }
    }
    // The 1 is the deletion byte. Longest cells of 3 and 5 characters give a 9-byte record with
    // fields at 1 and 4.
    size_t recordBytes = 1;
    for (const size_t width : widths) recordBytes += width;
    const size_t headerBytes = kHeaderBytes + kDescriptorBytes * columns.size() + 1;
    if (headerBytes > kMaxHeaderOrRecord) return {{}, "too many columns for a dBase III header"};
    if (recordBytes > kMaxHeaderOrRecord) return {{}, "a record would be longer than 65535 bytes"};
    // TableView::Open refuses a count above INT32_MAX, so a larger table could not be read back.
    if (rows.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return {{}, "too many rows"};

    std::vector<uint8_t> out(headerBytes + recordBytes * rows.size() + 1, 0);
    out[0] = kVersionPlain;
    PutU32(out, kRecordCountAt, rows.size());
    PutU16(out, kHeaderLengthAt, headerBytes);
    PutU16(out, kRecordLengthAt, recordBytes);

    for (size_t c = 0; c < columns.size(); ++c) {
        const size_t at = kHeaderBytes + kDescriptorBytes * c;
        const std::string& title = columns[c].title;
        // Titles that agree in their stored characters become the same field name.
        std::copy_n(title.begin(), std::min(title.size(), kFieldNameBytes),
                    out.begin() + static_cast<ptrdiff_t>(at));
        out[at + kFieldTypeAt] = columns[c].numeric ? 'N' : 'C';
        out[at + kFieldWidthAt] = static_cast<uint8_t>(widths[c]);
    }
    out[headerBytes - 1] = kDescriptorEnd;

    for (size_t r = 0; r < rows.size(); ++r) {
        auto record = out.begin() + static_cast<ptrdiff_t>(headerBytes + recordBytes * r);
        // Blanks over the whole record mark it live and pad its cells in one step; FieldText
        // strips that padding again.
        std::fill_n(record, recordBytes, kLiveRecord);
        size_t offset = 1;
        for (size_t c = 0; c < columns.size(); ++c) {
            std::copy(rows[r][c].begin(), rows[r][c].end(), record + static_cast<ptrdiff_t>(offset));
            // Advances by the column's width, not the cell's length, so a field starts at the same
            // offset in all records.
            offset += widths[c];
        }
    }
    out.back() = kEndOfFile;
    return {std::move(out), {}};
}

}  // namespace pqdb
