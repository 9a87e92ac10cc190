// The engine's start and release, its lists, and the registry of live items
// through which a deleted camera, light or material leaves every mesh,
// scene and viewport that still refers to it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"
#include "system/system.h"

namespace solidwerk {

// Built on first use, so it is ready whenever a caller first asks, and every caller shares the one
// registry.
LiveItems& Live() {
    static LiveItems items;
    return items;
}

// Compares addresses only and never reads the camera. A scene that loses its active camera gets
// none in its place.
void ForgetCamera(const SwCamera* camera) {
    for (ViewportItem* viewport : Live().viewports) {
        if (viewport->head.camera == camera) viewport->head.camera = nullptr;
    }
    for (SceneItem* scene : Live().scenes) {
        EraseAll(scene->cameras, camera);
        if (scene->activeCamera == camera) scene->activeCamera = nullptr;
    }
}

void ForgetLight(const SwLight* light) {
    for (MeshItem* mesh : Live().meshes) EraseAll(mesh->lights, light);
    for (SceneItem* scene : Live().scenes) EraseAll(scene->lights, light);
}

void ForgetMaterial(const SwMaterial* material) {
    for (MeshItem* mesh : Live().meshes) {
        for (SwMaterial*& slot : mesh->slots) {
            // The slot is emptied, not removed, because triangles refer to materials by slot
            // number and the other numbers must not shift.
            if (slot == material) slot = nullptr;
        }
    }
    for (SceneItem* scene : Live().scenes) EraseAll(scene->materials, material);
    for (ViewportItem* viewport : Live().viewports) {
        if (viewport->head.preEffect == material) viewport->head.preEffect = nullptr;
        if (viewport->head.postEffect == material) viewport->head.postEffect = nullptr;
    }
}

// Gives 0xRRGGBB with the top byte 0. For (255, 127.6, -3) the channels become 255, 128 and 0, so
// the result is 0xFF8000.
uint32_t PackColor(float red, float green, float blue) {
    const auto channel = [](float value) {
        // Written as a negation so that NaN also ends up as 0 and never reaches lround.
        if (!(value > 0)) return 0u;
        if (value >= 255) return 255u;
        return static_cast<uint32_t>(std::lround(value));
    };
    return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

}  // namespace solidwerk

extern "C" {

// Drops the elements pointer without freeing it; a list that has storage goes through FreeList.
void InitList(SwList* list) {
    if (list == nullptr) return;
    *list = SwList{0, 0, nullptr};
}

int32_t AddListElement(SwList* list, void* element) {
    if (list == nullptr) return 0;
    if (list->count == list->capacity) {
        // Holds the storage to 2^30 bytes, so neither the doubling nor the byte count overflows
        // int32_t. Capacity runs 8, 16, 32 and on.
        constexpr int32_t kMaxCapacity = (1 << 30) / static_cast<int32_t>(sizeof(void*));
        if (list->capacity >= kMaxCapacity) return 0;
        const int32_t capacity = std::min(kMaxCapacity, std::max(8, list->capacity * 2));
        auto* grown = static_cast<void**>(AllocateMemory(static_cast<int32_t>(sizeof(void*)) * capacity));
        // The list is still untouched here, so a failed growth loses nothing.
        if (grown == nullptr) return 0;
        if (list->count > 0) std::memcpy(grown, list->elements, sizeof(void*) * static_cast<size_t>(list->count));
        FreeMemory(list->elements);
        list->elements = grown;
        list->capacity = capacity;
    }
    list->elements[list->count++] = element;
    return 1;
}

// Removes the first match only and keeps the order: taking A from A, B, A leaves B, A. Capacity
// stays.
int32_t RemoveListElement(SwList* list, void* element) {
    if (list == nullptr) return 0;
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->elements[i] != element) continue;
        std::memmove(list->elements + i, list->elements + i + 1,
                     sizeof(void*) * static_cast<size_t>(list->count - i - 1));
        --list->count;
        return 1;
    }
    return 0;
}

void FreeList(SwList* list) {
    if (list == nullptr) return;
    // Frees the array alone, not what its elements point at; the reset then leaves an empty list
    // that can be filled again.
    FreeMemory(list->elements);
    InitList(list);
}

// Every item belongs to its caller; the engine keeps only the registry of
// live items, which empties as they are deleted.
int32_t InitEngine3D(void) {
    return 1;
}

void ReleaseEngine3D(void) {}

}  // extern "C"
