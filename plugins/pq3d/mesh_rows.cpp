// The rows of the class Mesh in table order. Skins, actions, UV mappers and
// the keyframe rows have units of their own; their rows take their places
// in this table as those units are written.
#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/rows.h"

namespace pq3d::rows {
namespace {

using pq::AdaptHandler;
namespace m = pq3d::mesh;

constexpr int32_t F = kPqInstructionFunction;
constexpr int32_t S = kPqInstructionStatement;
constexpr uint32_t kNone = kPqTypeNone;
constexpr uint32_t kNumber = kPqTypeInteger;
constexpr uint32_t kFloat = kPqTypeFloat;
constexpr uint32_t kObject = kPqTypeObject;
constexpr uint32_t kString = kPqTypeString;
// The rows from SmoothingGroup.Set on that carry the Mesh class's flags.
constexpr uint32_t kMeshRequired = 0x80;

const InstructionDef kMeshRows[] = {
    {"Load", 0, 0, 0, "s", F, kObject, AdaptHandler<m::Load>},
    {"Create", 0, 0, 0, "nn", F, kObject, AdaptHandler<m::Create>},
    {"Create", 0, 0, 0, "", F, kObject, AdaptHandler<m::CreateEmpty>},
    {"Viewport.Set", 0, 0, 0, "hh", S, kNone, AdaptHandler<m::ViewportSet>},
    {"Generate", 0, 0, 0, "h", F, kNumber, AdaptHandler<m::Generate>},
    {"Vertex.Add", 0, 0, 0, "hfff", F, kNumber, AdaptHandler<m::VertexAdd>},
    {"Vertex.Set", 0, 0, 0, "hnfff", F, kNumber, AdaptHandler<m::VertexSet>},
    {"Vertex.Color.Set", 0, 0, 0, "hnfff", F, kNumber, AdaptHandler<m::VertexColorSet>},
    {"Triangle.Add", 0, 0, 0, "hnnn", F, kNumber, AdaptHandler<m::TriangleAdd>},
    {"Triangle.Set", 0, 0, 0, "hnnnn", F, kNumber, AdaptHandler<m::TriangleSet>},
    {"Triangle.Texture.Position.Set", 0, 0, 0, "hnffffff", F, kNumber,
     AdaptHandler<m::TriangleTexturePositionSet>},
    {"SmoothingGroup.Set", 0, kMeshRequired, 0, "hnn", S, kNone, AdaptHandler<m::SmoothingGroupSet>},
    {"SmoothingGroup.Get", 0, kMeshRequired, 0, "hn", F, kNumber, AdaptHandler<m::SmoothingGroupGet>},
    {"Cube.Create", 0, 0, 0, "f", F, kObject, AdaptHandler<m::CubeCreate>},
    {"Cube.Create", 0, 0, 0, "ffn", F, kObject, AdaptHandler<m::ChamferCubeCreate>},
    {"Sphere.Create", 0, 0, 0, "fnn", F, kObject, AdaptHandler<m::SphereCreate>},
    {"GeoSphere.Create", 0, 0, 0, "fnn", F, kObject, AdaptHandler<m::GeoSphereCreate>},
    {"Hemisphere.Create", 0, 0, 0, "fnnn", F, kObject, AdaptHandler<m::HemisphereCreate>},
    {"Grid.Create", 0, 0, 0, "fnn", F, kObject, AdaptHandler<m::GridCreate>},
    {"Quad.Create", 0, 0, 0, "f", F, kObject, AdaptHandler<m::QuadCreate>},
    {"Billboard.Create", 0, 0, 0, "fn", F, kObject, AdaptHandler<m::BillboardCreate>},
    {"Cylinder.Create", 0, 0, 0, "fffn", F, kObject, AdaptHandler<m::CylinderCreate>},
    {"Tube.Create", 0, 0, 0, "fffn", F, kObject, AdaptHandler<m::TubeCreate>},
    {"Torus.Create", 0, 0, 0, "ffnn", F, kObject, AdaptHandler<m::TorusCreate>},
    {"Disk.Create", 0, 0, 0, "fn", F, kObject, AdaptHandler<m::DiskCreate>},
    {"Ring.Create", 0, 0, 0, "ffn", F, kObject, AdaptHandler<m::RingCreate>},
    {"Position.Stack", 0, kMeshRequired, 0, "fff", S, kNone, AdaptHandler<m::PositionStack>},
    {"Position.Set", 0, kMeshRequired, 0, "hfff", S, kNone, AdaptHandler<m::PositionSet>},
    {"Position.Get", 0, kMeshRequired, 0, "hFFF", S, kNone, AdaptHandler<m::PositionGet>},
    {"Position.X.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PositionXGet>},
    {"Position.Y.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PositionYGet>},
    {"Position.Z.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PositionZGet>},
    {"Rotation.Stack", 0, kMeshRequired, 0, "fff", S, kNone, AdaptHandler<m::RotationStack>},
    {"Rotation.Set", 0, kMeshRequired, 0, "hfff", S, kNone, AdaptHandler<m::RotationSet>},
    {"Rotation.Get", 0, kMeshRequired, 0, "hFFF", S, kNone, AdaptHandler<m::RotationGet>},
    {"Rotation.Pitch.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::RotationPitchGet>},
    {"Rotation.Yaw.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::RotationYawGet>},
    {"Rotation.Roll.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::RotationRollGet>},
    {"Scale.Stack", 0, kMeshRequired, 0, "fff", S, kNone, AdaptHandler<m::ScaleStack>},
    {"Color.Stack", 0, kMeshRequired, 0, "fff", S, kNone, AdaptHandler<m::ColorStack>},
    {"Color.Stack", 0, kMeshRequired, 0, "n", S, kNone, AdaptHandler<m::ColorStackPacked>},
    {"Pivot.Set", 0, kMeshRequired, 0, "hfff", S, kNone, AdaptHandler<m::PivotSet>},
    {"Pivot.Get", 0, kMeshRequired, 0, "hFFF", S, kNone, AdaptHandler<m::PivotGet>},
    {"Pivot.X.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PivotXGet>},
    {"Pivot.Y.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PivotYGet>},
    {"Pivot.Z.Get", 0, kMeshRequired, 0, "h", F, kFloat, AdaptHandler<m::PivotZGet>},
    {"Hide", 0, kMeshRequired, 0, "hn", S, kNone, AdaptHandler<m::Hide>},
    {"Shade.Mode.Set", 0, kMeshRequired, 0, "hn", S, kNone, AdaptHandler<m::ShadeModeSet>},
    {"Shade.Mode.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::ShadeModeGet>},
    {"Cull.Mode.Set", 0, kMeshRequired, 0, "hn", S, kNone, AdaptHandler<m::CullModeSet>},
    {"Cull.Mode.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::CullModeGet>},
    {"Render.Mode.Set", 0, kMeshRequired, 0, "hn", S, kNone, AdaptHandler<m::RenderModeSet>},
    {"Render.Mode.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::RenderModeGet>},
    {"Display", 0, kMeshRequired, 0, "h", S, kNone, AdaptHandler<m::Display>},
    {"Display", 0, kMeshRequired, 0, "hfff", S, kNone, AdaptHandler<m::DisplayAt>},
    {"Kill", 0, kMeshRequired, 0, "h", S, kNone, AdaptHandler<m::Kill>},
    {"Texture.Set", 0, kMeshRequired, 0, "hh", S, kNone, AdaptHandler<m::TextureSet>},
    {"Texture.Set", 0, kMeshRequired, 0, "hnh", S, kNone, AdaptHandler<m::TextureSetSlot>},
    {"Material.Set", 0, kMeshRequired, 0, "hhn", S, kNone, AdaptHandler<m::MaterialSet>},
    {"Material.Get", 0, kMeshRequired, 0, "hn", F, kObject, AdaptHandler<m::MaterialGet>},
    {"Material.Get", 0, kMeshRequired, 0, "hs", F, kObject, AdaptHandler<m::MaterialGetByName>},
    {"Face.Material.Set", 0, kMeshRequired, 0, "hnhnn", S, kNone, AdaptHandler<m::FaceMaterialSet>},
    {"Face.Material.Get", 0, kMeshRequired, 0, "hnn", F, kObject, AdaptHandler<m::FaceMaterialGet>},
    {"Light.Assign", 0, kMeshRequired, 0, "hh", S, kNone, AdaptHandler<m::LightAssign>},
    {"Light.Remove", 0, kMeshRequired, 0, "hh", S, kNone, AdaptHandler<m::LightRemove>},
    {"Track.Get", 0, kMeshRequired, 0, "h", F, kObject, AdaptHandler<m::TrackGet>},
    {"Child.Attach", 0, kMeshRequired, 0, "hh", S, kNone, AdaptHandler<m::ChildAttach>},
    {"Child.Detach", 0, kMeshRequired, 0, "hh", S, kNone, AdaptHandler<m::ChildDetach>},
    {"Polygon.Number.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::PolygonNumberGet>},
    {"Vertex.Number.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::VertexNumberGet>},
    {"Pickable.Set", 0, kMeshRequired, 0, "hn", S, kNone, AdaptHandler<m::PickableSet>},
    {"Pickable.Get", 0, kMeshRequired, 0, "h", F, kNumber, AdaptHandler<m::PickableGet>},
    {"Name.Get", 0, kMeshRequired, 0, "h", F, kString, AdaptHandler<m::NameGet>},
};

}  // namespace

const Rows kMesh{kMeshRows};

}  // namespace pq3d::rows
