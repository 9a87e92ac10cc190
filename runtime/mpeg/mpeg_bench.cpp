// Decoding speed of the library beside another MPEG-1 decoder: the test
// encoder makes a 352 x 288 and a 640 x 480 video of I, P and B pictures,
// our decoder decodes each (with the conversion to 32-bit pixels a preview
// does) and Debian's ffmpeg decodes the same file with one thread, ten times
// over each; the ratio compares the decoding alone. Run it on one processor
// (bench.sh does): the child inherits it.
//
//   mpeg_bench <scratch folder>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mpeg/color.h"
#include "mpeg/system_stream.h"
#include "mpeg/testing/test_encoder.h"
#include "mpeg/video_decoder.h"

namespace {

constexpr int kPictures = 60;
constexpr int kRounds = 10;

// Processor seconds of this process, or of its ended children: the machine
// may be shared, so time on the clock would count others' work too.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Pictures per processor second of our decoder over the file, with or
// without the conversion to 32-bit pixels.
double OurSpeed(const std::vector<uint8_t>& file, int width, int height, bool convert) {
    const std::vector<uint8_t> stream = *pqmpeg::VideoStreamOf(file);
    const pqmpeg::StreamIndex index = *pqmpeg::IndexStream(stream);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    long pictures = 0;
    const double start = CpuSeconds(RUSAGE_SELF);
    for (int round = 0; round < kRounds; ++round) {
        pqmpeg::VideoDecoder decoder(stream, index);
        while (std::optional<pqmpeg::DecodedPicture> picture = decoder.Next(0)) {
            if (convert)
                pqmpeg::ConvertFrame(*picture->frame, width, height, pixels.data(), width * 4,
                                     pqmpeg::kPixel32);
            ++pictures;
        }
    }
    return static_cast<double>(pictures) / (CpuSeconds(RUSAGE_SELF) - start);
}

// Processor seconds of one ffmpeg run that decodes the file `loops` + 1
// times; a negative number when it did not run.
double OtherRun(const std::string& path, int loops) {
    const std::string command = "ffmpeg -nostdin -v quiet -threads 1 -stream_loop " + std::to_string(loops) +
                                " -i '" + path + "' -f null - > /dev/null 2>&1";
    const double start = CpuSeconds(RUSAGE_CHILDREN);
    if (std::system(command.c_str()) != 0) return -1;
    return CpuSeconds(RUSAGE_CHILDREN) - start;
}

// Pictures per processor second of ffmpeg, its start-up taken out: the
// difference of a run decoding the file once and one decoding it kRounds
// times. 0 when it did not run.
double OtherSpeed(const std::string& path) {
    const double once = OtherRun(path, 0);
    const double many = OtherRun(path, kRounds - 1);
    if (once < 0 || many <= once) return 0;
    return kPictures * (kRounds - 1) / (many - once);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mpeg_bench <scratch folder>\n");
        return 2;
    }
    std::printf("pictures per processor second, one thread\n");
    std::printf("%-10s %12s %16s %12s %8s\n", "size", "ours", "ours + 32-bit", "ffmpeg", "ratio");
    const int sizes[][2] = {{352, 288}, {640, 480}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        const std::vector<uint8_t> file =
            pqmpeg::testing::Encode(pqmpeg::testing::MakeTestPictures(width, height, kPictures), width,
                                    height,
                                    {.groupPattern = "IBBPBBPBBPBB", .quantScale = 4, .searchRange = 3})
                .bytes;
        const std::string path =
            std::string(argv[1]) + "/" + std::to_string(width) + "x" + std::to_string(height) + ".mpg";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        const double ours = OurSpeed(file, width, height, false);
        const double shown = OurSpeed(file, width, height, true);
        const double other = OtherSpeed(path);
        const std::string label = std::to_string(width) + "x" + std::to_string(height);
        std::printf("%-10s %12.0f %16.0f %12.0f %8.2f\n", label.c_str(), ours, shown, other,
                    other > 0 ? ours / other : 0.0);
    }
    return 0;
}
