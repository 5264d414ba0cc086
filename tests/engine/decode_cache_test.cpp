// The decoded-picture cache: pictures decoded up front on several threads are the same as
// decoded one by one, broken ones are skipped, and hits by version or by content.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/skin_document.h"
#include "engine/decode_cache.h"
#include "engine_fixtures.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"

namespace kv::engine::test {
namespace {

// Pictures of several sizes with detail in every row, and two that do not decode: a PNG cut
// in the middle and bytes that are no picture at all.
std::vector<std::vector<uint8_t>> Pictures() {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < 10; ++i) {
        const int w = 40 + 37 * i, h = 30 + 23 * i;
        out.push_back(Png(w, h, [i](int x, int y) {
            return 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 13 + i) * 2654435761u >> 8);
        }));
    }
    std::vector<uint8_t> cut = out[5];
    cut.resize(cut.size() / 2);
    out.push_back(cut);
    out.push_back(std::vector<uint8_t>(500, 0x42));
    return out;
}

TEST(DecodeCache, ParallelDecodingGivesTheSamePixelsAsSerial) {
    const auto pictures = Pictures();
    for (const bool versioned : {false, true}) {
        DecodeCache cache(256u << 20);
        std::vector<DecodeCache::Picture> list;
        for (size_t i = 0; i < pictures.size(); ++i)
            list.push_back({versioned ? 1000 + i : 0, pictures[i]});
        cache.DecodeMissing(list, 4);
        EXPECT_EQ(cache.DecodeCount(), pictures.size());
        cache.DecodeMissing(list, 4);  // all there: nothing decoded again
        EXPECT_EQ(cache.DecodeCount(), pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            const auto serial = DecodeBitmap(pictures[i]);
            const auto parallel = cache.Get(list[i]);
            ASSERT_EQ(serial == nullptr, parallel == nullptr) << i;
            if (!serial) continue;
            EXPECT_EQ(serial->width, parallel->width) << i;
            EXPECT_EQ(serial->height, parallel->height) << i;
            EXPECT_TRUE(serial->pixels == parallel->pixels) << i;
        }
        EXPECT_FALSE(cache.Get(list[10])) << "a cut picture is skipped";
        EXPECT_FALSE(cache.Get(list[11]));
        EXPECT_EQ(cache.DecodeCount(), pictures.size()) << "failures are cached too";
    }
}

TEST(DecodeCache, AVersionNamesBytesAndContentIsCompared) {
    const auto a = Png(4, 4, [](int, int) { return 0xFFFF0000u; });
    const auto b = Png(4, 4, [](int, int) { return 0xFF0000FFu; });
    DecodeCache cache(1u << 20);
    // Without a version, equal bytes hit and other bytes miss.
    EXPECT_EQ(cache.Get({0, a})->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(cache.Get({0, b})->At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(cache.DecodeCount(), 2u);
    EXPECT_EQ(cache.Get({0, std::vector<uint8_t>(a)}), cache.Get({0, a}));
    EXPECT_EQ(cache.DecodeCount(), 2u);
    // Versions are separate keys; a tinted copy keeps opacity and takes the tint's colour.
    EXPECT_EQ(cache.Get({7, a})->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(cache.Get({8, a}, 0x00123456)->At(1, 1), 0xFF123456u);
    EXPECT_EQ(cache.DecodeCount(), 4u);
    EXPECT_EQ(cache.Get({8, a}, 0x00123456), cache.Get({8, a}, 0x00123456));
    EXPECT_EQ(cache.DecodeCount(), 4u);
}

// Through the engine: a heavy skin with a broken background and a broken status bar draws
// the same sheet whether its pictures are decoded up front on four threads or on one, and the
// broken pictures are left out.
TEST_F(EngineTest, UpFrontDecodingOnSeveralThreadsDrawsTheSameSheet) {
    const auto pictures = Pictures();
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    for (int slot = 9; slot <= 14; ++slot) doc.SetSlotBytes(slot, pictures[slot - 5]);
    doc.SetSlotBytes(10, pictures[10]);  // cut: the vertical window has no background
    doc.SetSlotBytes(61, pictures[11]);  // no picture: the status bar neither
    EngineResources& res = EngineResources::Get();
    auto draw = [&](unsigned threads) {
        res.ClearDecodeCache();
        res.SetDecodeThreads(threads);
        gfx::Surface target(1024, 1024), composition(1024, 2048);
        doc.BuildSkinBlob(0);
        scenes::DrawPreviewSheet(doc, GetInputSkin(), scenes::SheetRequest{}, target, composition);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < composition.Height(); ++y)
            pixels.insert(pixels.end(), composition.Row(y), composition.Row(y) + 1024);
        return pixels;
    };
    const uint64_t start = res.DecodeCount();
    const std::vector<uint32_t> serial = draw(1);
    const uint64_t afterSerial = res.DecodeCount();
    const std::vector<uint32_t> parallel = draw(4);
    res.SetDecodeThreads(0);
    EXPECT_EQ(res.DecodeCount() - afterSerial, afterSerial - start) << "each picture once";
    EXPECT_TRUE(serial == parallel);
    EXPECT_TRUE(std::any_of(parallel.begin(), parallel.end(), [](uint32_t p) { return p != 0; }));
    EXPECT_FALSE(res.DecodeSlot(61));
    EXPECT_FALSE(res.ImageBytes(61).empty());
}

}  // namespace
}  // namespace kv::engine::test
