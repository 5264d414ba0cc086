/*
 * Maps an image slot number to the file name of its built-in default picture, and looks that name
 * up among the embedded pictures. DefaultSlotImage asks DefaultSlotImageName first, so a slot
 * without a name never reaches the asset lookup.
 */
#include "document/default_images.h"

#include "assets/builtin_pictures.h"

namespace kv::document {

std::string_view DefaultSlotImageName(int slot) {
    // clang-format off
    switch (slot) {
        // Slots 9 through 15 share one picture. The layout defaults use 9 and 10 as one-window
        // backgrounds and 11..14 as split-window backgrounds.
        case 9: case 10: case 11: case 12: case 13: case 14: case 15:
            return "panel_window.png";
        case 16: return "page_next.png";
        case 17: return "page_previous.png";
        case 18: return "split_line.png";
        case 19: return "cloud_waiting.png";
        case 20: return "cloud_small.png";
        case 21: return "cloud_plain.png";
        case 22: return "cloud_failed.png";
        case 23: return "cloud_star.png";
        case 61: return "panel_status.png";
        case 62: return "status_chinese.png";
        case 63: return "status_english.png";
        case 64: return "status_caps_lock.png";
        case 65: return "status_half_width.png";
        case 66: return "status_full_width.png";
        case 67: return "status_chinese_punctuation.png";
        case 68: return "status_english_punctuation.png";
        case 69: return "status_soft_keyboard.png";
        // Both account states show the same picture; the status bar defaults give the account
        // button the slots 71 and 70.
        case 70: case 71: return "status_account.png";
        case 72: return "status_skin_panel.png";
        case 73: return "status_symbol_panel.png";
        case 74: return "status_search.png";
        case 75: return "status_full_pinyin.png";
        case 76: return "status_double_pinyin.png";
        case 77: return "status_simplified.png";
        case 78: return "status_traditional.png";
        case 79: return "status_settings.png";
        // Any other slot, including every custom-picture slot, gets an empty name.
        default: return {};
    }
    // clang-format on
}

std::span<const uint8_t> DefaultSlotImage(int slot) {
    const std::string_view name = DefaultSlotImageName(slot);
    // An empty name short-cuts to an empty span before any asset search.
    if (name.empty()) return {};
    return kv::assets::FindBuiltinPicture(name);
}

}  // namespace kv::document
