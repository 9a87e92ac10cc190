/*
 * Checks the template file and the exported configuration's byte format. Blocks are put together
 * by hand with Length, so the decoder is tested against the layout itself and not just against the
 * encoder's output. Refusals are told apart by message: one for a foreign signature, another for
 * damage.
 */
#include "editor/shell/config_files.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "editor/shell/prefs_record.h"

namespace shell {
namespace {

TEST(ConfigFiles, TemplatesCfgIsReplacedWholeAndReadAsLines) {
    base::testing::MemoryFileSystem fs;
    EXPECT_FALSE(LoadTemplates(fs, "C:\\Ed\\"));
    const std::vector<std::string> lines{"[abs | absolute value]", "abs (|)", "[x | ]"};
    ASSERT_TRUE(WriteTemplates(fs, "C:\\Ed\\", lines));
    EXPECT_EQ(*fs.Get("C:\\Ed\\templates.cfg"), "[abs | absolute value]\r\nabs (|)\r\n[x | ]\r\n");
    // Read through the folder without its closing backslash, which must lead to the same file.
    EXPECT_EQ(LoadTemplates(fs, "C:\\Ed"), lines);

    // A failed replace must leave the former lines readable.
    fs.FailNext(base::testing::FsOp::kReplace);
    EXPECT_FALSE(WriteTemplates(fs, "C:\\Ed\\", {"[other | ]"}));
    EXPECT_EQ(LoadTemplates(fs, "C:\\Ed\\"), lines);
    // CR, LF and CR LF each end one line; the second CR LF in a row gives the empty entry.
    EXPECT_EQ(SplitLines("a\rb\nc\r\n\r\nd"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

// Built from a list of characters, so zero bytes are kept instead of ending the string.
std::string Length(uint32_t n) {
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

TEST(ConfigFiles, AnExportedConfigurationTravelsWhole) {
    ExportedConfig config{"Kelmar6:OPT#1#0#END#", EncodePrefs(NewPrefs("C:\\Ed\\")), "[a | b]\r\nbody\r\n", ""};
    const auto bytes = EncodeExportedConfig(config);
    ASSERT_TRUE(bytes) << bytes.Message();
    EXPECT_TRUE(bytes->starts_with("EX-2.00"));
    // Signature 7, preset 4 + 20, record 4 + 1668, templates 4 + 15 and the bare ini length 4 make
    // 1726.
    EXPECT_EQ(bytes->size(), 7 + 4 + 20 + 4 + 1668 + 4 + 15 + 4u);
    EXPECT_TRUE(bytes->ends_with(Length(0)));  // no ini: the length 0 alone
    const auto back = DecodeExportedConfig(*bytes);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(*back, config);
}

TEST(ConfigFiles, DamagedOrForeignFilesAreRefusedAndOddRecordsSkipped) {
    EXPECT_EQ(DecodeExportedConfig("EX-1.00").Message(), "Unable to load configuration (different version)");
    // Well formed except that the record has 5 bytes, so the blocks after it must still be found.
    const std::string good = "EX-2.00" + Length(3) + "abc" + Length(5) + "12345" + Length(2) + "tt" + Length(1) + "i";
    const auto skipped = DecodeExportedConfig(good);
    ASSERT_TRUE(skipped) << skipped.Message();
    EXPECT_FALSE(skipped->prefs);  // a record of another size leaves the record alone
    EXPECT_EQ(skipped->templatesText, "tt");
    EXPECT_EQ(skipped->iniText, "i");
    // The 5000 and 20000 byte blocks are present in full, so it is the limit that refuses them.
    // The last entry claims 0xFFFFFFFF bytes with none following.
    const std::string damaged[] = {
        good.substr(0, good.size() - 1),                             // cut short
        "EX-2.00" + Length(5000) + std::string(5000, 'x') + Length(0) + Length(0) + Length(0),  // preset too long
        "EX-2.00" + Length(0) + Length(0) + Length(20000) + std::string(20000, 't') + Length(0),
        "EX-2.00" + Length(0xFFFFFFFF),
    };
    for (const std::string& bytes : damaged)
        EXPECT_EQ(DecodeExportedConfig(bytes).Message(), "Unable to load configuration (the file is damaged)");

    // One byte over the preset limit, with a complete record, so the length is the reason for the
    // refusal.
    ExportedConfig tooLong{std::string(4097, 'p'), EncodePrefs(NewPrefs("")), "", ""};
    EXPECT_FALSE(EncodeExportedConfig(tooLong));
}

}  // namespace
}  // namespace shell
