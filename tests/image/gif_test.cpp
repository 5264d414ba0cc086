// GIF decoding: colour tables, LZW code growth and full tables, interlacing, transparency,
// the first frame of an animation, frames smaller than the screen, damaged files.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace kv::image {
namespace {

using test::GifFixture;
using test::GifFrame;

// The seed is multiplied by 1000 so that tables with different seeds draw on different inputs for
// fewer than 1000 colours. Each colour takes the low three bytes of the hash.
std::vector<Rgb> Table(int n, int seed) {
    std::vector<Rgb> t;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = test::Mix(static_cast<uint32_t>(i + seed * 1000));
        t.push_back(Rgb{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16)});
    }
    return t;
}

// Indices with long repeats (which exercise the code-being-defined case) and noise (which
// fills the table).
std::vector<uint8_t> Indices(int w, int h, int colours, bool noisy) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Mix(0) is 0, so pixel (0,0) has no noise even in a noisy frame.
            const uint32_t n = noisy ? test::Mix(static_cast<uint32_t>(y * w + x)) : 0;
            // Without noise, each row is runs of five equal indices, shifted by one per row. With
            // 16 colours, row 0 starts 0,0,0,0,0,1,1,...
            v[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(((x / 5) + y + n) % colours);
        }
    return v;
}

// The frame sits at the screen's origin, with no local table, no interlacing and no transparency.
GifFrame Frame(int w, int h, int colours, bool noisy) {
    GifFrame f;
    f.width = w;
    f.height = h;
    f.indices = Indices(w, h, colours, noisy);
    return f;
}

// Checks each frame pixel at its place on the screen. Only the transparent index gets opacity 0,
// and -1 never equals an index from 0 to 255.
void ExpectFrame(const Image& img, const GifFrame& f, const std::vector<Rgb>& table) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const uint8_t idx = f.indices[static_cast<size_t>(y) * f.width + x];
            const Rgb c = table[idx];
            const Pixel want{c.r, c.g, c.b, static_cast<uint8_t>(idx == f.transparent ? 0 : 255)};
            ASSERT_EQ(img.GetPixel(f.left + x, f.top + y), want) << x << "," << y;
        }
}

struct GifCase {
    const char* name;
    int colours;
    bool noisy;
    bool local;
    bool interlace;
    int transparent;
    bool clearWhenFull;
    // The depth the decoder must report: 1 for 2 colours, 4 for 16, and 8 for every larger table,
    // including 32 and 64.
    int bpp;
};

class GifDecode : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifDecode, GivesTheFirstFrame) {
    const GifCase& c = GetParam();
    GifFixture s;
    s.width = 61;
    s.height = 47;
    s.global = Table(c.colours, 1);
    s.clearWhenFull = c.clearWhenFull;
    GifFrame f = Frame(61, 47, c.colours, c.noisy);
    f.interlace = c.interlace;
    f.transparent = c.transparent;
    if (c.local) f.local = Table(c.colours, 2);
    s.frames.push_back(f);
    const auto bytes = test::WriteGif(s);
    // The same bytes must decode alike when the format is named and when it is detected.
    for (Format fmt : {Format::Gif, Format::Any}) {
        auto img = DecodeMemory(bytes, fmt);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->Width(), 61);
        EXPECT_EQ(img->Height(), 47);
        EXPECT_EQ(img->BitsPerPixel(), c.bpp);
        // Transparency in a GIF is reported as a colour key, never as an opacity plane.
        EXPECT_FALSE(img->HasOpacity());
        EXPECT_EQ(img->ColourKey(),
                  c.transparent >= 0 ? std::optional<int>(c.transparent) : std::nullopt);
        ExpectFrame(*img, f, c.local ? f.local : s.global);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, GifDecode,
    ::testing::Values(GifCase{"two_colours", 2, false, false, false, -1, true, 1},
                      GifCase{"sixteen", 16, true, false, false, -1, true, 4},
                      GifCase{"full_table_cleared", 256, true, false, false, -1, true, 8},
                      GifCase{"full_table_kept", 256, true, false, false, -1, false, 8},
                      GifCase{"local_table", 64, true, true, false, -1, true, 8},
                      GifCase{"interlaced", 32, true, false, true, -1, true, 8},
                      GifCase{"transparent", 16, false, false, false, 3, true, 4},
                      GifCase{"interlaced_local_transparent", 200, true, true, true, 7, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecode, AnimationGivesFirstFrameOnItsScreen) {
    GifFixture s;
    s.width = 20;
    s.height = 10;
    s.global = Table(16, 3);
    s.background = 5;
    // An 8x4 first frame at (3,2) on a 20x10 screen. The full-screen second frame must not show
    // through.
    GifFrame first = Frame(8, 4, 16, true);
    first.left = 3;
    first.top = 2;
    GifFrame second = Frame(20, 10, 16, false);
    s.frames = {first, second};
    auto img = DecodeMemory(test::WriteGif(s), Format::Gif);
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->Width(), 20);
    ASSERT_EQ(img->Height(), 10);
    ExpectFrame(*img, first, s.global);
    // Outside the frame: the background colour.
    const Rgb bg = s.global[5];
    // Both corners lie outside the first frame, so they show background index 5.
    EXPECT_EQ(img->GetPixel(0, 0), (Pixel{bg.r, bg.g, bg.b, 255}));
    EXPECT_EQ(img->GetPixel(19, 9), (Pixel{bg.r, bg.g, bg.b, 255}));

    // With a transparent index, outside the frame is transparent instead.
    s.frames[0].transparent = 9;
    // The same screen rebuilt with a transparent index on the first frame.
    img = DecodeMemory(test::WriteGif(s), Format::Gif);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->GetPixel(0, 0).a, 0);
    EXPECT_EQ(img->ColourKey(), std::optional<int>(9));
}

TEST(GifDecode, FrameLargerThanScreenIsClipped) {
    GifFixture s;
    s.width = 6;
    s.height = 4;
    s.global = Table(4, 4);
    // A 10x10 frame at (2,1) on a 6x4 screen shows only frame columns 0..3 and rows 0..2.
    GifFrame f = Frame(10, 10, 4, true);
    f.left = 2;
    f.top = 1;
    s.frames = {f};
    auto img = DecodeMemory(test::WriteGif(s), Format::Gif);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), 6);
    // Row 2, column 3 of the frame is index 2*10+3.
    const uint8_t idx = f.indices[2 * 10 + 3];  // frame (3, 2) lands on (5, 3)
    EXPECT_EQ(img->GetPixel(5, 3), (Pixel{s.global[idx].r, s.global[idx].g, s.global[idx].b, 255}));
}

TEST(GifDecode, RefusesDamagedFiles) {
    GifFixture s;
    s.width = 30;
    s.height = 20;
    s.global = Table(256, 5);
    s.frames = {Frame(30, 20, 256, true)};
    const auto bytes = test::WriteGif(s);
    // Cut anywhere before the frame's data is complete: no picture. (Only the trailer may go.)
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        // n stops two bytes short of the end, so every prefix that lacks the data terminator
        // fails. The next check drops only the trailer, which must still decode.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(DecodeMemory(cut, Format::Gif).has_value()) << n;
    }
    EXPECT_TRUE(DecodeMemory(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), Format::Gif)
                    .has_value());

    // No frame at all, only a trailer.
    std::vector<uint8_t> noFrame(bytes.begin(), bytes.begin() + 13 + 3 * 256);
    // 13 bytes of signature and screen descriptor plus the 768-byte global table, then straight to
    // the trailer.
    noFrame.push_back(0x3B);
    EXPECT_FALSE(DecodeMemory(noFrame, Format::Gif).has_value());

    // Oversized screens are refused before any pixel is made.
    for (auto [w, h] : {std::pair{30001, 1}, std::pair{20000, 20000}}) {
        // Each file is a valid 1x1 GIF whose screen size bytes 6..9 are then overwritten,
        // little-endian, with sizes Image::Make refuses.
        GifFixture big = s;
        big.width = 1;
        big.height = 1;
        big.frames[0] = Frame(1, 1, 2, false);
        auto b = test::WriteGif(big);
        b[6] = static_cast<uint8_t>(w);
        b[7] = static_cast<uint8_t>(w >> 8);
        b[8] = static_cast<uint8_t>(h);
        b[9] = static_cast<uint8_t>(h >> 8);
        EXPECT_FALSE(DecodeMemory(b, Format::Gif).has_value()) << w;
    }
}

TEST(GifDecode, BadCodesEndTheFrameQuietly) {
    // LZW data that is nothing but invalid codes: the frame keeps its fill, no crash.
    GifFixture s;
    s.width = 4;
    s.height = 4;
    s.global = Table(4, 6);
    s.frames = {Frame(4, 4, 4, false)};
    auto bytes = test::WriteGif(s);
    // Find the image descriptor, then overwrite the first data sub-block with 0xFF.
    size_t p = 13 + 3 * 4 + 7;  // screen, table, comment
    // The signature and screen take 13 bytes, the four-colour table 12, and the comment extension
    // 7. With no transparent index, no control extension comes before the descriptor.
    ASSERT_EQ(bytes[p], 0x2C);
    // The separator, four 16-bit fields and the packed byte make 10 bytes, and one more for the
    // minimum code size. That leaves p at the first sub-block's length.
    p += 10 + 1;  // descriptor, min code size
    const size_t len = bytes[p];
    for (size_t i = 0; i < len; ++i) bytes[p + 1 + i] = 0xFF;
    // Only a picture of the right size is required back, whatever its pixels.
    auto img = DecodeMemory(bytes, Format::Gif);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->Width(), 4);
}

}  // namespace
}  // namespace kv::image
