// The file-name list and the included-file list.
#include "engine/core/file_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_core.h"

namespace engine {
namespace {

// Gives each test an empty state block. The second reset drops the freed pointers, which a later
// registration would otherwise take for existing lists.
class FileLists : public ::testing::Test {
protected:
    void SetUp() override { State() = EngineState{}; }
    void TearDown() override {
        FreeBlock(State().fileTable);
        FreeBlock(State().includedFiles);
        State() = EngineState{};
    }
};

TEST_F(FileLists, ANameRecordedAgainTakesTheNewSourceAndBecomesCurrent) {
    const char first[] = "first";
    const char second[] = "second";
    const char* a = RegisterFileName("intro.pqs", kFileIncluded, first);
    const char* b = RegisterFileName("titles.pqi", kFileIncluded, first);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(State().fileTable + State().currentFileOffset, b);

    // Differs from the first call in case, flag and source, yet must return the same stored
    // address.
    EXPECT_EQ(RegisterFileName("INTRO.PQS", kFileExternal, second), a);
    EXPECT_EQ(State().fileTable + State().currentFileOffset, a);
    EXPECT_EQ(SourceOfFileName(State().currentFileOffset), second);
    // Stepping back from the name over the pointer and one more byte reaches the flag, which the
    // second call's kFileExternal did not replace.
    EXPECT_EQ(State().fileTable[a - State().fileTable - 1 - static_cast<int32_t>(sizeof(char*))],
              kFileIncluded);
    // {flag, pointer, name, NUL} twice
    EXPECT_EQ(State().fileTableLength, 2 * (1 + static_cast<int32_t>(sizeof(char*))) + 10 + 11);
}

TEST_F(FileLists, AnIncludedFileKeepsItsFirstFlags) {
    EXPECT_NE(RegisterIncludedFile("a.pqi", kFileIncluded), nullptr);
    EXPECT_NE(RegisterIncludedFile("b.pqi", kFileExternal), nullptr);
    // The first record takes 1 + 5 + 1 = 7 bytes, so the second starts at 7.
    EXPECT_EQ(State().currentIncludedOffset, 7);
    EXPECT_NE(RegisterIncludedFile("A.PQI", kFileExternal | kFileCompressed), nullptr);
    EXPECT_EQ(State().currentIncludedOffset, 0);
    // The explicit length keeps the embedded NULs in the comparison and covers both 7-byte
    // records. The literals are split because a and b are hexadecimal digits and would otherwise
    // extend the escapes.
    EXPECT_EQ(std::string(State().includedFiles, 14), std::string("\x01"
                                                                  "a.pqi\0"
                                                                  "\x02"
                                                                  "b.pqi\0",
                                                                  14));
}

TEST_F(FileLists, AnEntryThatDoesNotFitIsNotRecorded) {
    const std::string name(1000, 'n');
    int32_t recorded = 0;
    for (int i = 0; i < 5; ++i) {
        std::string unique = name;
        // A different first letter makes each name new; a repeated one would be found and counted
        // without using any space.
        unique[0] = static_cast<char>('a' + i);
        if (RegisterIncludedFile(unique.c_str(), kFileIncluded) != nullptr) ++recorded;
    }
    EXPECT_EQ(recorded, 4);  // 4 x 1002 bytes fit into 4096
    EXPECT_EQ(State().includedFilesLength, 4 * 1002);
    // Too long even for an empty list, so the length stays 0 although the block itself has been
    // allocated.
    EXPECT_EQ(RegisterFileName(std::string(5000, 'x').c_str(), kFileIncluded, nullptr), nullptr);
    EXPECT_EQ(State().fileTableLength, 0);
}

}  // namespace
}  // namespace engine
