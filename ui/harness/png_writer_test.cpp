/*
 * Checks the PNG encoder by taking its output apart again. ReadChunks splits the file and tests
 * each CRC, and zlib then unpacks the image data for comparison with the source pixels. The file
 * tests write to a scratch folder for the real disk and to a file system in memory where a failure
 * can be ordered.
 */
#include "ui/harness/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace ui::harness {
namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Walks the chunks, checking each CRC as a PNG reader does.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    // The first chunk follows the 8-byte signature.
    size_t at = 8;
    // 12 bytes is the smallest chunk: length, type and CRC with no data between them.
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian32(png, at);
        // The CRC covers the 4 type bytes and the data but not the length field, so the span
        // starts 4 bytes in.
        const std::span<const uint8_t> typeAndData(png.data() + at + 4, length + 4);
        EXPECT_EQ(BigEndian32(png, at + 8 + length), Crc32(typeAndData));
        chunks.push_back(
            {std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
             std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                  png.begin() + static_cast<long>(at + 8 + length))});
        at += 12 + length;
    }
    // Fails when bytes are left over after the last whole chunk.
    EXPECT_EQ(at, png.size());
    return chunks;
}

TEST(Crc32, MatchesTheKnownCheckValue) {
    const char* text = "123456789";
    // The length is given as 9 to leave out the closing zero of the literal.
    EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(text), 9}), 0xCBF43926u);
}

TEST(EncodePng, WritesRowsThatDecodeBackToThePixels) {
    const int width = 3, height = 2;
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<uint8_t> png = EncodePng(width, height, rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    const auto chunks = ReadChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width 3 and height 2 in four bytes each, then the five fixed format bytes.
    EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());

    // Two rows of one filter byte and 3 * 3 colour bytes, 20 in all; the second row's filter byte
    // is therefore at 10 and its pixels start at 11.
    std::vector<uint8_t> raw(2 * (1 + 9));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    ASSERT_EQ(
        uncompress(raw.data(), &rawSize, chunks[1].data.data(), static_cast<uLong>(chunks[1].data.size())),
        Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[10], 0);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.begin() + 9, raw.begin() + 1));
    EXPECT_TRUE(std::equal(rgb.begin() + 9, rgb.end(), raw.begin() + 11));
}

TEST(EncodePng, RefusesSizesThatDoNotMatchTheBuffer) {
    const std::vector<uint8_t> rgb(12);
    EXPECT_TRUE(EncodePng(0, 4, rgb).empty());
    // 2 by 3 pixels need 18 bytes and the buffer has 12, which is just right for 2 by 2.
    EXPECT_TRUE(EncodePng(2, 3, rgb).empty());
    EXPECT_FALSE(EncodePng(2, 2, rgb).empty());
}

TEST(WritePngFile, ReplacesAFileWholeAndLeavesItOnFailure) {
    base::testing::ScratchFolder scratch;
    const std::string path = scratch.Write("shot.png", "old");
    const std::vector<uint8_t> rgb(3, 200);
    // Three bytes are one pixel, while 2 by 2 needs 12.
    EXPECT_FALSE(WritePngFile(path, 2, 2, rgb));  // wrong size: nothing written
    EXPECT_EQ(scratch.Read("shot.png"), "old");

    ASSERT_TRUE(WritePngFile(path, 1, 1, rgb));
    const std::string bytes = scratch.Read("shot.png");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), EncodePng(1, 1, rgb));
    // The new picture is the only file in the folder, so no temporary was left beside it.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"shot.png"});

    // A move that fails keeps the old picture, and no temporary stays.
    base::testing::MemoryFileSystem fs;
    fs.Put("shots\\form.png", "old");
    // The encoding succeeds here; only the replace step of the save is made to fail.
    fs.FailNext(base::testing::FsOp::kReplace);
    EXPECT_FALSE(WritePngFile(fs, "shots\\form.png", 1, 1, rgb));
    EXPECT_EQ(fs.Get("shots\\form.png"), "old");
    EXPECT_EQ(fs.Files(), std::vector<std::string>{"shots\\form.png"});
}

}  // namespace
}  // namespace ui::harness
