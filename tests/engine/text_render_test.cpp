// Text of the renders: properties that hold for any installed face, not font-specific pixels.
#include <gtest/gtest.h>

#include "engine/renders.h"
#include "engine_fixtures.h"

namespace kv::engine::test {
namespace {

// Before each test, creates the candidate font at size 16 and weight 400 and points the render at
// the candidate font and colour slots; a failed font creation stops the test.
class TextRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(EngineResources::Get().CreateFont(kFontCandidate, u"宋体", 16, 400));
        m_render.SetFontIndex(kFontCandidate);
        m_render.SetColorIndex(kColorCandidate);
    }
    // Counts pixels that changed, and checks none changed outside box.
    static int Changed(const gfx::Surface& s, uint32_t before, const Rect& box) {
        int n = 0;
        for (int y = 0; y < s.Height(); ++y) {
            for (int x = 0; x < s.Width(); ++x) {
                if (s.Pixel(x, y) == before) continue;
                EXPECT_TRUE(box.Contains(x, y)) << "changed outside the box at " << x << "," << y;
                ++n;
            }
        }
        return n;
    }
    CFTTextRender m_render;
};

TEST_F(TextRenderTest, MeasuredWidthGrowsWithTheText) {
    const std::u16string text = u"一二三abc";
    Size prev{};
    // Each longer prefix of the text must measure wider, at the same height as the one before.
    for (int n = 1; n <= static_cast<int>(text.size()); ++n) {
        Size size;
        ASSERT_TRUE(m_render.MeasureText(nullptr, text.data(), n, &size));
        EXPECT_GT(size.cx, prev.cx) << n;
        EXPECT_GT(size.cy, 0);
        if (n > 1) {
            EXPECT_EQ(size.cy, prev.cy);  // the line height
        }
        prev = size;
    }
    // A render never given a font index cannot measure.
    CFTTextRender noFont;
    Size size;
    EXPECT_FALSE(noFont.MeasureText(nullptr, text.data(), 1, &size));
}

TEST_F(TextRenderTest, MemoryImageTextWritesChangedPixelsOpaqueInsideTheBox) {
    EngineResources::Get().PutColor(kColorCandidate, 0x400000FF);  // red; opacity not used
    gfx::Surface s = FilledSurface(40, 30, 0x00FFFFFF);            // clear white
    const Rect box{5, 5, 35, 25};
    ASSERT_TRUE(m_render.DrawText(&s, box, u"一二", 2, 0x800));
    EXPECT_GT(Changed(s, 0x00FFFFFF, box), 10);
    bool sawRed = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = s.Pixel(x, y);
            if (p == 0x00FFFFFF) continue;
            // Every changed pixel is made opaque, whatever the colour's own opacity.
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_EQ(p >> 16 & 0xFF, 0xFFu);  // red stays full, the rest fades to red
            sawRed |= (p == 0xFFFF0000u);
        }
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(TextRenderTest, MemoryImageTextLeavesPixelsThatDoNotDiffer) {
    // Over a background already in the text colour, and black text over transparent black.
    const struct {
        uint32_t colour;
        uint32_t background;
    } cases[] = {{0xFF0000FF, 0xFFFF0000}, {0xFF000000, 0x00000000}};
    for (const auto& c : cases) {
        EngineResources::Get().PutColor(kColorCandidate, c.colour);
        gfx::Surface s = FilledSurface(40, 30, c.background);
        ASSERT_TRUE(m_render.DrawText(&s, Rect{0, 0, 40, 30}, u"一二", 2, 0x800));
        EXPECT_EQ(Changed(s, c.background, Rect{}), 0) << std::hex << c.background;
    }
}

TEST_F(TextRenderTest, SkinFileTextUsesCoverageAndTheColourOpacity) {
    // From here the render takes the skin-file path, which blends by glyph coverage and uses the
    // colour's opacity byte.
    EngineResources::Get().SetLoadedFromFile(1);
    const Rect box{2, 2, 38, 28};
    EngineResources::Get().PutColor(kColorCandidate, 0xFF0000FF);
    gfx::Surface s = FilledSurface(40, 30, 0x00000000);
    ASSERT_TRUE(m_render.DrawText(&s, box, u"一二", 2, 0x825));
    EXPECT_GT(Changed(s, 0, box), 10);
    bool sawSolid = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = s.Pixel(x, y);
            if (p == 0) continue;
            EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << "over transparent the colour is kept";
            // Full coverage at opacity 0xFF must leave some pixels fully opaque.
            sawSolid |= (p >> 24) == 0xFF;
        }
    }
    EXPECT_TRUE(sawSolid);

    EngineResources::Get().PutColor(kColorCandidate, 0x000000FF);  // opacity 0: no text
    gfx::Surface clear = FilledSurface(40, 30, 0xFF123456);
    m_render.DrawText(&clear, box, u"一二", 2, 0x825);
    EXPECT_EQ(Changed(clear, 0xFF123456, Rect{}), 0);
}

// Zero length, null text, a null surface and a render without a font each return false.
TEST_F(TextRenderTest, RefusesEmptyTextAndMissingFont) {
    gfx::Surface s(10, 10);
    EXPECT_FALSE(m_render.DrawText(&s, Rect{0, 0, 10, 10}, u"一", 0, 0x800));
    EXPECT_FALSE(m_render.DrawText(&s, Rect{0, 0, 10, 10}, nullptr, 1, 0x800));
    EXPECT_FALSE(m_render.DrawText(nullptr, Rect{0, 0, 10, 10}, u"一", 1, 0x800));
    CFTTextRender noFont;
    EXPECT_FALSE(noFont.DrawText(&s, Rect{0, 0, 10, 10}, u"一", 1, 0x800));
}

}  // namespace
}  // namespace kv::engine::test
