// Arbitrary bytes as a skin image from memory (a 16-bit entry count, then the directory and the
// data area) loaded in one window mode and measured, and as an installed skin file. Loading and
// measuring are where hostile records are read, so this target stays fast enough to search
// widely; fuzz_engine_paint also paints and clicks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "bytes_scheme.h"
#include "document/skin_file.h"
#include "engine/control_factory.h"
#include "engine/engine_resources.h"
#include "engine/input_skin.h"
#include "engine/section_table.h"

namespace {

using namespace kv::engine;

void Measure(IInputSkin& engine, int windowType, ISchemeInfo* scheme) {
    SkinLayoutContext ctx;
    if (windowType == kWindowStatus) ctx.SetStatusFlags(kPreviewStatusFlags);
    ctx.schemeInfo = scheme;
    engine.Measure(windowType, &ctx);
    Rect r;
    engine.GetWindowRect(windowType, &r);
}

// The bytes as a host's installed skin file, read by the one skin file reader.
void LoadAsFile(std::span<const uint8_t> file) {
    kv::document::SkinFileImage image;
    if (kv::document::ReadSkinFile(file, image, kv::document::SkinFileUse::kDraw) !=
        kv::document::SkinFileError::kNone)
        return;
    SectionTable table;
    table.AdoptSkinFile(std::move(image));
    EngineResources::Get().SetLoadedFromFile(1);
    for (int index : {0, 1, 2, 3, 6}) {
        const auto section = table.FetchWindowSection(index);
        auto control = CreateControl(index == 6 ? 5 : (index < 2 ? 0 : 1), index == 6 ? 38 : 0);
        if (control && !section.empty()) control->Load(section, &table);
    }
    EngineResources::Get().Release();
    EngineResources::Get().SetLoadedFromFile(0);
}

// The host's size override holds every text at one size, so measuring reuses the glyphs
// already rendered instead of rasterising each input's random sizes (the paint target keeps the
// record sizes).
CInputSkinImpl& Engine() {
    static CInputSkinImpl& engine = []() -> CInputSkinImpl& {
        SkinSettings settings{};
        settings.fontSizeOverride = 12;
        GetInputSkin().Initialize(nullptr, &settings);
        return GetInputSkin();
    }();
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInputSkinImpl& engine = Engine();
    if (size >= 2) {
        kv::fuzz::BytesScheme scheme(data, size);
        const uint32_t count = data[0] | data[1] << 8;
        // An exact copy, so any read past the end is caught.
        std::unique_ptr<uint8_t[]> blob(new uint8_t[size - 2]);
        std::copy(data + 2, data + size, blob.get());
        // One window mode per input; the inputs of a run cover all four.
        if (engine.LoadFromMemory(static_cast<int>(size % 4), blob.get(), count, size - 2)) {
            Measure(engine, kWindowStatus, nullptr);
            Measure(engine, kWindowInput, nullptr);
            Measure(engine, kWindowInput, &scheme);
        }
    }
    engine.ReleaseSkin();
    LoadAsFile({data, size});
    return 0;
}
