// What the converters' text readers share: words of a line, numbers and
// names checked as they are read, and failures that name the file and line.
#ifndef ORBELIN_RUNTIME_MESHFETCH_TOOLS_TEXT_LINES_H
#define ORBELIN_RUNTIME_MESHFETCH_TOOLS_TEXT_LINES_H

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "meshfetch/msh_format.h"

namespace meshfetch::text {

struct Failure {
    std::string message;
};

class LineError {
public:
    LineError(std::string path) : path_(std::move(path)) {}
    void Next() { ++line_; }
    [[noreturn]] void Fail(const std::string& what) const {
        std::string message = path_;
        message += ':';
        message += std::to_string(line_);
        message += ": ";
        message += what;
        throw Failure{message};
    }

private:
    std::string path_;
    int line_ = 0;
};

inline std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

inline float Number(const LineError& where, const std::string& word) {
    float value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
        std::string what = "not a number: ";
        what += word;
        where.Fail(what);
    }
    return value;
}

inline long Integer(const LineError& where, const std::string& word) {
    long value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size()) {
        std::string what = "not a whole number: ";
        what += word;
        where.Fail(what);
    }
    return value;
}

inline std::string Name(const LineError& where, const std::string& name) {
    if (name.size() > kMaxNameBytes) {
        std::string what = "name longer than 63 bytes: ";
        what += name;
        where.Fail(what);
    }
    return name;
}

inline std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

inline std::ifstream Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string what = path;
        what += ": cannot be opened";
        throw Failure{what};
    }
    return in;
}

// Hands each line that has words to line(where, words), where naming the
// line for failures; returns where, at the last line.
template <typename Line>
LineError ForEachLine(const std::string& path, Line&& line) {
    std::ifstream in = Open(path);
    LineError where(path);
    for (std::string text; std::getline(in, text);) {
        where.Next();
        const std::vector<std::string> words = Words(text);
        if (!words.empty()) line(where, words);
    }
    return where;
}

// What convert(path) makes, or nullopt with error: the failure it threw,
// or the path and what refusal says of the file, which is null for a file
// the reader takes. So whatever the reader would refuse is refused here,
// not at load time.
template <typename File, typename Convert, typename Refusal>
std::optional<File> Converted(const std::string& path, Convert convert, Refusal refusal, std::string& error) {
    try {
        File file = convert(path);
        if (const char* why = refusal(file)) {
            error = path;
            error += ": ";
            error += why;
            return std::nullopt;
        }
        return file;
    } catch (const Failure& failure) {
        error = failure.message;
        return std::nullopt;
    }
}

}  // namespace meshfetch::text

#endif
