// Internal to the image facility: the per-format decoders and the helpers they share.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "image/image.h"
#include "platform/byte_reader.h"

namespace kv::image::detail {

// Limits as given by the caller, never looser than the facility's own.
DecodeLimits Effective(const DecodeLimits& limits);

// True when a width x height picture with bytesPerPixel decoded bytes per pixel (samples plus
// opacity) stays within the limits. All arithmetic in 64 bits, so nothing can wrap.
bool SizeAllowed(int64_t width, int64_t height, int bytesPerPixel, const DecodeLimits& limits);

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, const DecodeLimits& limits);
std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, const DecodeLimits& limits);
std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes, const DecodeLimits& limits);
std::optional<Image> DecodeGif(std::span<const uint8_t> bytes, const DecodeLimits& limits);

struct ImageAccess {
    // Palette depths share one byte per sample, so a decoder can settle the depth after
    // decoding without copying. Every sample must already be below 1 << bpp.
    static void SetPaletteDepth(Image& img, int bpp) {
        if (img.m_bpp != 24 && (bpp == 1 || bpp == 4 || bpp == 8)) img.m_bpp = bpp;
    }
};

// The decoders read their input through the shared bounds-checked reader.
using platform::ByteReader;

}  // namespace kv::image::detail
