// The rows of the class Mesh in table order: creation, the user-built
// meshes, skins and actions, UV mappers, the shapes, the stacks and the
// rows of one mesh.
#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/mesh_skin.h"
#include "plugins/pq3d/uv_mapper.h"
#include "plugins/pq3d/rows.h"

namespace pq3d::rows {
namespace {

using pq::AdaptHandler;
namespace m = pq3d::mesh;

// The rows from SmoothingGroup.Set on that carry the Mesh class's flags.
constexpr uint32_t kMeshRequired = 0x80;

const InstructionDef kMeshRows[] = {
    {"Load", 0, 0, 0, "s", kFunction, kObject, AdaptHandler<m::Load>},
    {"Create", 0, 0, 0, "nn", kFunction, kObject, AdaptHandler<m::Create>},
    {"Create", 0, 0, 0, "", kFunction, kObject, AdaptHandler<m::CreateEmpty>},
    {"Viewport.Set", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<m::ViewportSet>},
    {"Generate", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::Generate>},
    {"Vertex.Add", 0, 0, 0, "hfff", kFunction, kNumber, AdaptHandler<m::VertexAdd>},
    {"Vertex.Set", 0, 0, 0, "hnfff", kFunction, kNumber, AdaptHandler<m::VertexSet>},
    {"Vertex.Color.Set", 0, 0, 0, "hnfff", kFunction, kNumber, AdaptHandler<m::VertexColorSet>},
    {"Triangle.Add", 0, 0, 0, "hnnn", kFunction, kNumber, AdaptHandler<m::TriangleAdd>},
    {"Triangle.Set", 0, 0, 0, "hnnnn", kFunction, kNumber, AdaptHandler<m::TriangleSet>},
    {"Triangle.Texture.Position.Set", 0, 0, 0, "hnffffff", kFunction, kNumber,
     AdaptHandler<m::TriangleTexturePositionSet>},
    {"SmoothingGroup.Set", 0, kMeshRequired, 0, "hnn", kStatement, kNoResult,
     AdaptHandler<m::SmoothingGroupSet>},
    {"SmoothingGroup.Get", 0, kMeshRequired, 0, "hn", kFunction, kNumber, AdaptHandler<m::SmoothingGroupGet>},
    {"Skin.Load", 0, 0, 0, "s", kFunction, kObject, AdaptHandler<m::SkinLoad>},
    {"Action.Load", 0, 0, 0, "s", kFunction, kObject, AdaptHandler<m::ActionLoad>},
    {"Action.Assign", 0, 0, 0, "hh", kFunction, kNumber, AdaptHandler<m::ActionAssign>},
    {"Action.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::ActionSet>},
    {"Action.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::ActionGet>},
    {"Action.Speed.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::ActionSpeedSet>},
    {"Action.Speed.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::ActionSpeedGet>},
    {"Action.Loop.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::ActionLoopSet>},
    {"Action.Loop.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::ActionLoopGet>},
    {"Action.Total.Time.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<m::ActionTotalTimeGet>},
    {"UVMapper.Create", 0, 0, 0, "n", kFunction, kObject, AdaptHandler<m::UVMapperCreate>},
    {"UVMapper.Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<m::UVMapperKill>},
    {"UVMapper.Apply", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<m::UVMapperApply>},
    {"UVMapper.Position.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::UVMapperPositionSet>},
    {"UVMapper.Rotation.Set", 0, 0, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::UVMapperRotationSet>},
    {"UVMapper.Tile.Set", 0, 0, 0, "hff", kStatement, kNoResult, AdaptHandler<m::UVMapperTileSet>},
    {"UVMapper.Flip.Set", 0, 0, 0, "hnn", kStatement, kNoResult, AdaptHandler<m::UVMapperFlipSet>},
    {"Cube.Create", 0, 0, 0, "f", kFunction, kObject, AdaptHandler<m::CubeCreate>},
    {"Cube.Create", 0, 0, 0, "ffn", kFunction, kObject, AdaptHandler<m::ChamferCubeCreate>},
    {"Sphere.Create", 0, 0, 0, "fnn", kFunction, kObject, AdaptHandler<m::SphereCreate>},
    {"GeoSphere.Create", 0, 0, 0, "fnn", kFunction, kObject, AdaptHandler<m::GeoSphereCreate>},
    {"Hemisphere.Create", 0, 0, 0, "fnnn", kFunction, kObject, AdaptHandler<m::HemisphereCreate>},
    {"Grid.Create", 0, 0, 0, "fnn", kFunction, kObject, AdaptHandler<m::GridCreate>},
    {"Quad.Create", 0, 0, 0, "f", kFunction, kObject, AdaptHandler<m::QuadCreate>},
    {"Billboard.Create", 0, 0, 0, "fn", kFunction, kObject, AdaptHandler<m::BillboardCreate>},
    {"Cylinder.Create", 0, 0, 0, "fffn", kFunction, kObject, AdaptHandler<m::CylinderCreate>},
    {"Tube.Create", 0, 0, 0, "fffn", kFunction, kObject, AdaptHandler<m::TubeCreate>},
    {"Torus.Create", 0, 0, 0, "ffnn", kFunction, kObject, AdaptHandler<m::TorusCreate>},
    {"Disk.Create", 0, 0, 0, "fn", kFunction, kObject, AdaptHandler<m::DiskCreate>},
    {"Ring.Create", 0, 0, 0, "ffn", kFunction, kObject, AdaptHandler<m::RingCreate>},
    {"Position.Stack", 0, kMeshRequired, 0, "fff", kStatement, kNoResult, AdaptHandler<m::PositionStack>},
    {"Position.Set", 0, kMeshRequired, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::PositionSet>},
    {"Position.Get", 0, kMeshRequired, 0, "hFFF", kStatement, kNoResult, AdaptHandler<m::PositionGet>},
    {"Position.X.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PositionXGet>},
    {"Position.Y.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PositionYGet>},
    {"Position.Z.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PositionZGet>},
    {"Rotation.Stack", 0, kMeshRequired, 0, "fff", kStatement, kNoResult, AdaptHandler<m::RotationStack>},
    {"Rotation.Set", 0, kMeshRequired, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::RotationSet>},
    {"Rotation.Get", 0, kMeshRequired, 0, "hFFF", kStatement, kNoResult, AdaptHandler<m::RotationGet>},
    {"Rotation.Pitch.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::RotationPitchGet>},
    {"Rotation.Yaw.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::RotationYawGet>},
    {"Rotation.Roll.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::RotationRollGet>},
    {"Scale.Stack", 0, kMeshRequired, 0, "fff", kStatement, kNoResult, AdaptHandler<m::ScaleStack>},
    {"Color.Stack", 0, kMeshRequired, 0, "fff", kStatement, kNoResult, AdaptHandler<m::ColorStack>},
    {"Color.Stack", 0, kMeshRequired, 0, "n", kStatement, kNoResult, AdaptHandler<m::ColorStackPacked>},
    {"Pivot.Set", 0, kMeshRequired, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::PivotSet>},
    {"Pivot.Get", 0, kMeshRequired, 0, "hFFF", kStatement, kNoResult, AdaptHandler<m::PivotGet>},
    {"Pivot.X.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PivotXGet>},
    {"Pivot.Y.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PivotYGet>},
    {"Pivot.Z.Get", 0, kMeshRequired, 0, "h", kFunction, kFloat, AdaptHandler<m::PivotZGet>},
    {"Hide", 0, kMeshRequired, 0, "hn", kStatement, kNoResult, AdaptHandler<m::Hide>},
    {"Shade.Mode.Set", 0, kMeshRequired, 0, "hn", kStatement, kNoResult, AdaptHandler<m::ShadeModeSet>},
    {"Shade.Mode.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::ShadeModeGet>},
    {"Cull.Mode.Set", 0, kMeshRequired, 0, "hn", kStatement, kNoResult, AdaptHandler<m::CullModeSet>},
    {"Cull.Mode.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::CullModeGet>},
    {"Render.Mode.Set", 0, kMeshRequired, 0, "hn", kStatement, kNoResult, AdaptHandler<m::RenderModeSet>},
    {"Render.Mode.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::RenderModeGet>},
    {"Display", 0, kMeshRequired, 0, "h", kStatement, kNoResult, AdaptHandler<m::Display>},
    {"Display", 0, kMeshRequired, 0, "hfff", kStatement, kNoResult, AdaptHandler<m::DisplayAt>},
    {"Kill", 0, kMeshRequired, 0, "h", kStatement, kNoResult, AdaptHandler<m::Kill>},
    {"Texture.Set", 0, kMeshRequired, 0, "hh", kStatement, kNoResult, AdaptHandler<m::TextureSet>},
    {"Texture.Set", 0, kMeshRequired, 0, "hnh", kStatement, kNoResult, AdaptHandler<m::TextureSetSlot>},
    {"Material.Set", 0, kMeshRequired, 0, "hhn", kStatement, kNoResult, AdaptHandler<m::MaterialSet>},
    {"Material.Get", 0, kMeshRequired, 0, "hn", kFunction, kObject, AdaptHandler<m::MaterialGet>},
    {"Material.Get", 0, kMeshRequired, 0, "hs", kFunction, kObject, AdaptHandler<m::MaterialGetByName>},
    {"Face.Material.Set", 0, kMeshRequired, 0, "hnhnn", kStatement, kNoResult,
     AdaptHandler<m::FaceMaterialSet>},
    {"Face.Material.Get", 0, kMeshRequired, 0, "hnn", kFunction, kObject, AdaptHandler<m::FaceMaterialGet>},
    {"Light.Assign", 0, kMeshRequired, 0, "hh", kStatement, kNoResult, AdaptHandler<m::LightAssign>},
    {"Light.Remove", 0, kMeshRequired, 0, "hh", kStatement, kNoResult, AdaptHandler<m::LightRemove>},
    {"Track.Get", 0, kMeshRequired, 0, "h", kFunction, kObject, AdaptHandler<m::TrackGet>},
    {"Child.Attach", 0, kMeshRequired, 0, "hh", kStatement, kNoResult, AdaptHandler<m::ChildAttach>},
    {"Child.Detach", 0, kMeshRequired, 0, "hh", kStatement, kNoResult, AdaptHandler<m::ChildDetach>},
    {"Polygon.Number.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::PolygonNumberGet>},
    {"Vertex.Number.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::VertexNumberGet>},
    {"Pickable.Set", 0, kMeshRequired, 0, "hn", kStatement, kNoResult, AdaptHandler<m::PickableSet>},
    {"Pickable.Get", 0, kMeshRequired, 0, "h", kFunction, kNumber, AdaptHandler<m::PickableGet>},
    {"Name.Get", 0, kMeshRequired, 0, "h", kFunction, kString, AdaptHandler<m::NameGet>},
};

}  // namespace

// The table itself is local to this source, so the rest of the plug-in reaches the rows through
// this object. It is built from the whole array, so a row added above needs no count changed here.
const Rows kMesh{kMeshRows};

}  // namespace pq3d::rows
