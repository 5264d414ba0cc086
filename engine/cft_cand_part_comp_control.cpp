/*
 * The composition half of the split window. Load takes the composition background, shadow and
 * caret colour from the split header and the first compositionChildCount entries of the directory
 * at byte 80. Layout sizes the part from its composition child, then lays out the toolbox and
 * pictures against that size inside one overflow pass. It leaves that size in the context for the
 * enclosing window.
 */
#include "engine/cft_cand_part_comp_control.h"

#include "engine/engine_resources.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

constexpr size_t kDirectoryOffset = 80;

// The composition has no command; the toolbox sends its command with a hand cursor.
constexpr ChildMouseRule kCompMouse[] = {
    {kPartCompFirstId, 0, false, false, 0, false},
    {kPartToolboxId, kCmdToolbox, false, false, kCursorHand},
};

// Custom pictures 14 to 18, then the toolbox (13), with the composition (12) last.
constexpr int kPaintOrder[] = {14, 15, 16, 17, 18, 13, 12};

}  // namespace

int CFTCandPartCompControl::Load(RecordBytes record, SectionTable* table) {
    document::SplitWindowHeader header;
    if (!platform::ByteReader(record).Read(0, header)) return 0;
    const bool hasRender = CreateOwnRender(table);
    m_grid = header.compositionBackground;
    m_shadow = header.compositionShadow;
    EngineResources& res = EngineResources::Get();
    // The caret colour is written only with a table.
    if (table) res.SetColor(kColorCaret, header.caretColour);
    if (header.compositionBackgroundSlot >= 0) {
        res.LoadImageSlot(header.compositionBackgroundSlot, table);
    }
    // Both parts' entries share one directory; the counts must not wrap when added.
    LoadChildDirectory(record, kDirectoryOffset,
                       uint64_t(header.compositionChildCount) + header.candidateChildCount, 0,
                       header.compositionChildCount, table);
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
    // Without a composition child, the size comes from a default-constructed Rect.
    ctx->width = r.Width();
    ctx->height = r.Height();
    m_rect = Rect{0, 0, ctx->width, ctx->height};
    ctx->ResetOverflow();
    // Ids 13 to 18: the toolbox and the custom pictures.
    for (int id = kPartToolboxId; id < kPartCompFirstId + kPartCompSlotCount; ++id) {
        if (IControl* child = Child(id)) child->Layout(ctx);
    }
    ApplyOverflow(ctx);
    return 1;
}

int CFTCandPartCompControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    return RouteMouse(msg, x, y, keyState, hit, kCompMouse);
}

int CFTCandPartCompControl::Paint(gfx::Surface* surface, const Rect* clip) {
    return PaintWithChildren(surface, clip, true, kPaintOrder);
}

}  // namespace kv::engine
