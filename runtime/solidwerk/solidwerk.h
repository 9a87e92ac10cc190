/* Solidwerk: the software 3D engine the 3D plug-in drives. It keeps
 * cameras, lights, materials, meshes with their skeletons, UV mappers,
 * scenes and viewports, and draws them into 32-bit pixel surfaces.
 *
 * C calling convention; floats are 32-bit, a vector is an array of three
 * floats, and a null item is failure. The plug-in reads and writes the
 * record fields declared here; whatever is not declared is the engine's
 * own. Each item that stands for a script object keeps that object's id in
 * a back-link field (object ids of the Manager library, 0 for none), so an
 * item never points at an object that may die first. One thread.
 *
 * Angles given to the engine are in degrees (model angles, camera roll and
 * field of view). Colours in materials are four floats on the 0..255 scale;
 * light colours are on the 0..1 scale in the record and 0..255 through
 * SetLightColor and GetLightColor; a packed colour is 0x00RRGGBB.
 *
 * Every operation checks its arguments: a null item, an index outside its
 * range or a size above its cap does nothing (a getter returns 0 or null).
 *
 * Space: x right, y up, z away from the viewer. A triangle (a, b, c) faces
 * the side its normal (b - a) x (c - a) points to; the shape builders turn
 * every face outwards.
 *
 * Mode numbers. A mesh's mode word is render bits | cull bits | shade bits:
 *   render 0x100000  depth test          cull 0x20  hide back faces (default)
 *          0x200000  depth write              0x10  hide front faces
 *          0x400000  lighting                 0x08  draw both sides
 *          0x800000  texture slot 0      shade   1  flat: one colour a face
 *          0x1000000 texture slot 1              3  Gouraud: colours blend
 *          0x2000000 texture slot 2                 between the corners
 *          0x4000000 texture slot 3
 * A face draws with its mesh's modes and its material's colours, alpha and
 * textures: the lowest texture slot that the render word enables and the
 * material fills modulates the lit colour. A material's own render and shade
 * words are kept for whoever reads them; faces do not use them.
 * Material colour slots: 0 ambient, 1 diffuse, 2 specular, 3 emissive.
 * Material alpha modes: 0 opaque, 1 blended by the alpha level (0 clear ...
 * 255 opaque), 2 added to what is below, scaled by the alpha level.
 * Texture modes: 1 every texel drawn, 2 texels with the top bit set (the
 * picture's transparent pixels) left out.
 * Lighting: the face colour is the vertex colour when the vertex has one,
 * else the triangle's packed colour, times the material's diffuse colour
 * (x / 255). Lit, a corner receives the face colour times the material's
 * ambient colour, its emissive colour and, from each light that is on, the
 * face colour times N.L plus the specular colour times the specular level
 * times (N.H) to the shininess, scaled by the light's colour and intensity
 * and, when the light's attenuation switch is on, by 1 inside the near
 * distance falling to 0 at the far one. Faces seen from behind are lit from
 * behind. A mesh that no light reaches draws unlit: the face colour.
 */
#ifndef ORBELIN_RUNTIME_SOLIDWERK_SOLIDWERK_H
#define ORBELIN_RUNTIME_SOLIDWERK_SOLIDWERK_H

#include <stddef.h>
#include <stdint.h>

#include "manager/manager.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Lists ------------------------------------------------------------- */

/* A count, then the elements; the engine grows the array. */
typedef struct SwList {
    int32_t count;
    int32_t capacity;
    void** elements;
} SwList;
void InitList(SwList* list);
/* 1, or 0 when memory runs out. */
int32_t AddListElement(SwList* list, void* element);
/* Removes the first occurrence; 1 when it was there. */
int32_t RemoveListElement(SwList* list, void* element);
/* Frees the array; the elements are the caller's. */
void FreeList(SwList* list);

/* ---- Records ------------------------------------------------------------- */

typedef struct SwCamera {
    float eye[3];
    float target[3];
    float controlPitch; /* mouse control, degrees */
    float controlYaw;
    float roll;        /* degrees */
    float fieldOfView; /* degrees */
    float nearPlane;
    float farPlane;
    PqObjectId cameraObject;
    PqObjectId targetObject;
    char name[64];
} SwCamera;

/* A light's flag word: the kind (omni, or direct from its position towards
 * its target with parallel rays; 0x10 marks a direct light made with the
 * creation bit 0x100, which draws as any direct light) and four switches set
 * by SetLightStatus. The shadow switch is kept; lights cast no shadows. */
enum {
    kSwLightKindOmni = 0x2,
    kSwLightKindDirect = 0x4,
    kSwLightKindDirectFlagged = 0x10,
    kSwLightOn = (int32_t)0x80000000u,   /* switch 1 */
    kSwLightAttenuate = 0x1,             /* switch 2 */
    kSwLightSpecular = 0x20000000,       /* switch 3 */
    kSwLightShadow = 0x40000000,         /* switch 4 */
    kSwLightOmni = (int32_t)0x80000002u, /* what the plug-in creates omni lights with */
    kSwLightDirect = (int32_t)0x80000004u
};
typedef struct SwLight {
    uint32_t flags; /* the kind and the switches (kSwLight...) */
    float position[3];
    float target[3];
    float color[3]; /* 0..1 */
    float intensity;
    float nearAttenuation;
    float farAttenuation;
    PqObjectId lightObject;
    PqObjectId targetObject;
    char name[64];
} SwLight;

/* A material's texture slot: the picture it draws from. */
typedef struct SwTexture {
    const PqObjectInfo* image; /* the picture's information record: pixels and size */
    PqObjectId pictureObject;  /* the picture, held by the plug-in with a reference */
    int32_t mode;              /* 1 plain, 2 with the picture's transparency */
} SwTexture;

enum { kSwMaterialColorSlots = 4, kSwTextureSlots = 4 };
typedef struct SwMaterial {
    float colors[kSwMaterialColorSlots][4]; /* ambient, diffuse, specular, emissive; 0..255 */
    int32_t alphaLevel;
    int32_t alphaMode;
    int32_t cullMode;
    int32_t shadeMode;
    int32_t renderMode;
    float shininess;
    float specularLevel;
    SwTexture textures[kSwTextureSlots];
    char name[64];
    PqObjectId object;
} SwMaterial;

/* A bone: its place in its parent's space in the bind pose (mode 1 of
 * SetBonePosition and SetBoneOrientation) and as animated (mode 2). Bones
 * of a skeleton come parent first, so a bone's parent has a lower index. */
enum { kSwBonePositionAnimated = 0x8000 };
typedef struct SwBone {
    uint32_t flags;
    int32_t parent; /* index in the skeleton, -1 for a root */
    float bindPosition[3];
    float bindOrientation[4]; /* quaternion x, y, z, w */
    float position[3];
    float orientation[4];
    PqObjectId object;
} SwBone;
typedef struct SwBoneMotion {
    PqObjectId object;
} SwBoneMotion;

typedef struct SwSkeleton {
    int32_t boneCount;
    SwBone** bones;
    SwList motions; /* SwBoneMotion* */
    int32_t currentGroup;
    int32_t currentAction;
    uint32_t checksum;
} SwSkeleton;

/* Flag word bits: the update writes only the node matrix; the engine's own
 * marks (hidden, pickable, drawn by a billboard rule) are not in it. */
enum { kSwMeshNodeOnly = 0x2000 };
typedef struct SwMesh {
    uint32_t flags;
    int32_t vertexCount;
    int32_t polygonCount;
    SwSkeleton* skeleton;
    float node[3][4]; /* rotation and scale, translation in the last column */
    char name[64];
} SwMesh;

/* Mapping types: 1 planar (along the mapper's z axis), 2 cylindrical and
 * 3 spherical (around its y axis). */
enum { kSwUVPlanar = 1, kSwUVCylindrical = 2, kSwUVSpherical = 3 };
enum { kSwUVFlipU = 0x100, kSwUVFlipV = 0x200 };
typedef struct SwUVMapper {
    uint32_t flags; /* kSwUVFlipU, kSwUVFlipV */
    float tileU;
    float tileV;
    float matrix[3][4]; /* rotation, placement in the last column */
    int32_t type;
} SwUVMapper;

typedef struct SwViewport SwViewport;
enum { kSwSceneDisplayed = 0x1 };
typedef struct SwScene {
    int32_t displayed; /* flag word: kSwSceneDisplayed */
    SwViewport* viewport;
    const void* eventLabel; /* the script's PqScriptProc, or null */
    PqObjectId sequenceGroup;
} SwScene;

enum {
    kSwViewportOwnBuffer = 0x1,
    kSwViewportClear = 0x4,
    kSwViewportDepth = 0x8,
    kSwViewportClearDepth = 0x10,
    kSwViewportPreEffect = 0x20,
    kSwViewportPostEffect = 0x40,
    kSwViewportSuperSample2 = 0x80,
    kSwViewportSuperSample4 = 0x100,
    kSwViewportActive = (int32_t)0x80000000u
};
struct SwViewport {
    uint32_t flags;
    float right; /* bounds and centre in pixels */
    float bottom;
    float centerX;
    float centerY;
    uint32_t backColor; /* 0x00RRGGBB */
    uint32_t* superSampleBuffer;
    SwMaterial* preEffect;
    SwMaterial* postEffect;
    SwCamera* camera;
    PqObjectId object;
};

/* A ray: origin, then direction. */
typedef struct SwRay {
    float origin[3];
    float direction[3];
} SwRay;

/* What PickSceneMeshPolygon hits: the triangle, and the distance along the
 * ray with the barycentric weights of the triangle's second and third
 * corners at the hit. */
typedef struct SwPolygonHit {
    SwMesh* mesh;
    int32_t triangle;
    float values[3];
} SwPolygonHit;

/* Caps on sizes that scripts and files choose. */
enum {
    kSwMaxViewportSide = 8192,
    kSwMaxSuperSampledPixels = 1 << 25,
    kSwMaxVertices = 1 << 22,
    kSwMaxTriangles = 1 << 22,
    kSwMaxSegments = 1024,
    kSwMaxBones = 256,
    kSwMeshMaterialSlots = 16
};

/* ---- The engine ----------------------------------------------------------- */

/* Readies and frees the engine's shared state; 1 on success. */
int32_t InitEngine3D(void);
void ReleaseEngine3D(void);

/* ---- Cameras and lights -------------------------------------------------- */

SwCamera* CreateCamera(const float* eye, const float* target, float roll, float fieldOfView, float nearPlane);
void DeleteCamera(SwCamera* camera);
/* which: 0 the eye, 1 the target. */
void SetCameraPosition(SwCamera* camera, const float* position, int32_t which);
float* GetCameraPosition(SwCamera* camera, float* out, int32_t which);
void SetCameraRoll(SwCamera* camera, float roll);
void SetCameraFov(SwCamera* camera, float fieldOfView);
void SetCameraNear(SwCamera* camera, float nearPlane);
void SetCameraFar(SwCamera* camera, float farPlane);
float GetCameraRoll(const SwCamera* camera);
float GetCameraFov(const SwCamera* camera);
float GetCameraNear(const SwCamera* camera);
float GetCameraFar(const SwCamera* camera);
/* A 3 x 4 matrix looking from eye at target into out. */
float* CreateLookAtMatrix(float* out, const float* eye, const float* target);

SwLight* CreateOmniLight(const float* position, const float* color, float intensity, float nearAttenuation,
                         float farAttenuation, uint32_t flags);
SwLight* CreateDirectLight(const float* position, const float* target, const float* color, float intensity,
                           float nearAttenuation, float farAttenuation, uint32_t flags);
void DeleteLight(SwLight* light);
/* which: 0 the light, 1 its target. */
void SetLightPosition(SwLight* light, const float* position, int32_t which);
float* GetLightPosition(SwLight* light, float* out, int32_t which);
void SetLightColor(SwLight* light, float red, float green, float blue);
const float* GetLightColor(const SwLight* light);
void SetLightIntensity(SwLight* light, float intensity);
float GetLightIntensity(const SwLight* light);
void SetLightAttenuation(SwLight* light, float nearAttenuation, float farAttenuation);
float GetLightNearAttenuation(const SwLight* light);
float GetLightFarAttenuation(const SwLight* light);
/* Each switch non-zero turns it on. */
void SetLightStatus(SwLight* light, int32_t on, int32_t attenuate, int32_t specular, int32_t shadow);

/* ---- Materials ------------------------------------------------------------- */

/* A copy of the template (its textures and back link not copied). */
SwMaterial* CreateMaterial(const SwMaterial* templateMaterial);
void DeleteMaterial(SwMaterial* material);
void SetMaterialColor(SwMaterial* material, int32_t slot, float red, float green, float blue);
/* The slot's four floats, or null for a slot outside 0 ... 3. */
const float* GetMaterialColor(const SwMaterial* material, int32_t slot);
void SetMaterialAlphaLevel(SwMaterial* material, int32_t level);
int32_t GetMaterialAlphaLevel(const SwMaterial* material);
void SetMaterialAlphaMode(SwMaterial* material, int32_t mode);
int32_t GetMaterialAlphaMode(const SwMaterial* material);
void SetMaterialShadeMode(SwMaterial* material, int32_t mode);
int32_t GetMaterialShadeMode(const SwMaterial* material);
void SetMaterialRenderMode(SwMaterial* material, int32_t mode);
int32_t GetMaterialRenderMode(const SwMaterial* material);
void SetMaterialShininess(SwMaterial* material, float shininess);
float GetMaterialShininess(const SwMaterial* material);
void SetMaterialSpecularLevel(SwMaterial* material, float level);
float GetMaterialSpecularLevel(const SwMaterial* material);
/* Sets (image not null) or clears the slot; returns the slot's texture
 * record, whose picture word the caller keeps, or null. mode 1 plain, 2
 * with the picture's transparency. */
SwTexture* SetMaterialTexture(SwMaterial* material, int32_t slot, const PqObjectInfo* image, int32_t mode);
SwTexture* GetMaterialTexture(SwMaterial* material, int32_t slot);
/* The material's script object, 0 for none. */
PqObjectId GetMaterialPqObject(const SwMaterial* material);

/* ---- Meshes ---------------------------------------------------------------- */

/* A mesh of vertexCount vertices at the origin and polygonCount triangles
 * (0, 0, 0), all of the packed colour, to be set with SetMeshVertex and
 * SetMeshTriPolygon or grown with the Add operations. */
SwMesh* CreateMesh(int32_t vertexCount, int32_t polygonCount, uint32_t color);
/* Also detaches the mesh from its parent, children and scenes. */
void DeleteMesh(SwMesh* mesh);
/* The mesh to keep after building: the mesh itself when it has triangles
 * and every corner names a vertex; otherwise the mesh is freed and the
 * result is null. flags is 0. */
SwMesh* ValidateMesh(SwMesh* mesh, int32_t flags);
/* Computes the normals and bounds now rather than at the first drawing. */
void ActivateMesh(SwMesh* mesh);
void SetMeshPqObject(SwMesh* mesh, PqObjectId object);
PqObjectId GetMeshPqObject(const SwMesh* mesh);

/* The shape builders make a mesh centred on the pivot set last with
 * SetMeshInitialPivot; scale is a vector, color packed, the last argument
 * 0. Sizes are full extents (a cube of size 10 spans -5 ... 5), segment and
 * ring counts have floors (3 around, 2 along) and the cap kSwMaxSegments; a
 * size that is not a finite positive number gives null.
 *   CubeCreate        12 triangles on 8 vertices
 *   ChCubeCreate      a cube of side size with edges rounded by radius edge
 *                     in segments steps
 *   SphereCreate      rings bands, segments around; GeoSphereCreate a
 *                     subdivided icosahedron (kind 0) or octahedron (1)
 *   HemisphereCreate  the upper half, closed by a disc when cut is not 0
 *   CylinderCreate    a cone when one radius is 0; TubeCreate, TorusCreate
 *   DiskCreate, RingCreate, GridCreate (columns x rows quads, in the x-y
 *                     plane, facing -z), BillboardCreate (one quad) */
void SetMeshInitialPivot(float x, float y, float z);
SwMesh* CubeCreate(float size, const float* scale, uint32_t color, int32_t flags);
SwMesh* ChCubeCreate(float size, float edge, const float* scale, int32_t segments, uint32_t color, int32_t flags);
SwMesh* SphereCreate(float radius, const float* scale, int32_t rings, int32_t segments, uint32_t color,
                     int32_t flags);
SwMesh* GeoSphereCreate(float radius, const float* scale, int32_t divisions, uint32_t color, int32_t kind,
                        int32_t flags);
SwMesh* HemisphereCreate(float radius, const float* scale, int32_t rings, int32_t segments, uint32_t color,
                         int32_t cut, int32_t flags);
SwMesh* CylinderCreate(float radiusTop, float radiusBottom, float height, const float* scale, int32_t segments,
                       uint32_t color, int32_t flags);
SwMesh* TubeCreate(float outerRadius, float innerRadius, float height, const float* scale, int32_t segments,
                   uint32_t color, int32_t flags);
SwMesh* TorusCreate(float radius, float tubeRadius, const float* scale, int32_t rings, int32_t segments,
                    uint32_t color, int32_t flags);
SwMesh* DiskCreate(float radius, const float* scale, int32_t segments, uint32_t color, int32_t flags);
SwMesh* RingCreate(float outerRadius, float innerRadius, const float* scale, int32_t segments, uint32_t color,
                   int32_t flags);
SwMesh* GridCreate(float size, const float* scale, int32_t columns, int32_t rows, uint32_t color, int32_t flags);
SwMesh* BillboardCreate(float size, const float* scale, uint32_t color, int32_t flags);
/* 1 turns the mesh to face the eye, 2 turns it about its y axis only, 4
 * about x, 8 about z, 16 keeps it parallel to the view plane; 0 ends it. */
void SetMeshBillboardMode(SwMesh* mesh, int32_t mode);

/* Building a mesh by hand. Vertices and triangles count from 0; an Add
 * returns the new index, or -1. Smoothing groups are bit masks: corners of
 * faces that share a bit get one blended normal, a face of group 0 keeps its
 * own. */
int32_t AddMeshVertex(SwMesh* mesh, float x, float y, float z);
void SetMeshVertex(SwMesh* mesh, int32_t n, float x, float y, float z);
void SetMeshVertexColor(SwMesh* mesh, int32_t n, int32_t red, int32_t green, int32_t blue);
int32_t AddMeshTriPolygon(SwMesh* mesh, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags);
void SetMeshTriPolygon(SwMesh* mesh, int32_t n, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags);
void SetMeshTriTexCoords(SwMesh* mesh, int32_t n, float u0, float v0, float u1, float v1, float u2, float v2);
void SetMeshFaceSmoothG(SwMesh* mesh, int32_t face, int32_t group);
int32_t GetMeshFaceSmoothG(const SwMesh* mesh, int32_t face);

/* Placement. A vertex p goes to the world as
 *   node * T(model position + pivot) * R(model angles) * T(-pivot) * p,
 * where node is the record's node matrix and the angles are degrees
 * composed Rz(z) * Ry(y) * Rx(x); a child goes through its parent's
 * transform after its own. GetMeshPosition is where the mesh's pivot is in
 * the world. */
void SetMeshModelPosition(SwMesh* mesh, float x, float y, float z);
const float* GetMeshModelPosition(const SwMesh* mesh);
const float* GetMeshPosition(const SwMesh* mesh);
void SetMeshModelAngles(SwMesh* mesh, float x, float y, float z);
void SetMeshPivot(SwMesh* mesh, float x, float y, float z);
const float* GetMeshPivot(const SwMesh* mesh);
void HideMesh(SwMesh* mesh);
void ShowMesh(SwMesh* mesh);
int32_t IsHiddenMesh(const SwMesh* mesh);
void SetMeshPickable(SwMesh* mesh, int32_t pickable);
int32_t IsMeshPickable(const SwMesh* mesh);
void SetMeshCullMode(SwMesh* mesh, int32_t mode);
int32_t GetMeshCullMode(const SwMesh* mesh);
void SetMeshShadeMode(SwMesh* mesh, int32_t mode);
int32_t GetMeshShadeMode(const SwMesh* mesh);
void SetMeshRenderMode(SwMesh* mesh, int32_t mode);
int32_t GetMeshRenderMode(const SwMesh* mesh);
void SetMeshViewport(SwMesh* mesh, SwViewport* viewport);
/* 1 while the mesh belongs to some scene. */
int32_t IsMeshAssigned(const SwMesh* mesh);
int32_t IsMeshAssignedToScene(const SwMesh* mesh);

/* Materials on meshes. A mesh has kSwMeshMaterialSlots slots; every face
 * draws with the material of its slot (slot 0 at first), and an empty slot
 * means the mesh's own default material. SetMaterial with null empties the
 * slot. SetFaceMaterial puts material into slot and gives it the count faces
 * from first on. GetFaceMaterial is the material face draws with; with
 * fallback 0 it is null where the face's slot is empty. */
SwMaterial* GetMeshDefaultMaterial(SwMesh* mesh);
void SetMaterial(SwMesh* mesh, SwMaterial* material, int32_t slot, int32_t flags);
SwMaterial* GetMaterial(SwMesh* mesh, int32_t slot);
void SetFaceMaterial(SwMesh* mesh, int32_t slot, SwMaterial* material, int32_t first, int32_t count);
SwMaterial* GetFaceMaterial(SwMesh* mesh, int32_t face, int32_t fallback);
SwMaterial* GetMaterialByName(SwMesh* mesh, const char* name);
void RemoveMaterialFromMesh(SwMaterial* material, SwMesh* mesh);
void AssignLightToMesh(SwLight* light, SwMesh* mesh);
void RemoveLightFromMesh(SwLight* light, SwMesh* mesh);
void AttachChildToNode(SwMesh* parent, SwMesh* child);
void DetachChildFromNode(SwMesh* parent, SwMesh* child);

/* ---- Skeletons and bones --------------------------------------------------- */

void SetBonePqObject(SwBone* bone, PqObjectId object);
PqObjectId GetBonePqObject(const SwBone* bone);
/* values: three floats for a position, four (a quaternion x, y, z, w) for
 * an orientation; mode 1 sets the bind pose (and the animated one with it),
 * mode 2 the animated pose. A skinned vertex follows its bones' moves from
 * the bind pose, blended by its weights. */
void SetBonePosition(SwBone* bone, const float* values, int32_t mode);
void SetBoneOrientation(SwBone* bone, const float* values, int32_t mode);
/* Of the skeleton's shape (bone count and parents), stored in the record. */
uint32_t CalcSkeletonChecksum(SwSkeleton* skeleton);
void DeleteSkeleton(SwSkeleton* skeleton);
/* Building a skeleton (the importer's): boneCount root bones at rest. */
SwSkeleton* CreateSkeleton(int32_t boneCount);
/* parent -1 or a lower index than bone. */
void SetSkeletonBoneParent(SwSkeleton* skeleton, int32_t bone, int32_t parent);
/* The mesh takes the skeleton (and frees the one it had); a skeleton that
 * another mesh holds is refused. */
void SetMeshSkeleton(SwMesh* mesh, SwSkeleton* skeleton);
/* Influence slot 0 ... 3 of a vertex: a bone and its weight. A vertex's
 * weights are used as they are when they sum to more than 0; a vertex
 * without weights does not move with the bones. */
void SetMeshVertexBone(SwMesh* mesh, int32_t vertex, int32_t slot, int32_t bone, float weight);

/* ---- UV mappers ------------------------------------------------------------ */

SwUVMapper* CreateUVMapper(int32_t type, int32_t flags, float tileU, float tileV, float angleX, float angleY,
                           float angleZ);
void DeleteUVMapper(SwUVMapper* mapper);
void ApplyUVMapper(SwMesh* mesh, SwUVMapper* mapper);

/* ---- Scenes ---------------------------------------------------------------- */

SwScene* CreateScene(void);
void DeleteScene(SwScene* scene);
/* A scene holds its items and never frees them: each belongs to whoever
 * made it, and deleting an item takes it out of every scene. The owned and
 * deleteIt words are accepted for the callers that pass them. Assigning
 * returns the mesh, or null when it cannot be added. */
SwMesh* AssignMeshToScene(SwScene* scene, SwMesh* mesh, int32_t owned);
void RemoveMeshFromScene(SwScene* scene, SwMesh* mesh, int32_t deleteIt);
void AssignCameraToScene(SwScene* scene, SwCamera* camera);
void RemoveCameraFromScene(SwScene* scene, SwCamera* camera);
void AssignLightToScene(SwScene* scene, SwLight* light, int32_t owned);
void RemoveLightFromScene(SwScene* scene, SwLight* light);
void AssignMaterialToScene(SwScene* scene, SwMaterial* material);
void RemoveMaterialFromScene(SwScene* scene, SwMaterial* material);
void SetActiveSceneCamera(SwScene* scene, SwCamera* camera);
SwCamera* GetActiveSceneCamera(SwScene* scene);
void SetSceneViewport(SwScene* scene, SwViewport* viewport);
SwViewport* GetSceneViewport(SwScene* scene);
int32_t GetSceneNumberOfMeshes(const SwScene* scene);
int32_t GetSceneNumberOfCameras(const SwScene* scene);
int32_t GetSceneNumberOfLights(const SwScene* scene);
int32_t GetSceneNumberOfMaterials(const SwScene* scene);
/* Indexes count from 0; names compare as the files spell them. */
SwMesh* SearchMeshByIndex(SwScene* scene, int32_t index);
SwMesh* SearchMeshByName(SwScene* scene, const char* name);
SwCamera* SearchCameraByIndex(SwScene* scene, int32_t index);
SwCamera* SearchCameraByName(SwScene* scene, const char* name);
SwLight* SearchLightByIndex(SwScene* scene, int32_t index);
SwLight* SearchLightByName(SwScene* scene, const char* name);
SwMaterial* SearchMaterialByIndex(SwScene* scene, int32_t index);
SwMaterial* SearchMaterialByName(SwScene* scene, const char* name);

/* ---- Viewports and drawing ------------------------------------------------- */

/* A viewport drawing into surface (width x height 32-bit pixels, the
 * Manager's layer or a picture's buffer, rows of width pixels). flags and
 * reserved are 0. It starts inactive with clearing, a depth buffer and its
 * clearing on, black, without a camera, and with the whole surface as its
 * scissor. */
SwViewport* CreateViewport(uint32_t* surface, int32_t width, int32_t height, int32_t flags, int32_t reserved);
void DeleteViewport(SwViewport* viewport);
void SetViewportCamera(SwViewport* viewport, SwCamera* camera);
SwCamera* GetViewportCamera(const SwViewport* viewport);
void SetViewportType(SwViewport* viewport, int32_t type);
void SetViewportDepthState(SwViewport* viewport, int32_t on);
/* 0 off, 1 two samples a side, 2 four. */
void SetViewportSuperSampleState(SwViewport* viewport, int32_t state);
void SetViewportScissor(SwViewport* viewport, float x0, float x1, float y0, float y1);
const float* GetViewportScissor(const SwViewport* viewport);
void SetViewportMaterial(SwViewport* viewport, SwMaterial* material, int32_t slot);
SwMaterial* GetViewportMaterial(SwViewport* viewport, int32_t slot);
void ClearViewportDepthBuffer(SwViewport* viewport, int32_t reserved);
void ClearViewportAABuffer(SwViewport* viewport);
void DownSampleAAViewport(SwViewport* viewport);
/* A mesh draws into its viewport from the viewport's camera, lit by its
 * own lights; a displayed scene draws its meshes into its viewport from its
 * active camera (else the viewport's), lit by their lights and the scene's.
 * With supersampling on, drawing goes to the supersampling buffer until
 * DownSampleAAViewport. */
void DrawMesh(SwMesh* mesh);
void DrawScene(SwScene* scene);
/* A viewport point (x, y, depth) back into the world through the camera:
 * depth is the distance along the view axis, the near plane when it is
 * smaller. */
float* UnTransformOneVertex(float* out, const float* point, SwViewport* viewport, SwCamera* camera);

/* ---- Picking ---------------------------------------------------------------- */

/* Fills ray (from the eye, direction of length 1) through a viewport point
 * (x, y as floats; the third float is not read). */
SwRay* CreateRayonFromMouse(SwRay* ray, const float* point, SwViewport* viewport, SwCamera* camera);
/* The nearest shown, pickable mesh of the scene (children included) that
 * the ray meets in front of its origin, either side of a face. */
SwMesh* PickSceneMesh(SwScene* scene, const SwRay* ray);
/* The engine's own record, valid until the next pick. */
const SwPolygonHit* PickSceneMeshPolygon(SwScene* scene, const SwRay* ray);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
