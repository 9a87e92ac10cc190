// The encoder's parameter file: "KEY value" lines, and between "INPUT" and
// "END_INPUT" the names of the input pictures, one a line, in the folder
// that "INPUT_DIR" names. This encoder makes intra pictures only, so of the
// rate-control and motion-search keys it reads none; "IQSCALE" sets its
// quantiser.
#ifndef ORBELIN_RUNTIME_MPEG1ENCODE_PARAMETER_FILE_H
#define ORBELIN_RUNTIME_MPEG1ENCODE_PARAMETER_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace mpeg1encode {

struct EncoderParameters {
    std::string output;
    std::vector<std::string> inputs;  // full paths: the input folder joined to each name
    int quantScale = 8;
};

// An error naming the line when OUTPUT or the inputs are missing, INPUT has
// no END_INPUT, or IQSCALE is not 1 to 31.
base::Result<EncoderParameters> ParseParameters(std::string_view text);

}  // namespace mpeg1encode

#endif
