#include "engine/cft_cand_part_comp_control.h"

#include <limits>

#include "engine/engine_resources.h"
#include "engine/record_reader.h"

namespace kv::engine {

namespace {

constexpr size_t kDirectoryOffset = 80;

constexpr ChildMouseRule kCompMouse[] = {
    {kPartCompFirstId, 0, false, false, 0, false},
    {kPartToolboxId, kCmdToolbox, false, false, kCursorHand},
};

constexpr int kPaintOrder[] = {14, 15, 16, 17, 18, 13, 12};

}  // namespace

int CFTCandPartCompControl::Load(RecordBytes record, SectionTable* table) {
    document::SplitWindowHeader header;
    if (!ReadRecord(record, 0, &header)) return 0;
    const bool hasRender = CreateOwnRender(table);
    m_grid = header.compositionBackground;
    m_shadow = header.compositionShadow;
    EngineResources& res = EngineResources::Get();
    if (table) res.SetColor(kColorCaret, header.caretColour);
    if (header.compositionBackgroundSlot >= 0) {
        res.LoadImageSlot(header.compositionBackgroundSlot, table);
    }
    // Both parts' entries share one directory; the counts must not wrap when added.
    const uint64_t total = uint64_t(header.compositionChildCount) + header.candidateChildCount;
    if (total <= std::numeric_limits<uint32_t>::max()) {
        LoadChildDirectory(record, kDirectoryOffset, static_cast<uint32_t>(total), 0,
                           header.compositionChildCount, table);
    }
    if (hasRender) m_render->LoadImage(header.compositionBackgroundSlot, nullptr);
    return hasRender ? 1 : 0;
}

int CFTCandPartCompControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    Rect r;
    if (IControl* composition = Child(kPartCompFirstId)) {
        composition->Layout(ctx);
        composition->GetRect(&r, kWindowInput);
    }
    ctx->width = r.Width();
    ctx->height = r.Height();
    m_rect = Rect{0, 0, ctx->width, ctx->height};
    ctx->ResetOverflow();
    for (int id = kPartToolboxId; id < kPartCompFirstId + kPartCompSlotCount; ++id) {
        if (IControl* child = Child(id)) child->Layout(ctx);
    }
    ApplyOverflow(ctx);
    return 1;
}

Rect CFTCandPartCompControl::HitArea() const {
    return Rect{m_rect.left - m_overflow.left, m_rect.top - m_overflow.top,
                m_rect.right + m_overflow.right, m_rect.bottom + m_overflow.bottom};
}

int CFTCandPartCompControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    return RouteMouse(msg, x, y, keyState, hit, kCompMouse);
}

int CFTCandPartCompControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_render) return 0;
    PaintBackground(surface, clip, true);
    for (int id : kPaintOrder) {
        if (IControl* child = Child(id)) child->Paint(surface, clip);
    }
    return 1;
}

}  // namespace kv::engine
