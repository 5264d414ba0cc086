/*
 * Gives containers their shared machinery: child slots indexed by id minus the first id, the saved
 * layout overflow, and the hovered child id. Subclasses load children through LoadChildDirectory
 * and call ApplyOverflow during layout, so the rectangle and children shift to make room for
 * overflow. They hand mouse messages to RouteMouse, which tries children in a given rule order and
 * otherwise treats the point as the window body. ResetHover returns the old hovered child to
 * normal and marks it dirty whenever the hover changes. Painting draws the nine-grid background
 * first, then children in an order the caller chooses.
 */
#include "engine/cft_container_control.h"

#include <limits>

namespace kv::engine {

// The vector starts with one empty slot per id, and LoadChildDirectory fills it.
CFTContainerControl::CFTContainerControl(int type, int id, int firstId, int slotCount)
    : CFTBaseControl(type, id), m_children(static_cast<size_t>(slotCount)), m_firstId(firstId) {}

// Children go first, in slot order; the render goes with the base.
CFTContainerControl::~CFTContainerControl() {
    for (auto& child : m_children) child.reset();
}

IControl* CFTContainerControl::Child(int id) const {
    // Example: with first id 38 and 17 slots, id 38 maps to slot 0. Ids below 38, ids from 55 up,
    // and the hover value -1 all give null.
    const int slot = id - m_firstId;
    if (slot < 0 || slot >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(slot)].get();
}

int CFTContainerControl::GetShadowMargins(Rect* out) {
    if (!out) return 0;
    *out = Rect{m_shadow.left, m_shadow.top, m_shadow.right, m_shadow.bottom};
    return 1;
}

Rect CFTContainerControl::HitArea() const {
    // Each overflow part pushes its own side outward. A left overflow of 4, for example, moves the
    // hit area's left edge to left - 4.
    return Rect{m_rect.left - m_overflow.left, m_rect.top - m_overflow.top,
                m_rect.right + m_overflow.right, m_rect.bottom + m_overflow.bottom};
}

bool CFTContainerControl::LoadChildDirectory(RecordBytes record, size_t dirOffset,
                                             uint64_t totalCount, uint32_t first, uint32_t count,
                                             SectionTable* table) {
    // Rejecting an oversized sum here stops the narrowing cast below from wrapping to a small
    // count.
    if (totalCount > std::numeric_limits<uint32_t>::max()) return false;
    return LoadChildren(
        record,
        ChildDirectory{dirOffset, static_cast<uint32_t>(totalCount), first, count, m_firstId},
        m_children, table);
}

void CFTContainerControl::OffsetAll(int dx, int dy) {
    m_rect.Move(dx, dy);
    for (auto& child : m_children) {
        if (child) child->Offset(dx, dy);
    }
}

void CFTContainerControl::ApplyOverflow(SkinLayoutContext* ctx) {
    m_overflow = Rect{ctx->overflowLeft, ctx->overflowTop, ctx->overflowRight, ctx->overflowBottom};
    // A left overflow of 6 moves the rectangle and every child 6 to the right and adds 6 to the
    // width, so nothing is left at negative coordinates.
    if (m_overflow.left > 0 || m_overflow.top > 0) {
        ctx->width += m_overflow.left;
        ctx->height += m_overflow.top;
        OffsetAll(m_overflow.left, m_overflow.top);
    }
    if (m_overflow.right > 0 || m_overflow.bottom > 0) {
        ctx->width += m_overflow.right;
        ctx->height += m_overflow.bottom;
    }
}

void CFTContainerControl::ResetHover(int newHover, SkinHitResult* hit) {
    if (newHover == m_hover) return;
    // A disabled or hidden child keeps its state and is not repainted. Any other child goes back
    // to normal and is marked dirty.
    if (IControl* old = Child(m_hover)) {
        const int state = old->GetState();
        if (state != kStateDisabled && state != kStateHidden) {
            old->SetState(kStateNormal);
            Rect r;
            old->GetRect(&r, 0);
            hit->AddDirty(&r, kRepaintDirty);
        }
    }
    m_hover = newHover;
}

int CFTContainerControl::RouteMouse(int msg, int x, int y, int keyState, SkinHitResult* hit,
                                    std::span<const ChildMouseRule> order) {
    if (!hit) return 0;
    // Outside the grown area, a hovered child that is disabled or hidden keeps the hover, and the
    // message counts as unhandled.
    if (!HitArea().Contains(x, y)) {
        hit->cursor = kCursorArrow;
        IControl* hovered = Child(m_hover);
        if (!hovered) return 0;
        const int state = hovered->GetState();
        if (state == kStateDisabled || state == kStateHidden) return 0;
        ResetHover(-1, hit);
        return 1;
    }
    // The first child in rule order whose OnMouse handles the point wins, and later rules are not
    // tried.
    for (const ChildMouseRule& rule : order) {
        IControl* child = Child(rule.id);
        if (!child || !child->OnMouse(msg, x, y, keyState, hit)) continue;
        const int state = child->GetState();
        if (rule.command && state != kStateDisabled && state != kStateHidden &&
            (!rule.buttonUpOnly || msg == kMsgButtonUp)) {
            hit->command = rule.command;
            if (rule.repaintAll) hit->repaint = kRepaintAll;
            if (rule.cursor) hit->cursor = rule.cursor;
        }
        // A rule with tracksHover off clears the hover, so the previous child is not left hovered.
        ResetHover(rule.tracksHover ? rule.id : -1, hit);
        return 1;
    }
    // The window body: a press starts moving the window.
    hit->command = kCmdWindowBody;
    // Only a button-down over the body shows the move cursor. Every other message there shows the
    // arrow.
    hit->cursor = msg == kMsgButtonDown ? kCursorMove : kCursorArrow;
    ResetHover(-1, hit);
    return 1;
}

void CFTContainerControl::PaintBackground(gfx::Surface* surface, const Rect* clip,
                                          bool onlyInsideClip) {
    if (!m_render) return;
    // When asked, the background is skipped if the own rectangle fails the clip test.
    if (onlyInsideClip && !InsideClip(clip)) return;
    m_render->DrawNineGrid(surface, m_rect, m_grid);
}

int CFTContainerControl::PaintWithChildren(gfx::Surface* surface, const Rect* clip,
                                           bool onlyInsideClip, std::span<const int> order) {
    if (!m_render) return 0;
    PaintBackground(surface, clip, onlyInsideClip);
    // Ids with no loaded child are skipped, so the order list may name ids the skin does not have.
    for (int id : order) {
        if (IControl* child = Child(id)) child->Paint(surface, clip);
    }
    return 1;
}

}  // namespace kv::engine
