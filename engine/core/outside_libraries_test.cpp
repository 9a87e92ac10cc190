// Binding the Dbase and Internet libraries when they are first needed.
#include "engine/core/outside_libraries.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "internet/internet.h"

namespace engine {
namespace {

TEST(OutsideLibraries, BindsEveryEntryOrNoneAtAll) {
    const char* const dbaseNames[] = {"OpenDBase", "GetNbEnregDBase", "FreeDBase"};
    std::array<void*, 3> slots{};
    ASSERT_TRUE(BindLibrary(LibraryFileName("OrbelinDbase"), dbaseNames, slots.data(), 3));
    for (void* slot : slots) EXPECT_NE(slot, nullptr);

    // A library without one of the entries the engine calls is as good as
    // missing: no slot may keep an address into it.
    const char* const withAStranger[] = {"OpenDBase", "NoSuchEntry", "FreeDBase"};
    slots.fill(reinterpret_cast<void*>(1));
    EXPECT_FALSE(BindLibrary(LibraryFileName("OrbelinDbase"), withAStranger, slots.data(), 3));
    for (void* slot : slots) EXPECT_EQ(slot, nullptr);

    slots.fill(reinterpret_cast<void*>(1));
    EXPECT_FALSE(BindLibrary(LibraryFileName("OrbelinNoSuchLibrary"), dbaseNames, slots.data(), 3));
    for (void* slot : slots) EXPECT_EQ(slot, nullptr);
}

TEST(OutsideLibraries, TheCallsAnswerAsTheLibrariesDo) {
    // Not a table: the Dbase library refuses it, and the calls on no table
    // read as empty, as the library's own do.
    EXPECT_EQ(OpenDBase("no such table.dbf"), nullptr);
    EXPECT_EQ(GetNbEnregDBase(nullptr), 0);
    EXPECT_EQ(NextEnregDBase(nullptr), 0);
    std::array<char, 8> field{'x'};
    EXPECT_EQ(GetFieldDBase(nullptr, 1, field.data(), static_cast<int32_t>(field.size())), -1);
    EXPECT_STREQ(field.data(), "");
    FreeDBase(nullptr);

    // The base address is the library's own (the production tests fetch
    // through the engine first), and no local path is fetched.
    EXPECT_STREQ(NetworkGetBaseAddress(), ::NetworkGetBaseAddress());
    const LoadedBuffer local = NetworkFileLoad("C:\\scripts\\intro.pqs");
    EXPECT_EQ(local.data, nullptr);
    EXPECT_EQ(local.length, 0);
}

TEST(OutsideLibraries, TheEngineModuleFolderHoldsThisProgram) {
    const std::string folder = EngineModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_NE(folder.back(), '\\');
}

}  // namespace
}  // namespace engine
