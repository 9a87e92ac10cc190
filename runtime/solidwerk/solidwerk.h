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
 * Angles given to the engine are in radians. Colours in materials are four
 * floats on the 0..255 scale; light colours are on the 0..1 scale; a packed
 * colour is 0x00RRGGBB.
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
    float controlPitch; /* mouse control, radians */
    float controlYaw;
    float roll;        /* radians */
    float fieldOfView; /* degrees */
    float nearPlane;
    float farPlane;
    PqObjectId cameraObject;
    PqObjectId targetObject;
} SwCamera;

enum {
    kSwLightOn = 0x1,
    kSwLightDiffuse = 0x4,
    kSwLightSpecular = 0x10,
    kSwLightShadow = 0x40,
    kSwLightOmni = (int32_t)0x80000002u,
    kSwLightDirect = 0x4
};
typedef struct SwLight {
    uint32_t flags; /* four switches (kSwLightOn ...) and the kind */
    float position[3];
    float target[3];
    float color[3]; /* 0..1 */
    float intensity;
    float nearAttenuation;
    float farAttenuation;
    PqObjectId lightObject;
    PqObjectId targetObject;
} SwLight;

/* A material's texture slot: the picture it draws from. */
typedef struct SwTexture {
    const PqObjectInfo* image; /* the picture's information record: pixels and size */
    PqObjectId pictureObject;  /* the picture, held by the plug-in with a reference */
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

typedef struct SwBone SwBone;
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

enum { kSwMeshNodeOnly = 0x2000 }; /* the update writes only the node matrix */
typedef struct SwMesh {
    uint32_t flags;
    int32_t vertexCount;
    int32_t polygonCount;
    SwSkeleton* skeleton;
    float node[3][4]; /* rotation and scale, translation in the last column */
    char name[64];
} SwMesh;

typedef struct SwUVMapper {
    int32_t flipU;
    int32_t flipV;
    float tileU;
    float tileV;
    float matrix[3][4];
} SwUVMapper;

typedef struct SwViewport SwViewport;
typedef struct SwScene {
    int32_t displayed;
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

/* What PickSceneMeshPolygon hits. */
typedef struct SwPolygonHit {
    SwMesh* mesh;
    int32_t triangle;
    float values[3];
} SwPolygonHit;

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
void SetLightStatus(SwLight* light, int32_t on, int32_t diffuse, int32_t specular, int32_t shadow);

/* ---- Materials ------------------------------------------------------------- */

/* A copy of the template. */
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

/* A mesh of vertexCount vertices and polygonCount triangles, all of the
 * packed colour. */
SwMesh* CreateMesh(int32_t vertexCount, int32_t polygonCount, uint32_t color);
void DeleteMesh(SwMesh* mesh);
/* The mesh to keep after building: mesh itself or a new record replacing
 * it (the old one is then freed). flags is 0. */
SwMesh* ValidateMesh(SwMesh* mesh, int32_t flags);
void ActivateMesh(SwMesh* mesh);
void SetMeshPqObject(SwMesh* mesh, PqObjectId object);
PqObjectId GetMeshPqObject(const SwMesh* mesh);

/* The shape builders make a mesh around the pivot set last with
 * SetMeshInitialPivot; scale is a vector, color packed, the last argument
 * 0. */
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
void SetMeshBillboardMode(SwMesh* mesh, int32_t mode);

/* Building a mesh by hand. Vertices and triangles count from 0. */
int32_t AddMeshVertex(SwMesh* mesh, float x, float y, float z);
void SetMeshVertex(SwMesh* mesh, int32_t n, float x, float y, float z);
void SetMeshVertexColor(SwMesh* mesh, int32_t n, int32_t red, int32_t green, int32_t blue);
int32_t AddMeshTriPolygon(SwMesh* mesh, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags);
void SetMeshTriPolygon(SwMesh* mesh, int32_t n, int32_t a, int32_t b, int32_t c, uint32_t color, int32_t flags);
void SetMeshTriTexCoords(SwMesh* mesh, int32_t n, float u0, float v0, float u1, float v1, float u2, float v2);
void SetMeshFaceSmoothG(SwMesh* mesh, int32_t face, int32_t group);
int32_t GetMeshFaceSmoothG(const SwMesh* mesh, int32_t face);

/* Placement: the model position and angles (radians), the pivot. */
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

/* Materials on meshes: the material of slot n, per face, by name. */
SwMaterial* GetMeshDefaultMaterial(SwMesh* mesh);
void SetMaterial(SwMesh* mesh, SwMaterial* material, int32_t slot, int32_t flags);
SwMaterial* GetMaterial(SwMesh* mesh, int32_t slot);
void SetFaceMaterial(SwMesh* mesh, int32_t face, SwMaterial* material, int32_t first, int32_t count);
SwMaterial* GetFaceMaterial(SwMesh* mesh, int32_t face, int32_t slot);
SwMaterial* GetMaterialByName(SwMesh* mesh, const char* name);
void RemoveMaterialFromMesh(SwMaterial* material, SwMesh* mesh);
void AssignLightToMesh(SwLight* light, SwMesh* mesh);
void RemoveLightFromMesh(SwLight* light, SwMesh* mesh);
void AttachChildToNode(SwMesh* parent, SwMesh* child);
void DetachChildFromNode(SwMesh* parent, SwMesh* child);

/* ---- Skeletons and bones --------------------------------------------------- */

void SetBonePqObject(SwBone* bone, PqObjectId object);
PqObjectId GetBonePqObject(const SwBone* bone);
/* values: three floats for a position, four (a quaternion) for an
 * orientation; mode 2 sets the animated pose. */
void SetBonePosition(SwBone* bone, const float* values, int32_t mode);
void SetBoneOrientation(SwBone* bone, const float* values, int32_t mode);
uint32_t CalcSkeletonChecksum(SwSkeleton* skeleton);
void DeleteSkeleton(SwSkeleton* skeleton);

/* ---- UV mappers ------------------------------------------------------------ */

SwUVMapper* CreateUVMapper(int32_t type, int32_t flags, float tileU, float tileV, float angleX, float angleY,
                           float angleZ);
void DeleteUVMapper(SwUVMapper* mapper);
void ApplyUVMapper(SwMesh* mesh, SwUVMapper* mapper);

/* ---- Scenes ---------------------------------------------------------------- */

SwScene* CreateScene(void);
void DeleteScene(SwScene* scene);
/* owned 1: the scene deletes the item with itself. */
void AssignMeshToScene(SwScene* scene, SwMesh* mesh, int32_t owned);
void RemoveMeshFromScene(SwScene* scene, SwMesh* mesh, int32_t deleteIt);
void AssignCameraToScene(SwScene* scene, SwCamera* camera);
void RemoveCameraFromScene(SwScene* scene, SwCamera* camera);
void AssignLightToScene(SwScene* scene, SwLight* light, int32_t owned);
void RemoveLightFromScene(SwScene* scene, SwLight* light);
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
 * Manager's layer or a picture's buffer). flags and reserved are 0. */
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
void DrawMesh(SwMesh* mesh);
void DrawScene(SwScene* scene);
/* A screen point (x, y, 0) back into the world through the camera. */
float* UnTransformOneVertex(float* out, const float* point, SwViewport* viewport, SwCamera* camera);

/* ---- Picking ---------------------------------------------------------------- */

/* Fills ray from a mouse point (two int32_t) in the viewport. */
SwRay* CreateRayonFromMouse(SwRay* ray, const int32_t* point, SwViewport* viewport, SwCamera* camera);
SwMesh* PickSceneMesh(SwScene* scene, const SwRay* ray);
const SwPolygonHit* PickSceneMeshPolygon(SwScene* scene, const SwRay* ray);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
