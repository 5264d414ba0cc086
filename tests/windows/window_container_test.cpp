// The input window containers: layout from composition and list, growth for decorations that
// stick out, the split window's two parts, hover tracking and commands, paint order.
#include <gtest/gtest.h>

#include "engine/cft_cand_normal_control.h"
#include "engine/cft_cand_part_cand_control.h"
#include "engine/cft_cand_part_comp_control.h"
#include "engine/cft_cand_part_control.h"
#include "engine/cft_text_cand_control.h"
#include "engine/control_factory.h"
#include "windows_fixtures.h"

namespace kv::engine::test {
namespace {

using document::Placement;

// Page buttons drawn as arrows, 6 x 10, near the top-right corner.
std::vector<Child> NormalChildren() {
    // The tests look children up by these ids: 3 is the composition, 4 the candidate list, 0 the
    // next-page button and 1 the previous-page button.
    return {
        {3, 7, Bytes(TextArea(5, 3, 11, 70))},
        {4, 8, Bytes(TextArea(6, 11, 11, 35))},
        {0, 12, ButtonRec(Place(2, 20, 5, 6, 10), document::kNoImage, 0xFF0000FF)},
        {1, 12, ButtonRec(Place(2, 30, 5, 6, 10), document::kNoImage, 0xFF0000FF)},
    };
}

std::vector<uint8_t> OneWindow(std::vector<Child> children) {
    document::WindowHeader h{};
    // Read back unchanged by GetTextAnchor and copied into the layout context's anchorX and
    // anchorY.
    h.textAnchorX = 3;
    h.textAnchorY = -4;
    // The tests read these last four values, 1, 2, 3 and 4, back as shadow margins {3, 1, 4, 2}.
    h.shadow = document::ShadowBlock{0, 0, 1, 2, 3, 4};
    h.caretColour = 0xFF0000FF;
    h.focusedCandidateColour = 0xFF00FF00;
    h.hintColour = 0xFF808080;
    h.backgroundSlot = -1;
    // The count must match the children passed to Container.
    h.childCount = static_cast<uint32_t>(children.size());
    return Container(Bytes(h), children);
}

std::vector<uint8_t> SplitWindow() {
    document::SplitWindowHeader h{};
    h.compositionShadow = document::ShadowBlock{0, 0, 1, 2, 3, 4};
    h.candidateShadow = document::ShadowBlock{0, 0, 5, 6, 7, 8};
    h.compositionBackgroundSlot = -1;
    h.candidateBackgroundSlot = -1;
    // The first child goes to the composition part (id 12). The next three, ids 19, 20 and 21, go
    // to the candidate part; 20 is the next-page button the routing test uses.
    h.compositionChildCount = 1;
    h.candidateChildCount = 3;
    return Container(Bytes(h), {
                                   {12, 7, Bytes(TextArea(9, 10, 11, 120))},
                                   {19, 8, Bytes(TextArea(7, 12, 11, 30))},
                                   {20, 12, ButtonRec(Place(2, 16, 11, 6, 10), document::kNoImage)},
                                   {21, 12, ButtonRec(Place(2, 30, 11, 6, 10), document::kNoImage)},
                               });
}

class WindowTest : public EngineTest {
protected:
    // Loads a window section the way the engine does, from a skin image in memory.
    std::unique_ptr<IControl> Load(int type, int id, std::vector<uint8_t> section) {
        // Wraps the section as entry 0 of a skin image, reads that image back through a
        // SectionTable, and loads the created control from it, as the engine would.
        m_blob = BlobBuilder().Add(0, std::move(section)).Build();
        SectionTable table;
        EXPECT_TRUE(table.ReadMemoryImage(m_blob.data(), 1, m_blob.size()));
        auto root = CreateControl(type, id);
        EXPECT_EQ(root->Load(table.FetchWindowSection(0), &table), 1);
        return root;
    }
    Size Measure(IControl& root) {
        // Resets the context so values from an earlier layout cannot carry over. Without the fake
        // provider, layout returns 0, as the last test shows.
        m_ctx = SkinLayoutContext{};
        m_ctx.schemeInfo = &m_scheme;
        EXPECT_EQ(root.Layout(&m_ctx), 1);
        return Size{m_ctx.width, m_ctx.height};
    }
    static Rect RectOf(IControl* c) {
        // A null child fails the check and yields a default rectangle instead of crashing.
        Rect r;
        EXPECT_NE(c, nullptr);
        if (c) c->GetRect(&r, kWindowInput);
        return r;
    }

    std::vector<uint8_t> m_blob;
    FakeScheme m_scheme;
    SkinLayoutContext m_ctx;
};

TEST_F(WindowTest, OneWindowStacksTheListUnderTheComposition) {
    auto root = Load(0, 0, OneWindow(NormalChildren()));
    auto* normal = dynamic_cast<CFTCandNormalControl*>(root.get());
    ASSERT_NE(normal, nullptr);
    const Size size = Measure(*root);
    const Rect comp = RectOf(normal->Child(3)), list = RectOf(normal->Child(4));
    EXPECT_EQ(comp.top, 0);
    EXPECT_EQ(list.top, comp.bottom);
    EXPECT_EQ(size.cy, list.bottom);
    EXPECT_EQ(size.cx, std::max(comp.Width(), list.Width()));
    EXPECT_EQ(normal->RectRef(), (Rect{0, 0, size.cx, size.cy}));
    EXPECT_EQ(m_ctx.anchorX, 3);
    EXPECT_EQ(m_ctx.anchorY, -4);
    // The next-page button: anchored top-right, 20 from the right edge, 5 down.
    EXPECT_EQ(m_ctx.nextButtonX, size.cx - 20);
    EXPECT_EQ(m_ctx.nextButtonY, 5);
    Point anchor;
    root->GetTextAnchor(&anchor);
    EXPECT_EQ(anchor, (Point{3, -4}));
    Rect shadow, whole;
    root->GetShadowMargins(&shadow);
    EXPECT_EQ(shadow, (Rect{3, 1, 4, 2}));
    root->GetRect(&whole, kWindowInputCompPart);
    EXPECT_EQ(whole, normal->RectRef());
}

TEST_F(WindowTest, DecorationAboveTheWindowMakesItTallerAndMovesEverythingDown) {
    auto plain = Load(0, 0, OneWindow(NormalChildren()));
    const Size before = Measure(*plain);
    auto* a = dynamic_cast<CFTCandNormalControl*>(plain.get());

    auto children = NormalChildren();
    // The toolbox is placed 10 above the window's top edge. The window grows 10 taller, every
    // other child moves down by 10, the toolbox ends at y = 0, and SavedOverflow records the 10 on
    // top.
    children.push_back({5, 14, ImageRec(Place(0, 0, -10, 20, 10), -1)});  // toolbox
    auto grown = Load(0, 0, OneWindow(children));
    const Size after = Measure(*grown);
    auto* b = dynamic_cast<CFTCandNormalControl*>(grown.get());

    EXPECT_EQ(after.cy, before.cy + 10);
    EXPECT_EQ(after.cx, before.cx);
    for (int id : {0, 1, 3, 4}) {
        Rect r = RectOf(a->Child(id));
        r.Move(0, 10);
        EXPECT_EQ(RectOf(b->Child(id)), r) << id;
    }
    EXPECT_EQ(RectOf(b->Child(5)), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(b->SavedOverflow(), (Rect{0, 10, 0, 0}));
    // The toolbox above the old top edge still takes the mouse.
    SkinHitResult hit;
    // (2, 2) lies inside the toolbox's rectangle {0, 0, 20, 10}, so the move is answered with the
    // toolbox command.
    EXPECT_EQ(grown->OnMouse(kMsgMouseMove, 2, 2, 0, &hit), 1);
    EXPECT_EQ(hit.command, kCmdToolbox);
    EXPECT_EQ(hit.cursor, kCursorHand);
}

TEST_F(WindowTest, SplitWindowAddsTheCandidatePartThreePixelsBelow) {
    auto root = Load(1, 12, SplitWindow());
    auto* split = dynamic_cast<CFTCandPartControl*>(root.get());
    ASSERT_NE(split, nullptr);

    // With no candidates the window measures as its composition part alone.
    m_scheme.hasCandidates = 0;
    const Size alone = Measure(*root);
    Rect comp;
    root->GetRect(&comp, kWindowInputCompPart);
    EXPECT_EQ(comp, split->CompositionPart()->RectRef());
    EXPECT_EQ(alone, (Size{comp.Width(), comp.Height()}));
    Rect shadow;
    root->GetShadowMargins(&shadow);
    EXPECT_EQ(shadow, (Rect{3, 1, 4, 2}));

    m_scheme.hasCandidates = 1;
    const Size both = Measure(*root);
    const Rect cand = split->CandidatePart()->RectRef();
    // The candidate part starts 3 below the composition part. The width is the wider of the two
    // parts.
    EXPECT_EQ(cand.top, comp.bottom + 3);
    EXPECT_EQ(both.cy, comp.Height() + 3 + cand.Height());
    EXPECT_EQ(both.cx, std::max(comp.Width(), cand.Width()));
    Rect whole;
    root->GetRect(&whole, kWindowInput);
    EXPECT_EQ(whole, (Rect{0, 0, both.cx, both.cy}));
    root->GetShadowMargins(&shadow);
    // The top margin of 1 is the composition part's. Left, right and bottom (7, 8, 6) come from
    // the candidate part's values 5, 6, 7, 8, read the same way as the composition's.
    EXPECT_EQ(shadow, (Rect{7, 1, 8, 6}));
    // The page buttons are placed within the candidate part.
    EXPECT_EQ(m_ctx.nextButtonY, cand.top + 11);
    EXPECT_EQ(m_ctx.nextButtonX, cand.Width() - 16);
}

TEST_F(WindowTest, MouseMovingOffAButtonResetsItAndReportsItDirty) {
    auto root = Load(0, 0, OneWindow(NormalChildren()));
    auto* normal = dynamic_cast<CFTCandNormalControl*>(root.get());
    Measure(*root);
    IControl* next = normal->Child(0);
    const Rect r = RectOf(next);

    SkinHitResult over;
    EXPECT_EQ(root->OnMouse(kMsgMouseMove, r.left + 1, r.top + 1, 0, &over), 1);
    EXPECT_EQ(next->GetState(), kStateHover);
    EXPECT_EQ(normal->HoveredId(), 0);
    EXPECT_EQ(over.cursor, kCursorHand);

    SkinHitResult body;
    // Leaving the button drops its hover. The button's rectangle is reported as dirty so that only
    // it is repainted, and the answer for the move is the window body.
    EXPECT_EQ(root->OnMouse(kMsgMouseMove, 1, 1, 0, &body), 1);
    EXPECT_EQ(next->GetState(), kStateNormal);
    EXPECT_EQ(body.repaint, kRepaintDirty);
    EXPECT_EQ(body.dirty, r);
    EXPECT_EQ(body.command, kCmdWindowBody);
    EXPECT_EQ(normal->HoveredId(), -1);
}

TEST_F(WindowTest, CommandsOfTheWindowBodyAndThePageButtons) {
    auto root = Load(0, 0, OneWindow(NormalChildren()));
    auto* normal = dynamic_cast<CFTCandNormalControl*>(root.get());
    // Set before Measure, so layout can apply the disabled state to the previous-page button.
    m_scheme.prevState = kStateDisabled;
    Measure(*root);

    SkinHitResult press, release;
    // Pressing on the body with the left button held shows the move cursor. Releasing goes back to
    // the arrow.
    root->OnMouse(kMsgButtonDown, 1, 1, kKeyLeftHeld, &press);
    EXPECT_EQ(press.command, kCmdWindowBody);
    EXPECT_EQ(press.cursor, kCursorMove);
    root->OnMouse(kMsgButtonUp, 1, 1, 0, &release);
    EXPECT_EQ(release.command, kCmdWindowBody);
    EXPECT_EQ(release.cursor, kCursorArrow);

    const Rect prev = RectOf(normal->Child(1)), next = RectOf(normal->Child(0));
    SkinHitResult disabled;
    // A disabled button still returns 1 but gives no command and keeps its disabled state.
    EXPECT_EQ(root->OnMouse(kMsgButtonUp, prev.left + 1, prev.top + 1, 0, &disabled), 1);
    EXPECT_EQ(disabled.command, 0);
    EXPECT_EQ(disabled.cursor, kCursorArrow);
    EXPECT_EQ(normal->Child(1)->GetState(), kStateDisabled);

    SkinHitResult click;
    root->OnMouse(kMsgButtonUp, next.left + 1, next.top + 1, 0, &click);
    EXPECT_EQ(click.command, kCmdNextPage);
    // Changing the page asks for the whole window to be repainted.
    EXPECT_EQ(click.repaint, kRepaintAll);

    // A candidate reports its own command through the window.
    auto* list = dynamic_cast<CFTTextCandControl*>(normal->Child(4));
    const Rect item = list->Item(1)->RectRef();
    SkinHitResult candidate;
    root->OnMouse(kMsgButtonUp, item.left + 1, item.top + 1, 0, &candidate);
    EXPECT_EQ(candidate.command, 12);
}

TEST_F(WindowTest, SplitWindowRoutesTheMouseToThePartUnderIt) {
    auto root = Load(1, 12, SplitWindow());
    auto* split = dynamic_cast<CFTCandPartControl*>(root.get());
    Measure(*root);
    IControl* next = split->CandidatePart()->Child(20);
    const Rect r = RectOf(next);

    SkinHitResult over;
    EXPECT_EQ(root->OnMouse(kMsgMouseMove, r.left + 1, r.top + 1, 0, &over), 1);
    EXPECT_EQ(next->GetState(), kStateHover);
    EXPECT_EQ(over.cursor, kCursorHand);

    // Into the composition part: the candidate part drops its hover, the composition part's
    // body answer stands.
    SkinHitResult body;
    // Moving into the composition part makes the candidate part drop the button's hover and report
    // its rectangle as dirty. The composition part's body command and move cursor stay the answer.
    EXPECT_EQ(root->OnMouse(kMsgButtonDown, 1, 1, kKeyLeftHeld, &body), 1);
    EXPECT_EQ(next->GetState(), kStateNormal);
    EXPECT_EQ(body.dirty, r);
    EXPECT_EQ(body.command, kCmdWindowBody);
    EXPECT_EQ(body.cursor, kCursorMove);

    SkinHitResult click;
    root->OnMouse(kMsgButtonUp, r.left + 1, r.top + 1, 0, &click);
    EXPECT_EQ(click.command, kCmdNextPage);
}

TEST_F(WindowTest, PaintsBackgroundThenDecorationsThenTexts) {
    auto children = NormalChildren();
    // Adds a split line (id 2) and two images (ids 5 and 6) so that the decoration order can be
    // seen in the paint log.
    children.push_back({2, 15, Bytes(document::SplitLineRecord{{}, 0, 0, 1, 1, 4, 4, 102, 0})});
    children.push_back({5, 14, ImageRec(Place(0, 0, 0, 20, 10), -1)});
    children.push_back({6, 14, ImageRec(Place(0, 0, 0, 20, 10), -1)});
    auto root = Load(0, 0, OneWindow(children));
    auto* normal = dynamic_cast<CFTCandNormalControl*>(root.get());
    std::vector<DrawCall> log;
    Fake(normal, &log, -1, -1, 100);
    for (int id : {0, 1, 2, 5, 6}) Fake(normal->Child(id), &log, -1, 1, id);
    Fake(normal->Child(3), &log, 0, 0, 3);
    auto* list = dynamic_cast<CFTTextCandControl*>(normal->Child(4));
    // Every list item logs with tag 4, so the whole list shows as a single entry once repeats are
    // collapsed.
    for (int p = 0; p < kItemCount; ++p) Fake(list->Item(p), &log, 2, 2, 4);
    Measure(*root);
    ASSERT_EQ(root->Paint(nullptr, nullptr), 1);

    std::vector<int> order;
    for (const DrawCall& c : log) {
        // Consecutive calls with the same tag are collapsed into one entry, so order lists each
        // painter once per run.
        if (order.empty() || order.back() != c.tag) order.push_back(c.tag);
    }
    // The window background comes first, then the split line, then the images with the later id
    // first, then the page buttons, and the composition and candidate texts last.
    EXPECT_EQ(order, (std::vector<int>{100, 2, 6, 5, 0, 1, 3, 4}));
    // The background is drawn as a grid over the whole window rectangle.
    EXPECT_EQ(log.front().op, "grid");
    EXPECT_EQ(log.front().rect, normal->RectRef());
}

TEST_F(WindowTest, WithoutProviderNothingIsMeasured) {
    for (auto [type, id] : {std::pair{0, 0}, std::pair{1, 12}}) {
        auto root = Load(type, id, type == 0 ? OneWindow(NormalChildren()) : SplitWindow());
        SkinLayoutContext ctx;
        // Layout returns 0 both for a context with no scheme provider and for a null context, for
        // both window kinds.
        EXPECT_EQ(root->Layout(&ctx), 0);
        EXPECT_EQ(root->Layout(nullptr), 0);
    }
}

}  // namespace
}  // namespace kv::engine::test
