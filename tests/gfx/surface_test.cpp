/*
 * Tests Surface: the size limits for owned pixels, the byte order of a pixel and the colour
 * conversion helpers, wrapping a caller's buffer, moves, and how the clip box limits Fill,
 * CopyFrom, Target and Copy. Each test builds its own small surfaces and reads pixels back with
 * Pixel, or checks the raw bytes directly.
 */
#include "engine/gfx/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace kv::gfx {
namespace {

TEST(SurfaceTest, SizesOutsideTheLimitsGiveNoPixels) {
    struct Case {
        int w, h;
        bool valid;
    } cases[] = {{1, 1, true},     {0, 5, false},     {5, -1, false},
                 {32767, 1, true}, {32768, 1, false}, {16384, 16384, false} /* 1 GiB */};
    for (const auto& c : cases) {
        Surface s(c.w, c.h);
        EXPECT_EQ(s.IsValid(), c.valid) << c.w << "x" << c.h;
        if (c.valid) {
            // A valid surface starts with its clip box covering its whole area.
            EXPECT_EQ(s.ClipBox(), (Rect{0, 0, c.w, c.h}));
        }
    }
}

TEST(SurfaceTest, PixelsAreBlueGreenRedOpacityBytes) {
    Surface s(2, 1);
    // The pixel at x = 1 starts at byte 4, because each pixel takes four bytes.
    s.SetPixel(1, 0, MakeArgb(0x44, 0x33, 0x22, 0x11));
    const uint8_t* b = s.Bits() + 4;
    EXPECT_EQ(b[0], 0x11);  // blue
    EXPECT_EQ(b[1], 0x22);  // green
    EXPECT_EQ(b[2], 0x33);  // red
    EXPECT_EQ(b[3], 0x44);  // opacity
    // A skin colour keeps red lowest; converting swaps red and blue only.
    EXPECT_EQ(ArgbFromColour(0x80332211u), 0x80112233u);
    EXPECT_EQ(OpaqueArgb(0x00332211u), 0xFF112233u);
    // Reads outside the surface return 0 instead of failing.
    EXPECT_EQ(s.Pixel(-1, 0), 0u);
    EXPECT_EQ(s.Pixel(2, 0), 0u);
}

TEST(SurfaceTest, WrapBorrowsPixelsAndRefusesBadLayouts) {
    alignas(4) uint8_t buffer[4 * 16] = {};
    // The buffer holds 4 rows of 16 bytes. Width 3 uses 12 of them, so pixel (2, 3) lies at byte 3
    // * 16 + 2 * 4 = 56.
    Surface s = Surface::Wrap(buffer, 3, 4, 16);
    ASSERT_TRUE(s.IsValid());
    s.SetPixel(2, 3, 0xAABBCCDDu);
    uint32_t word;
    std::memcpy(&word, buffer + 3 * 16 + 2 * 4, 4);
    // The raw word matching the value read back shows that SetPixel stores the 32-bit value
    // unchanged in host byte order.
    EXPECT_EQ(word, 0xAABBCCDDu);

    EXPECT_FALSE(Surface::Wrap(buffer, 5, 4, 16).IsValid());      // stride shorter than a row
    EXPECT_FALSE(Surface::Wrap(buffer, 3, 4, 14).IsValid());      // stride not whole words
    // The pointer is off by one byte, so it is not on a 4-byte boundary for 32-bit pixels.
    EXPECT_FALSE(Surface::Wrap(buffer + 1, 3, 4, 16).IsValid());  // misaligned
    EXPECT_FALSE(Surface::Wrap(nullptr, 3, 4, 16).IsValid());
}

TEST(SurfaceTest, MoveKeepsPixelsAndEmptiesTheSource) {
    Surface a(3, 3);
    a.SetPixel(1, 1, 0xFF010203u);
    Surface b(std::move(a));
    // After the move, the moved-from surface reports invalid rather than sharing the pixels.
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b.Pixel(1, 1), 0xFF010203u);
    Surface c;
    c = std::move(b);
    EXPECT_EQ(c.Pixel(1, 1), 0xFF010203u);
    EXPECT_FALSE(b.IsValid());
}

TEST(SurfaceTest, ClipBoxLimitsFillCopyFromAndTarget) {
    Surface s(6, 5);
    // SetClipBox intersects the box with the surface bounds {0, 0, 6, 5}.
    s.SetClipBox({-10, 1, 4, 99});
    EXPECT_EQ(s.ClipBox(), (Rect{0, 1, 4, 5}));
    // Fill is cut to the clip box: {2, 0, 100, 2} within {0, 1, 4, 5} leaves only x 2..3 on row 1.
    s.Fill({2, 0, 100, 2}, 0xFFFFFFFFu);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 2 && x < 4 && y == 1;
            EXPECT_EQ(s.Pixel(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
    image::BgraTarget t = s.Target();
    EXPECT_EQ(t.bits, s.Bits());
    // 6 pixels of 4 bytes each give a stride of 24.
    EXPECT_EQ(t.stride, 24);
    EXPECT_EQ((Rect{t.clipLeft, t.clipTop, t.clipRight, t.clipBottom}), s.ClipBox());

    Surface src(3, 3);
    src.Fill(src.Bounds(), 0xFF00FF00u);
    s.ResetClipBox();
    s.SetClipBox({0, 0, 6, 2});
    // The 3 x 3 source would cover x 4..6 and y -1..1. The surface edge removes x 6, and the clip
    // removes y -1.
    s.CopyFrom(src, 4, -1);  // lands on x 4..5, y 0..1
    EXPECT_EQ(s.Pixel(4, 0), 0xFF00FF00u);
    EXPECT_EQ(s.Pixel(5, 1), 0xFF00FF00u);
    // Row 2 is outside the clip box {0, 0, 6, 2}, so the copy leaves it untouched.
    EXPECT_NE(s.Pixel(4, 2), 0xFF00FF00u);  // outside the clip box
    // Positions far away must neither overflow nor write.
    s.CopyFrom(src, INT_MAX - 1, INT_MAX - 1);
    s.CopyFrom(src, INT_MIN, INT_MIN);

    // The requested box is cut to the surface, giving {3, 0, 6, 1}: 3 wide and 1 tall.
    Surface copy = s.Copy({3, -5, 100, 1});
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 1);
    EXPECT_EQ(copy.Pixel(0, 0), s.Pixel(3, 0));
    EXPECT_EQ(copy.Pixel(1, 0), 0xFF00FF00u);  // copied in at (4, 0)
}

}  // namespace
}  // namespace kv::gfx
