// "Edit, then preview": building the skin image, loading it into the engine and drawing the
// "信息" tab's sheet (status bar and the four input windows), on the new default skin and on a
// heavy skin, with the decoded-picture cache cold and warm; against the floor of one fill and
// one blend of the same composition area.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <vector>

#include "bare_png.h"
#include "document/skin_document.h"
#include "document/skin_file.h"
#include "engine/engine_resources.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "heavy_skin.h"
#include "ratio.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"

namespace {

using namespace kv::document;
using kv::engine::Size;

SkinDocument& Heavy() {
    static kv::bench::HeavySkin heavy;
    return heavy.skin;
}

SkinDocument& Default() {
    static SkinDocument skin;
    return skin;
}

// The editor's off-screen pictures: the engine target and the composition image, here as
// large as the sheet needs.
struct Canvas {
    kv::gfx::Surface target{1024, 512};
    kv::gfx::Surface composition;
    kv::gfx::Surface screen;
    Size content;
};

Canvas& CanvasFor(SkinDocument& doc) {
    static std::unique_ptr<Canvas> forDefault, forHeavy;
    auto& canvas = &doc == &Heavy() ? forHeavy : forDefault;
    if (!canvas) {
        canvas = std::make_unique<Canvas>();
        kv::scenes::ConnectToEngine(doc);
        doc.BuildSkinBlob(0);
        kv::gfx::Surface probe(1024, 2048);
        canvas->content = kv::scenes::DrawPreviewSheet(
            doc, kv::engine::GetInputSkin(), kv::scenes::SheetRequest{}, canvas->target, probe);
        canvas->composition = kv::gfx::Surface(canvas->content.cx, canvas->content.cy);
        canvas->screen = kv::gfx::Surface(canvas->content.cx, canvas->content.cy);
    }
    return *canvas;
}

void EditThenPreview(benchmark::State& state, SkinDocument& doc, bool cold) {
    Canvas& canvas = CanvasFor(doc);
    kv::scenes::ConnectToEngine(doc);
    kv::engine::CInputSkinImpl& engine = kv::engine::GetInputSkin();
    for (auto _ : state) {
        if (cold) kv::engine::EngineResources::Get().ClearDecodeCache();
        doc.BuildSkinBlob(0);
        const Size content = kv::scenes::DrawPreviewSheet(doc, engine, kv::scenes::SheetRequest{},
                                                          canvas.target, canvas.composition);
        benchmark::DoNotOptimize(content);
        benchmark::DoNotOptimize(canvas.composition.Bits());
    }
    state.counters["width"] = canvas.content.cx;
    state.counters["height"] = canvas.content.cy;
}

// The floor: the canvas filled with the preview background, then the composition blended on.
void FillAndBlend(benchmark::State& state, SkinDocument& doc) {
    Canvas& canvas = CanvasFor(doc);
    const kv::engine::Rect area{0, 0, canvas.content.cx, canvas.content.cy};
    for (auto _ : state) {
        canvas.screen.Fill(canvas.screen.Bounds(), 0xFFFFFFFF);
        kv::scenes::BlendOver(canvas.screen, 0, 0, canvas.composition, area);
        benchmark::DoNotOptimize(canvas.screen.Bits());
    }
}

// The floor of the cold preview: bare libpng decoding the heavy skin's packed pictures one after
// the other on one thread.
void BM_PreviewHeavyColdFloor(benchmark::State& state) {
    SkinDocument& doc = Heavy();
    std::vector<std::span<const uint8_t>> pictures;
    for (int slot = 7; slot < kSlotCount; ++slot) {
        if (doc.slotIncluded[slot] && !doc.SlotBytes(slot).empty())
            pictures.push_back(doc.SlotBytes(slot));
    }
    for (auto _ : state) {
        for (const auto& bytes : pictures) {
            if (!kv::bench::BareLibpngDecode(bytes)) state.SkipWithError("a picture is no PNG");
        }
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
}

void BM_PreviewDefaultWarm(benchmark::State& state) {
    EditThenPreview(state, Default(), false);
}
void BM_PreviewDefaultCold(benchmark::State& state) {
    EditThenPreview(state, Default(), true);
}
void BM_PreviewDefaultFloor(benchmark::State& state) {
    FillAndBlend(state, Default());
}
void BM_PreviewHeavyWarm(benchmark::State& state) {
    EditThenPreview(state, Heavy(), false);
}
void BM_PreviewHeavyCold(benchmark::State& state) {
    EditThenPreview(state, Heavy(), true);
}
void BM_PreviewHeavyFloor(benchmark::State& state) {
    FillAndBlend(state, Heavy());
}

}  // namespace

BENCHMARK(BM_PreviewDefaultWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewDefaultCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewDefaultFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewHeavyWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewHeavyCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewHeavyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewHeavyColdFloor)->Unit(benchmark::kMillisecond);

// The default skin's warm preview stays where it was (2.8 before pictures were read in place).
KV_BENCH_RATIO(preview_default_warm, "BM_PreviewDefaultWarm", "BM_PreviewDefaultFloor", 2.8);
KV_BENCH_RATIO(preview_default_cold, "BM_PreviewDefaultCold", "BM_PreviewDefaultFloor", 80.0);
KV_BENCH_RATIO(preview_heavy_warm, "BM_PreviewHeavyWarm", "BM_PreviewHeavyFloor", 3.5);
// Cold decodes on several threads, so it can beat one thread of bare libpng.
KV_BENCH_RATIO(preview_heavy_cold, "BM_PreviewHeavyCold", "BM_PreviewHeavyColdFloor", 0.8);
