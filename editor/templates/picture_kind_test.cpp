/*
 * Checks the format names against a table of short heads, then the full message with and without a
 * known format. Heads that nearly match are in the table too, so that loosening a condition or
 * dropping a length check shows up as a failure.
 */
#include "editor/templates/picture_kind.h"

#include <gtest/gtest.h>

namespace templates {
namespace {

// Pads with zero bytes up to size and does not shorten: four values with size 44 give 44 bytes,
// while the default 0 adds nothing.
std::string Bytes(std::initializer_list<int> bytes, size_t size = 0) {
    std::string text;
    for (int b : bytes) text += static_cast<char>(b);
    if (text.size() < size) text.resize(size, '\0');
    return text;
}

TEST(UndecodablePictureFormat, TellsTheFormatsWithoutADecoderByTheirFirstBytes) {
    std::string emf = Bytes({1, 0, 0, 0}, 44);
    // Replaces the last four of the 44 bytes, so this is the shortest head that can match.
    emf.replace(40, 4, " EMF");
    struct Case {
        std::string head;
        std::string_view want;
    };
    const Case cases[] = {
        {"8BPS\x00\x01", "PSD"},
        {Bytes({0x0A, 5, 1, 8}), "PCX"},
        {Bytes({0x0A, 0, 1, 1}), "PCX"},
        {Bytes({0x0A, 5, 0, 8}), ""},  // not run-length encoded: not a PCX file
        {Bytes({0xD7, 0xCD, 0xC6, 0x9A}), "Windows metafile"},
        {Bytes({1, 0, 9, 0, 0, 3}), "Windows metafile"},
        {emf, "enhanced metafile"},
        {Bytes({1, 0, 0, 0}, 30), ""},  // too short for the metafile's signature
        {"BM", ""},
        {"\x89PNG", ""},
        {"", ""},
    };
    // The expected name is printed on failure to tell which row it was.
    for (const Case& c : cases) EXPECT_EQ(UndecodablePictureFormat(c.head), c.want) << c.want;
}

TEST(UnreadablePictureMessage, NamesTheFileAndTheFormat) {
    EXPECT_EQ(UnreadablePictureMessage("c:\\t\\logo.pcx", Bytes({0x0A, 5, 1, 8})),
              "Cannot show the picture \"c:\\t\\logo.pcx\": this system has no decoder for PCX pictures (BMP, PNG, "
              "JPEG, GIF, TIFF and icons can be shown).");
    EXPECT_EQ(UnreadablePictureMessage("x.dat", "junk"),
              "Cannot show the picture \"x.dat\": it is not in a picture format this system reads (BMP, PNG, JPEG, "
              "GIF, TIFF and icons can be shown).");
}

}  // namespace
}  // namespace templates
