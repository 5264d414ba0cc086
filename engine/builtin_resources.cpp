#include "engine/builtin_resources.h"

#include <string_view>

#include "assets/builtin_pictures.h"
#include "document/default_images.h"

namespace kv::engine {

namespace {

struct SlotResource {
    int firstSlot;
    int lastSlot;
    int resourceId;
};

// Image slot -> resource id. Slot 61 is settled separately (horizontal or vertical bar).
constexpr SlotResource kSlotResources[] = {
    {9, 15, 114},  {16, 16, 115}, {17, 17, 116}, {18, 18, 117}, {19, 19, 125}, {20, 20, 123},
    {21, 21, 126}, {22, 22, 124}, {23, 23, 127}, {62, 62, 102}, {63, 63, 104}, {64, 64, 101},
    {65, 65, 107}, {66, 66, 106}, {67, 67, 103}, {68, 68, 105}, {69, 69, 111}, {70, 70, 215},
    {71, 71, 216}, {72, 72, 220}, {73, 73, 229}, {74, 74, 218}, {75, 75, 217}, {76, 76, 219},
    {77, 77, 214}, {78, 78, 213}, {79, 79, 108}, {80, 80, 227},
};

// Pictures the editor's defaults have too come from the same embedded pictures: the resource
// shows the default picture of the slot it belongs to.
struct ResourceSource {
    int resourceId;
    int defaultSlot;           // a slot whose default picture it is, or 0
    std::string_view picture;  // else a built-in picture by name
};

constexpr ResourceSource kResources[] = {
    {114, 9, {}},
    {115, 16, {}},
    {116, 17, {}},
    {117, 18, {}},
    {125, 19, {}},
    {123, 20, {}},
    {126, 21, {}},
    {124, 22, {}},
    {127, 23, {}},
    {113, 61, {}},
    {102, 62, {}},
    {104, 63, {}},
    {101, 64, {}},
    {107, 65, {}},
    {106, 66, {}},
    {103, 67, {}},
    {105, 68, {}},
    {111, 69, {}},
    {215, 70, {}},
    {216, 71, {}},
    {220, 72, {}},
    {229, 73, {}},
    {218, 74, {}},
    {217, 75, {}},
    {219, 76, {}},
    {214, 77, {}},
    {213, 78, {}},
    {108, 79, {}},
    {226, 0, "status_background_vertical.png"},
    {227, 0, "status_logo.png"},
};

}  // namespace

int BuiltinResourceIdForSlot(int slot, bool statusVertical) {
    if (slot == 61) return statusVertical ? kResStatusBackgroundVertical : kResStatusBackground;
    for (const auto& s : kSlotResources) {
        if (slot >= s.firstSlot && slot <= s.lastSlot) return s.resourceId;
    }
    return 0;
}

std::span<const uint8_t> BuiltinResource(int resourceId) {
    for (const auto& r : kResources) {
        if (r.resourceId != resourceId) continue;
        if (r.defaultSlot) return document::DefaultSlotImage(r.defaultSlot);
        return assets::FindBuiltinPicture(r.picture);
    }
    return {};
}

}  // namespace kv::engine
