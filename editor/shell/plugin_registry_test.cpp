/*
 * Checks the routing table without a window: patterns are built from file-type rows, registered
 * with demo plug-ins, and the candidates for an extension are compared by id and order. Most
 * routing tests start from a fresh DemoRegistry, so its contents and registration order are part
 * of their expected values. The last test checks the text and number conversions that ids, menu
 * item names and tool codes go through.
 */
#include "editor/shell/plugin_registry.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// The five tools as start-up registers them, with the picture types of
// the Manager library, and three plug-ins: one taking "wavx" beside a
// ".wav" tool, one taking "wav", and a fifth plug-in whose files must
// reach it too.
PluginRegistry DemoRegistry() {
    // The row of kind 2 is not a picture row, so AvoExtensions drops it and "fnt" must find no
    // candidate.
    const std::vector<FileTypeRow> rows = {
        {1, "BMP;", "Bitmap picture"}, {1, "PNG;JPG;", "Picture"}, {2, "FNT;", "Font"}};
    const std::vector<FilePattern> avo = AvoExtensions(rows);
    PluginRegistry registry;
    // The tool hidden in the menu is registered too, which is why "LST" still routes to
    // "PL:IMPQD".
    for (const BuiltInTool& tool : kBuiltInTools) {
        registry.SetTool(tool.tag, std::string(tool.englishCaption), ToolPatterns(tool.tag, avo));
    }
    registry.AddPlugin("PL:Ealpha", "Alpha", {"wvx;abc;"});
    registry.AddPlugin("PL:Ebeta", "Beta", {"txx;", "wav;"});
    // A plug-in without document types still takes an index, so "PL:Efifth" is at index 4.
    registry.AddPlugin("PL:Egamma", "Gamma", {});
    registry.AddPlugin("PL:Edelta", "Delta", {"ddd;"});
    registry.AddPlugin("PL:Efifth", "Fifth", {"zzz;"});
    return registry;
}

TEST(PluginRegistryTest, ObjectFileTypesJoinTheFirstTwoTools) {
    const std::vector<FilePattern> avo =
        AvoExtensions({{1, "BMP;", "Bitmap picture"}, {1, "PNG;JPG;", "Picture"}, {7, "DBF;", "Table"}});
    EXPECT_EQ(avo, (std::vector<FilePattern>{{"*.BMP", "Bitmap picture"}, {"*.PNG;*.JPG", "Picture"}}));
    // Two fixed patterns come first, then the pairs in reverse order, so the second picture row is
    // at index 2 and the first at index 3.
    const std::vector<FilePattern> patterns = ToolPatterns(kAvoEditorTool, avo);
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[2], (FilePattern{"*.PNG;*.JPG", "picture (*.png;*.jpg)"}));
    EXPECT_EQ(patterns[3], (FilePattern{"*.BMP", "bitmap picture (*.bmp)"}));
}

TEST(PluginRegistryTest, CandidatesMatchWholeExtensions) {
    const PluginRegistry registry = DemoRegistry();
    struct Case {
        std::string_view extension;
        std::vector<std::string> ids;
    };
    // The ids must match in order as well: tools by tag, then plug-ins by load order. "wa", "av"
    // and "wavx" are near misses that a search for part of the text could let through.
    const Case cases[] = {
        {"WAV", {"PL:IDEVT", "PL:IAVOED", "PL:Ebeta"}},
        {".wav", {"PL:IDEVT", "PL:IAVOED", "PL:Ebeta"}},
        {"wa", {}},
        {"wavx", {}},
        {"av", {}},
        {"mod", {"PL:IDEVT", "PL:IAVOED", "PL:IASYNC"}},
        {"jpg", {"PL:IDEVT", "PL:IAVOED"}},
        {"dbf", {"PL:IDBED"}},
        {"LST", {"PL:IMPQD"}},
        {"abc", {"PL:Ealpha"}},
        {"zzz", {"PL:Efifth"}},  // the fifth plug-in takes part too
        {"fnt", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const RouteCandidate& candidate : registry.Candidates(c.extension)) ids.push_back(candidate.id);
        EXPECT_EQ(ids, c.ids) << c.extension;
    }
    const std::vector<RouteCandidate> beta = registry.Candidates("wav");
    // "wav" stands in the second list of the second plug-in, hence plug-in index 1 and entry index
    // 1; the tool tag stays 0 for a plug-in.
    EXPECT_EQ(beta.back(), (RouteCandidate{RouteCandidate::Kind::kPlugin, 0, 1, 1, "PL:Ebeta"}));
    EXPECT_EQ(registry.Candidates("zzz").front().pluginIndex, 4);
}

TEST(PluginRegistryTest, PreferredIdChoosesElseTheFirstCandidate) {
    const PluginRegistry registry = DemoRegistry();
    std::string id = "PL:IAVOED";
    auto chosen = registry.FindPluginForExtension("WAV", id);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toolTag, kAvoEditorTool);

    // An id that is no candidate falls back to the first one and is replaced by that one's id.
    id = "PL:Enobody";
    chosen = registry.FindPluginForExtension("WAV", id);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toolTag, kProductionAssistantTool);
    EXPECT_EQ(id, "PL:IDEVT");

    // With no candidate at all, even the id of a registered tool is cleared.
    id = "PL:IDEVT";
    EXPECT_FALSE(registry.FindPluginForExtension("xyz", id));
    EXPECT_EQ(id, "");

    EXPECT_EQ(registry.NameOfId("PL:Ebeta"), "Beta");
    EXPECT_EQ(registry.NameOfId("PL:IASYNC"), "Audio synchronization");
    EXPECT_EQ(registry.NameOfId("PL:Enobody"), "");
}

TEST(PluginRegistryTest, ToolWithoutNameTakesNoFiles) {
    PluginRegistry registry;
    // The pattern does take "dbf", so only the empty name can keep the tool out.
    registry.SetTool(kTableEditorTool, "", ToolPatterns(kTableEditorTool, {}));
    EXPECT_TRUE(registry.Candidates("dbf").empty());
}

TEST(PluginRegistryTest, NamesAndIds) {
    EXPECT_EQ(PluginIdOf("Sketch.dll"), "PL:ESketch");
    EXPECT_EQ(PluginIdOf("C:\\ed\\plugins\\my.plug.dll"), "PL:Emy.plug");
    EXPECT_EQ(NewCommandName({0, 0, 0}), "P000000000");
    EXPECT_EQ(NewCommandName({11, 1, 2}), "P011001002");
    EXPECT_EQ(ParseNewCommandName("P011001002"), (NewCommandIndex{11, 1, 2}));
    // One digit short, a wrong first letter, a letter among the digits, and an empty name.
    for (std::string_view bad : {"P01100100", "Q011001002", "P0110010x2", ""}) {
        EXPECT_EQ(ParseNewCommandName(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(EntryExtensions("wav;mp3;"), (std::vector<std::string>{"wav", "mp3"}));
    EXPECT_EQ(EntryExtensions("wav;mp3"), (std::vector<std::string>{"wav", "mp3"}));
    // The code is -(51274 + 1) for tag 1; below, 51279 - 51274 gives tag 5.
    EXPECT_EQ(ToolCodeOf(kProductionAssistantTool), -51275);
    EXPECT_EQ(ToolTagOfCode(-51279), kDataBuilderTool);
    EXPECT_EQ(ToolTagOfCode(0), 0);
    // Each list keeps its own final ";" and gets one more; "PL:Egamma" has no lists and adds
    // nothing.
    EXPECT_EQ(DemoRegistry().AccumulatedExtensions(), "wvx;abc;;txx;;wav;;ddd;;zzz;;");
}

}  // namespace
}  // namespace shell
