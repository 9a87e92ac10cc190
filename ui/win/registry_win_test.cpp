// Registry access in the test's own wine prefix, under a key of its own.
#include "ui/win/registry_win.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The test writes one value of each kind through a writable key, reads them back through a second,
// read-only one, and checks that a wrong type or a missing name gives nothing. The fixture removes
// the key before and after, so leftovers of a broken run cannot change the result.
constexpr char kTestKey[] = "Software\\Orbelin\\UiLayerTest";

class RegistryWin : public testing::Test {
protected:
    // DeleteTree also returns true when the key is absent, so this passes on a first run.
    void SetUp() override { ASSERT_TRUE(RegistryKey::DeleteTree(HKEY_CURRENT_USER, kTestKey)); }
    void TearDown() override { EXPECT_TRUE(RegistryKey::DeleteTree(HKEY_CURRENT_USER, kTestKey)); }
};

TEST_F(RegistryWin, ValuesReadBackWithTheirTypes) {
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kTestKey).has_value());
    auto key = RegistryKey::Create(HKEY_CURRENT_USER, kTestKey);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(key->WriteString("language", "Deutsch"));
    EXPECT_TRUE(key->WriteBool("AMI", true));
    EXPECT_TRUE(key->WriteInteger("count", -5));
    EXPECT_TRUE(key->WriteBinary("prefs", {1, 2, 3}));

    auto again = RegistryKey::Open(HKEY_CURRENT_USER, kTestKey, false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->ReadString("language"), "Deutsch");
    EXPECT_EQ(again->ReadBool("AMI"), true);
    EXPECT_EQ(again->ReadInteger("count"), -5);
    EXPECT_EQ(again->ReadBinary("prefs"), (std::vector<uint8_t>{1, 2, 3}));
    // A value of another type is not read as this one.
    EXPECT_FALSE(again->ReadString("count").has_value());
    EXPECT_FALSE(again->ReadInteger("language").has_value());
    EXPECT_FALSE(again->ReadString("missing").has_value());
    EXPECT_EQ(again->ValueNames().size(), 4u);

    // Deleting goes through key, since again was opened without write access.
    EXPECT_TRUE(key->DeleteValue("language"));
    EXPECT_FALSE(key->ValueExists("language"));
}

}  // namespace
}  // namespace ui
