// The 192-byte settings block a host hands to the engine. The engine copies it whole and compares
// it as 48 little-endian 32-bit words, so it stays byte-packed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::engine {

#pragma pack(push, 1)
struct SkinSettings {
    uint8_t reserved0[8];
    uint32_t buttonMask;         // status buttons of the built-in default skin
    uint32_t themeColor;         // theme of the built-in default skin, tint of built-in icons
    uint8_t statusVertical;      // 1: the built-in status bar is vertical
    uint8_t windowMode;          // 0..3
    uint8_t fontSizeOverride;    // replaces the skin's font sizes when not 0
    char installedSkinName[32];  // UTF-8, zero padded; empty: the built-in default skin
    char16_t faceOverride[32];   // replaces chineseFontFace when its first unit is not 0
    char16_t latinFaceOverride[32];
    uint8_t reserved179[13];
};
#pragma pack(pop)

static_assert(sizeof(SkinSettings) == 192);
static_assert(offsetof(SkinSettings, buttonMask) == 8);
static_assert(offsetof(SkinSettings, themeColor) == 12);
static_assert(offsetof(SkinSettings, statusVertical) == 16);
static_assert(offsetof(SkinSettings, windowMode) == 17);
static_assert(offsetof(SkinSettings, fontSizeOverride) == 18);
static_assert(offsetof(SkinSettings, installedSkinName) == 19);
static_assert(offsetof(SkinSettings, faceOverride) == 51);
static_assert(offsetof(SkinSettings, latinFaceOverride) == 115);
static_assert(offsetof(SkinSettings, reserved179) == 179);

}  // namespace kv::engine
