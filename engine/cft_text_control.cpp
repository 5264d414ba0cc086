/*
 * Measures, lays out and draws one candidate item at page position m_id - kFirstItemId: the label
 * first, then the text split between the candidate font and the small font by RuleFor. Layout
 * stores the scheme and, for item ids only, builds a rectangle at (0, 0) that the list later moves
 * with Offset. Paint fetches the candidate from the scheme again and draws it after the label's
 * width. The render's font slot carries over between calls, so each step sets the font it needs
 * before measuring or drawing.
 */
#include "engine/cft_text_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/text_area.h"

namespace kv::engine {

// The tail rule needs more than one unit; a one-unit candidate with tail flags falls through to
// the bracket test or the plain rule.
CandidateRule RuleFor(const CandidateText& c) {
    if ((c.flags & (kCandTailSmallA | kCandTailSmallB)) && c.length > 1)
        return CandidateRule::kTail;
    if (c.flags & kCandBrackets) return CandidateRule::kBrackets;
    return CandidateRule::kPlain;
}

ISchemeInfo* CFTTextControl::Scheme() const {
    return m_layout.scheme;
}

int CFTTextControl::SetFontIndex(int fontSlot) {
    IRender* r = TextRender();
    return r ? r->SetFontIndex(fontSlot) : 0;
}

int CFTTextControl::SetColorIndex(int colorSlot) {
    IRender* r = TextRender();
    return r ? r->SetColorIndex(colorSlot) : 0;
}

int CFTTextControl::GetColorIndex() const {
    IRender* r = TextRender();
    return r ? r->GetColorIndex() : -1;
}

// Converts the page position to a list index; flags are read only once the text and length are
// valid.
bool CFTTextControl::FetchCandidate(CandidateText* out) const {
    ISchemeInfo* scheme = Scheme();
    if (!scheme || Position() < 0 || Position() >= kItemCount) return false;
    const int index = scheme->ToListIndex(Position());
    out->length = scheme->GetCandidateLength(index);
    out->text = scheme->GetCandidateText(index);
    if (!out->text || out->length <= 0) return false;
    out->flags = scheme->GetCandidateFlags(index);
    return true;
}

// The label rectangle is cleared first, so a failed measure leaves an empty label: DrawLabel then
// skips it and Paint's text starts at the item's left edge.
int32_t CFTTextControl::MeasureLabel(gfx::Surface* dc) {
    m_labelRect = Rect{};
    IRender* r = TextRender();
    ISchemeInfo* scheme = Scheme();
    if (!r || !scheme) return 0;
    const char16_t* label = CandidateLabel(Position(), scheme->UseLetterLabels() != 0);
    Size size;
    if (!label || !r->MeasureText(dc, label, kLabelLength, &size)) return 0;
    m_labelRect = Rect{0, 0, size.cx, size.cy};
    return size.cx;
}

// Tail rule: the first unit is measured in the current font and the rest in the small font. The
// size keeps only the first unit's height, and the small font stays selected afterwards.
bool CFTTextControl::MeasureCandidate(gfx::Surface* dc, const CandidateText& c, Size* out) {
    IRender* r = TextRender();
    if (!r) return false;
    Size size;
    switch (RuleFor(c)) {
        case CandidateRule::kTail: {
            if (!r->MeasureText(dc, c.text, 1, &size)) return false;
            *out = size;
            r->SetFontIndex(kFontSmall);
            if (r->MeasureText(dc, c.text + 1, c.length - 1, &size)) out->cx += size.cx;
            return true;
        }
        case CandidateRule::kBrackets: {
            *out = Size{};
            // Each bracketed part adds 2 pixels outside each bracket, and the height is the
            // tallest unit. An unclosed '(' keeps the small font to the end.
            for (int i = 0; i < c.length; ++i) {
                const char16_t unit = c.text[i];
                if (unit == u'(') {
                    r->SetFontIndex(kFontSmall);
                    out->cx += 2;
                }
                if (r->MeasureText(dc, c.text + i, 1, &size)) {
                    out->cx += size.cx;
                    out->cy = std::max(out->cy, size.cy);
                }
                if (unit == u')') {
                    out->cx += 2;
                    r->SetFontIndex(kFontCandidate);
                }
            }
            return true;
        }
        case CandidateRule::kPlain:
            break;
    }
    // Plain text is measured in whatever font is currently selected.
    return r->MeasureText(dc, c.text, c.length, out) != 0;
}

int CFTTextControl::LayoutPlain(gfx::Surface* dc) {
    CandidateText c;
    IRender* r = TextRender();
    if (!r || !FetchCandidate(&c)) {
        m_rect = Rect{};
        return 0;
    }
    // The candidate font is reset because an earlier tail or bracket pass may have left the small
    // font selected.
    r->SetFontIndex(kFontCandidate);
    const int32_t labelWidth = MeasureLabel(dc);
    Size text;
    if (!MeasureCandidate(dc, c, &text)) {
        m_rect = Rect{};
        return 0;
    }
    // The height is the text's only; the label's height is not counted.
    m_rect = Rect{0, 0, labelWidth + text.cx + 2, text.cy};
    return 1;
}

// The inputs are recorded for every id, including the tip's, before the id check.
int CFTTextControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    // Only candidate items lay themselves out here; the tip has its own layout.
    if (!ctx || m_id < kFirstItemId) return 0;
    return LayoutPlain(ctx->dc);
}

void CFTTextControl::DrawLabel(gfx::Surface* surface) {
    IRender* r = TextRender();
    ISchemeInfo* scheme = Scheme();
    if (!r || !scheme || m_labelRect.IsEmpty()) return;
    const char16_t* label = CandidateLabel(Position(), scheme->UseLetterLabels() != 0);
    r->SetFontIndex(kFontCandidate);
    if (label) r->DrawText(surface, m_labelRect, label, kLabelLength, kDtNoPrefix);
}

// Tail rule: the first unit is left-aligned and the rest right-aligned in the same box. Bracket
// rule: each unit is measured again on the surface and drawn at an advancing x clipped to the
// box's right edge.
void CFTTextControl::DrawCandidate(gfx::Surface* surface, const Rect& box, const CandidateText& c) {
    IRender* r = TextRender();
    if (!r) return;
    r->SetFontIndex(kFontCandidate);
    switch (RuleFor(c)) {
        case CandidateRule::kTail:
            r->DrawText(surface, box, c.text, 1, kDtNoPrefix);
            r->SetFontIndex(kFontSmall);
            r->DrawText(surface, box, c.text + 1, c.length - 1, kDtNoPrefix | kDtRight);
            return;
        case CandidateRule::kBrackets: {
            int32_t x = box.left;
            Size size;
            for (int i = 0; i < c.length; ++i) {
                const char16_t unit = c.text[i];
                if (unit == u'(') {
                    r->SetFontIndex(kFontSmall);
                    x += 2;
                }
                if (r->MeasureText(surface, c.text + i, 1, &size)) {
                    r->DrawText(surface, Rect{x, box.top, box.right, box.bottom}, c.text + i, 1,
                                kDtNoPrefix);
                    x += size.cx;
                }
                if (unit == u')') {
                    x += 2;
                    r->SetFontIndex(kFontCandidate);
                }
            }
            return;
        }
        case CandidateRule::kPlain:
            r->DrawText(surface, box, c.text, c.length, kDtNoPrefix);
            return;
    }
}

// The candidate is fetched again, so Paint draws the text the scheme holds now inside the sizes
// the last layout measured.
int CFTTextControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (m_id < kFirstItemId || !TextRender() || !InsideClip(clip)) return 0;
    CandidateText c;
    if (!FetchCandidate(&c)) return 0;
    DrawLabel(surface);
    Rect box = m_rect;
    box.left += m_labelRect.Width();
    DrawCandidate(surface, box, c);
    return 1;
}

// Any control returns 1 for a point inside its rectangle; only candidate items set the hand
// cursor.
int CFTTextControl::OnMouse(int, int x, int y, int, SkinHitResult* hit) {
    if (!m_rect.Contains(x, y)) return 0;
    if (m_id >= kFirstItemId && hit) hit->cursor = kCursorHand;
    return 1;
}

// Controls below kFirstItemId leave the label rectangle where it is.
void CFTTextControl::Offset(int dx, int dy) {
    m_rect.Move(dx, dy);
    if (m_id >= kFirstItemId) m_labelRect.Move(dx, dy);
}

}  // namespace kv::engine
