// The composition: unit-by-unit layout with the two fonts, the caret, the 172-unit limit, the
// stroke key tip beside it and its mouse handling.
#include <gtest/gtest.h>

#include "engine/cft_comp_tip_control.h"
#include "engine/cft_text_comp_control.h"
#include "windows_fixtures.h"

namespace kv::engine::test {
namespace {

// Reserves: top 5, bottom 3, left 11, right 70. Composition units are 12 wide, Latin units 9,
// both 16 high.
constexpr int kTop = 5;
constexpr int kLeft = 11;

// Loads one composition control with the reserves described above and no section table, then
// routes its drawing into m_log. Each test fills m_scheme and lays the control out before checking
// it.
class CompositionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_comp = std::make_unique<CFTTextCompControl>(7, 3);
        ASSERT_EQ(m_comp->Load(Bytes(TextArea(5, 3, 11, 70)), nullptr), 1);
        Fake(m_comp.get(), &m_log, 0, 0);
        m_ctx.schemeInfo = &m_scheme;
    }
    Rect CaretRect() const {
        // With 1, GetRect returns the caret's full rectangle, which the tests expect to be 1 pixel
        // wide and one line high.
        Rect r;
        m_comp->Caret()->GetRect(&r, 1);
        return r;
    }

    std::unique_ptr<CFTTextCompControl> m_comp;
    std::vector<DrawCall> m_log;
    FakeScheme m_scheme;
    SkinLayoutContext m_ctx;
};

// One composition case: the text, the caret index, the unit from which Latin letters may use the
// Latin font, the expected font of each unit, and the expected left edge of the caret.
struct UnitCase {
    std::u16string text;
    int caret;
    uint8_t latinFrom;
    std::vector<int> fonts;
    int caretX;
};

class UnitFontTest : public CompositionTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitFontTest, PicksTheFontPerUnitAndPlacesTheCaret) {
    const UnitCase& c = GetParam();
    m_scheme.comp = c.text;
    m_scheme.caret = c.caret;
    m_scheme.latinFrom = c.latinFrom;
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    ASSERT_EQ(m_comp->UnitCount(), static_cast<int>(c.fonts.size()));
    int x = kLeft;
    for (size_t i = 0; i < c.fonts.size(); ++i) {
        EXPECT_EQ(m_comp->UnitFont(static_cast<int>(i)), c.fonts[i]) << i;
        // The unit's width follows from its expected font: 9 for the Latin font, 12 for the
        // composition font.
        const int w = c.fonts[i] == kFontLatin ? 9 : 12;
        // Each character cell reaches 5 pixels past its glyph.
        EXPECT_EQ(m_comp->CharRect(static_cast<int>(i)), (Rect{x, kTop, x + w + 5, kTop + 16})) << i;
        x += w;
    }
    EXPECT_EQ(CaretRect(), (Rect{c.caretX, kTop, c.caretX + 1, kTop + 16}));
    EXPECT_EQ(m_comp->TextRect(), (Rect{kLeft, kTop, x, kTop + 16}));

    m_comp->Paint(nullptr, nullptr);
    const auto texts = Calls(m_log, "text");
    ASSERT_EQ(texts.size(), c.fonts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, c.text.substr(i, 1));
        EXPECT_EQ(texts[i].font, c.fonts[i]);
        // Each unit is drawn as its own one-character call, all with the same draw flags.
        EXPECT_EQ(texts[i].flags, 0x800u);
    }
}

// Caret 3 over six Latin units gives 3 × 9 = 27, and caret 9 past the end stops after the last
// unit at 54. For "ab手" with latinFrom 2 all three units use the composition font (36); with 0
// they give 9 + 9 + 12 = 30. For "手ab" with caret 1 the caret sits after the 12-pixel unit.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitFontTest,
    ::testing::Values(
        // The caret sits after "c"; every letter uses the Latin font when latinFrom is 0.
        UnitCase{u"abcdef", 3, 0, {1, 1, 1, 1, 1, 1}, kLeft + 27},
        UnitCase{u"abcdef", 0, 0, {1, 1, 1, 1, 1, 1}, kLeft},
        UnitCase{u"abcdef", 6, 0, {1, 1, 1, 1, 1, 1}, kLeft + 54},
        UnitCase{u"abcdef", 9, 0, {1, 1, 1, 1, 1, 1}, kLeft + 54},
        // Units before latinFrom always use the composition font; Chinese never the Latin one.
        UnitCase{u"ab手", 3, 2, {0, 0, 0}, kLeft + 36},
        UnitCase{u"ab手", 3, 0, {1, 1, 0}, kLeft + 30},
        UnitCase{u"手ab", 1, 1, {0, 1, 1}, kLeft + 12}));

TEST_F(CompositionTest, EmptyCompositionHasAZeroWidthTextAndAFlatCaret) {
    m_scheme.comp.clear();
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    EXPECT_EQ(m_comp->TextRect(), (Rect{kLeft, kTop, kLeft, kTop}));
    // With no text the caret keeps its 1-pixel width but gets no height.
    EXPECT_EQ(CaretRect(), (Rect{kLeft, kTop, kLeft + 1, kTop}));
    Rect outer;
    m_comp->GetRect(&outer, 1);
    // The outer rectangle adds the reserves around the empty text: 0,0 to kLeft + 70 and kTop + 3.
    EXPECT_EQ(outer, (Rect{0, 0, kLeft + 70, kTop + 3}));
}

TEST_F(CompositionTest, LongCompositionStopsAt172Units) {
    m_scheme.comp.assign(300, u'a');
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    EXPECT_EQ(m_comp->UnitCount(), kMaxCompositionUnits);
    // Layout keeps only the first kMaxCompositionUnits units, so the text ends at kLeft + 9 × 172
    // and the caret stops there too.
    EXPECT_EQ(m_comp->TextRect().right, kLeft + 9 * kMaxCompositionUnits);
    EXPECT_EQ(CaretRect().left, kLeft + 9 * kMaxCompositionUnits);
    m_comp->Paint(nullptr, nullptr);
    EXPECT_EQ(Calls(m_log, "text").size(), static_cast<size_t>(kMaxCompositionUnits));
    // Offset also moves the units' character rectangles, down to the last one kept.
    m_comp->Offset(1, 1);
    EXPECT_EQ(m_comp->CharRect(kMaxCompositionUnits - 1).top, kTop + 1);
}

TEST_F(CompositionTest, ClickOnTheTextReportsCommandTen) {
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    SkinHitResult hit;
    hit.repaint = kRepaintDirty;
    EXPECT_EQ(m_comp->OnMouse(kMsgButtonUp, kLeft + 1, kTop + 1, 0, &hit), 1);
    EXPECT_EQ(hit.command, kCmdComposition);
    // A click on the text clears the caller's repaint request and reports the text rectangle as
    // the dirty area. A click outside returns 0.
    EXPECT_EQ(hit.repaint, kRepaintNone);
    EXPECT_EQ(hit.dirty, m_comp->TextRect());
    SkinHitResult outside;
    EXPECT_EQ(m_comp->OnMouse(kMsgButtonUp, 0, 0, 0, &outside), 0);
}

TEST_F(CompositionTest, StrokeKeyTipSitsFiveTextHeightsRightOfTheText) {
    m_scheme.comp = u"hsp";  // 27 wide, 16 high
    m_scheme.tipFlags = kTipStrokeKeys;
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    const int textRight = kLeft + 27;
    EXPECT_EQ(m_comp->TextRect().right, textRight);
    EXPECT_EQ(m_comp->RectRef(), (Rect{kLeft, kTop, textRight + 160, kTop + 16}));
    auto* tip = dynamic_cast<CFTCompTipControl*>(m_comp->KeyTip());
    ASSERT_NE(tip, nullptr);
    // The key tip starts five text heights (80) past the end of the text and holds 16-pixel cells,
    // so the composition rectangle extends to textRight + 160.
    EXPECT_EQ(tip->RectRef(), (Rect{textRight + 80, kTop, textRight + 160, kTop + 16}));
    for (int i = 0; i < kStrokeCellCount; ++i) {
        EXPECT_EQ(tip->Cell(i), (Rect{textRight + 80 + 16 * i, kTop, textRight + 96 + 16 * i, kTop + 16}));
        // Layout also records each cell's top-left corner in the layout context's tipCells.
        EXPECT_EQ(m_ctx.tipCells[i], (Point{textRight + 80 + 16 * i, kTop}));
    }

    // Without a tip flag the composition is the text alone.
    m_scheme.tipFlags = kTipNumberDate;
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    EXPECT_EQ(m_comp->RectRef(), m_comp->TextRect());
}

TEST_F(CompositionTest, KeyTipTracksTheHoveredCellAndReportsItsKey) {
    m_scheme.tipFlags = kTipStrokeInput;
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    auto* tip = dynamic_cast<CFTCompTipControl*>(m_comp->KeyTip());
    ASSERT_NE(tip, nullptr);
    const Rect c1 = tip->Cell(1), c2 = tip->Cell(2);

    SkinHitResult first;
    EXPECT_EQ(m_comp->OnMouse(kMsgMouseMove, c1.left + 2, c1.top + 2, 0, &first), 1);
    EXPECT_EQ(first.repaint, kRepaintDirty);
    // The first hover marks only the entered cell as dirty and shows the hand cursor.
    EXPECT_EQ(first.dirty, c1);
    EXPECT_EQ(first.cursor, kCursorHand);

    SkinHitResult move;
    EXPECT_EQ(m_comp->OnMouse(kMsgMouseMove, c2.left + 2, c2.top + 2, 0, &move), 1);
    EXPECT_EQ(move.repaint, kRepaintDirty);
    // Moving to another cell repaints both the old and the new cell, but reports no command.
    EXPECT_EQ(move.dirty, UnionRect(c1, c2));
    EXPECT_EQ(move.command, 0);

    SkinHitResult up;
    EXPECT_EQ(m_comp->OnMouse(kMsgButtonUp, c2.left + 2, c2.top + 2, 0, &up), 1);
    // The button-up on cell 2 reports command 7, and since the hovered cell is unchanged nothing
    // needs repainting.
    EXPECT_EQ(up.command, 7);
    EXPECT_EQ(up.repaint, kRepaintNone);  // the hover did not change

    // Leaving the tip clears the hover and repaints the cell once.
    SkinHitResult leave;
    EXPECT_EQ(tip->OnMouse(kMsgMouseMove, 0, 0, 0, &leave), 1);
    EXPECT_EQ(leave.dirty, c2);
    EXPECT_EQ(tip->HoveredCell(), -1);
    SkinHitResult again;
    // Once the hover is cleared, another move outside changes nothing and returns 0.
    EXPECT_EQ(tip->OnMouse(kMsgMouseMove, 0, 0, 0, &again), 0);
}

TEST_F(CompositionTest, KeyTipDrawsTheHoveredCellInTheFocusColour) {
    m_scheme.tipFlags = kTipStrokeKeys;
    ASSERT_EQ(m_comp->Layout(&m_ctx), 1);
    auto* tip = dynamic_cast<CFTCompTipControl*>(m_comp->KeyTip());
    Fake(tip, &m_log);
    const Rect c3 = tip->Cell(3);
    SkinHitResult hit;
    tip->OnMouse(kMsgMouseMove, c3.left + 1, c3.top + 1, 0, &hit);
    m_log.clear();
    ASSERT_EQ(tip->Paint(nullptr, nullptr), 1);

    // The paint has one round draw, and the four frame lines separate the five cells.
    ASSERT_EQ(Calls(m_log, "round").size(), 1u);
    EXPECT_EQ(Calls(m_log, "frame").size(), 4u);  // lines between the five cells
    const auto texts = Calls(m_log, "text");
    // Each cell gets two draws in order, its glyph and then its key, so cell i's draws sit at 2i
    // and 2i + 1.
    ASSERT_EQ(texts.size(), 10u);
    const std::u16string glyphs = u"\u4E00\u4E28\u4E3F\u4E36\u4E5B", keys = u"hspnz";
    for (int i = 0; i < kStrokeCellCount; ++i) {
        const DrawCall& glyph = texts[2 * i];
        const DrawCall& key = texts[2 * i + 1];
        const Rect cell = tip->Cell(i);
        EXPECT_EQ(glyph.text, glyphs.substr(i, 1));
        EXPECT_EQ(glyph.rect, cell);
        EXPECT_EQ(glyph.flags, 0x825u);
        EXPECT_EQ(glyph.font, kFontCandidate);
        EXPECT_EQ(key.text, keys.substr(i, 1));
        // The glyph fills the whole cell, while the key goes in the cell's bottom-right quarter,
        // starting from the cell's centre.
        EXPECT_EQ(key.rect, (Rect{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2,
                                  cell.right, cell.bottom}));
        EXPECT_EQ(key.flags, 0x829u);
        EXPECT_EQ(key.font, kFontStrokeKey);
        // Only cell 3, the one hovered before painting, uses the focus colour for both of its
        // draws.
        const int colour = i == 3 ? kColorFocused : kColorCandidate;
        EXPECT_EQ(glyph.colour, colour) << i;
        EXPECT_EQ(key.colour, colour) << i;
    }
}

}  // namespace
}  // namespace kv::engine::test
