/*
 * Loads a button from its record, places it with the kept Placement, moves its state through mouse
 * messages and paints it. Load must run before Layout, which reads the m_placement that Load
 * stores. HitTest gates OnMouse. When a message changes m_state, OnMouse reports the button's
 * rectangle as dirty so that Paint redraws it in the new state, either as one frame of the picture
 * strip or as a drawn arrow.
 */
#include "engine/cft_button_control.h"

#include "engine/engine_resources.h"
#include "engine/placement.h"
#include "platform/byte_reader.h"

namespace kv::engine {

void CFTButtonControl::KeepPlacement(const document::Placement& p) {
    m_placement = p;
    // Until Layout places it, the rectangle sits at the origin with length as its width and width
    // as its height. For example, length 16 and width 20 give {0,0,16,20}.
    m_rect = Rect{0, 0, p.length, p.width};
}

int CFTButtonControl::Load(RecordBytes record, SectionTable* table) {
    document::ButtonRecord rec;
    // A record too short for a ButtonRecord fails with 0 before any render is created.
    if (!platform::ByteReader(record).Read(0, rec)) return 0;
    const bool hasRender = CreateOwnRender(table);
    KeepPlacement(rec.placement);
    EngineResources& res = EngineResources::Get();
    // Without a picture, the arrow colour goes into the shared resources and the render is pointed
    // at that colour slot.
    if (rec.imageSlot == document::kNoImage) {
        m_drawnArrow = true;
        res.SetColor(kColorArrow, rec.arrowColour);
        if (hasRender) m_render->SetColorIndex(kColorArrow);
    } else {
        // A negative slot other than kNoImage skips the resource load but is still handed to the
        // render.
        if (rec.imageSlot >= 0) res.LoadImageSlot(rec.imageSlot, table);
        const Size frame{rec.placement.length, rec.placement.width};
        if (hasRender) m_render->LoadImage(rec.imageSlot, &frame);
    }
    // The placement is kept either way, but only a created render counts as success.
    return hasRender ? 1 : 0;
}

int CFTButtonControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    // RecordOverflow runs only after a successful placement.
    if (!PlaceRect(m_placement, ctx->width, ctx->height, &m_rect)) return 0;
    RecordOverflow(ctx, m_rect);
    return 1;
}

CFTButtonControl::MouseHit CFTButtonControl::HitTest(int x, int y, SkinHitResult* hit) const {
    if (!m_rect.Contains(x, y) || m_state == kStateHidden) return MouseHit::kMiss;
    if (!hit) return MouseHit::kInert;
    if (m_state == kStateDisabled) {
        hit->cursor = kCursorArrow;
        return MouseHit::kInert;
    }
    hit->cursor = kCursorHand;
    return MouseHit::kLive;
}

int CFTButtonControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    // A disabled button, or one with no result to fill, counts as handled (1) but its state does
    // not change. A miss returns 0.
    if (const MouseHit h = HitTest(x, y, hit); h != MouseHit::kLive)
        return h == MouseHit::kMiss ? 0 : 1;
    int next = m_state;
    switch (msg) {
        case kMsgMouseMove:
            // Once pressed, a move keeps it pressed. Otherwise a held left button presses it and a
            // plain move hovers it.
            if (m_state != kStatePressed)
                next = keyState == kKeyLeftHeld ? kStatePressed : kStateHover;
            // Unless a full repaint is already pending, a move narrows the repaint to this
            // rectangle.
            if (hit->repaint != kRepaintAll) {
                hit->repaint = kRepaintNone;
                hit->dirty = m_rect;
            }
            break;
        case kMsgButtonDown:
            next = kStatePressed;
            break;
        case kMsgButtonUp:
            next = kStateHover;
            break;
        default:
            break;
    }
    if (next != m_state) {
        m_state = next;
        hit->AddDirty(&m_rect, kRepaintDirty);
    }
    return 1;
}

int CFTButtonControl::Paint(gfx::Surface* surface, const Rect* clip) {
    IRender* render = CurrentRender();
    if (!render || !InsideClip(clip)) return 0;
    if (m_state == kStateHidden) return 1;
    if (!m_drawnArrow) {
        render->DrawImage(surface, m_rect, m_state);
        return 1;
    }
    const Rect& r = m_rect;
    Point pts[3] = {};
    // Ids 0, 20 and 28 get a right-pointing triangle. With r = {0,0,10,20} the points are (1,1),
    // (9,10) and (1,19). Ids 1, 21 and 29 get the mirror image. Any other id leaves all three
    // points at {0,0}.
    if (m_id == 0 || m_id == 20 || m_id == 28) {
        pts[0] = {r.left + 1, r.top + 1};
        pts[1] = {r.right - 1, (r.top + r.bottom) / 2};
        pts[2] = {r.left + 1, r.bottom - 1};
    } else if (m_id == 1 || m_id == 21 || m_id == 29) {
        pts[0] = {r.right - 1, r.top + 1};
        pts[1] = {r.left + 1, (r.top + r.bottom) / 2};
        pts[2] = {r.right - 1, r.bottom - 1};
    }
    render->DrawArrow(surface, m_rect, pts, m_state);
    return 1;
}

}  // namespace kv::engine
