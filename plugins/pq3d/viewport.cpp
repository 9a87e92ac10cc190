// The class Viewport: a rectangle the 3D engine renders into, either an
// off-screen picture of its own that the Manager shows on the layer like
// any picture, or a window straight onto the current layer's pixels. Its
// pre-render pass clears it (or runs the pre-effect), the meshes and scenes
// attached to it draw between the passes (their display word, 254, sorts
// them before the viewport's 255), and its render pass runs the post-effect
// and the down-sampling and puts the picture on the layer.
#include "plugins/pq3d/viewport.h"

#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "flatwerk/flatwerk.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "plugins/pq3d/script_numbers.h"
#include "rastrel/rastrel.h"
#include "sequencer/sequencer.h"
#include "system/system.h"
#include "video/video.h"

namespace pq3d {
namespace {

// Added to the object's flags in FinishViewport for the off-screen type only; a viewport on a
// layer keeps the flags its object was created with.
constexpr uint32_t kOffScreenObjectFlags = 0x480;
constexpr uint32_t kActive = static_cast<uint32_t>(kSwViewportActive);
// Either bit means supersampling, so this mask is tested with a plain & against zero. Has would
// demand both bits at once.
constexpr uint32_t kSuperSampled = kSwViewportSuperSample2 | kSwViewportSuperSample4;
// The type is handed to the engine by SetViewportType and also picks the object flags, the refresh
// setting and the pair of callbacks in FinishViewport.
constexpr int32_t kTypeOffScreen = 1;
constexpr int32_t kTypeLayer = 2;

// The three pointers are filled together or not at all, so testing the viewport alone, as the bool
// conversion does, vouches for the other two.
struct LiveViewport {
    PqObject* object = nullptr;
    ObjectExtra* extra = nullptr;
    SwViewport* viewport = nullptr;
    explicit operator bool() const { return viewport != nullptr; }
};

// The callbacks and the destructor come in here with an object in hand. An object whose engineItem
// has been cleared gives an empty result, which is how a viewport already torn down is passed
// over.
LiveViewport FromObject(PqObject* object) {
    LiveViewport live;
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr || object->kind != kKindViewport) return live;
    live.object = object;
    live.extra = extra;
    live.viewport = static_cast<SwViewport*>(extra->engineItem);
    return live;
}

// The script functions come in here with an id: its kind is checked before the object is looked
// up, and anything but a viewport gives an empty result that the callers turn into doing nothing
// or returning 0.
LiveViewport Find(PqObjectId id) {
    return CheckObjectType(id, kKindViewport) != 0 ? FromObject(GetPqObject(id)) : LiveViewport{};
}

// True only when all the bits asked for are set: with depth and clear-depth together, a viewport
// that has just one of them fails.
bool Has(const SwViewport* viewport, uint32_t flags) {
    return (viewport->flags & flags) == flags;
}

// The region as pixels: each float rounded, ties to even.
struct Rect {
    int32_t x, y, width, height;
};
// The scissor holds left, right, top, bottom in that order. The edges are rounded first and then
// subtracted, so {0, 320, 10, 250} gives x 0, y 10, width 320, height 240, while edges of 1.5 and
// 2.5 both round to 2 and give a width of 0.
Rect RegionRect(const SwViewport* viewport) {
    const float* region = GetViewportScissor(viewport);
    const int32_t x0 = RoundedInt(region[0]);
    const int32_t y0 = RoundedInt(region[2]);
    // A span wider than 32 bits can hold is narrowed in float, not wrapped.
    return {x0, y0, RoundedInt(static_cast<float>(int64_t{RoundedInt(region[1])} - x0)),
            RoundedInt(static_cast<float>(int64_t{RoundedInt(region[3])} - y0))};
}

void PaintLayer(const PqObject* object, const Rect& rect) {
    Paint(GetLayerAddr(object->layer), rect.x, rect.y, rect.width, rect.height);
}

// Clears what the next drawing starts from: the supersampling buffer when
// there is one, else the region of the object's picture.
void ClearRegion(const LiveViewport& live) {
    if ((live.viewport->flags & kSuperSampled) != 0 && live.viewport->superSampleBuffer != nullptr) {
        ClearViewportAABuffer(live.viewport);
        return;
    }
    // Only the region is filled here, in contrast to Clear, which fills the whole picture.
    const Rect rect = RegionRect(live.viewport);
    ClearBlt(live.object, rect.x, rect.y, rect.width, rect.height, live.viewport->backColor);
}

// The sequence gets no key tracks; it is only played on the object, whose playHandle keeps the
// result. The local handle is the only one to the sequence itself, so it is freed here, after the
// play has been started.
void PlaySequence(PqObject* object) {
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(30);
    object->playHandle = KfSequencePlay(sequence, object->id, 0);
    KfSequenceFree(sequence);
}

// The list holds ids cast to pointers, not addresses, so the cast has to match the one
// FinishViewport adds with. Kill and Free call this before deleting and the destructor calls it
// again, which also covers objects deleted by another route.
void RemoveFromList(PqObjectId id) {
    RemoveListElement(&State().viewportList, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
}

// The passes. Each acts only on an active viewport.
void PreRenderSteps(const LiveViewport& live) {
    SwViewport* viewport = live.viewport;
    // The pre-effect takes the place of the clear, it does not follow it. With the flag set but no
    // effect attached, the ordinary clear still gets its turn.
    if (Has(viewport, kSwViewportPreEffect) && viewport->preEffect != nullptr) {
        DrawViewportPreFX(viewport);
    } else if (Has(viewport, kSwViewportClear)) {
        ClearRegion(live);
    }
    // Independent of the branch above: the depth buffer is cleared after a pre-effect too,
    // provided the viewport has depth and is asked to clear it.
    if (Has(viewport, kSwViewportDepth | kSwViewportClearDepth)) ClearViewportDepthBuffer(viewport, 0);
}

// The post-effect goes before the down-sampling. The test for the supersampling buffer is the same
// as in ClearRegion, so the buffer cleared before the drawing is the one reduced after it.
void RenderSteps(const LiveViewport& live) {
    SwViewport* viewport = live.viewport;
    if (Has(viewport, kSwViewportPostEffect) && viewport->postEffect != nullptr) DrawViewportPostFX(viewport);
    if ((viewport->flags & kSuperSampled) != 0 && viewport->superSampleBuffer != nullptr) {
        DownSampleAAViewport(viewport);
    }
}

// All four pass callbacks go through this check, so clearing the active flag, as Hide does, stops
// them without removing any callback.
LiveViewport ActiveViewport(PqObject* object) {
    const LiveViewport live = FromObject(object);
    return live && Has(live.viewport, kActive) ? live : LiveViewport{};
}

// The Manager's default pre-render runs after the viewport's own steps, and is skipped together
// with them while the viewport is inactive. LayerPreRender leaves it out.
void OffScreenPreRender(PqObject* object) {
    if (const LiveViewport live = ActiveViewport(object)) {
        PreRenderSteps(live);
        DefaultCallBackPreRender(object, 0);
    }
}

void LayerPreRender(PqObject* object) {
    if (const LiveViewport live = ActiveViewport(object)) PreRenderSteps(live);
}

void OffScreenRender(PqObject* object) {
    if (const LiveViewport live = ActiveViewport(object)) {
        RenderSteps(live);
        DefaultCallBackRender(object);
    }
}

// The pixels are already the layer's, so there is no picture to put on it; the region is handed to
// Paint where the off-screen pass calls the Manager's default drawing.
void LayerRender(PqObject* object) {
    if (const LiveViewport live = ActiveViewport(object)) {
        RenderSteps(live);
        PaintLayer(object, RegionRect(live.viewport));
    }
}

// The walk's argument while one EnumObject runs (it takes no context).
SwViewport* dyingViewport = nullptr;

// Called for the objects EnumObject walks. Objects without an engine scene, and scenes that use
// another viewport, are left alone; without this a scene would keep a pointer to the deleted
// viewport.
int32_t ForgetDyingViewport(PqObject* object) {
    SwScene* scene = EngineSceneOfObject(object);
    if (scene != nullptr && GetSceneViewport(scene) == dyingViewport) SetSceneViewport(scene, nullptr);
    return 1;
}

void ViewportDestructor(PqObject* object) {
    const LiveViewport live = FromObject(object);
    if (!live) return;
    SwViewport* viewport = live.viewport;
    // Scenes are told here; the engine forgets the viewport in the meshes
    // that draw into it when it deletes the viewport.
    dyingViewport = viewport;
    EnumObject(ForgetDyingViewport, 0, 0);
    dyingViewport = nullptr;
    RemoveFromList(object->id);
    // This has to come before the pixels are freed and the engine viewport deleted, since it
    // writes to the former and reads the region and back colour from the latter. Kill leaves the
    // setting at 1; Free sets it to 0 for the length of its delete.
    if (State().viewportClearOnDelete == 1) {
        const Rect rect = RegionRect(viewport);
        ClearBlt(object, rect.x, rect.y, rect.width, rect.height, viewport->backColor);
        PaintLayer(object, rect);
    }
    // The Manager frees the pixels it finds in the record: an own buffer
    // goes here, and the layer's pixels must not go at all.
    if (Has(viewport, kSwViewportOwnBuffer)) FreeMemory(live.extra->info.pixels);
    live.extra->info.pixels = nullptr;
    // From here on FromObject finds no viewport in this object, so a later callback or second call
    // of the destructor returns at once.
    live.extra->engineItem = nullptr;
    DeleteViewport(viewport);
}

// The picture is always 32-bit and fills its whole surface, hence the same size twice. The pitch
// is in bytes: an off-screen picture 640 wide passes 2560, while a layer passes its own pitch.
void SetSurface(PqObjectInfo& info, uint32_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    info.pixels = pixels;
    info.width = width;
    info.height = height;
    info.pitchBytes = pitchBytes;
    info.pixelKind = kPqPixels32;
    info.imageWidth = width;
    info.imageHeight = height;
}

// The steps both kinds of viewport share once the engine viewport exists.
void FinishViewport(PqObjectId id, SwViewport* viewport, int32_t type) {
    PqObject* object = GetPqObject(id);
    ObjectExtra* extra = ExtraOfObject(object);
    viewport->object = id;
    extra->engineItem = viewport;
    // Set only once there is an engine viewport. The creating functions that fail earlier delete
    // an object without this destructor and must release by themselves what they had allocated.
    extra->info.destructor = ViewportDestructor;
    object->position[0] = object->position[1] = 0;
    if (type == kTypeOffScreen) object->flags |= kOffScreenObjectFlags;
    // The lists are emptied before the viewport's own pair is added below, so that its passes do
    // not run beside callbacks the object already had.
    ReleaseAllObjectUpdateCallBack(id);
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    if (type == kTypeOffScreen) SetRefresh(id, 1);
    object->kind = kKindViewport;
    object->display[0] = kDisplayWordPresenting;
    SetViewportType(viewport, type);
    AddListElement(&State().viewportList, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (type == kTypeOffScreen) {
        AddObjectPreRenderCallBack(id, OffScreenPreRender, 16, 0);
        AddObjectRenderCallBack(id, OffScreenRender, 16, 0);
    } else {
        AddObjectPreRenderCallBack(id, LayerPreRender, 16, 0);
        AddObjectRenderCallBack(id, LayerRender, 16, 0);
    }
    // The last camera is checked again because its id may no longer name a live camera. If it does
    // not, no camera is set here and CameraSet has to supply one.
    if (SwCamera* camera = EngineItemOf<SwCamera>(State().lastCamera, kKindCamera)) {
        SetViewportCamera(viewport, camera);
    }
}

// Keeps a channel within its eight bits: -5 becomes 0 and 300 becomes 255. Unclamped, 300 in blue
// would carry into green when BackColorSet adds the channels up.
uint32_t ClampedChannel(int32_t value) {
    return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

namespace viewport {

// The sides are checked before they are multiplied, so the byte count cannot overflow: 640 by 480
// asks for 1228800 bytes. A bad size, a failed allocation and a refused engine viewport share one
// exit that returns 0.
PqObjectId Create(int32_t width, int32_t height) {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    PqObject* object = GetPqObject(id);
    object->layer = GetCurrentLayer();
    PqObjectInfo& info = ExtraOfObject(object)->info;
    const bool sidesFit =
        width >= 1 && height >= 1 && width <= kSwMaxViewportSide && height <= kSwMaxViewportSide;
    // Within the engine's cap a buffer is at most 256 MB, within 32 bits.
    auto* pixels = sidesFit ? static_cast<uint32_t*>(AllocateMemory(width * height * 4)) : nullptr;
    SwViewport* engineViewport = pixels != nullptr ? CreateViewport(pixels, width, height, 0, 0) : nullptr;
    if (engineViewport == nullptr) {
        // The pixels are not in the object's record yet, so deleting the object would not free
        // them.
        FreeMemory(pixels);
        DeletePqObject(id);
        return 0;
    }
    SetSurface(info, pixels, width, height, width * 4);
    FinishViewport(id, engineViewport, kTypeOffScreen);
    return id;
}

// The viewport borrows the layer's pixels as they are at this moment and allocates none. With no
// current layer the new object is deleted again and 0 is returned.
PqObjectId CreateOnLayer() {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    PqObject* object = GetPqObject(id);
    LayerRecord* layer = GetCurrentLayerAddr();
    SwViewport* engineViewport =
        layer != nullptr ? CreateViewport(layer->pixels, layer->width, layer->height, 0, 0) : nullptr;
    if (engineViewport == nullptr) {
        DeletePqObject(id);
        return 0;
    }
    object->layer = layer->number;
    SetSurface(ExtraOfObject(object)->info, layer->pixels, layer->width, layer->height, layer->pitchBytes);
    FinishViewport(id, engineViewport, kTypeLayer);
    return id;
}

// Slot 2 is the engine's index 1 and every other number is index 0, so an unknown slot falls back
// to the first and is not refused. Both ids must be live, or nothing changes.
void MaterialSetSlot(PqObjectId id, PqObjectId material, int32_t slot) {
    const LiveViewport live = Find(id);
    auto* engineMaterial = EngineItemOf<SwMaterial>(material, kKindMaterial);
    if (live && engineMaterial != nullptr)
        SetViewportMaterial(live.viewport, engineMaterial, slot == 2 ? 1 : 0);
}

void MaterialSet(PqObjectId id, PqObjectId material) {
    MaterialSetSlot(id, material, 2);
}

// Maps the slot as MaterialSetSlot does. A result of 0 stands for a dead viewport as well as for
// an empty slot.
PqObjectId MaterialGet(PqObjectId id, int32_t slot) {
    const LiveViewport live = Find(id);
    if (!live) return 0;
    const SwMaterial* material = GetViewportMaterial(live.viewport, slot == 2 ? 1 : 0);
    return material != nullptr ? GetMaterialPqObject(material) : 0;
}

// Works only for viewports with a buffer of their own. The region starts from the back colour, so
// the picture does not first appear with older contents there.
void DisplayAt(PqObjectId id, int32_t x, int32_t y) {
    const LiveViewport live = Find(id);
    if (!live || !Has(live.viewport, kSwViewportOwnBuffer)) return;
    live.object->position[0] = static_cast<float>(x);
    live.object->position[1] = static_cast<float>(y);
    live.viewport->flags |= kActive;
    PlaySequence(live.object);
    const Rect rect = RegionRect(live.viewport);
    ClearBlt(live.object, rect.x, rect.y, rect.width, rect.height, live.viewport->backColor);
    DisplayObject(id, x, y);
    // DisplayObject gives the object the Manager's own drawing as well; the
    // render pass already draws it, and only while the viewport is active.
    ReleaseAllObjectRenderCallBack(id);
    AddObjectRenderCallBack(id, OffScreenRender, 16, 0);
}

// An off-screen viewport goes to DisplayAt at 0, 0. One on a layer has no position to give: it is
// made active, its region is painted and its sequence started, with its callbacks left as they
// were.
void Display(PqObjectId id) {
    const LiveViewport live = Find(id);
    if (!live) return;
    if (Has(live.viewport, kSwViewportOwnBuffer)) {
        DisplayAt(id, 0, 0);
        return;
    }
    live.viewport->flags |= kActive;
    PaintLayer(live.object, RegionRect(live.viewport));
    PlaySequence(live.object);
}

void Clear(PqObjectId id) {
    const LiveViewport live = Find(id);
    if (!live) return;
    if ((live.viewport->flags & kSuperSampled) != 0 && live.viewport->superSampleBuffer != nullptr) {
        ClearViewportAABuffer(live.viewport);
    } else {
        const PqObjectInfo& info = live.extra->info;
        ClearBlt(live.object, 0, 0, info.width, info.height, live.viewport->backColor);
    }
    // The depth flag alone is enough here, as the clear was asked for outright. The pre-render
    // pass and Hide also want the clear-depth flag.
    if (Has(live.viewport, kSwViewportDepth)) ClearViewportDepthBuffer(live.viewport, 0);
}

// Any value but 0 hides. Showing only sets the active flag again and leaves the drawing to the
// next passes.
void Hide(PqObjectId id, int32_t hide) {
    const LiveViewport live = Find(id);
    if (!live) return;
    SwViewport* engineViewport = live.viewport;
    if (hide == 0) {
        engineViewport->flags |= kActive;
        return;
    }
    if (Has(engineViewport, kSwViewportClear)) ClearRegion(live);
    if (Has(engineViewport, kSwViewportDepth | kSwViewportClearDepth))
        ClearViewportDepthBuffer(engineViewport, 0);
    // The cleared region is painted from here because, once the active flag is gone, the passes no
    // longer do it.
    PaintLayer(live.object, RegionRect(engineViewport));
    engineViewport->flags &= ~kActive;
}

void Kill(PqObjectId id) {
    if (!Find(id)) return;
    RemoveFromList(id);
    State().viewportClearOnDelete = 1;
    DeletePqObject(id);
}

// Deletes without wiping the region, unlike Kill. The setting is shared state that the destructor
// reads during DeletePqObject, so it goes back to 1 afterwards and later deletes wipe again.
void Free(PqObjectId id) {
    if (!Find(id)) return;
    RemoveFromList(id);
    State().viewportClearOnDelete = 0;
    DeletePqObject(id);
    State().viewportClearOnDelete = 1;
}

// Camera 0 detaches the current one. Any other id that is not a live camera is ignored and the
// viewport keeps what it had.
void CameraSet(PqObjectId id, PqObjectId camera) {
    const LiveViewport live = Find(id);
    if (!live) return;
    if (camera == 0) {
        SetViewportCamera(live.viewport, nullptr);
    } else if (auto* engineCamera = EngineItemOf<SwCamera>(camera, kKindCamera)) {
        SetViewportCamera(live.viewport, engineCamera);
    }
}

PqObjectId CameraGet(PqObjectId id) {
    const LiveViewport live = Find(id);
    const SwCamera* camera = live ? GetViewportCamera(live.viewport) : nullptr;
    // The engine camera only carries an object id, so the id is checked to be a camera still
    // before it is given out.
    return camera != nullptr && CheckObjectType(camera->cameraObject, kKindCamera) != 0 ? camera->cameraObject
                                                                                        : 0;
}

namespace {

// Mode.Set's pairs in the order they apply; each on bit's off bit is half
// of it.
void ApplyPair(uint32_t word, uint32_t on, void (*apply)(SwViewport*, bool), SwViewport* viewport) {
    // For the on bit 0x200 the off bit is 0x100. A word with just one of them switches; with both
    // (0x300) or neither, nothing is applied and the state stays as it was.
    const bool switchOn = (word & on) != 0;
    const bool switchOff = (word & (on >> 1)) != 0;
    if (switchOn != switchOff) apply(viewport, switchOn);
}

// The flag is a template argument so that each instance has the plain signature ApplyPair takes as
// a function pointer, which a lambda capturing the flag could not be converted to.
template <uint32_t Flag>
void SetFlag(SwViewport* viewport, bool on) {
    if (on) {
        viewport->flags |= Flag;
    } else {
        viewport->flags &= ~Flag;
    }
}

}  // namespace

// Pairs are independent, so one word can set several. 0x6, for instance, turns clearing on (0x2)
// and clearing of the depth buffer off (0x4, the lower half of 0x8) and touches nothing else.
void ModeSet(PqObjectId id, int32_t mode) {
    const LiveViewport live = Find(id);
    if (!live) return;
    const auto word = static_cast<uint32_t>(mode);
    SwViewport* v = live.viewport;
    ApplyPair(
        word, 0x200, [](SwViewport* vp, bool on) { SetViewportDepthState(vp, on ? 1 : 0); }, v);
    ApplyPair(
        word, 0x2000, [](SwViewport* vp, bool on) { SetViewportSuperSampleState(vp, on ? 2 : 0); }, v);
    // Both supersampling pairs set the same engine state, so when a word switches both, this later
    // one decides.
    ApplyPair(
        word, 0x800, [](SwViewport* vp, bool on) { SetViewportSuperSampleState(vp, on ? 1 : 0); }, v);
    ApplyPair(word, 0x2, SetFlag<kSwViewportClear>, v);
    ApplyPair(word, 0x8, SetFlag<kSwViewportClearDepth>, v);
    ApplyPair(word, 0x20, SetFlag<kSwViewportPreEffect>, v);
    ApplyPair(word, 0x80, SetFlag<kSwViewportPostEffect>, v);
}

int32_t ModeGet(PqObjectId id, int32_t mask) {
    const LiveViewport live = Find(id);
    if (!live) return 0;
    const uint32_t flags = live.viewport->flags;
    const auto bit = [flags](uint32_t flag) { return (flags & flag) != 0 ? 1 : 0; };
    // These masks must match a whole pair exactly: 0x300 reads the depth flag, but 0x200 alone or
    // 0x301 falls through and gives 0.
    switch (static_cast<uint32_t>(mask)) {
        case 0x300:
            return bit(kSwViewportDepth);
        case 0x3000:
            return bit(kSwViewportSuperSample4);
        case 0xC00:
            return bit(kSwViewportSuperSample2);
        case 0x3:
            return bit(kSwViewportClear);
        case 0xC:
            return bit(kSwViewportClearDepth);
        default:
            break;
    }
    // The effect masks need only one bit of their pair, and the pre-effect is looked at first, so
    // 0xF0 answers for the pre-effect alone.
    if ((mask & 0x30) != 0) return bit(kSwViewportPreEffect);
    if ((mask & 0xC0) != 0) return bit(kSwViewportPostEffect);
    return 0;
}

void BackColorSet(PqObjectId id, int32_t red, int32_t green, int32_t blue) {
    const LiveViewport live = Find(id);
    if (!live) return;
    // Packs red highest and blue lowest: 255, 128, 0 gives 16711680 + 32768 + 0 = 16744448, or
    // 0xFF8000.
    live.viewport->backColor =
        ClampedChannel(red) * 65536 + ClampedChannel(green) * 256 + ClampedChannel(blue);
}

void BackColorGet(PqObjectId id, int32_t* red, int32_t* green, int32_t* blue) {
    const LiveViewport live = Find(id);
    // On a dead viewport the three outputs are not written, so the caller's variables keep their
    // values.
    if (!live) return;
    const uint32_t color = live.viewport->backColor;
    *red = static_cast<int32_t>((color >> 16) & 0xFF);
    *green = static_cast<int32_t>((color >> 8) & 0xFF);
    *blue = static_cast<int32_t>(color & 0xFF);
}

// Stored without clamping or masking, the top byte included: -1 reads back as -1 from the packed
// getter and as 255, 255, 255 from the one by channels.
void BackColorSetPacked(PqObjectId id, int32_t color) {
    if (const LiveViewport live = Find(id)) live.viewport->backColor = static_cast<uint32_t>(color);
}

int32_t BackColorGetPacked(PqObjectId id) {
    const LiveViewport live = Find(id);
    return live ? static_cast<int32_t>(live.viewport->backColor) : 0;
}

void RegionSet(PqObjectId id, float x0, float x1, float y0, float y1) {
    const LiveViewport live = Find(id);
    if (!live) return;
    // Reversed edges are refused and the old region stays. Equal edges pass, so an empty region is
    // accepted. Note the order of the arguments: both x edges come before the y edges.
    if (y0 - y1 > 0 || x0 - x1 > 0) return;
    SetViewportScissor(live.viewport, x0, x1, y0, y1);
}

// Hands out the engine's floats unrounded, so they can differ from the whole pixels RegionRect
// clears and paints.
void RegionGet(PqObjectId id, float* x0, float* x1, float* y0, float* y1) {
    const LiveViewport live = Find(id);
    if (!live) return;
    const float* region = GetViewportScissor(live.viewport);
    *x0 = region[0];
    *x1 = region[1];
    *y0 = region[2];
    *y1 = region[3];
}

void MousePositionGet(PqObjectId id, float* x, float* y, float* z) {
    const LiveViewport live = Find(id);
    if (!live) return;
    const VideoMouseRecord* mouse = GetMousePosition();
    float out[3] = {0, 0, 0};
    // With either coordinate below 1 there is no point to transform, and the caller gets 0, 0, 0.
    if (mouse->x >= 1 && mouse->y >= 1) {
        // The player window's point as it is: the viewport's place on the
        // layer is not taken off.
        const float point[3] = {static_cast<float>(mouse->x), static_cast<float>(mouse->y), 0.0f};
        UnTransformOneVertex(out, point, live.viewport, GetViewportCamera(live.viewport));
    }
    *x = out[0];
    *y = out[1];
    *z = out[2];
}

}  // namespace viewport

namespace rows {
namespace {

using pq::AdaptHandler;
namespace v = pq3d::viewport;

// A name that appears twice is told apart by its parameter string, as with BackColor.Set taking
// "hnnn" or "hn". Each string has to agree with its handler's parameters in number and order: h
// for an object id, n for an integer, f for a float, and capitals for the pointers results are
// written through.
const InstructionDef kViewportRows[] = {
    {"Create", 0, 0, 0, "nn", kFunction, kObject, AdaptHandler<v::Create>},
    {"Create", 0, 0, 0, "", kFunction, kObject, AdaptHandler<v::CreateOnLayer>},
    {"Material.Set", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<v::MaterialSet>},
    {"Material.Set", 0, 0, 0, "hhn", kStatement, kNoResult, AdaptHandler<v::MaterialSetSlot>},
    {"Material.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<v::MaterialGet>},
    {"Display", 0, 0, 0, "hnn", kStatement, kNoResult, AdaptHandler<v::DisplayAt>},
    {"Display", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<v::Display>},
    {"Clear", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<v::Clear>},
    {"Hide", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<v::Hide>},
    {"Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<v::Kill>},
    {"Free", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<v::Free>},
    {"Camera.Set", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<v::CameraSet>},
    {"Camera.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<v::CameraGet>},
    {"Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<v::ModeSet>},
    {"Mode.Get", 0, 0, 0, "hn", kFunction, kNumber, AdaptHandler<v::ModeGet>},
    {"BackColor.Set", 0, 0, 0, "hnnn", kStatement, kNoResult, AdaptHandler<v::BackColorSet>},
    {"BackColor.Get", 0, 0, 0, "hNNN", kStatement, kNoResult, AdaptHandler<v::BackColorGet>},
    {"BackColor.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<v::BackColorSetPacked>},
    {"BackColor.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<v::BackColorGetPacked>},
    {"Region.Set", 0, 0, 0, "hffff", kStatement, kNoResult, AdaptHandler<v::RegionSet>},
    {"Region.Get", 0, 0, 0, "hFFFF", kStatement, kNoResult, AdaptHandler<v::RegionGet>},
    {"AspectRegion.Get", 0, 0, 0, "hFFFF", kStatement, kNoResult, AdaptHandler<v::RegionGet>},
    {"Mouse.Position.Get", 0, 0, 0, "hFFF", kStatement, kNoResult, AdaptHandler<v::MousePositionGet>},
};

}  // namespace

const Rows kViewport{kViewportRows};

}  // namespace rows
}  // namespace pq3d
