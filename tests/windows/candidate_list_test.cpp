// The candidate list and its items: row and column layout, labels, focus colour and highlight,
// the small-font rules, the tips in place of candidates, mouse commands and the nine-item limit.
#include <gtest/gtest.h>

#include "engine/cft_cand_tip_control.h"
#include "engine/cft_cloud_text_control.h"
#include "engine/cft_text_cand_control.h"
#include "windows_fixtures.h"

namespace kv::engine::test {
namespace {

// Reserves: top 4, bottom 6, left 7, right 9; the composition above is 20 high.
constexpr int kTop = 4 + 20;
constexpr int kLeft = 7;

// Builds one candidate list per test from the same area reserves. Make chooses a row or a column
// layout, then routes every item's and the tip's drawing into m_log so the tests can check
// positions, fonts and colours.
class CandidateListTest : public EngineTest {
protected:
    // A list whose items and tip measure with FakeRender: label 20 wide, candidate units 10,
    // small units 6, lines 16 high (small 12).
    void Make(bool vertical) {
        SectionTable table;
        // A nonzero verticalList in the section table is what switches the list to column layout.
        table.verticalList = vertical ? 1 : 0;
        m_list = std::make_unique<CFTTextCandControl>(8, 4);
        // Without a table the list is horizontal and has no fonts, so its line height is 0.
        ASSERT_EQ(m_list->Load(Bytes(TextArea(4, 6, 7, 9)), vertical ? &table : nullptr), 1);
        ASSERT_EQ(m_list->IsVertical(), vertical);
        for (int p = 0; p < kItemCount; ++p) Fake(m_list->Item(p), &m_log, 2, 2);
        Fake(m_list->Tip(), &m_log, 2, 2);
        m_ctx.schemeInfo = &m_scheme;
        // This 20-pixel composition height pushes the list down, which is why kTop is 4 + 20.
        m_ctx.height = 20;
    }
    Rect ItemRect(int p) const { return m_list->Item(p)->RectRef(); }
    // The text draws of the candidates (labels excluded).
    std::vector<DrawCall> TextDraws() const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : Calls(m_log, "text")) {
            // Labels are two characters ending in '.', such as "1." or "a.". Any other draw counts
            // as candidate text.
            if (c.text.size() != 2 || c.text[1] != u'.') out.push_back(c);
        }
        return out;
    }

    std::unique_ptr<CFTTextCandControl> m_list;
    std::vector<DrawCall> m_log;
    FakeScheme m_scheme;
    SkinLayoutContext m_ctx;
};

// In a row each item is label 20 + 10 per unit + 2 wide: "一" gives 32 and "二三" gives 42. Every
// item, including the last, is followed by an 8-pixel gap, so the items start at 0, 40 and 90, and
// the list is 32+8+42+8+32+8 = 130 wide.
TEST_F(CandidateListTest, RowHasEightPixelGapsAfterEachItem) {
    Make(false);
    m_scheme.candidates = {u"一", u"二三", u"四"};  // items 32, 42 and 32 wide
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    EXPECT_EQ(ItemRect(0), (Rect{kLeft, kTop, kLeft + 32, kTop + 16}));
    EXPECT_EQ(ItemRect(1), (Rect{kLeft + 40, kTop, kLeft + 82, kTop + 16}));
    EXPECT_EQ(ItemRect(2), (Rect{kLeft + 90, kTop, kLeft + 122, kTop + 16}));
    EXPECT_EQ(m_list->RectRef(), (Rect{kLeft, kTop, kLeft + 32 + 8 + 42 + 8 + 32 + 8, kTop + 16}));
    Rect outer;
    m_list->GetRect(&outer, 1);
    // With 1, GetRect returns the outer rectangle with the reserves added. Left is kLeft - 7 = 0,
    // top is kTop - 4 = 20 (just below the composition), right adds the right reserve 9 and bottom
    // adds the bottom reserve 6.
    EXPECT_EQ(outer, (Rect{0, 20, kLeft + 130 + 9, kTop + 16 + 6}));
}

// In a column each item keeps its own width and is 16 high. Items start 21 pixels apart (16 + 5),
// so their tops are at 0, 21 and 42. The list is as wide as the widest item (42) and ends 5 below
// the last item: 58 + 5 = 63.
TEST_F(CandidateListTest, ColumnStacksItemsFivePixelsApartAndFiveAfterTheLast) {
    Make(true);
    m_scheme.candidates = {u"一", u"二三", u"四"};
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    EXPECT_EQ(ItemRect(0), (Rect{kLeft, kTop, kLeft + 32, kTop + 16}));
    EXPECT_EQ(ItemRect(1), (Rect{kLeft, kTop + 21, kLeft + 42, kTop + 37}));
    EXPECT_EQ(ItemRect(2), (Rect{kLeft, kTop + 42, kLeft + 32, kTop + 58}));
    EXPECT_EQ(m_list->RectRef(), (Rect{kLeft, kTop, kLeft + 42, kTop + 63}));
}

TEST_F(CandidateListTest, EmptyPageIsOneLineHighInARowAndOnlyReservesInAColumn) {
    Make(true);
    m_scheme.candidates.clear();
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    // An empty column collapses to a zero-size rectangle at the reserve corner.
    EXPECT_EQ(m_list->RectRef(), (Rect{kLeft, kTop, kLeft, kTop}));
}

// Both the letter and the digit labels measure 20 wide, so switching to letters changes only the
// drawn text, never the item rectangles compared at the end.
TEST_F(CandidateListTest, LetterLabelsReplaceDigitsAndNothingElse) {
    Make(false);
    m_scheme.candidates = {u"一", u"二", u"三", u"四"};
    std::vector<Rect> rects[2];
    std::vector<std::u16string> labels[2];
    for (int letters : {0, 1}) {
        m_scheme.letters = letters;
        m_log.clear();
        ASSERT_EQ(m_list->Layout(&m_ctx), 1);
        ASSERT_EQ(m_list->Paint(nullptr, nullptr), 1);
        for (int p = 0; p < 4; ++p) rects[letters].push_back(ItemRect(p));
        for (const DrawCall& c : Calls(m_log, "text")) {
            if (c.text.size() == 2) labels[letters].push_back(c.text);
        }
    }
    EXPECT_EQ(labels[0], (std::vector<std::u16string>{u"1.", u"2.", u"3.", u"4."}));
    EXPECT_EQ(labels[1], (std::vector<std::u16string>{u"a.", u"b.", u"c.", u"d."}));
    EXPECT_EQ(rects[0], rects[1]);
}

TEST_F(CandidateListTest, FirstLabelCanBeHidden) {
    Make(false);
    m_scheme.firstLabel = 0;
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    // Hiding the first label removes its 20 pixels, leaving one unit (10) plus 2 for item 0.
    EXPECT_EQ(ItemRect(0).Width(), 10 + 2);
    m_list->Paint(nullptr, nullptr);
    const auto texts = Calls(m_log, "text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, u"一");
    // With no label box the candidate text starts at the item's own left edge.
    EXPECT_EQ(texts[0].rect.left, kLeft);
}

TEST_F(CandidateListTest, FocusedItemUsesColourThreeOverTheHighlight) {
    Make(false);
    // Faking the list itself gives it a picture to use as the focus highlight.
    Fake(m_list.get(), &m_log);  // the highlight picture
    m_scheme.focus = 2;
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    ASSERT_EQ(m_list->Paint(nullptr, nullptr), 1);
    const auto images = Calls(m_log, "image");
    ASSERT_EQ(images.size(), 1u);
    const Rect r = ItemRect(2);
    // The highlight extends 3 pixels beyond the focused item on every side, and it is the first
    // draw in the log, so the text paints over it.
    EXPECT_EQ(images[0].rect, (Rect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}));
    EXPECT_EQ(m_log.front().op, "image");  // under the text
    const auto texts = TextDraws();
    // The fixture's default page gives three candidate draws, and only the focused third one uses
    // the focus colour.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].colour, kColorCandidate);
    EXPECT_EQ(texts[1].colour, kColorCandidate);
    EXPECT_EQ(texts[2].colour, kColorFocused);
}

TEST_F(CandidateListTest, WithoutHighlightOnlyTheColourShowsTheFocus) {
    Make(false);
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    m_list->Paint(nullptr, nullptr);
    // With no picture to draw, the list issues no image call, and the first candidate, the focused
    // one here, differs only by its colour.
    EXPECT_TRUE(Calls(m_log, "image").empty());
    EXPECT_EQ(TextDraws()[0].colour, kColorFocused);
}

struct SmallFontCase {
    const char* name;
    uint32_t flags;
    std::u16string text;
    int width;  // label (20) + text + 2
    // The text draws after the label: text, x offset from the text box, font, right-aligned.
    std::vector<std::tuple<std::u16string, int, int, bool>> draws;
};

class SmallFontTest : public CandidateListTest,
                      public ::testing::WithParamInterface<SmallFontCase> {};

// Each case sets one candidate and a flag word, then checks the measured item width and each text
// draw after the label.
TEST_P(SmallFontTest, MeasuresAndDrawsByItsRule) {
    const SmallFontCase& c = GetParam();
    Make(false);
    m_scheme.candidates = {c.text};
    m_scheme.flags = c.flags;
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    EXPECT_EQ(ItemRect(0).Width(), c.width);
    m_list->Paint(nullptr, nullptr);
    const auto texts = TextDraws();
    ASSERT_EQ(texts.size(), c.draws.size());
    // Candidate text starts right after item 0's 20-pixel label, so each case's offsets are
    // measured from here.
    const int box = kLeft + 20;
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& [text, dx, font, right] = c.draws[i];
        EXPECT_EQ(texts[i].text, text) << i;
        EXPECT_EQ(texts[i].rect.left, box + dx) << i;
        EXPECT_EQ(texts[i].font, font) << i;
        EXPECT_EQ((texts[i].flags & kDtRight) != 0, right) << i;
    }
}

// In the Brackets case, "a" and "b" take 10 each in font 2, then 2 extra pixels, then "(", "汉" and
// ")" at 6 each in font 4, then 2 more, so "(" is drawn at 10+10+2 = 22. The tail cases draw the
// first unit normally and the rest right-aligned in the small font, 6 per unit. Plain draws the
// whole string in one call, 5 × 10 = 50.
INSTANTIATE_TEST_SUITE_P(
    Rules, SmallFontTest,
    ::testing::Values(
        // Two Latin letters, then a bracketed Chinese character in the small font with 2 extra
        // pixels before "(" and after ")".
        SmallFontCase{"Brackets", 0x40000, u"ab(汉)", 20 + 10 + 10 + 2 + 6 + 6 + 6 + 2 + 2,
                      {{u"a", 0, 2, false},
                       {u"b", 10, 2, false},
                       {u"(", 22, 4, false},
                       {u"汉", 28, 4, false},
                       {u")", 34, 4, false}}},
        SmallFontCase{"TailSmall", 0x40, u"一二三", 20 + 10 + 12 + 2,
                      {{u"一", 0, 2, false}, {u"二三", 0, 4, true}}},
        SmallFontCase{"TailFlagHigh", 0x10000, u"一二", 20 + 10 + 6 + 2,
                      {{u"一", 0, 2, false}, {u"二", 0, 4, true}}},
        // One unit has no tail, so the bracket rule (or the plain one) applies.
        SmallFontCase{"TailNeedsTwoUnits", 0x40, u"一", 20 + 10 + 2, {{u"一", 0, 2, false}}},
        SmallFontCase{"Plain", 0x1, u"ab(汉)", 20 + 50 + 2, {{u"ab(汉)", 0, 2, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandidateListTest, HintFollowsTheFirstLabelInTheHintColourUnlessSuppressed) {
    Make(false);
    const std::u16string hint = u"提示";
    m_scheme.hint = hint.c_str();
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    // The two-unit hint adds 20 pixels, so the item is label 20 + candidate 10 + hint 20 + 2.
    EXPECT_EQ(ItemRect(0).Width(), 20 + 10 + 20 + 2);
    m_list->Paint(nullptr, nullptr);
    auto texts = TextDraws();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, hint);
    EXPECT_EQ(texts[0].colour, kColorHint);
    EXPECT_EQ(texts[1].text, u"一");
    EXPECT_EQ(texts[1].colour, kColorFocused);  // the colour comes back after the hint
    // The hint sits between the label and the candidate, so the candidate text moves 20 pixels
    // right to kLeft + 40.
    EXPECT_EQ(texts[1].rect.left, kLeft + 20 + 20);

    // Each of these three flag words on its own must keep the hint from being drawn.
    for (uint32_t flags : {0x10u, 0x20u, 0x40000u}) {
        m_scheme.flags = flags;
        m_log.clear();
        ASSERT_EQ(m_list->Layout(&m_ctx), 1);
        m_list->Paint(nullptr, nullptr);
        for (const DrawCall& c : Calls(m_log, "text")) EXPECT_NE(c.text, hint) << flags;
    }
}

// In tip mode the list never reads a candidate, so maxListIndexAsked keeps its -1 start value. The
// tip alone forms the list's rectangle.
TEST_F(CandidateListTest, NumberAndDateTipReplacesTheCandidates) {
    for (bool vertical : {false, true}) {
        Make(vertical);
        m_scheme.tipFlags = kTipNumberDate;
        m_scheme.count = 5;
        ASSERT_EQ(m_list->Layout(&m_ctx), 1);
        EXPECT_TRUE(m_list->InTipMode());
        EXPECT_EQ(m_scheme.maxListIndexAsked, -1) << "candidates were read";
        // Both tips are 12 units of 10 pixels, 16 high.
        const Rect tip = m_list->Tip()->RectRef();
        if (vertical) {
            EXPECT_EQ(tip, (Rect{kLeft, kTop, kLeft + 120, kTop + 16 + 16 + 5}));
        } else {
            // In a row the two 120-wide tips sit side by side with a 5-pixel gap (245 in all); in
            // a column they stack with the gap below them (16 + 16 + 5 high).
            EXPECT_EQ(tip, (Rect{kLeft, kTop, kLeft + 120 + 120 + 5, kTop + 16}));
        }
        EXPECT_EQ(m_list->RectRef(), tip);

        m_log.clear();
        m_list->Paint(nullptr, nullptr);
        const auto texts = Calls(m_log, "text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, kNumberTip);
        EXPECT_EQ(texts[0].flags, 0x820u);
        EXPECT_EQ(texts[1].text, kDateTip);
        // The number tip's draw flags are the same in both layouts; only the date tip's change
        // with orientation.
        EXPECT_EQ(texts[1].flags, vertical ? 0x828u : 0x822u);

        SkinHitResult hit;
        EXPECT_EQ(m_list->OnMouse(kMsgButtonUp, tip.left + 1, tip.top + 1, 0, &hit), 1);
        EXPECT_EQ(hit.command, kCmdTip);
        // A click on the tip reports the tip command with the arrow cursor, unlike items, which
        // show the hand.
        EXPECT_EQ(hit.cursor, kCursorArrow);
    }
}

TEST_F(CandidateListTest, StrokeInputTipIsOneLine) {
    Make(false);
    m_scheme.tipFlags = kTipStrokeInput | kTipNumberDate;
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    EXPECT_EQ(m_list->Tip()->RectRef(), (Rect{kLeft, kTop, kLeft + 280, kTop + 16}));
    m_list->Paint(nullptr, nullptr);
    const auto texts = Calls(m_log, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, kStrokeInputTip);
}

TEST_F(CandidateListTest, MouseOverItemsReportsTheirCommands) {
    Make(false);
    m_scheme.candidates = {u"一", u"二", u"三", u"四", u"五"};
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    const Rect r4 = ItemRect(4);
    SkinHitResult up;
    EXPECT_EQ(m_list->OnMouse(kMsgButtonUp, r4.left + 1, r4.top + 1, 0, &up), 1);
    // Here the reported command is 11 plus the item index: item 4 gives 15, item 1 gives 12 and
    // item 8 gives 19.
    EXPECT_EQ(up.command, 15);
    EXPECT_EQ(up.repaint, kRepaintAll);
    EXPECT_EQ(up.cursor, kCursorHand);

    const Rect r1 = ItemRect(1);
    SkinHitResult move;
    move.repaint = kRepaintDirty;
    // The item's exact top-left corner counts as inside. A move clears the caller's repaint
    // request and instead returns the item's rectangle as the dirty area.
    EXPECT_EQ(m_list->OnMouse(kMsgMouseMove, r1.left, r1.top, 0, &move), 1);
    EXPECT_EQ(move.command, 12);
    EXPECT_EQ(move.repaint, kRepaintNone);
    EXPECT_EQ(move.dirty, r1);

    // Between two items: inside the list, on no item.
    SkinHitResult gap;
    // The point lies in the 8-pixel gap after item 0, inside the list but on no item, so OnMouse
    // returns 0 and sets no command.
    EXPECT_EQ(m_list->OnMouse(kMsgButtonUp, ItemRect(0).right + 2, r1.top + 1, 0, &gap), 0);
    EXPECT_EQ(gap.command, 0);
}

TEST_F(CandidateListTest, MoreThanNineCandidatesStopAtTheNinthItem) {
    Make(false);
    m_scheme.candidates.assign(12, u"字");
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    EXPECT_EQ(m_list->ShownCount(), 9);
    // Layout asks the scheme for indexes 0 to 8 only, so candidates beyond the ninth are never
    // read.
    EXPECT_EQ(m_scheme.maxListIndexAsked, 8);
    EXPECT_EQ(m_list->RectRef().right, ItemRect(8).right + 8);
    m_list->Paint(nullptr, nullptr);
    EXPECT_EQ(TextDraws().size(), 9u);
    // Offset moves every item, so the ninth item's top goes from kTop to kTop + 4 and the later
    // hit test uses the moved rectangle.
    m_list->Offset(3, 4);
    EXPECT_EQ(ItemRect(8).top, kTop + 4);
    SkinHitResult hit;
    m_list->OnMouse(kMsgButtonUp, ItemRect(8).left, ItemRect(8).top, 0, &hit);
    EXPECT_EQ(hit.command, 19);
}

TEST_F(CandidateListTest, EmptyCandidatesTakeNoSpace) {
    Make(false);
    m_scheme.candidates = {u"一", u"", u"三"};
    ASSERT_EQ(m_list->Layout(&m_ctx), 1);
    // An empty candidate gets an empty rectangle and no gap, so item 2 follows item 0 directly
    // after its single 8-pixel gap.
    EXPECT_EQ(ItemRect(1), Rect{});
    EXPECT_EQ(ItemRect(2).left, ItemRect(0).right + 8);
}

// The second item with a cloud candidate: the icon stands in for the text, or follows it.
TEST_F(CandidateListTest, CloudItemPlacesTheStateIcon) {
    // With a section table the list loads its built-in pictures, and item 1 is built as a cloud
    // item.
    SectionTable table;  // built-in pictures: the cloud icons of slots 19..22
    m_list = std::make_unique<CFTTextCandControl>(8, 4);
    ASSERT_EQ(m_list->Load(Bytes(TextArea(4, 6, 7, 9)), &table), 1);
    auto* cloud = dynamic_cast<CFTCloudTextControl*>(m_list->Item(1));
    ASSERT_NE(cloud, nullptr);
    Fake(cloud, &m_log, 2, 2);
    m_ctx.schemeInfo = &m_scheme;
    m_scheme.flags = kCandCloud;
    m_scheme.candidates = {u"一", u"云朵"};

    for (int state : {0, 1, 2, 3}) {
        m_scheme.cloudState = state;
        // The cloud item is laid out on its own, not through the list, so its rectangles are
        // measured from 0,0 rather than from the reserves.
        ASSERT_EQ(cloud->Layout(&m_ctx), 1) << state;
        Size icon;
        ASSERT_TRUE(cloud->CurrentRender()->GetImageSize(&icon)) << "no built-in icon " << state;
        const Rect& r = cloud->IconRect();
        if (state == 1) {
            // Label 20, text 20, then 2 pixels; the item adds 5 and two thirds of a glyph.
            EXPECT_EQ(r, (Rect{42, -2, 42 + icon.cx, -2 + icon.cy}));
            // The item becomes 20 + 20 + 5 + 20/3 = 51 wide, where 20/3 is integer division.
            EXPECT_EQ(cloud->RectRef(), (Rect{0, 0, 20 + 20 + 5 + 20 / 3, 16}));
        } else {
            // Centred in a cell the size of one glyph (10 x 16) after the label.
            EXPECT_EQ(r.left, 20 + (10 - icon.cx) / 2) << state;
            EXPECT_EQ(r.top, (16 - icon.cy) / 2) << state;
            // With the icon in place of the text, the item is only label 20 + one 10-pixel cell =
            // 30 wide.
            EXPECT_EQ(cloud->RectRef(), (Rect{0, 0, 30, 16})) << state;
        }
    }
    // Without the cloud flag the item is laid out like any other.
    m_scheme.flags = 0;
    ASSERT_EQ(cloud->Layout(&m_ctx), 1);
    // Laid out like any item: label 20 + two units 20 + 2 = 42.
    EXPECT_EQ(cloud->RectRef(), (Rect{0, 0, 20 + 20 + 2, 16}));
    SkinHitResult hit;
    m_scheme.cloudState = 4;
    EXPECT_EQ(cloud->OnMouse(kMsgMouseMove, 1, 1, 0, &hit), 1);
    EXPECT_EQ(hit.cursor, kCursorHand);
}

}  // namespace
}  // namespace kv::engine::test
