// Placed controls: placement and overflow, the button state machine, image sets, split line.
#include <gtest/gtest.h>

#include "engine/cft_button_control.h"
#include "engine/cft_image_control.h"
#include "engine/cft_mutil_button_control.h"
#include "engine/cft_split_line_control.h"
#include "engine_fixtures.h"

namespace kv::engine::test {
namespace {

using PlacedControlTest = EngineTest;

// Each case lays out a 20 x 10 image in a 100 x 50 parent. The expected rects show anchors 0 to 8
// as a 3 x 3 grid in row order. Horizontally, x is dx, 50 + dx, or 100 - dx; vertically, y is dy,
// 25 + dy, or 50 - dy.
TEST_F(PlacedControlTest, PlacementTableAndOverflow) {
    struct Case {
        uint32_t anchor;
        int16_t dx, dy;
        Rect rect;
        Rect overflow;  // left, top, right, bottom after layout in a 100 x 50 parent
    };
    // Worked case for anchor 5: x = 100 - 10 = 90 and y = 25 + (-30) = -5. The rect ends at 110,
    // so the expected overflow is 5 at the top and 10 at the right.
    const Case cases[] = {
        {0, 3, 4, {3, 4, 23, 14}, {}},
        {1, 3, 4, {53, 4, 73, 14}, {}},
        {2, 30, 4, {70, 4, 90, 14}, {}},
        {3, -5, 2, {-5, 27, 15, 37}, {5, 0, 0, 0}},
        {4, 0, 0, {50, 25, 70, 35}, {}},
        {5, 10, -30, {90, -5, 110, 5}, {0, 5, 10, 0}},
        {6, 0, 10, {0, 40, 20, 50}, {}},
        {7, -1, 5, {49, 45, 69, 55}, {0, 0, 0, 5}},
        {8, -5, 10, {105, 40, 125, 50}, {0, 0, 25, 0}},  // ends at 125: 25 beyond the parent
    };
    for (const Case& c : cases) {
        CFTImageControl image(14, 6);
        ASSERT_EQ(image.Load(ImageRec(Place(c.anchor, c.dx, c.dy, 20, 10), -1), nullptr), 1);
        SkinLayoutContext ctx;
        ctx.width = 100;
        ctx.height = 50;
        EXPECT_EQ(image.Layout(&ctx), 1);
        EXPECT_EQ(image.RectRef(), c.rect) << "anchor " << c.anchor;
        // Each overflow field holds how far the rect reaches past that side of the parent, and 0
        // on sides it stays within.
        EXPECT_EQ((Rect{ctx.overflowLeft, ctx.overflowTop, ctx.overflowRight, ctx.overflowBottom}),
                  c.overflow)
            << "anchor " << c.anchor;
    }
}

// Anchor 9 is outside the grid: Layout returns 0 and leaves the rect empty. The overflowRight
// already in the context stays at 40.
TEST_F(PlacedControlTest, AnchorAboveEightCollapsesAndKeepsTheLargerOverflow) {
    CFTImageControl image(14, 6);
    image.Load(ImageRec(Place(9, 1, 1, 20, 10), -1), nullptr);
    SkinLayoutContext ctx;
    ctx.width = 100;
    ctx.height = 50;
    ctx.overflowRight = 40;
    EXPECT_EQ(image.Layout(&ctx), 0);
    EXPECT_TRUE(image.RectRef().IsEmpty());
    EXPECT_EQ(ctx.overflowRight, 40);
}

// One scripted mouse event, with the expected return value, button state, cursor and repaint kind
// after it.
struct MouseStep {
    int msg;
    int key;
    int x, y;
    int result;
    int stateAfter;
    int cursor;
    int repaint;
};

TEST_F(PlacedControlTest, ButtonStateMachine) {
    CFTButtonControl button(12, 0);
    ASSERT_EQ(button.Load(ButtonRec(Place(0, 10, 10, 6, 10), 102, 0xFF0000FF), nullptr), 1);
    SkinLayoutContext ctx;
    ctx.width = ctx.height = 40;
    button.Layout(&ctx);
    // Anchor 0 at offset 10, 10 with size 6 x 10 gives this rect.
    const Rect r{10, 10, 16, 20};
    // The pointer enters and sets hover, then presses and releases. Repaint is dirty only when the
    // state actually changes.
    const MouseStep steps[] = {
        {kMsgMouseMove, 0, 30, 30, 0, kStateNormal, 0, kRepaintNone},  // outside
        {kMsgMouseMove, 0, 12, 12, 1, kStateHover, kCursorHand, kRepaintDirty},
        {kMsgMouseMove, 0, 13, 12, 1, kStateHover, kCursorHand, kRepaintNone},  // no change
        {kMsgButtonDown, 1, 13, 12, 1, kStatePressed, kCursorHand, kRepaintDirty},
        {kMsgMouseMove, 0, 14, 12, 1, kStatePressed, kCursorHand, kRepaintNone},  // stays pressed
        {kMsgButtonUp, 0, 14, 12, 1, kStateHover, kCursorHand, kRepaintDirty},
    };
    for (const MouseStep& s : steps) {
        SkinHitResult hit;
        EXPECT_EQ(button.OnMouse(s.msg, s.x, s.y, s.key, &hit), s.result) << s.msg;
        EXPECT_EQ(button.GetState(), s.stateAfter) << s.msg;
        EXPECT_EQ(hit.cursor, s.cursor) << s.msg;
        EXPECT_EQ(hit.repaint, s.repaint) << s.msg;
        // Every handled move reports the whole button rect as dirty, including the move whose
        // repaint is none.
        if (s.result && s.msg == kMsgMouseMove) {
            EXPECT_EQ(hit.dirty, r);
        }
    }

    // With the left button already held, moving into the button skips hover and goes straight to
    // pressed.
    button.SetState(kStateNormal);
    SkinHitResult held;
    button.OnMouse(kMsgMouseMove, 12, 12, kKeyLeftHeld, &held);
    EXPECT_EQ(button.GetState(), kStatePressed);  // entering with the button held

    // A disabled button still consumes the press, returning 1. It shows the arrow cursor, keeps
    // its state and asks for no repaint.
    button.SetState(kStateDisabled);
    SkinHitResult disabled;
    EXPECT_EQ(button.OnMouse(kMsgButtonDown, 12, 12, 1, &disabled), 1);
    EXPECT_EQ(disabled.cursor, kCursorArrow);
    EXPECT_EQ(button.GetState(), kStateDisabled);
    EXPECT_EQ(disabled.repaint, kRepaintNone);

    // A hidden button ignores input and paints nothing, so every pixel of the white surface must
    // survive.
    button.SetState(kStateHidden);
    SkinHitResult hidden;
    EXPECT_EQ(button.OnMouse(kMsgButtonDown, 12, 12, 1, &hidden), 0);
    gfx::Surface s = FilledSurface(40, 40, 0xFFFFFFFF);
    button.Paint(&s, nullptr);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(s.Pixel(x, y), 0xFFFFFFFFu);
    }
    // Once visible again, the arrow is drawn in the record's colour. Pixel (12, 15) is inside the
    // triangle and (14, 11) is outside it.
    button.SetState(kStateNormal);
    button.Paint(&s, nullptr);
    EXPECT_EQ(s.Pixel(12, 15), 0xFFFF0000u);  // the arrow, pointing right
    EXPECT_EQ(s.Pixel(14, 11), 0xFFFFFFFFu);
}

// Dirty rects are unioned: (0,0,5,5) and (10,10,12,12) give (0,0,12,12). After a repaint-all
// request, repaint stays all and later rects leave the union unchanged.
TEST_F(PlacedControlTest, AddDirtyMergesOnlyDirtyRectangles) {
    SkinHitResult hit;
    const Rect a{0, 0, 5, 5}, b{10, 10, 12, 12};
    hit.AddDirty(&a, kRepaintDirty);
    hit.AddDirty(&b, kRepaintDirty);
    EXPECT_EQ(hit.dirty, (Rect{0, 0, 12, 12}));
    hit.AddDirty(nullptr, kRepaintAll);
    hit.AddDirty(&a, kRepaintDirty);
    EXPECT_EQ(hit.repaint, kRepaintAll);
    EXPECT_EQ(hit.dirty, (Rect{0, 0, 12, 12}));
}

class ImageSetTest : public EngineTest {
protected:
    // Image sets of one colour each, in slots 62.. as 2-frame strips of 4 x 4.
    void MakeSets(std::vector<uint32_t> colours) {
        // Slot 62 + i gets an 8 x 4 picture filled with colours[i], which is two 4 x 4 frames.
        BlobBuilder b;
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint32_t c = colours[i];
            b.Add(static_cast<uint16_t>(62 + i), Png(8, 4, [c](int, int) { return c; }));
        }
        m_blob = b.Build();
        ASSERT_TRUE(m_table.ReadMemoryImage(m_blob.data(), b.Count(), m_blob.size()));
    }
    // The bytes are kept in a member so they remain alive for as long as m_table exists.
    std::vector<uint8_t> m_blob;
    SectionTable m_table;
};

// States 5, 6 and 7 select image set 0, 1 and 2 and leave the button state at normal. With only
// two sets, state 7 leaves the zeroed surface untouched.
TEST_F(ImageSetTest, StatesFiveToSevenChooseTheImageSet) {
    MakeSets({0xFFFF0000, 0xFF00FF00});
    CFTMutilButtonControl button(13, 38);
    ASSERT_EQ(button.Load(MultiRec(Place(0, 0, 0, 4, 4), {62, 63}), &m_table), 1);
    SkinLayoutContext ctx;
    ctx.width = ctx.height = 4;
    button.Layout(&ctx);
    const auto paint = [&button]() {
        gfx::Surface s(4, 4);
        button.Paint(&s, nullptr);
        return s.Pixel(1, 1);
    };
    EXPECT_EQ(paint(), 0xFFFF0000u);
    button.SetState(6);
    EXPECT_EQ(paint(), 0xFF00FF00u);
    EXPECT_EQ(button.GetState(), kStateNormal);  // image sets are not button states
    button.SetState(7);                          // no third picture: nothing painted
    EXPECT_EQ(paint(), 0u);

    SkinHitResult hit;
    // After set 0 is chosen, a button-up over the button moves the state to hover, asks for a full
    // repaint and shows the hand cursor.
    button.SetState(5);
    EXPECT_EQ(button.OnMouse(kMsgButtonUp, 1, 1, 0, &hit), 1);
    EXPECT_EQ(button.GetState(), kStateHover);
    EXPECT_EQ(hit.repaint, kRepaintAll);
    EXPECT_EQ(hit.cursor, kCursorHand);
}

TEST_F(ImageSetTest, MoreThanThreeImagesUseTheFirstThree) {
    MakeSets({0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
    document::MultiStateButtonRecord rec{};
    rec.placement = Place(0, 0, 0, 4, 4);
    rec.imageSlot[0] = 62;
    rec.imageSlot[1] = 63;
    rec.imageSlot[2] = 64;
    // The count claims seven images, but only three slots are filled. State 7 still maps to set 2,
    // which is the last of the first three.
    rec.imageCount = 7;
    CFTMutilButtonControl button(13, 38);
    ASSERT_EQ(button.Load(Bytes(rec), &m_table), 1);
    button.SetState(7);
    EXPECT_EQ(button.ImageSet(), 2);
    // State 8 is treated as a button state. The image set stays as it was.
    button.SetState(8);  // not an image set: a button state
    EXPECT_EQ(button.ImageSet(), 2);
    EXPECT_EQ(button.GetState(), 8);
}

// The line spans from leftReserve to width minus rightReserve (4 to 50 - 6 = 44). It sits one
// pixel thick at y = 30, just below the 50 x 30 composition.
TEST_F(PlacedControlTest, SplitLineBandUnderTheComposition) {
    document::SplitLineRecord rec{};
    rec.thicknessA = 1;
    rec.thicknessB = 1;
    rec.leftReserve = 4;
    rec.rightReserve = 6;
    rec.imageSlot = 102;
    rec.lineColour = 0xFF00FF00;
    CFTSplitLineControl line(15, 2);
    ASSERT_EQ(line.Load(Bytes(rec), nullptr), 1);
    SkinLayoutContext ctx;
    ctx.width = 50;
    ctx.height = 30;
    EXPECT_EQ(line.Layout(&ctx), 1);
    EXPECT_EQ(line.RectRef(), (Rect{4, 30, 44, 31}));
    // Loading the record also publishes lineColour as the shared split-line colour.
    EXPECT_EQ(EngineResources::Get().GetColor(kColorSplitLine), 0xFF00FF00u);

    gfx::Surface s(50, 40);
    const Rect clipAbove{0, 0, 50, 30};
    // The clip covers only rows 0 to 29, so the line at row 30 lies outside it. Paint returns 0
    // and leaves the surface blank.
    EXPECT_EQ(line.Paint(&s, &clipAbove), 0);  // not inside the clip: not drawn
    EXPECT_EQ(s.Pixel(10, 30), 0u);
    EXPECT_EQ(line.Paint(&s, nullptr), 1);
    EXPECT_EQ(s.Pixel(10, 30), 0xFF00FF00u);
}

}  // namespace
}  // namespace kv::engine::test
