// The built-in pictures follow the rules of their look: panel frame and shadow, chevron colours,
// status glyph colour and the pressed backdrop.
#include <gtest/gtest.h>

#include "document/default_images.h"
#include "image/image.h"

namespace kv::document {
namespace {

using kv::image::Image;
using kv::image::Pixel;

// On a decode failure records a test failure and returns an empty Image, which callers catch with
// IsValid or a size assertion.
Image Picture(int slot) {
    const auto bytes = DefaultSlotImage(slot);
    auto image = kv::image::DecodeMemory(bytes, kv::image::Format::Png);
    EXPECT_TRUE(image) << "slot " << slot;
    return image ? *image : Image();
}

// Compares colour only, ignoring alpha; rgb is 0xRRGGBB, so 0xAEBFD2 means r 0xAE, g 0xBF, b 0xD2.
bool Rgb(const Pixel& p, uint32_t rgb) {
    return p.r == (rgb >> 16 & 0xFF) && p.g == (rgb >> 8 & 0xFF) && p.b == (rgb & 0xFF);
}

struct PanelCase {
    int slot;
    // Fully transparent rows at the very bottom.
    int clearRowsBelow;
    // Colour of the last row inside the border.
    uint32_t bottomShade;
};

class PanelPicture : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelPicture, BorderShadowAndTransparentRows) {
    const PanelCase c = GetParam();
    const Image p = Picture(c.slot);
    ASSERT_TRUE(p.IsValid());
    const int w = p.Width();
    const int h = p.Height();
    // Below the border lie two shadow rows, then the clear rows: with clearRowsBelow 2 the border
    // is row h-5, the shadow rows h-4 and h-3, the clear rows h-2 and h-1.
    const int borderBottom = h - 1 - c.clearRowsBelow - 2;
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(p.GetPixel(x, 0).a, 0) << "top row, x " << x;
        for (int y = h - c.clearRowsBelow; y < h; ++y) EXPECT_EQ(p.GetPixel(x, y).a, 0);
    }
    // Border: opaque along the edges, partly transparent in the corners.
    for (int x = 2; x < w - 2; ++x) {
        // Top and left edges must be fully opaque; bottom and right edges only have their colour
        // checked.
        EXPECT_TRUE(Rgb(p.GetPixel(x, 1), 0xAEBFD2) && p.GetPixel(x, 1).a == 255) << x;
        EXPECT_TRUE(Rgb(p.GetPixel(x, borderBottom), 0xAEBFD2)) << x;
    }
    for (int y = 2; y < borderBottom; ++y) {
        EXPECT_TRUE(Rgb(p.GetPixel(1, y), 0xAEBFD2) && p.GetPixel(1, y).a == 255) << y;
        EXPECT_TRUE(Rgb(p.GetPixel(w - 2, y), 0xAEBFD2)) << y;
    }
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, borderBottom}, {w - 2, borderBottom}}) {
        const int a = p.GetPixel(x, y).a;
        EXPECT_TRUE(a > 0 && a < 255) << "corner " << x << "," << y;
    }
    // Faint shadow outside the sides and two rows below the border.
    for (int y = 2; y <= borderBottom; ++y) {
        for (int x : {0, w - 1}) {
            const Pixel s = p.GetPixel(x, y);
            // Side shadow in columns 0 and w-1, alpha 1 to 10.
            EXPECT_TRUE(s.a > 0 && s.a <= 10) << x << "," << y;
        }
    }
    for (int y = borderBottom + 1; y <= borderBottom + 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            const Pixel s = p.GetPixel(x, y);
            // Red under 64 keeps the shadow dark.
            EXPECT_TRUE(s.a > 0 && s.a <= 10 && s.r < 64) << x << "," << y;
        }
    }
    // White at the top, shading to the given grey at the bottom.
    EXPECT_TRUE(Rgb(p.GetPixel(w / 2, 2), 0xFFFFFF));
    EXPECT_TRUE(Rgb(p.GetPixel(w / 2, borderBottom - 1), c.bottomShade));
    EXPECT_EQ(p.GetPixel(w / 2, borderBottom - 1).a, 255);
}

// Slot 9 keeps two clear rows and slot 61 none, and their lowest inner rows differ.
INSTANTIATE_TEST_SUITE_P(Panels, PanelPicture,
                         ::testing::Values(PanelCase{9, 2, 0xFBFBFB}, PanelCase{61, 0, 0xF9F9F9}));

TEST(PagePictures, FourChevronFramesInTheirColours) {
    for (int slot : {16, 17}) {
        const Image p = Picture(slot);
        // Four frames of 6 columns each.
        ASSERT_EQ(p.Width(), 24);
        // The first and last frames share a colour.
        const uint32_t colours[4] = {0x4674A8, 0x2C83E6, 0x245082, 0x4674A8};
        for (int f = 0; f < 4; ++f) {
            int strongest = 0;
            Pixel best;
            for (int y = 0; y < 10; ++y) {
                // The most opaque pixel in each 6x10 frame stands for its colour; ties keep the
                // first found.
                for (int x = f * 6; x < f * 6 + 6; ++x) {
                    if (p.GetPixel(x, y).a > strongest) {
                        strongest = p.GetPixel(x, y).a;
                        best = p.GetPixel(x, y);
                    }
                }
            }
            EXPECT_TRUE(Rgb(best, colours[f])) << "slot " << slot << " frame " << f;
            if (f < 3) {
                EXPECT_EQ(strongest, 255) << "slot " << slot << " frame " << f;
            } else {
                // 40 % of 255 is 102.
                EXPECT_NEAR(strongest, 102, 2) << "disabled frame is 40 % opaque";
            }
        }
        // The chevrons point apart: right one's tip on the right, left one's on the left.
        int tipColumn = -1, tipAlpha = 0;
        // Row 5 of the first frame; the first column with the highest alpha wins ties.
        for (int x = 0; x < 6; ++x) {
            if (p.GetPixel(x, 5).a > tipAlpha) tipAlpha = p.GetPixel(x, 5).a, tipColumn = x;
        }
        // Slot 16's tip must be in columns 3 to 5, slot 17's in 0 to 2.
        EXPECT_EQ(slot == 16, tipColumn >= 3) << "slot " << slot;
    }
}

TEST(SplitLinePicture, OneOpaquePixel) {
    const Image p = Picture(18);
    ASSERT_EQ(p.Width() * p.Height(), 1);
    EXPECT_TRUE(Rgb(p.GetPixel(0, 0), 0xE3EAF1));
    EXPECT_EQ(p.GetPixel(0, 0).a, 255);
}

TEST(StatusPictures, GlyphColourAndPressedBackdrop) {
    for (int slot = 62; slot <= 79; ++slot) {
        const Image p = Picture(slot);
        // Three 22-pixel frames side by side, columns 0-21, 22-43 and 44-65; the loops take the
        // height as 22.
        ASSERT_EQ(p.Width(), 66) << slot;
        int ink = 0;  // covered area in pixels
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 44; ++x) {
                const Pixel px = p.GetPixel(x, y);
                if (px.a == 0) continue;
                EXPECT_TRUE(Rgb(px, 0x4887C3)) << "slot " << slot << " at " << x << "," << y;
                // Alpha is summed, so ink/255 counts fully covered pixels; over 30 asks for
                // roughly 15 in each of the two frames scanned.
                ink += px.a;
            }
        }
        EXPECT_GT(ink / 255, 2 * 15) << "slot " << slot << " shows a glyph in both frames";
        // The pressed frame's corners show the backdrop alone.
        for (auto [x, y] : {std::pair{44, 0}, {65, 0}, {44, 21}, {65, 21}}) {
            const Pixel px = p.GetPixel(x, y);
            EXPECT_TRUE(Rgb(px, 0x3874B6)) << "slot " << slot;
            EXPECT_NEAR(px.a, 128, 1) << "slot " << slot;
        }
        for (auto [x, y] : {std::pair{0, 0}, {21, 21}, {22, 0}, {43, 21}}) {
            // Corners of the first two frames stay transparent.
            EXPECT_EQ(p.GetPixel(x, y).a, 0) << "slot " << slot << " normal and hover frames";
        }
    }
}

TEST(CloudPictures, OutlinesInTheirColours) {
    const struct {
        int slot;
        uint32_t rgb;
    } clouds[] = {{19, 0x79AFF9}, {20, 0x9CC6FF}, {21, 0x79AFF9}, {22, 0xA4A4A4}, {23, 0x71ACFB}};
    for (const auto& c : clouds) {
        const Image p = Picture(c.slot);
        int ink = 0;
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                const Pixel px = p.GetPixel(x, y);
                if (px.a > 0) {
                    EXPECT_TRUE(Rgb(px, c.rgb)) << c.slot;
                }
                // Transparent pixels add 0, so only visible ones count toward ink.
                ink += px.a;
            }
        }
        // More than 10 fully covered pixels' worth of outline.
        EXPECT_GT(ink / 255, 10) << c.slot;
        EXPECT_EQ(p.GetPixel(0, 0).a, 0) << c.slot;
    }
}

}  // namespace
}  // namespace kv::document
