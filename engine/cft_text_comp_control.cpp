/*
 * Lays out and draws the composition string from the scheme unit by unit: each UTF-16 unit gets
 * its own rectangle and font slot. Load needs its own render, registers the composition and Latin
 * fonts, and builds a caret image control and the composition tip. Layout fills m_chars, m_fonts
 * and m_units; Paint and Offset reuse them, so drawing always follows the last measurement. When
 * the scheme's tip flags ask for stroke keys or stroke input, the tip is laid out at the text's
 * height to the right of the text.
 */
#include "engine/cft_text_comp_control.h"

#include <algorithm>

#include "engine/cft_comp_tip_control.h"
#include "engine/cft_image_control.h"
#include "engine/control_factory.h"
#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

constexpr int kImageRenderType = 14;
constexpr int kCompTipType = 18;

}  // namespace

CFTTextCompControl::CFTTextCompControl(int type, int id) : CFTBaseControl(type, id) {}
CFTTextCompControl::~CFTTextCompControl() = default;

int CFTTextCompControl::Load(RecordBytes record, SectionTable* table) {
    document::TextAreaRecord rec;
    // A failed render creation or a record too short for TextAreaRecord fails the load with 0,
    // before the caret or tip exist.
    if (!CreateOwnRender(table) || !platform::ByteReader(record).Read(0, rec)) return 0;
    m_reserves = TextReserves::Of(rec);
    if (table) {
        EngineResources& res = EngineResources::Get();
        if (!res.HasFont(kFontComposition)) {
            res.CreateFont(kFontComposition, ChineseFace(rec), FontSize(rec.chineseFontSize),
                           rec.bold ? 700 : 400);
        }
        if (!res.HasFont(kFontLatin)) {
            // The Latin font is always created at weight 700, whatever the bold flag says.
            res.CreateFont(kFontLatin, LatinFace(rec), FontSize(rec.latinFontSize), 700);
        }
        res.SetColor(kColorComposition, rec.textColour);
    }
    m_render->SetFontIndex(kFontComposition);
    m_render->SetColorIndex(kColorComposition);

    // The caret is a picture-less image control that draws a 1-pixel frame in the caret colour.
    auto caret = std::make_unique<CFTImageControl>(kImageRenderType, kCaretId);
    caret->AttachRender(CreateRender(kImageRenderType, table ? table->imagesInBlob : 0));
    if (IRender* r = caret->Render()) r->SetColorIndex(kColorCaret);
    m_caret = std::move(caret);

    // CreateControl may give null; TipShown then stays false and the tip is never used.
    m_tip = CreateControl(kCompTipType, kCompTipId);
    if (m_tip) m_tip->Load(record, table);
    return 1;
}

bool CFTTextCompControl::TipShown() const {
    ISchemeInfo* scheme = Scheme();
    return m_tip && scheme && (scheme->GetTipFlags() & (kTipStrokeKeys | kTipStrokeInput));
}

int CFTTextCompControl::Layout(SkinLayoutContext* ctx) {
    m_layout.From(ctx);
    ISchemeInfo* scheme = Scheme();
    if (!m_render || !scheme) return 0;
    const int32_t top = m_reserves.top;
    // The text rectangle starts empty at the reserves' top-left corner.
    m_textRect = Rect{m_reserves.left, top, m_reserves.left, top};
    int32_t x = m_reserves.left;

    const char16_t* text = scheme->GetCompString(1);
    // Null text gives length 0, and the length is capped at kMaxCompositionUnits; the caret
    // position is clamped into 0..length.
    const int length = text ? std::clamp(scheme->GetCompLength(1), 0, kMaxCompositionUnits) : 0;
    const int caretPos = std::clamp(scheme->GetCaretPos(1), 0, length);
    CompSegmentInfo segments{};
    scheme->GetCompSegments(&segments, 1);

    int32_t caretX = x;
    int32_t lastHeight = 0;
    for (int i = 0; i < length; ++i) {
        // segments starts zeroed, so unless the scheme sets latinFrom, every unit below 128 gets
        // the Latin font. The chosen slot is stored so Paint can reuse it.
        const int font = (i >= segments.latinFrom && text[i] < 128) ? kFontLatin : kFontComposition;
        m_fonts[i] = static_cast<uint8_t>(font);
        m_render->SetFontIndex(font);
        Size size;
        if (m_render->MeasureText(ctx->dc, text + i, 1, &size)) {
            // Each rectangle is 5 pixels wider than its glyph, but x advances only by the glyph
            // width. A unit whose measure fails keeps its old rectangle and does not advance x.
            m_chars[i] = Rect{x, top, x + size.cx + 5, top + size.cy};
            x += size.cx;
            lastHeight = size.cy;
        }
        // The caret goes after unit caretPos - 1: widths 8 and 9 with caretPos 2 give caretX =
        // left + 17, while caretPos 0 keeps it at the left edge.
        if (i + 1 == caretPos) caretX = x;
    }
    m_units = length;

    // The caret is one pixel wide and as high as the last measured unit, which is 0 for an empty
    // composition.
    const Rect caret{caretX, top, caretX + 1, top + lastHeight};
    if (m_caret) m_caret->SetRect(&caret);
    m_textRect.right = x;
    m_textRect.bottom = top + lastHeight;
    m_rect = m_textRect;

    // ctx->height is overwritten with the text height. With h = 16, the tip is offset to textRight
    // + 80, the rectangle grows by 160, and the caller's tipCells shift by the same amount.
    if (TipShown()) {
        const int32_t h = m_textRect.Height();
        ctx->height = h;
        m_tip->Layout(ctx);
        m_rect.right += 10 * h;
        const int32_t dx = m_textRect.right + 5 * h;
        m_tip->Offset(dx, top);
        for (Point& cell : ctx->tipCells) {
            cell.x += dx;
            cell.y += top;
        }
    }
    return 1;
}

int CFTTextCompControl::GetRect(Rect* out, int) {
    if (!out) return 0;
    *out = m_reserves.Grow(m_rect);
    return 1;
}

int CFTTextCompControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    // A hit on the text reports the composition command with only the text rectangle as dirty,
    // unless a whole repaint is pending; other points go to the tip.
    if (m_textRect.Contains(x, y)) {
        if (hit) {
            hit->command = kCmdComposition;
            if (hit->repaint != kRepaintAll) {
                hit->repaint = kRepaintNone;
                hit->dirty = m_textRect;
            }
        }
        return 1;
    }
    if (TipShown()) return m_tip->OnMouse(msg, x, y, keyState, hit);
    return 0;
}

int CFTTextCompControl::Paint(gfx::Surface* surface, const Rect* clip) {
    ISchemeInfo* scheme = Scheme();
    if (!m_render || !scheme || !InsideClip(clip)) return 0;
    const char16_t* text = scheme->GetCompString(1);
    // Draws no more units than the last layout measured, nor more than the scheme now holds.
    const int length =
        text ? std::min(m_units, std::clamp(scheme->GetCompLength(1), 0, kMaxCompositionUnits)) : 0;
    for (int i = 0; i < length; ++i) {
        m_render->SetFontIndex(m_fonts[i]);
        m_render->DrawText(surface, m_chars[i], text + i, 1, kDtNoPrefix);
    }
    if (m_caret) m_caret->Paint(surface, clip);
    if (TipShown()) m_tip->Paint(surface, clip);
    return 1;
}

void CFTTextCompControl::Offset(int dx, int dy) {
    m_rect.Move(dx, dy);
    m_textRect.Move(dx, dy);
    // Only the rectangles of the last layout are moved.
    for (int i = 0; i < m_units; ++i) m_chars[i].Move(dx, dy);
    if (m_caret) m_caret->Offset(dx, dy);
    if (m_tip) m_tip->Offset(dx, dy);
}

}  // namespace kv::engine
