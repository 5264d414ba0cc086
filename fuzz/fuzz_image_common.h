// Shared body of the image fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

namespace kv::image::fuzz {

// Tighter than the real limits so each run stays fast; the checks are the same code.
inline DecodeLimits Limits() {
    DecodeLimits limits;
    limits.maxDimension = 4096;
    limits.maxDecodedBytes = 8u << 20;
    return limits;
}

inline void Exercise(const uint8_t* data, size_t size, Format format) {
    auto img = DecodeMemory(std::span<const uint8_t>(data, size), format, Limits());
    if (!img) return;
    const int w = img->Width(), h = img->Height();
    volatile uint64_t sink = img->UncompressedSize();
    const Pixel p = img->GetPixel(w - 1, h - 1);
    sink = sink + p.a;
    if (static_cast<uint64_t>(w) * h > (1u << 18)) return;

    // Draw scaled and offset into a small surface with a clip box narrower than the surface.
    constexpr int kSide = 48;
    std::vector<uint8_t> surface(kSide * kSide * 4, 0x80);
    const BgraTarget target{surface.data(), kSide, kSide, kSide * 4, 3, 2, kSide - 5, kSide - 1};
    const int seed = size > 0 ? data[size - 1] : 0;
    img->DrawInto(target, (seed % 40) - 20, (seed / 7 % 40) - 20, 1 + seed % 70, 1 + seed / 3 % 70);
    img->DrawInto(target, 0, 0, w, h);

    const Image part = img->Crop(w / 3, h / 4, w - w / 5, h);
    const Image scaled = img->Resample(1 + w / 2, 1 + h * 2 % 300);
    Image canvas = CreateCanvas(2 * w + 1, h);
    PasteAt(canvas, *img, -(w / 2));
    PasteAt(canvas, scaled, w);
    PasteAt(canvas, part, 2 * w);

    std::vector<uint8_t> png;
    if (EncodePng(canvas, png)) {
        auto back = DecodeMemory(png, Format::Png);
        if (!back || back->Width() != canvas.Width()) __builtin_trap();
    }
    if (EncodePng(*img, png)) {
        auto back = DecodeMemory(png, Format::Png);
        if (!back || back->GetPixel(0, 0) != img->GetPixel(0, 0)) __builtin_trap();
    }
}

}  // namespace kv::image::fuzz
