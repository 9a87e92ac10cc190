/*
 * Splits paths at their last separator and compares them as text, without asking the file system.
 * SamePath reduces both paths to a PathKey and compares the keys. A relative path is not completed
 * with a folder, so a caller has to do that before comparing it with a full one.
 */
#include "editor/shell/script_paths.h"

#include <vector>

#include "base/ascii.h"

namespace shell {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string FolderPart(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string_view NamePart(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool IsAbsolutePath(std::string_view path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && IsSeparator(path[0]));
}

// The path's segments with "." dropped and ".." taking the one before it
// away, letters folded, joined by "\".
std::string PathKey(std::string_view path) {
    std::vector<std::string> segments;
    std::string segment;
    auto flush = [&] {
        if (segment == "..") {
            // A ".." with nothing to take away is kept, as is one after the empty segment that
            // stands for a leading separator. "C:/a/../X.pq" becomes "c:\x.pq".
            if (!segments.empty() && segments.back() != ".." && !segments.back().empty()) {
                segments.pop_back();
            } else {
                segments.push_back(segment);
            }
        } else if (segment != "." && !(segment.empty() && !segments.empty())) {
            segments.push_back(segment);
        }
        segment.clear();
    };
    for (char c : path) {
        if (IsSeparator(c)) {
            flush();
        } else {
            segment += base::AsciiLower(c);
        }
    }
    // No separator follows the last segment, so it is flushed here; after a trailing separator it
    // is empty and dropped.
    flush();
    std::string key;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) key += '\\';
        key += segments[i];
    }
    return key;
}

bool SamePath(std::string_view a, std::string_view b) { return PathKey(a) == PathKey(b); }

}  // namespace shell
