/*
 * Turns the parameter text into encoder settings in one pass over its lines. A flag switches
 * between reading keys and collecting picture names, and unknown keys are skipped. Missing parts
 * are checked only after the last line, so the keys may come in any order.
 */
#include "runtime/mpeg1encode/parameter_file.h"

#include <charconv>

namespace mpeg1encode {
namespace {

// The carriage return is cut at the end only, which makes Windows and Unix line ends read alike.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// An empty folder leaves the name alone, and a separator is added only where none ends the folder.
std::string JoinFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

}  // namespace

base::Result<EncoderParameters> ParseParameters(std::string_view text) {
    EncoderParameters parameters;
    std::string inputFolder;
    std::vector<std::string> names;
    bool inInputs = false;
    bool inputsEnded = false;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a line end; then all remaining text is taken and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        if (line.empty()) continue;
        if (inInputs) {
            if (line == "END_INPUT") {
                inInputs = false;
                inputsEnded = true;
            } else {
                // The whole trimmed line is the name, so names may contain blanks.
                names.emplace_back(line);
            }
            continue;
        }
        const size_t blank = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, blank);
        const std::string_view value = blank == std::string_view::npos ? std::string_view() : Trim(line.substr(blank));
        if (key == "INPUT") {
            inInputs = true;
        } else if (key == "OUTPUT") {
            parameters.output = value;
        } else if (key == "INPUT_DIR") {
            inputFolder = value;
        } else if (key == "IQSCALE") {
            int scale = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
            // Text left after the number also counts as an error.
            if (error != std::errc() || rest != value.data() + value.size() || scale < 1 || scale > 31)
                return base::Status::Error("line " + std::to_string(lineNo) + ": IQSCALE must be 1 to 31");
            parameters.quantScale = scale;
        }
    }
    if (inInputs) return base::Status::Error("INPUT has no END_INPUT");
    if (parameters.output.empty()) return base::Status::Error("no OUTPUT line");
    if (!inputsEnded || names.empty()) return base::Status::Error("no input pictures");
    // Joined only now, so INPUT_DIR may follow the list.
    for (const std::string& name : names) parameters.inputs.push_back(JoinFolder(inputFolder, name));
    return parameters;
}

}  // namespace mpeg1encode
