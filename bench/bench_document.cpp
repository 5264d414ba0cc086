// Building the skin image against a plain copy of the same number of bytes, on the new default
// skin and on a heavy one; saving and opening the heavy skin.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "image/image.h"
#include "ratio.h"

namespace {

using namespace kv::document;

// A picture of the given size with enough detail that PNG cannot shrink it to nothing.
std::vector<uint8_t> MakePng(int width, int height, uint32_t seed) {
    kv::image::Image image = kv::image::Image::Make(width, height, 24);
    uint8_t* s = image.Samples();
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* p = s + (static_cast<size_t>(y) * width + x) * 3;
            p[0] = static_cast<uint8_t>(x * 255 / width + (state >> 28));
            p[1] = static_cast<uint8_t>(y * 255 / height + (state >> 24 & 15));
            p[2] = static_cast<uint8_t>((x + y) + (state >> 20 & 15));
        }
    }
    std::vector<uint8_t> png;
    kv::image::EncodePng(image, png);
    return png;
}

// Six 800 x 600 window backgrounds, every custom picture, toolbox, split lines and every
// status element on.
struct HeavySkin {
    HeavySkin() {
        SignHeader(skin.header);
        for (int slot = 9; slot <= 14; ++slot) Attach(slot, MakePng(800, 600, slot));
        Attach(25, MakePng(24, 20, 25));
        for (bool& shown : skin.toolboxShown) shown = true;
        skin.splitLineEnabled[0] = skin.splitLineEnabled[1] = true;
        auto custom = [this](ImageRecord* records, int firstSlot) {
            for (int i = 0; i < 5; ++i) {
                records[i].placement = {0, static_cast<int16_t>(4 * i), 2, 32, 32};
                Attach(firstSlot + i, MakePng(32, 32, static_cast<uint32_t>(firstSlot + i)));
            }
        };
        custom(skin.horizontalWindow.customImages, 26);
        custom(skin.verticalWindow.customImages, 31);
        custom(skin.horizontalSplitWindow.compositionImages, 36);
        custom(skin.horizontalSplitWindow.candidateImages, 41);
        custom(skin.verticalSplitWindow.compositionImages, 46);
        custom(skin.verticalSplitWindow.candidateImages, 51);
        custom(skin.statusBar.customImages, 81);
        for (int id = 38; id <= 48; ++id) skin.SetStatusElementEnabled(id, true);
    }
    void Attach(int slot, std::vector<uint8_t> bytes) {
        pictures.push_back(std::move(bytes));
        skin.slotIncluded[slot] = true;
        skin.SetSlotData(slot, pictures.back().data(),
                         static_cast<uint32_t>(pictures.back().size()));
    }
    std::vector<std::vector<uint8_t>> pictures = [] {
        std::vector<std::vector<uint8_t>> v;
        v.reserve(64);  // slots point into these buffers; they must not move
        return v;
    }();
    SkinDocument skin;
};

HeavySkin& Heavy() {
    static HeavySkin heavy;
    return heavy;
}

void BuildLoop(benchmark::State& state, SkinDocument& skin) {
    skin.BuildSkinBlob(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(skin.BuildSkinBlob(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(skin.LastBlob().size()));
}

// The floor: copying as many bytes as the blob holds, from a buffer to a buffer.
void CopyLoop(benchmark::State& state, SkinDocument& skin) {
    skin.BuildSkinBlob(0);
    const size_t size = skin.LastBlob().size();
    std::vector<uint8_t> from(skin.LastBlob().begin(), skin.LastBlob().end());
    std::unique_ptr<uint8_t[]> to(new uint8_t[size]);
    for (auto _ : state) {
        std::memcpy(to.get(), from.data(), size);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_BuildSkinBlobDefault(benchmark::State& state) {
    SkinDocument skin;
    BuildLoop(state, skin);
}
void BM_BuildSkinBlobDefaultFloor(benchmark::State& state) {
    SkinDocument skin;
    CopyLoop(state, skin);
}
void BM_BuildSkinBlobHeavy(benchmark::State& state) {
    BuildLoop(state, Heavy().skin);
}
void BM_BuildSkinBlobHeavyFloor(benchmark::State& state) {
    CopyLoop(state, Heavy().skin);
}

void BM_SaveHeavySkin(benchmark::State& state) {
    std::vector<uint8_t> file;
    for (auto _ : state) {
        if (!Heavy().skin.SaveToBytes(file)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_OpenHeavySkin(benchmark::State& state) {
    std::vector<uint8_t> file;
    Heavy().skin.SaveToBytes(file);
    SkinDocument skin;
    for (auto _ : state) {
        if (!skin.OpenFromBytes(file)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_BuildSkinBlobDefault);
BENCHMARK(BM_BuildSkinBlobDefaultFloor);
BENCHMARK(BM_BuildSkinBlobHeavy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSkinBlobHeavyFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveHeavySkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHeavySkin)->Unit(benchmark::kMillisecond);

KV_BENCH_RATIO(blob_default_vs_copy, "BM_BuildSkinBlobDefault", "BM_BuildSkinBlobDefaultFloor",
               3.0);
KV_BENCH_RATIO(blob_heavy_vs_copy, "BM_BuildSkinBlobHeavy", "BM_BuildSkinBlobHeavyFloor", 3.0);
