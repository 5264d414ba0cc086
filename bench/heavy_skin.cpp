/*
 * Builds a skin document full of pictures for the heavy benchmarks: six 800 x 600 pictures, one 24
 * x 20 picture, and five 32 x 32 custom images for each of seven windows. It also turns on every
 * toolbox item, both split lines and status elements 38 to 48. Each picture is a seeded noisy
 * gradient encoded as PNG, and Attach marks its slot included and stores its bytes.
 */
#include "heavy_skin.h"

#include <utility>

#include "document/skin_file.h"
#include "image/image.h"

namespace kv::bench {

namespace {

// A picture of the given size with enough detail that PNG cannot shrink it to nothing.
std::vector<uint8_t> MakePng(int width, int height, uint32_t seed) {
    kv::image::Image image = kv::image::Image::Make(width, height, 24);
    uint8_t* s = image.Samples();
    // A linear congruential generator seeded by slot, so each picture differs but every build
    // makes the same bytes.
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* p = s + (static_cast<size_t>(y) * width + x) * 3;
            // Each channel is a gradient plus 0 to 15 of noise from the generator's high bits, and
            // the values wrap at 256.
            p[0] = static_cast<uint8_t>(x * 255 / width + (state >> 28));
            p[1] = static_cast<uint8_t>(y * 255 / height + (state >> 24 & 15));
            p[2] = static_cast<uint8_t>((x + y) + (state >> 20 & 15));
        }
    }
    std::vector<uint8_t> png;
    kv::image::EncodePng(image, png);
    return png;
}

}  // namespace

HeavySkin::HeavySkin() {
    using kv::document::ImageRecord;
    kv::document::SignHeader(skin.header);
    for (int slot = 9; slot <= 14; ++slot) Attach(slot, MakePng(800, 600, slot));
    Attach(25, MakePng(24, 20, 25));
    for (bool& shown : skin.toolboxShown) shown = true;
    skin.splitLineEnabled[0] = skin.splitLineEnabled[1] = true;
    auto custom = [this](ImageRecord* records, int firstSlot) {
        for (int i = 0; i < 5; ++i) {
            // Custom images 0 to 4 get 0, 4, 8, 12 and 16 as their second placement value, and a
            // 32 x 32 size that matches their pictures.
            records[i].placement = {0, static_cast<int16_t>(4 * i), 2, 32, 32};
            Attach(firstSlot + i, MakePng(32, 32, static_cast<uint32_t>(firstSlot + i)));
        }
    };
    custom(skin.horizontalWindow.customImages, 26);
    custom(skin.verticalWindow.customImages, 31);
    custom(skin.horizontalSplitWindow.compositionImages, 36);
    custom(skin.horizontalSplitWindow.candidateImages, 41);
    custom(skin.verticalSplitWindow.compositionImages, 46);
    custom(skin.verticalSplitWindow.candidateImages, 51);
    custom(skin.statusBar.customImages, 81);
    for (int id = 38; id <= 48; ++id) skin.SetStatusElementEnabled(id, true);
}

void HeavySkin::Attach(int slot, std::vector<uint8_t> bytes) {
    skin.slotIncluded[slot] = true;
    skin.SetSlotBytes(slot, bytes);
}

}  // namespace kv::bench
