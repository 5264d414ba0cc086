/*
 * Allocates or borrows 32-bit pixel storage, then copies, fills and hands out its rows. An owned
 * surface keeps its buffer in m_storage with m_bits pointing into it; a borrowed one sets only
 * m_bits, and every other member works through m_bits, m_stride and m_clip alike. A surface that
 * fails any size or alignment check stays default-constructed, with null m_bits, which IsValid
 * reports.
 */
#include "engine/gfx/surface.h"

#include <cstring>
#include <utility>

namespace kv::gfx {

namespace {

bool SizesAllowed(int width, int height) {
    // Example: 32767 x 32767 passes the side limits but needs about 4.3 GB, over the 512 MiB cap,
    // so it is refused.
    return width >= 1 && height >= 1 && width <= kMaxSurfaceDimension &&
           height <= kMaxSurfaceDimension &&
           uint64_t(width) * uint64_t(height) * 4 <= kMaxSurfaceBytes;
}

}  // namespace

Surface::Surface(int width, int height) {
    if (!SizesAllowed(width, height)) return;
    // calloc rather than a zero-filled vector: fresh pages are already zero, so nothing is
    // written (or made resident) until it is drawn.
    m_storage.reset(static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), 4)));
    if (!m_storage) return;
    m_bits = reinterpret_cast<uint8_t*>(m_storage.get());
    m_width = width;
    m_height = height;
    m_stride = width * 4;
    m_clip = Bounds();
}

Surface Surface::Wrap(uint8_t* bits, int width, int height, int stride) {
    Surface s;
    if (!bits || !SizesAllowed(width, height)) return s;
    // Rows are read as uint32_t words, so the start and every row must be 4-byte aligned, and a
    // row must hold at least width pixels.
    if (reinterpret_cast<uintptr_t>(bits) % 4 != 0 || stride % 4 != 0 || stride / 4 < width) {
        return s;
    }
    s.m_bits = bits;
    s.m_width = width;
    s.m_height = height;
    s.m_stride = stride;
    s.m_clip = s.Bounds();
    return s;
}

Surface::Surface(Surface&& other) noexcept {
    *this = std::move(other);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    // Moving the storage keeps its buffer, so an owned m_bits stays valid.
    m_storage = std::move(other.m_storage);
    m_bits = std::exchange(other.m_bits, nullptr);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_stride = std::exchange(other.m_stride, 0);
    m_clip = std::exchange(other.m_clip, Rect{});
    return *this;
}

uint32_t Surface::Pixel(int x, int y) const {
    if (!Bounds().Contains(x, y)) return 0;
    return Row(y)[x];
}

void Surface::SetPixel(int x, int y, uint32_t argb) {
    if (!Bounds().Contains(x, y)) return;
    Row(y)[x] = argb;
}

image::BgraTarget Surface::Target() {
    image::BgraTarget t;
    if (!IsValid()) return t;
    t.bits = m_bits;
    t.width = m_width;
    t.height = m_height;
    t.stride = m_stride;
    t.clipLeft = m_clip.left;
    t.clipTop = m_clip.top;
    t.clipRight = m_clip.right;
    t.clipBottom = m_clip.bottom;
    return t;
}

void Surface::Fill(const Rect& area, uint32_t argb) {
    // Intersect gives an all-zero rectangle when area misses the clip box, so the loop then runs
    // no rows.
    Rect a = Intersect(area, m_clip);
    for (int y = a.top; y < a.bottom; ++y) {
        uint32_t* row = Row(y);
        std::fill(row + a.left, row + a.right, argb);
    }
}

Surface Surface::Copy(const Rect& area) const {
    // Only the bounds limit the copy; the clip box is ignored, and the new surface clips to its
    // own full size.
    Rect a = Intersect(area, Bounds());
    if (a.IsEmpty()) return {};
    Surface out(a.Width(), a.Height());
    if (!out.IsValid()) return out;
    for (int y = a.top; y < a.bottom; ++y) {
        std::memcpy(out.Row(y - a.top), Row(y) + a.left, size_t(a.Width()) * 4);
    }
    return out;
}

void Surface::CopyFrom(const Surface& source, int x, int y) {
    if (!source.IsValid()) return;
    // 64-bit so that far-away positions cannot overflow.
    int64_t l = std::max<int64_t>(x, m_clip.left), t = std::max<int64_t>(y, m_clip.top);
    int64_t r = std::min<int64_t>(int64_t(x) + source.Width(), m_clip.right);
    int64_t b = std::min<int64_t>(int64_t(y) + source.Height(), m_clip.bottom);
    if (l >= r || t >= b) return;
    Rect a{int(l), int(t), int(r), int(b)};
    for (int row = a.top; row < a.bottom; ++row) {
        // source.Row(row - y) and a.left - x turn surface coordinates back into the source's own,
        // which the clipping above keeps inside the source.
        std::memcpy(Row(row) + a.left, source.Row(row - y) + (a.left - x), size_t(a.Width()) * 4);
    }
}

}  // namespace kv::gfx
