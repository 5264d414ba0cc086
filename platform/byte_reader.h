// The one bounds-checked reader of untrusted bytes (skin files, skin images, pictures). Every
// range is checked in the overflow-free form len <= size && off <= size - len before anything is
// read; integers are assembled little-endian from bytes and records are copied with memcpy, never
// read through a cast pointer. A failed read gives false and leaves the output alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kv::platform {

inline bool RangeFits(uint64_t size, uint64_t offset, uint64_t length) {
    return length <= size && offset <= size - length;
}

// Little-endian integers from bytes the caller has already checked.
inline uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Size() const { return m_bytes.size(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    bool Has(uint64_t offset, uint64_t length) const {
        return RangeFits(m_bytes.size(), offset, length);
    }

    bool U8(uint64_t offset, uint8_t& v) const {
        if (!Has(offset, 1)) return false;
        v = m_bytes[static_cast<size_t>(offset)];
        return true;
    }
    bool U16(uint64_t offset, uint16_t& v) const {
        if (!Has(offset, 2)) return false;
        v = LoadU16(m_bytes.data() + offset);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& v) const {
        if (!Has(offset, 4)) return false;
        v = LoadU32(m_bytes.data() + offset);
        return true;
    }
    bool I32(uint64_t offset, int32_t& v) const {
        uint32_t u = 0;
        if (!U32(offset, u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // A fixed-layout record stored in its in-memory (little-endian) layout.
    template <typename T>
    bool Read(uint64_t offset, T& out) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Has(offset, sizeof(T))) return false;
        std::memcpy(&out, m_bytes.data() + offset, sizeof(T));
        return true;
    }
    // The sub-range [offset, offset + length), or an empty span when it does not fit.
    std::span<const uint8_t> Slice(uint64_t offset, uint64_t length) const {
        if (!Has(offset, length)) return {};
        return m_bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
    }

private:
    std::span<const uint8_t> m_bytes;
};

}  // namespace kv::platform
