// The built system archive, read the way the engine reads it: opened with
// the System library, and "Orbelin.pqi" found through the cache as an entry
// of the open archive. Its definitions are what every script relies on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "system/system.h"

namespace {

// name -> value of every "#define" line; a value runs to the line's end.
std::map<std::string, std::string> Definitions(std::string_view text) {
    std::map<std::string, std::string> definitions;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        constexpr std::string_view kDefine = "#define ";
        if (!line.starts_with(kDefine)) continue;
        line.remove_prefix(kDefine.size());
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos) continue;
        definitions[std::string(line.substr(0, blank))] = std::string(line.substr(blank + 1));
    }
    return definitions;
}

TEST(SystemArchive, HoldsTheStandardDefinitions) {
    PqArchive* archive = OpenPQDFile(ORBELIN_SYSTEM_ARCHIVE);
    ASSERT_NE(archive, nullptr) << ORBELIN_SYSTEM_ARCHIVE;
    const LoadedBuffer file = CacheFileLoad("Orbelin.pqi");
    ClosePQDFile(archive);
    ASSERT_NE(file.data, nullptr);
    const std::string text(static_cast<const char*>(file.data), static_cast<size_t>(file.length));
    FreeMemory(file.data);

    const std::map<std::string, std::string> want = {
        {"TRUE", "1"},    {"FALSE", "0"},  {"MOD", "\x80"}, {"TO", "\x81"},
        {"STEP", "\x82"}, {"AND", "\x83"}, {"OR", "\x84"},
    };
    EXPECT_EQ(Definitions(text), want);
    // Any other directive line would stop every script's compile.
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        EXPECT_EQ(text.compare(at, 8, "#define "), 0) << text.substr(at, 20);
    }
}

}  // namespace
