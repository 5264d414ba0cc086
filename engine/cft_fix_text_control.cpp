/*
 * Lays out and paints the first candidate as label, optional hint and candidate text side by side.
 * Layout measures each part with the candidate font and adds them up into the control width. Paint
 * fetches the candidate again and draws the label, then the hint in the hint colour, then the text
 * in the space left. HintFor decides in both passes whether a hint applies, and Paint draws a hint
 * only if Layout sized a hint rectangle for it.
 */
#include "engine/cft_fix_text_control.h"

#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/text_area.h"

namespace kv::engine {

namespace {

// A hint is one short line; a provider that forgets the terminator is not read further.
constexpr size_t kMaxHintLength = 256;

}  // namespace

int CFTFixTextControl::Load(RecordBytes, SectionTable* table) {
    // Load reports success even when CreateOwnRender fails.
    CreateOwnRender(table);
    return 1;
}

const char16_t* CFTFixTextControl::HintFor(const CandidateText& c, int* length) const {
    ISchemeInfo* scheme = Scheme();
    // A hint applies only when a scheme is present and the candidate is plain. Either no-hint flag
    // suppresses it.
    if (!scheme || RuleFor(c) != CandidateRule::kPlain) return nullptr;
    if (c.flags & (kCandNoHintA | kCandNoHintB)) return nullptr;
    const char16_t* hint = scheme->GetHintText();
    *length = static_cast<int>(BoundedLength(hint, kMaxHintLength));
    return hint;
}

int CFTFixTextControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    // Both rectangles are cleared first, so a failed layout leaves no stale hint or label area
    // behind.
    m_hintRect = Rect{};
    m_labelRect = Rect{};
    CandidateText c;
    IRender* r = TextRender();
    if (!ctx || !r || !FetchCandidate(&c)) {
        m_rect = Rect{};
        return 0;
    }
    r->SetFontIndex(kFontCandidate);
    const int32_t labelWidth = Scheme()->IsFirstLabelShown() ? MeasureLabel(ctx->dc) : 0;
    Size text;
    if (!MeasureCandidate(ctx->dc, c, &text)) {
        m_rect = Rect{};
        return 0;
    }
    int32_t hintWidth = 0;
    int hintLength = 0;
    const char16_t* hint = HintFor(c, &hintLength);
    Size hintSize;
    if (hint && r->MeasureText(ctx->dc, hint, hintLength, &hintSize)) {
        m_hintRect = Rect{labelWidth, 0, labelWidth + hintSize.cx, hintSize.cy};
        hintWidth = hintSize.cx;
    }
    // Example: label 12, text 40 and hint 30 give a width of 12 + 40 + 30 + 2 = 84. The height is
    // the candidate text's height alone.
    m_rect = Rect{0, 0, labelWidth + text.cx + hintWidth + 2, text.cy};
    return 1;
}

int CFTFixTextControl::Paint(gfx::Surface* surface, const Rect* clip) {
    IRender* r = TextRender();
    if (!r || !InsideClip(clip)) return 0;
    CandidateText c;
    if (!FetchCandidate(&c)) return 0;
    DrawLabel(surface);
    Rect box = m_rect;
    box.left += m_labelRect.Width();
    int hintLength = 0;
    const char16_t* hint = HintFor(c, &hintLength);
    if (hint && !m_hintRect.IsEmpty()) {
        // The current colour is saved and restored, so the candidate text drawn after the hint
        // keeps its own colour.
        const int colour = r->GetColorIndex();
        r->SetColorIndex(kColorHint);
        r->SetFontIndex(kFontCandidate);
        r->DrawText(surface, m_hintRect, hint, hintLength, kDtNoPrefix);
        r->SetColorIndex(colour);
        box.left += m_hintRect.Width();
    }
    DrawCandidate(surface, box, c);
    return 1;
}

void CFTFixTextControl::Offset(int dx, int dy) {
    CFTTextControl::Offset(dx, dy);
    if (!m_hintRect.IsEmpty()) m_hintRect.Move(dx, dy);
}

}  // namespace kv::engine
