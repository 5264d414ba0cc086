/*
 * The split window's root, which owns the composition and candidate parts. Load creates both parts
 * and loads them from the same record. Layout clears the context and lays out the composition
 * first. If the scheme has candidates, it adds the gap and lays out the candidate part, which
 * reads the grown height as its base. The m_shown flag set there decides whether the candidate
 * part takes part in mouse handling, painting and shadow margins.
 */
#include "engine/cft_cand_part_control.h"

#include "engine/cft_cand_part_cand_control.h"
#include "engine/cft_cand_part_comp_control.h"
#include "engine/scheme_info.h"
#include "platform/byte_reader.h"

namespace kv::engine {

CFTCandPartControl::CFTCandPartControl(int type, int id) : CFTBaseControl(type, id) {}
CFTCandPartControl::~CFTCandPartControl() = default;

int CFTCandPartControl::Load(RecordBytes record, SectionTable* table) {
    document::SplitWindowHeader header;
    // A record too short for the header fails with 0 and leaves any earlier parts in place.
    if (!platform::ByteReader(record).Read(0, header)) return 0;
    m_anchor = Point{header.textAnchorX, header.textAnchorY};
    // Each Load replaces both parts, destroying any created by an earlier Load.
    m_composition =
        std::make_unique<CFTCandPartCompControl>(kPartCompositionType, kPartCompositionId);
    m_candidates = std::make_unique<CFTCandPartCandControl>(kPartCandidateType, kPartCandidateId);
    // The parts' results are ignored, so Load succeeds even when a part has no render.
    m_composition->Load(record, table);
    m_candidates->Load(record, table);
    return 1;
}

int CFTCandPartControl::Layout(SkinLayoutContext* ctx) {
    // Without a context or scheme, both parts still get their Layout call, m_shown keeps its last
    // value, and the result is 0.
    if (!ctx || !ctx->schemeInfo) {
        if (m_composition) m_composition->Layout(ctx);
        if (m_candidates) m_candidates->Layout(ctx);
        return 0;
    }
    m_shown = ctx->schemeInfo->HasCandidates() != 0;
    ctx->anchorX = m_anchor.x;
    ctx->anchorY = m_anchor.y;
    // The window is sized from its content; nothing of an earlier measure carries over.
    ctx->width = ctx->height = 0;
    if (m_composition) m_composition->Layout(ctx);
    if (m_shown && m_candidates) {
        // For example, a 200x30 composition leaves a height of 33 for the candidate part to build
        // on.
        ctx->height += kPartGap;
        m_candidates->Layout(ctx);
    }
    m_rect = Rect{0, 0, ctx->width, ctx->height};
    return 1;
}

int CFTCandPartControl::GetRect(Rect* out, int windowType) {
    if (!out) return 0;
    // Only the composition-part window type is answered by the composition part; every other type
    // gets the whole window.
    if (windowType == kWindowInputCompPart && m_composition) {
        return m_composition->GetRect(out, windowType);
    }
    *out = m_rect;
    return 1;
}

int CFTCandPartControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    const bool candidates = m_shown && m_candidates;
    // Both parts see every message so each can drop its hover; the part under the mouse goes
    // last, so the cursor and the command it reports are not overwritten by the other part.
    IControl* first = m_composition.get();
    IControl* second = candidates ? m_candidates.get() : nullptr;
    // The composition goes last when the point lies in its hit area.
    if (candidates && m_composition && m_composition->HitArea().Contains(x, y)) {
        first = m_candidates.get();
        second = m_composition.get();
    }
    int handled = 0;
    if (first && first->OnMouse(msg, x, y, keyState, hit)) handled = 1;
    if (second && second->OnMouse(msg, x, y, keyState, hit)) handled = 1;
    return handled;
}

int CFTCandPartControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (m_composition) m_composition->Paint(surface, clip);
    // The candidate part is painted only while shown.
    if (m_shown && m_candidates) m_candidates->Paint(surface, clip);
    return 1;
}

int CFTCandPartControl::GetTextAnchor(Point* out) {
    if (!out) return 0;
    *out = m_anchor;
    return 1;
}

void CFTCandPartControl::Offset(int dx, int dy) {
    // A hidden candidate part is moved too, so its position stays in step when it shows again.
    m_rect.Move(dx, dy);
    if (m_composition) m_composition->Offset(dx, dy);
    if (m_candidates) m_candidates->Offset(dx, dy);
}

int CFTCandPartControl::GetShadowMargins(Rect* out) {
    if (!out) return 0;
    Rect comp, cand;
    if (m_composition) m_composition->GetShadowMargins(&comp);
    if (!m_shown || !m_candidates) {
        *out = comp;
        return 1;
    }
    m_candidates->GetShadowMargins(&cand);
    *out = Rect{cand.left, comp.top, cand.right, cand.bottom};
    return 1;
}

}  // namespace kv::engine
