/*
 * Runs plug-in loading against a memory file system and a fake loader whose libraries are maps of
 * exports, so no real library is needed. The folder listing decides which names are tried, the
 * loader decides how each one fares, and the connect and unload functions note their calls in
 * g_calls, which the first test clears before each part it looks at. That test takes good, failing
 * and careless plug-ins from loading to unloading; the other covers a missing folder and a folder
 * whose only library has no entry point.
 */
#include "editor/shell/editor_plugins.h"

#include <gtest/gtest.h>

#include <map>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

// Shared by the connect and unload functions, which are plain functions without state of their
// own; the order of the notes is what gets compared.
std::vector<std::string> g_calls;

TEditorWindow OpenSketch(TEditorWindow, const char*) { return nullptr; }
TEditorWindow CreateSketch(TEditorWindow) { return nullptr; }
void UnloadAlpha() { g_calls.push_back("unload alpha"); }
void UnloadBeta() { g_calls.push_back("unload beta"); }

const TEditorPluginNewItem kNewItems[] = {{"New sketch", CreateSketch}, {"New board", CreateSketch}};
// Both entries point at a real item array, so for the second only the count of -3 can hold its
// items back.
const TEditorPluginEntry kAlphaEntries[] = {
    {"skt;", "Sketches", OpenSketch, nullptr, nullptr, 2, kNewItems},
    {"brd;wav;", "Boards", OpenSketch, nullptr, nullptr, -3, kNewItems},  // a negative count is none
};
const TEditorPluginInfo kAlpha = {0x0102, "Alpha", "Sketching", 2, kAlphaEntries, UnloadAlpha, nullptr};
// Claims 4 entries but has no array, and has no name: it must still connect, with its file name as
// the name.
const TEditorPluginInfo kBeta = {0x0100, nullptr, nullptr, 4, nullptr, UnloadBeta, nullptr};

const TEditorPluginParams* g_params = nullptr;
const TEditorPluginInfo* ConnectAlpha(const TEditorPluginParams* params) {
    g_params = params;
    g_calls.push_back("connect alpha");
    return &kAlpha;
}
const TEditorPluginInfo* ConnectBeta(const TEditorPluginParams*) {
    g_calls.push_back("connect beta");
    return &kBeta;
}
const TEditorPluginInfo* ConnectNothing(const TEditorPluginParams*) {
    g_calls.push_back("connect nothing");
    return nullptr;
}

// Libraries by file name, each with its exports; a name missing from the
// map does not load.
class FakeLoader : public LibraryLoader {
public:
    std::map<std::string, std::map<std::string, void*>> libraries;
    std::vector<std::string> freed;

    void* Load(const std::string& path, std::string& error) override {
        auto found = libraries.find(path);
        if (found == libraries.end()) {
            error = "bad image";
            return nullptr;
        }
        // The address of the map's value serves as the library handle; std::map keeps it stable
        // when other entries are added.
        return &found->second;
    }
    void* Find(void* library, const char* name) override {
        auto& exports = *static_cast<std::map<std::string, void*>*>(library);
        auto found = exports.find(name);
        return found == exports.end() ? nullptr : found->second;
    }
    // Only notes the path, found again by comparing addresses; the exports stay.
    void Free(void* library) override {
        for (auto& [path, exports] : libraries) {
            if (&exports == library) freed.push_back(path);
        }
    }
};

// The reverse of the cast LoadFolder makes on what Find returns.
void* Export(const TEditorPluginInfo* (*connect)(const TEditorPluginParams*)) {
    return reinterpret_cast<void*>(connect);
}

TEST(EditorPluginsTest, LoadsInNameOrderAndSkipsWhatIsNoPlugin) {
    g_calls.clear();
    base::testing::MemoryFileSystem fs;
    // Out of name order, with one extension in capitals and one file that is no library.
    for (const char* name : {"c_null.dll", "b_beta.DLL", "a_alpha.dll", "d_broken.dll", "e_noentry.dll",
                             "readme.txt"}) {
        fs.Put(std::string("C:\\ed\\plugins\\") + name, "MZ");
    }
    FakeLoader loader;
    loader.libraries["C:\\ed\\plugins\\a_alpha.dll"] = {{"ConnectPlugin", Export(ConnectAlpha)}};
    loader.libraries["C:\\ed\\plugins\\b_beta.DLL"] = {{"ConnectPlugin", Export(ConnectBeta)}};
    loader.libraries["C:\\ed\\plugins\\c_null.dll"] = {{"ConnectPlugin", Export(ConnectNothing)}};
    // Exports a function, but under another name; d_broken.dll is given no entry at all, so its
    // Load fails.
    loader.libraries["C:\\ed\\plugins\\e_noentry.dll"] = {{"Other", Export(ConnectAlpha)}};
    PluginParamsBlock block;

    std::vector<std::string> output;
    EditorPlugins plugins;
    plugins.LoadFolder(fs, loader, "C:\\ed\\plugins", &block.params,
                       [&](const std::string& line) { output.push_back(line); });

    EXPECT_TRUE(plugins.AnyLibrary());
    // The calls follow the sorted names; d_broken.dll and e_noentry.dll never get as far as a
    // call.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"connect alpha", "connect beta", "connect nothing"}));
    EXPECT_EQ(g_params, &block.params);
    EXPECT_EQ(std::string(g_params->zeroText), "0");
    ASSERT_EQ(plugins.Plugins().size(), 2u);
    EXPECT_EQ(plugins.Plugins()[0].id, "PL:Ea_alpha");
    EXPECT_EQ(plugins.Plugins()[0].name, "Alpha");
    EXPECT_EQ(plugins.Plugins()[1].name, "b_beta.DLL");  // no name of its own
    EXPECT_EQ(output, (std::vector<std::string>{
                          "C:\\ed\\plugins\\b_beta.DLL: the plug-in lists document types it does not give, ignored",
                          "C:\\ed\\plugins\\c_null.dll: ConnectPlugin answered with no plug-in record, skipped",
                          "C:\\ed\\plugins\\d_broken.dll: the plug-in cannot be loaded (bad image), skipped",
                          "C:\\ed\\plugins\\e_noentry.dll: not a plug-in (no ConnectPlugin entry point), skipped"}));
    // c_null.dll is absent: its ConnectPlugin ran, so it stays loaded.
    EXPECT_EQ(loader.freed, std::vector<std::string>{"C:\\ed\\plugins\\e_noentry.dll"});

    // Only what the records really hold is offered.
    EXPECT_NE(plugins.Entry(0, 1), nullptr);
    EXPECT_EQ(plugins.Entry(0, 2), nullptr);
    // The 4 entries beta claims cannot be reached.
    EXPECT_EQ(plugins.Entry(1, 0), nullptr);
    EXPECT_EQ(plugins.NewItem({0, 1, 0}), nullptr);
    ASSERT_NE(plugins.NewItem({0, 0, 1}), nullptr);
    EXPECT_STREQ(plugins.NewItem({0, 0, 1})->caption, "New board");
    const std::vector<NewCommandItem> commands = plugins.NewCommands();
    // Both come from alpha's first entry.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].componentName, "P000000001");
    EXPECT_EQ(commands[1].caption, "New board");

    PluginRegistry registry;
    plugins.RegisterInto(registry);
    ASSERT_EQ(registry.Candidates("wav").size(), 1u);
    // The extension wav stands in alpha's second list, so its entry index is 1.
    EXPECT_EQ(registry.Candidates("wav")[0].entryIndex, 1);

    g_calls.clear();
    plugins.Unload();
    // The second call must add nothing to g_calls.
    plugins.Unload();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"unload alpha", "unload beta"}));
}

TEST(EditorPluginsTest, NoFolderOrNoLibraryKeepsTheMenuHidden) {
    base::testing::MemoryFileSystem fs;
    FakeLoader loader;
    PluginParamsBlock block;
    EditorPlugins none;
    none.LoadFolder(fs, loader, "C:\\ed\\plugins", &block.params, [](const std::string&) {});
    EXPECT_FALSE(none.AnyLibrary());

    fs.Put("C:\\ed\\plugins\\notes.txt", "");
    fs.Put("C:\\ed\\plugins\\only.dll", "");
    // An entry with no exports: the library loads, but Find answers null.
    loader.libraries["C:\\ed\\plugins\\only.dll"] = {};
    EditorPlugins empty;
    empty.LoadFolder(fs, loader, "C:\\ed\\plugins", &block.params, [](const std::string&) {});
    EXPECT_TRUE(empty.AnyLibrary());  // the menu shows, with no items
    EXPECT_TRUE(empty.Plugins().empty());
    EXPECT_TRUE(empty.NewCommands().empty());
}

}  // namespace
}  // namespace shell
