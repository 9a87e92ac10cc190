// The engine's start and release, its lists, and the cameras: what the
// plug-in's registration needs before the renderer draws anything.
#include <algorithm>
#include <cstring>

#include "solidwerk/solidwerk.h"
#include "system/system.h"

extern "C" {

void InitList(SwList* list) {
    if (list == nullptr) return;
    *list = SwList{0, 0, nullptr};
}

int32_t AddListElement(SwList* list, void* element) {
    if (list == nullptr) return 0;
    if (list->count == list->capacity) {
        const int32_t capacity = std::max(8, list->capacity * 2);
        auto* grown = static_cast<void**>(AllocateMemory(static_cast<int32_t>(sizeof(void*)) * capacity));
        if (grown == nullptr) return 0;
        if (list->count > 0) std::memcpy(grown, list->elements, sizeof(void*) * static_cast<size_t>(list->count));
        FreeMemory(list->elements);
        list->elements = grown;
        list->capacity = capacity;
    }
    list->elements[list->count++] = element;
    return 1;
}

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
    FreeMemory(list->elements);
    InitList(list);
}

// The engine keeps no state of its own yet: every item is its caller's.
int32_t InitEngine3D(void) {
    return 1;
}

void ReleaseEngine3D(void) {}

SwCamera* CreateCamera(const float* eye, const float* target, float roll, float fieldOfView, float nearPlane) {
    if (eye == nullptr || target == nullptr) return nullptr;
    auto* camera = static_cast<SwCamera*>(AllocateMemory(static_cast<int32_t>(sizeof(SwCamera))));
    if (camera == nullptr) return nullptr;
    std::copy_n(eye, 3, camera->eye);
    std::copy_n(target, 3, camera->target);
    camera->roll = roll;
    camera->fieldOfView = fieldOfView;
    camera->nearPlane = nearPlane;
    camera->farPlane = 10000.0f;
    return camera;
}

void DeleteCamera(SwCamera* camera) {
    FreeMemory(camera);
}

}  // extern "C"
