// MPEG1Encode.exe <parameter file>: encodes the input pictures the file
// names as intra pictures of one MPEG-1 video stream, written whole to its
// OUTPUT or not at all. Exit code 0 on success, 1 with a message on the
// standard error otherwise.
#include <cstdio>
#include <string>

#include "base/file_system.h"
#include "runtime/mpeg1encode/parameter_file.h"
#include "runtime/mpeg1encode/picture_reader.h"
#include "runtime/mpeg1encode/still_encoder.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "MPEG1Encode: %s\n", message.c_str());
    return 1;
}

int Run(const char* parameterPath) {
    base::FileSystem& files = base::RealFileSystem();
    base::Result<std::string> text = files.ReadAll(parameterPath);
    if (!text) return Fail(text.Message());
    base::Result<mpeg1encode::EncoderParameters> parameters = mpeg1encode::ParseParameters(*text);
    if (!parameters) return Fail(std::string(parameterPath) + ": " + parameters.Message());
    std::vector<mpeg1encode::RgbPicture> pictures;
    for (const std::string& input : parameters->inputs) {
        base::Result<mpeg1encode::RgbPicture> picture = mpeg1encode::ReadPicture(input);
        if (!picture) return Fail(picture.Message());
        pictures.push_back(std::move(*picture));
    }
    const std::vector<uint8_t> stream = mpeg1encode::EncodeStills(pictures, parameters->quantScale);
    if (stream.empty()) return Fail("the input pictures differ in size");
    if (base::Status saved = base::SaveReplacing(files, parameters->output, stream); !saved)
        return Fail(saved.Message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: MPEG1Encode <parameter file>");
    try {
        return Run(argv[1]);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
