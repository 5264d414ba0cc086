// Bounds-checked reading of untrusted bytes. Every range is checked in the overflow-free form
// len <= size && off <= size - len before anything is copied; records are copied with memcpy
// (never by casting the buffer) because they are stored in their in-memory layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kv::document {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Size() const { return m_bytes.size(); }
    bool Fits(uint64_t offset, uint64_t length) const {
        return length <= m_bytes.size() && offset <= m_bytes.size() - length;
    }
    // The sub-range [offset, offset + length), or an empty span with ok = false.
    bool Sub(uint64_t offset, uint64_t length, std::span<const uint8_t>& out) const {
        if (!Fits(offset, length)) return false;
        out = m_bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
        return true;
    }
    template <typename T>
    bool Read(uint64_t offset, T& out) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Fits(offset, sizeof(T))) return false;
        std::memcpy(&out, m_bytes.data() + offset, sizeof(T));
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
};

}  // namespace kv::document
