// Sprites, cursors, buttons and panels: their functions, their file format
// and a save and load through the disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "manager/avo_format.h"
#include "manager/manager.h"
#include "system/system.h"

namespace {

// Drives sprites, cursors, buttons and panels through the function tables that
// GetExtensionInformation returns, then reads the results back from the manager's object records.
// Surfaces filled with one colour serve as frames, so a single pixel tells which frame is shown.
// The manager is shared by the tests, so the fixture calls DeleteAllObject before each of its
// tests and ReleaseManager after it. The file format test stands outside the fixture, since it
// works on encoded bytes alone and makes no objects.
class TypedObjects : public ::testing::Test {
protected:
    void SetUp() override { DeleteAllObject(1); }
    void TearDown() override { ReleaseManager(); }

    // A w x h surface filled with colour.
    static PqObjectId Frame(int32_t w, int32_t h, uint32_t colour) {
        const PqObjectId id = CreateSurfaceObject(w, h);
        PqObjectInfo* info = GetPqObject(id)->info;
        // Fills w * h pixels in one run, which relies on rows that follow each other without gaps:
        // a 2 x 3 frame takes 6 pixels.
        std::fill_n(info->pixels, w * h, colour);
        return id;
    }
    // The object's update has to run first, because it brings the info in line with the action and
    // frame counter the test has just set.
    static uint32_t ShownPixel(PqObjectId id) {
        PqObject* object = GetPqObject(id);
        object->info->update(object);
        const PqObjectInfo* info = object->info;
        // frameOffset counts rows and the pitch counts bytes, so the pitch is divided by the 4
        // bytes of a pixel. An offset of 3 rows with a pitch of 8 bytes gives index 6.
        return info->pixels[info->frameOffset * (info->pitchBytes / 4)];
    }
};

// The order of the list is part of what is checked, as is the semicolon that ends each extension.
TEST_F(TypedObjects, TheListNamesOnlyWhatLoads) {
    std::vector<std::string> listed;
    for (const ExtensionInformation* const* type = GetExtensionInformationList(); *type != nullptr; ++type) {
        listed.push_back((*type)->extensions);
        EXPECT_EQ((*type)->kind, kPqFileKindPicture);
    }
#ifdef _WIN32
    // Windows has one entry more, for the formats its imaging component decodes; the other entries
    // keep their order.
    EXPECT_EQ(listed, (std::vector<std::string>{"BMP;", "PNG;JPG;JPEG;GIF;TIF;TIFF;ICO;", "SPR;", "CSR;", "BTN;",
                                                "PNL;"}));
#else
    EXPECT_EQ(listed, (std::vector<std::string>{"BMP;", "SPR;", "CSR;", "BTN;", "PNL;"}));
#endif
    // The lookup finds a lower-case name although the list holds it in capitals.
    EXPECT_EQ(GetExtensionInformation("csr", 0)->typeLetters, PQ_LETTERS_CURSOR);
    // Being listed is not enough for this lookup: BMP is in the list above and still gives null,
    // just like an unknown extension or a null pointer.
    EXPECT_EQ(GetExtensionInformation("BMP", 0), nullptr);
    EXPECT_EQ(GetExtensionInformation("XYZ", 0), nullptr);
    EXPECT_EQ(GetExtensionInformation(nullptr, 0), nullptr);
}

TEST_F(TypedObjects, SpritesPlayTheFramesOfTheirActions) {
    const ExtensionInformation* sprite = GetExtensionInformation("SPR", 0);
    // The second argument is the speed, read back below as 12 frames per second. The new sprite
    // already has one action.
    const PqObjectId id = sprite->create(0, 12, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(sprite->actionCount(id), 1);
    EXPECT_EQ(sprite->addFrame(id, Frame(2, 3, 0x111111)), 1);
    EXPECT_EQ(sprite->addFrame(id, Frame(2, 3, 0x222222)), 1);
    EXPECT_EQ(sprite->addFrame(id, Frame(3, 3, 0x333333)), 0);  // another size
    EXPECT_EQ(sprite->addAction(id, 5, 0), 1);
    // A 4 x 4 frame is accepted here because it goes to the action just added, which has no frames
    // yet. The size is fixed for each action, not for the whole sprite.
    EXPECT_EQ(sprite->addFrame(id, Frame(4, 4, 0x444444)), 1);
    EXPECT_EQ(sprite->actionCount(id), 2);

    PqObject* object = GetPqObject(id);
    // Actions count from 1 and frames from 0. With two frames, counter 3 gives 3 mod 2 = 1, which
    // is the second frame.
    object->action = 1;
    object->frameCounter = 3;  // wraps to the second frame
    EXPECT_EQ(ShownPixel(id), 0x222222u);
    EXPECT_EQ(object->info->imageHeight, 3);
    EXPECT_EQ(object->info->framesPerSecond, 12.0f);
    // The counter is not reset here: action 2 has a single frame, so wrapping leads to that frame
    // whatever the counter says.
    object->action = 2;
    EXPECT_EQ(ShownPixel(id), 0x444444u);
    // A typed object's info pointer leads to a larger PqTypeInfo, which adds fields such as the
    // action count, hot spot and marks.
    EXPECT_EQ(reinterpret_cast<PqTypeInfo*>(object->info)->actionCount, 2);

    // The manager draws the frame shown.
    DisplayObject(id, 0, 0);
    ManagerRunFrame(0);
    // The object is displayed at 0, 0 and still plays action 2, so the first pixel of the layer
    // comes from the 4 x 4 frame.
    EXPECT_EQ(GetCurrentLayerAddr()->pixels[0], 0x444444u);

    EXPECT_EQ(sprite->create(0, 0, 0), 0u);  // no speed
    EXPECT_EQ(sprite->addAction(id, 2000, 0), 0);
    EXPECT_EQ(GetExtensionInformation("BTN", 0)->actionCount(id), 0);  // not a button
}

TEST_F(TypedObjects, CursorsAndButtonsBindActionsToStates) {
    const ExtensionInformation* cursor = GetExtensionInformation("CSR", 0);
    const PqObjectId arrow = cursor->create(0, 10, 0);  // state 0
    EXPECT_EQ(cursor->addAction(arrow, 10, -1), 1);     // state 1
    EXPECT_EQ(cursor->addAction(arrow, 10, -1), 1);     // state 2
    EXPECT_EQ(cursor->addAction(arrow, 10, -1), 1);     // state 3
    EXPECT_EQ(cursor->addAction(arrow, 10, -1), 0);     // none left
    // The answer is an action number counted from 1, so state 2 belongs to action 3. A state
    // without an action gives 0.
    EXPECT_EQ(cursor->actionOfState(arrow, 2, 0), 3);
    EXPECT_EQ(cursor->actionOfState(arrow, 4, 0), 0);
    GetPqObject(arrow)->action = 2;
    // The hot spot shows up in the type info at once, with no update in between, and it is
    // accepted while the cursor has no frames.
    EXPECT_EQ(cursor->setHotSpot(arrow, 7, 9), 1);
    const PqTypeInfo* type = reinterpret_cast<PqTypeInfo*>(GetPqObject(arrow)->info);
    EXPECT_EQ(type->hotSpotX, 7);
    EXPECT_EQ(type->hotSpotY, 9);

    const ExtensionInformation* button = GetExtensionInformation("BTN", 0);
    const PqObjectId ok = button->create(0, 10, 0);
    // States may be bound with gaps: action 2 takes state 5 while state 1 stays unbound and
    // answers 0 below.
    EXPECT_EQ(button->addAction(ok, 10, 5), 1);
    EXPECT_EQ(button->addAction(ok, 10, 6), 0);
    EXPECT_EQ(button->actionOfState(ok, 5, 0), 2);
    EXPECT_EQ(button->actionOfState(ok, 1, 0), 0);
    // An entry that does not apply to a type is null in its table, so callers have to test the
    // pointer before calling it.
    EXPECT_EQ(button->setHotSpot, nullptr);
}

TEST_F(TypedObjects, SavedObjectsLoadBackAsTheyWere) {
    base::testing::ScratchFolder folder;
    const ExtensionInformation* cursor = GetExtensionInformation("CSR", 0);
    const PqObjectId arrow = cursor->create(0, 8, 0);
    cursor->addFrame(arrow, Frame(2, 2, 0x00ABCDEF));
    cursor->setHotSpot(arrow, 1, 1);
    cursor->addAction(arrow, 4, -1);
    cursor->addFrame(arrow, Frame(1, 1, PQ_PIXEL_CLEARED));
    const std::string path = folder.File("arrow.csr");
    ASSERT_EQ(cursor->save(arrow, path.c_str(), 0), 1);

    const PqObjectId loaded = LoadFileExt(path.c_str(), 0, "");
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(GetPqObject(loaded)->info->typeLetters, PQ_LETTERS_CURSOR);
    EXPECT_EQ(cursor->actionCount(loaded), 2);
    EXPECT_EQ(cursor->actionOfState(loaded, 1, 0), 2);
    // Nothing has chosen an action on the loaded object, and it shows the frame of the first one.
    EXPECT_EQ(ShownPixel(loaded), 0x00ABCDEFu);
    EXPECT_EQ(reinterpret_cast<PqTypeInfo*>(GetPqObject(loaded)->info)->hotSpotX, 1);

    const ExtensionInformation* panel = GetExtensionInformation("PNL", 0);
    // For a panel the second argument is the width, checked below as 90, where the sprite's create
    // takes its speed in the same place.
    const PqObjectId frame = panel->create(0, 90, 60);
    auto* type = reinterpret_cast<PqTypeInfo*>(GetPqObject(frame)->info);
    type->markLeft = 30;
    type->markRight = 59;
    type->info.pixels[5] = 0x00102030;
    ASSERT_EQ(panel->save(frame, folder.File("frame.pnl").c_str(), 0), 1);
    const PqObjectId reloaded = LoadFileExt(folder.File("frame.pnl").c_str(), 0, "");
    ASSERT_NE(reloaded, 0u);
    const auto* back = reinterpret_cast<PqTypeInfo*>(GetPqObject(reloaded)->info);
    EXPECT_EQ(back->markLeft, 30);
    EXPECT_EQ(back->markRight, 59);
    EXPECT_EQ(back->info.imageWidth, 90);
    EXPECT_EQ(back->info.pixels[5], 0x00102030u);

    // An action without frames is not saved, and the file on disk stays.
    cursor->addAction(arrow, 4, -1);
    EXPECT_EQ(cursor->save(arrow, path.c_str(), 0), 0);
    EXPECT_NE(LoadFileExt(path.c_str(), 0, ""), 0u);
    EXPECT_EQ(panel->save(arrow, folder.File("x.pnl").c_str(), 0), 0);  // not a panel
}

// Starts from one valid encoded sprite and damages a fresh copy for each case, so that only one
// thing is wrong at a time. The offsets are positions in the encoded file and have to follow any
// change of the layout.
TEST(AvoFormat, RefusesDamagedFiles) {
    pqmgr::AvoFile file;
    file.typeLetters = PQ_LETTERS_SPRITE;
    pqmgr::AvoAction action;
    action.framesPerSecond = 10;
    action.width = 2;
    action.height = 1;
    action.frameCount = 2;
    // The pixels of all frames lie in one list: 2 wide x 1 high x 2 frames makes 4.
    action.pixels = {1, 2, 3, 4};
    file.actions.push_back(action);
    const std::vector<uint8_t> good = pqmgr::EncodeAvo(file);
    ASSERT_EQ(pqmgr::DecodeAvo(good).error, "");
    EXPECT_EQ(pqmgr::DecodeAvo(good).file, file);

    struct Case {
        const char* what;
        size_t at;  // byte changed, or the length kept when cut
        uint8_t value;
        bool cut;
        const char* error;
    };
    // Counts are little-endian, so 0x7F in byte 15 asks for 0x7F000001 actions. Byte 43 turns 2
    // frames into 0x40000002: at 2 pixels of 4 bytes each that is 0x200000010 bytes, whose low 32
    // bits are 16, just what the file holds, so a size computed in 32 bits would miss the damage.
    const Case cases[] = {
        {"magic", 0, 'X', false, "not an object file"},
        {"version", 4, 2, false, "unknown object file version"},
        {"letters", 8, 'Z', false, "unknown object type"},
        {"no actions", 12, 0, false, "bad action count"},
        {"many actions", 15, 0x7F, false, "bad action count"},
        {"speed", 16, 0, false, "bad frames per second"},
        {"width", 32, 0, false, "bad frame size"},
        {"frames", 43, 0x40, false, "truncated object file"},
        {"cut", good.size() - 1, 0, true, "truncated object file"},
        {"header cut", 10, 0, true, "not an object file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        if (c.cut) {
            bytes.resize(c.at);
        } else {
            bytes[c.at] = c.value;
        }
        EXPECT_EQ(pqmgr::DecodeAvo(bytes).error, c.error);
    }
    std::vector<uint8_t> longer = good;
    // One byte too many is an error as well: the data has to end exactly where the last action
    // does.
    longer.push_back(0);
    EXPECT_EQ(pqmgr::DecodeAvo(longer).error, "trailing bytes in object file");
}

}  // namespace
