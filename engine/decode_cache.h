// Decoded pictures cached by their encoded bytes. The preview rebuilds the whole control tree
// after every edit and for every layout it draws; pictures whose bytes did not change are not
// decoded again. A hit compares the bytes in full, so the result is always what decoding those
// bytes would give.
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
    explicit DecodeCache(size_t budgetBytes) : m_budget(budgetBytes) {}

    // The picture for these bytes; tint >= 0 gives a copy whose red, green and blue are
    // replaced by tint's (a pixel value), opacity kept. Null when the bytes do not decode.
    std::shared_ptr<const Bitmap> Get(std::span<const uint8_t> bytes, int64_t tint = -1);

    uint64_t DecodeCount() const;
    void Clear();

private:
    struct Entry {
        uint64_t hash = 0;
        int64_t tint = -1;
        std::vector<uint8_t> bytes;
        std::shared_ptr<const Bitmap> bitmap;  // null when the bytes did not decode
        size_t cost = 0;
    };
    using List = std::list<Entry>;

    std::shared_ptr<const Bitmap> Find(uint64_t hash, std::span<const uint8_t> bytes, int64_t tint,
                                       bool* found);
    void Insert(uint64_t hash, std::span<const uint8_t> bytes, int64_t tint,
                std::shared_ptr<const Bitmap> bitmap);

    mutable std::mutex m_mutex;
    List m_lru;  // most recent first
    std::unordered_multimap<uint64_t, List::iterator> m_index;
    size_t m_budget;
    size_t m_used = 0;
    uint64_t m_decodes = 0;
};

}  // namespace kv::engine
