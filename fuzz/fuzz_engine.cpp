// Arbitrary bytes as a skin image from memory (a 16-bit entry count, then the directory and the
// data area) loaded in every window mode, then measured, painted and clicked, the input window
// with every sample scene and with a provider whose answers come from the bytes too; and the
// same bytes read as an installed skin file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/control_factory.h"
#include "engine/engine_resources.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "scenes/sample_scenes.h"

namespace {

using namespace kv::engine;

// A provider answering from the input's last bytes: odd counts, positions, lengths past the
// composition limit, carets outside the text, unknown flags, states and tips. Every text it
// hands out is as long as it says.
class BytesScheme : public ISchemeInfo {
public:
    BytesScheme(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < sizeof m_p && i < size; ++i) m_p[i] = data[size - 1 - i];
        const size_t units = std::min<size_t>(size / 2, 400);
        m_text.resize(units + 1);
        for (size_t i = 0; i < units; ++i) {
            m_text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
        }
        m_text[units] = 0;
        // The hint ends at the first zero unit; the buffer always has one.
        m_hint = m_p[15] & 1 ? m_text.data() : nullptr;
    }

    const char16_t* GetCompString(int) override { return m_p[0] & 0x80 ? nullptr : m_text.data(); }
    int GetCompLength(int) override { return Fit(m_p[1] | (m_p[0] & 1) << 8); }
    int GetCompSegments(CompSegmentInfo* info, int) override {
        info->latinFrom = m_p[2];
        return 1;
    }
    int GetCaretPos(int) override { return static_cast<int8_t>(m_p[3]) * 2; }
    int IsFirstLabelShown() override { return m_p[4] & 1; }
    int GetPrevPageState() override { return m_p[4] >> 1 & 7; }
    int GetNextPageState() override { return m_p[4] >> 4 & 7; }
    int HasCandidates() override { return m_p[5] & 1; }
    int ToPagePosition(int index) override { return index + static_cast<int8_t>(m_p[6]) % 4; }
    int ToListIndex(int position) override { return position + static_cast<int8_t>(m_p[7]) % 8; }
    int GetFocusIndex() override { return static_cast<int8_t>(m_p[8]) % 16; }
    int GetCandidateCount() override { return static_cast<int8_t>(m_p[9]) % 24; }
    const char16_t* GetCandidateText(int index) override {
        if (index < 0 || index % 7 == 6) return nullptr;
        return m_text.data() + Fit(index * 3);
    }
    int GetCandidateLength(int index) override {
        const int start = Fit(index * 3);
        return std::min(static_cast<int>(m_p[10] % 40), Fit(start + 40) - start);
    }
    uint32_t GetCandidateFlags(int) override {
        return static_cast<uint32_t>(m_p[11]) << 16 | static_cast<uint32_t>(m_p[12]);
    }
    const char16_t* GetHintText() override { return m_hint; }
    int GetCloudState() override { return static_cast<int8_t>(m_p[13]) % 7; }
    uint8_t GetTipFlags() override { return m_p[14]; }
    int UseLetterLabels() override { return m_p[15] >> 1 & 1; }

private:
    // A count of units that stays inside the text buffer.
    int Fit(int n) const { return std::clamp(n, 0, static_cast<int>(m_text.size()) - 1); }

    uint8_t m_p[16] = {};
    std::vector<char16_t> m_text;
    const char16_t* m_hint = nullptr;
};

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

// fontconfig keeps the element arrays of its patterns as offsets from the pattern, so the leak
// checker finds no pointer to them and reports the font cache's patterns as lost.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInputSkinImpl& engine = GetInputSkin();
    if (size >= 2) {
        BytesScheme scheme(data, size);
        // One sample scene per input (text drawing is what makes a run slow); the inputs of a
        // run cover all five.
        constexpr kv::scenes::Scene kScenes[] = {kv::scenes::Scene::kDefault, kv::scenes::Scene::kLong,
                                                 kv::scenes::Scene::kThree, kv::scenes::Scene::kNine,
                                                 kv::scenes::Scene::kPaging};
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
