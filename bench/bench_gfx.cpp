// Costs of the engine's drawing layer: re-creating its five fonts on a skin reload, and
// measuring and drawing one line of mixed Chinese and Latin text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/gfx/font.h"
#include "engine/gfx/shapes.h"

namespace {

using namespace kv::gfx;

const std::u16string kLine = u"1.拼音输入法 2.Korvane 3.候选词(hou xuan) 4.皮肤编辑器";

// The five fonts a default skin asks for: composition, its Latin letters, candidates, the
// stroke tip's key letters and the small candidate text.
void CreateEngineFonts() {
    Font composition(u"宋体", 16, kWeightNormal);
    Font latin(u"Arial", 16, kWeightBold);
    Font candidates(u"宋体", 16, kWeightNormal);
    Font tipKeys(u"宋体", 12, kWeightNormal);
    Font small(u"Arial", 14, kWeightNormal);
    benchmark::DoNotOptimize(composition);
    benchmark::DoNotOptimize(small);
}

void BM_CreateEngineFontsCached(benchmark::State& state) {
    CreateEngineFonts();
    for (auto _ : state) CreateEngineFonts();
}
BENCHMARK(BM_CreateEngineFontsCached);

// What every reload would cost without the cache: match and open one face. The size is one no
// skin in this program uses, so no font kept alive by another benchmark (the engine's own, for
// one) keeps the entry in the cache.
void BM_MatchAndOpenOneFont(benchmark::State& state) {
    for (auto _ : state) {
        TrimFontCache();
        Font font(u"宋体", 13, kWeightNormal);
        benchmark::DoNotOptimize(font);
    }
}
BENCHMARK(BM_MatchAndOpenOneFont)->Unit(benchmark::kMicrosecond);

void BM_MeasureMixedLine(benchmark::State& state) {
    Font font(u"宋体", 16);
    for (auto _ : state) benchmark::DoNotOptimize(font.Measure(kLine));
    state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}
BENCHMARK(BM_MeasureMixedLine);

// The composition measures one unit at a time, switching between two fonts.
void BM_MeasureUnitByUnit(benchmark::State& state) {
    Font chinese(u"宋体", 16);
    Font latin(u"Arial", 16, kWeightBold);
    for (auto _ : state) {
        int x = 0;
        for (size_t i = 0; i < kLine.size(); ++i) {
            const Font& f = kLine[i] < 128 ? latin : chinese;
            x += f.Measure(std::u16string_view(kLine).substr(i, 1))->cx;
        }
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}
BENCHMARK(BM_MeasureUnitByUnit);

void BM_DrawMixedLine(benchmark::State& state) {
    Font font(u"宋体", 16);
    Surface surface(480, 32);
    for (auto _ : state) {
        font.Draw(surface, {4, 4, 476, 28}, kLine, 0x825, 0xFF1C7AE4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}
BENCHMARK(BM_DrawMixedLine);

void BM_RenderMaskMixedLine(benchmark::State& state) {
    Font font(u"宋体", 16);
    const Rect box{4, 4, 476, 28};
    for (auto _ : state) benchmark::DoNotOptimize(font.RenderMask(box, kLine, 0x800, box));
}
BENCHMARK(BM_RenderMaskMixedLine);

void BM_ShapesOfATip(benchmark::State& state) {
    Surface surface(120, 30);
    for (auto _ : state) {
        DrawRoundRectOutline(surface, {0, 0, 100, 20}, 0xFF808080);
        for (int i = 1; i < 5; ++i)
            DrawRectOutline(surface, {i * 20, 0, i * 20 + 1, 20}, 0xFF808080);
        DrawTriangle(surface, {104, 4}, {112, 10}, {104, 16}, 0xFF000000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShapesOfATip);

}  // namespace
