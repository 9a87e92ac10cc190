/*
 * Builds small BMP files in memory and checks what the reader makes of them, first directly
 * through ReadBmp and then through the exported LoadFileExt. MakeBmp writes a minimal valid file
 * with the help of Put32, and the refusal cases damage copies of such a file one field at a time.
 * The last test wraps a file in a MemorySource record, so it covers the path from the C export to
 * a finished picture object and leaves the manager without objects at its end.
 */
#include "manager/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "manager/manager.h"
#include "system/system.h"

namespace {

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    const uint8_t little[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    ASSERT_LE(at + 4, bytes.size());
    std::copy(std::begin(little), std::end(little), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A BMP of the given depth; pixel rows as stored in the file.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& rows,
                             const std::vector<uint32_t>& palette = {}) {
    // The pixels follow the 14 and 40 byte headers and the palette at four bytes an entry; two
    // palette colours give 54 + 8 = 62.
    const size_t pixelOffset = 14 + 40 + palette.size() * 4;
    std::vector<uint8_t> bytes(pixelOffset);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(pixelOffset + rows.size()));
    Put32(bytes, 10, static_cast<uint32_t>(pixelOffset));
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(width));
    // A negative height passes through the cast with its bits unchanged, and ReadBmp casts it back
    // to see a top-down file.
    Put32(bytes, 22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<uint8_t>(bits);
    Put32(bytes, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) Put32(bytes, 54 + 4 * i, palette[i]);
    // Rows go in as given, so the caller supplies the padding and the storage order.
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

TEST(ReadBmp, ReadsEachDepthTopRowFirst) {
    // 24 bits, bottom up, each 3-pixel row padded to 12 bytes.
    const std::vector<uint8_t> rows24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,     // bottom row
                                         10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    const pqmgr::DecodedPicture p24 = pqmgr::ReadBmp(MakeBmp(3, 2, 24, rows24), 100);
    ASSERT_EQ(p24.error, "");
    // The upper file row comes last in rows24, so 10, 11, 12 leads the result. Bytes are blue,
    // green, red, which makes it 0x0C0B0A.
    EXPECT_EQ(p24.pixels, (std::vector<uint32_t>{0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}));

    // 8 bits with a palette, top down (negative height).
    const std::vector<uint8_t> rows8 = {1, 0, 0, 0, 0, 1, 0, 0};
    // The first palette entry has its top byte set to show that the reader masks it off. Each
    // 2-pixel row is padded to four bytes.
    const pqmgr::DecodedPicture p8 =
        pqmgr::ReadBmp(MakeBmp(2, -2, 8, rows8, {0xFF000000u | 0x112233u, 0x445566u}), 100);
    ASSERT_EQ(p8.error, "");
    EXPECT_EQ(p8.pixels, (std::vector<uint32_t>{0x445566, 0x112233, 0x112233, 0x445566}));

    const pqmgr::DecodedPicture p32 = pqmgr::ReadBmp(MakeBmp(1, 1, 32, {0x30, 0x20, 0x10, 0xFF}), 100);
    ASSERT_EQ(p32.error, "");
    EXPECT_EQ(p32.pixels, std::vector<uint32_t>{0x102030});
}

TEST(ReadBmp, RefusesDamagedAndUnsupportedFiles) {
    // Two rows of 2 pixels take 6 bytes each, padded to 8, hence 16 bytes.
    const std::vector<uint8_t> good = MakeBmp(2, 2, 24, std::vector<uint8_t>(16));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a BMP file"});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"magic", magic, "not a BMP file"});
    // One byte short leaves 15 bytes, and 15 / 8 holds one whole row where two are needed.
    cases.push_back({"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated BMP pixels"});
    auto huge = good;
    Put32(huge, 18, 0x7FFFFFFF);
    cases.push_back({"huge", huge, "BMP picture too large"});
    auto minHeight = good;
    // These bits read as INT32_MIN, the height that cannot be negated.
    Put32(minHeight, 22, 0x80000000u);
    cases.push_back({"height INT32_MIN", minHeight, "bad BMP size"});
    auto depth = good;
    depth[28] = 4;
    cases.push_back({"depth", depth, "unsupported BMP pixel depth"});
    auto compressed = good;
    compressed[30] = 1;
    cases.push_back({"run-length", compressed, "unsupported BMP compression"});
    auto offset = good;
    Put32(offset, 10, 0xFFFFFFF0u);
    cases.push_back({"offset past end", offset, "truncated BMP pixels"});
    // A palette count of 0 means 256 entries, so the reader looks for 1024 bytes after the headers
    // and finds none.
    cases.push_back({"palette cut", MakeBmp(1, 1, 8, {}, {}), "truncated BMP palette"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pqmgr::ReadBmp(c.bytes, 100).error, c.error);
    }
}

TEST(LoadFileExt, LoadsFromMemoryWithTransparency) {
    const std::vector<uint8_t> rows = {9, 9, 9, 1, 2, 3, 0, 0};  // 2 x 1, 24 bits
    const std::vector<uint8_t> file = MakeBmp(2, 1, 24, rows);
    // The record carries its own size, which the loader compares with sizeof(MemorySource) before
    // it uses the data pointer.
    const MemorySource source{0, static_cast<int32_t>(sizeof(MemorySource)), file.data(),
                              static_cast<int32_t>(file.size())};
    const PqObjectId plain = LoadFileExt(reinterpret_cast<const char*>(&source), kPqLoadFromMemory, "");
    const PqObjectId keyed =
        LoadFileExt(reinterpret_cast<const char*>(&source), kPqLoadFromMemory | kPqLoadKeepTransparency, "");
    ASSERT_NE(plain, 0u);
    ASSERT_NE(keyed, 0u);
    EXPECT_EQ(CheckObjectType(plain, kPqKindPicture), 1);
    const PqObjectInfo* info = GetPqObject(plain)->info;
    EXPECT_EQ(info->imageWidth, 2);
    EXPECT_EQ(info->pixels[0], 0x090909u);
    // The top left pixel 0x090909 sets the transparent colour, so with the flag it becomes
    // PQ_PIXEL_CLEARED while its neighbour keeps its colour. The plain load above left it as a
    // colour.
    EXPECT_EQ(GetPqObject(keyed)->info->pixels[0], PQ_PIXEL_CLEARED);
    EXPECT_EQ(GetPqObject(keyed)->info->pixels[1], 0x030201u);

    CheckForError(1);
    // Four bytes of a PNG signature hold no picture, so 0 is expected both where the Windows
    // reader tries them and where BMP is the one picture type besides PQAV.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    const MemorySource wrongType{0, static_cast<int32_t>(sizeof(MemorySource)), png.data(), 4};
    EXPECT_EQ(LoadFileExt(reinterpret_cast<const char*>(&wrongType), kPqLoadFromMemory, ""), 0u);
    EXPECT_EQ(LoadFileExt("no such file.bmp", 0, ""), 0u);
    CheckForError(0);
    DeleteAllObject(1);
}

}  // namespace
