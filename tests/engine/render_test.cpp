// Pixel rules of the renders, checked exactly on small surfaces.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/surface.h"
#include "engine/pixel_ops.h"
#include "engine/renders.h"
#include "engine_fixtures.h"

namespace kv::engine::test {
namespace {

// ---- composition rule ----

TEST(ComposeRule, TruncatesChannelsAndOpacity) {
    struct Case {
        uint32_t dst, src, s, expected;
    };
    const Case cases[] = {
        {0x80102030, 0x00FFFFFF, 0, 0x80102030},    // opacity 0 leaves the pixel
        {0x00102030, 0x00ABCDEF, 255, 0xFFABCDEF},  // 255 writes the colour, opaque
        {0x00000000, 0x00FFFFFF, 128, 0x7F7F7F7F},  // white at half over transparent black
        {0xFF000000, 0x00FF0000, 128, 0xFF7F0000},  // opaque stays opaque
        {0x80102030, 0x00FFFFFF, 1, 0x80102030},    // / 256 truncates a faint mix away
        {0x40204060, 0x00000000, 200, 0xD5060D14},  // a = 64 + 191 * 200 / 256
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComposePixel(c.dst, c.src, c.s), c.expected)
            << std::hex << c.dst << " " << c.src << " s=" << std::dec << c.s;
    }
}

// ---- nine-grid ----

// A picture whose pixels name their own coordinates, drawn onto a transparent surface: each
// drawn pixel tells which source pixel landed there.
Bitmap CoordBitmap(int w, int h) {
    Bitmap bm;
    bm.width = w;
    bm.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) bm.pixels.push_back(CoordPixel(x, y));
    }
    return bm;
}

PixelView View(gfx::Surface& s) {
    return PixelView{s.Bits(), s.Width(), s.Height(), s.Stride(),
                     Rect{0, 0, s.Width(), s.Height()}};
}

struct Mapping {
    int dx, dy;  // destination pixel
    int sx, sy;  // source pixel expected there, or -1: nothing drawn
};

void ExpectMapping(const gfx::Surface& s, const std::vector<Mapping>& table, const char* what) {
    for (const Mapping& m : table) {
        const uint32_t got = s.Pixel(m.dx, m.dy);
        const uint32_t want = m.sx < 0 ? 0u : CoordPixel(m.sx, m.sy);
        EXPECT_EQ(got, want) << what << " at (" << m.dx << "," << m.dy << "): got source ("
                             << (got >> 16 & 0xFF) << "," << (got >> 8 & 0xFF) << ") alpha "
                             << (got >> 24);
    }
}

// 6 x 5 picture with borders left 2, right 2, top 1, bottom 1.
constexpr int kTop = 1, kBottom = 1, kLeft = 2, kRight = 2;

TEST(NineGrid, StretchPlacesCornersAndScalesEdgesAndCentre) {
    const Bitmap bm = CoordBitmap(6, 5);
    gfx::Surface s(12, 9);
    DrawNineGridPixels(View(s), bm, Rect{0, 0, 10, 7}, 0, kTop, kBottom, kLeft, kRight);
    ExpectMapping(s,
                  {
                      {0, 0, 0, 0},
                      {1, 0, 1, 0},  // top-left corner, natural size
                      {8, 0, 4, 0},
                      {9, 0, 5, 0},  // top-right
                      {9, 6, 5, 4},
                      {1, 6, 1, 4},  // bottom-right, bottom-left
                      // left edge: 3 source rows over 5 rows, floor(dy * 3 / 5)
                      {0, 1, 0, 1},
                      {0, 2, 0, 1},
                      {0, 3, 0, 2},
                      {0, 4, 0, 2},
                      {0, 5, 0, 3},
                      // top edge: 2 source columns over 6 columns
                      {2, 0, 2, 0},
                      {4, 0, 2, 0},
                      {5, 0, 3, 0},
                      {7, 0, 3, 0},
                      {5, 3, 3, 2},  // centre
                      {9, 3, 5, 2},
                      {4, 6, 2, 4},  // right and bottom edges
                      {10, 0, -1, 0},
                      {0, 7, -1, 0},  // nothing outside the rectangle
                  },
                  "stretch");
}

TEST(NineGrid, TileRepeatsUnscaledPiecesCutAtTheInnerEdges) {
    const Bitmap bm = CoordBitmap(6, 5);
    gfx::Surface s(12, 9);
    // Tiles 2 x 3; 4 columns from x = 2 cut at 9, 2 rows from y = 1 cut at 6.
    DrawNineGridPixels(View(s), bm, Rect{0, 0, 11, 7}, 1, kTop, kBottom, kLeft, kRight);
    ExpectMapping(s,
                  {
                      {2, 1, 2, 1},
                      {3, 1, 3, 1},
                      {4, 1, 2, 1},
                      {8, 1, 2, 1},  // centre, across
                      {8, 4, 2, 1},
                      {5, 3, 3, 3},  // centre, down
                      {9, 1, 4, 1},
                      {10, 2, 5, 2},  // right edge
                      {8, 0, 2, 0},
                      {9, 0, 4, 0},  // top edge ends where the corner starts
                      {3, 6, 3, 4},  // bottom edge
                      {0, 4, 0, 1},
                      {1, 5, 1, 2},  // left edge repeats downwards
                      {11, 3, -1, 0},
                  },
                  "tile");
}

TEST(NineGrid, TileWidthOneWhenBordersCoverThePicture) {
    const Bitmap bm = CoordBitmap(4, 4);
    gfx::Surface s(9, 6);
    // left + right = W: every tile is the single column at x = left.
    DrawNineGridPixels(View(s), bm, Rect{0, 0, 9, 6}, 1, 1, 1, 2, 2);
    ExpectMapping(s,
                  {{2, 1, 2, 1},
                   {4, 1, 2, 1},
                   {6, 2, 2, 2},
                   {5, 0, 2, 0},
                   {3, 5, 2, 3},
                   {7, 1, 2, 1},
                   {8, 1, 3, 1}},
                  "tile width 1");
}

TEST(NineGrid, NarrowerThanBothBordersDrawsOnlyTheCorners) {
    const Bitmap bm = CoordBitmap(6, 5);
    for (uint32_t mode : {0u, 1u}) {
        gfx::Surface s(5, 4);
        DrawNineGridPixels(View(s), bm, Rect{0, 0, 3, 2}, mode, kTop, kBottom, kLeft, kRight);
        // Right corners start at x = 1 and are drawn after the left ones.
        ExpectMapping(s,
                      {{0, 0, 0, 0},
                       {1, 0, 4, 0},
                       {2, 0, 5, 0},
                       {0, 1, 0, 4},
                       {2, 1, 5, 4},
                       {3, 0, -1, 0},
                       {0, 2, -1, 0}},
                      mode ? "tile" : "stretch");
    }
}

// ---- renders over engine resources ----

class RenderTest : public EngineTest {
protected:
    // Puts picture bytes into image slot `slot` as a skin image from memory would.
    void LoadSlot(int slot, const std::vector<uint8_t>& png) {
        BlobBuilder b;
        b.Add(static_cast<uint16_t>(slot), png);
        m_blob = b.Build();
        SectionTable table;
        ASSERT_TRUE(table.ReadMemoryImage(m_blob.data(), b.Count(), m_blob.size()));
        EngineResources::Get().LoadImageSlot(slot, &table);
    }
    std::vector<uint8_t> m_blob;
};

TEST_F(RenderTest, ButtonStripFrameTwoShowsItsThirdQuarter) {
    LoadSlot(30, Png(88, 4, CoordPixel));
    CFTButtonRender render;
    const Size frame{22, 4};
    ASSERT_TRUE(render.LoadImage(30, &frame));
    EXPECT_EQ(render.FrameCount(), 4);
    gfx::Surface s(22, 4);
    ASSERT_TRUE(render.DrawImage(&s, Rect{0, 0, 22, 4}, 2));
    for (int x = 0; x < 22; ++x) {
        EXPECT_EQ(s.Pixel(x, 1), CoordPixel(44 + x, 1)) << x;
    }
}

TEST_F(RenderTest, ImageDrawingSkipsClearPixelsAndComposesTheRest) {
    LoadSlot(40, Png(2, 1, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x80FFFFFFu; }));
    CFTImageRender render;
    ASSERT_TRUE(render.LoadImage(40, nullptr));
    gfx::Surface s = FilledSurface(4, 1, 0xFF000000);
    ASSERT_TRUE(render.DrawImage(&s, Rect{0, 0, 4, 1}, 0));  // scaled 2x
    EXPECT_EQ(s.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(s.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(s.Pixel(2, 0), 0xFF7F7F7Fu);  // 255 * 128 / 256, truncated
    EXPECT_EQ(s.Pixel(3, 0), 0xFF7F7F7Fu);
}

TEST_F(RenderTest, ThemeTintOfBuiltinIcons) {
    struct Case {
        int slot;
        uint32_t tint;
        bool tinted;
    };
    const Case cases[] = {
        {20, kDefaultThemeColor, false},  // cloud icons keep their look in the default theme
        {70, kDefaultThemeColor, true},   // status icons always take the tint
        {20, 0xFF1518C0, true},          {70, 0, false},  // no tint colour, no tint
        {23, 0xFF1518C0, false},                          // outside both ranges
    };
    for (const Case& c : cases) {
        EngineResources::Get().Release();
        LoadSlot(c.slot, Png(1, 1, [](int, int) { return 0x80102030u; }));
        EngineResources::Get().PutColor(kColorThemeTint, c.tint);
        CFTImageRender render;
        ASSERT_TRUE(render.LoadImage(c.slot, nullptr));
        const uint32_t want =
            c.tinted ? (0x80000000u | (ColorToPixel(c.tint) & 0xFFFFFF)) : 0x80102030u;
        EXPECT_EQ(render.Image()->At(0, 0), want)
            << "slot " << c.slot << std::hex << " tint " << c.tint;
    }
}

TEST_F(RenderTest, DrawTintedKeepsOpacity) {
    LoadSlot(41, Png(1, 1, [](int, int) { return 0xFF102030u; }));
    EngineResources::Get().PutColor(kColorFocused, 0xFF0000FF);  // red
    CFTImageRender render;
    ASSERT_TRUE(render.LoadImage(41, nullptr));
    gfx::Surface s(1, 1);
    ASSERT_TRUE(render.DrawTinted(&s, Rect{0, 0, 1, 1}, kColorFocused));
    EXPECT_EQ(s.Pixel(0, 0), 0xFFFF0000u);
}

// ---- frames, arrows, round frames ----

TEST_F(RenderTest, ShapesWithAClearColourLeaveTheSurface) {
    EngineResources::Get().PutColor(kColorArrow, 0x000000FF);  // red, opacity 0
    CFTImageRender image;
    CFTButtonRender button;
    CFTTipRender tip;
    for (IRender* r : {static_cast<IRender*>(&image), static_cast<IRender*>(&button),
                       static_cast<IRender*>(&tip)}) {
        r->SetColorIndex(kColorArrow);
    }
    gfx::Surface s = FilledSurface(12, 12, 0x80336699);
    const Rect r{1, 1, 11, 11};
    const Point pts[3] = {{2, 2}, {9, 5}, {2, 9}};
    image.DrawFrame(&s, r);
    button.DrawArrow(&s, r, pts, kStateNormal);
    tip.DrawRoundFrame(&s, r);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) ASSERT_EQ(s.Pixel(x, y), 0x80336699u) << x << "," << y;
    }
}

TEST_F(RenderTest, DisabledArrowIsDrawnAtOpacity0x55WhateverTheColour) {
    for (uint32_t colour : {0x000000FFu, 0xFF0000FFu}) {
        EngineResources::Get().PutColor(kColorArrow, colour);
        CFTButtonRender button;
        button.SetColorIndex(kColorArrow);
        gfx::Surface s = FilledSurface(12, 12, 0xFFFFFFFF);
        const Point pts[3] = {{1, 1}, {10, 5}, {1, 10}};
        ASSERT_TRUE(button.DrawArrow(&s, Rect{0, 0, 12, 12}, pts, kStateDisabled));
        // Inside the triangle: red at 0x55 over white.
        EXPECT_EQ(s.Pixel(3, 5), 0xFFFEA9A9u) << std::hex << colour;
        EXPECT_EQ(s.Pixel(11, 1), 0xFFFFFFFFu);  // outside
    }
}

TEST_F(RenderTest, FrameComposesOnlyTheOutlineWithTheColourOpacity) {
    CFTImageRender image;
    image.SetColorIndex(kColorSplitLine);
    for (uint32_t opacity : {255u, 128u}) {
        EngineResources::Get().PutColor(kColorSplitLine, opacity << 24 | 0x0000FF);
        gfx::Surface s = FilledSurface(6, 6, 0xFF000000 | 0x00FFFFFF);
        ASSERT_TRUE(image.DrawFrame(&s, Rect{1, 1, 5, 5}));
        const uint32_t g = opacity == 255 ? 0 : 255 * (255 - opacity) / 256;
        const uint32_t red = opacity == 255 ? 255 : (255 * opacity + 255 * (255 - opacity)) / 256;
        const uint32_t want = 0xFF000000u | red << 16 | g << 8 | g;
        EXPECT_EQ(s.Pixel(1, 1), want) << opacity;
        EXPECT_EQ(s.Pixel(4, 2), want) << opacity;
        EXPECT_EQ(s.Pixel(2, 2), 0xFFFFFFFFu) << opacity;  // inside stays
        EXPECT_EQ(s.Pixel(0, 0), 0xFFFFFFFFu) << opacity;  // outside stays
    }
}

}  // namespace
}  // namespace kv::engine::test
