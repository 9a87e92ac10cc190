#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "system/big_number.h"
#include "system/system.h"

namespace {

#if defined(_WIN32)
const char kLibraryName[] = "\\OrbelinSystem.dll";
#else
const char kLibraryName[] = "/OrbelinSystem.so";
#endif

TEST(SystemLoadLibrary, LoadsALibraryAndFindsItsProcedures) {
    // The library itself lies beside the test program: loading it again
    // gives the same module, so its procedure answers as the linked one.
    const std::string path = std::string(GetApplicationDirectory()) + kLibraryName;
    void* library = SystemLoadLibrary(path.c_str());
    ASSERT_NE(library, nullptr) << path;
    using GetBigNumberFunction = const BigNumberRoutines* (*)();
    const auto procedure =
        reinterpret_cast<GetBigNumberFunction>(SystemGetLibraryProcedure(library, "GetBigNumber"));
    ASSERT_NE(procedure, nullptr);
    EXPECT_EQ(procedure(), GetBigNumber());
    EXPECT_EQ(SystemGetLibraryProcedure(library, "NoSuchProcedure"), nullptr);
    SystemFreeLibrary(library);

    EXPECT_EQ(SystemLoadLibrary((std::string(GetApplicationDirectory()) + "/missing.PQO").c_str()), nullptr);
    EXPECT_EQ(SystemLoadLibrary(nullptr), nullptr);
    EXPECT_EQ(SystemGetLibraryProcedure(nullptr, "GetBigNumber"), nullptr);
    SystemFreeLibrary(nullptr);
}

TEST(SystemShellExecute, ReportsAProgramThatCannotStart) {
    base::testing::ScratchFolder folder;
    EXPECT_EQ(SystemShellExecute(folder.File("no-such-program").c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(SystemShellExecute(nullptr, nullptr, nullptr), 0);
}

#if !defined(_WIN32)
TEST(SystemShellExecute, HandsTheArgumentsToTheProgramWithoutAShell) {
    base::testing::ScratchFolder folder;
    // touch creates one file per argument in its working folder. Through a
    // shell, ";" would end the command and "$(...)" would run another.
    ASSERT_EQ(SystemShellExecute("touch", "plain \"with blank\" a;b $(x)", folder.Text().c_str()), 1);
    const std::vector<std::string> want = {"$(x)", "a;b", "plain", "with blank"};
    for (int i = 0; i < 500 && folder.Names() != want; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(folder.Names(), want);
}
#endif

TEST(SystemExitApplicationDeathTest, EndsTheProgramWithTheCode) {
    EXPECT_EXIT(SystemExitApplication(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
