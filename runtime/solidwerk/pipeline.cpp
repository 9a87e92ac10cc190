// The drawing pipeline: a mesh's vertices go through skinning, its world
// transform (with its parents' and the billboard rule) and the camera's
// view; each triangle is culled, lit, clipped against the view volume in
// camera space, projected and filled.
//
//   DrawTree -> per triangle: Cull -> Light corners -> Clip -> Project -> FillTriangle
#include <algorithm>
#include <cmath>

#include "solidwerk/items.h"
#include "solidwerk/raster.h"
#include "solidwerk/render_target.h"
#include "solidwerk/solidwerk.h"
#include "solidwerk/view.h"

namespace solidwerk {

namespace {

constexpr int32_t kRenderDepthTest = 0x100000;
constexpr int32_t kRenderDepthWrite = 0x200000;
constexpr int32_t kRenderLighting = 0x400000;
// The bit for texture slot n is this value shifted left by n, so slot 1 is 0x1000000.
constexpr int32_t kRenderTexture0 = 0x800000;
// kCullNone takes precedence over kCullFront. With neither bit set, the faces turned away from the
// viewer are hidden.
constexpr int32_t kCullFront = 0x10, kCullNone = 0x8;
constexpr int32_t kShadeFlat = 1;
// How far outside the target a triangle may reach before it is clipped at
// the sides as well; inside it the fill's bounding box does the work.
constexpr float kGuardBand = 2048;

// Attributes vary linearly over a triangle in camera space, so a cut edge can be interpolated
// plainly as long as it happens before the division by z.
struct ClipVertex {
    Vec3 p;  // camera space
    float r, g, b, a, u, v;
};

ClipVertex Lerp(const ClipVertex& from, const ClipVertex& to, float t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {from.p + (to.p - from.p) * t, mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b),
            mix(from.a, to.a),            mix(from.u, to.u), mix(from.v, to.v)};
}

// Keeps the part of a convex polygon where Dot(plane, p) + offset >= 0.
int ClipPolygon(const ClipVertex* in, int count, ClipVertex* out, Vec3 plane, float offset) {
    // Walks the edges in order, writing each kept corner and each crossing point. A convex polygon
    // gains at most one corner per plane, which is what the callers' arrays are sized for.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % count];
        const float da = Dot(plane, a.p) + offset, db = Dot(plane, b.p) + offset;
        if (da >= 0) out[written++] = a;
        // The two distances lie on different sides of zero, so the divisor cannot be zero. With da
        // = 2 and db = -2 the cut is at t = 2 / 4 = 0.5.
        if ((da >= 0) != (db >= 0)) out[written++] = Lerp(a, b, da / (da - db));
    }
    return written;
}

struct Frame {
    RenderTarget target;
    View view;
    const std::vector<SwLight*>* sceneLights = nullptr;
};

// What a mesh's lights do to one corner: world position and normal in,
// colour (0..1) out.
struct Lighting {
    Vec3 eye;
    std::vector<const SwLight*> lights;

    Vec3 Shade(const SwMaterial& material, Vec3 base, Vec3 p, Vec3 n, bool lit) const {
        const auto scaled = [](const float* c) { return Vec3{c[0] / 255, c[1] / 255, c[2] / 255}; };
        const Vec3 diffuse = scaled(material.colors[1]);
        const Vec3 d{base.x * diffuse.x, base.y * diffuse.y, base.z * diffuse.z};
        // A mesh that asks for lighting but has no lights shows its plain diffuse colour instead
        // of only the ambient and emissive parts.
        if (!lit || lights.empty()) return d;
        const Vec3 ambient = scaled(material.colors[0]), emissive = scaled(material.colors[3]);
        const Vec3 specular = scaled(material.colors[2]) * material.specularLevel;
        // The lower bound matters for a shininess of 0: pow(0, 0) is 1 and would give a full
        // highlight where there should be none.
        const float shininess = std::max(material.shininess, 1.0f);
        Vec3 sum = emissive + Vec3{ambient.x * base.x, ambient.y * base.y, ambient.z * base.z};
        const Vec3 toEye = Normalized(eye - p);
        for (const SwLight* light : lights) {
            if ((light->flags & static_cast<uint32_t>(kSwLightOn)) == 0) continue;
            const Vec3 position = ToVec3(light->position);
            // The omni bit wins: a light with both kinds of bit set is treated as a point light.
            const bool direct = (light->flags & (kSwLightKindDirect | kSwLightKindDirectFlagged)) != 0 &&
                                (light->flags & kSwLightKindOmni) == 0;
            // A direct light shines along the line from its position to its target, the same for
            // every corner. Otherwise the direction is taken from the corner to the light.
            const Vec3 toLight = Normalized(direct ? position - ToVec3(light->target) : position - p);
            float strength = light->intensity;
            if ((light->flags & kSwLightAttenuate) != 0) {
                const float distance = Length(position - p);
                const float nearDistance = light->nearAttenuation, farDistance = light->farAttenuation;
                // The strength falls linearly between the two distances: with near 100 and far
                // 250, a corner at 175 gets 75 / 150 = half. Testing the far limit first keeps the
                // divisor positive in the second branch, even if the two limits are equal or
                // swapped.
                if (distance >= farDistance) {
                    strength = 0;
                } else if (distance > nearDistance) {
                    strength *= (farDistance - distance) / (farDistance - nearDistance);
                }
            }
            const float facing = Dot(n, toLight);
            // A surface turned away from the light gets neither diffuse light nor a highlight. The
            // negated tests also skip the light if a value is NaN.
            if (!(strength > 0) || !(facing > 0)) continue;
            Vec3 received = d * facing;
            if ((light->flags & kSwLightSpecular) != 0 && material.specularLevel > 0) {
                // The highlight is strongest where the normal lies halfway between the directions
                // to the light and to the eye.
                const float highlight = std::max(0.0f, Dot(n, Normalized(toLight + toEye)));
                received = received + specular * std::pow(highlight, shininess);
            }
            const Vec3 color = ToVec3(light->color) * strength;
            sum = sum + Vec3{received.x * color.x, received.y * color.y, received.z * color.z};
        }
        return sum;
    }
};

// Colours are packed as 0xRRGGBB, so 0xFF0000 gives (1, 0, 0). The top byte is ignored.
Vec3 Unpack(uint32_t color) {
    return {static_cast<float>(color >> 16 & 0xFF) / 255, static_cast<float>(color >> 8 & 0xFF) / 255,
            static_cast<float>(color & 0xFF) / 255};
}

// The billboard rule replaces the rotation of the mesh's world transform
// by one turned towards the eye (or the view plane), keeping its scale.
Mat34 Billboarded(const Mat34& world, int32_t mode, const View& view) {
    if (mode == 0) return world;
    const Vec3 origin = world.Column(3);
    // The lengths of the columns are the mesh's scale along its own axes, measured before the
    // rotation is replaced.
    const float sx = Length(world.Column(0)), sy = Length(world.Column(1)), sz = Length(world.Column(2));
    const Vec3 viewRight = view.matrix.Row(0), viewUp = view.matrix.Row(1), viewForward = view.matrix.Row(2);
    // These values also stand for any mode that the switch below does not list.
    Vec3 x = viewRight, y = viewUp, z = viewForward;  // mode 16: parallel to the view plane
    const Vec3 toEye = view.eye - origin;
    // The face (-z) turned towards the eye about the mesh's own y (column 1)
    // or x (column 0) axis, which stays as it is.
    const auto turnAbout = [&](int fixed) {
        const Vec3 axis = Normalized(world.Column(fixed));
        // Taking away the part along the axis leaves the direction to the eye at a right angle to
        // it, so the new axes stay orthogonal.
        Vec3 facing = toEye - axis * Dot(toEye, axis);
        // With the eye exactly on the axis no direction is left, and the mesh faces back against
        // the view direction.
        if (Length(facing) == 0) facing = -viewForward;
        z = -Normalized(facing);
        if (fixed == 1) {
            y = axis;
            x = Cross(y, z);
        } else {
            x = axis;
            y = Cross(z, x);
        }
    };
    switch (mode) {
        case 1: {
            // The z column points away from the eye because the visible face is the one towards
            // -z. An eye exactly at the mesh's origin gives no direction, so the view's own is
            // used.
            z = Length(toEye) > 0 ? -Normalized(toEye) : viewForward;
            x = Normalized(Cross(viewUp, z));
            // When the mesh lies straight along the view's up direction the cross product
            // vanishes, and the view's right vector takes its place.
            if (Length(x) == 0) x = viewRight;
            y = Cross(z, x);
            break;
        }
        case 2:
            turnAbout(1);
            break;
        case 4:
            turnAbout(0);
            break;
        case 8: {
            // About z the face cannot turn towards the eye: it rolls with the view instead.
            const Vec3 axis = Normalized(world.Column(2));
            z = axis;
            x = Normalized(viewRight - axis * Dot(viewRight, axis));
            // The view's right vector can run along the axis and leave nothing after the
            // projection. The mesh's own x column then decides the roll.
            if (Length(x) == 0) x = Normalized(world.Column(0));
            y = Cross(z, x);
            break;
        }
        default:
            break;
    }
    Mat34 m;
    // The new axes have unit length, so the scale measured above is put back here.
    const Vec3 columns[3] = {x * sx, y * sy, z * sz};
    for (int j = 0; j < 3; ++j) {
        m.m[0][j] = columns[j].x;
        m.m[1][j] = columns[j].y;
        m.m[2][j] = columns[j].z;
    }
    m.m[0][3] = origin.x;
    m.m[1][3] = origin.y;
    m.m[2][3] = origin.z;
    return m;
}

const SwMaterial& FaceMaterial(const MeshItem& mesh, const MeshTriangle& triangle) {
    // The slot number is used without a check, so it has to be a valid index whenever a triangle
    // is stored.
    const SwMaterial* material = mesh.slots[static_cast<size_t>(triangle.materialSlot)];
    return material != nullptr ? *material : *mesh.defaultMaterial;
}

TextureView FaceTexture(const SwMaterial& material, int32_t renderMode) {
    // The first slot that is switched on and has readable texels wins, so only one texture is used
    // per face. An empty view means that the face is drawn in its plain colours.
    for (int slot = 0; slot < kSwTextureSlots; ++slot) {
        if ((renderMode & (kRenderTexture0 << slot)) == 0) continue;
        const SwTexture& texture = material.textures[slot];
        if (texture.image == nullptr) continue;
        TextureView view = ViewOf(texture.image, texture.mode);
        if (view.texels != nullptr) return view;
    }
    return {};
}

// Scratch arrays reused from mesh to mesh: drawing allocates only when a
// mesh is larger than any before it.
struct Scratch {
    std::vector<Vec3> rest, world, camera, normals;
};

void DrawTriangles(const MeshItem& mesh, const Mat34& world, Frame& frame, Scratch& scratch) {
    const View& view = frame.view;
    const std::vector<Vec3>* normals = &mesh.cornerNormals;
    SkinnedPositions(mesh, scratch.rest);
    // The stored corner normals belong to the unskinned shape, so a mesh bent by its skeleton
    // needs them computed anew from the skinned positions.
    if (mesh.hasWeights && mesh.skeleton != nullptr) {
        CornerNormals(mesh, scratch.rest, scratch.normals);
        normals = &scratch.normals;
    }
    const size_t vertexCount = scratch.rest.size();
    scratch.world.resize(vertexCount);
    scratch.camera.resize(vertexCount);
    // Both spaces are kept for each vertex: lighting works on world positions, while culling and
    // clipping work on camera positions.
    const Mat34 toCamera = view.matrix * world;
    for (size_t i = 0; i < vertexCount; ++i) {
        scratch.world[i] = world.Apply(scratch.rest[i]);
        scratch.camera[i] = toCamera.Apply(scratch.rest[i]);
    }
    // Under uneven scaling a normal moved like a position would no longer stand upright on its
    // surface, so normals have a matrix of their own.
    const Mat34 normalMatrix = NormalMatrix(world);

    Lighting lighting;
    lighting.eye = view.eye;
    const auto addLight = [&lighting](const SwLight* light) {
        // A light assigned to both the mesh and the scene must count once, or it would shine twice
        // as bright.
        if (std::find(lighting.lights.begin(), lighting.lights.end(), light) == lighting.lights.end()) {
            lighting.lights.push_back(light);
        }
    };
    for (const SwLight* light : mesh.lights) addLight(light);
    if (frame.sceneLights != nullptr) {
        for (const SwLight* light : *frame.sceneLights) addLight(light);
    }
    const bool lit = (mesh.renderMode & kRenderLighting) != 0;
    const bool flat = (mesh.shadeMode & 7) == kShadeFlat;
    FillState state;
    state.depthTest = (mesh.renderMode & kRenderDepthTest) != 0;
    state.depthWrite = (mesh.renderMode & kRenderDepthWrite) != 0;
    const RenderTarget& target = frame.target;
    const float nearPlane = view.nearPlane, farPlane = view.farPlane;
    // The limits are in pixels before the target's scale is applied: a view centre at 320 gives
    // 320 + 2048 = 2368.
    const float halfWidth = view.centerX + kGuardBand, halfHeight = view.centerY + kGuardBand;

    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& triangle = mesh.triangles[t];
        size_t index[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            index[k] = static_cast<size_t>(triangle.corners[k]);
            // A negative corner turns into a huge number in the cast, so the sign is tested on the
            // original value. Triangles with a bad corner are skipped and the rest of the mesh is
            // still drawn.
            valid = valid && triangle.corners[k] >= 0 && index[k] < vertexCount;
        }
        if (!valid) continue;
        const Vec3 c0 = scratch.camera[index[0]], c1 = scratch.camera[index[1]], c2 = scratch.camera[index[2]];
        // A triangle wholly before the near plane or wholly past the far one cannot be seen.
        // Dropping it here spares the lighting work.
        if (c0.z < nearPlane && c1.z < nearPlane && c2.z < nearPlane) continue;
        if (c0.z > farPlane && c1.z > farPlane && c2.z > farPlane) continue;
        // The eye is the origin of camera space, so c0 is also the line of sight. Corners (0,0,5),
        // (0,1,5), (1,0,5) have the normal (0,0,-1), and the dot product of -5 means that the
        // front is seen.
        const bool facesViewer = Dot(Cross(c1 - c0, c2 - c0), c0) < 0;
        const int32_t cull = mesh.cullMode;
        if ((cull & kCullNone) == 0) {
            const bool hideFront = (cull & kCullFront) != 0;
            // Equality covers both settings: when fronts are hidden the visible fronts go, and
            // otherwise the triangles that do not face the viewer go.
            if (hideFront == facesViewer) continue;
        }
        const SwMaterial& material = FaceMaterial(mesh, triangle);
        const float alpha = static_cast<float>(std::clamp(material.alphaLevel, 0, 255)) / 255;
        state.blend = material.alphaMode == 1 ? Blend::kAlpha : (material.alphaMode == 2 ? Blend::kAdd : Blend::kOpaque);
        state.texture = FaceTexture(material, mesh.renderMode);
        const float side = facesViewer ? 1.0f : -1.0f;  // faces seen from behind are lit from behind

        // Three corners plus at most one more for each of the six planes (near, far and four
        // sides) make nine.
        ClipVertex polygon[9], spare[9];
        const auto corner = [&](int k, Vec3 color) {
            return ClipVertex{scratch.camera[index[k]], color.x, color.y, color.z, alpha, triangle.u[k], triangle.v[k]};
        };
        const auto baseOf = [&](int k) {
            const MeshVertex& vertex = mesh.vertices[index[k]];
            // A colour set on the vertex takes precedence over the triangle's own.
            return Unpack(vertex.hasColor ? vertex.color : triangle.color);
        };
        if (flat) {
            // Flat shading lights the face once, at its centre and with its geometric normal, and
            // gives all three corners the same colour.
            const Vec3 centre = (scratch.world[index[0]] + scratch.world[index[1]] + scratch.world[index[2]]) * (1.0f / 3);
            const Vec3 faceNormal = Normalized(Cross(scratch.world[index[1]] - scratch.world[index[0]],
                                                     scratch.world[index[2]] - scratch.world[index[0]])) * side;
            const Vec3 base = (baseOf(0) + baseOf(1) + baseOf(2)) * (1.0f / 3);
            const Vec3 color = lighting.Shade(material, base, centre, faceNormal, lit);
            for (int k = 0; k < 3; ++k) polygon[k] = corner(k, color);
        } else {
            for (int k = 0; k < 3; ++k) {
                // Normals are stored per corner, not per vertex, so a shared vertex can have a
                // different one in each face. Corner 1 of triangle 2 is entry 2 * 3 + 1 = 7.
                const Vec3 n = Normalized(normalMatrix.ApplyDirection((*normals)[t * 3 + static_cast<size_t>(k)])) * side;
                polygon[k] = corner(k, lighting.Shade(material, baseOf(k), scratch.world[index[k]], n, lit));
            }
        }

        int count = 3;
        ClipVertex* in = polygon;
        ClipVertex* out = spare;
        const auto clip = [&](Vec3 plane, float offset) {
            count = ClipPolygon(in, count, out, plane, offset);
            // After the swap, in points at the latest result, so the next step reads it whether or
            // not a clip took place.
            std::swap(in, out);
        };
        // The near plane has to come first: the side tests and the division further down rely on z
        // being positive.
        if (c0.z < nearPlane || c1.z < nearPlane || c2.z < nearPlane) clip({0, 0, 1}, -nearPlane);
        if (c0.z > farPlane || c1.z > farPlane || c2.z > farPlane) clip({0, 0, -1}, farPlane);
        // Sides, only for triangles that reach past the guard band: x * f / z within +-halfWidth.
        const auto beyond = [&](float limit, bool horizontal) {
            for (int i = 0; i < count; ++i) {
                const Vec3 p = in[i].p;
                // Multiplying the limit by z instead of dividing x by z keeps the comparison in
                // the same form as the clip planes below.
                if (std::abs((horizontal ? p.x : p.y) * view.focal) > limit * p.z) return true;
            }
            return false;
        };
        if (count >= 3 && beyond(halfWidth, true)) {
            // The plane keeps points with halfWidth * z - focal * x >= 0, which for positive z is
            // the same as focal * x / z <= halfWidth. The second clip does the same for the left
            // side.
            clip({-view.focal, 0, halfWidth}, 0);
            if (count >= 3) clip({view.focal, 0, halfWidth}, 0);
        }
        if (count >= 3 && beyond(halfHeight, false)) {
            clip({0, -view.focal, halfHeight}, 0);
            if (count >= 3) clip({0, view.focal, halfHeight}, 0);
        }
        if (count < 3) continue;

        RasterVertex screen[9];
        for (int i = 0; i < count; ++i) {
            const ClipVertex& c = in[i];
            const float invZ = 1.0f / c.p.z;
            RasterVertex& s = screen[i];
            s.x = (view.centerX + c.p.x * view.focal * invZ) * static_cast<float>(target.scale);
            // Camera y points up while screen rows run downwards, hence the minus sign.
            s.y = (view.centerY - c.p.y * view.focal * invZ) * static_cast<float>(target.scale);
            s.invZ = invZ;
            s.r = c.r;
            s.g = c.g;
            s.b = c.b;
            s.a = c.a;
            // Texture coordinates divided by z vary linearly on the screen, and so does 1 / z.
            // Their quotient at a pixel gives the coordinate in correct perspective.
            s.uOverZ = c.u * invZ;
            s.vOverZ = c.v * invZ;
        }
        // The clipped polygon is still convex, so a fan from its first corner covers it: five
        // corners give (0,1,2), (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < count; ++i) FillTriangle(target, screen[0], screen[i], screen[i + 1], state);
    }
}

void DrawTree(MeshItem& mesh, const Mat34& parentWorld, Frame& frame, Scratch& scratch, int depth) {
    if (mesh.hidden || depth > 64) return;
    // This has to come before DrawTriangles, which reads the mesh's stored corner normals.
    PrepareMesh(mesh);
    const Mat34 world = Billboarded(parentWorld * LocalTransform(mesh), mesh.billboardMode, frame.view);
    DrawTriangles(mesh, world, frame, scratch);
    // Children are handed the world transform after the billboard rule, so they turn along with
    // their parent.
    for (MeshItem* child : mesh.children) DrawTree(*child, world, frame, scratch, depth + 1);
}

bool Draw(MeshItem& mesh, SwViewport* viewport, SwCamera* camera, const std::vector<SwLight*>* sceneLights,
          Scratch& scratch) {
    if (viewport == nullptr || camera == nullptr) return false;
    Frame frame;
    frame.target = TargetOf(*ItemOf(viewport));
    // An empty clip rectangle cannot receive a pixel, so nothing is set up for it.
    if (frame.target.pixels == nullptr || frame.target.clipX0 >= frame.target.clipX1 ||
        frame.target.clipY0 >= frame.target.clipY1) {
        return false;
    }
    if (!MakeView(*camera, *ItemOf(viewport), frame.view)) return false;
    frame.sceneLights = sceneLights;
    Mat34 parentWorld;
    // The mesh may be drawn without its parent, but its placement still depends on the whole chain
    // above it.
    if (mesh.parent != nullptr) parentWorld = WorldTransform(*mesh.parent);
    DrawTree(mesh, parentWorld, frame, scratch, 0);
    return true;
}

Scratch& SharedScratch() {
    // All drawing shares this one set of arrays, so two threads must not draw at the same time.
    static Scratch scratch;
    return scratch;
}

}  // namespace

}  // namespace solidwerk

extern "C" {

void DrawMesh(SwMesh* mesh) {
    if (mesh == nullptr) return;
    solidwerk::MeshItem* item = solidwerk::ItemOf(mesh);
    if (item->viewport == nullptr) return;
    solidwerk::OrOnFailure(
        [&] {
            // No scene takes part here, so the mesh is lit only by the lights assigned to it and
            // to no other list.
            return solidwerk::Draw(*item, item->viewport, item->viewport->camera, nullptr, solidwerk::SharedScratch());
        },
        false);
}

// A scene's meshes whose parents the scene holds too come with their parents.
void DrawScene(SwScene* handle) {
    if (handle == nullptr || (handle->displayed & kSwSceneDisplayed) == 0 || handle->viewport == nullptr) return;
    solidwerk::SceneItem* scene = solidwerk::ItemOf(handle);
    // The scene's active camera goes before the viewport's. If neither is set, Draw returns
    // without drawing.
    SwCamera* camera = scene->activeCamera != nullptr ? scene->activeCamera : handle->viewport->camera;
    solidwerk::OrOnFailure(
        [&] {
            for (solidwerk::MeshItem* mesh : scene->meshes) {
                const auto& meshes = scene->meshes;
                // DrawTree reaches such a mesh through its parent. Drawing it here as well would
                // blend translucent faces twice.
                if (std::find(meshes.begin(), meshes.end(), mesh->parent) != meshes.end()) continue;
                // The result is ignored, so a mesh that cannot be drawn does not keep the
                // following ones from being tried.
                solidwerk::Draw(*mesh, handle->viewport, camera, &scene->lights, solidwerk::SharedScratch());
            }
            return true;
        },
        false);
}

}  // extern "C"
