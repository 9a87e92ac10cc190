// One table of cases run against every settings back-end: the map of the
// tests, the ini file (in memory and on the disk) and, on Windows, the
// registry. Code tested against the map then behaves the same on each.
#include "base/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/testing/memory_file_system.h"
#include "base/testing/memory_settings_store.h"
#include "base/testing/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "base/settings_store_win.h"
#endif

namespace base {
namespace {

// A store and what it stands on, under a key of its own.
struct Backend {
    // Deletion goes through a Backend pointer held by the fixture, so without a virtual destructor
    // the registry clean-up of a derived back-end would not run.
    virtual ~Backend() = default;
    virtual SettingsStore& Store() = 0;
    // Not const, because the registry back-end appends a part of its own in its constructor. The
    // keys the shared cases use lie below this path, apart from the malformed ones.
    std::string root = "Software\\Orbelin\\Tests";
};

struct MapBackend : Backend {
    SettingsStore& Store() override { return store; }
    testing::MemorySettingsStore store;
};

struct MemoryIniBackend : Backend {
    SettingsStore& Store() override { return store; }
    // Must be declared before store: members are built in order and destroyed in reverse, so the
    // file system is ready for the store's initialiser and outlives it.
    testing::MemoryFileSystem fs;
    IniSettingsStore store{fs, "settings.ini"};
};

struct DiskIniBackend : Backend {
    SettingsStore& Store() override { return store; }
    // Stands before store for the same reason, since the store's initialiser already calls
    // scratch.File.
    testing::ScratchFolder scratch;
    IniSettingsStore store{RealFileSystem(), scratch.File("settings.ini")};
};

#ifdef _WIN32
struct RegistryBackend : Backend {
    // The process id keeps two runs at the same time apart: process 1234 works under
    // Software\Orbelin\Tests\base_test-1234.
    RegistryBackend() { root += "\\base_test-" + std::to_string(::GetCurrentProcessId()); }
    // Removes the whole tree of this process and leaves the parent key alone. The cast to void is
    // needed because Status is nodiscard, and a destructor cannot return the error.
    ~RegistryBackend() override { (void)store.DeleteKey(root); }
    SettingsStore& Store() override { return store; }
    RegistrySettingsStore store;
};
#endif

struct BackendMaker {
    const char* name;
    // A function and not a ready object, so each test gets a back-end that no earlier test has
    // written to.
    std::function<std::unique_ptr<Backend>()> make;
};

class SettingsStoreTest : public ::testing::TestWithParam<BackendMaker> {
protected:
    void SetUp() override { backend_ = GetParam().make(); }
    SettingsStore& store() { return backend_->Store(); }
    // Key() is the root itself, and Key("Viewer") is "Software\Orbelin\Tests\Viewer" for the
    // back-ends that keep the default root.
    std::string Key(std::string_view below = {}) const {
        return below.empty() ? backend_->root : backend_->root + "\\" + std::string(below);
    }

private:
    std::unique_ptr<Backend> backend_;
};

// Each group of values goes to one and the same name, so every write after the first must also
// replace what was there, for instance a text of 2000 characters by a short one.
TEST_P(SettingsStoreTest, ReadsBackWhatItWrote) {
    const std::string key = Key("Orbelin Editor");
    std::string longText(2000, 'x');
    // An equals sign also divides name from value in the ini file, so one deep inside the text
    // must not be taken for the divider.
    longText[999] = '=';
    // These are texts a line-based file can easily spoil: quotes and backslashes that need
    // escaping, line breaks, control characters, bytes above 0x7F, and blanks at the ends that a
    // trimming reader would drop.
    const std::string strings[] = {"", "C:\\Program Files\\Orbelin", "say \"hi\" \\ back",
                                   "two\r\nlines\tand a tab", "\xE9t\xE9 \x01\x7F", longText, " blanks around "};
    for (const std::string& value : strings) {
        SCOPED_TRACE(value.substr(0, 40));
        ASSERT_TRUE(store().WriteString(key, "text", value));
        const Result<std::string> read = store().ReadString(key, "text");
        // Has to be an ASSERT: the next line dereferences the result, which is allowed only on
        // success.
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(*read, value);
    }
    // 259 is 0x00000103, whose two low bytes differ, so a wrong byte order would show. The limits
    // and -1 check that the sign survives the way through unsigned bits.
    for (const int32_t value : {0, 1, -1, 259, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(store().WriteInteger(key, "number", value));
        const Result<int32_t> read = store().ReadInteger(key, "number");
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(*read, value);
    }
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    // The explicit length 1 matters, as a string built from "\0" alone would be empty. Unlike
    // texts, binary values may hold NUL bytes.
    for (const std::string& bytes : {std::string(), std::string("\0", 1), allBytes}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(store().WriteBinary(key, "Prefs", bytes));
        const Result<std::string> read = store().ReadBinary(key, "Prefs");
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(*read, bytes);
    }
    ASSERT_TRUE(store().WriteBool(key, "AMI", true));
    // In these checks the fallback is the opposite of the expected value, so a failed read cannot
    // pass as a correct one.
    EXPECT_EQ(store().ReadBool(key, "AMI").ValueOr(false), true);
    ASSERT_TRUE(store().WriteBool(key, "AMI", false));
    EXPECT_EQ(store().ReadBool(key, "AMI").ValueOr(true), false);
    // A bool is read from an integer here, and a non-zero number other than 1 must count as true
    // too.
    ASSERT_TRUE(store().WriteInteger(key, "AMI", 7));
    EXPECT_EQ(store().ReadBool(key, "AMI").ValueOr(false), true);

    // The empty name is valid and means the value of the key itself, which the ini file writes as
    // "@".
    ASSERT_TRUE(store().WriteString(key, "", "the key's own value"));
    EXPECT_EQ(store().ReadString(key, "").ValueOr(""), "the key's own value");
}

TEST_P(SettingsStoreTest, MatchesNamesWithoutCase) {
    ASSERT_TRUE(store().WriteString(Key("Viewer"), "InstallPath", "c:\\v"));
    EXPECT_EQ(store().ReadString(AsciiToUpper(Key("viewer")), "INSTALLPATH").ValueOr(""), "c:\\v");
    // Must land on the value written above, not beside it: one name is then listed, and the old
    // spelling reads the new text.
    ASSERT_TRUE(store().WriteString(Key("VIEWER"), "installpath", "c:\\w"));
    EXPECT_EQ(store().ValueNames(Key("Viewer")).ValueOr({}).size(), 1u);
    EXPECT_EQ(store().ReadString(Key("Viewer"), "InstallPath").ValueOr(""), "c:\\w");
}

TEST_P(SettingsStoreTest, TellsMissingFromWronglyTyped) {
    EXPECT_EQ(store().ReadString(Key("None"), "x").GetStatus().Kind(), ErrorKind::kNotFound);
    // The three values look alike on purpose, the text "12", the number 12 and the bytes "12", so
    // that only the stored type can tell them apart.
    ASSERT_TRUE(store().WriteString(Key("K"), "s", "12"));
    ASSERT_TRUE(store().WriteInteger(Key("K"), "n", 12));
    ASSERT_TRUE(store().WriteBinary(Key("K"), "b", "12"));
    EXPECT_TRUE(store().ReadString(Key("K"), "missing").IsNotFound());
    struct Case {
        const char* name;
        SettingType readAs;
    };
    // The six ways to read one of the three types as another. A store that converted the text "12"
    // to a number would fail the first.
    const Case wrong[] = {{"s", SettingType::kInteger}, {"s", SettingType::kBinary}, {"n", SettingType::kString},
                          {"n", SettingType::kBinary},  {"b", SettingType::kString}, {"b", SettingType::kInteger}};
    for (const Case& c : wrong) {
        SCOPED_TRACE(std::string(c.name) + " as " + std::to_string(static_cast<int>(c.readAs)));
        Status status;
        switch (c.readAs) {
            case SettingType::kString: status = store().ReadString(Key("K"), c.name).GetStatus(); break;
            case SettingType::kInteger: status = store().ReadInteger(Key("K"), c.name).GetStatus(); break;
            case SettingType::kBinary: status = store().ReadBinary(Key("K"), c.name).GetStatus(); break;
        }
        // A success would fail here as well, because Kind() gives kFailed when there is no error.
        EXPECT_EQ(status.Kind(), ErrorKind::kWrongType) << status.Message();
        EXPECT_FALSE(status);
    }
    // A write of another type replaces the value.
    ASSERT_TRUE(store().WriteInteger(Key("K"), "s", 5));
    EXPECT_EQ(store().ReadInteger(Key("K"), "s").ValueOr(0), 5);
    EXPECT_EQ(store().ReadString(Key("K"), "s").GetStatus().Kind(), ErrorKind::kWrongType);
}

TEST_P(SettingsStoreTest, ListsAndDeletesKeysAndValues) {
    // This single write also has to make Editor and Editor\Tools, which the listings below rely
    // on.
    ASSERT_TRUE(store().WriteString(Key("Editor\\Tools\\Deep"), "x", "1"));
    ASSERT_TRUE(store().WriteString(Key("Editor"), "b", "1"));
    ASSERT_TRUE(store().WriteInteger(Key("Editor"), "A", 1));
    ASSERT_TRUE(store().WriteString(Key("Editor\\Mru"), "c", "1"));
    ASSERT_TRUE(store().WriteString(Key("Viewer"), "c", "1"));

    // "b" was written before "A", so the expected order comes from sorting and not from the order
    // of writing.
    EXPECT_EQ(store().ValueNames(Key("Editor")).ValueOr({}), (std::vector<std::string>{"A", "b"}));
    // Direct children only: Tools is listed, but Deep below it is not.
    EXPECT_EQ(store().SubKeys(Key("Editor")).ValueOr({}), (std::vector<std::string>{"Mru", "Tools"}));
    // A key made on the way down to another is there, empty.
    EXPECT_EQ(store().ValueNames(Key("Editor\\Tools")).ValueOr({"?"}), std::vector<std::string>{});
    // A key that is not there is an error, while a key without values gives an empty list.
    EXPECT_TRUE(store().ValueNames(Key("Nothing")).IsNotFound());
    EXPECT_TRUE(store().SubKeys(Key("Nothing")).IsNotFound());

    // Deleting asks for an end state, so it succeeds whether or not there was something to delete.
    ASSERT_TRUE(store().DeleteValue(Key("Editor"), "b"));
    ASSERT_TRUE(store().DeleteValue(Key("Editor"), "b"));        // gone already
    ASSERT_TRUE(store().DeleteValue(Key("Nothing"), "b"));       // never there
    EXPECT_TRUE(store().ReadString(Key("Editor"), "b").IsNotFound());
    EXPECT_EQ(store().ValueNames(Key("Editor")).ValueOr({}), std::vector<std::string>{"A"});

    // Takes the keys below along, down to Editor\Tools\Deep, but must leave the sibling Viewer as
    // it was.
    ASSERT_TRUE(store().DeleteKey(Key("Editor")));
    EXPECT_TRUE(store().ReadString(Key("Editor\\Tools\\Deep"), "x").IsNotFound());
    EXPECT_TRUE(store().ValueNames(Key("Editor")).IsNotFound());
    EXPECT_EQ(store().ReadString(Key("Viewer"), "c").ValueOr(""), "1");
    EXPECT_TRUE(store().DeleteKey(Key("Editor")));
}

TEST_P(SettingsStoreTest, RefusesKeysAndTextsItCannotHold) {
    // An empty key, then a backslash in front, one at the end, and a doubled one that leaves an
    // empty part in the middle. Without those backslashes the paths would be acceptable.
    const std::string keys[] = {"", std::string(1, '\\').append(Key()), Key() + "\\", Key() + "\\\\x"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store().WriteInteger(key, "n", 1));
        EXPECT_FALSE(store().ReadInteger(key, "n"));
    }
    // The length 3 keeps the NUL inside the string; without it the text would be plain "a", which
    // a store can hold.
    EXPECT_FALSE(store().WriteString(Key(), "s", std::string("a\0b", 3)));
    EXPECT_FALSE(store().WriteString(Key(), std::string("a\0b", 3), "s"));
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const BackendMaker kBackends[] = {
    {"Map", [] { return std::unique_ptr<Backend>(new MapBackend); }},
    {"IniInMemory", [] { return std::unique_ptr<Backend>(new MemoryIniBackend); }},
    {"IniOnDisk", [] { return std::unique_ptr<Backend>(new DiskIniBackend); }},
#ifdef _WIN32
    {"Registry", [] { return std::unique_ptr<Backend>(new RegistryBackend); }},
#endif
};

// The last argument names each instance, giving for example
// Backends/SettingsStoreTest.MatchesNamesWithoutCase/IniOnDisk in place of a number.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<BackendMaker>& param) {
                             return std::string(param.param.name);
                         });

// Pins the exact text of the file. 171 is 0xab and is written with eight hex digits; backslashes
// and quotes are escaped inside a quoted value, while the section line keeps its backslashes
// single.
TEST(IniSettingsStore, KeepsTheFileReadableAndWhole) {
    testing::MemoryFileSystem fs;
    IniSettingsStore store(fs, "orbelin.ini");
    ASSERT_TRUE(store.WriteString("Software\\Orbelin\\Orbelin Viewer", "InstallPath", "c:\\Orbelin \"1\""));
    ASSERT_TRUE(store.WriteInteger("Software\\Orbelin\\Orbelin Viewer", "Version", 171));
    ASSERT_TRUE(store.WriteBinary("Software\\Orbelin\\Orbelin Viewer", "", std::string("\x01\xAB", 2)));
    const std::string text =
        "[Software\\Orbelin\\Orbelin Viewer]\n"
        "InstallPath=\"c:\\\\Orbelin \\\"1\\\"\"\n"
        "Version=dword:000000ab\n"
        "@=hex:01,ab\n";
    EXPECT_EQ(fs.Get("orbelin.ini"), text);

    // A save that cannot replace the file changes nothing.
    fs.FailNext(testing::FsOp::kReplace);
    EXPECT_FALSE(store.WriteInteger("Software\\Orbelin\\Orbelin Viewer", "Version", 200));
    EXPECT_EQ(fs.Get("orbelin.ini"), text);
    // The failed save must not leave a second file behind either.
    EXPECT_EQ(fs.Files(), std::vector<std::string>{"orbelin.ini"});

    // A file that cannot be read is an error, not an empty store.
    fs.FailNext(testing::FsOp::kRead);
    // The value is in the file, so a caller that uses a default for missing settings must not be
    // told that it is missing.
    EXPECT_FALSE(store.ReadInteger("Software\\Orbelin\\Orbelin Viewer", "Version").IsNotFound());
}

TEST(IniSettingsStore, ReportsValuesDamagedByHand) {
    testing::MemoryFileSystem fs;
    // One kind of damage for each line: a has no closing quote, b has two hex digits instead of
    // eight, c has bytes of one digit, and d holds an escape the format does not know.
    fs.Put("s.ini", "[K]\na=\"open\nb=dword:12\nc=hex:1,2\nd=\"bad \\q\"\n");
    IniSettingsStore store(fs, "s.ini");
    EXPECT_FALSE(store.ReadString("K", "a"));
    EXPECT_FALSE(store.ReadInteger("K", "b"));
    EXPECT_FALSE(store.ReadBinary("K", "c"));
    const Result<std::string> bad = store.ReadString("K", "d");
    EXPECT_FALSE(bad);
    // The message gives the file, the key with the value's name, and the raw text as it stands in
    // the file, so the user can find the line and mend it.
    EXPECT_EQ(bad.Message(), "s.ini: K\\d: the value is damaged: \"bad \\q\"");
}

}  // namespace
}  // namespace base
