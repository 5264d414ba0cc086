// Measuring, resampling, cropping, pasting and drawing.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace kv::image {
namespace {

Image Gradient(int w, int h, bool alpha) {
    return test::MakeRgb(w, h, alpha, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x * 10 + 1), static_cast<uint8_t>(y * 10 + 2),
                     static_cast<uint8_t>(x + y), static_cast<uint8_t>(x * 40 + y)};
    });
}

// Each expected size is 40 header bytes, plus 4 bytes per palette entry, plus rows padded to a
// multiple of 4 bytes. For 3x2 at 24 bits, each row is 9 bytes padded to 12, giving 40 + 24 = 64.
// For 33x1 at 1 bit, 33 bits fill 5 bytes, padded to 8, plus two palette entries of 4 bytes: 56.
// For 9x3 at 4 bits, 36 bits fill 5 bytes, padded to 8 per row, so 40 + 64 + 24 = 128.
TEST(ImageSize, FollowsTheBitmapRule) {
    struct Row {
        int w, h, bpp, palette;
        uint64_t size;
    };
    for (const Row& r :
         {Row{1, 1, 24, 0, 44}, Row{3, 2, 24, 0, 40 + 2 * 12}, Row{33, 1, 1, 2, 40 + 8 + 8},
          Row{9, 3, 4, 16, 40 + 64 + 3 * 8}, Row{800, 600, 8, 256, 40 + 1024 + 480000},
          Row{800, 600, 24, 0, 40 + 1440000}}) {
        Image img = Image::Make(r.w, r.h, r.bpp);
        // Only the entry count matters here, since each entry is counted at 4 bytes whatever its
        // colour.
        img.MutablePalette().resize(static_cast<size_t>(r.palette));
        EXPECT_EQ(img.UncompressedSize(), r.size) << r.w << "x" << r.h << "x" << r.bpp;
    }
    // The opacity plane is not counted.
    Image a = Image::Make(1, 1, 24);
    a.AddOpacityPlane(7);
    EXPECT_EQ(a.UncompressedSize(), 44u);
    // A default-constructed picture has no rows and no palette, so it measures zero.
    EXPECT_EQ(Image{}.UncompressedSize(), 0u);
}

// A width of 30000 is accepted and 30001 refused at a byte size far below the memory limit, so the
// width bound is checked on its own. The 20000x20000 case passes the width bound and fails only on
// total size.
TEST(ImageMake, RefusesBadSizes) {
    EXPECT_FALSE(Image::Make(0, 5, 24).IsValid());
    EXPECT_FALSE(Image::Make(5, -1, 24).IsValid());
    EXPECT_FALSE(Image::Make(30001, 1, 8).IsValid());
    EXPECT_FALSE(Image::Make(20000, 20000, 8).IsValid());  // over 256 MiB
    // 16 bits per pixel is not among the depths Make accepts.
    EXPECT_FALSE(Image::Make(4, 4, 16).IsValid());
    EXPECT_TRUE(Image::Make(30000, 1, 24).IsValid());
}

// A 4x3 picture needs 12 opacity entries, so 5 must make every reader act as if there were no
// plane.
TEST(ImageOpacity, PlaneOfTheWrongSizeCountsAsNone) {
    Image img = Gradient(4, 3, false);
    img.MutableOpacity().assign(5, 0);  // a caller's mistake must not lead outside the plane
    EXPECT_FALSE(img.HasOpacity());
    EXPECT_EQ(img.GetPixel(3, 2).a, 255);
    std::vector<uint8_t> surface(8 * 8 * 4, 0);
    // BgraTarget holds the surface, its width, height and row stride in bytes, then a clip
    // rectangle of left, top, right and bottom with exclusive ends. The four later arguments are
    // the destination rectangle's x, y, width and height.
    img.DrawInto(BgraTarget{surface.data(), 8, 8, 32, 0, 0, 8, 8}, 0, 0, 8, 8);
    // Byte 4*63+3 is the opacity of surface pixel (7,7), which maps back to source (7*4/8, 7*3/8)
    // = (3,2).
    EXPECT_EQ(surface[4 * 63 + 3], 255);
    // Resampling must drop the plane rather than copy 5 entries as if they covered 12 pixels.
    EXPECT_FALSE(img.Resample(2, 2).HasOpacity());
}

TEST(ImageResample, SameSizeIsAnIdenticalCopy) {
    const Image src = Gradient(6, 4, true);
    const Image copy = src.Resample(6, 4);
    EXPECT_TRUE(copy.HasOpacity());
    EXPECT_EQ(test::AllPixels(copy), test::AllPixels(src));
}

// Each output pixel takes the source pixel whose coordinate is the scaled coordinate rounded down.
// For example, output (7,6) reads source (35/8, 18/7) = (4,2).
TEST(ImageResample, NearestPixelByIntegerDivision) {
    const Image src = Gradient(5, 3, true);
    const Image out = src.Resample(8, 7);
    ASSERT_EQ(out.Width(), 8);
    ASSERT_EQ(out.Height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out.GetPixel(x, y), src.GetPixel(x * 5 / 8, y * 3 / 7));
    EXPECT_FALSE(src.Resample(0, 3).IsValid());
}

TEST(ImageCrop, CopiesTheRectangleWithOpacity) {
    const Image src = Gradient(10, 6, true);
    // Crop takes left, top, right and bottom with exclusive ends, so 7-2 gives 5 columns and 4-1
    // gives 3 rows.
    const Image c = src.Crop(2, 1, 7, 4);
    ASSERT_EQ(c.Width(), 5);
    ASSERT_EQ(c.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(c.GetPixel(x, y), src.GetPixel(x + 2, y + 1));
    // The rectangle is clipped to (0,0)-(3,2), so only its right edge sets the width.
    EXPECT_EQ(src.Crop(-5, -5, 3, 2).Width(), 3);  // clipped to the picture
    // A zero-width rectangle and one wholly right of the 10-wide picture both give no picture.
    EXPECT_FALSE(src.Crop(4, 0, 4, 6).IsValid());
    EXPECT_FALSE(src.Crop(20, 0, 30, 6).IsValid());
}

TEST(ImagePaste, OpacitySourceMakesFreshCanvasTransparentOutside) {
    Image canvas = CreateCanvas(10, 4);
    EXPECT_FALSE(canvas.HasOpacity());
    const Image src = Gradient(3, 2, true);
    // The third argument is the column of the source's left edge. The source's top edge always
    // lands on row 0.
    PasteAt(canvas, src, 4);
    // Pasting a source that has opacity adds a plane to a canvas without one. Every pixel not
    // covered by the paste ends fully transparent.
    ASSERT_TRUE(canvas.HasOpacity());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 4 && x < 7 && y < 2;
            if (inside)
                EXPECT_EQ(canvas.GetPixel(x, y), src.GetPixel(x - 4, y));
            else
                EXPECT_EQ(canvas.GetPixel(x, y).a, 0) << x << "," << y;
        }
}

TEST(ImagePaste, OpaquePicturesStayOpaqueWhateverTheOrder) {
    const Image opaque = Gradient(3, 2, false);
    const Image translucent = Gradient(3, 2, true);
    // Opaque first, then a picture with opacity; and the other way round.
    for (bool opaqueFirst : {true, false}) {
        Image canvas = CreateCanvas(6, 2);
        // In the first order the plane is added after the opaque paste, so the pixels pasted
        // earlier must come out opaque. In the second order the plane already exists, so the
        // opaque paste must write 255 into it.
        if (opaqueFirst) {
            PasteAt(canvas, opaque, 0);
            PasteAt(canvas, translucent, 3);
        } else {
            PasteAt(canvas, translucent, 3);
            PasteAt(canvas, opaque, 0);
        }
        ASSERT_TRUE(canvas.HasOpacity());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(canvas.GetPixel(x, y), opaque.GetPixel(x, y));
                EXPECT_EQ(canvas.GetPixel(x + 3, y), translucent.GetPixel(x, y));
            }
    }
}

TEST(ImagePaste, ClipsAndSkipsColourKey) {
    // The index is read per sample, so (y*4 + x-3) % 2 below recovers the value written at source
    // (x-3, y).
    Image keyed = Image::Make(4, 3, 8);
    keyed.MutablePalette() = {{10, 20, 30}, {200, 100, 50}};
    for (int i = 0; i < 12; ++i) keyed.Samples()[i] = static_cast<uint8_t>(i % 2);
    // Index 0 is the key, so only the pixels holding index 1 are copied.
    keyed.SetColourKey(0);
    Image canvas = CreateCanvas(5, 2);
    // The canvas is filled with an opaque gradient first, so skipped key pixels keep known
    // colours.
    PasteAt(canvas, Gradient(5, 2, false), 0);
    const Image before = canvas;
    PasteAt(canvas, keyed, 3);  // only columns 3 and 4, rows 0 and 1
    ASSERT_TRUE(canvas.HasOpacity());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const Pixel p = canvas.GetPixel(x, y);
            // For example, canvas (4,0) reads sample 1, so it takes palette entry 1 with full
            // opacity. Canvas (3,1) reads sample 4, which holds index 0 and is skipped.
            if (x >= 3 && (y * 4 + x - 3) % 2 == 1)
                EXPECT_EQ(p, (Pixel{200, 100, 50, 255}));
            else
                EXPECT_EQ(p, before.GetPixel(x, y)) << x << "," << y;
        }
    // Columns -10..-6 and 5..8 lie wholly outside the 5-wide canvas. No expectation follows, so
    // these calls must only return without touching the canvas memory.
    PasteAt(canvas, keyed, -10);  // entirely outside: nothing changes
    PasteAt(canvas, keyed, 5);
}

// Reads one surface pixel as a little-endian word, which puts blue in the low byte and opacity in
// the high byte. The row stride is taken as w*4.
uint32_t Px(const std::vector<uint8_t>& s, int w, int x, int y) {
    const uint8_t* p = s.data() + (static_cast<size_t>(y) * w + x) * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// For an opacity a from 1 to 254, each colour is (source*a + surface*(255-a))/256 and the opacity
// is surface + (255-surface)*a/256. For a = 128, blue is (50*128 + 10*127)/256 = 7670/256 = 29,
// and opacity is 64 + 191*128/256 = 64 + 95 = 159. An opacity of 0 leaves the surface untouched,
// and 255 replaces it with the source and full opacity.
TEST(ImageDraw, BlendsByTheOpacityRule) {
    // One row of opacities 0, 1, 128, 254, 255 over a surface of known colour and opacity.
    const uint8_t alphas[] = {0, 1, 128, 254, 255};
    Image src = test::MakeRgb(5, 1, true, [&](int x, int) {
        return Pixel{200, 100, 50, alphas[x]};
    });
    const int sw = 5, sh = 1;
    std::vector<uint8_t> surface(sw * sh * 4);
    for (size_t i = 0; i < surface.size(); i += 4) {
        surface[i] = 10;      // blue
        surface[i + 1] = 20;  // green
        surface[i + 2] = 30;  // red
        surface[i + 3] = 64;  // opacity
    }
    BgraTarget t{surface.data(), sw, sh, sw * 4, 0, 0, sw, sh};
    src.DrawInto(t, 0, 0, 5, 1);
    for (int x = 0; x < 5; ++x) {
        const uint32_t a = alphas[x];
        uint32_t want;
        if (a == 0)
            want = 10 | (20 << 8) | (30 << 16) | (64u << 24);
        else if (a == 255)
            want = 50 | (100 << 8) | (200 << 16) | (255u << 24);
        else
            want = ((50 * a + 10 * (255 - a)) / 256) | (((100 * a + 20 * (255 - a)) / 256) << 8) |
                   (((200 * a + 30 * (255 - a)) / 256) << 16) | ((64 + (191 * a) / 256) << 24);
        EXPECT_EQ(Px(surface, sw, x, 0), want) << "opacity " << a;
    }
}

// Dividing by 256 rather than 255 means an all-255 blend can fall short. With source 255, surface
// 255 and opacity 254, the result is 255*255/256 = 254, which is why opacity 255 is a separate
// case. Each of the three channels and the opacity byte is checked for every opacity from 0 to
// 255.
TEST(ImageDraw, BlendIsExactForEveryOpacity) {
    // A row with every opacity, drawn over extremes of source and surface values.
    for (uint8_t sv : {0, 1, 128, 254, 255}) {
        for (uint8_t dv : {0, 77, 255}) {
            // Red and blue get sv and green gets 255-sv, so the surface's bytes 0 and 2 expect the
            // same mix and byte 1 the mirrored one. Pixel x has opacity x.
            const Image src = test::MakeRgb(256, 1, true, [&](int x, int) {
                return Pixel{sv, static_cast<uint8_t>(255 - sv), sv, static_cast<uint8_t>(x)};
            });
            // The surface's opacity byte also starts at dv, so the opacity formula is tested from
            // 0, 77 and 255.
            std::vector<uint8_t> surface(256 * 4, dv);
            BgraTarget t{surface.data(), 256, 1, 256 * 4, 0, 0, 256, 1};
            src.DrawInto(t, 0, 0, 256, 1);
            for (uint32_t a = 0; a < 256; ++a) {
                const uint8_t* p = surface.data() + 4 * a;
                auto mix = [&](uint32_t s) {
                    return a == 0 ? dv : a == 255 ? s : (s * a + dv * (255 - a)) / 256;
                };
                // For dv = 0 and a = 128, the opacity becomes 255*128/256 = 127.
                const uint32_t oa = a == 0 ? dv : a == 255 ? 255 : dv + (255 - dv) * a / 256;
                // ASSERT stops the test at the first wrong byte, so one bad blend does not flood
                // the output with failures.
                ASSERT_EQ(p[0], mix(sv)) << int(sv) << " " << int(dv) << " " << a;
                ASSERT_EQ(p[1], mix(255 - sv)) << int(sv) << " " << int(dv) << " " << a;
                ASSERT_EQ(p[2], mix(sv)) << int(sv) << " " << int(dv) << " " << a;
                ASSERT_EQ(p[3], oa) << int(sv) << " " << int(dv) << " " << a;
            }
        }
    }
}

TEST(ImageDraw, ScalesNearestPixelAndStaysInClip) {
    const Image src = Gradient(4, 3, false);
    const int sw = 12, sh = 10;
    std::vector<uint8_t> surface(sw * sh * 4, 0xEE);
    // The clip covers columns 2..8 and rows 1..7. The 0xEE fill shows any write outside it.
    BgraTarget t{surface.data(), sw, sh, sw * 4, 2, 1, 9, 8};
    // The destination rectangle covers columns -1..9 and rows 0..8, so the clip, not the
    // rectangle, bounds the write on every side.
    src.DrawInto(t, -1, 0, 11, 9);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // Column 9 and row 8 lie inside the rectangle but outside the clip, so they must keep
            // the fill.
            const bool inClip = x >= 2 && x < 9 && y >= 1 && y < 8;
            if (!inClip) {
                EXPECT_EQ(Px(surface, sw, x, y), 0xEEEEEEEEu) << x << "," << y;
                continue;
            }
            // The source column comes from the offset within the rectangle. Surface x = 8 is
            // offset 9 and reads column 36/11 = 3, while x = 2 is offset 3 and reads column 12/11
            // = 1.
            const Pixel p = src.GetPixel((x + 1) * 4 / 11, y * 3 / 9);
            EXPECT_EQ(Px(surface, sw, x, y), p.b | (p.g << 8) | (p.r << 16) | (255u << 24))
                << x << "," << y;
        }
}

TEST(ImageDraw, PaletteWithColourKeySkipsKeyPixels) {
    Image img = Image::Make(3, 1, 8);
    img.MutablePalette() = {{1, 2, 3}, {4, 5, 6}};
    img.Samples()[0] = 0;
    img.Samples()[1] = 1;
    img.Samples()[2] = 200;  // past the palette: black
    img.SetColourKey(1);
    std::vector<uint8_t> surface(3 * 4, 0x77);
    BgraTarget t{surface.data(), 3, 1, 12, 0, 0, 3, 1};
    img.DrawInto(t, 0, 0, 3, 1);
    // Palette entry 0 is {1,2,3}, and the surface stores it as blue 3, green 2, red 1 with full
    // opacity.
    EXPECT_EQ(Px(surface, 3, 0, 0), 3u | (2u << 8) | (1u << 16) | (255u << 24));
    // The key pixel is skipped, so all four bytes keep the 0x77 fill.
    EXPECT_EQ(Px(surface, 3, 1, 0), 0x77777777u);
    EXPECT_EQ(Px(surface, 3, 2, 0), 255u << 24);
}

}  // namespace
}  // namespace kv::image
