// The engine's built-in pictures, looked up by the resource ids that image slots map to when a
// skin does not carry its own pictures (the built-in default skin, or a slot a blob lacks).
#pragma once

#include <cstdint>
#include <span>

namespace kv::engine {

// Resource ids of the pictures that depend on settings.
inline constexpr int kResStatusBackground = 113;
inline constexpr int kResStatusBackgroundVertical = 226;

// The resource id for an image slot: 0 when the slot has none. statusVertical picks the
// vertical status bar background for slot 61.
int BuiltinResourceIdForSlot(int slot, bool statusVertical);

// The PNG bytes of a resource id; empty when the store has no such picture.
std::span<const uint8_t> BuiltinResource(int resourceId);

}  // namespace kv::engine
