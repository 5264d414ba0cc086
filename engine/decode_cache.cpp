/*
 * Decodes PNG or BMP bytes into 32-bit bitmaps and keeps them in a size-bounded cache with
 * least-recently-used eviction. Each entry is keyed by the picture's version when it has one, or
 * by a content hash otherwise. A list holds entries newest first and a multimap from key to list
 * position finds them, so a hash collision only adds a candidate that Find rejects. Get looks up
 * under the mutex, decodes outside it and re-checks before inserting. Tinted copies are made from
 * the cached plain bitmap and cached as entries of their own.
 */
#include "engine/decode_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "image/image.h"

namespace kv::engine {

namespace {

// A fast 64-bit content hash (8 bytes per step, multiply-xorshift mixing); collisions only cost
// a byte comparison.
uint64_t HashRange(std::span<const uint8_t> bytes) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    // Folding the length into the seed keeps inputs that differ only by trailing zero bytes apart,
    // since the packed tail word alone cannot tell them apart.
    uint64_t h = 0x243F6A8885A308D3ull ^ (bytes.size() * kMul);
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, bytes.data() + i, 8);
        h = (h ^ (v * kMul)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    // The last 0 to 7 bytes are packed little-endian into one word; an empty input still passes
    // through this final mix.
    for (size_t k = 0; i < bytes.size(); ++i, ++k) tail |= uint64_t(bytes[i]) << (8 * k);
    h = (h ^ (tail * kMul)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

// Large pictures (window backgrounds) are looked up at every reload of the preview; hashing
// their ends and evenly spaced blocks is enough to tell them apart, since a hit still compares
// every byte.
uint64_t HashBytes(std::span<const uint8_t> bytes) {
    constexpr size_t kWhole = 64 << 10, kEnd = 8 << 10, kBlock = 256, kBlocks = 64;
    if (bytes.size() <= kWhole) return HashRange(bytes);
    uint64_t h = HashRange(bytes.first(kEnd)) ^ HashRange(bytes.last(kEnd)) * 3;
    // The first block starts at 0 and the last at step * 63, which is at most size - 256, so every
    // block lies inside the bytes. For example, 1 MiB gives step (1048576 - 256) / 63 = 16640.
    const size_t step = (bytes.size() - kBlock) / (kBlocks - 1);
    for (size_t i = 0; i < kBlocks; ++i) {
        h = (h ^ HashRange(bytes.subspan(i * step, kBlock))) * 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 31);
}

Bitmap FromImage(const image::Image& img) {
    Bitmap bm;
    bm.width = img.Width();
    bm.height = img.Height();
    const size_t n = static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height);
    bm.pixels.resize(n);
    // This path reads three samples per pixel straight from the sample buffer. Opacity is used
    // only when its length equals the pixel count; otherwise every pixel is opaque. Other depths
    // and colour-keyed images go through GetPixel.
    if (img.BitsPerPixel() == 24 && !img.ColourKey()) {
        const uint8_t* s = img.Samples();
        const std::vector<uint8_t>& alpha = img.Opacity();
        const bool hasAlpha = alpha.size() == n;
        for (size_t i = 0; i < n; ++i, s += 3) {
            const uint32_t a = hasAlpha ? alpha[i] : 255u;
            bm.pixels[i] = a << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        }
        return bm;
    }
    for (int y = 0; y < bm.height; ++y) {
        for (int x = 0; x < bm.width; ++x) {
            const image::Pixel p = img.GetPixel(x, y);
            bm.pixels[static_cast<size_t>(y) * bm.width + x] =
                uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        }
    }
    return bm;
}

}  // namespace

std::shared_ptr<const Bitmap> DecodeBitmap(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    // A PNG is decoded straight into the bitmap's pixel layout.
    if (std::optional<image::Argb32Picture> png = image::DecodePngArgb32(bytes)) {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = png->width;
        bitmap->height = png->height;
        bitmap->pixels = std::move(png->pixels);
        return bitmap;
    }
    std::optional<image::Image> img = image::DecodeMemory(bytes, image::Format::Bmp);
    if (!img || !img->IsValid()) return nullptr;
    return std::make_shared<const Bitmap>(FromImage(*img));
}

namespace {

uint64_t KeyOf(const DecodeCache::Picture& p) {
    // Versions are small consecutive numbers; mixing spreads them over the buckets.
    return p.version ? p.version * 0x9E3779B97F4A7C15ull : HashBytes(p.bytes);
}

}  // namespace

const DecodeCache::Entry* DecodeCache::Find(uint64_t key, const Picture& picture, int64_t tint) {
    auto [it, end] = m_index.equal_range(key);
    for (; it != end; ++it) {
        Entry& e = *it->second;
        // Content entries always have version 0 and versioned entries never do, and versions are
        // compared here, so a content hash equal to a mixed version cannot match the wrong entry.
        if (e.tint != tint || e.version != picture.version) continue;
        // Entries found by content keep their own copy of the bytes, so a hit compares every byte
        // rather than trusting the hash.
        if (picture.version == 0 &&
            (e.bytes.size() != picture.bytes.size() ||
             std::memcmp(e.bytes.data(), picture.bytes.data(), picture.bytes.size()) != 0)) {
            continue;
        }
        // A hit moves to the front of the list; splice keeps list iterators valid, so the index
        // needs no update.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return &e;
    }
    return nullptr;
}

void DecodeCache::Insert(uint64_t key, const Picture& picture, int64_t tint,
                         std::shared_ptr<const Bitmap> bitmap) {
    Entry e;
    e.key = key;
    e.version = picture.version;
    e.tint = tint;
    if (picture.version == 0) e.bytes.assign(picture.bytes.begin(), picture.bytes.end());
    // Cost counts the kept bytes, four bytes per pixel and a fixed 64. For example, a versioned
    // 100 x 50 picture costs 5000 * 4 + 64 = 20064.
    e.cost = e.bytes.size() + (bitmap ? bitmap->pixels.size() * 4 : 0) + 64;
    e.bitmap = std::move(bitmap);
    m_used += e.cost;
    m_lru.push_front(std::move(e));
    m_index.emplace(key, m_lru.begin());
    // Evict the least recently used pictures beyond the budget, but always keep the newest.
    while (m_used > m_budget && m_lru.size() > 1) {
        auto last = std::prev(m_lru.end());
        // Several entries can share a key (other tints, or hash collisions), so the one whose
        // iterator is the list's last is searched for among them.
        auto [it, end] = m_index.equal_range(last->key);
        for (; it != end; ++it) {
            if (it->second == last) {
                m_index.erase(it);
                break;
            }
        }
        m_used -= last->cost;
        m_lru.erase(last);
    }
}

std::shared_ptr<const Bitmap> DecodeCache::Get(const Picture& picture, int64_t tint) {
    // Empty bytes are answered before hashing and are never cached.
    if (picture.bytes.empty()) return nullptr;
    const uint64_t key = KeyOf(picture);
    std::shared_ptr<const Bitmap> plain;
    bool havePlain = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const Entry* e = Find(key, picture, tint)) return e->bitmap;
        if (tint >= 0) {
            // For a tinted request, a cached plain decode of the same picture is reused, so a new
            // tint only copies pixels.
            if (const Entry* e = Find(key, picture, -1)) {
                plain = e->bitmap;
                havePlain = true;
            }
        }
    }
    if (!havePlain) {
        plain = DecodeBitmap(picture.bytes);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted even when another thread's entry wins below, so this counts decodes performed,
        // not entries stored.
        ++m_decodes;
        // Another thread may have decoded the same picture meanwhile; one entry is enough.
        if (const Entry* e = Find(key, picture, -1))
            plain = e->bitmap;
        else
            Insert(key, picture, -1, plain);
    }
    // A picture that does not decode gives null for every tint, and no tinted entry is stored.
    if (tint < 0 || !plain) return plain;

    auto tinted = std::make_shared<Bitmap>(*plain);
    const uint32_t rgb = static_cast<uint32_t>(tint) & 0x00FFFFFFu;
    // Only the low 24 bits of tint are used and each pixel's top byte is kept; for example, tint
    // 0x336699 turns 0x80FFFFFF into 0x80336699.
    for (uint32_t& p : tinted->pixels) p = (p & 0xFF000000u) | rgb;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const Entry* e = Find(key, picture, tint)) return e->bitmap;
    Insert(key, picture, tint, tinted);
    return tinted;
}

void DecodeCache::DecodeMissing(std::span<const Picture> pictures, unsigned threads) {
    std::vector<Picture> missing;
    size_t missingBytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Picture& p : pictures) {
            // Only the plain decode is looked up; pictures already cached are left out of both the
            // work list and its byte total.
            if (p.bytes.empty() || Find(KeyOf(p), p, -1)) continue;
            missing.push_back(p);
            missingBytes += p.bytes.size();
        }
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread claims the next index from the shared counter until the list runs out, so
        // each missing picture is handed to exactly one Get call.
        for (size_t i; (i = next.fetch_add(1)) < missing.size();) Get(missing[i]);
    };
    // Starting a thread costs about as much as decoding a few kilobytes of PNG, so small
    // pictures are decoded on the caller's thread alone.
    constexpr size_t kBytesPerThread = 64u << 10;
    // For example, 4 threads with three missing pictures of 200 KiB in all gives min(4, 3, 3) = 3,
    // so two helpers join the caller. Under 64 KiB in all gives 0, and the caller works alone.
    const size_t useful =
        std::min<size_t>({threads, missing.size(), missingBytes / kBytesPerThread});
    const size_t helpers = useful > 1 ? useful - 1 : 0;
    // The pool is declared after missing and next, so its threads are joined when it is destroyed,
    // before the data they read goes away.
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
}

uint64_t DecodeCache::DecodeCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

void DecodeCache::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lru.clear();
    m_index.clear();
    // The decode count is not reset.
    m_used = 0;
}

}  // namespace kv::engine
