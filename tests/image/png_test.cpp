// PNG decoding of every colour type and depth, tRNS, interlacing, and encode round trips.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures.h"

namespace kv::image {
namespace {

using test::PngFixture;

// One parameter row; colorType and bitDepth use the libpng constants and values, and name becomes
// the test-name suffix.
struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlace;
    bool trns;  // tRNS chunk (palette alpha table, or one grey / RGB colour)
};

// Samples per pixel for a colour type; any other value, including palette, counts as one sample
// holding the index.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;  // palette index
    }
}

// Raw sample c of pixel (x, y) at the given depth.
unsigned Raw(int x, int y, int c, int depth) {
    // A deterministic value mixed from x, y and the channel. At depth 16 the product wraps in 32
    // bits and the shift keeps its top 16 bits; below that the modulo keeps depth bits, e.g.
    // Raw(1, 0, 0, 2) = 7919 % 4 = 3.
    const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729 + c * 613 + x * y);
    return depth == 16 ? (v * 2654435761u) >> 16 : v % (1u << depth);
}

// The 8-bit value a conforming decoder gives for a raw sample: low depths scale to the full
// range, 16 bits round to the nearest 8-bit value.
uint8_t To8(unsigned v, int depth) {
    // Rounds to the nearest 8-bit value: v = 128 gives 65407 / 65535 = 0 and v = 129 gives 65662 /
    // 65535 = 1; the largest numerator, 65535 * 255 + 32767, fits easily in unsigned.
    if (depth == 16) return static_cast<uint8_t>((v * 255 + 32767) / 65535);
    // Full-range scaling: at depth 2, value 1 gives 255 / 3 = 85 and value 3 gives 255; at depth
    // 1, value 1 gives 255.
    return static_cast<uint8_t>(v * 255 / ((1u << depth) - 1));
}

// The encoded file together with the pixels the decoders must give, in row-major order.
struct Built {
    std::vector<uint8_t> bytes;
    std::vector<Pixel> expected;
};

// Packs each row in PNG sample layout and, in the same pass, works out each pixel's expected 8-bit
// colour and opacity, then hands the rows to the PNG writer.
Built Build(const PngCase& c, int w, int h) {
    PngFixture s;
    s.width = w;
    s.height = h;
    s.colorType = c.colorType;
    s.bitDepth = c.bitDepth;
    s.interlace = c.interlace;
    const int ch = Channels(c.colorType);
    const bool pal = c.colorType == PNG_COLOR_TYPE_PALETTE;
    if (pal) {
        // One entry per possible index, so every index Raw can produce is inside the palette.
        for (int i = 0; i < (1 << c.bitDepth); ++i)
            s.palette.push_back(png_color{static_cast<uint8_t>(i * 37),
                                          static_cast<uint8_t>(255 - i),
                                          static_cast<uint8_t>(i * 11 + 3)});
        // The alpha table covers half the palette plus one entry; higher indices have no entry and
        // stay opaque, as the expected-pixel code below assumes.
        if (c.trns)
            for (int i = 0; i < (1 << c.bitDepth) / 2 + 1; ++i)
                s.trans.push_back(static_cast<uint8_t>(i * 50));
    }
    // The transparent colour for grey / RGB is the colour of pixel (1, 0).
    if (c.trns && !pal) {
        s.hasTransColor = true;
        // The key is a raw value at the file's depth, and so is the comparison against it below;
        // pixel (1, 0) therefore always matches it.
        s.transColor.gray = static_cast<png_uint_16>(Raw(1, 0, 0, c.bitDepth));
        s.transColor.red = static_cast<png_uint_16>(Raw(1, 0, 0, c.bitDepth));
        s.transColor.green = static_cast<png_uint_16>(Raw(1, 0, 1, c.bitDepth));
        s.transColor.blue = static_cast<png_uint_16>(Raw(1, 0, 2, c.bitDepth));
    }
    Built b;
    for (int y = 0; y < h; ++y) {
        // Bytes per row are rounded up: 13 pixels of one 2-bit sample are 26 bits, so 4 bytes. The
        // row starts zeroed because sub-byte samples are ORed in.
        std::vector<uint8_t> row((static_cast<size_t>(w) * ch * c.bitDepth + 7) / 8, 0);
        size_t bit = 0;
        for (int x = 0; x < w; ++x) {
            unsigned v[4];
            for (int k = 0; k < ch; ++k) {
                v[k] = Raw(x, y, k, c.bitDepth);
                if (c.bitDepth == 16) {
                    // Sixteen-bit samples are written big-endian, high byte first.
                    row[bit / 8] = static_cast<uint8_t>(v[k] >> 8);
                    row[bit / 8 + 1] = static_cast<uint8_t>(v[k]);
                } else {
                    // Sub-byte samples fill each byte from the top bits down: at depth 2 the
                    // sample at bit offset 0 shifts left by 6, and the one at offset 2 by 4.
                    row[bit / 8] |= static_cast<uint8_t>(v[k] << (8 - c.bitDepth - bit % 8));
                }
                bit += c.bitDepth;
            }
            Pixel p;
            if (pal) {
                // v[0] < 1 << bitDepth, which is the palette size, so this index is in range.
                const png_color& e = s.palette[v[0]];
                p = {e.red, e.green, e.blue, 255};
                if (v[0] < s.trans.size()) p.a = s.trans[v[0]];
            } else if (ch <= 2) {
                const uint8_t g = To8(v[0], c.bitDepth);
                p = {g, g, g, ch == 2 ? To8(v[1], c.bitDepth) : uint8_t{255}};
                // The key is compared with the raw sample, not its 8-bit value, so a match depends
                // on the sample as stored in the file.
                if (s.hasTransColor && v[0] == s.transColor.gray) p.a = 0;
            } else {
                p = {To8(v[0], c.bitDepth), To8(v[1], c.bitDepth), To8(v[2], c.bitDepth),
                     ch == 4 ? To8(v[3], c.bitDepth) : uint8_t{255}};
                if (s.hasTransColor && v[0] == s.transColor.red && v[1] == s.transColor.green &&
                    v[2] == s.transColor.blue)
                    p.a = 0;
            }
            b.expected.push_back(p);
        }
        s.rows.push_back(std::move(row));
    }
    b.bytes = test::WritePng(s);
    return b;
}

class PngDecode : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngDecode, GivesTheWrittenPixels) {
    const PngCase& c = GetParam();
    // 13 x 9 is odd, so rows at depths below 8 end part-way through a byte.
    const Built b = Build(c, 13, 9);
    ASSERT_FALSE(b.bytes.empty());
    auto img = DecodeMemory(b.bytes, Format::Png);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), 13);
    EXPECT_EQ(img->Height(), 9);
    // Opacity is expected from a tRNS chunk or an alpha channel; grey and RGB cases with tRNS
    // qualify because pixel (1, 0) always matches the key.
    const bool transparency = c.trns || c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                              c.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    EXPECT_EQ(img->HasOpacity(), transparency);
    const auto got = test::AllPixels(*img);
    ASSERT_EQ(got.size(), b.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Index i is pixel (i % 13, i / 13).
        ASSERT_EQ(got[i], b.expected[i]) << "pixel " << i % 13 << "," << i / 13;
    }
    // "any" finds PNG by its signature too.
    auto any = DecodeMemory(b.bytes, Format::Any);
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(test::AllPixels(*any), got);

    // Straight into 32-bit pixels, the same colours and opacity.
    const std::optional<Argb32Picture> argb = DecodePngArgb32(b.bytes);
    ASSERT_TRUE(argb.has_value());
    EXPECT_EQ(argb->width, 13);
    EXPECT_EQ(argb->height, 9);
    ASSERT_EQ(argb->pixels.size(), b.expected.size());
    for (size_t i = 0; i < b.expected.size(); ++i) {
        const Pixel& p = b.expected[i];
        // Packs alpha into the top byte, then r, g and b: {10, 20, 30, 100} becomes 0x640A141E, as
        // in the next test.
        const uint32_t word = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        ASSERT_EQ(argb->pixels[i], word) << "pixel " << i % 13 << "," << i / 13;
    }
}

// Indices beyond a short palette: opaque black in both decodings. (libpng drops a tRNS table
// longer than the palette, so such indices never have an opacity of their own.)
TEST(PngDecode, IndicesBeyondThePaletteAreBlack) {
    // A two-entry palette, one alpha entry and four indices, two of them (2 and 200) past the end
    // of the palette.
    PngFixture s;
    s.width = 4;
    s.height = 1;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 8;
    s.palette = {png_color{10, 20, 30}, png_color{40, 50, 60}};
    // Only index 0 has an alpha entry (100); index 1 stays opaque.
    s.trans = {100};
    s.rows = {{0, 1, 2, 200}};
    const std::vector<uint8_t> bytes = test::WritePng(s);
    ASSERT_FALSE(bytes.empty());
    const std::vector<Pixel> expected = {
        {10, 20, 30, 100}, {40, 50, 60, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    const auto img = DecodeMemory(bytes, Format::Png);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(test::AllPixels(*img), expected);
    const auto argb = DecodePngArgb32(bytes);
    ASSERT_TRUE(argb.has_value());
    EXPECT_EQ(argb->pixels,
              (std::vector<uint32_t>{0x640A141Eu, 0xFF28323Cu, 0xFF000000u, 0xFF000000u}));
}

// The cases cover every colour type at each depth it allows, plus tRNS and interlaced variants;
// each name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDecode,
    ::testing::Values(PngCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
                      PngCase{"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false},
                      PngCase{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
                      PngCase{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
                      PngCase{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                      PngCase{"grey8trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
                      PngCase{"grey2trns", PNG_COLOR_TYPE_GRAY, 2, false, true},
                      PngCase{"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                      PngCase{"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
                      PngCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
                      PngCase{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                      PngCase{"rgb8trns", PNG_COLOR_TYPE_RGB, 8, false, true},
                      PngCase{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
                      PngCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
                      PngCase{"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
                      PngCase{"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
                      PngCase{"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
                      PngCase{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
                      PngCase{"palette4trns", PNG_COLOR_TYPE_PALETTE, 4, false, true},
                      PngCase{"rgba8interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
                      PngCase{"rgb8interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
                      PngCase{"palette2interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A 7 x 5 picture whose channels come from the coordinates; alpha reaches (6 + 4) * 20 = 200, so
// every value fits in a byte. Whether opacity is used depends on the flag.
Image Sample(bool alpha) {
    return test::MakeRgb(7, 5, alpha, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50),
                     static_cast<uint8_t>(x * y), static_cast<uint8_t>((x + y) * 20)};
    });
}

TEST(PngEncode, RoundTripsTrueColourWithAndWithoutOpacity) {
    for (bool alpha : {false, true}) {
        const Image src = Sample(alpha);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodePng(src, bytes));
        auto back = DecodeMemory(bytes, Format::Png);
        ASSERT_TRUE(back.has_value());
        // The encoder writes opacity only when the source image has it.
        EXPECT_EQ(back->HasOpacity(), alpha);
        EXPECT_EQ(test::AllPixels(*back), test::AllPixels(src));
    }
}

TEST(PngEncode, PaletteImageKeepsPaletteAndKeyBecomesTransparent) {
    // The decoded image must later report 4 bits per pixel for this palette picture.
    Image src = Image::Make(5, 3, 4);
    src.MutablePalette() = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // i % 3 cycles through the three entries, so 5 of the 15 pixels hold index 1.
    for (int i = 0; i < 15; ++i) src.Samples()[i] = static_cast<uint8_t>(i % 3);
    // Index 1 becomes the colour key, and must come back fully transparent.
    src.SetColourKey(1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePng(src, bytes));
    auto back = DecodeMemory(bytes, Format::Png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->BitsPerPixel(), 4);
    ASSERT_TRUE(back->HasOpacity());
    for (int i = 0; i < 15; ++i) {
        const Pixel p = back->GetPixel(i % 5, i / 5);
        const Pixel want = src.GetPixel(i % 5, i / 5);
        EXPECT_EQ(p.a, i % 3 == 1 ? 0 : 255);
        EXPECT_EQ(want.a, p.a);
        // Colour is compared only where the pixel is visible.
        if (p.a) {
            EXPECT_EQ(p, want);
        }
    }
}

TEST(PngEncode, FileIsCreatedEvenForAnEmptyImage) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "kv_image_encode_test.png").string();
    {
        // Old content is written first, so the next step can show it being cut away.
        std::ofstream old(path, std::ios::binary);
        old << "previous content";
    }
    // Encoding an empty image fails, yet the file is left existing with size 0, not holding its
    // old bytes.
    EXPECT_FALSE(EncodePngFile(Image{}, path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    ASSERT_TRUE(EncodePngFile(Sample(true), path));
    auto back = DecodeFile(path, Format::Png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(test::AllPixels(*back), test::AllPixels(Sample(true)));
    std::filesystem::remove(path);
    // A path inside a directory that does not exist must fail.
    EXPECT_FALSE(EncodePngFile(Sample(false), (dir / "no-such-dir" / "x.png").string()));
}

TEST(PngDecode, RefusesDamagedAndOversizedInput) {
    // A 40 x 30 RGBA8 file: 4800 bytes of samples.
    const Built b = Build({"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 40, 30);
    // Every cut inside the pixel data fails cleanly. (Losing only the final CRC and IEND
    // loses no pixels, so that is not checked.)
    for (size_t n = 0; n + 16 < b.bytes.size(); n += 3) {
        std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + n);
        EXPECT_FALSE(DecodeMemory(cut, Format::Png).has_value()) << n;
        EXPECT_FALSE(DecodePngArgb32(cut).has_value()) << n;
    }
    // A flipped byte in the image data breaks the CRC.
    std::vector<uint8_t> bad = b.bytes;
    // XOR with 0x55 changes the byte whatever its value, so the data can never stay unchanged.
    bad[bad.size() / 2] ^= 0x55;
    EXPECT_FALSE(DecodeMemory(bad, Format::Png).has_value());
    EXPECT_FALSE(DecodePngArgb32(bad).has_value());

    // Refused from the header alone: too wide, too tall, and 20000 x 20000 (over 256 MiB).
    for (auto [w, h] : {std::pair{30001, 1}, std::pair{1, 30001}, std::pair{20000, 20000}}) {
        // At 8-bit grey, 20000 x 20000 needs 400,000,000 bytes, more than 256 MiB = 268,435,456.
        const auto bytes = test::PngHeaderOnly(w, h, PNG_COLOR_TYPE_GRAY, 8);
        EXPECT_FALSE(DecodeMemory(bytes, Format::Png).has_value()) << w << "x" << h;
        EXPECT_FALSE(DecodePngArgb32(bytes).has_value()) << w << "x" << h;
    }
    // A picture within the limits for its own samples is within them for both decodings.
    DecodeLimits tight;
    // 40 * 30 * 4 = 4800 bytes is exactly this picture's size, and the 32-bit output is also 4
    // bytes a pixel. Both decodings pass at 4800 and fail at 4799, so the limit is inclusive.
    tight.maxDecodedBytes = 40 * 30 * 4;
    EXPECT_TRUE(DecodeMemory(b.bytes, Format::Png, tight).has_value());
    EXPECT_TRUE(DecodePngArgb32(b.bytes, tight).has_value());
    tight.maxDecodedBytes -= 1;
    EXPECT_FALSE(DecodeMemory(b.bytes, Format::Png, tight).has_value());
    EXPECT_FALSE(DecodePngArgb32(b.bytes, tight).has_value());
}

}  // namespace
}  // namespace kv::image
