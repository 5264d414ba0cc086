#include "engine/cft_cand_tip_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"

namespace kv::engine {

namespace {

// The length in UTF-16 code units, which the static_assert pins for the three tips.
int Length(std::u16string_view text) {
    return static_cast<int>(text.size());
}

}  // namespace

int CFTCandTipControl::Load(RecordBytes, SectionTable* table) {
    const bool hasRender = CreateOwnRender(table);
    if (hasRender) {
        m_render->SetFontIndex(kFontCandidate);
        m_render->SetColorIndex(kColorCandidate);
    }
    // Without a table, the tips sit side by side.
    m_vertical = table && table->verticalList;
    return hasRender ? 1 : 0;
}

int CFTCandTipControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    // The rectangle is cleared first, so any failed layout leaves it empty.
    m_rect = Rect{};
    ISchemeInfo* scheme = Scheme();
    if (!scheme || !m_render) return 0;
    const uint8_t flags = scheme->GetTipFlags();
    Size size;
    // The stroke tip wins when both flags are set; Paint keeps the same precedence.
    if (flags & kTipStrokeInput) {
        if (!m_render->MeasureText(ctx->dc, kStrokeInputTip.data(), Length(kStrokeInputTip),
                                   &size)) {
            return 0;
        }
        m_rect = Rect{0, 0, size.cx, size.cy};
        return 1;
    }
    if (flags & kTipNumberDate) {
        // If this measure fails, the date tip is sized alone.
        if (m_render->MeasureText(ctx->dc, kNumberTip.data(), Length(kNumberTip), &size)) {
            m_rect.right += size.cx;
            m_rect.bottom += size.cy;
        }
        if (m_render->MeasureText(ctx->dc, kDateTip.data(), Length(kDateTip), &size)) {
            // For example, a 100x16 number tip and a 110x16 date tip give 110x37 stacked, or
            // 215x16 side by side.
            if (m_vertical) {
                m_rect.bottom += size.cy + 5;
                m_rect.right = std::max(m_rect.right, size.cx);
            } else {
                m_rect.right += size.cx + 5;
                m_rect.bottom = std::max(m_rect.bottom, size.cy);
            }
        }
        return 1;
    }
    // With neither flag, the result is 0 with an empty rectangle.
    return 0;
}

int CFTCandTipControl::Paint(gfx::Surface* surface, const Rect* clip) {
    ISchemeInfo* scheme = Scheme();
    if (!scheme || !m_render || !InsideClip(clip)) return 0;
    const uint8_t flags = scheme->GetTipFlags();
    if (flags & kTipStrokeInput) {
        m_render->DrawText(surface, m_rect, kStrokeInputTip.data(), Length(kStrokeInputTip),
                           kDtNoPrefix);
    } else if (flags & kTipNumberDate) {
        // Both tips share one rectangle. The date is pushed to the bottom or right edge, and the 5
        // pixels added in Layout keep the two apart.
        m_render->DrawText(surface, m_rect, kNumberTip.data(), Length(kNumberTip),
                           kDtNoPrefix | kDtSingleLine);
        m_render->DrawText(surface, m_rect, kDateTip.data(), Length(kDateTip),
                           kDtNoPrefix | kDtSingleLine | (m_vertical ? kDtBottom : kDtRight));
    }
    return 1;
}

int CFTCandTipControl::OnMouse(int, int x, int y, int, SkinHitResult* hit) {
    // Inside the rectangle it shows the arrow cursor and counts as handled.
    if (!m_rect.Contains(x, y)) return 0;
    if (hit) hit->cursor = kCursorArrow;
    return 1;
}

}  // namespace kv::engine
