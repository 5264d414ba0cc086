// Reading fixed-layout records out of untrusted skin bytes: every read is range-checked in the
// overflow-free form and copies the bytes, so nothing is read through a misaligned pointer or
// beyond the view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kv::engine {

inline bool RangeFits(size_t size, size_t offset, size_t length) {
    return length <= size && offset <= size - length;
}

// Copies sizeof(T) bytes at offset into out; false (out untouched) when they do not fit.
template <class T>
bool ReadRecord(std::span<const uint8_t> bytes, size_t offset, T* out) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!RangeFits(bytes.size(), offset, sizeof(T))) return false;
    std::memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}

inline uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Little-endian integers at offset; false when they do not fit.
inline bool ReadU16(std::span<const uint8_t> bytes, size_t offset, uint16_t* out) {
    if (!RangeFits(bytes.size(), offset, 2)) return false;
    *out = LoadU16(bytes.data() + offset);
    return true;
}
inline bool ReadU32(std::span<const uint8_t> bytes, size_t offset, uint32_t* out) {
    if (!RangeFits(bytes.size(), offset, 4)) return false;
    *out = LoadU32(bytes.data() + offset);
    return true;
}
inline bool ReadI32(std::span<const uint8_t> bytes, size_t offset, int32_t* out) {
    uint32_t v = 0;
    if (!ReadU32(bytes, offset, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

}  // namespace kv::engine
