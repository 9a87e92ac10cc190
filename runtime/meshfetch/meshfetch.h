/* Meshfetch: the 3D file importer. It reads mesh, skinned mesh, bone motion
 * and scene files and makes their items through the callbacks the 3D
 * plug-in hands it once, so every item it makes is a script object of the
 * plug-in. C calling convention, one thread.
 */
#ifndef ORBELIN_RUNTIME_MESHFETCH_MESHFETCH_H
#define ORBELIN_RUNTIME_MESHFETCH_MESHFETCH_H

#include <stdint.h>

#include "solidwerk/solidwerk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The callbacks, by slot: 0-3 the System cache-file open, read, seek and
 * close; 4 bone created; 5 mesh created; 6 hidden mesh created; 7 camera
 * created; 8 light created; 9 material created; 10 texture load; 11 none;
 * 12-33 the animated-field functions of bones, meshes, cameras, lights and
 * materials, in the order of kImporterField... Each slot holds a function
 * of its own prototype, stored as a plain function word. */
typedef void (*ImporterFunction)(void);
enum {
    kImporterCacheOpen = 0,
    kImporterCacheRead = 1,
    kImporterCacheSeek = 2,
    kImporterCacheClose = 3,
    kImporterBoneCreated = 4,
    kImporterMeshCreated = 5,
    kImporterHiddenMeshCreated = 6,
    kImporterCameraCreated = 7,
    kImporterLightCreated = 8,
    kImporterMaterialCreated = 9,
    kImporterTextureLoad = 10,
    kImporterFirstField = 12,
    kImporterFieldBonePosition = 12,
    kImporterFieldBoneOrientation = 13,
    kImporterFieldMeshPosition = 14,
    kImporterFieldMeshRotation = 15,
    kImporterFieldMeshVisibility = 16,
    kImporterFieldCameraPosition = 17,
    kImporterFieldCameraTarget = 18,
    kImporterFieldCameraRoll = 19,
    kImporterFieldCameraFov = 20,
    kImporterFieldLightPosition = 21,
    kImporterFieldLightTarget = 22,
    kImporterFieldLightColor = 23,
    kImporterFieldLightIntensity = 24,
    kImporterFieldLightNear = 25,
    kImporterFieldLightFar = 26,
    kImporterFieldMaterialColor0 = 27,
    kImporterFieldMaterialColor1 = 28,
    kImporterFieldMaterialColor3 = 29,
    kImporterFieldMaterialColor2 = 30,
    kImporterFieldMaterialAlphaLevel = 31,
    kImporterFieldMaterialShininess = 32,
    kImporterFieldMaterialSpecularLevel = 33,
    kImporterSlotCount = 34
};
typedef struct ImporterCallbacks {
    ImporterFunction slots[kImporterSlotCount];
} ImporterCallbacks;

/* Keeps the table's address until ReleaseImporter; 1, or 0 for null. */
int32_t InitImporter(const ImporterCallbacks* callbacks);
void ReleaseImporter(void);
/* The table InitImporter kept, or null. */
const ImporterCallbacks* ImporterGetCallbacks(void);

/* What the texture-load callback (slot 10) gets with flags 1 for a texture
 * by file name or 0 for a picture file embedded in the mesh file; it fills
 * picture and returns the picture's information record, or null. */
typedef struct ImporterTexture {
    int32_t embeddedLength;
    const char* fileName;
    const void* embedded;
    PqObjectId picture;
} ImporterTexture;

/* Reads a ".msh" file through the cache-file slots, builds its materials
 * and mesh (positions times scale: x, y and z each by its own factor; null
 * scales by 1) and hands each to its created callback. The mesh, or null
 * when the file cannot be read, is malformed or a callback refuses.
 * flags: 0. */
SwMesh* LoadMesh(const char* path, const float* scale, int32_t flags);

/* The bone-created callback (slot 4): the bone with its bind position and
 * orientation (a quaternion x, y, z, w); flags bit 0x1 asks for the bone to
 * follow its object every frame. It makes the bone's object, links it with
 * SetBonePqObject and returns 1, or 0 when no object could be made. */
typedef int32_t (*ImporterBoneCreated)(SwBone* bone, const float* position, const float* orientation,
                                       int32_t flags);

/* Reads a ".skn" file as LoadMesh does: its materials and mesh with a
 * skeleton whose bones weigh on its vertices. The mesh goes to the
 * mesh-created callback first, then each bone, parents first, to the
 * bone-created callback with flags 0x1. The mesh, or null; a mesh handed
 * over before a bone is refused stays with its object. flags: 0. */
SwMesh* LoadSkinnedMesh(const char* path, int32_t flags);

/* What LoadBoneMotion returns. The back link comes first, so a skeleton's
 * list of motions (SwBoneMotion*) can hold the record itself. */
typedef struct ImporterMotion {
    SwBoneMotion link;    /* the bone motion object, 0 until its owner writes it */
    PqObjectId group;     /* the Sequencer group of the motion's per-bone sequences */
    uint32_t nominalRate; /* frames a second the keys are counted in */
    float timeScale;      /* 1 */
    SwSkeleton* skeleton;
} ImporterMotion;

/* Reads a ".mot" file as LoadMesh does into a skeleton of the motion's
 * shape, each bone handed to the bone-created callback with flags 0, and
 * one sequence per bone, played on the bone's object (waiting at frame 0)
 * and kept in the record's group, with the keys of the bone position and
 * orientation field slots. The record comes from AllocateMemory; its owner
 * stops and frees the group, deletes the skeleton and frees the record.
 * Null when the file cannot be read, is malformed or a callback refuses;
 * the skeleton, group and record are then freed, and bone objects made
 * before the refusal stay with the plug-in. flags: 0. */
ImporterMotion* LoadBoneMotion(const char* path, int32_t flags);

/* Reads a ".scn" file as LoadMesh does and builds a scene of its
 * materials, meshes, cameras (the first one active) and lights, each handed
 * to its created callback. Its tracks (of meshes, cameras, lights and
 * materials) become one Sequencer sequence per
 * animated object, through the table's field slots, waiting at frame 0 in
 * the group kept in the scene's sequenceGroup until that group plays. The
 * scene, or null; the items of a refused scene stay with the objects made
 * for them. flags: 0. */
SwScene* LoadScene(const char* path, int32_t flags);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
