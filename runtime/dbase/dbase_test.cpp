// The Dbase library through its C exports, on tables made by our writer and
// on damaged copies of them, and the shipped error table read back the way
// the engine searches it.
#include "dbase/dbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbase/table_format.h"
#include "dbase/table_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A folder of this run's own, so test runs of several builds never share
// their files; it is removed when the program ends.
class FixtureFolder {
public:
    // The random number makes the name differ from run to run, and create_directories also makes
    // any parent that is absent.
    FixtureFolder()
        : path_(std::filesystem::path(testing::TempDir()) /
                ("dbase_test_" + std::to_string(std::random_device()()))) {
        std::filesystem::create_directories(path_);
    }
    ~FixtureFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing,
        // which matters in a destructor; the folder is then simply left behind.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(std::string_view name) const { return (path_ / (std::string(name) + ".dbf")).string(); }

private:
    std::filesystem::path path_;
};

std::string FixturePath(std::string_view name) {
    // Built on the first call and shared by all later ones; as a static it is destroyed at program
    // exit, which removes the folder.
    static const FixtureFolder folder;
    return folder.File(name);
}

// Writes the bytes as they are and returns the path to open. A name used twice overwrites the
// earlier file, so each table needs its own name.
std::string WriteFixture(std::string_view name, const Bytes& bytes) {
    const std::string path = FixturePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so the check after it also catches a write that fails only
    // then.
    out.close();
    EXPECT_TRUE(out) << path;
    return path;
}

// For tables that are expected to be valid: any writer error fails the test, though it goes on
// with whatever bytes there are.
Bytes Write(const std::vector<pqdb::Column>& columns, const std::vector<pqdb::Row>& rows) {
    pqdb::TableBytes table = pqdb::WriteTable(columns, rows);
    EXPECT_EQ(table.error, "");
    return std::move(table.bytes);
}

// The code column as the engine's error table has it, and a message column.
Bytes CodeTable(const std::vector<pqdb::Row>& rows) {
    return Write({{"CODE", true}, {"MESSAGE", false}}, rows);
}

struct TableCloser {
    // unique_ptr does not call this for a null pointer, so a table that failed to open needs no
    // special care.
    void operator()(PqDBase* table) const { FreeDBase(table); }
};
using Table = std::unique_ptr<PqDBase, TableCloser>;

Table Open(const std::string& path) {
    return Table(OpenDBase(path.c_str()));
}

// For fields that exist: a refused field returns -1 while the buffer holds "", and the length
// check would fail. The 260 bytes hold the widest field, 255 characters, and its NUL.
std::string Field(const PqDBase* table, int32_t field) {
    char buffer[260];
    const int32_t length = GetFieldDBase(table, field, buffer, sizeof buffer);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
    return buffer;
}

// The engine's reading of field 1: leading blanks, then a decimal number or
// hexadecimal digits after "0x".
std::optional<int32_t> ParseErrorNumber(std::string_view text) {
    // For a text of blanks only, find_first_not_of returns npos; the minimum turns that into the
    // whole length, so everything is removed and the parse below fails.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    int base = 10;
    if (text.starts_with("0x")) {
        // from_chars does not take a "0x" prefix even in base 16, so it is cut off first: "0x1F"
        // is parsed as "1F", giving 31.
        text.remove_prefix(2);
        base = 16;
    }
    int32_t value = 0;
    // Characters after the number are ignored. A text without digits, or a number too large for
    // int32_t, sets the error and gives no value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// The engine's search: from record 1, stop at the first whose number is the
// code, else step on; field 2 of the record reached is the text. A code the
// table lacks leaves the search past the last record.
std::string LookUp(const std::string& path, int32_t code) {
    Table table = Open(path);
    if (table == nullptr) return "(no table)";
    const int32_t count = GetNbEnregDBase(table.get());
    for (int32_t record = 1; record <= count; ++record) {
        // An empty optional never equals a code, so a record without a readable number is passed
        // over.
        if (ParseErrorNumber(Field(table.get(), 1)) == code) break;
        NextEnregDBase(table.get());
    }
    // With no match the loop has stepped once for each record: four records leave the current one
    // at 5, where the text is "".
    return Field(table.get(), 2);
}

TEST(Dbase, ReadsBackEveryRecordTheWriterWrote) {
    // The third code is five characters wide, yet "1" is expected back without blanks before it.
    // Only the blank after "Hex code" is lost; those leading "   12" and the third message belong
    // to the text.
    const std::string path = WriteFixture(
        "readback",
        Write({{"CODE", true}, {"MESSAGE", false}, {"EMPTY", false}}, {{"1", "Out of memory", ""},
                                                                       {"0x1F", "Hex code ", ""},
                                                                       {"   12", "  Leading blanks", ""},
                                                                       {"7", "", ""}}));
    Table table = Open(path);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetNbEnregDBase(table.get()), 4);

    const std::vector<std::vector<std::string>> want = {{"1", "Out of memory", ""},
                                                        {"0x1F", "Hex code", ""},
                                                        {"   12", "  Leading blanks", ""},
                                                        {"7", "", ""}};
    for (size_t record = 0; record < want.size(); ++record) {
        SCOPED_TRACE(record);
        EXPECT_EQ(GetCurrentEnregDBase(table.get()), static_cast<int32_t>(record + 1));
        for (int32_t field = 1; field <= 3; ++field)
            EXPECT_EQ(Field(table.get(), field), want[record][field - 1]);
        // The step returns 1 after the first three records and 0 after the fourth.
        EXPECT_EQ(NextEnregDBase(table.get()), record + 1 < want.size() ? 1 : 0);
    }
}

TEST(Dbase, FindsCodesTheWayTheEngineSearches) {
    const std::string path = WriteFixture(
        "search",
        CodeTable({{"1", "Out of memory"}, {"0x1F", "Thirty-one"}, {"   12", "Twelve"}, {"8", "Eight"}}));
    struct Case {
        int32_t code;
        std::string_view want;
    };
    const Case cases[] = {
        {1, "Out of memory"}, {31, "Thirty-one"}, {12, "Twelve"},
        {8, "Eight"},         {99, ""},  // no record: the search ends past the last record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LookUp(path, c.code), c.want);
    }
}

TEST(Dbase, PastTheLastRecordEveryFieldIsEmpty) {
    Table table = Open(WriteFixture("past", CodeTable({{"1", "One"}, {"2", "Two"}})));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(NextEnregDBase(table.get()), 1);
    EXPECT_EQ(NextEnregDBase(table.get()), 0);
    // Stepping again past the end changes nothing; the position stays at 3, the count of 2 plus
    // one.
    EXPECT_EQ(NextEnregDBase(table.get()), 0);
    EXPECT_EQ(GetCurrentEnregDBase(table.get()), 3);
    char buffer[8] = "junk";
    // Past the end is not an error: the result is 0, not -1, and the junk is replaced by an empty
    // string.
    EXPECT_EQ(GetFieldDBase(table.get(), 2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // A table with columns but no records still opens, and its current record 1 is already past
    // the end.
    Table empty = Open(WriteFixture("norecords", CodeTable({})));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetNbEnregDBase(empty.get()), 0);
    EXPECT_EQ(GetCurrentEnregDBase(empty.get()), 1);
    EXPECT_EQ(NextEnregDBase(empty.get()), 0);
    EXPECT_EQ(Field(empty.get(), 1), "");
}

TEST(Dbase, FieldTextNeverPassesTheBuffer) {
    Table table = Open(WriteFixture("buffer", CodeTable({{"1", "Out of memory"}})));
    ASSERT_NE(table, nullptr);

    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // Size 5 leaves room for 4 characters. The blank in "Out " stays, because trailing blanks are
    // dropped from the whole field before the cut. The '#' at index 5 is the first byte beyond the
    // given size.
    EXPECT_EQ(GetFieldDBase(table.get(), 2, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Out ");
    EXPECT_EQ(buffer[5], '#');

    // Size 1 has room for the NUL alone.
    EXPECT_EQ(GetFieldDBase(table.get(), 2, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    // Filled again so that the check below can show that a size of 0 leaves the buffer untouched.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetFieldDBase(table.get(), 2, buffer, 0), -1);
    EXPECT_EQ(GetFieldDBase(table.get(), 2, nullptr, 16), -1);
    EXPECT_EQ(buffer[0], '#');

    // The table has fields 1 and 2, so 0 and 3 are the nearest numbers outside it.
    for (const int32_t field : {0, 3, -1}) {
        SCOPED_TRACE(field);
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetFieldDBase(table.get(), field, buffer, sizeof buffer), -1);
        EXPECT_STREQ(buffer, "");
    }
}

// The function is compiled as C, so it needs C linkage here for the names to match at link time.
extern "C" int32_t DbaseCCompatCount(const char* path);

TEST(Dbase, HeaderServesCCallers) {
    // Records 1 and 3 have a message and record 2 has none, hence 2.
    EXPECT_EQ(DbaseCCompatCount(
                  WriteFixture("ccaller", CodeTable({{"1", "One"}, {"2", ""}, {"3", "Three"}})).c_str()),
              2);
    EXPECT_EQ(DbaseCCompatCount(FixturePath("missing").c_str()), -1);
}

TEST(Dbase, NullTableReadsAsEmpty) {
    char buffer[8] = "junk";
    EXPECT_EQ(OpenDBase(nullptr), nullptr);
    EXPECT_EQ(GetNbEnregDBase(nullptr), 0);
    EXPECT_EQ(GetCurrentEnregDBase(nullptr), 0);
    EXPECT_EQ(NextEnregDBase(nullptr), 0);
    // The buffer itself is usable, so it is emptied even though the table is null.
    EXPECT_EQ(GetFieldDBase(nullptr, 1, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");
    FreeDBase(nullptr);
}

// Two records of a one-character code and a five-character message:
// header 97 bytes (two descriptors), records of 7 bytes from byte 97.
Bytes SoundTable() {
    return CodeTable({{"1", "First"}, {"2", "Other"}});
}

// Stores the low byte first, as the format requires; bits above the sixteenth are dropped.
void PutU16(Bytes& bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(Dbase, RefusesDamagedFiles) {
    const Bytes sound = SoundTable();
    // 97 + 14 + 1 = 112 bytes, the last being the end-of-file byte. The offsets and sizes in the
    // cases depend on this layout.
    ASSERT_EQ(sound.size(), 97u + 2 * 7 + 1);
    // 32 + 32 + 16 = 80, the width byte of the message column.
    const size_t secondWidthAt = pqdb::kHeaderBytes + pqdb::kDescriptorBytes + pqdb::kFieldWidthAt;
    struct Case {
        std::string_view name;
        std::function<void(Bytes&)> damage;
    };
    // Each case breaks one rule. Three records would end at 97 + 21 = 118, beyond the 112 bytes;
    // records of 9 bytes would end at 115. Cutting 2 bytes leaves 13 of the 14 record bytes. A
    // message width of 6 makes the fields need 1 + 1 + 6 = 8 bytes in a record of 7, and a record
    // length of 6 is too short for the unchanged fields. Byte 96 is the descriptor end, so a
    // header length of 96 would start the records on it.
    const Case cases[] = {
        {"version4", [](Bytes& b) { b[0] = 0x04; }},
        {"version30", [](Bytes& b) { b[0] = 0x30; }},
        {"version8b", [](Bytes& b) { b[0] = 0x8B; }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shortheader", [](Bytes& b) { b.resize(20); }},
        {"nodescriptorend", [](Bytes& b) { b[96] = ' '; }},
        {"headerindescriptor", [](Bytes& b) { PutU16(b, pqdb::kHeaderLengthAt, 80); }},
        {"headerbeyondfile", [](Bytes& b) { PutU16(b, pqdb::kHeaderLengthAt, 0xFFFF); }},
        {"headerbeforedescriptorend", [](Bytes& b) { PutU16(b, pqdb::kHeaderLengthAt, 96); }},
        {"countbeyondfile", [](Bytes& b) { b[pqdb::kRecordCountAt] = 3; }},
        {"hugecount", [](Bytes& b) { PutU16(b, pqdb::kRecordCountAt + 2, 0xFFFF); }},
        {"recordsshort", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"recordlengthbeyondfile", [](Bytes& b) { PutU16(b, pqdb::kRecordLengthAt, 9); }},
        {"fieldsbeyondrecord", [&](Bytes& b) { b[secondWidthAt] = 6; }},
        {"recordlengthshort", [](Bytes& b) { PutU16(b, pqdb::kRecordLengthAt, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so no damage carries over to the next.
        Bytes damaged = sound;
        c.damage(damaged);
        Table table = Open(WriteFixture(c.name, damaged));
        EXPECT_EQ(table, nullptr);
    }
    EXPECT_EQ(Open(FixturePath("missing")), nullptr);
}

TEST(Dbase, ReadsWhatOtherWritersMayProduce) {
    const Bytes sound = SoundTable();
    const size_t firstRecordAt = 97;
    struct Case {
        std::string_view name;
        std::function<void(Bytes&)> change;
        std::string_view wantMessage;  // field 2 of record 1
    };
    // Offset 2 in a record skips the deletion byte and the one-character code, reaching the
    // message. A record marked '*' is still counted and read. A zero byte ends the text, while
    // blanks inside it stay, as in "F  st". The padded header moves the records to byte 98, so its
    // length field has to move along.
    const Case cases[] = {
        {"memo", [](Bytes& b) { b[0] = pqdb::kVersionWithMemo; }, "First"},
        {"noendoffile", [](Bytes& b) { b.pop_back(); }, "First"},
        {"deleted", [&](Bytes& b) { b[firstRecordAt] = '*'; }, "First"},
        {"zeropadded", [&](Bytes& b) { std::memcpy(&b[firstRecordAt + 2], "Fi\0\0\0", 5); }, "Fi"},
        {"paddedheader",
         [&](Bytes& b) {
             b.insert(b.begin() + firstRecordAt, 0);
             PutU16(b, pqdb::kHeaderLengthAt, firstRecordAt + 1);
         },
         "First"},
        {"trailingblanks", [&](Bytes& b) { std::memcpy(&b[firstRecordAt + 2], "F  ", 3); }, "F  st"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes changed = sound;
        c.change(changed);
        Table table = Open(WriteFixture(c.name, changed));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(GetNbEnregDBase(table.get()), 2);
        EXPECT_EQ(Field(table.get(), 2), c.wantMessage);
        // The second record must read the same in every case, which shows that the changes did not
        // shift the records after the first.
        NextEnregDBase(table.get());
        EXPECT_EQ(Field(table.get(), 2), "Other");
    }
}

TEST(TableWriter, LaysOutAPlainDbaseThreeTable) {
    const Bytes bytes = Write({{"TWELVELETTER", true}}, {{"12"}, {"3.5"}});
    // Header 32, one descriptor 32, its end byte, two records of 4 and the end-of-file byte: 74 in
    // all. Bytes not set below must be zero in the written table too.
    Bytes want(32 + 32 + 1 + 2 * 4 + 1, 0);
    want[0] = 3;
    want[4] = 2;                                // records
    want[8] = 65;                               // header: 32 * 2 + 1
    want[10] = 4;                               // record: deletion byte and a field of 3
    std::memcpy(&want[32], "TWELVELETTE", 11);  // cut to 11, no terminating zero
    want[32 + 11] = 'N';
    want[32 + 16] = 3;
    want[64] = 0x0D;
    // Each record is a blank deletion byte and three characters. The width comes from "3.5", and
    // "12" is padded on the left to match it.
    std::memcpy(&want[65], " 12  3.5", 8);
    want[73] = 0x1A;
    EXPECT_EQ(bytes, want);
}

TEST(TableWriter, RefusesWhatTheFileCannotHold) {
    struct Case {
        std::string_view name;
        std::vector<pqdb::Column> columns;
        std::vector<pqdb::Row> rows;
        std::string_view wantError;
    };
    // The last two cases pass 16-bit limits: 258 fields of 255 need 65790 bytes and the deletion
    // byte, and 2047 descriptors need 32 + 2047 * 32 + 1 = 65537 bytes of header, where 2046 would
    // need 65505.
    const Case cases[] = {
        {"cellcount", {{"A", false}, {"B", false}}, {{"x", "y"}, {"z"}}, "row 2 has 1 cells for 2 columns"},
        {"widecell",
         {{"TEXT", false}},
         {{std::string(256, 'x')}},
         "column \"TEXT\" needs 256 characters; a field holds at most 255"},
        {"longrecord",
         std::vector<pqdb::Column>(258, {"F", false}),
         {pqdb::Row(258, std::string(255, 'x'))},
         "a record would be longer than 65535 bytes"},
        {"manycolumns",
         std::vector<pqdb::Column>(2047, {"F", false}),
         {},
         "too many columns for a dBase III header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pqdb::TableBytes table = pqdb::WriteTable(c.columns, c.rows);
        EXPECT_EQ(table.error, c.wantError);
        // An error comes with no bytes at all, so a partial table cannot be written by mistake.
        EXPECT_TRUE(table.bytes.empty());
    }
}

// Every code the engine raises, with the stop codes left out.
constexpr int32_t kEngineErrorCodes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17,
                                         18, 19, 20, 21, 23, 24, 25, 27, 28, 29, 30, 32, 33, 34, 35, 36,
                                         38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54,
                                         55, 56, 57, 58, 60, 61, 62, 63, 65, 70, 71, 73, 75};

TEST(ErrorTable, HasATextForEveryEngineError) {
    const std::string path = ORBELIN_ERROR_TABLE;
    // This has to stop the test: without a table LookUp returns "(no table)", which is not empty
    // and would satisfy every check in the loop.
    ASSERT_NE(Open(path), nullptr) << path;
    for (const int32_t code : kEngineErrorCodes) {
        SCOPED_TRACE(code);
        EXPECT_NE(LookUp(path, code), "");
    }
    EXPECT_EQ(LookUp(path, 8), "Unknown instruction");
    // No record has the code -3, so the search runs past the end and finds an empty text.
    EXPECT_EQ(LookUp(path, -3), "");
}

}  // namespace
