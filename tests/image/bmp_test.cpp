// BMP decoding: one table of header, depth, compression and row-order variants, each written
// here and checked pixel by pixel, plus the opacity rules and damaged files.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"

namespace kv::image {
namespace {

using test::BmpFixture;
using test::BmpRows;

// At 24 bits a 7-pixel row holds 21 bytes, padded to 24. At 1 bit it holds one byte, padded to 4.
constexpr int W = 7, H = 5;  // odd sizes so every row needs padding

// Entry i is {i*13+1, 255-i*3, i*7}, each reduced to a byte, so entry 0 is {1, 255, 0}. Large i
// wraps around, for example red 261 becomes 5 at i = 20.
std::vector<Rgb> Ramp(int n) {
    std::vector<Rgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back(Rgb{static_cast<uint8_t>(i * 13 + 1), static_cast<uint8_t>(255 - i * 3),
                        static_cast<uint8_t>(i * 7)});
    return p;
}

uint32_t Index(int x, int y, int bpp) {
    // The index is reduced modulo 2^bpp so it fits the pixel width. For example, x = 2, y = 1, bpp
    // = 1 gives (6 + 5 + 2) % 2 = 1.
    return (x * 3 + y * 5 + x * y) % (1u << bpp);
}
uint32_t Colour(int x, int y) {
    // The value is masked to 24 bits, leaving the top byte free for the opacity that some cases
    // add.
    return test::Mix(static_cast<uint32_t>(x * 131 + y)) & 0xFFFFFF;
}
uint8_t Up5(uint32_t v) {
    // A 5-bit channel is widened to a byte by shifting alone, with the low bits left at zero, so
    // 31 becomes 248. Up6 shifts by 2, so 63 becomes 252.
    return static_cast<uint8_t>(v << 3);
}
uint8_t Up6(uint32_t v) {
    return static_cast<uint8_t>(v << 2);
}

// make builds the fixture that is written as a file, and expect gives the pixel the decoder must
// return at each picture position.
struct BmpCase {
    const char* name;
    std::function<BmpFixture()> make;
    // Expected pixel at picture position (x, y), y = 0 the top row.
    std::function<Pixel(int, int)> expect;
    // This is the depth the decoded image must report, not the stored one: the 16- and 32-bit
    // cases expect 24.
    int bpp;
    // This is the value HasOpacity must return after decoding.
    bool opacity;
};

// Stored row r of a bottom-up picture is picture row H - 1 - r.
int Up(int r) {
    return H - 1 - r;
}

BmpCase PaletteCase(const char* name, uint32_t header, int bpp, uint32_t clrUsed) {
    // When clrUsed is 0 the palette holds all 2^bpp entries. Otherwise it holds clrUsed entries
    // and every index is reduced modulo that count, so win4_clrUsed9 never stores an index above
    // 8.
    const int entries = clrUsed ? static_cast<int>(clrUsed) : 1 << bpp;
    return {name,
            [=] {
                BmpFixture s;
                s.headerSize = header;
                s.width = W;
                s.height = H;
                s.bpp = static_cast<uint16_t>(bpp);
                s.palette = Ramp(entries);
                s.clrUsed = clrUsed;
                s.pixels = BmpRows(W, H, bpp,
                                   [&](int x, int r) { return Index(x, Up(r), bpp) % entries; });
                return s;
            },
            [=](int x, int y) {
                const Rgb c = Ramp(entries)[Index(x, y, bpp) % entries];
                // Palette pictures are expected fully opaque.
                return Pixel{c.r, c.g, c.b, 255};
            },
            bpp, false};
}

BmpCase TrueColourCase(const char* name, uint32_t header, bool topDown) {
    return {name,
            [=] {
                BmpFixture s;
                s.headerSize = header;
                s.width = W;
                // A negative height marks a top-down file, where stored row r is picture row r and
                // no Up mapping is applied.
                s.height = topDown ? -H : H;
                s.bpp = 24;
                s.pixels =
                    BmpRows(W, H, 24, [&](int x, int r) { return Colour(x, topDown ? r : Up(r)); });
                return s;
            },
            [](int x, int y) {
                // Red is expected from bits 16..23 of Colour, green from bits 8..15 and blue from
                // the low byte.
                const uint32_t c = Colour(x, y);
                return Pixel{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c), 255};
            },
            24, false};
}

const std::vector<BmpCase>& Cases() {
    // The table is built once. The instantiation below reads it for the case count and names, and
    // each test reads it for its case.
    static const std::vector<BmpCase> cases = [] {
        std::vector<BmpCase> v;
        // The header sizes are 40 for the Windows info header, 12 for OS/2 v1, 64 for OS/2 v2, 16
        // for the shortened OS/2 v2 header, 108 for v4 and 124 for v5.
        v.push_back(PaletteCase("win1", 40, 1, 0));
        v.push_back(PaletteCase("win4", 40, 4, 0));
        v.push_back(PaletteCase("win4_clrUsed9", 40, 4, 9));
        v.push_back(PaletteCase("win8", 40, 8, 0));
        v.push_back(PaletteCase("win8_clrUsed20", 40, 8, 20));
        v.push_back(PaletteCase("os2v1_8", 12, 8, 0));
        v.push_back(PaletteCase("os2v1_1", 12, 1, 0));
        v.push_back(PaletteCase("os2v2_4", 64, 4, 0));
        v.push_back(PaletteCase("os2v2short_8", 16, 8, 0));
        v.push_back(PaletteCase("v5_8", 124, 8, 0));
        v.push_back(TrueColourCase("win24", 40, false));
        v.push_back(TrueColourCase("win24_topdown", 40, true));
        v.push_back(TrueColourCase("os2v1_24", 12, false));
        v.push_back(TrueColourCase("v4_24", 108, false));
        // Uncompressed 16-bit pixels use the 5-5-5 layout, and Colour is masked to 15 bits. For
        // example, 0x7FFF decodes to 248 in each channel.
        v.push_back({"win16_555",
                     [] {
                         BmpFixture s;
                         s.width = W;
                         s.height = H;
                         s.bpp = 16;
                         s.pixels = BmpRows(W, H, 16,
                                            [](int x, int r) { return Colour(x, Up(r)) & 0x7FFF; });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t v = Colour(x, y) & 0x7FFF;
                         return Pixel{Up5(v >> 10), Up5((v >> 5) & 31), Up5(v & 31), 255};
                     },
                     24, false});
        v.push_back({"win16_565_masks",
                     [] {
                         BmpFixture s;
                         s.width = W;
                         s.height = H;
                         s.bpp = 16;
                         // Compression 3 takes the channel positions from masks, here 5-6-5 with
                         // green given six bits.
                         s.compression = 3;
                         s.masks = {0xF800, 0x07E0, 0x001F};
                         s.pixels = BmpRows(W, H, 16,
                                            [](int x, int r) { return Colour(x, Up(r)) & 0xFFFF; });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t v = Colour(x, y) & 0xFFFF;
                         return Pixel{Up5(v >> 11), Up6((v >> 5) & 63), Up5(v & 31), 255};
                     },
                     24, false});
        // The 32-bit pixels carry 0x5A in their top byte, but the opacity mask is 0. The expected
        // opacity is therefore 255 and HasOpacity false.
        v.push_back({"v3_32_masks_topdown",
                     [] {
                         BmpFixture s;
                         s.headerSize = 56;
                         s.width = W;
                         s.height = -H;
                         s.bpp = 32;
                         s.compression = 3;
                         // Red in the low byte: the opposite of the default order.
                         s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
                         s.pixels = BmpRows(
                             W, H, 32, [](int x, int r) { return Colour(x, r) | 0x5A000000u; });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t c = Colour(x, y);
                         return Pixel{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c >> 16), 255};
                     },
                     24, false});
        // Without masks, the top byte x * 30 (0..180) is taken as opacity, so HasOpacity is true.
        v.push_back({"win32_alpha",
                     [] {
                         BmpFixture s;
                         s.width = W;
                         s.height = H;
                         s.bpp = 32;
                         s.pixels = BmpRows(W, H, 32, [](int x, int r) {
                             return Colour(x, Up(r)) | (static_cast<uint32_t>(x * 30) << 24);
                         });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t c = Colour(x, y);
                         return Pixel{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c), static_cast<uint8_t>(x * 30)};
                     },
                     24, true});
        // Every top byte is zero here. Each pixel is expected at opacity 255, while HasOpacity is
        // still expected true.
        v.push_back({"win32_zero_alpha_is_opaque",
                     [] {
                         BmpFixture s;
                         s.width = W;
                         s.height = H;
                         s.bpp = 32;
                         s.pixels =
                             BmpRows(W, H, 32, [](int x, int r) { return Colour(x, Up(r)); });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t c = Colour(x, y);
                         return Pixel{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c), 255};
                     },
                     24, true});
        // Opacity comes from the 0xFF000000 mask and depends on the row. Stored row r holds Up(r)
        // * 60 while expect uses y * 60, so the bottom-up reversal is checked for opacity too.
        v.push_back({"v5_32_alpha_mask",
                     [] {
                         BmpFixture s;
                         s.headerSize = 124;
                         s.width = W;
                         s.height = H;
                         s.bpp = 32;
                         s.compression = 3;
                         s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
                         s.pixels = BmpRows(W, H, 32, [](int x, int r) {
                             return Colour(x, Up(r)) | (static_cast<uint32_t>(Up(r) * 60) << 24);
                         });
                         return s;
                     },
                     [](int x, int y) {
                         const uint32_t c = Colour(x, y);
                         return Pixel{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c), static_cast<uint8_t>(y * 60)};
                     },
                     24, true});
        // Run-length encoded, with runs, absolute runs, a delta, end of line and end of bitmap.
        // Picture (indices), 6 x 3:   0 0 0 0 6 6 / 5 5 0 0 0 0 / 1 1 1 2 3 4
        v.push_back({"rle8",
                     [] {
                         BmpFixture s;
                         s.width = 6;
                         s.height = 3;
                         s.bpp = 8;
                         s.compression = 1;
                         s.palette = Ramp(8);
                         // The 0 after 2 3 4 pads the odd absolute run to an even length. Pixels
                         // skipped by the delta, and those never written, read as palette index 0.
                         s.pixels = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom row, then EOL
                                     2, 5, 0, 2, 2, 1,              // 5 5, delta +2, +1
                                     2, 6, 0, 1};                   // 6 6 at x = 4, EOB
                         return s;
                     },
                     [](int x, int y) {
                         static const int idx[3][6] = {
                             {0, 0, 0, 0, 6, 6}, {5, 5, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}};
                         const Rgb c = Ramp(8)[idx[y][x]];
                         return Pixel{c.r, c.g, c.b, 255};
                     },
                     8, false});
        // 7 x 2:   0 0 0 7 0 7 0 / 1 2 1 2 3 4 5
        v.push_back(
            {"rle4",
             [] {
                 BmpFixture s;
                 s.width = 7;
                 s.height = 2;
                 s.bpp = 4;
                 s.compression = 2;
                 s.palette = Ramp(16);
                 // 4, 0x12 alternates nibbles into 1 2 1 2. The absolute run 3 takes 3, 4 and 5
                 // from two bytes. After the delta to x = 3, 3, 0x70 alternates 7 0 7.
                 s.pixels = {4, 0x12, 0, 3, 0x34, 0x50, 0, 0,   // run, odd absolute, EOL
                             0, 2,    3, 0, 3,    0x70, 0, 1};  // delta +3, run, EOB
                 return s;
             },
             [](int x, int y) {
                 static const int idx[2][7] = {{0, 0, 0, 7, 0, 7, 0}, {1, 2, 1, 2, 3, 4, 5}};
                 const Rgb c = Ramp(16)[idx[y][x]];
                 return Pixel{c.r, c.g, c.b, 255};
             },
             4, false});
        return v;
    }();
    return cases;
}

class BmpDecode : public ::testing::TestWithParam<size_t> {};

TEST_P(BmpDecode, GivesTheStoredPixels) {
    const BmpCase& c = Cases()[GetParam()];
    const BmpFixture fixture = c.make();
    const auto bytes = test::WriteBmp(fixture);
    // Each file is decoded both with the BMP format named and with format detection.
    for (Format f : {Format::Bmp, Format::Any}) {
        auto img = DecodeMemory(bytes, f);
        ASSERT_TRUE(img.has_value());
        // The height is taken as an absolute value, because top-down cases store it negative.
        const int h = fixture.height < 0 ? -fixture.height : fixture.height;
        ASSERT_EQ(img->Width(), fixture.width);
        ASSERT_EQ(img->Height(), h);
        EXPECT_EQ(img->BitsPerPixel(), c.bpp);
        EXPECT_EQ(img->HasOpacity(), c.opacity);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fixture.width; ++x)
                ASSERT_EQ(img->GetPixel(x, y), c.expect(x, y)) << x << "," << y;
    }
}

// Each case index becomes one test, named after the case.
INSTANTIATE_TEST_SUITE_P(Variants, BmpDecode, ::testing::Range<size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

TEST(BmpDecode, PaletteSizeCountsInUncompressedSize) {
    const auto bytes = test::WriteBmp(PaletteCase("", 40, 8, 20).make());
    auto img = DecodeMemory(bytes, Format::Bmp);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Palette().size(), 20u);
    // The expected size is the 40-byte header, plus 20 palette entries of 4 bytes, plus 5 rows of
    // 7 bytes padded to 8.
    EXPECT_EQ(img->UncompressedSize(), 40u + 80 + H * 8);
}

TEST(BmpDecode, ZeroPixelOffsetMeansRightAfterThePalette) {
    BmpFixture s = PaletteCase("", 40, 4, 0).make();
    s.zeroOffBits = true;
    auto img = DecodeMemory(test::WriteBmp(s), Format::Bmp);
    ASSERT_TRUE(img.has_value());
    // Index(3, 2, 4) is (9 + 6 + 6) % 16 = 5.
    const Rgb c = Ramp(16)[Index(3, 2, 4)];
    EXPECT_EQ(img->GetPixel(3, 2), (Pixel{c.r, c.g, c.b, 255}));
}

TEST(BmpDecode, RefusesDamagedHeadersAndData) {
    const BmpFixture good = TrueColourCase("", 40, false).make();
    const auto bytes = test::WriteBmp(good);
    // Every cut before the last row is complete fails (that row may lack its 3 padding bytes).
    for (size_t n = 0; n < bytes.size() - 3; ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(DecodeMemory(cut, Format::Bmp).has_value()) << n;
    }
    using Mutate = std::function<void(BmpFixture&)>;
    const std::vector<std::pair<const char*, Mutate>> broken = {
        {"width 0", [](BmpFixture& s) { s.width = 0; }},
        {"negative width", [](BmpFixture& s) { s.width = -7; }},
        {"height 0", [](BmpFixture& s) { s.height = 0; }},
        {"height INT_MIN", [](BmpFixture& s) { s.height = INT32_MIN; }},
        {"width 30001", [](BmpFixture& s) { s.width = 30001; }},
        {"over 256 MiB",
         [](BmpFixture& s) {
             s.width = 20000;
             s.height = 20000;
         }},
        {"bpp 2", [](BmpFixture& s) { s.bpp = 2; }},
        {"bpp 0", [](BmpFixture& s) { s.bpp = 0; }},
        {"RLE8 on 24 bits", [](BmpFixture& s) { s.compression = 1; }},
        {"embedded JPEG", [](BmpFixture& s) { s.compression = 4; }},
        {"unknown compression", [](BmpFixture& s) { s.compression = 99; }},
        {"header size 8", [](BmpFixture& s) { s.headerSize = 8; }},
        {"OS/2 Huffman",
         [](BmpFixture& s) {
             s.headerSize = 64;
             s.compression = 3;
         }},
    };
    // Each entry changes one field of an otherwise valid 24-bit fixture.
    for (const auto& [name, mutate] : broken) {
        BmpFixture s = good;
        mutate(s);
        EXPECT_FALSE(DecodeMemory(test::WriteBmp(s), Format::Bmp).has_value()) << name;
    }
    // A header size that reaches past the end of the file.
    for (uint32_t size : {0x7FFFFFF0u, 0xFFFFFFFFu, static_cast<uint32_t>(bytes.size())}) {
        std::vector<uint8_t> b = bytes;
        // The size is written low byte first.
        for (int i = 0; i < 4; ++i) b[14 + i] = static_cast<uint8_t>(size >> (8 * i));
        EXPECT_FALSE(DecodeMemory(b, Format::Bmp).has_value()) << size;
    }
    // Palette pictures without a single palette entry.
    BmpFixture noPalette = PaletteCase("", 40, 8, 0).make();
    // With clrUsed 0 the 8-bit picture needs a palette, but none is written.
    noPalette.palette.clear();
    noPalette.pixels.clear();
    EXPECT_FALSE(DecodeMemory(test::WriteBmp(noPalette), Format::Bmp).has_value());
    // Not a BMP at all.
    EXPECT_FALSE(DecodeMemory(std::vector<uint8_t>{'B', 'X', 0, 0}, Format::Bmp).has_value());
}

TEST(BmpDecode, RunLengthStreamsAreBoundedAndChecked) {
    BmpFixture s;
    s.width = 4;
    s.height = 2;
    s.bpp = 8;
    s.compression = 1;
    s.palette = Ramp(4);
    // Runs longer than the row are clipped; a huge delta ends the picture; both decode.
    s.pixels = {255, 1, 0, 0, 0, 2, 255, 255};
    auto img = DecodeMemory(test::WriteBmp(s), Format::Bmp);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->GetPixel(3, 1), (Pixel{Ramp(4)[1].r, Ramp(4)[1].g, Ramp(4)[1].b, 255}));
    // Pixel (0, 0) is never written, so it reads as index 0.
    EXPECT_EQ(img->GetPixel(0, 0), (Pixel{Ramp(4)[0].r, Ramp(4)[0].g, Ramp(4)[0].b, 255}));
    // A stream that stops half way, or inside an absolute run, is damaged.
    for (std::vector<uint8_t> bad :
         {std::vector<uint8_t>{4, 1, 0, 0}, std::vector<uint8_t>{0, 5, 1, 2},
          std::vector<uint8_t>{0, 2, 1}}) {
        s.pixels = bad;
        EXPECT_FALSE(DecodeMemory(test::WriteBmp(s), Format::Bmp).has_value());
    }
}

}  // namespace
}  // namespace kv::image
