// Panels keep their pixels in the information record like any picture.
// Sprites, cursors and buttons keep their actions here, keyed by object id;
// the record's picture fields point at the frame shown, which the update
// callback selects from the object's action and frame counter.
#include "manager/typed_objects.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/export_guard.h"
#include "manager/internal.h"
#include "system/system.h"

namespace pqmgr {
namespace {

// AddAction accepts states 0 to 3 for a cursor and 0 to 5 for a button. A sprite's actions carry
// -1 instead.
constexpr int32_t kCursorStates = 4;
constexpr int32_t kButtonStates = 6;

// An unordered_map does not move its elements when it rehashes, so a pointer to one object's
// actions survives the creation of other animated objects. It ends when that object's entry is
// erased.
std::unordered_map<PqObjectId, std::vector<AvoAction>>& Animations() {
    static std::unordered_map<PqObjectId, std::vector<AvoAction>> animations;
    return animations;
}

// The gate to pass before a record is treated as a PqTypeInfo. Letters alone are not enough:
// CreatePictureObject and CloneObject can produce matching letters on a plain record, which is
// smaller, so the size is checked as well.
PqObject* TypedObject(PqObjectId id, uint32_t letters) {
    PqObject* object = Objects().Find(id);
    if (object == nullptr || object->info == nullptr || object->info->typeLetters != letters ||
        object->info->sizeBytes < sizeof(PqTypeInfo)) {
        return nullptr;
    }
    return object;
}

// Goes from the embedded record back to the structure around it, which works only while info
// stands at the start of PqTypeInfo and the record was allocated by NewTypeInfo.
PqTypeInfo& TypeInfo(PqObject& object) {
    return *reinterpret_cast<PqTypeInfo*>(object.info);
}

// Points the record at the frame the object's action and frame counter
// select.
void SelectFrame(PqObject* object) {
    auto it = Animations().find(object->id);
    // Only objects made by MakeAnimated have an entry, so this test also keeps plain records away
    // from the cast below.
    if (it == Animations().end() || object->info == nullptr) return;
    const std::vector<AvoAction>& actions = it->second;
    PqTypeInfo& type = TypeInfo(*object);
    PqObjectInfo& info = type.info;
    type.actionCount = static_cast<int32_t>(actions.size());
    // Cleared before the early returns, so an object without actions, or whose action has no
    // frames, shows no picture instead of keeping a pointer to an earlier one.
    info.pixels = nullptr;
    info.frameCount = 0;
    if (actions.empty()) return;
    // Actions are numbered from 1, and a number out of range is pulled to the nearest end. With
    // three actions, 0 selects index 0 and 9 selects index 2.
    const int32_t index = std::clamp(object->action, 1, static_cast<int32_t>(actions.size())) - 1;
    const AvoAction& action = actions[static_cast<size_t>(index)];
    type.hotSpotX = action.hotSpotX;
    type.hotSpotY = action.hotSpotY;
    info.framesPerSecond = static_cast<float>(action.framesPerSecond);
    info.frameCount = action.frameCount;
    if (action.frameCount == 0) return;
    // The second remainder keeps a negative counter in range. With 4 frames, counter -1 gives -1,
    // then 3, then 3, the last frame; counter 5 gives 1.
    const int32_t frame = ((object->frameCounter % action.frameCount) + action.frameCount) % action.frameCount;
    // The vector's memory is ours: the destructor takes it back from the
    // record before the manager would free it.
    info.pixels = const_cast<uint32_t*>(action.pixels.data());
    info.width = action.width;
    // An action's frames are stacked from top to bottom in one buffer, so the height covers all of
    // them while imageHeight is that of a single frame.
    info.height = action.height * action.frameCount;
    info.pitchBytes = action.width * 4;
    info.pixelKind = kPqPixels32;
    // Counted in rows: frame 2 of an action 32 rows high starts at row 64.
    info.frameOffset = frame * action.height;
    info.imageWidth = action.width;
    info.imageHeight = action.height;
}

// Erasing the entry frees the pixels of every frame, so the record's pointer must not outlive this
// call.
void DropAnimation(PqObject* object) {
    Animations().erase(object->id);
    if (object->info != nullptr) object->info->pixels = nullptr;
}

// Gives a typed record with no object yet. The caller must pass it on to AdoptPicture or free it.
PqTypeInfo* NewTypeInfo(uint32_t letters) {
    auto* type = static_cast<PqTypeInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqTypeInfo))));
    if (type == nullptr) return nullptr;
    type->info.typeLetters = letters;
    type->info.sizeBytes = sizeof(PqTypeInfo);
    type->info.pixelKind = kPqPixels32;
    return type;
}

// Creates the object behind a sprite, cursor or button and stores its actions under the new id.
// Actions may be an empty list; the object then exists without a picture.
PqObjectId MakeAnimated(uint32_t letters, std::vector<AvoAction> actions) {
    PqTypeInfo* type = NewTypeInfo(letters);
    if (type == nullptr) return 0;
    type->info.update = SelectFrame;
    type->info.destructor = DropAnimation;
    // Any rehash for the new entry happens here, before the object exists.
    Animations().reserve(Animations().size() + 1);
    const PqObjectId id = AdoptPicture(&type->info);
    // AdoptPicture has already freed the record in this case.
    if (id == 0) return 0;
    PqObject* object = Objects().Find(id);
    object->action = 1;
    Animations()[id] = std::move(actions);
    // Has to follow the insertion, because SelectFrame returns at once for an id that has no
    // entry.
    SelectFrame(object);
    return id;
}

// The picture's size must be set, and its pixels must be either empty or at most width times
// height values, since they are copied into a buffer of that size. Empty pixels leave the panel
// filled with PQ_PIXEL_CLEARED.
PqObjectId MakePanel(const AvoAction& picture) {
    PqTypeInfo* type = NewTypeInfo(PQ_LETTERS_PANEL);
    if (type == nullptr) return 0;
    PqObjectInfo* pixels = NewPictureInfo(picture.width, picture.height);
    if (pixels == nullptr) {
        FreeMemory(type);
        return 0;
    }
    // The panel's record takes over the buffer NewPictureInfo made.
    type->info = *pixels;
    // The assignment above overwrote the letters and the size. Without the larger size,
    // TypedObject would refuse the panel.
    type->info.typeLetters = PQ_LETTERS_PANEL;
    type->info.sizeBytes = sizeof(PqTypeInfo);
    // Frees only the emptied record. FreePictureInfo would also free the pixels that the panel now
    // uses.
    FreeMemory(pixels);
    if (!picture.pixels.empty()) std::copy(picture.pixels.begin(), picture.pixels.end(), type->info.pixels);
    // The order is left, right, top, bottom; SaveTypedObject writes the marks back in the same
    // order.
    type->markLeft = picture.marks[0];
    type->markRight = picture.marks[1];
    type->markTop = picture.marks[2];
    type->markBottom = picture.marks[3];
    return AdoptPicture(&type->info);
}

bool ValidFramesPerSecond(int32_t fps) {
    return fps >= 1 && fps <= kAvoMaxFramesPerSecond;
}

AvoAction NewAction(int32_t fps, int32_t state) {
    AvoAction action;
    action.framesPerSecond = fps;
    action.state = state;
    return action;
}

// ---- The per-type functions ----

template <uint32_t kLetters>
PqObjectId CreateAnimated(int32_t /*reserved*/, int32_t fps, int32_t /*unused*/) {
    if (!ValidFramesPerSecond(fps)) return 0;
    // A sprite's first action has no state, while cursors and buttons begin with state 0.
    const int32_t firstState = kLetters == PQ_LETTERS_SPRITE ? -1 : 0;
    return base::GuardExport<PqObjectId>(0, [&] {
        return MakeAnimated(kLetters, std::vector<AvoAction>{NewAction(fps, firstState)});
    });
}

// Shares its signature with CreateAnimated, so the width arrives in the place where the animated
// types take their frames per second.
PqObjectId CreatePanel(int32_t /*reserved*/, int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kAvoMaxSide || height > kAvoMaxSide) return 0;
    return base::GuardExport<PqObjectId>(0, [&] {
        AvoAction picture;
        picture.width = width;
        picture.height = height;
        return MakePanel(picture);
    });
}

// Null for an object of another type and for one without an action list, which includes panels.
// Panels keep no entry in Animations.
std::vector<AvoAction>* ActionsOf(PqObjectId id, uint32_t letters) {
    if (TypedObject(id, letters) == nullptr) return nullptr;
    auto it = Animations().find(id);
    return it != Animations().end() ? &it->second : nullptr;
}

template <uint32_t kLetters>
int32_t AddAction(PqObjectId id, int32_t fps, int32_t state) {
    std::vector<AvoAction>* actions = ActionsOf(id, kLetters);
    if (actions == nullptr || !ValidFramesPerSecond(fps)) return 0;
    // The three types treat state differently: a sprite ignores the argument, a cursor may ask for
    // a free state with -1, and a button has to name one.
    if constexpr (kLetters == PQ_LETTERS_SPRITE) {
        state = -1;
    } else if constexpr (kLetters == PQ_LETTERS_CURSOR) {
        if (state == -1) {
            state = 0;
            // Finds the lowest unused state. With 0, 1 and 3 taken it stops at 2; with all four
            // taken it reaches 4, which the range check then refuses.
            while (state < kCursorStates && std::any_of(actions->begin(), actions->end(),
                                                        [state](const AvoAction& a) { return a.state == state; })) {
                ++state;
            }
        }
        if (state < 0 || state >= kCursorStates) return 0;
    } else {
        if (state < 0 || state >= kButtonStates) return 0;
    }
    return base::GuardExport<int32_t>(0, [&] {
        actions->push_back(NewAction(fps, state));
        // Brings the record's actionCount up to date and points it at its frame again now that the
        // list has changed.
        SelectFrame(Objects().Find(id));
        return 1;
    });
}

template <uint32_t kLetters>
int32_t AddFrame(PqObjectId id, PqObjectId frameId) {
    // Frames go to the last action, so a script builds an object by adding an action, then its
    // frames, then the next action.
    std::vector<AvoAction>* actions = ActionsOf(id, kLetters);
    PqObject* frame = Objects().Find(frameId);
    if (actions == nullptr || actions->empty() || frame == nullptr || frame->info == nullptr) return 0;
    // Lets an animated source select its current frame first, since that frame is what gets
    // copied.
    if (frame->info->update != nullptr) frame->info->update(frame);
    const PqObjectInfo& from = *frame->info;
    // The frame shown must lie wholly inside the source buffer, because the copy below reads every
    // one of its rows. With a height of 96, offset 64 and image height 32 just fit; offset 65 is
    // refused.
    if (from.pixels == nullptr || from.imageWidth < 1 || from.imageHeight < 1 || from.frameOffset < 0 ||
        from.imageWidth > from.width || from.frameOffset + from.imageHeight > from.height) {
        return 0;
    }
    AvoAction& action = actions->back();
    // SelectFrame finds a frame by multiplying its number by one height, so the frames of an
    // action must share a size. The first frame sets it.
    if (action.frameCount > 0 && (action.width != from.imageWidth || action.height != from.imageHeight)) return 0;
    return base::GuardExport<int32_t>(0, [&] {
        // Collected separately because the source may be this same object. Inserting straight into
        // action.pixels could then move the memory being read.
        std::vector<uint32_t> rows;
        rows.reserve(size_t(from.imageWidth) * size_t(from.imageHeight));
        for (int32_t row = 0; row < from.imageHeight; ++row) {
            // Counts from the top of the buffer: with frame offset 64 and pitch 128, row 3 is read
            // from byte 67 * 128 = 8,576.
            const auto* line = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(from.pixels) +
                                                                 int64_t{from.frameOffset + row} * from.pitchBytes);
            rows.insert(rows.end(), line, line + from.imageWidth);
        }
        action.pixels.insert(action.pixels.end(), rows.begin(), rows.end());
        action.width = from.imageWidth;
        action.height = from.imageHeight;
        ++action.frameCount;
        // Needed after the insertion, which may have moved the pixels that the record points to.
        SelectFrame(Objects().Find(id));
        return 1;
    });
}

template <uint32_t kLetters>
int32_t ActionCount(PqObjectId id) {
    const std::vector<AvoAction>* actions = ActionsOf(id, kLetters);
    return actions != nullptr ? static_cast<int32_t>(actions->size()) : 0;
}

template <uint32_t kLetters>
int32_t ActionOfState(PqObjectId id, int32_t state, int32_t /*reserved*/) {
    const std::vector<AvoAction>* actions = ActionsOf(id, kLetters);
    // A negative state is refused, so -1, which marks a sprite's action, can never match.
    if (actions == nullptr || state < 0) return 0;
    for (size_t i = 0; i < actions->size(); ++i) {
        // Returns the action's number counted from 1, which leaves 0 for "none". With states 2, 0,
        // 3, asking for state 0 gives 2. Where a state occurs twice, the first action wins.
        if ((*actions)[i].state == state) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

// Changes only the action now selected, using the same clamping as SelectFrame, so the hot spot
// lands on the action that is shown. SelectFrame then copies it into the record.
int32_t SetCursorHotSpot(PqObjectId id, int32_t x, int32_t y) {
    std::vector<AvoAction>* actions = ActionsOf(id, PQ_LETTERS_CURSOR);
    if (actions == nullptr || actions->empty()) return 0;
    PqObject* object = Objects().Find(id);
    const int32_t index = std::clamp(object->action, 1, static_cast<int32_t>(actions->size())) - 1;
    (*actions)[static_cast<size_t>(index)].hotSpotX = x;
    (*actions)[static_cast<size_t>(index)].hotSpotY = y;
    SelectFrame(object);
    return 1;
}

template <uint32_t kLetters>
int32_t Save(PqObjectId id, const char* path, int32_t /*option*/) {
    // Checks the letters, so one type's save function refuses an object of another type. The
    // script gets only 1 or 0; the error text from SaveTypedObject is dropped here.
    if (path == nullptr || TypedObject(id, kLetters) == nullptr) return 0;
    return base::GuardExport<int32_t>(0, [&] {
        return SaveTypedObject(base::RealFileSystem(), id, path).IsOk() ? 1 : 0;
    });
}

// With letters of 0 and no functions, this entry only describes a kind of file;
// GetExtensionInformation passes it over.
constexpr ExtensionInformation kBitmap{kPqFileKindPicture, "BMP;", "Bitmap picture", 0, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr};
// Has no function to find an action by state, since the actions that AddAction gives a sprite all
// carry -1.
constexpr ExtensionInformation kSprite{kPqFileKindPicture,
                                       "SPR;",
                                       "Sprite",
                                       PQ_LETTERS_SPRITE,
                                       CreateAnimated<PQ_LETTERS_SPRITE>,
                                       Save<PQ_LETTERS_SPRITE>,
                                       AddAction<PQ_LETTERS_SPRITE>,
                                       AddFrame<PQ_LETTERS_SPRITE>,
                                       ActionCount<PQ_LETTERS_SPRITE>,
                                       nullptr,
                                       nullptr};
constexpr ExtensionInformation kCursor{kPqFileKindPicture,
                                       "CSR;",
                                       "Mouse cursor",
                                       PQ_LETTERS_CURSOR,
                                       CreateAnimated<PQ_LETTERS_CURSOR>,
                                       Save<PQ_LETTERS_CURSOR>,
                                       AddAction<PQ_LETTERS_CURSOR>,
                                       AddFrame<PQ_LETTERS_CURSOR>,
                                       ActionCount<PQ_LETTERS_CURSOR>,
                                       ActionOfState<PQ_LETTERS_CURSOR>,
                                       SetCursorHotSpot};
constexpr ExtensionInformation kButton{kPqFileKindPicture,
                                       "BTN;",
                                       "Button",
                                       PQ_LETTERS_BUTTON,
                                       CreateAnimated<PQ_LETTERS_BUTTON>,
                                       Save<PQ_LETTERS_BUTTON>,
                                       AddAction<PQ_LETTERS_BUTTON>,
                                       AddFrame<PQ_LETTERS_BUTTON>,
                                       ActionCount<PQ_LETTERS_BUTTON>,
                                       ActionOfState<PQ_LETTERS_BUTTON>,
                                       nullptr};
// A panel is a single picture, so the action and frame functions are null, and callers have to
// test them before use.
constexpr ExtensionInformation kPanel{kPqFileKindPicture, "PNL;",  "Panel", PQ_LETTERS_PANEL, CreatePanel,
                                      Save<PQ_LETTERS_PANEL>, nullptr, nullptr, nullptr,          nullptr,
                                      nullptr};

#ifdef _WIN32
// What the system's picture decoders read.
constexpr ExtensionInformation kSystemPictures{
    kPqFileKindPicture, "PNG;JPG;JPEG;GIF;TIF;TIFF;ICO;", "Picture", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,            nullptr};
#endif

// Static, so the array and its texts stay valid for the whole run.
constexpr const ExtensionInformation* kFileTypes[] = {&kBitmap,
#ifdef _WIN32
                                                      &kSystemPictures,
#endif
                                                      &kSprite, &kCursor, &kButton, &kPanel, nullptr};

}  // namespace

// The list ends with a null pointer, and walkers stop there instead of using a count.
const ExtensionInformation* const* FileTypes() {
    return kFileTypes;
}

// A panel uses only the first action, and a file without one gives 0. The other types take over
// the whole list, which is moved rather than copied.
PqObjectId AdoptAvo(AvoFile file) {
    if (file.typeLetters == PQ_LETTERS_PANEL) return file.actions.empty() ? 0 : MakePanel(file.actions.front());
    return MakeAnimated(file.typeLetters, std::move(file.actions));
}

base::Status SaveTypedObject(base::FileSystem& fs, PqObjectId id, std::string_view path) {
    // The size is checked here as well, because callers other than Save can come in without going
    // through TypedObject.
    PqObject* object = Objects().Find(id);
    if (object == nullptr || object->info == nullptr || object->info->sizeBytes < sizeof(PqTypeInfo)) {
        return base::Status::Error(std::string(path) + ": not a sprite, cursor, button or panel");
    }
    AvoFile file;
    file.typeLetters = object->info->typeLetters;
    if (file.typeLetters == PQ_LETTERS_PANEL) {
        const PqTypeInfo& type = TypeInfo(*object);
        AvoAction picture;
        picture.width = type.info.imageWidth;
        picture.height = type.info.imageHeight;
        picture.frameCount = 1;
        picture.marks = {type.markLeft, type.markRight, type.markTop, type.markBottom};
        // Rows are found by pitch and stored without padding, so the saved pixels are exactly
        // width times height values.
        for (int32_t row = 0; row < picture.height; ++row) {
            const auto* line = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(type.info.pixels) +
                                                                 int64_t{row} * type.info.pitchBytes);
            picture.pixels.insert(picture.pixels.end(), line, line + picture.width);
        }
        file.actions.push_back(std::move(picture));
    } else {
        auto it = Animations().find(id);
        if (it == Animations().end()) return base::Status::Error(std::string(path) + ": the object has no actions");
        file.actions = it->second;
        for (const AvoAction& action : file.actions) {
            // A newly created sprite, cursor or button has one action and no frames, so it cannot
            // be saved until AddFrame has succeeded. Each refusal here returns before the file
            // system is used.
            if (action.frameCount == 0) {
                return base::Status::Error(std::string(path) + ": an action without frames cannot be saved");
            }
        }
    }
    return base::SaveReplacing(fs, path, EncodeAvo(file));
}

}  // namespace pqmgr

extern "C" {

PQMGR_API const ExtensionInformation* GetExtensionInformation(const char* letters, int32_t /*reserved*/) {
    if (letters == nullptr) return nullptr;
    for (const ExtensionInformation* const* type = pqmgr::FileTypes(); *type != nullptr; ++type) {
        if ((*type)->typeLetters == 0) continue;
        // Unpacks three characters, lowest byte first, and ends them with 0. A value of 0x525053
        // would give 'S', 'P', 'R'. The comparison ignores case.
        const char name[4] = {static_cast<char>((*type)->typeLetters & 0xFF),
                              static_cast<char>(((*type)->typeLetters >> 8) & 0xFF),
                              static_cast<char>(((*type)->typeLetters >> 16) & 0xFF), 0};
        if (base::AsciiEqualNoCase(letters, name)) return *type;
    }
    return nullptr;
}

}  // extern "C"
