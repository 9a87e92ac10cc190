// Feeds arbitrary bytes to the table reader and reads every field of every
// record it accepts, one record past the end included: the sanitizers catch
// any read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "dbase/table_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<pqdb::TableView> table = pqdb::TableView::Open(std::span<const uint8_t>(data, size));
    if (!table) return 0;
    static volatile unsigned sink = 0;
    for (int32_t record = 0; record <= table->RecordCount() && record < 4096; ++record) {
        for (size_t field = 0; field <= table->FieldCount(); ++field) {
            for (const char c : table->FieldText(record, field)) sink = sink + static_cast<unsigned char>(c);
        }
    }
    return 0;
}
