// JPEG decoding: colour, greyscale, progressive, CMYK, and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixtures.h"

namespace kv::image {
namespace {

// Builds a w x h fixture whose samples start at 30 and rise by 3 per column, 2 per row and 20 per
// component. For the 37 x 29 colour case the largest is 30 + 36*3 + 28*2 + 2*20 = 234, so the cast
// never wraps and the ramp has no hard edges for the lossy codec to smear.
test::JpegFixture Smooth(int w, int h, int components, bool progressive) {
    test::JpegFixture s;
    s.width = w;
    s.height = h;
    s.components = components;
    s.progressive = progressive;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                s.samples.push_back(static_cast<uint8_t>(30 + x * 3 + y * 2 + c * 20));
    return s;
}

// One parameter row: name becomes the test-name suffix, and components is 1 for grey or 3 for
// colour.
struct JpegCase {
    const char* name;
    int components;
    bool progressive;
};

class JpegDecode : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecode, IsCloseToTheSource) {
    const JpegCase& c = GetParam();
    const auto fixture = Smooth(37, 29, c.components, c.progressive);
    const auto bytes = test::WriteJpeg(fixture);
    // The same checks run with the format named and with Format::Any, so finding JPEG from the
    // content is covered too.
    for (Format f : {Format::Jpeg, Format::Any}) {
        auto img = DecodeMemory(bytes, f);
        ASSERT_TRUE(img.has_value());
        ASSERT_EQ(img->Width(), 37);
        ASSERT_EQ(img->Height(), 29);
        EXPECT_FALSE(img->HasOpacity());
        EXPECT_EQ(img->BitsPerPixel(), c.components == 1 ? 8 : 24);
        long total = 0;
        int worst = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                const Pixel p = img->GetPixel(x, y);
                const uint8_t* s =
                    fixture.samples.data() + (static_cast<size_t>(y) * 37 + x) * c.components;
                int want[3];
                // A grey source sample is the expected value for each of r, g and b.
                if (c.components == 1) {
                    want[0] = want[1] = want[2] = s[0];
                } else {
                    for (int k = 0; k < 3; ++k) want[k] = s[k];
                }
                for (int k = 0; k < 3; ++k) {
                    const int got = k == 0 ? p.r : k == 1 ? p.g : p.b;
                    const int d = std::abs(got - want[k]);
                    total += d;
                    worst = std::max(worst, d);
                }
            }
        // The mean absolute error over 37 * 29 * 3 = 3219 channel values must stay below 3, and no
        // single value may be off by 16 or more.
        EXPECT_LT(static_cast<double>(total) / (37 * 29 * 3), 3.0);
        EXPECT_LT(worst, 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, JpegDecode,
                         ::testing::Values(JpegCase{"colour", 3, false}, JpegCase{"grey", 1, false},
                                           JpegCase{"progressive", 3, true},
                                           JpegCase{"progressive_grey", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecode, CmykWithAdobeMarkerIsReadInverted) {
    // Adobe stores inks inverted: 255 means no ink. All 255 is white, K = 0 is black.
    test::JpegFixture s;
    s.width = 16;
    s.height = 8;
    s.components = 4;
    s.quality = 100;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Columns 0 to 7 get K = 255 (no ink, so white) and columns 8 to 15 get K = 0 (full
            // black), with C, M and Y at 255 throughout.
            const uint8_t k = x < 8 ? 255 : 0;
            s.samples.insert(s.samples.end(), {255, 255, 255, k});
        }
    auto img = DecodeMemory(test::WriteJpeg(s), Format::Jpeg);
    ASSERT_TRUE(img.has_value());
    // (2, 4) lies in the white half and (13, 4) in the black half, each several columns from the
    // edge; the bounds leave room for compression error.
    EXPECT_GT(img->GetPixel(2, 4).r, 245);
    EXPECT_LT(img->GetPixel(13, 4).g, 10);
}

TEST(JpegDecode, RefusesDamagedFiles) {
    const auto bytes = test::WriteJpeg(Smooth(37, 29, 3, true));
    // Prefixes of every fifth length are tried; n + 2 < size means each one lacks at least the
    // last three bytes, so none holds the closing marker.
    for (size_t n = 0; n + 2 < bytes.size(); n += 5) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(DecodeMemory(cut, Format::Jpeg).has_value()) << n;
    }
    // A file with only its start and end markers and no frame must also be refused.
    EXPECT_FALSE(
        DecodeMemory(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}, Format::Jpeg).has_value());

    // A frame header claiming 30001 or 65000 x 65000 pixels is refused.
    const auto small = test::WriteJpeg(Smooth(8, 8, 3, false));
    for (auto [w, h] : {std::pair{30001, 8}, std::pair{65000, 65000}}) {
        std::vector<uint8_t> b = small;
        // Segments are walked from just after the 2-byte start marker: 0xFF, a marker byte, then a
        // big-endian length that counts its own two bytes, so the next segment starts 2 + len
        // further on.
        size_t p = 2;
        bool patched = false;
        while (p + 9 < b.size()) {
            const uint8_t marker = b[p + 1];
            const size_t len = (b[p + 2] << 8) | b[p + 3];
            // After the length and the one-byte precision, the baseline frame header holds height
            // at p+5..6 and width at p+7..8, both big-endian; the fixture is non-progressive, so
            // this is the header it has.
            if (marker == 0xC0) {
                b[p + 5] = static_cast<uint8_t>(h >> 8);
                b[p + 6] = static_cast<uint8_t>(h);
                b[p + 7] = static_cast<uint8_t>(w >> 8);
                b[p + 8] = static_cast<uint8_t>(w);
                patched = true;
                break;
            }
            p += 2 + len;
        }
        // Without this, a header the loop never found would let the refusal below pass for the
        // wrong reason.
        ASSERT_TRUE(patched);
        EXPECT_FALSE(DecodeMemory(b, Format::Jpeg).has_value()) << w << "x" << h;
    }
}

}  // namespace
}  // namespace kv::image
