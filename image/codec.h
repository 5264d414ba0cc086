// Internal to the image facility: the per-format decoders and the helpers they share.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "image/image.h"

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

// Bounds-checked little-endian reads over untrusted bytes. Every range test has the
// overflow-free form len <= size && off <= size - len; a failed read gives false and leaves
// the output alone.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Size() const { return m_bytes.size(); }
    bool Has(size_t off, size_t len) const {
        return len <= m_bytes.size() && off <= m_bytes.size() - len;
    }
    bool U8(size_t off, uint8_t& v) const {
        if (!Has(off, 1)) return false;
        v = m_bytes[off];
        return true;
    }
    bool U16(size_t off, uint16_t& v) const {
        if (!Has(off, 2)) return false;
        v = static_cast<uint16_t>(m_bytes[off] | (m_bytes[off + 1] << 8));
        return true;
    }
    bool U32(size_t off, uint32_t& v) const {
        if (!Has(off, 4)) return false;
        v = static_cast<uint32_t>(m_bytes[off]) | (static_cast<uint32_t>(m_bytes[off + 1]) << 8) |
            (static_cast<uint32_t>(m_bytes[off + 2]) << 16) |
            (static_cast<uint32_t>(m_bytes[off + 3]) << 24);
        return true;
    }
    bool I32(size_t off, int32_t& v) const {
        uint32_t u;
        if (!U32(off, u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // The sub-range [off, off + len), or an empty span when it does not fit.
    std::span<const uint8_t> Slice(size_t off, size_t len) const {
        if (!Has(off, len)) return {};
        return m_bytes.subspan(off, len);
    }
    const uint8_t* Data() const { return m_bytes.data(); }

private:
    std::span<const uint8_t> m_bytes;
};

}  // namespace kv::image::detail
