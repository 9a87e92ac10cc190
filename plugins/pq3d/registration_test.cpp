// The registration through a recording host: the order of the host calls,
// the steps that fail, the unregistration, and the object constructors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/object_extra.h"
#include "plugins/pq3d/plugin_state.h"
#include "system/system.h"

namespace {

// The host: records every call as text and refuses the class named in
// refuse.
struct Recorder {
    // Classes, global rows and service look-ups go into one string, so a single comparison checks
    // their order relative to each other. Rows of classes and rows added by name are kept in the
    // lists below instead.
    std::string calls;
    std::string refuse;
    void* trackService = nullptr;
    std::vector<ClassDef> classes;
    std::vector<std::string> rows;  // "Class.Name signature", in registration order
    // "Class <- Name signature" of the rows added by class name, each after
    // the name of the class registered last before it.
    std::vector<std::string> byName;
};
// The host functions are plain function pointers with no context argument, so they reach the
// current test's record through this global. The fixture sets it before each test and clears it
// afterwards.
Recorder* recorder = nullptr;
// Stand-ins for the entries AddClass returns; the plug-in only passes them
// back.
alignas(8) unsigned char fakeEntries[16][72];

ClassEntry* AddClass(const ClassDef* def) {
    // Written before the refusal, so a refused class is still the last name in calls, while
    // classes holds just the accepted ones.
    recorder->calls += std::string("class ") + def->name + ";";
    if (recorder->refuse == def->name) return nullptr;
    recorder->classes.push_back(*def);
    // The size is taken after the push, so the twelve classes get entries 1 to 12, all different
    // and none null. The modulo keeps the index inside the array if more classes come.
    return reinterpret_cast<ClassEntry*>(fakeEntries[recorder->classes.size() % 16]);
}
// The entry is ignored and the row is credited to the class accepted last. That is right as long
// as a class's rows follow it directly, before the next AddClass.
int32_t AddInstruction(ClassEntry*, const InstructionDef* def) {
    recorder->rows.push_back(std::string(recorder->classes.back().name) + "." + def->name + " " + def->signature);
    return 1;
}
int32_t AddGlobalInstruction(const InstructionDef* def) {
    recorder->calls += std::string("global ") + def->name + ";";
    return 1;
}
int32_t AddInstructionByClassName(const char* className, const InstructionDef* def) {
    // Shows at which step of the registration a row arrived. A fov key row added after Camera
    // becomes "Camera: Track <- Key.Camera.Fov.Set f", and "-" stands for a row that came before
    // any class.
    const std::string after = recorder->classes.empty() ? "-" : recorder->classes.back().name;
    recorder->byName.push_back(after + ": " + className + " <- " + def->name + " " + def->signature);
    return 1;
}
void* FindService(const char* name, uint32_t version) {
    recorder->calls += std::string("find ") + name + " " + std::to_string(version) + ";";
    // Null for every name but "Track", and for "Track" too until a test sets trackService, so a
    // fresh record acts as a host without the service.
    return std::string(name) == "Track" ? recorder->trackService : nullptr;
}

// The host entries that the plug-in does not need here are null, so a registration that began to
// call one of them would crash the test.
const PluginHost kHost = {kPqHostVersion,      AddClass, AddInstruction, AddGlobalInstruction,
                          AddInstructionByClassName, nullptr,  nullptr,        nullptr,
                          nullptr,             FindService, nullptr,       nullptr};

class Registration : public ::testing::Test {
protected:
    void SetUp() override { recorder = &record_; }
    // Runs after each test, including those that have already unregistered or whose registration
    // failed, so UnRegister has to bear both. The recorder goes last: a host call made during the
    // clean-up would still have a place to write.
    void TearDown() override {
        pq3d::UnRegister();
        DeleteAllObject(1);
        recorder = nullptr;
    }

    Recorder record_;
};

// The host calls up to the last drawing class.
constexpr const char* kAllClasses =
    "class Mesh;class Camera;class Light;class Material;class Viewport;class Scene;"
    "global Color.Select;global Color.Select;global Alpha.Mode.Select;global Alpha.Level.Select;"
    "class Pixel;class Triangle;class Line;class Box;class Circle;class Arc;";

// The names of the rows added to cls by class name, each after the class
// registered last before it ("Scene: Scene.Create").
std::vector<std::string> AddedTo(const std::vector<std::string>& byName, const std::string& cls) {
    std::vector<std::string> rows;
    // Matching the separators on both sides keeps a class name that occurs inside a row's own name
    // from counting.
    const std::string to = ": " + cls + " <- ";
    for (const std::string& row : byName) {
        const size_t at = row.find(to);
        if (at == std::string::npos) continue;
        const size_t name = at + to.size();
        // Keeps the part before the match and the row name up to its first space, and drops the
        // signature. "Arc: Mesh <- Cube.Display" followed by any signature becomes "Arc:
        // Cube.Display". The space is there even when the signature is empty, so the find
        // succeeds.
        rows.push_back(row.substr(0, at) + ": " + row.substr(name, row.find(' ', name) - name));
    }
    return rows;
}

TEST_F(Registration, DeclaresTheClassesInOrderWithTheirFlagsAndStartCallbacks) {
    // Asked for before registration and compared again afterwards: the pointer must not change.
    const PluginInfo* before = GetPluginInformation();
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    EXPECT_EQ(record_.calls, kAllClasses);
    EXPECT_EQ(AddedTo(record_.byName, "Event"),
              (std::vector<std::string>{"Scene: Scene.Create", "Scene: Scene.Free", "Scene: Scene.Mesh.Create",
                                        "Scene: Scene.Mesh.Free"}));
    std::vector<std::string> displays;
    for (const char* shape : {"Cube", "Sphere", "Cylinder", "Tube", "Torus", "Quad", "Disk", "Ring"}) {
        // Every shape has two rows of the same name, which look alike once AddedTo has dropped
        // their signatures. Eight shapes therefore give 16 entries.
        displays.insert(displays.end(), 2, std::string("Arc: ") + shape + ".Display");
    }
    EXPECT_EQ(AddedTo(record_.byName, "Mesh"), displays);
    EXPECT_EQ(GetPluginInformation(), before);
    EXPECT_EQ(before->identifier, 101);
    EXPECT_EQ(before->version, 100);
    EXPECT_STREQ(before->name, "Orbelin Script 3DO Plugin");
    EXPECT_EQ(before->information, nullptr);

    struct Want {
        uint32_t flags;
        bool start;
    };
    // Matched to the classes by position: entry 0 is Mesh, entry 4 is Viewport, and entries 6 to
    // 11 are the drawing classes from Pixel to Arc.
    const Want wants[] = {{0x80, true}, {0, false},     {0, false},     {0, false},     {0x6025, false}, {0, false},
                          {0x100, true}, {0x100, false}, {0x100, false}, {0x100, false}, {0x100, false}, {0x100, false}};
    // An assertion, since the loop below uses the index of one array in the other and would read
    // past wants if there were more classes.
    ASSERT_EQ(record_.classes.size(), std::size(wants));
    for (size_t i = 0; i < record_.classes.size(); ++i) {
        const ClassDef& def = record_.classes[i];
        SCOPED_TRACE(def.name);
        EXPECT_EQ(def.flags, wants[i].flags);
        EXPECT_EQ(def.flags2, 0u);
        EXPECT_EQ(def.reserved, 0);
        EXPECT_EQ(def.start != nullptr, wants[i].start);
        EXPECT_EQ(def.frame, nullptr);
        EXPECT_EQ(def.stop, nullptr);
    }

    // What the engine, the camera, the material and the importer steps left.
    const pq3d::PluginState& state = pq3d::State();
    ASSERT_NE(state.defaultCamera, nullptr);
    EXPECT_EQ(state.defaultCamera->eye[2], -1000.0f);
    EXPECT_EQ(state.defaultCamera->fieldOfView, 60.0f);
    EXPECT_EQ(state.defaultCamera->nearPlane, 10.0f);
    // Slot 1 is the diffuse color. Its white is stored as 255, so components are kept on a scale
    // of 0 to 255, not 0 to 1.
    EXPECT_EQ(state.templateMaterial.colors[1][0], 255.0f);
    EXPECT_EQ(state.templateMaterial.renderMode, 0x700000);
    EXPECT_EQ(state.templateMaterial.cullMode, 0x20);
    EXPECT_EQ(state.lightDefaults.farAttenuation, 250.0f);
    EXPECT_EQ(state.viewportClearOnDelete, 1);
    const ImporterCallbacks* importer = ImporterGetCallbacks();
    // The same address, not just equal contents: the importer works on the table inside the
    // plug-in's state.
    ASSERT_EQ(importer, &state.importer);
    EXPECT_EQ(importer->slots[kImporterCacheOpen], reinterpret_cast<ImporterFunction>(CacheFileOpen));
    EXPECT_EQ(importer->slots[kImporterCacheClose], reinterpret_cast<ImporterFunction>(CacheFileClose));
    EXPECT_EQ(importer->slots[11], nullptr);
    for (const int slot : {kImporterLightCreated, kImporterMaterialCreated, kImporterTextureLoad}) {
        EXPECT_NE(importer->slots[slot], nullptr) << slot;
    }
}

TEST_F(Registration, AddsEachClassesRowsInTableOrderBeforeTheNextClass) {
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    // Collects the rows of one class in registration order, with the class name and its dot cut
    // off. The dot is part of the comparison, so a class whose name merely begins with cls is not
    // picked up.
    const auto rowsOf = [&](const std::string& cls) {
        std::vector<std::string> rows;
        for (const std::string& row : record_.rows) {
            if (row.compare(0, cls.size() + 1, cls + ".") == 0) rows.push_back(row.substr(cls.size() + 1));
        }
        return rows;
    };
    const std::vector<std::string> camera = rowsOf("Camera");
    // The sizes are asserted before any row is read by index. The first, last and inner rows
    // checked then pin the order of the table without listing it whole.
    ASSERT_EQ(camera.size(), 38u);
    EXPECT_EQ(camera.front(), "Create ffffff");
    EXPECT_EQ(camera[13], "Pan.Scale.Get hFF");
    EXPECT_EQ(camera.back(), "Track.Get h");
    const std::vector<std::string> viewport = rowsOf("Viewport");
    ASSERT_EQ(viewport.size(), 23u);
    // The space at the end is right: the recorder puts one between name and signature, and this
    // row takes no parameters.
    EXPECT_EQ(viewport[1], "Create ");
    EXPECT_EQ(viewport[21], "AspectRegion.Get hFFFF");
    const std::vector<std::string> light = rowsOf("Light");
    ASSERT_EQ(light.size(), 28u);
    EXPECT_EQ(light[2], "Direct.Create ffffffn");
    EXPECT_EQ(light[10], "Color.Get h");
    const std::vector<std::string> material = rowsOf("Material");
    ASSERT_EQ(material.size(), 23u);
    EXPECT_EQ(material[13], "Color.Get hn");
    EXPECT_EQ(material.back(), "Texture.Get hn");
    const std::vector<std::string> scene = rowsOf("Scene");
    ASSERT_EQ(scene.size(), 31u);
    EXPECT_EQ(scene[14], "Mesh.Triangle.Pick hffffffFNFF");
    EXPECT_EQ(scene.back(), "Material.Number.Get h");
    const std::vector<std::string> mesh = rowsOf("Mesh");
    // The exact number of Mesh rows is checked in the next test, which also looks at the middle of
    // the table.
    ASSERT_FALSE(mesh.empty());
    EXPECT_EQ(mesh.front(), "Load s");
    EXPECT_EQ(mesh.back(), "Name.Get h");
    const struct {
        const char* cls;
        size_t count;
        const char* first;
        const char* last;
    } drawing[] = {{"Pixel", 8, "Display nn", "Thickness.Select n"},
                   {"Triangle", 5, "Display nnnnnn", "Fill.Select "},
                   {"Line", 4, "Display nnnn", "Thickness.Select n"},
                   {"Box", 5, "Display nnnn", "Fill.Select "},
                   {"Circle", 5, "Display nnf", "Fill.Select "},
                   {"Arc", 5, "Display nnnnnnn", "Fill.Select "}};
    for (const auto& d : drawing) {
        SCOPED_TRACE(d.cls);
        const std::vector<std::string> rows = rowsOf(d.cls);
        ASSERT_EQ(rows.size(), d.count);
        EXPECT_EQ(rows.front(), d.first);
        EXPECT_EQ(rows.back(), d.last);
    }
}

TEST_F(Registration, SkinActionAndMapperRowsFollowTheSmoothingGroupsAndTrackRowsTheirClassesSteps) {
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    std::vector<std::string> mesh;
    for (const std::string& row : record_.rows) {
        if (row.rfind("Mesh.", 0) == 0) mesh.push_back(row.substr(5));
    }
    ASSERT_EQ(mesh.size(), 90u);
    // A half-open range: indexes 13 to 29, 17 rows. The checks of rows 12 and 30 further down hold
    // its two neighbours in place, so a row slipped in at either edge is noticed.
    const std::vector<std::string> skinAndMappers(mesh.begin() + 13, mesh.begin() + 30);
    EXPECT_EQ(skinAndMappers,
              (std::vector<std::string>{"Skin.Load s", "Action.Load s", "Action.Assign hh", "Action.Set hn",
                                        "Action.Get h", "Action.Speed.Set hn", "Action.Speed.Get h",
                                        "Action.Loop.Set hn", "Action.Loop.Get h", "Action.Total.Time.Get h",
                                        "UVMapper.Create n", "UVMapper.Kill h", "UVMapper.Apply hh",
                                        "UVMapper.Position.Set hfff", "UVMapper.Rotation.Set hfff",
                                        "UVMapper.Tile.Set hff", "UVMapper.Flip.Set hnn"}));
    EXPECT_EQ(mesh[12], "SmoothingGroup.Get hn");
    EXPECT_EQ(mesh[30], "Cube.Create f");

    // The Camera, Light and Material groups go with their class's step, the
    // Mesh group after the 2D classes.
    std::vector<std::string> track;
    // The class in front of each row is kept, because it proves the step at which the group was
    // added.
    for (const std::string& row : record_.byName) {
        if (row.find(": Track <- ") != std::string::npos) track.push_back(row);
    }
    // Four rows for Camera, seven for Light, eight for Material and two for Mesh, 21 in all. The
    // Mesh group shows "Arc" in front because it is added after the last drawing class.
    EXPECT_EQ(track, (std::vector<std::string>{
                         "Camera: Track <- Camera.Fov.Interpolation.Set n",
                         "Camera: Track <- Key.Camera.Fov.Set f",
                         "Camera: Track <- Camera.Roll.Interpolation.Set n",
                         "Camera: Track <- Key.Camera.Roll.Set f",
                         "Light: Track <- Light.Intensity.Interpolation.Set n",
                         "Light: Track <- Key.Light.Intensity.Set f",
                         "Light: Track <- Light.Attenuate.Near.Interpolation.Set n",
                         "Light: Track <- Key.Light.Attenuate.Near.Set f",
                         "Light: Track <- Light.Attenuate.Far.Interpolation.Set n",
                         "Light: Track <- Key.Light.Attenuate.Far.Set f",
                         "Light: Track <- Key.Light.Mode.Set n",
                         "Material: Track <- Material.Color.Interpolation.Set nn",
                         "Material: Track <- Key.Material.Color.Set fffn",
                         "Material: Track <- Material.Alpha.Level.Interpolation.Set n",
                         "Material: Track <- Key.Material.Alpha.Level.Set n",
                         "Material: Track <- Material.Shininess.Interpolation.Set n",
                         "Material: Track <- Key.Material.Shininess.Set f",
                         "Material: Track <- Material.Specular.Level.Interpolation.Set n",
                         "Material: Track <- Key.Material.Specular.Level.Set f",
                         "Arc: Track <- Mesh.Pivot.Interpolation.Set n",
                         "Arc: Track <- Key.Mesh.Pivot.Set fff",
                     }));

    // The bone-created callback and every field function reach the importer.
    const ImporterCallbacks* importer = ImporterGetCallbacks();
    ASSERT_NE(importer, nullptr);
    EXPECT_NE(importer->slots[kImporterBoneCreated], nullptr);
    // Covers every slot from the first field to the end of the table, so a field function left out
    // of the filling is reported with its slot number.
    for (int slot = kImporterFirstField; slot < kImporterSlotCount; ++slot) {
        EXPECT_NE(importer->slots[slot], nullptr) << "slot " << slot;
    }
}

// What scripts and the instruction dictionaries see of the whole plug-in.
TEST_F(Registration, TheWholePlugInRegistersEveryClassAndRow) {
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    EXPECT_EQ(record_.classes.size(), 12u);
    // The sum of the tables: Mesh 90, Camera 38, Light 28, Material 23, Viewport 23 and Scene 31
    // make 233, and the six drawing classes add 32. A new row changes this number as well as its
    // class's own count.
    EXPECT_EQ(record_.rows.size(), 265u);
    size_t globals = 0;
    // Counts by searching on from one character past the last hit until nothing is found. Global
    // rows have no list of their own in the recorder, just their entries in calls.
    for (size_t at = record_.calls.find("global "); at != std::string::npos;
         at = record_.calls.find("global ", at + 1)) {
        ++globals;
    }
    EXPECT_EQ(globals, 4u);
    EXPECT_EQ(AddedTo(record_.byName, "Mesh").size(), 16u);
    EXPECT_EQ(AddedTo(record_.byName, "Track").size(), 21u);
    EXPECT_EQ(AddedTo(record_.byName, "Event").size(), 4u);
}

TEST_F(Registration, StopsAtTheClassThatIsRefused) {
    struct Case {
        const char* refuse;
        const char* calls;
    };
    // A refusal at the first class, one in the middle and one at the last. For Arc the calls equal
    // those of a full registration, because the refused name is recorded too, so the checks on the
    // importer and the stacks are what show that it stopped.
    const Case cases[] = {
        {"Mesh", "class Mesh;"},
        {"Light", "class Mesh;class Camera;class Light;"},
        {"Arc", kAllClasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuse);
        // Assigned in place, so the global recorder still points at it while the calls and classes
        // of the previous case are gone.
        record_ = Recorder{};
        record_.refuse = c.refuse;
        pq3d::State().stacks.scale[0] = 7;  // the final reset must not run
        EXPECT_EQ(RegisterPlugin(&kHost), 0);
        EXPECT_EQ(record_.calls, c.calls);
        // Null because the importer is set up in the last step, which no refused class lets the
        // registration reach.
        EXPECT_EQ(ImporterGetCallbacks(), nullptr);
        EXPECT_EQ(pq3d::State().stacks.scale[0], 7.0f);
        // Undoes what the failed attempt had set up, so the next case does not begin with a
        // running engine or an old camera. After the Mesh case there is no camera and no importer
        // to release.
        pq3d::UnRegister();
    }
}

TEST_F(Registration, TheMeshStartFindsTheTrackServiceWhenOneIsPublished) {
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    const ClassDef& mesh = record_.classes.front();
    // Drops the calls of the registration, so the comparison below sees just what the start
    // callback asks of the host.
    record_.calls.clear();
    mesh.start();
    EXPECT_EQ(record_.calls, "find Track 0;");
    // The look-up was made and the host answered with null, which the start has to accept: the
    // Track service is optional.
    EXPECT_EQ(pq3d::State().track, nullptr);

    TrackService service{kTrackServiceVersion, 0, nullptr};
    record_.trackService = &service;
    // A value that differs from the default, so that the 255 expected after the start proves a
    // reset and not an untouched field.
    pq3d::State().stacks.color[0] = 3;
    mesh.start();
    EXPECT_EQ(pq3d::State().track, &service);
    EXPECT_EQ(pq3d::State().stacks.color[0], 255);  // the creation stacks start again
}

TEST_F(Registration, UnregistrationEmptiesTheViewportListAndFreesTheCamera) {
    ASSERT_EQ(RegisterPlugin(&kHost), 1);
    int viewports[3];
    // The list holds bare pointers and unregistering does not look behind them, so addresses of
    // local integers can stand for viewports. Three of them make the emptying loop run more than
    // once.
    for (int& v : viewports) AddListElement(&pq3d::State().viewportList, &v);
    EXPECT_EQ(UnRegisterPlugin(0), 1);
    EXPECT_EQ(pq3d::State().viewportList.count, 0);
    EXPECT_EQ(pq3d::State().defaultCamera, nullptr);
    EXPECT_EQ(ImporterGetCallbacks(), nullptr);
    EXPECT_EQ(UnRegisterPlugin(0), 1);  // twice is harmless
}

// Needs no host and no registration, so it does not use the fixture and has to delete its objects
// itself at the end.
TEST(ObjectConstructors, HangARecordOfTheirSizeAndSetTheDisplayWords) {
    struct Case {
        PqObjectId (*create)();
        size_t size;
    };
    const Case cases[] = {{pq3d::Create3DObject, sizeof(pq3d::ObjectExtra)},
                          {pq3d::CreateSceneObject, sizeof(pq3d::SceneExtra)},
                          {pq3d::CreateDisplayObject, sizeof(pq3d::DisplayExtra)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const PqObjectId id = c.create();
        const PqObject* object = GetPqObject(id);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->info, nullptr);
        // The size tells the three records apart: it shows that each constructor attached its own
        // kind of record and not that of another.
        EXPECT_EQ(object->info->sizeBytes, c.size);
        EXPECT_EQ(object->info->typeLetters, 0u);
        EXPECT_EQ(object->display[0], 254);
        EXPECT_EQ(object->display[1], 255);
    }
    const PqObjectId mesh = pq3d::Create3DObject();
    // The test sets the kind itself, as ExtraOf gives out the record only when the object's kind
    // is the one asked for. With the mesh kind set, asking for a camera gives null.
    GetPqObject(mesh)->kind = pq3d::kKindMesh;
    EXPECT_NE(pq3d::ExtraOf(mesh, pq3d::kKindMesh), nullptr);
    EXPECT_EQ(pq3d::ExtraOf(mesh, pq3d::kKindCamera), nullptr);
    DeletePqObject(mesh);
    // An id that outlives its object gives null, not the old record, so a caller holding a stale
    // id can find out by testing the result.
    EXPECT_EQ(pq3d::ExtraOf(mesh, pq3d::kKindMesh), nullptr);
    DeleteAllObject(1);
}

}  // namespace
