/*
 * Loads the split line's record, then either stores its line colour in a shared colour slot or
 * loads a nine-grid picture. At layout the line spans the context width less the two reserves,
 * with its vertical extent taken from the sum of the two thickness values.
 */
#include "engine/cft_split_line_control.h"

#include "engine/engine_resources.h"
#include "platform/byte_reader.h"

namespace kv::engine {

int CFTSplitLineControl::Load(RecordBytes record, SectionTable* table) {
    if (!platform::ByteReader(record).Read(0, m_record)) return 0;
    const bool hasRender = CreateOwnRender(table);
    EngineResources& res = EngineResources::Get();
    if (m_record.imageSlot == document::kNoImage) {
        m_drawnLine = true;
        // The colour goes into a shared slot, so any control drawing with kColorSplitLine gets
        // this record's colour.
        res.SetColor(kColorSplitLine, m_record.lineColour);
        if (hasRender) m_render->SetColorIndex(kColorSplitLine);
    } else {
        if (m_record.imageSlot >= 0) res.LoadImageSlot(m_record.imageSlot, table);
        if (hasRender) m_render->LoadImage(m_record.imageSlot, nullptr);
    }
    // The colour or image is registered even without a render, though Load then reports failure.
    return hasRender ? 1 : 0;
}

int CFTSplitLineControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    const int32_t thickness = m_record.thicknessA + m_record.thicknessB;
    m_rect.left = m_record.leftReserve;
    m_rect.right = ctx->width - m_record.rightReserve;
    // Example: thicknesses 3 and 5 sum to 8, so the line starts 2 above the context height and is
    // 4 tall, reaching 2 past it.
    m_rect.top = ctx->height - thickness / 4;
    m_rect.bottom = m_rect.top + thickness / 2;
    return 1;
}

int CFTSplitLineControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_render || !InsideClip(clip)) return 0;
    if (m_drawnLine) {
        m_render->DrawFrame(surface, m_rect);
    } else {
        m_render->DrawNineGrid(surface, m_rect, m_record.grid);
    }
    return 1;
}

}  // namespace kv::engine
