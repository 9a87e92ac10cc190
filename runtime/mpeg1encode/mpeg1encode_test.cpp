/*
 * Checks the still encoder and its parameter file by round trips and by refusals. Synthetic
 * pictures are encoded, decoded again, and their luminance is compared with the source by
 * signal-to-noise ratio, so small coding losses pass and a broken stream does not. The parser is
 * tested on text alone, down to the wording of its errors. Outside Windows a second, independent
 * decoder must agree with ours, and on Windows the built program is run from parameter file to
 * finished stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/process_runner.h"
#include "base/testing/scratch_folder.h"
#include "mpeg/system_stream.h"
#include "mpeg/video_decoder.h"
#include "runtime/mpeg1encode/parameter_file.h"
#include "runtime/mpeg1encode/still_encoder.h"

namespace mpeg1encode {
namespace {

// A picture with smooth gradients, a sharp-edged square and saturated bars.
RgbPicture MakePicture(int width, int height) {
    // The pixels are appended row by row from the top, the order in which the comparisons below
    // index the luminance.
    RgbPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The divisor is at least 1, so a picture one pixel wide or high does not divide by
            // zero. Otherwise the last column reaches exactly 255.
            uint32_t r = static_cast<uint32_t>(x * 255 / std::max(1, width - 1));
            uint32_t g = static_cast<uint32_t>(y * 255 / std::max(1, height - 1));
            uint32_t b = 96;
            // At 72 by 40 the square covers columns 19 to 35 and rows 11 to 19. In a 1 by 1
            // picture it covers nothing.
            if (x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2) r = g = b = 240;
            // Only blue changes, so the red and green gradients run on through the bars.
            if (y > height * 3 / 4) b = x < width / 2 ? 255 : 0;
            picture.pixels.push_back(r << 16 | g << 8 | b);
        }
    return picture;
}

// The luminance the encoder aims at.
std::vector<uint8_t> LumaOf(const RgbPicture& picture) {
    std::vector<uint8_t> luma;
    for (uint32_t rgb : picture.pixels) {
        const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // These are the usual video-range weights: black gives 16 and white 16 + 0.859 * 255,
        // rounded to 235, so the cast never overflows.
        luma.push_back(static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b)));
    }
    return luma;
}

// The visible luminance of every picture our decoder shows.
std::vector<std::vector<uint8_t>> DecodeLuma(const std::vector<uint8_t>& file, int width, int height) {
    std::optional<std::vector<uint8_t>> stream = pqmpeg::VideoStreamOf(file);
    // A stream that cannot be read gives an empty list, which the callers' check of the picture
    // count turns into a failure.
    if (!stream) return {};
    std::optional<pqmpeg::StreamIndex> index = pqmpeg::IndexStream(*stream);
    if (!index) return {};
    pqmpeg::VideoDecoder decoder(*stream, *index);
    std::vector<std::vector<uint8_t>> pictures;
    while (std::optional<pqmpeg::DecodedPicture> picture = decoder.Next(0)) {
        std::vector<uint8_t> luma;
        // Copies row by row and only the visible width, since MPEG-1 codes whole 16 by 16
        // macroblocks and a 72 by 40 picture takes 80 by 48 samples.
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = picture->frame->y.Row(y);
            luma.insert(luma.end(), row, row + width);
        }
        pictures.push_back(std::move(luma));
    }
    return pictures;
}

// Ratio in decibels, higher meaning closer. A difference of 1 in every sample gives about 48.1.
// Both lists must have the same length, as only the first one's size is used.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squared = 0;
    for (size_t i = 0; i < a.size(); ++i) squared += (a[i] - b[i]) * (a[i] - b[i]);
    // Equal pictures would divide by zero, so they get a value above every threshold used here.
    if (squared == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squared);
}

TEST(StillEncoder, OurDecoderShowsEveryPictureCloseToTheSource) {
    struct Case {
        int width, height, quantScale;
        double minPsnr;
    };
    // Only the first size is a whole number of macroblocks. The others make the encoder fill out
    // partial ones, down to a single pixel at the coarsest quantiser, 31.
    for (const Case& c : {Case{352, 240, 8, 34}, Case{72, 40, 8, 30}, Case{17, 9, 2, 38}, Case{1, 1, 31, 30}}) {
        const RgbPicture picture = MakePicture(c.width, c.height);
        const std::vector<uint8_t> stream = EncodeStills({picture, picture, picture}, c.quantScale);
        ASSERT_FALSE(stream.empty());
        const std::vector<std::vector<uint8_t>> decoded = DecodeLuma(stream, c.width, c.height);
        // Stops here on a wrong count, as a loop over no pictures would pass without comparing
        // anything.
        ASSERT_EQ(decoded.size(), 3u) << c.width << "x" << c.height;
        for (const std::vector<uint8_t>& luma : decoded)
            EXPECT_GT(Psnr(luma, LumaOf(picture)), c.minPsnr) << c.width << "x" << c.height;
    }
}

TEST(StillEncoder, RefusesWhatAStreamCannotHold) {
    const RgbPicture small = MakePicture(16, 16);
    EXPECT_TRUE(EncodeStills({}, 8).empty());
    // 0 and 32 lie just outside the permitted scale of 1 to 31.
    EXPECT_TRUE(EncodeStills({small}, 0).empty());
    EXPECT_TRUE(EncodeStills({small}, 32).empty());
    EXPECT_TRUE(EncodeStills({small, MakePicture(32, 16)}, 8).empty());
    // The pixel count matches the size, so the width alone is the reason for refusal. The next
    // case is the reverse: a fine size with 3 pixels instead of 16.
    EXPECT_TRUE(EncodeStills({RgbPicture{kMaxWidth + 1, 1, std::vector<uint32_t>(kMaxWidth + 1)}}, 8).empty());
    EXPECT_TRUE(EncodeStills({RgbPicture{4, 4, std::vector<uint32_t>(3)}}, 8).empty());
}

TEST(ParameterFile, ReadsOutputInputsAndQuantiser) {
    // Covers Windows line ends, keys the parser skips, a folder that already ends in a separator
    // and a name listed twice, which must stay two pictures.
    const base::Result<EncoderParameters> read = ParseParameters(
        "PATTERN IBBBPBBBBP\r\nOUTPUT c:\\out\\info.mpg\r\nINPUT_DIR c:\\pics\\\r\nINPUT\r\ninfo.jpg\r\n"
        "info.jpg\r\nEND_INPUT\r\nIQSCALE 5\r\nUSER_DATA  ./\r\n");
    ASSERT_TRUE(read.IsOk()) << read.Message();
    EXPECT_EQ(read->output, "c:\\out\\info.mpg");
    EXPECT_EQ(read->inputs, (std::vector<std::string>{"c:\\pics\\info.jpg", "c:\\pics\\info.jpg"}));
    EXPECT_EQ(read->quantScale, 5);

    // Without INPUT_DIR the name stays as written, and without IQSCALE the scale keeps its default
    // of 8.
    const base::Result<EncoderParameters> bare = ParseParameters("OUTPUT a.mpg\nINPUT\npic.jpg\nEND_INPUT\n");
    ASSERT_TRUE(bare.IsOk());
    EXPECT_EQ(bare->inputs, std::vector<std::string>{"pic.jpg"});
    EXPECT_EQ(bare->quantScale, 8);
}

TEST(ParameterFile, MissingPartsAreNamed) {
    EXPECT_EQ(ParseParameters("INPUT\na.jpg\nEND_INPUT\n").Message(), "no OUTPUT line");
    EXPECT_EQ(ParseParameters("OUTPUT a.mpg\nINPUT\na.jpg\n").Message(), "INPUT has no END_INPUT");
    EXPECT_EQ(ParseParameters("OUTPUT a.mpg\nINPUT\nEND_INPUT\n").Message(), "no input pictures");
    // The text has no inputs either, but a bad scale is reported as soon as its line is read.
    EXPECT_EQ(ParseParameters("OUTPUT a.mpg\nIQSCALE 40\n").Message(), "line 2: IQSCALE must be 1 to 31");
    // The number must fill the whole value, so a valid 4 followed by a letter is refused.
    EXPECT_EQ(ParseParameters("OUTPUT a.mpg\nIQSCALE 4x\n").Message(), "line 2: IQSCALE must be 1 to 31");
}

#if !defined(_WIN32)
// Debian's libmpeg2 decoder, a standard reader of MPEG-1 video, writes each
// picture as a PGM file: the luminance, then the two colour planes below it.
TEST(StillEncoder, AStandardDecoderReadsTheStream) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/mpeg2dec")) << "needs the Debian package mpeg2dec";
    base::testing::ScratchFolder scratch;
    const int width = 72, height = 40;
    const RgbPicture picture = MakePicture(width, height);
    const std::vector<uint8_t> stream = EncodeStills({picture, picture, picture}, 8);
    scratch.Write("info.mpg", std::string(stream.begin(), stream.end()));
    // The decoder writes its numbered pictures to the current folder, so the command first changes
    // to the scratch folder.
    const std::string command = "cd '" + scratch.Text() + "' && /usr/bin/mpeg2dec -c -o pgm info.mpg >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::vector<uint8_t>> ours = DecodeLuma(stream, width, height);
    ASSERT_EQ(ours.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string pgm = scratch.Read(std::to_string(i) + ".pgm");
        ASSERT_FALSE(pgm.empty()) << "picture " << i << " was not decoded";
        // "P5\n<padded width> <rows>\n255\n" then the rows.
        int paddedWidth = 0, rows = 0, maximum = 0, headerLength = 0;
        // %n stores how many characters were read but does not count as a field, so success is 3.
        // That count is the offset of the first sample.
        ASSERT_EQ(std::sscanf(pgm.c_str(), "P5\n%d %d\n%d\n%n", &paddedWidth, &rows, &maximum, &headerLength), 3);
        ASSERT_GE(paddedWidth, width);
        // The file's rows also include the colour planes, so they may well exceed the picture
        // height.
        ASSERT_GE(rows, height);
        int largestDifference = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The padded width is the row stride. The cast is needed where char is signed, as
                // a sample of 200 would otherwise read as -56.
                const int theirs = static_cast<uint8_t>(pgm[static_cast<size_t>(headerLength + y * paddedWidth + x)]);
                largestDifference = std::max(largestDifference, std::abs(theirs - ours[static_cast<size_t>(i)][static_cast<size_t>(y * width + x)]));
            }
        // MPEG-1 decoders may round the inverse transform differently, so small differences are
        // allowed.
        EXPECT_LE(largestDifference, 2) << "picture " << i;
    }
}
#endif

#if defined(_WIN32)
// The program end to end: a JPEG picture named by a parameter file becomes
// a stream our decoder reads.
TEST(Mpeg1EncodeProgram, EncodesTheJpegPictureTheParameterFileNames) {
    base::testing::ScratchFolder scratch;
    const std::string output = scratch.File("info.mpg");
    const std::string parameters = scratch.Write(
        "tmpmpggenfile", "PATTERN IBBBPBBBBP\r\nOUTPUT " + output + "\r\nBASE_FILE_FORMAT JPEG\r\nINPUT_DIR " +
                             std::string(ORBELIN_MPEG1ENCODE_TESTDATA) + "\\\r\nINPUT\r\ninfo.jpg\r\ninfo.jpg\r\n" +
                             "info.jpg\r\nEND_INPUT\r\nIQSCALE 8\r\n");
    base::StartArgs args;
    args.program = ORBELIN_MPEG1ENCODE_PROGRAM;
    args.arguments = {parameters};
    args.hidden = true;
    auto child = base::RealProcessRunner().Start(args);
    ASSERT_TRUE(child.IsOk()) << child.Message();
    ASSERT_TRUE((*child)->Wait(60000));
    EXPECT_EQ((*child)->ExitCode(), 0u);
    const std::string bytes = scratch.Read("info.mpg");
    // 72 by 40 must match the size of the JPEG test picture.
    const std::vector<std::vector<uint8_t>> decoded =
        DecodeLuma(std::vector<uint8_t>(bytes.begin(), bytes.end()), 72, 40);
    ASSERT_EQ(decoded.size(), 3u);
    // The test picture's top-left is white-ish text on a coloured pattern:
    // the picture is not flat grey, as a failed read would leave it.
    int lowest = 255, highest = 0;
    for (uint8_t sample : decoded[0]) {
        lowest = std::min<int>(lowest, sample);
        highest = std::max<int>(highest, sample);
    }
    EXPECT_GT(highest - lowest, 100);

    // A picture that cannot be read leaves no stream and fails the program.
    const std::string bad = scratch.Write("bad", "OUTPUT " + scratch.File("none.mpg") + "\r\nINPUT_DIR " +
                                                     scratch.Text() + "\r\nINPUT\r\nmissing.jpg\r\nEND_INPUT\r\n");
    // Reuses the other start arguments and changes only the parameter file.
    args.arguments = {bad};
    auto failing = base::RealProcessRunner().Start(args);
    ASSERT_TRUE(failing.IsOk());
    ASSERT_TRUE((*failing)->Wait(60000));
    EXPECT_EQ((*failing)->ExitCode(), 1u);
    EXPECT_FALSE(std::filesystem::exists(scratch.File("none.mpg")));
}
#endif

}  // namespace
}  // namespace mpeg1encode
