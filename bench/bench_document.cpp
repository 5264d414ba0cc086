// Building the skin image against a plain copy of the same number of bytes, on the new default
// skin and on a heavy one; saving and opening the heavy skin.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "heavy_skin.h"
#include "ratio.h"

namespace {

using namespace kv::document;

// One heavy skin is shared by every benchmark here. It is built on the first call and kept for the
// whole process, so its construction is never timed.
SkinDocument& Heavy() {
    static kv::bench::HeavySkin heavy;
    return heavy.skin;
}

void BuildLoop(benchmark::State& state, SkinDocument& skin) {
    // An untimed build runs first, so the first timed iteration is never the document's first
    // build.
    skin.BuildSkinBlob(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(skin.BuildSkinBlob(0));
        benchmark::ClobberMemory();
    }
    // Bytes per second counts the last blob's size once per iteration. For example, 1000
    // iterations of a 50 000-byte blob report 50 000 000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(skin.LastBlob().size()));
}

// The floor: copying as many bytes as the blob holds, from a buffer to a buffer.
void CopyLoop(benchmark::State& state, SkinDocument& skin) {
    // The blob is built here only to learn its size and contents. The loop then copies exactly
    // that many bytes with memcpy, the cost the build is compared to.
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
    BuildLoop(state, Heavy());
}
void BM_BuildSkinBlobHeavyFloor(benchmark::State& state) {
    CopyLoop(state, Heavy());
}

void BM_SaveHeavySkin(benchmark::State& state) {
    std::vector<uint8_t> file;
    for (auto _ : state) {
        // The same vector is passed to every save, and its size after the loop becomes the
        // file_bytes counter.
        if (!Heavy().SaveToBytes(file)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_OpenHeavySkin(benchmark::State& state) {
    std::vector<uint8_t> file;
    // The file is saved once outside the timed loop, so only opening is measured.
    Heavy().SaveToBytes(file);
    SkinDocument skin;
    for (auto _ : state) {
        // Each iteration reopens the same bytes into the same document object.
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

// Registers a ratio for the main program to print: build time over copy time, shown as over target
// when it exceeds 3.0.
KV_BENCH_RATIO(blob_default_vs_copy, "BM_BuildSkinBlobDefault", "BM_BuildSkinBlobDefaultFloor",
               3.0);
KV_BENCH_RATIO(blob_heavy_vs_copy, "BM_BuildSkinBlobHeavy", "BM_BuildSkinBlobHeavyFloor", 3.0);
