// Decoded pictures, cached by a version their owner gives them or by their encoded bytes. The
// preview rebuilds the whole control tree after every edit and for every layout it draws;
// pictures whose bytes did not change are not decoded again. A version names one picture's
// bytes for good, so a hit on it reads no bytes; a hit by content compares the bytes in full.
// Either way the result is what decoding those bytes would give. Safe to use from several
// threads; nothing is decoded while the lock is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/bitmap.h"

namespace kv::engine {

// Decodes PNG, else BMP, into a Bitmap; null when neither works.
std::shared_ptr<const Bitmap> DecodeBitmap(std::span<const uint8_t> bytes);

class DecodeCache {
public:
    // Encoded bytes, and the version that names them (0: none, found by content).
    struct Picture {
        uint64_t version = 0;
        std::span<const uint8_t> bytes;
    };

    explicit DecodeCache(size_t budgetBytes) : m_budget(budgetBytes) {}

    // The decoded picture; tint >= 0 gives a copy whose red, green and blue are replaced by
    // tint's (a pixel value), opacity kept. Null when the bytes are empty or do not decode.
    std::shared_ptr<const Bitmap> Get(const Picture& picture, int64_t tint = -1);
    // Decodes those of the pictures that are not cached yet, on up to `threads` threads (the
    // caller's included), and caches them.
    void DecodeMissing(std::span<const Picture> pictures, unsigned threads);

    uint64_t DecodeCount() const;
    void Clear();

private:
    struct Entry {
        uint64_t key = 0;  // the version, or the content hash when there is none
        uint64_t version = 0;
        int64_t tint = -1;
        std::vector<uint8_t> bytes;            // kept only when found by content
        std::shared_ptr<const Bitmap> bitmap;  // null when the bytes did not decode
        size_t cost = 0;
    };
    using List = std::list<Entry>;

    // Called with the lock held.
    const Entry* Find(uint64_t key, const Picture& picture, int64_t tint);
    void Insert(uint64_t key, const Picture& picture, int64_t tint,
                std::shared_ptr<const Bitmap> bitmap);

    mutable std::mutex m_mutex;
    List m_lru;  // most recent first
    std::unordered_multimap<uint64_t, List::iterator> m_index;
    size_t m_budget;
    size_t m_used = 0;
    uint64_t m_decodes = 0;
};

}  // namespace kv::engine
