/*
 * Exercises the object manager and the file search through their public calls. Ids are created,
 * deleted and then asked for again, while destructor callbacks append to the shared list
 * destroyed, which the tests compare with the ids they expect. The ManagerTest fixture empties the
 * manager before and after each test, so exact deletion counts hold. The SearchPlaces fixture
 * builds a folder tree under the temporary directory and makes part of it the working folder. That
 * setting belongs to the whole process, so these tests must run one after another within it.
 */
#include "manager/manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "system/system.h"

namespace {

// Selects the slot index from an id. For example, 0x00300005 is slot 5 in generation 3: the mask
// gives 5 and a shift right by 20 gives 3.
constexpr uint32_t kSlotMask = (1u << 20) - 1;

// Every destruction, in order, by the id the object had.
std::vector<PqObjectId> destroyed;

// Keeps the id rather than the pointer, because the table frees the object as soon as its deletion
// finishes.
void RecordDestruction(PqObject* object) {
    destroyed.push_back(object->id);
}

// Hangs a record from AllocateMemory with the destructor, as owners do.
PqObjectId MakeObjectWithDestructor(PqObjectDestructor destructor) {
    const PqObjectId id = CreateObject();
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return 0;
    // Must come from AllocateMemory, since the table passes the record to FreeMemory once the
    // destructor has run. The destructor itself therefore must not free it while leaving
    // object->info set.
    auto* info = static_cast<PqObjectInfo*>(AllocateMemory(128));  // room for an owner's own fields
    info->sizeBytes = 128;
    info->destructor = destructor;
    object->info = info;
    return id;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftover objects go first and the list is cleared last, because the destructors of those
        // objects may still append to destroyed.
        DeleteAllObject(1);
        InitManager();
        destroyed.clear();
    }
    void TearDown() override { ReleaseManager(); }
};

using ObjectIds = ManagerTest;
using ObjectDeletion = ManagerTest;
using ObjectKinds = ManagerTest;
using ManagerState = ManagerTest;

TEST_F(ObjectIds, ResolveOnlyWhileTheirObjectLives) {
    const PqObjectId id = CreateObject();
    ASSERT_NE(id, 0u);
    PqObject* object = GetPqObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->id, id);
    EXPECT_EQ(CheckObject(id), 1);

    // Used to build ids that look right but were never handed out. An object in slot 0 with
    // generation 1 has id 0x00100000, so the next generation would be 0x00200000. That id must
    // stay refused until the slot is really reused.
    const uint32_t generation = id >> 20;
    const PqObjectId neverIssued[] = {
        0,
        0xFFFFFFFFu,                                  // the last slot, far beyond the table
        (id & kSlotMask),                             // generation 0
        ((generation + 1) << 20) | (id & kSlotMask),  // the slot's next generation, not issued yet
    };
    for (const PqObjectId other : neverIssued) {
        SCOPED_TRACE(other);
        EXPECT_EQ(GetPqObject(other), nullptr);
        EXPECT_EQ(CheckObject(other), 0);
        EXPECT_EQ(DeletePqObject(other), 0);
    }
    EXPECT_EQ(GetPqObject(id), object);  // refused ids touched nothing

    EXPECT_EQ(DeletePqObject(id), 1);
    EXPECT_EQ(GetPqObject(id), nullptr);
    EXPECT_EQ(CheckObject(id), 0);
    EXPECT_EQ(DeletePqObject(id), 0);
}

TEST_F(ObjectIds, AReusedSlotAnswersOnlyItsNewId) {
    const PqObjectId first = CreateObject();
    ASSERT_EQ(DeletePqObject(first), 1);
    const PqObjectId second = CreateObject();
    ASSERT_NE(second, 0u);
    // The free list hands out the slot freed last, so the second object lands in the same place.
    // If first was 0x00100000, second is 0x00200000: equal under the mask, different as ids.
    EXPECT_EQ(second & kSlotMask, first & kSlotMask);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetPqObject(first), nullptr);
    EXPECT_EQ(DeletePqObject(first), 0);
    EXPECT_NE(GetPqObject(second), nullptr);  // the stale delete left the new object alone
}

TEST_F(ObjectIds, AreNeverIssuedTwice) {
    // More rounds than one slot has generations, so a slot runs out and is
    // retired; a long-lived object sits beside the churn.
    const PqObjectId keeper = CreateObject();
    std::set<PqObjectId> issued{keeper};
    // Each round gets back the slot that the round before freed, one generation later. A slot
    // issues generations 1 to 4095 at most, so 5000 rounds must cross into another slot. Wrapping
    // instead of retiring would repeat an id and fail the insert below.
    for (int round = 0; round < 5000; ++round) {
        const PqObjectId id = CreateObject();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(issued.insert(id).second) << "id " << id << " issued twice";
        ASSERT_EQ(DeletePqObject(id), 1);
    }
    // Covers the retired slot as well: its generation is now 4096, which twelve bits cannot hold,
    // so no old id can match it.
    for (const PqObjectId id : issued) {
        if (id != keeper) {
            ASSERT_EQ(GetPqObject(id), nullptr) << id;
        }
    }
    EXPECT_EQ(GetPqObject(keeper)->id, keeper);
}

TEST_F(ObjectIds, FromAnEarlierRunStayRefused) {
    const PqObjectId before = CreateObject();
    // Exactly 1 is deleted because SetUp left the manager empty. The table keeps its slots and
    // their raised generations across this call, and that is what keeps the two ids apart.
    EXPECT_EQ(DeleteAllObject(1), 1);
    const PqObjectId after = CreateObject();
    EXPECT_EQ(GetPqObject(before), nullptr);
    EXPECT_NE(GetPqObject(after), nullptr);
    EXPECT_NE(before, after);
}

TEST_F(ObjectDeletion, RunsTheDestructorOnceWhenTheIdNoLongerResolves) {
    // Static, because a lambda that captures nothing is needed to convert to the plain function
    // pointer, and it can still reach static locals. They are set again below since they would
    // keep their values if the test were repeated in one process.
    static int32_t liveDuringDestructor;
    static PqObjectId createdInDestructor;
    liveDuringDestructor = -1;
    createdInDestructor = 0;
    const PqObjectId id = MakeObjectWithDestructor([](PqObject* object) {
        // Gives 0 because the slot has given up the object and moved to its next generation before
        // the destructor is called. The starting value -1 would show that the destructor never
        // ran.
        liveDuringDestructor = CheckObject(object->id);
        createdInDestructor = CreateObject();
        RecordDestruction(object);
    });
    EXPECT_EQ(DeletePqObject(id), 1);
    EXPECT_EQ(DeletePqObject(id), 0);
    EXPECT_EQ(destroyed, std::vector<PqObjectId>{id});
    EXPECT_EQ(liveDuringDestructor, 0);
    EXPECT_NE(GetPqObject(createdInDestructor), nullptr);
    // The slot is normally back on the free list before the destructor runs, so the object created
    // there can take that very slot. Only the raised generation then separates the two ids.
    EXPECT_NE(createdInDestructor, id);
    // The record from AllocateMemory is freed: the leak checker would say so.
}

// Two objects whose destructors delete each other, as an owner deletes the
// parts it made together.
PqObjectId partners[2];

// The mutual calls end by themselves. Deleting partners[0] runs this function, which deletes
// partners[1]; that runs it again and asks for partners[0], whose id no longer resolves, so the
// request returns 0. Each partner is recorded once.
void DeletePartner(PqObject* object) {
    RecordDestruction(object);
    for (const PqObjectId partner : partners) {
        if (partner != object->id) DeletePqObject(partner);
    }
}

TEST_F(ObjectDeletion, DeleteAllRunsEveryDestructorOnce) {
    partners[0] = MakeObjectWithDestructor(DeletePartner);
    partners[1] = MakeObjectWithDestructor(DeletePartner);
    const PqObjectId picture = CreatePictureObject(PQ_LETTERS_SPRITE);
    const PqObjectId plain = CreateObject();
    const PqObjectId other = MakeObjectWithDestructor(RecordDestruction);

    // The count is the drop in live objects, so a partner deleted from inside the other's
    // destructor is included: two partners, picture, plain and other make 5. Only three of them
    // carry a destructor that records.
    EXPECT_EQ(DeleteAllObject(0), 5);
    std::vector<PqObjectId> expected{partners[0], partners[1], other};
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted because deletion follows slot order, and reused slots need not follow
    // the order of creation.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, expected);
    for (const PqObjectId id : {partners[0], partners[1], picture, plain, other}) {
        EXPECT_EQ(GetPqObject(id), nullptr);
    }
    EXPECT_EQ(DeleteAllObject(1), 0);
    EXPECT_EQ(destroyed.size(), 3u);
}

TEST_F(ObjectDeletion, DestructorsCreateNothingWhileAllObjectsGo) {
    static int32_t selfDelete;
    static PqObjectId createdInDestructor;
    selfDelete = -1;
    // Starts at 1 because 0 is the result expected from the refused creation; a destructor that
    // never ran would otherwise pass unnoticed.
    createdInDestructor = 1;
    MakeObjectWithDestructor([](PqObject* object) {
        selfDelete = DeletePqObject(object->id);
        createdInDestructor = CreateObject();
    });
    EXPECT_EQ(DeleteAllObject(1), 1);
    EXPECT_EQ(selfDelete, 0);
    EXPECT_EQ(createdInDestructor, 0u);
    EXPECT_NE(CreateObject(), 0u);  // creation works again afterwards
}

TEST_F(ObjectKinds, TypeChecksCompareTheKindWord) {
    const PqObjectId plain = CreateObject();
    const PqObjectId picture = CreatePictureObject(0);
    const PqObjectId sprite = CreatePictureObject(PQ_LETTERS_SPRITE);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(picture, 0u);
    ASSERT_NE(sprite, 0u);

    EXPECT_EQ(GetPqObject(plain)->info, nullptr);
    EXPECT_EQ(CheckObjectType(plain, kPqKindPlain), 1);
    GetPqObject(plain)->kind = 2;  // an owner's kind
    EXPECT_EQ(CheckObjectType(plain, 2), 1);
    EXPECT_EQ(CheckObjectType(plain, kPqKindPicture), 0);

    EXPECT_EQ(CheckObjectType(picture, kPqKindPicture), 1);
    EXPECT_EQ(GetPqObject(picture)->info->typeLetters, 0u);
    EXPECT_EQ(CheckObjectType(sprite, kPqKindPicture), 1);
    EXPECT_EQ(GetPqObject(sprite)->info->typeLetters, PQ_LETTERS_SPRITE);
    EXPECT_EQ(GetPqObject(sprite)->info->sizeBytes, sizeof(PqObjectInfo));
    // Letters that are not supported yield no object at all, rather than a picture with an unknown
    // type.
    EXPECT_EQ(CreatePictureObject(PQ_TYPE_LETTERS('A', 'B', 'C')), 0u);

    DeletePqObject(sprite);
    EXPECT_EQ(CheckObjectType(sprite, kPqKindPicture), 0);
}

TEST_F(ManagerState, NewObjectsGoToTheCurrentLayer) {
    EXPECT_EQ(GetCurrentLayer(), 0);
    EXPECT_EQ(SetCurrentLayer(3), 1);
    const PqObjectId id = CreateObject();
    EXPECT_EQ(GetPqObject(id)->layer, 3);
    // Covers both edges of the valid range, 0 to kPqLayerCount - 1, and a value far outside. A
    // refused call must leave the earlier layer 3 in force, not clamp or reset it.
    for (const int32_t bad : {-1, static_cast<int32_t>(kPqLayerCount), 1000}) {
        EXPECT_EQ(SetCurrentLayer(bad), 0) << bad;
        EXPECT_EQ(GetCurrentLayer(), 3);
    }
    EXPECT_EQ(SetCurrentLayer(kPqLayerCount - 1), 1);
    InitManager();
    EXPECT_EQ(GetCurrentLayer(), 0);
}

TEST_F(ManagerState, EventFreezesNest) {
    EXPECT_EQ(GetEventFreeze(), 0);
    EventFreeze(1);
    EventFreeze(1);
    EventFreeze(0);
    EXPECT_NE(GetEventFreeze(), 0);  // one hold is still on
    EventFreeze(0);
    EXPECT_EQ(GetEventFreeze(), 0);
    EventFreeze(0);  // a release too many
    EXPECT_EQ(GetEventFreeze(), 0);
    // Shows that the surplus release was not counted. Had it taken the count to -1, this hold
    // would only bring it back to 0 and events would not be frozen.
    EventFreeze(1);
    EXPECT_NE(GetEventFreeze(), 0);
    InitManager();
    EXPECT_EQ(GetEventFreeze(), 0);
}

TEST_F(ManagerState, ReleaseDeletesEveryObjectAndIsHarmlessRepeated) {
    const PqObjectId id = MakeObjectWithDestructor(RecordDestruction);
    SetCurrentLayer(5);
    EventFreeze(1);
    ReleaseManager();
    EXPECT_EQ(destroyed, std::vector<PqObjectId>{id});
    EXPECT_EQ(GetPqObject(id), nullptr);
    EXPECT_EQ(GetCurrentLayer(), 0);
    EXPECT_EQ(GetEventFreeze(), 0);
    // The editor closes what it never opened.
    ReleaseManager();
    CloseFileExt();
    CloseFileExt();
    // Still one entry, so the repeated release did not run the destructor again. TearDown releases
    // once more after this.
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(ManagerState, FramePeriodIsAPlausibleDisplayRate) {
    const float period = GfxRefreshGet();
    // The period is in seconds per frame: the bounds 0.002 and 0.05 correspond to 500 and 20
    // frames per second.
    EXPECT_GE(period, 1.0f / 500.0f);
    EXPECT_LE(period, 1.0f / 20.0f);
#if !defined(_WIN32)
    EXPECT_EQ(period, 1.0f / 60.0f);  // no display here
#endif
}

// Uses no fixture, so the list is read here without this test having called InitManager or
// InitFileExt first.
TEST(ExtensionInformationList, IsNullTerminatedWithUpperCaseExtensionLists) {
    const ExtensionInformation* const* list = GetExtensionInformationList();
    ASSERT_NE(list, nullptr);
    const int32_t knownKinds[] = {1, 2, 3, 4, 5, 6, 7, 16};
    bool bitmapPictures = false;
    int count = 0;
    for (; list[count] != nullptr; ++count) {
        const ExtensionInformation& type = *list[count];
        SCOPED_TRACE(type.extensions);
        EXPECT_NE(std::find(std::begin(knownKinds), std::end(knownKinds), type.kind), std::end(knownKinds));
        ASSERT_NE(type.description, nullptr);
        EXPECT_GT(std::strlen(type.description), 0u);
        const std::string extensions = type.extensions;
        ASSERT_FALSE(extensions.empty());
        EXPECT_EQ(extensions.back(), ';');
        EXPECT_EQ(extensions.find(";;"), std::string::npos);  // no empty extension
        EXPECT_NE(extensions.front(), ';');
        for (const char c : extensions)
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ';');
        // The added leading semicolon lets the first entry match like the others: "BMP;DIB;"
        // becomes ";BMP;DIB;", which contains ";BMP;". A longer extension that merely ends in BMP
        // does not match.
        if (type.kind == kPqFileKindPicture && (";" + extensions).find(";BMP;") != std::string::npos) {
            bitmapPictures = true;
        }
    }
    EXPECT_GT(count, 0);
    EXPECT_TRUE(bitmapPictures);
    // The same array before, between and after the loaders' life.
    EXPECT_EQ(InitFileExt(nullptr, 1), 1);
    EXPECT_EQ(InitFileExt(nullptr, 0), 1);
    EXPECT_EQ(GetExtensionInformationList(), list);
    CloseFileExt();
    EXPECT_EQ(GetExtensionInformationList(), list);
}

// ---- Search places ----------------------------------------------------------

std::string JoinPath(const std::string& folder, const std::string& name) {
    char buffer[1024];
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_NE(SystemAddFileNametoPathName(folder.c_str(), name.c_str(), buffer, sizeof buffer), 0);
    return buffer;
}

// Expected paths go through the same system call that makes full names, so comparisons do not fail
// on a mere difference in spelling.
std::string FullPath(const std::string& path) {
    char buffer[1024];
    EXPECT_NE(SystemGetFullPathName(path.c_str(), buffer, sizeof buffer), 0);
    return buffer;
}

// Keeps names from colliding with those of another run, which matters most in the application
// folder, since all runs of the program share it.
std::string UniqueTag() {
    return std::to_string(std::random_device{}());
}

void PutFile(const std::string& path) {
    // A failure here leaves only this helper; the calling test goes on and is reported as failed.
    ASSERT_EQ(FileSave(path.c_str(), "x", 1), 1) << path;
}

// Turns null into a printable word and copies the path at once, so results can be compared as
// strings.
std::string Found(const char* name, const char* kind) {
    const char* path = GetFullAVOPathName(name, kind);
    return path != nullptr ? path : "(none)";
}

class SearchPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[kPqMaxPath];
        ASSERT_NE(GetDirectory(buffer, kPqMaxPath), 0);
        savedFolder_ = buffer;
        const std::string unique = "orbelin_mgr_" + UniqueTag();
        root_ = (std::filesystem::temp_directory_path() / unique).string();
        current_ = JoinPath(root_, "current");
        objects_ = JoinPath(current_, "AVO");
        meshes_ = JoinPath(objects_, "Mesh");
        // One call has to create the whole chain of root, current, AVO and Mesh, as none of the
        // parents exists yet.
        ASSERT_EQ(CreateNewDirectory(meshes_.c_str()), 1);
        ASSERT_EQ(SetDirectory(current_.c_str()), 1);
        // The working folder as the system reports it, which may be spelled
        // differently from the temporary path (a drive letter, say).
        ASSERT_NE(GetDirectory(buffer, kPqMaxPath), 0);
        current_ = buffer;
        objects_ = JoinPath(current_, "AVO");
        meshes_ = JoinPath(objects_, "Mesh");
        application_ = GetApplicationDirectory();
    }
    void TearDown() override {
        // The working folder is restored before the tree is removed, since Windows refuses to
        // delete a folder that is in use as one. Application files lie outside root_ and need
        // deleting one by one.
        SetDirectory(savedFolder_.c_str());
        for (const std::string& path : applicationFiles_) FileDelete(path.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A file beside the test program, removed afterwards.
    std::string PutApplicationFile(const std::string& name) {
        const std::string path = JoinPath(application_, name);
        PutFile(path);
        applicationFiles_.push_back(path);
        return path;
    }

    std::string savedFolder_, root_, current_, objects_, meshes_, application_;
    std::vector<std::string> applicationFiles_;
};

TEST_F(SearchPlaces, TheFirstPlaceHoldingTheFileWins) {
    const std::string tag = UniqueTag();
    const std::string inCurrent = "cur" + tag + ".bmp";
    const std::string inMeshes = "mesh" + tag + ".bmp";
    const std::string inObjects = "avo" + tag + ".bmp";
    const std::string inApplication = "app" + tag + ".bmp";
    // Each name is put where it should win and also in places searched later, so a wrong order
    // returns a different path. The order tested is the current folder, AVO/kind, AVO, then the
    // application folder. Without a kind, the copy in Mesh is passed over and the one in AVO is
    // found.
    PutFile(JoinPath(current_, inCurrent));
    PutFile(JoinPath(objects_, inCurrent));
    PutApplicationFile(inCurrent);
    PutFile(JoinPath(meshes_, inMeshes));
    PutFile(JoinPath(objects_, inMeshes));
    PutApplicationFile(inMeshes);
    PutFile(JoinPath(objects_, inObjects));
    PutApplicationFile(inObjects);
    PutApplicationFile(inApplication);

    struct Case {
        std::string name;
        const char* kind;
        std::string want;
    };
    const Case cases[] = {
        {inCurrent, nullptr, FullPath(JoinPath(current_, inCurrent))},
        {inCurrent, "Mesh", FullPath(JoinPath(current_, inCurrent))},
        {inMeshes, "Mesh", FullPath(JoinPath(meshes_, inMeshes))},
        {inMeshes, nullptr, FullPath(JoinPath(objects_, inMeshes))},
        {inMeshes, "", FullPath(JoinPath(objects_, inMeshes))},
        {inMeshes, "Scene", FullPath(JoinPath(objects_, inMeshes))},  // no such kind folder
        {inObjects, "Mesh", FullPath(JoinPath(objects_, inObjects))},
        {inApplication, nullptr, FullPath(JoinPath(application_, inApplication))},
        {"AVO/" + inObjects, nullptr, FullPath(JoinPath(objects_, inObjects))},
        {"missing" + tag + ".bmp", nullptr, "(none)"},
        {"AVO", nullptr, "(none)"},  // a folder is not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + (c.kind != nullptr ? c.kind : "0"));
        EXPECT_EQ(Found(c.name.c_str(), c.kind), c.want);
    }
}

TEST_F(SearchPlaces, MatchesTheNameWithoutCaseAndReturnsItsSpelling) {
    PutFile(JoinPath(objects_, "Ship.Bmp"));
    EXPECT_EQ(Found("SHIP.BMP", nullptr), FullPath(JoinPath(objects_, "Ship.Bmp")));
}

TEST_F(SearchPlaces, ChecksAnAbsoluteNameOnlyWhereItPoints) {
    const std::string elsewhere = JoinPath(root_, "abs.bmp");
    PutFile(elsewhere);
    PutFile(JoinPath(current_, "other.bmp"));
    EXPECT_EQ(Found(FullPath(elsewhere).c_str(), nullptr), FullPath(elsewhere));
    // The bare name exists in the working folder, so this fails if an absolute path is ever cut
    // down to its file name and searched for.
    const std::string missing = FullPath(JoinPath(root_, "other.bmp"));  // only in the current folder
    EXPECT_EQ(Found(missing.c_str(), nullptr), "(none)");
}

TEST_F(SearchPlaces, RefusesPatternsAndKindsThatLeadElsewhere) {
    // Both files exist so that a refusal means something: "*.bmp" and "a.bm?" would match a.bmp if
    // wildcards were expanded, and on Windows the kind "..\\AVO\\Mesh" would lead back to m.bmp.
    PutFile(JoinPath(current_, "a.bmp"));
    PutFile(JoinPath(meshes_, "m.bmp"));
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"*.bmp", nullptr}, {"a.bm?", nullptr}, {"", nullptr},     {nullptr, nullptr},
        {"m.bmp", ".."},    {"m.bmp", "."},     {"m.bmp", "x/.."}, {"m.bmp", "..\\AVO\\Mesh"},
        {"m.bmp", "c:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "null") + " / " +
                     (c.kind != nullptr ? c.kind : "0"));
        EXPECT_EQ(GetFullAVOPathName(c.name, c.kind), nullptr);
    }
    EXPECT_EQ(Found("m.bmp", "Mesh"), FullPath(JoinPath(meshes_, "m.bmp")));  // the plain kind works
}

#if !defined(_WIN32)
// Natively the viewer's install path comes from the ini file named by
// $ORBELIN_CONFIG, so the test can point it at a folder of its own; on
// Windows it is a registry value of the shared test prefix.
TEST_F(SearchPlaces, LooksInTheViewerSystemFolderLast) {
    const std::string install = JoinPath(root_, "viewer");
    const std::string system = JoinPath(install, "system");
    ASSERT_EQ(CreateNewDirectory(system.c_str()), 1);
    const std::string config = JoinPath(root_, "orbelin.ini");
    // Set before the install path is written, so that the value goes to this test's own ini file
    // and not to the user's configuration.
    ASSERT_EQ(setenv("ORBELIN_CONFIG", config.c_str(), 1), 0);
    ASSERT_EQ(
        SetConfigurationString(nullptr, "InstallPath", install.c_str(), static_cast<int32_t>(install.size())),
        1);
    const std::string tag = UniqueTag();
    const std::string onlySystem = "sys" + tag + ".dbf";
    const std::string both = "both" + tag + ".dbf";
    PutFile(JoinPath(system, onlySystem));
    PutFile(JoinPath(system, both));
    PutApplicationFile(both);

    EXPECT_EQ(Found(onlySystem.c_str(), nullptr), FullPath(JoinPath(system, onlySystem)));
    // The file lies in both folders, so this proves that the application folder is searched before
    // the viewer's.
    EXPECT_EQ(Found(both.c_str(), nullptr), FullPath(JoinPath(application_, both)));
    unsetenv("ORBELIN_CONFIG");
}

TEST_F(SearchPlaces, APathTooLongForTheCallersBufferIsNotFound) {
    const std::string deep = JoinPath(current_, std::string(120, 'd'));
    const std::string deeper = JoinPath(deep, std::string(120, 'e'));
    ASSERT_EQ(CreateNewDirectory(deeper.c_str()), 1);
    // The relative name has 120 + 1 + 120 + 1 + 8 = 250 characters, and the working folder is
    // added in front. Two parts of 120 keep each folder name within the usual limit of 255.
    const std::string name = std::string(120, 'd') + "/" + std::string(120, 'e') + "/long.bmp";
    PutFile(JoinPath(deeper, "long.bmp"));
    // Checks the premise: with a shorter full path the file would rightly be found, and the
    // expectation below would fail for an unrelated reason.
    ASSERT_GE(FullPath(JoinPath(current_, name)).size(), static_cast<size_t>(kPqMaxPath));
    EXPECT_EQ(GetFullAVOPathName(name.c_str(), nullptr), nullptr);
}
#endif

}  // namespace
