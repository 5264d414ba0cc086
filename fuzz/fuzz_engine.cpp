// Arbitrary bytes as a skin image from memory (a 16-bit entry count, then the directory and the
// data area) loaded in every window mode, then measured, painted and clicked; and the same
// bytes read as an installed skin file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/control_factory.h"
#include "engine/engine_resources.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "engine/section_table.h"

namespace {

using namespace kv::engine;

void Exercise(IInputSkin& engine, int windowType) {
    SkinLayoutContext ctx;
    ctx.SetStatusFlags(kPreviewStatusFlags);
    if (!engine.Measure(windowType, &ctx)) return;
    // Hostile sizes are legal results; draw a bounded part of them.
    const int w = std::clamp(ctx.width, 1, 256), h = std::clamp(ctx.height, 1, 256);
    kv::gfx::Surface surface(w, h);
    ctx.dc = &surface;
    engine.Paint(windowType, &surface, nullptr);
    const Rect clip{0, 0, w / 2, h};
    engine.Paint(windowType, &surface, &clip);
    const int msgs[] = {kMsgMouseMove, kMsgButtonDown, kMsgMouseMove, kMsgButtonUp, kMsgMouseMove};
    for (int i = 0; i < 5; ++i) {
        SkinHitResult hit;
        engine.OnMouse(windowType, msgs[i], (w * i) / 4, h / 2, i == 2, &hit);
    }
    Rect r;
    engine.GetWindowRect(windowType, &r);
    engine.GetShadowMargins(windowType, &r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInputSkinImpl& engine = GetInputSkin();
    if (size >= 2) {
        const uint32_t count = data[0] | data[1] << 8;
        // An exact copy, so any read past the end is caught.
        std::unique_ptr<uint8_t[]> blob(new uint8_t[size - 2]);
        std::copy(data + 2, data + size, blob.get());
        for (int mode = 0; mode < 4; ++mode) {
            if (!engine.LoadFromMemory(mode, blob.get(), count, size - 2)) break;
            Exercise(engine, kWindowStatus);
            Exercise(engine, kWindowInput);
        }
    }
    engine.ReleaseSkin();

    // The same bytes as an installed skin file.
    SectionTable table;
    if (table.ReadSkinFileBytes({data, size})) {
        EngineResources::Get().SetLoadedFromFile(1);
        for (int index : {0, 1, 2, 3, 6}) {
            const auto section = table.FetchWindowSection(index);
            auto control = CreateControl(index == 6 ? 5 : (index < 2 ? 0 : 1), index == 6 ? 38 : 0);
            if (control && !section.empty()) control->Load(section, &table);
        }
        EngineResources::Get().Release();
        EngineResources::Get().SetLoadedFromFile(0);
    }
    return 0;
}
