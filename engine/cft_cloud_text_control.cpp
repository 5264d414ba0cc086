/*
 * A candidate text control that shows the cloud candidate's state with one of four icons. Load
 * creates an image render per state, using slots from the cloud images section or the defaults.
 * Layout reads the candidate's flags and the scheme's cloud state. For a cloud candidate it sizes
 * for the icon alone (states 0, 2 and 3) or for text plus icon (state 1); otherwise it uses the
 * plain layout. Paint chooses by the scheme's current state and draws icons at the m_iconRect that
 * Layout computed.
 */
#include "engine/cft_cloud_text_control.h"

#include "document/records.h"
#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "engine/text_area.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

// The icon image slots when the skin has no cloud picture list.
constexpr int kDefaultIconSlots[kCloudStateCount] = {19, 20, 21, 22};
// The glyph whose size gives the icon its cell.
constexpr char16_t kIconCellGlyph[] = u"拼";
// The render type passed to CreateRender for each icon.
constexpr int kImageRenderType = 14;

}  // namespace

CFTCloudTextControl::~CFTCloudTextControl() = default;

int CFTCloudTextControl::Load(RecordBytes, SectionTable* table) {
    int slots[kCloudStateCount] = {kDefaultIconSlots[0], kDefaultIconSlots[1], kDefaultIconSlots[2],
                                   kDefaultIconSlots[3]};
    document::CloudImageRecord cloud;
    // The defaults are replaced only when the section holds a whole cloud record.
    if (table && platform::ByteReader(table->Section(kSectionCloudImages)).Read(0, cloud)) {
        for (int i = 0; i < kCloudStateCount; ++i) slots[i] = cloud.stateImageSlot[i];
    }
    const bool hasRender = CreateOwnRender(table);
    // Until Layout picks a state, CurrentRender falls back to the text render.
    m_currentState = -1;
    const int32_t imagesInBlob = table ? table->imagesInBlob : 0;
    EngineResources& res = EngineResources::Get();
    for (int i = 0; i < kCloudStateCount; ++i) {
        m_icons[i] = CreateRender(kImageRenderType, imagesInBlob);
        // A state whose render could not be created has no icon, and Icon returns null for it.
        if (!m_icons[i]) continue;
        // A negative slot is not loaded into the resources but is still handed to the icon render.
        if (slots[i] >= 0) res.LoadImageSlot(slots[i], table);
        m_icons[i]->LoadImage(slots[i], nullptr);
    }
    return hasRender ? 1 : 0;
}

int CFTCloudTextControl::CloudState() const {
    ISchemeInfo* scheme = Scheme();
    // Without a scheme the state is -1, which Paint sends to the plain text path.
    return scheme ? scheme->GetCloudState() : -1;
}

IRender* CFTCloudTextControl::CurrentRender() const {
    IRender* icon = Icon(m_currentState);
    return icon ? icon : m_render.get();
}

IRender* CFTCloudTextControl::Icon(int state) const {
    // Out-of-range states, such as -1 or 4, have no icon.
    return state >= 0 && state < kCloudStateCount ? m_icons[state].get() : nullptr;
}

int CFTCloudTextControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    m_currentState = -1;
    m_iconRect = Rect{};
    IRender* r = m_render.get();
    ISchemeInfo* scheme = Scheme();
    if (!r || !scheme) {
        m_rect = Rect{};
        return 0;
    }
    // The candidate's flags are looked up by its list index, converted from Position().
    const int index = scheme->ToListIndex(Position());
    const uint32_t flags = scheme->GetCandidateFlags(index);
    const int state = scheme->GetCloudState();
    int result = 0;
    const auto iconSize = [this](int s) {
        Size size;
        if (IRender* icon = Icon(s)) icon->GetImageSize(&size);
        return size;
    };
    if ((flags & kCandCloud) && (state == 0 || state == 2 || state == 3)) {
        // The icon stands in for the text, centred in a cell the size of one Chinese glyph.
        r->SetFontIndex(kFontCandidate);
        const int32_t labelWidth = MeasureLabel(ctx->dc);
        Size cell;
        r->MeasureText(ctx->dc, kIconCellGlyph, 1, &cell);
        const Size icon = iconSize(state);
        // For example, a 20-pixel label, a 16x18 cell and a 12x12 icon give an icon at
        // {22,3,34,15} and a control of {0,0,36,18}.
        const int32_t left = labelWidth + (cell.cx - icon.cx) / 2;
        const int32_t top = (cell.cy - icon.cy) / 2;
        m_iconRect = Rect{left, top, left + icon.cx, top + icon.cy};
        m_rect = Rect{0, 0, labelWidth + cell.cx, cell.cy};
        result = 1;
    } else if ((flags & kCandCloud) && state == 1) {
        // The cloud's answer is known: its text, then the icon a little raised.
        CandidateText c;
        if (FetchCandidate(&c)) {
            r->SetFontIndex(kFontCandidate);
            const int32_t labelWidth = MeasureLabel(ctx->dc);
            Size text, cell;
            // If the text cannot be measured, the rectangle is emptied and the result is 0.
            if (r->MeasureText(ctx->dc, c.text, c.length, &text)) {
                r->MeasureText(ctx->dc, kIconCellGlyph, 1, &cell);
                const Size icon = iconSize(1);
                // For example, a 20-pixel label, 40x18 text, a 16-pixel cell and a 12x12 icon put
                // the icon at {62,-2,74,10} and give a right edge of 20+40+5+10 = 75.
                const int32_t left = labelWidth + text.cx + 2;
                m_iconRect = Rect{left, -2, left + icon.cx, -2 + icon.cy};
                m_rect = Rect{0, 0, labelWidth + text.cx + 5 + (2 * cell.cx) / 3, text.cy};
                result = 1;
            } else {
                m_rect = Rect{};
            }
        } else {
            m_rect = Rect{};
        }
    } else {
        // Other states and non-cloud candidates take the plain text layout.
        result = LayoutPlain(ctx->dc);
    }
    // The state is kept only when it has an icon; otherwise it stays -1.
    if (Icon(state)) m_currentState = state;
    return result;
}

void CFTCloudTextControl::DrawIcon(gfx::Surface* surface, int state) {
    IRender* icon = Icon(state);
    // An empty icon rectangle means Layout placed no icon, so nothing is drawn.
    if (!icon || m_iconRect.IsEmpty()) return;
    const int colour = GetColorIndex();
    // State 3, or the plain candidate colour, draws frame 0 as it is; any other colour tints the
    // icon.
    if (state == 3 || colour == kColorCandidate) {
        icon->DrawImage(surface, m_iconRect, 0);
    } else {
        icon->DrawTinted(surface, m_iconRect, colour);
    }
}

int CFTCloudTextControl::Paint(gfx::Surface* surface, const Rect* clip) {
    IRender* r = m_render.get();
    // Nothing is painted before a layout.
    if (!r || !InsideClip(clip) || !m_layout.laidOut) return 0;
    // The scheme's state at paint time chooses the branch, not the one kept by Layout.
    const int state = CloudState();
    switch (state) {
        case 0:
        case 2:
        case 3:
            DrawLabel(surface);
            DrawIcon(surface, state);
            return 1;
        case 1: {
            DrawLabel(surface);
            CandidateText c;
            if (FetchCandidate(&c)) {
                Rect box = m_rect;
                // The candidate text starts after the label.
                box.left += m_labelRect.Width();
                r->SetFontIndex(kFontCandidate);
                r->DrawText(surface, box, c.text, c.length, kDtNoPrefix);
            }
            DrawIcon(surface, state);
            return 1;
        }
        default:
            return CFTTextControl::Paint(surface, clip);
    }
}

int CFTCloudTextControl::OnMouse(int, int x, int y, int, SkinHitResult* hit) {
    if (!m_rect.Contains(x, y)) return 0;
    const int state = CloudState();
    // The hand cursor shows only for states 1 and 4, but every point inside counts as handled.
    if (hit && (state == 1 || state == 4)) hit->cursor = kCursorHand;
    return 1;
}

void CFTCloudTextControl::Offset(int dx, int dy) {
    CFTTextControl::Offset(dx, dy);
    // The icon rectangle moves with the control, so Paint finds it in place.
    m_iconRect.Move(dx, dy);
}

}  // namespace kv::engine
