/*
 * Draws the stroke key tip as a row of five square cells, each as wide as the layout height, and
 * turns clicks on a cell into a stroke key command. Load prepares the render and the key-letter
 * font. Layout sizes the control and its cells from the context height and writes each cell's
 * top-left corner into the context. Paint draws from those cells, and OnMouse with SetHover tracks
 * the hovered cell and marks the cells whose colour changes as dirty. Layout must run before Paint
 * or OnMouse, since both read the cells it fills.
 */
#include "engine/cft_comp_tip_control.h"

#include "engine/engine_resources.h"
#include "engine/text_area.h"

namespace kv::engine {

namespace {

constexpr char16_t kStrokeGlyphs[kStrokeCellCount] = {u'\u4E00', u'\u4E28', u'\u4E3F', u'\u4E36',
                                                      u'\u4E5B'};
constexpr char16_t kStrokeKeys[kStrokeCellCount] = {u'h', u's', u'p', u'n', u'z'};

}  // namespace

int CFTCompTipControl::Load(RecordBytes, SectionTable* table) {
    // Without a render the control fails to load. The key-letter font is created only when it is
    // absent, so a later load keeps the font already there.
    if (!CreateOwnRender(table)) return 0;
    if (table) {
        EngineResources& res = EngineResources::Get();
        if (!res.HasFont(kFontStrokeKey)) {
            res.CreateFont(kFontStrokeKey, StrokeKeyFace(), StrokeKeySize(), 400);
        }
    }
    m_render->SetFontIndex(kFontCandidate);
    m_render->SetColorIndex(kColorCandidate);
    return 1;
}

int CFTCompTipControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    const int32_t h = ctx->height;
    // Example: a height of 20 gives a control 100 wide, with cells spanning 0..20, 20..40 and so
    // on up to 80..100.
    m_rect = Rect{0, 0, 5 * h, h};
    for (int i = 0; i < kStrokeCellCount; ++i) {
        m_cells[i] = Rect{i * h, 0, (i + 1) * h, h};
        ctx->tipCells[i] = Point{m_cells[i].left, m_cells[i].top};
    }
    return 1;
}

int CFTCompTipControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_render || !InsideClip(clip)) return 0;
    m_render->SetColorIndex(kColorCandidate);
    m_render->DrawRoundFrame(surface, m_rect);
    for (int i = 0; i < kStrokeCellCount; ++i) {
        const Rect& cell = m_cells[i];
        m_render->SetColorIndex(kColorCandidate);
        // A one-pixel divider sits on each cell's right edge. The last cell gets none, because its
        // right edge is the outer round frame.
        if (i < kStrokeCellCount - 1) {
            m_render->DrawFrame(surface, Rect{cell.right, cell.top, cell.right + 1, cell.bottom});
        }
        // The colour is reset at the start of each cell, so only the hovered cell's glyph and key
        // letter take the focus colour.
        if (i == m_hover) m_render->SetColorIndex(kColorFocused);
        m_render->SetFontIndex(kFontCandidate);
        m_render->DrawText(surface, cell, &kStrokeGlyphs[i], 1,
                           kDtNoPrefix | kDtSingleLine | kDtCenter | kDtVCenter);
        // The key letter sits in the cell's bottom-right quarter.
        const Rect quarter{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, cell.right,
                           cell.bottom};
        m_render->SetFontIndex(kFontStrokeKey);
        m_render->DrawText(surface, quarter, &kStrokeKeys[i], 1,
                           kDtNoPrefix | kDtSingleLine | kDtBottom | kDtCenter);
    }
    return 1;
}

// The cell losing hover and the cell gaining it are both marked dirty. hit must be non-null
// whenever the hover actually changes.
void CFTCompTipControl::SetHover(int cell, SkinHitResult* hit) {
    if (cell == m_hover) return;
    if (m_hover >= 0) hit->AddDirty(&m_cells[m_hover], kRepaintDirty);
    if (cell >= 0) hit->AddDirty(&m_cells[cell], kRepaintDirty);
    m_hover = cell;
}

int CFTCompTipControl::OnMouse(int msg, int x, int y, int, SkinHitResult* hit) {
    // Without a hit result this only reports whether the point is inside, and the hover is left
    // unchanged.
    if (!hit) return m_rect.Contains(x, y) ? 1 : 0;
    if (!m_rect.Contains(x, y)) {
        // Leaving the control counts as handled only when there was a hover to clear.
        if (m_hover < 0) return 0;
        SetHover(-1, hit);
        return 1;
    }
    hit->cursor = kCursorHand;
    int cell = -1;
    for (int i = 0; i < kStrokeCellCount; ++i) {
        if (m_cells[i].Contains(x, y)) cell = i;
    }
    SetHover(cell, hit);
    // Only a button-up over a cell sends a command. For example, cell 2 reports kCmdStrokeKey1 +
    // 2.
    if (msg == kMsgButtonUp && cell >= 0) hit->command = kCmdStrokeKey1 + cell;
    return 1;
}

void CFTCompTipControl::Offset(int dx, int dy) {
    m_rect.Move(dx, dy);
    for (Rect& cell : m_cells) cell.Move(dx, dy);
}

}  // namespace kv::engine
