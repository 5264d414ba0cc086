// The status bar: load-time sizing, image sets from the status flags, hover and commands,
// paint order; and the built-in default skin it is usually drawn from.
#include <gtest/gtest.h>

#include "engine/cft_mutil_button_control.h"
#include "engine/cft_state_control.h"
#include "engine/default_skin_builder.h"
#include "engine_fixtures.h"
#include "platform/byte_reader.h"

namespace kv::engine::test {
namespace {

// Builds a status bar section from a header and child records, packs it into a memory image and
// loads a bar from it; Measure then lays the bar out under given status flags, and Multi and
// Single make the two kinds of 22 by 22 button the tests place.
class StatusBarTest : public EngineTest {
protected:
    // A status bar section with the given children; loads it from a memory image.
    std::unique_ptr<CFTStateControl> Load(
        document::StatusBarHeader head, const std::vector<Child>& children,
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pictures = {}) {
        // The count is taken from the children given, so the header always matches the directory
        // Container writes after it.
        head.childCount = static_cast<uint32_t>(children.size());
        BlobBuilder b;
        b.Add(6, Container(Bytes(head), children));
        // Extra pictures go into the blob at their own slot numbers, next to the status bar
        // section at 6.
        for (auto& p : pictures) b.Add(p.first, std::move(p.second));
        // The blob is kept in the fixture, so its bytes stay alive for the rest of the test after
        // the local table is gone.
        m_blob = b.Build();
        SectionTable table;
        EXPECT_TRUE(table.ReadMemoryImage(m_blob.data(), b.Count(), m_blob.size()));
        auto bar = std::make_unique<CFTStateControl>(5, 38);
        bar->Load(table.Section(6), &table);
        return bar;
    }
    static Size Measure(CFTStateControl& bar, StatusFlags flags = {}) {
        SkinLayoutContext ctx;
        ctx.SetStatusFlags(flags);
        // Layout must report 1; the size comes back through the context's width and height, not
        // through the return value.
        EXPECT_EQ(bar.Layout(&ctx), 1);
        return Size{ctx.width, ctx.height};
    }
    // A type 13 child at x, one pixel down, 22 by 22, with pictures 62, 63 and 64.
    static Child Multi(uint16_t id, int16_t x) {
        return {id, 13, MultiRec(Place(0, x, 1, 22, 22), {62, 63, 64})};
    }
    // A type 11 child with the single picture 79, placed like Multi.
    static Child Single(uint16_t id, int16_t x) {
        return {id, 11, ButtonRec(Place(0, x, 1, 22, 22), 79)};
    }
    std::vector<uint8_t> m_blob;
};

// In size mode 1 the width is built from cells: each of the three multi-buttons and 48 takes 22,
// and 4 is added on each side, so 4 + 88 + 4 = 96, while the height stays the header's 24.
TEST_F(StatusBarTest, SizeModeOneCountsButtonsAndPicturesButNotTheLogo) {
    const auto head = StatusHead(1, 0, 0, 4, 4, 30, 24, -1, 0);
    // All at one place, inside even the narrowest bar, so nothing overflows.
    std::vector<Child> children = {Multi(38, 4), Multi(39, 4), Multi(40, 4), Single(48, 4)};
    EXPECT_EQ(Measure(*Load(head, children)), (Size{4 + 4 * 22 + 4, 24}));  // 96

    // Three cells remain: 4 + 66 + 4 = 74.
    children.erase(children.begin() + 1);  // without 39
    EXPECT_EQ(Measure(*Load(head, children)), (Size{74, 24}));

    children.push_back(Single(54, 0));  // the logo takes no cell
    EXPECT_EQ(Measure(*Load(head, children)), (Size{74, 24}));

    // Image children 49 and 53 each add a 22 cell whatever their own 10 by 10 size: 74 + 44 = 118.
    children.push_back({49, 14, ImageRec(Place(0, 4, 0, 10, 10), 81)});
    children.push_back({53, 14, ImageRec(Place(0, 4, 0, 10, 10), 85)});
    EXPECT_EQ(Measure(*Load(head, children)), (Size{74 + 2 * 22, 24}));
}

// In size mode 0 the header's 128 by 27 stays the size unless children stick out; then the width
// grows by the overflow on each side and the bar moves right by the left overflow.
TEST_F(StatusBarTest, OtherModesKeepTheCellSizeAndOverflowMovesEverything) {
    const auto head = StatusHead(0, 0, 0, 4, 4, 128, 27, -1, 0);
    auto bar = Load(head, {Multi(38, -3), Single(48, 120)});
    // 38 sticks out 3 to the left, 48 reaches 142: 14 to the right.
    EXPECT_EQ(Measure(*bar), (Size{128 + 3 + 14, 27}));
    Rect r;
    bar->GetRect(&r, kWindowStatus);
    // The bar's rectangle starts at the left overflow 3 and keeps the header width: 3 + 128 = 131.
    EXPECT_EQ(r, (Rect{3, 0, 131, 27}));
    bar->Child(38)->GetRect(&r, 0);
    // 38 was placed at -3; after the shift by 3 it starts at 0.
    EXPECT_EQ(r.left, 0);
}

TEST_F(StatusBarTest, StatusFlagsChooseImageSets) {
    auto bar = Load(StatusHead(0, 0, 0, 0, 0, 200, 24, -1, 0),
                    {Multi(38, 0), Multi(39, 22), Multi(40, 44), Multi(46, 66), Multi(47, 88)});
    // Reads the image set of each multi-button in id order; the cast holds because all five
    // children were made as type 13.
    const auto sets = [&bar]() {
        std::vector<int> out;
        for (int id : {38, 39, 40, 46, 47}) {
            out.push_back(static_cast<CFTMutilButtonControl*>(bar->Child(id))->ImageSet());
        }
        return out;
    };
    // Each Measure applies one set of flags, and the vector of image sets is compared position by
    // position with ids 38, 39, 40, 46 and 47.
    Measure(*bar, StatusFlags{1, 0, 1, 0, 0, 0});
    EXPECT_EQ(sets(), (std::vector<int>{0, 0, 0, 1, 0}));
    Measure(*bar, StatusFlags{0, 1, 0, 0, 1, 1});
    EXPECT_EQ(sets(), (std::vector<int>{1, 1, 1, 0, 1}));
    Measure(*bar, StatusFlags{1, 0, 0, 1, 0, 0});  // caps lock wins over Chinese mode
    EXPECT_EQ(sets()[0], 2);
}

TEST_F(StatusBarTest, HoverCommandsAndTheBody) {
    auto bar = Load(StatusHead(0, 0, 0, 0, 0, 100, 24, -1, 0),
                    {Multi(38, 0), Multi(39, 22), Single(48, 44), Single(54, 66)});
    // The hit tests below use the rectangles of this layout: 38 covers x 0..22, 39 22..44, 48
    // 44..66 and 54 66..88, all from y 1 to 23.
    Measure(*bar);
    const Rect r38{0, 1, 22, 23}, r39{22, 1, 44, 23};

    SkinHitResult hit;
    // Point (5, 5) lies in 38, so the move is handled (1), reports 38's command 21 with a hand
    // cursor and makes 38 the hovered child.
    EXPECT_EQ(bar->OnMouse(kMsgMouseMove, 5, 5, 0, &hit), 1);
    EXPECT_EQ(hit.command, 21);
    EXPECT_EQ(hit.cursor, kCursorHand);
    EXPECT_EQ(bar->HoveredId(), 38);

    hit = {};
    bar->OnMouse(kMsgMouseMove, 30, 5, 0, &hit);  // over 39: 38 goes back to normal
    EXPECT_EQ(hit.command, 22);
    EXPECT_EQ(hit.repaint, kRepaintDirty);
    // The dirty area is the union of the old and the new hover rectangles, so both are repainted
    // in one pass.
    EXPECT_EQ(hit.dirty, UnionRect(r38, r39));
    EXPECT_EQ(bar->Child(38)->GetState(), kStateNormal);
    EXPECT_EQ(bar->Child(39)->GetState(), kStateHover);

    const struct {
        int x;
        int command;
    } more[] = {{50, 20}, {70, 31}};  // settings, logo
    for (const auto& m : more) {
        hit = {};
        bar->OnMouse(kMsgButtonUp, m.x, 5, 0, &hit);
        EXPECT_EQ(hit.command, m.command);
    }

    hit = {};
    // x 95 lies past the last child but inside the 100-wide bar, so it hits the body: a press
    // reports the move cursor and ends any hover.
    EXPECT_EQ(bar->OnMouse(kMsgButtonDown, 95, 5, 1, &hit), 1);  // the body
    EXPECT_EQ(hit.command, kCmdWindowBody);
    EXPECT_EQ(hit.cursor, kCursorMove);
    EXPECT_EQ(bar->HoveredId(), -1);
    hit = {};
    bar->OnMouse(kMsgButtonUp, 95, 5, 0, &hit);
    EXPECT_EQ(hit.command, kCmdWindowBody);
    EXPECT_EQ(hit.cursor, kCursorArrow);

    hit = {};
    // Hover 38 again so that leaving the bar has a hover to reset.
    bar->OnMouse(kMsgMouseMove, 5, 5, 0, &hit);
    hit = {};
    EXPECT_EQ(bar->OnMouse(kMsgMouseMove, 150, 5, 0, &hit), 1);  // leaving resets the hover
    EXPECT_EQ(hit.cursor, kCursorArrow);
    // Only 38's rectangle is dirty on leaving; a second move outside changes nothing and returns
    // 0.
    EXPECT_EQ(hit.dirty, r38);
    EXPECT_EQ(bar->HoveredId(), -1);
    hit = {};
    EXPECT_EQ(bar->OnMouse(kMsgMouseMove, 150, 5, 0, &hit), 0);

    bar->Child(39)->SetState(kStateDisabled);
    hit = {};
    bar->OnMouse(kMsgButtonUp, 30, 5, 0, &hit);
    EXPECT_EQ(hit.command, 0);  // a disabled button reports nothing
}

// Picture 61 is the header's background, painted first; children follow from the highest id down,
// so at (5, 5), where 42 (green) and 38 (red) overlap, red shows 38 came last, (35, 5) lies in 41
// at 30..52 (blue), and (55, 5), outside every child, shows the grey background.
TEST_F(StatusBarTest, PaintsBackgroundThenButtonsFromFiftyFourDownToThirtyEight) {
    // One-colour pictures of 66 by 22 for the buttons.
    const auto solid = [](uint32_t c) { return Png(66, 22, [c](int, int) { return c; }); };
    // 38 and 42 share a place; 38 is painted last.
    auto bar = Load(StatusHead(0, 0, 0, 0, 0, 60, 24, 61, 0),
                    {{42, 13, MultiRec(Place(0, 0, 1, 22, 22), {70})},
                     Multi(38, 0),
                     {41, 11, ButtonRec(Place(0, 30, 1, 22, 22), 69)}},
                    {{61, Png(4, 4, [](int, int) { return 0xFF808080u; })},
                     {62, solid(0xFFFF0000)},
                     {70, solid(0xFF00FF00)},
                     {69, solid(0xFF0000FF)}});
    Measure(*bar, kPreviewStatusFlags);  // 38 shows its first picture
    // A new surface starts at 0 in every pixel, which the clipped checks below rely on.
    gfx::Surface s(60, 24);
    EXPECT_EQ(bar->Paint(&s, nullptr), 1);
    EXPECT_EQ(s.Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(s.Pixel(35, 5), 0xFF0000FFu);
    EXPECT_EQ(s.Pixel(55, 5), 0xFF808080u);

    gfx::Surface clipped(60, 24);
    const Rect clip{0, 0, 25, 24};  // the bar is not inside: no background, no 41
    // 38 lies inside the clip and is still painted; pixels not painted stay 0.
    bar->Paint(&clipped, &clip);
    EXPECT_EQ(clipped.Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(clipped.Pixel(35, 5), 0u);
    EXPECT_EQ(clipped.Pixel(55, 5), 0u);
}

// ---- the built-in default skin ----

struct DefaultBlob {
    // Build is given the table and returns the blob, which ReadDefaultBlob then reads into that
    // same table.
    SectionTable table;
    std::vector<uint8_t> blob;
    DefaultBlob(uint32_t mask, uint8_t vertical) {
        blob = DefaultSkinBuilder::Build(table, mask, vertical);
        EXPECT_TRUE(table.ReadDefaultBlob(blob));
    }
    // Placement of the status child with this id.
    std::optional<document::Placement> StatusButton(int id) const {
        // Walks section 6 in the status bar layout: the child count at byte 32, 12-byte directory
        // entries from 36, and each record at 36 + 12 * count plus its entry's offset, so with two
        // children an offset of 0 means byte 60. Returns nullopt when no entry has the id or its
        // placement cannot be read from the section.
        const platform::ByteReader s6(table.Section(6));
        uint32_t count = 0;
        s6.U32(32, count);
        for (uint32_t i = 0; i < count; ++i) {
            document::ChildEntry e{};
            s6.Read(36 + 12 * i, e);
            document::Placement p;
            if (e.id == id && s6.Read(36 + 12 * count + e.offset, p)) return p;
        }
        return std::nullopt;
    }
};

TEST(DefaultSkinBuilderTest, SectionsAndSizes) {
    DefaultBlob d(0, 0);
    // The seven sections lie end to end from 0, so each offset is the sum of the sizes before it:
    // 620, 1240, 1848 and so on. With mask 0, section 6 is 132 = 36 header bytes + one 12-byte
    // entry + an 84-byte record.
    const uint32_t sizes[7] = {620, 620, 608, 608, 44, 24, 132};  // mask 0: the logo alone
    uint32_t offset = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(d.table.entries[i].offset, offset) << i;
        EXPECT_EQ(d.table.entries[i].size, sizes[i]) << i;
        offset += sizes[i];
    }
    EXPECT_EQ(d.table.imagesInBlob, 0);
    EXPECT_EQ(d.table.verticalStatusBar, 0);
    EXPECT_EQ(d.StatusButton(54)->offsetX, 5);
    EXPECT_EQ(d.StatusButton(54)->offsetY, 2);

    DefaultBlob all(0x7FF, 0);
    // All eleven mask bits plus the logo give 12 entries: 36 + 144 + 552 + 504 = 1236.
    EXPECT_EQ(all.table.entries[6].size, 36u + 12 * 12 + 6 * 92 + 6 * 84);
}

TEST(DefaultSkinBuilderTest, PositionsDependOnHowManyButtonsPrecede) {
    // Mask 0x5 sets bits 0 and 2, which give buttons 38 and 40 but not 39; 40 comes 23 after 38
    // because the missing 39 takes no place.
    DefaultBlob d(0x5, 0);
    EXPECT_EQ(d.StatusButton(38)->offsetX, 32);
    EXPECT_EQ(d.StatusButton(40)->offsetX, 55);
    EXPECT_EQ(d.StatusButton(40)->offsetY, 2);
    EXPECT_FALSE(d.StatusButton(39));

    // Vertical 1 swaps the axes: the same steps run down y, x becomes 2, and the header turns into
    // a 27-wide, 62-high bar with margins 35 and 4.
    DefaultBlob v(0x5, 1);
    EXPECT_EQ(v.table.verticalStatusBar, 1);
    EXPECT_EQ(v.StatusButton(38)->offsetY, 32);
    EXPECT_EQ(v.StatusButton(40)->offsetY, 55);
    EXPECT_EQ(v.StatusButton(40)->offsetX, 2);
    EXPECT_EQ(v.StatusButton(54)->offsetX, 2);
    EXPECT_EQ(v.StatusButton(54)->offsetY, 5);
    document::StatusBarHeader h;
    ASSERT_TRUE(platform::ByteReader(v.table.Section(6)).Read(0, h));
    EXPECT_EQ(h.topMargin, 35);
    EXPECT_EQ(h.bottomMargin, 4);
    EXPECT_EQ(h.width, 27);
    EXPECT_EQ(h.height, 62);

    DefaultBlob two(0x5, 2);  // only 1 means vertical
    EXPECT_EQ(two.table.verticalStatusBar, 0);
    EXPECT_EQ(two.StatusButton(40)->offsetX, 55);
}

}  // namespace
}  // namespace kv::engine::test
