// Arbitrary bytes as a skin image from memory (a 16-bit entry count, then the directory and the
// data area) loaded in every window mode, then measured, painted and clicked, the input window
// with every sample scene and with a provider whose answers come from the bytes too. The faster
// fuzz_engine_load covers loading and measuring alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bytes_scheme.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "scenes/sample_scenes.h"

namespace {

using namespace kv::engine;
using kv::fuzz::BytesScheme;

void Exercise(IInputSkin& engine, int windowType, ISchemeInfo* scheme = nullptr) {
    SkinLayoutContext ctx;
    if (windowType == kWindowStatus) ctx.SetStatusFlags(kPreviewStatusFlags);
    ctx.schemeInfo = scheme;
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
        BytesScheme scheme(data, size);
        // One sample scene per input (text drawing is what makes a run slow); the inputs of a
        // run cover all five.
        constexpr kv::scenes::Scene kScenes[] = {
            kv::scenes::Scene::kDefault, kv::scenes::Scene::kLong, kv::scenes::Scene::kThree,
            kv::scenes::Scene::kNine, kv::scenes::Scene::kPaging};
        const kv::scenes::Scene scene = kScenes[size % 5];
        const uint32_t count = data[0] | data[1] << 8;
        // An exact copy, so any read past the end is caught.
        std::unique_ptr<uint8_t[]> blob(new uint8_t[size - 2]);
        std::copy(data + 2, data + size, blob.get());
        for (int mode = 0; mode < 4; ++mode) {
            if (!engine.LoadFromMemory(mode, blob.get(), count, size - 2)) break;
            Exercise(engine, kWindowStatus);
            Exercise(engine, kWindowInput);
            Exercise(engine, kWindowInput, &kv::scenes::SceneProvider(scene));
            Exercise(engine, kWindowInput, &scheme);
        }
    }
    engine.ReleaseSkin();
    return 0;
}
