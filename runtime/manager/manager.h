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
 * info points at with FreeMemory. The picture fields describe the pixels
 * the manager draws for the object; the manager frees pixels with
 * FreeMemory too, so an owner that points them at memory of its own clears
 * them in its destructor. */
typedef struct PqObjectInfo {
    uint32_t typeLetters;          /* PQ_LETTERS_... of the manager's own kinds, else 0 */
    uint32_t sizeBytes;            /* size of the whole record, extension included */
    PqObjectUpdate update;         /* selects the frame before the object is drawn; may be null */
    PqObjectDestructor destructor; /* may be null */
    uint32_t* pixels;              /* 0x00RRGGBB, top bit set: transparent; null: nothing to draw */
    int32_t width;                 /* of the whole pixel buffer, in pixels */
    int32_t height;
    int32_t pitchBytes;
    int32_t pixelKind; /* kPqPixels32 */
    int32_t frameOffset; /* first pixel row of the frame shown */
    int32_t imageWidth;  /* of one frame */
    int32_t imageHeight;
    int32_t frameCount;      /* frames of the current action */
    float framesPerSecond;   /* of the current action */
    int32_t reserved;
} PqObjectInfo;
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, typeLetters) == 0, "PqObjectInfo layout");
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, sizeBytes) == 4, "PqObjectInfo layout");
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, destructor) == 16, "owners write the destructor at byte 16");
PQMGR_STATIC_ASSERT(offsetof(PqObjectInfo, pixels) == 24, "PqObjectInfo layout");
PQMGR_STATIC_ASSERT(sizeof(PqObjectInfo) == 72, "PqObjectInfo layout");

enum { kPqPixels32 = 32 };
#define PQ_PIXEL_CLEARED 0x80000000u

/* The kind word of an object: what CheckObjectType compares. The manager
 * writes 1 into its own objects (pictures, patterns, icons, surfaces, and
 * the panels, buttons, sprites and cursors, which tell themselves apart by
 * their type letters). CreateObject leaves it 0 for the owner to write; the
 * 3D plug-in's kinds start at 2. */
enum { kPqKindPlain = 0, kPqKindPicture = 1 };
/* Kinds of the handles that scripts receive as objects from the manager and
 * the Sequencer: registered in the same table, so a stale or foreign value
 * is refused like any other id. */
enum {
    kPqKindPickEvent = 0x100,
    kPqKindSequence = 0x101,
    kPqKindSequenceGroup = 0x102,
    kPqKindSequencePlay = 0x103
};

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
    PqObjectId sequence;   /* keyframe sequence */
    PqObjectId playHandle; /* play handle of the sequence */
    PqObjectId ownerLink; /* ids, so a link to a deleted object resolves to nothing */
    PqObjectId nextLink;
    int32_t layer;     /* the current layer when the object was created */
    int32_t source[4]; /* source rectangle: left, top, right, bottom */
};
PQMGR_STATIC_ASSERT(offsetof(PqObject, info) == 16, "PqObject layout");
PQMGR_STATIC_ASSERT(sizeof(PqObject) == 120, "PqObject layout");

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

/* A new hidden object of kind carrying a zero-filled PqObjectInfo whose
 * destructor is destructor: what the manager and the Sequencer hand to
 * scripts for their own records (kPqKindPickEvent ...), so a stale handle
 * is refused like any id. 0 when no object can be made. */
PQMGR_API PqObjectId CreateHandleObject(int32_t kind, PqObjectDestructor destructor);

/* A new picture object (kind 1, type letters 0) with a width x height
 * buffer of cleared pixels; 0 for a side outside 1 ... 8192 or no memory. */
PQMGR_API PqObjectId CreateSurfaceObject(int32_t width, int32_t height);
/* A new object with a copy of the object's fields and of its picture
 * (pixels included); the copy has no destructor, callbacks or sequence.
 * 0 when the id is not live or memory runs out. */
PQMGR_API PqObjectId CloneObject(PqObjectId id);

/* Calls fn with every live object, in table order, while it returns 1.
 * Objects fn deletes are skipped; objects it creates are not visited.
 * reserved1 and reserved2 are 0. Returns the number of calls. */
typedef int32_t (*PqObjectEnumFn)(PqObject* object);
PQMGR_API int32_t EnumObject(PqObjectEnumFn fn, int32_t reserved1, int32_t reserved2);

/* References keep an object whose pixels another object uses (a texture's
 * picture): DeletePqObject of a referenced object only marks it, and the
 * release of its last reference deletes it. DeleteAllObject deletes every
 * object whatever it holds. Both return the count afterwards, 0 for an id
 * that is not live. */
PQMGR_API int32_t AddObjectReference(PqObjectId id);
PQMGR_API int32_t ReleaseObjectReference(PqObjectId id);

/* Called with the id of every object the manager deletes, after its
 * destructor. Others that keep per-object state (the Sequencer) drop it
 * here. At most kPqMaxDeleteListeners; adding one twice keeps one. 1 on
 * success. */
typedef void (*PqObjectDeleted)(PqObjectId id);
enum { kPqMaxDeleteListeners = 8 };
PQMGR_API int32_t AddObjectDeleteListener(PqObjectDeleted listener);
PQMGR_API void RemoveObjectDeleteListener(PqObjectDeleted listener);

/* ---- Frame passes --------------------------------------------------------- */

/* A frame runs, in order: the Sequencer's step, every update callback, every
 * pre-render callback, every render callback, then the present step, which
 * shows the painted layers in the player window. Update and pre-render
 * callbacks run in the order they were added; render callbacks in ascending
 * order of the object's first display word, objects of the same word in
 * creation order (so meshes and scenes, 254, draw into a viewport before the
 * viewport, 255, presents it). A callback added during a pass first runs in
 * the next frame; one removed during a pass (or whose object is deleted)
 * does not run again. Each callback is called with its object, which is
 * live. mode and reserved are kept for the caller (16 and 0); an object
 * holds any number of callbacks per pass. 1 when added, 0 for an id that is
 * not live or a null callback. */
typedef void (*PqObjectCallBack)(PqObject* object);
PQMGR_API int32_t AddObjectUpdateCallBack(PqObjectId id, PqObjectCallBack fn, int32_t mode, int32_t reserved);
PQMGR_API int32_t AddObjectPreRenderCallBack(PqObjectId id, PqObjectCallBack fn, int32_t mode,
                                             int32_t reserved);
PQMGR_API int32_t AddObjectRenderCallBack(PqObjectId id, PqObjectCallBack fn, int32_t mode, int32_t reserved);
/* Remove every callback of the object in that pass. */
PQMGR_API void ReleaseAllObjectUpdateCallBack(PqObjectId id);
PQMGR_API void ReleaseAllObjectPreRenderCallBack(PqObjectId id);
PQMGR_API void ReleaseAllObjectRenderCallBack(PqObjectId id);

/* The callbacks that draw an object's current frame at its position into
 * its layer (hidden objects are not drawn). reserved is 0. */
PQMGR_API void DefaultCallBackPreRender(PqObject* object, int32_t reserved);
PQMGR_API void DefaultCallBackRender(PqObject* object);
/* Shows a picture object from now on at (x, y) of its layer: sets its
 * position, clears its hidden word and gives it the default render callback
 * (once). 1, or 0 for an id that is not live. */
PQMGR_API int32_t DisplayObject(PqObjectId id, int32_t x, int32_t y);
/* With refresh 1, the object's place in its layer is repainted at the next
 * present. 1, or 0 for an id that is not live. */
PQMGR_API int32_t SetRefresh(PqObjectId id, int32_t refresh);

/* The Sequencer's step, run first in every frame with the frame's length in
 * seconds; null for none. */
typedef void (*PqFrameStep)(float seconds);
PQMGR_API void SetSequencerStep(PqFrameStep step);
/* Keeps the frame pump on while the Sequencer plays (the pump otherwise
 * runs only while callbacks are registered). */
PQMGR_API void SetSequencerActive(int32_t active);

/* Runs one frame of secondsElapsed as described above. The Video library's
 * pump calls it once per frame period while callbacks are registered or the
 * Sequencer plays; tests call it by hand. A frame started from inside a
 * frame (a callback that pumps messages) does nothing. Returns 1 when the
 * frame ran. */
PQMGR_API int32_t ManagerRunFrame(float secondsElapsed);

/* ---- Layers --------------------------------------------------------------- */

/* A drawing layer: 32-bit pixels 0x00RRGGBB; a pixel with the top bit set
 * is cleared and lets the layers below show through. Layers are
 * kPqLayerWidth x kPqLayerHeight and start cleared. */
typedef struct LayerRecord {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t pitchBytes;
    int32_t number; /* 0 ... kPqLayerCount - 1 */
} LayerRecord;
PQMGR_STATIC_ASSERT(offsetof(LayerRecord, width) == 8, "LayerRecord layout");
PQMGR_STATIC_ASSERT(sizeof(LayerRecord) == 24, "LayerRecord layout");
enum { kPqLayerWidth = 640, kPqLayerHeight = 480 };

/* The current layer's record, made on first use; null when memory runs out.
 * The record and its pixels stay where they are until ReleaseManager. */
PQMGR_API LayerRecord* GetCurrentLayerAddr(void);
/* The record of layer number (made on first use), or null. */
PQMGR_API LayerRecord* GetLayerAddr(int32_t number);
/* Marks the rectangle of the layer for the next present; the part outside
 * the layer is ignored. Returns 1, or 0 when nothing of it lies inside. */
PQMGR_API int32_t Paint(LayerRecord* layer, int32_t x, int32_t y, int32_t width, int32_t height);
/* The rectangles waiting for the present, merged where they overlap (at most
 * kPqMaxDirtyRects; beyond that they become their bounding rectangle). Fills
 * up to capacity records of four words (x, y, width, height) and returns the
 * count waiting. */
enum { kPqMaxDirtyRects = 16 };
PQMGR_API int32_t GetDirtyRects(int32_t* rects, int32_t capacity);
/* The layers as the present step shows them: layer 0 at the bottom, cleared
 * pixels black where no layer has a pixel. width x height pixels, rows
 * pitchBytes apart; 1, or 0 for a buffer too small. */
PQMGR_API int32_t ComposeLayers(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes);

/* ---- Pick events -------------------------------------------------------- */

/* Registers a pick event: when the mesh object (or, for a polygon pick, one
 * of its triangles) is picked in the engine scene, label runs through the
 * "Event" class with the value. The handle is an object of kind
 * kPqKindPickEvent; RemoveEventPick deletes it, and deleting the mesh
 * object deletes its pick events. label is the script's procedure record
 * (PqScriptProc) and engineScene, engineMesh the 3D engine's items, kept by
 * address. 0 for a mesh id that is not live or a null label. */
PQMGR_API PqObjectId AddEventMeshPick(PqObjectId mesh, const void* label, void* engineScene, void* engineMesh,
                                      int32_t value, int32_t flags);
PQMGR_API PqObjectId AddEventPolyPick(PqObjectId mesh, const void* label, void* engineScene, void* engineMesh,
                                      int32_t value, int32_t flags);
/* 1 when the handle was a live pick event. */
PQMGR_API int32_t RemoveEventPick(PqObjectId handle);

typedef struct PqPickEvent {
    PqObjectId mesh;
    int32_t polygon; /* 1 for AddEventPolyPick */
    const void* label;
    void* engineScene;
    void* engineMesh;
    int32_t value;
    int32_t flags;
} PqPickEvent;
/* The pick event of a handle, or null; valid until the handle goes. */
PQMGR_API const PqPickEvent* GetEventPick(PqObjectId handle);
/* Whoever finds a pick (the 3D engine's picking) raises its event; the
 * "Event" class takes the raised events after the engine's message pump and
 * runs their labels there, where script may run. Raise returns 1 when
 * queued, 0 for a handle that is not a live pick event. Take returns the
 * oldest raised event still live, or 0. */
PQMGR_API int32_t RaisePickEvent(PqObjectId handle);
PQMGR_API PqObjectId TakeRaisedPickEvent(void);
/* A word RaisePickEvent sets to 1 at every raise (null for none), so the
 * taker need not look while nothing was raised; set at once when events
 * are already waiting. The word must outlive its use. */
PQMGR_API void SetPickRaisedSignal(volatile int32_t* word);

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

/* The record of the manager's own typed objects (sprites, cursors, buttons,
 * panels): the information record, then the fields of the type. */
typedef struct PqTypeInfo {
    PqObjectInfo info;
    int32_t hotSpotX; /* cursors: the hot spot of the current action */
    int32_t hotSpotY;
    int32_t markLeft; /* panels: the reference marks, in pixels */
    int32_t markRight;
    int32_t markTop;
    int32_t markBottom;
    int32_t actionCount; /* sprites, cursors and buttons */
    int32_t reserved;
} PqTypeInfo;
PQMGR_STATIC_ASSERT(offsetof(PqTypeInfo, info) == 0, "PqTypeInfo layout");

/* One file type: its kind, its extensions in upper case without dots, each
 * followed by ";" ("BMP;"), a description for file dialogs, and for the
 * typed objects their type letters and functions; a function a type lacks
 * is null. Every function takes the object first and refuses (0) an object
 * of another type.
 * - create: an empty object: a panel of (0, width, height) cleared pixels,
 *   or an animated object of (0, frames per second, 0) with one action and
 *   no frame. 0 on failure.
 * - save: writes the object to path in the format of its type (the whole
 *   file or nothing); option is 0. 1 on success.
 * - addAction: appends an action of framesPerSecond (1 to 1000) bound to
 *   state: a button's state 0 to 5; -1 for a cursor binds the next free
 *   state 0 to 3; sprites ignore it. 1 on success.
 * - addFrame: copies the frame object's shown image (the caller keeps the
 *   object) into the action added last; every frame of an action has the
 *   size of its first. 1 on success.
 * - actionCount: the number of actions.
 * - actionOfState: the action (from 1) bound to state, or 0; reserved 0.
 * - setHotSpot: the hot spot of the current action. */
typedef struct ExtensionInformation {
    int32_t kind;
    const char* extensions;
    const char* description;
    uint32_t typeLetters; /* PQ_LETTERS_..., 0 for plain pictures */
    PqObjectId (*create)(int32_t reserved, int32_t first, int32_t second);
    int32_t (*save)(PqObjectId object, const char* path, int32_t option);
    int32_t (*addAction)(PqObjectId object, int32_t framesPerSecond, int32_t state);
    int32_t (*addFrame)(PqObjectId object, PqObjectId frame);
    int32_t (*actionCount)(PqObjectId object);
    int32_t (*actionOfState)(PqObjectId object, int32_t state, int32_t reserved);
    int32_t (*setHotSpot)(PqObjectId object, int32_t x, int32_t y);
} ExtensionInformation;
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, kind) == 0, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, extensions) == 8, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(offsetof(ExtensionInformation, description) == 16, "ExtensionInformation layout");
PQMGR_STATIC_ASSERT(sizeof(ExtensionInformation) == 88, "ExtensionInformation layout");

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
/* The entry of the type letters "SPR", "CSR", "BTN" or "PNL" (any case), or
 * null; reserved is 0. */
PQMGR_API const ExtensionInformation* GetExtensionInformation(const char* letters, int32_t reserved);

/* LoadFileExt flags. */
enum {
    kPqLoadFromMemory = 0x1,          /* the path is a System MemorySource (kind 0) */
    kPqLoadKeepTransparency = 0x10000 /* the file's transparent pixels stay transparent */
};
/* Loads a picture file into a new picture object (kind 1) of 32-bit pixels:
 * the types of GetExtensionInformationList, told by their content: "BMP"
 * files of 8, 24 or 32 bits per pixel, uncompressed; the sprite, cursor,
 * button and panel files of the manager's own format; on Windows also what
 * the system's picture decoders read (PNG, JPEG, GIF, TIFF, icons). With
 * kPqLoadKeepTransparency the transparent pixels come out cleared: those of
 * a picture's alpha channel, or in a picture without one the pixels of the
 * colour of its top left pixel (object files carry their own). A relative
 * path is found as GetFullAVOPathName finds it, in the folders of kind. 0 when the file is
 * missing, of an unknown type or damaged; CheckForError tells whether the
 * failure is reported on the console. */
PQMGR_API PqObjectId LoadFileExt(const char* path, int32_t flags, const char* kind);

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
