/* The Manager library: the object manager of the suite's audio-visual
 * objects (PqObject). It keeps the objects in a table of 32-bit ids, knows
 * the file types it loads, finds object files in its search places, keeps
 * the current drawing layer and holds back events while the engine delivers
 * its own.
 *
 * Every module (engine, player, plug-ins, editor) links this one shared
 * library, so there is one object table per process. Scripts hold objects by
 * id only: an id resolves to its object while the object lives, and an id
 * that was deleted or never issued resolves to nothing, so no script reaches
 * freed memory through an object value. The functions take the C calling
 * convention and are called from one thread (the one that runs the engine,
 * or the editor's user-interface thread); 0 or a null pointer is failure
 * unless a function says otherwise.
 */
#ifndef ORBELIN_RUNTIME_MANAGER_MANAGER_H
#define ORBELIN_RUNTIME_MANAGER_MANAGER_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_MANAGER_BUILD)
#define PQMGR_API __declspec(dllexport)
#else
#define PQMGR_API __declspec(dllimport)
#endif
#else
#define PQMGR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define PQMGR_STATIC_ASSERT(condition, text) static_assert(condition, text)
extern "C" {
#else
#define PQMGR_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* ---- Objects ------------------------------------------------------------ */

/* An object's id: never 0, never issued twice in a process. */
typedef uint32_t PqObjectId;

typedef struct PqObject PqObject;

/* Called with the object while the manager deletes it; the object's id no
 * longer resolves by then. */
typedef void (*PqObjectDestructor)(PqObject* object);
/* Selects the frame an animated object shows. */
typedef void (*PqObjectUpdate)(PqObject* object);

/* Type letters: three letters read as a little-endian number. */
#define PQ_TYPE_LETTERS(a, b, c) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16))
#define PQ_LETTERS_PANEL PQ_TYPE_LETTERS('P', 'N', 'L')
#define PQ_LETTERS_BUTTON PQ_TYPE_LETTERS('B', 'T', 'N')
#define PQ_LETTERS_SPRITE PQ_TYPE_LETTERS('S', 'P', 'R')
#define PQ_LETTERS_CURSOR PQ_TYPE_LETTERS('C', 'S', 'R')

/* The information record hung on an object. Whoever hangs one allocates it
 * zero-filled with AllocateMemory, may extend it with fields of its own
 * after these, and gives it to the manager: when the object is deleted the
 * manager calls the destructor (when set) and then frees the record that
 * info points at with FreeMemory. */
typedef struct PqObjectInfo {
    uint32_t typeLetters;          /* PQ_LETTERS_... of the manager's own kinds, else 0 */
    uint32_t sizeBytes;            /* size of the whole record, extension included */
    PqObjectUpdate update;         /* may be null */
    PqObjectDestructor destructor; /* may be null */
} PqObjectInfo;
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, typeLetters) == 0, "PqObjectInfo layout");
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, sizeBytes) == 4, "PqObjectInfo layout");
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, destructor) == 16, "owners write the destructor at byte 16");
PQMGR_STATIC_ASSERT(sizeof(PqObjectInfo) == 24, "PqObjectInfo layout");

/* The kind word of an object: what CheckObjectType compares. The manager
 * writes 1 into its own objects (pictures, patterns, icons, surfaces, and
 * the panels, buttons, sprites and cursors, which tell themselves apart by
 * their type letters). CreateObject leaves it 0 for the owner to write; the
 * 3D plug-in's kinds start at 2. */
enum { kPqKindPlain = 0, kPqKindPicture = 1 };

/* Object flags of the manager; owners may use the bits above 0xFF. */
enum { kPqObjectFrozen = 0x8 };

/* An object. Every field but id is free for the object's owner to read and
 * write; the manager fills id, kind and layer when it creates the object. */
struct PqObject {
    uint32_t flags;
    int32_t kind;         /* kPqKind... or an owner's kind */
    int32_t hidden;       /* non-zero: not drawn */
    PqObjectId id;        /* the object's own id */
    PqObjectInfo* info;   /* null, or the record described above */
    float position[3];    /* x, y, z */
    float rotation[4];    /* three angles in degrees, or a quaternion x, y, z, w */
    int32_t action;       /* current action, counted from 1 */
    int32_t frameCounter; /* frame within the action */
    int32_t display[2];   /* two display words */
    float color[4];       /* red, green, blue, alpha on the 0..255 scale */
    void* sequence;       /* keyframe sequence */
    void* playHandle;     /* play handle of the sequence */
    PqObjectId ownerLink; /* ids, so a link to a deleted object resolves to nothing */
    PqObjectId nextLink;
    int32_t layer;     /* the current layer when the object was created */
    int32_t source[4]; /* source rectangle: left, top, right, bottom */
};
PQMGR_STATIC_ASSERT(offsetof(PqObject, info) == 16, "PqObject layout");
PQMGR_STATIC_ASSERT(sizeof(PqObject) == 136, "PqObject layout");

/* A new zero-filled object of kind 0 without an information record; its
 * owner hangs one and writes the kind. 0 when no id is left or while
 * DeleteAllObject runs (objects made by destructors would outlive the
 * deletion of all objects). */
PQMGR_API PqObjectId CreateObject(void);
/* A new object of kind 1 with a zero-filled PqObjectInfo carrying the type
 * letters: 0 for a picture or surface, or one of PQ_LETTERS_...; 0 for other
 * letters and when CreateObject would fail. */
PQMGR_API PqObjectId CreatePictureObject(uint32_t typeLetters);

/* The object of a live id; null for 0, an id never issued and the id of a
 * deleted object. The pointer stays valid until the object is deleted: keep
 * the id, not the pointer, across anything that may delete objects. */
PQMGR_API PqObject* GetPqObject(PqObjectId id);
/* Non-zero when the id is live (and its kind word equals kind). */
PQMGR_API int32_t CheckObject(PqObjectId id);
PQMGR_API int32_t CheckObjectType(PqObjectId id, int32_t kind);

/* Deletes the object: the id stops resolving, then the information record's
 * destructor runs and the record is freed. 1 when the object was deleted, 0
 * when the id was not live (so a destructor runs once however often its
 * object is deleted). Destructors may delete other objects. */
PQMGR_API int32_t DeletePqObject(PqObjectId id);
/* Deletes every object as DeletePqObject does and returns how many. mode is
 * the caller's reason, 1 between runs (before a script is restarted, nested
 * or its error script runs, and at the end of a run) and 0 at close; both
 * delete the same way. Ids of deleted objects stay refused afterwards. */
PQMGR_API int32_t DeleteAllObject(int32_t mode);

/* ---- The manager -------------------------------------------------------- */

/* Sets the current layer to 0, lifts every event freeze and reads the
 * display's frame period. The objects work without it (the editor uses them
 * without initialising the manager). Returns 1. */
PQMGR_API int32_t InitManager(void);
/* Deletes every object and puts the layer, the event freeze, the frame
 * period and the error mode back as they are at start. Harmless without a
 * matching InitManager. */
PQMGR_API void ReleaseManager(void);

/* How the loaders treat their failures: 1 a failed load is silent, 0 it is
 * reported on the console (unless InitFileExt was told to be quiet). Returns
 * the previous mode; 0 at start. */
PQMGR_API int32_t CheckForError(int32_t mode);

/* Event freeze: EventFreeze(1) holds back the manager's event delivery and
 * EventFreeze(0) releases one hold, so holds nest; releasing more often than
 * holding leaves the count at 0. GetEventFreeze returns the number of holds,
 * non-zero while events are held. */
PQMGR_API int32_t GetEventFreeze(void);
PQMGR_API void EventFreeze(int32_t hold);

/* The drawing layer that new objects go to, 0 to kPqLayerCount - 1; 0 at
 * start. SetCurrentLayer returns 1, or 0 (nothing changed) for a layer out
 * of range. */
enum { kPqLayerCount = 16 };
PQMGR_API int32_t GetCurrentLayer(void);
PQMGR_API int32_t SetCurrentLayer(int32_t layer);

/* The display's frame period in seconds when InitManager ran; 1/60 without
 * a display (and before InitManager). */
PQMGR_API float GfxRefreshGet(void);

/* Drops keyboard events waiting for objects. The manager keeps none
 * waiting, so there is nothing to drop; hosts call it when they reset the
 * keyboard. reserved is 0. */
PQMGR_API void ResetEventKeyboard(int32_t reserved);

/* ---- File types --------------------------------------------------------- */

/* Kinds of file; fonts come as kind 2 or 16. */
enum {
    kPqFileKindPicture = 1,
    kPqFileKindFont = 2,
    kPqFileKindFx = 3,
    kPqFileKindMesh = 4,
    kPqFileKindFilter = 5,
    kPqFileKindVector = 6,
    kPqFileKindDatabase = 7,
    kPqFileKindOtherFont = 16
};

/* One file type: its kind, its extensions in upper case without dots, each
 * followed by ";" ("BMP;"), and a description for file dialogs. */
typedef struct ExtensionInformation {
    int32_t kind;
    const char* extensions;
    const char* description;
} ExtensionInformation;
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, kind) == 0, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, extensions) == 8, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, description) == 16, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(sizeof(ExtensionInformation) == 24, "ExtensionInformation layout");

/* Readies the loaders of the file types. catchPoint is the engine's catch
 * point or 0; the manager only keeps it, since its loaders report failure
 * by their result and never raise a script error. quiet 1 keeps load
 * failures off the console. Only the first call after start or CloseFileExt
 * stores the two values: plug-ins call InitFileExt(0, 0) before their loads
 * and must not undo the engine's choice. Returns 1. */
PQMGR_API int32_t InitFileExt(void* catchPoint, int32_t quiet);
/* Forgets what InitFileExt stored; harmless without InitFileExt. */
PQMGR_API void CloseFileExt(void);

/* The file types, a null-terminated array in a fixed order; the same array
 * for the whole run, whether or not InitFileExt was called. */
PQMGR_API const ExtensionInformation* const* GetExtensionInformationList(void);

/* ---- Search places ------------------------------------------------------ */

/* The full path of an existing file (not a folder) called name, found in
 * the object search places, or null. An absolute name is only checked where
 * it points. A relative name is looked for, in this order, in
 *   1. the current folder,
 *   2. its folder "AVO\<kind>" (only when a kind text such as "Mesh" is given),
 *   3. its folder "AVO",
 *   4. the application folder,
 *   5. the viewer's system folder (SysGetSystemDirectory),
 * and the first place that holds it wins. The file's name matches without
 * case, as on Windows, and comes back with the file's own spelling. kind is
 * 0, "" or a plain folder name; a kind with a separator or a name with "*" or
 * "?" gives null. Files are only looked for, never opened. The text fits a
 * 260-byte buffer (a longer path counts as not found) and stays valid until
 * the next call. */
PQMGR_API const char* GetFullAVOPathName(const char* name, const char* kind);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
