// Writes a plain dBase III table (version byte 3, no memo file) from rows of
// text: each field as wide as its longest cell, cells left-aligned and padded
// with blanks, numeric fields too. Used by our build tools; the Dbase library
// itself only reads.
#ifndef ORBELIN_RUNTIME_DBASE_TABLE_WRITER_H
#define ORBELIN_RUNTIME_DBASE_TABLE_WRITER_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pqdb {

struct Column {
    std::string title;  // only its first 11 characters are stored
    bool numeric = false;
};

using Row = std::vector<std::string>;

struct TableBytes {
    std::vector<uint8_t> bytes;
    std::string error;  // empty when bytes hold the table
};

// The whole file, or the reason the table cannot be written: a row whose cell
// count differs from the column count, a cell longer than 255 characters, or
// more columns, a longer record or more rows than the header can state.
TableBytes WriteTable(std::span<const Column> columns, std::span<const Row> rows);

}  // namespace pqdb

#endif
