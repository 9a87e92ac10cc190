// The Windows language folder: libraries are mapped as data, never run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/locale/language_library_win.h"
#include "ui/locale/locale.h"

namespace {

// The call returns 0 when the variable does not exist. A value too long for the buffer returns the
// size needed, which also counts as set.
bool CodeRan() {
    char value[8] = {};
    return GetEnvironmentVariableA("ORBELIN_LANGUAGE_CODE_RAN", value, sizeof value) != 0;
}

TEST(LanguageFolderWin, ReadsALibraryWithoutRunningItsCode) {
    locale::Locale locale(locale::OpenLanguageFolder(ORBELIN_LOCALE_FIXTURES));
    ASSERT_TRUE(locale.LanguageAvailable("Running"));
    EXPECT_EQ(locale.GetLocaleString("Running", "Main", 1), "Texts only");
    EXPECT_FALSE(CodeRan());
    // Asking for a missing language also releases the "Running" library, so both load and release
    // have happened by the last code check.
    EXPECT_EQ(locale.GetLocaleString("Missing", "Main", 1), "");
    EXPECT_FALSE(locale.LanguageAvailable("Missing"));
}

TEST(LanguageFolderWin, ReadsResourcesOfExactlyTheirSize) {
    const std::string path = std::string(ORBELIN_LOCALE_FIXTURES) + "Running.dll";
    const HMODULE module =
        LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    // Starts with other content to show that the text is replaced, not appended to.
    std::string text = "stale";
    EXPECT_TRUE(locale::LoadTextResource(text, module, "res_lang"));
    EXPECT_EQ(text, "[Main]\r\n[1] = 'Texts only';\r\n");

    // Starts at 1, so the 0 expected below must have been written by the call.
    DWORD sizeBytes = 1;
    EXPECT_EQ(locale::GetResourceData(module, "other", "TEXT", sizeBytes), nullptr);
    EXPECT_EQ(sizeBytes, 0u);
    // The text still holds the resource read above, so this shows that a failure empties it.
    EXPECT_FALSE(locale::LoadTextResource(text, module, "other"));
    EXPECT_EQ(text, "");
    // The reading functions do not take over the module, so the test frees it.
    FreeLibrary(module);
    EXPECT_FALSE(CodeRan());
}

}  // namespace
