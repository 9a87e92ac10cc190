// The exports of the Dbase library. The file comes in through the System
// library's FileLoad and stays in its block while the table is open; the
// table view reads it in place.
#include "dbase/dbase.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "dbase/table_reader.h"
#include "system/system.h"

namespace {

// Opens a table file, steps a current record through it and copies out field texts. OpenDBase
// hands the caller an owning pointer that the other functions take and FreeDBase deletes.
// NextEnregDBase alone moves the record index, which decides what GetFieldDBase reads.
struct SystemBlockDeleter {
    void operator()(void* block) const { FreeMemory(block); }
};

}  // namespace

struct PqDBase {
    // Declared before the view so that it is destroyed after it: the view points into this block.
    std::unique_ptr<void, SystemBlockDeleter> file;
    pqdb::TableView table;
    int32_t currentIndex = 0;  // from 0; RecordCount() once past the last record
};

extern "C" {

PQDB_API PqDBase* OpenDBase(const char* path) {
    if (path == nullptr) return nullptr;
    try {
        const LoadedBuffer loaded = FileLoad(path);
        std::unique_ptr<void, SystemBlockDeleter> file(loaded.data);
        if (file == nullptr || loaded.length < 0) return nullptr;
        const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(file.get()),
                                             static_cast<size_t>(loaded.length));
        std::optional<pqdb::TableView> table = pqdb::TableView::Open(bytes);
        if (!table) return nullptr;
        // Moving the owner leaves the block at its address, so the view stays valid.
        return std::make_unique<PqDBase>(PqDBase{std::move(file), std::move(*table)}).release();
    } catch (...) {
        return nullptr;  // out of memory
    }
}

PQDB_API int32_t GetNbEnregDBase(const PqDBase* table) {
    return table == nullptr ? 0 : table->table.RecordCount();
}

PQDB_API int32_t GetCurrentEnregDBase(const PqDBase* table) {
    return table == nullptr ? 0 : table->currentIndex + 1;
}

PQDB_API int32_t NextEnregDBase(PqDBase* table) {
    if (table == nullptr) return 0;
    // The index stops at RecordCount(): with two records, successive calls return 1, 0, 0.
    if (table->currentIndex < table->table.RecordCount()) ++table->currentIndex;
    return table->currentIndex < table->table.RecordCount() ? 1 : 0;
}

PQDB_API int32_t GetFieldDBase(const PqDBase* table, int32_t field, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return -1;
    // Done before the table and field checks, so a failure there still leaves an empty string.
    buffer[0] = '\0';
    if (table == nullptr || field < 1 || static_cast<size_t>(field) > table->table.FieldCount()) return -1;
    const std::string_view text = table->table.FieldText(table->currentIndex, static_cast<size_t>(field - 1));
    // One byte is kept for the NUL: size 5 takes at most 4 characters.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

PQDB_API void FreeDBase(PqDBase* table) {
    std::unique_ptr<PqDBase> owned(table);
}

}  // extern "C"
