/*
 * Builds and drives the candidate list. Load creates nine item controls (a CFTFixTextControl at
 * position 0, a CFTCloudTextControl at position 1, plain CFTTextControl items after them), the
 * tip, and the highlight picture when the skin enables it. Layout picks one of two modes: in the
 * tip modes only the tip is placed; otherwise the first m_shown items are placed in a row 8 pixels
 * apart or a column 5 pixels apart, and the focused one gets the focus colour. OnMouse, Paint and
 * Offset follow the mode and touch only the items the last layout showed. OnMouse and Paint do
 * nothing until a Layout with a context has run.
 */
#include "engine/cft_text_cand_control.h"

#include <algorithm>

#include "document/records.h"
#include "engine/cft_cand_tip_control.h"
#include "engine/cft_cloud_text_control.h"
#include "engine/cft_fix_text_control.h"
#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

constexpr int kFixTextType = 10;
constexpr int kCloudTextType = 9;
constexpr int kTextType = 6;
constexpr int kCandTipType = 19;
// Measured once at load, with a null dc, to give a horizontal list its minimum line height.
constexpr char16_t kLineGlyph[] = u"一";

}  // namespace

CFTTextCandControl::CFTTextCandControl(int type, int id) : CFTBaseControl(type, id) {}
CFTTextCandControl::~CFTTextCandControl() = default;

// Positions outside 0..8, such as the -1 FocusPosition returns without a scheme, give null instead
// of indexing past the array.
CFTTextControl* CFTTextCandControl::Item(int position) const {
    return position >= 0 && position < kItemCount ? m_items[static_cast<size_t>(position)].get()
                                                  : nullptr;
}

int CFTTextCandControl::Load(RecordBytes record, SectionTable* table) {
    document::TextAreaRecord rec;
    // A record too short for TextAreaRecord fails the load before any item is created; later code
    // null-checks each item.
    if (!platform::ByteReader(record).Read(0, rec)) return 0;
    m_reserves = TextReserves::Of(rec);
    EngineResources& res = EngineResources::Get();
    // Without a section table, no fonts or colour are registered and m_vertical keeps its value,
    // but the items and the tip are still built.
    if (table) {
        m_vertical = table->verticalList != 0;
        const int size = FontSize(rec.chineseFontSize);
        if (!res.HasFont(kFontCandidate)) {
            res.CreateFont(kFontCandidate, ChineseFace(rec), size, rec.bold ? 700 : 400);
        }
        // The small font is the candidate size minus 2; the tail and bracket rules switch to it.
        if (!res.HasFont(kFontSmall)) res.CreateFont(kFontSmall, u"Arial", size - 2, 400);
        res.SetColor(kColorCandidate, rec.textColour);
    }

    for (int p = 0; p < kItemCount; ++p) {
        const int id = kFirstItemId + p;
        std::unique_ptr<CFTTextControl> item;
        if (p == 0) {
            item = std::make_unique<CFTFixTextControl>(kFixTextType, id);
        } else if (p == 1) {
            item = std::make_unique<CFTCloudTextControl>(kCloudTextType, id);
        } else {
            item = std::make_unique<CFTTextControl>(kTextType, id);
        }
        // Every item loads from the same record, then is pointed at the shared candidate font and
        // colour slots.
        item->Load(record, table);
        item->SetFontIndex(kFontCandidate);
        item->SetColorIndex(kColorCandidate);
        m_items[static_cast<size_t>(p)] = std::move(item);
    }

    // A horizontal list is at least one line high, even without candidates.
    m_lineHeight = 0;
    // A vertical list keeps a line height of 0. A horizontal one also stays at 0 if item 0 has no
    // render or the measure fails.
    if (!m_vertical) {
        Size size;
        IRender* r = m_items[0]->Render();
        if (r && r->MeasureText(nullptr, kLineGlyph, 1, &size)) m_lineHeight = size.cy;
    }

    m_tip = std::make_unique<CFTCandTipControl>(kCandTipType, kCandTipId);
    m_tip->Load(record, table);

    // The highlight picture behind the focused candidate, when the skin switches it on.
    document::CloudImageRecord cloud;
    // A missing cloud-image section or a highlightEnabled of -1 leaves m_render unset, which is
    // what makes Paint skip the highlight.
    if (table && platform::ByteReader(table->Section(kSectionCloudImages)).Read(0, cloud) &&
        cloud.highlightEnabled != -1) {
        res.LoadImageSlot(kHighlightSlot, table);
        if (CreateOwnRender(table)) m_render->LoadImage(kHighlightSlot, nullptr);
    }
    return 1;
}

// Turns the scheme's focus index into a page position so it can be compared with item positions;
// -1 without a scheme.
int CFTTextCandControl::FocusPosition() const {
    ISchemeInfo* scheme = Scheme();
    return scheme ? scheme->ToPagePosition(scheme->GetFocusIndex()) : -1;
}

// m_tipMode and m_shown are reset first, so a layout that returns 0 leaves nothing for OnMouse,
// Paint or Offset to walk. Without a context or scheme, the children are still laid out so they
// record the same inputs.
int CFTTextCandControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    m_tipMode = false;
    m_shown = 0;
    ISchemeInfo* scheme = Scheme();
    if (!ctx || !scheme) {
        for (auto& item : m_items) {
            if (item) item->Layout(ctx);
        }
        if (m_tip) m_tip->Layout(ctx);
        return 0;
    }
    const int32_t left = m_reserves.left;
    // The list starts ctx->height pixels below the top reserve: a top reserve of 4 and a height of
    // 20 put it at y = 24.
    const int32_t top = m_reserves.top + ctx->height;

    if (scheme->GetTipFlags() & (kTipStrokeInput | kTipNumberDate)) {
        m_tipMode = true;
        int32_t right = left;
        int32_t h = m_lineHeight;
        // If the tip's layout fails, the rectangle is zero wide and one line high, and the method
        // still returns 1.
        if (m_tip && m_tip->Layout(ctx)) {
            m_tip->Offset(right, top);
            right += m_tip->RectRef().Width();
            h = std::max(h, m_tip->RectRef().Height());
        }
        m_rect = Rect{left, top, right, top + h};
        return 1;
    }

    const int focus = FocusPosition();
    // A page never shows more than the nine item slots.
    m_shown = std::clamp(scheme->GetCandidateCount(), 0, kItemCount);
    int32_t x = left, y = top, widest = 0, h = m_lineHeight;
    // An item whose layout fails is skipped without advancing x or y but still counts in m_shown.
    // Horizontal example: widths 30 and 40 from left 4 give offsets 4 and 42, and a right edge of
    // 90 that includes the trailing 8-pixel gap.
    for (int p = 0; p < m_shown; ++p) {
        CFTTextControl* item = Item(p);
        if (!item || !item->Layout(ctx)) continue;
        const Rect& r = item->RectRef();
        if (m_vertical) {
            item->Offset(left, y);
            widest = std::max(widest, r.Width());
            y += r.Height() + 5;
        } else {
            item->Offset(x, top);
            h = std::max(h, r.Height());
            x += r.Width() + 8;
        }
        // Colour is set at layout time for Paint to use. A skipped item keeps its old colour, and
        // a focus of -1 matches no position.
        item->SetColorIndex(p == focus ? kColorFocused : kColorCandidate);
    }
    // A vertical rectangle's bottom includes the trailing 5-pixel gap.
    m_rect = m_vertical ? Rect{left, top, left + widest, y} : Rect{left, top, x, top + h};
    return 1;
}

// The window type is ignored; the laid-out rectangle is grown by the text reserves.
int CFTTextCandControl::GetRect(Rect* out, int) {
    if (!out) return 0;
    *out = m_reserves.Grow(m_rect);
    return 1;
}

int CFTTextCandControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    // Hit-testing uses the rectangle without reserves. In tip mode, any tip hit is reported as the
    // tip command.
    if (!m_layout.laidOut || !m_rect.Contains(x, y)) return 0;
    if (m_tipMode) {
        if (!m_tip || !m_tip->OnMouse(msg, x, y, keyState, hit)) return 0;
        if (hit) hit->command = kCmdTip;
        return 1;
    }
    for (int p = 0; p < m_shown; ++p) {
        CFTTextControl* item = Item(p);
        if (!item || !item->OnMouse(msg, x, y, keyState, hit)) continue;
        if (!hit) return 1;
        hit->command = kCmdCandidate1 + p;
        // On a move, unless a whole-window repaint is already pending, the repaint kind is set to
        // none and the item's rectangle is put in dirty. Button-up forces a whole repaint, and
        // button-down leaves the repaint fields as they were.
        if (msg == kMsgMouseMove && hit->repaint != kRepaintAll) {
            hit->repaint = kRepaintNone;
            hit->dirty = item->RectRef();
        } else if (msg == kMsgButtonUp) {
            hit->repaint = kRepaintAll;
        }
        return 1;
    }
    return 0;
}

int CFTTextCandControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_layout.laidOut || !InsideClip(clip)) return 0;
    if (m_tipMode) {
        if (m_tip) m_tip->Paint(surface, clip);
        return 1;
    }
    const int focus = FocusPosition();
    // Only a candidate the last layout placed gets the highlight.
    if (m_render && focus >= 0 && focus < m_shown) {
        if (CFTTextControl* item = Item(focus)) {
            const Rect& r = item->RectRef();
            m_render->DrawImage(surface, Rect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}, 0);
        }
    }
    for (int p = 0; p < m_shown; ++p) {
        if (CFTTextControl* item = Item(p)) item->Paint(surface, clip);
    }
    return 1;
}

// Items beyond m_shown are not moved, and in tip mode only the tip moves.
void CFTTextCandControl::Offset(int dx, int dy) {
    m_rect.Move(dx, dy);
    if (m_tipMode) {
        if (m_tip) m_tip->Offset(dx, dy);
        return;
    }
    for (int p = 0; p < m_shown; ++p) {
        if (CFTTextControl* item = Item(p)) item->Offset(dx, dy);
    }
}

}  // namespace kv::engine
