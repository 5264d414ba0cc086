// Loading the new skin's image into the engine, then measuring and painting the status bar,
// against the floor of decoding the same pictures with bare libpng.
#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

#include "document/skin_document.h"
#include "engine/engine_resources.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "ratio.h"

namespace {

using namespace kv::engine;

// Built once per process. It holds the default document's skin image, its entry count, and copies
// of the encoded picture bytes the engine holds per image slot after one load, which feed the
// libpng floor.
struct NewSkin {
    std::vector<uint8_t> blob;
    uint32_t count = 0;
    std::vector<std::vector<uint8_t>> pictures;  // the encoded pictures a load decodes

    NewSkin() {
        kv::document::SkinDocument doc;
        doc.BuildSkinBlob(0);
        blob.assign(doc.LastBlob().begin(), doc.LastBlob().end());
        // The header's entry count is passed to LoadFromMemory together with the blob and its
        // size.
        count = doc.header.entryCount;
        CInputSkinImpl& engine = GetInputSkin();
        engine.LoadFromMemory(0, blob.data(), count, blob.size());
        for (int slot = 0; slot < kImageSlotCount; ++slot) {
            // Empty slots are left out, so pictures.size() counts only slots that hold bytes after
            // the load.
            const auto bytes = EngineResources::Get().ImageBytes(slot);
            if (!bytes.empty()) pictures.emplace_back(bytes.begin(), bytes.end());
        }
        // The engine lets go of this setup load once its slot bytes have been copied.
        engine.ReleaseSkin();
    }
};

const NewSkin& Skin() {
    static const NewSkin skin;
    return skin;
}

// With cold set, the decode cache is cleared on every iteration before loading; without it,
// decodes from earlier iterations stay cached. Each iteration loads, measures with the preview
// status flags, then paints the status window into a 128 x 27 surface.
void LoadMeasurePaint(benchmark::State& state, bool cold) {
    const NewSkin& skin = Skin();
    CInputSkinImpl& engine = GetInputSkin();
    kv::gfx::Surface surface(128, 27);
    for (auto _ : state) {
        if (cold) EngineResources::Get().ClearDecodeCache();
        engine.LoadFromMemory(0, skin.blob.data(), skin.count, skin.blob.size());
        SkinLayoutContext ctx;
        ctx.SetStatusFlags(kPreviewStatusFlags);
        engine.Measure(kWindowStatus, &ctx);
        engine.Paint(kWindowStatus, &surface, nullptr);
        benchmark::DoNotOptimize(surface.Bits());
    }
    state.counters["pictures"] = static_cast<double>(skin.pictures.size());
}

void BM_EngineStatusCold(benchmark::State& state) {
    LoadMeasurePaint(state, true);
}
void BM_EngineStatusWarm(benchmark::State& state) {
    LoadMeasurePaint(state, false);
}

// The floor: the same PNG files decoded to 8-bit RGBA with libpng's simplified API.
void BM_DecodeStatusPngsLibpng(benchmark::State& state) {
    const NewSkin& skin = Skin();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const auto& png : skin.pictures) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            // Bytes that libpng refuses are skipped rather than failing the run.
            if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) continue;
            image.format = PNG_FORMAT_BGRA;
            // Once the format is set, PNG_IMAGE_SIZE gives 4 bytes per pixel. For example, a 24 x
            // 20 picture needs 1920 bytes.
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}

BENCHMARK(BM_EngineStatusCold);
BENCHMARK(BM_EngineStatusWarm);
BENCHMARK(BM_DecodeStatusPngsLibpng);

}  // namespace

// The cold load may take up to twice the bare decode time, while the warm load must stay under
// half of it.
KV_BENCH_RATIO(engine_status_cold, "BM_EngineStatusCold", "BM_DecodeStatusPngsLibpng", 2.0);
KV_BENCH_RATIO(engine_status_warm, "BM_EngineStatusWarm", "BM_DecodeStatusPngsLibpng", 0.5);
