/*
 * Loads a placed picture from its record and positions it against the container size at layout.
 * Paint draws either the picture or, for the caret id, a frame in the render's colour.
 */
#include "engine/cft_image_control.h"

#include "engine/engine_resources.h"
#include "engine/placement.h"
#include "platform/byte_reader.h"

namespace kv::engine {

int CFTImageControl::Load(RecordBytes record, SectionTable* table) {
    document::ImageRecord rec;
    if (!platform::ByteReader(record).Read(0, rec)) return 0;
    const bool hasRender = CreateOwnRender(table);
    m_placement = rec.placement;
    // Until Layout places it, the rectangle takes the record's length as its width and the
    // record's width as its height.
    m_rect = Rect{0, 0, rec.placement.length, rec.placement.width};
    if (rec.imageSlot >= 0) EngineResources::Get().LoadImageSlot(rec.imageSlot, table);
    if (hasRender) m_render->LoadImage(rec.imageSlot, nullptr);
    // The image slot is loaded even when there is no render, but the control then reports failure.
    return hasRender ? 1 : 0;
}

int CFTImageControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    if (!PlaceRect(m_placement, ctx->width, ctx->height, &m_rect)) return 0;
    RecordOverflow(ctx, m_rect);
    return 1;
}

int CFTImageControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_render || !InsideClip(clip)) return 0;
    if (m_id == kCaretId) {
        m_render->DrawFrame(surface, m_rect);
    } else {
        m_render->DrawImage(surface, m_rect, 0);
    }
    return 1;
}

}  // namespace kv::engine
