/*
 * Checks the text font layer against properties any installed face keeps rather than fixed pixels.
 * A Font is made from a face name and a pixel height, measures text and draws into a Surface
 * through a greyscale TextMask. The tests compare Draw with RenderMask, Measure with summed
 * single-character widths, and masks shifted by format flags. Faces are shared through a
 * process-wide cache whose counters, read by GetFontCacheStats, show when a face was looked up,
 * matched or opened, so the cache tests compare counter differences and use heights no other test
 * asks for. Fallback faces, clipping at extreme coordinates, invalid input and use from several
 * threads are covered last.
 */
#include "engine/gfx/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace kv::gfx {
namespace {

// Skin colours keep red in the low byte; ArgbFromColour turns them into surface pixels, while Draw
// takes them as they are.
constexpr uint32_t kRed = 0xFF0000FF;  // skin colour: red in the low byte
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// The bounding box of the pixels that differ from background; empty when none do.
Rect InkBounds(const Surface& s, uint32_t background) {
    // Starts inverted so the first differing pixel sets all four edges; a single pixel at (3, 4)
    // gives {3, 4, 4, 5}. With no such pixel the rectangle stays inverted, counts as empty and is
    // returned as Rect{}.
    Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.Pixel(x, y) == background) continue;
            r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                 std::max(r.bottom, y + 1)};
        }
    }
    return r.IsEmpty() ? Rect{} : r;
}

// A surface of the given size with every pixel set to opaque white.
Surface WhiteSurface(int w, int h) {
    Surface s(w, h);
    s.Fill(s.Bounds(), ArgbFromColour(kWhite));
    return s;
}

// The face name need not be installed: the font is still valid, has the CJK glyph and draws it.
TEST(FontTest, ChineseFaceNameThatIsNotInstalledDrawsChinese) {
    Font font(u"宋体", 16);
    ASSERT_TRUE(font.IsValid());
    EXPECT_TRUE(font.HasGlyph(U'中'));
    EXPECT_EQ(font.PixelHeight(), 16);
    Surface s = WhiteSurface(40, 30);
    ASSERT_TRUE(font.Draw(s, {2, 2, 38, 28}, u"中", TextFormat::kNoPrefix, kBlack));
    Rect ink = InkBounds(s, ArgbFromColour(kWhite));
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Width(), 8);  // a CJK glyph at 16 pixels, not a dot
    EXPECT_GE(ink.Height(), 8);
}

// Three handles are created inside the counted span, so lookups grow by 3; again and padded find
// the entry a already uses, and only the 18-pixel font needs a new match.
TEST(FontTest, CreatingTheSameFontAgainReusesTheCachedFace) {
    Font a(u"宋体", 17, kWeightBold);
    FontCacheStats before = GetFontCacheStats();
    {
        Font again(u"宋体", 17, kWeightBold);
        Font padded(std::u16string(u"宋体\0\0junk", 8), 17, kWeightBold);  // records are NUL-padded
        EXPECT_TRUE(again.SharesFaceWith(a));
        EXPECT_TRUE(padded.SharesFaceWith(a));
    }
    Font other(u"宋体", 18, kWeightBold);
    EXPECT_FALSE(other.SharesFaceWith(a));
    FontCacheStats after = GetFontCacheStats();
    EXPECT_EQ(after.lookups - before.lookups, 3u);
    EXPECT_EQ(after.matches - before.matches, 1u);  // only the new size was matched

    // Entries outlive their handles, so a skin reload re-creating its fonts matches nothing.
    { Font temp(u"Arial", 23); }
    uint64_t matches = GetFontCacheStats().matches;
    Font reloaded(u"Arial", 23);
    EXPECT_EQ(GetFontCacheStats().matches, matches);
    // Trimming drops only entries no handle uses.
    TrimFontCache();
    Font stillShared(u"Arial", 23);
    EXPECT_TRUE(stillShared.SharesFaceWith(reloaded));
    EXPECT_EQ(GetFontCacheStats().matches, matches);
}

TEST(FontTest, HeightsOfOneFileShareOneOpenAndKeepTheirOwnSizes) {
    // Heights no other test asks for, so both are new cache entries.
    const FontCacheStats before = GetFontCacheStats();
    // 13 and 41 come from the same file and are two new entries, giving 2 matches, yet the file is
    // opened at most once.
    Font small(u"宋体", 13);
    Font large(u"宋体", 41);
    ASSERT_TRUE(small.IsValid() && large.IsValid());
    ASSERT_EQ(small.FilePath(), large.FilePath());
    const FontCacheStats after = GetFontCacheStats();
    EXPECT_EQ(after.matches - before.matches, 2u);
    EXPECT_LE(after.faceOpens - before.faceOpens, 1u);  // 0 when an earlier test has it open

    // Glyphs loaded in turn from both sizes of the shared file each take their own font's size.
    const std::u16string text = u"W中";
    // Sizes are measured in turn, so each loads glyphs right after the other; since 41 is more
    // than three times 13, the large widths exceed twice the small ones only if each glyph keeps
    // its own font's size.
    const int largeFirst = large.Measure(text)->cx;
    const int smallAfter = small.Measure(text)->cx;
    const int largeAgain = large.Measure(u"MW")->cx;
    const int smallAgain = small.Measure(u"MW")->cx;
    EXPECT_GT(largeFirst, 2 * smallAfter);
    EXPECT_GT(largeAgain, 2 * smallAgain);
    EXPECT_LT(small.LineHeight(), large.LineHeight() / 2);
}

// A negative height uses its magnitude, 0 takes the default, and anything above the maximum,
// INT_MIN included, ends at kMaxFontHeight.
TEST(FontTest, HeightsAreNormalised) {
    struct Row {
        int asked, used;
    } rows[] = {{16, 16},
                {-16, 16},
                {0, kDefaultFontHeight},
                {100000, kMaxFontHeight},
                {INT_MIN, kMaxFontHeight}};
    for (const Row& r : rows) EXPECT_EQ(Font(u"宋体", r.asked).PixelHeight(), r.used) << r.asked;
}

TEST(FontTest, MeasuringAddsWholePixelAdvancesOnOneLine) {
    Font font(u"宋体", 16);
    std::u16string text = u"拼音 pinyin 输入法 Ab&";
    int previous = 0;
    int sum = 0;
    // For each prefix length n the width never shrinks, grows with every character but a space,
    // and equals the running sum of single-character widths; for example, two characters measuring
    // 16 and 16 alone make a prefix exactly 32 wide.
    for (size_t n = 1; n <= text.size(); ++n) {
        auto size = font.Measure(std::u16string_view(text).substr(0, n));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->cy, font.LineHeight());
        EXPECT_GE(size->cx, previous) << n;
        if (text[n - 1] != u' ') {
            EXPECT_GT(size->cx, previous) << n;
        }
        sum += font.Measure(std::u16string_view(text).substr(n - 1, 1))->cx;
        EXPECT_EQ(size->cx, sum) << "no kerning, whole pixels: " << n;
        previous = size->cx;
    }
    // The empty string has no width but still the full line height.
    EXPECT_EQ(font.Measure(u"")->cx, 0);
    EXPECT_EQ(font.Measure(u"")->cy, font.LineHeight());
    EXPECT_EQ(font.LineHeight(), font.Ascent() + font.Descent());
    // Line breaks and other control characters take no room.
    EXPECT_EQ(font.Measure(u"a\r\nb\t")->cx, font.Measure(u"ab")->cx);
    // Bold is never narrower.
    Font bold(u"宋体", 16, kWeightBold);
    EXPECT_GE(bold.Measure(text)->cx, font.Measure(text)->cx);
}

TEST(FontTest, FaceWithoutBoldStyleIsEmboldened) {
    Font regular(u"WenQuanYi Micro Hei", 16);
    // A missing face is replaced by another, so the family name shows whether the face asked for
    // was really found.
    if (regular.FamilyName() != "WenQuanYi Micro Hei")
        GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    Font bold(u"WenQuanYi Micro Hei", 16, kWeightBold);
    EXPECT_FALSE(regular.IsSyntheticBold());
    EXPECT_TRUE(bold.IsSyntheticBold());
    // One pixel of emboldening per character at this size.
    EXPECT_EQ(bold.Measure(u"中a")->cx, regular.Measure(u"中a")->cx + 2);
}

TEST(FontTest, MissingCharactersFallBackToAFaceThatHasThem) {
    Font latin(u"DejaVu Sans", 16);
    // Only run when DejaVu Sans itself was found, so the CJK glyph has to come from a fallback
    // face.
    if (latin.FamilyName() != "DejaVu Sans") GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_TRUE(latin.HasGlyph(U'中'));           // from a CJK face
    EXPECT_FALSE(latin.HasGlyph(U'\U000F0000'));  // private use: nobody has it
    Surface s = WhiteSurface(40, 30);
    latin.Draw(s, {0, 0, 40, 30}, u"中", TextFormat::kNoPrefix, kBlack);
    EXPECT_GE(InkBounds(s, ArgbFromColour(kWhite)).Width(), 8);
}

// The text colour has its opacity byte cleared and the surface is white at opacity 0x40; each
// changed pixel must lie in the box, keep 0x40, keep red at 0xFF and have equal green and blue,
// which are 0 where the glyph covers the pixel fully and in between at anti-aliased edges.
TEST(FontTest, DrawingBlendsTheColourInsideTheBoxAndKeepsOpacity) {
    Font font(u"宋体", 16);
    Surface s(80, 40);
    s.Fill(s.Bounds(), 0x40FFFFFF);  // white at opacity 0x40
    const Rect box{10, 8, 70, 32};
    ASSERT_TRUE(
        font.Draw(s, box, u"中文Ab", TextFormat::kNoPrefix, kRed & 0x00FFFFFF));  // opacity 0
    int full = 0, partial = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            uint32_t p = s.Pixel(x, y);
            if (p == 0x40FFFFFFu) continue;
            EXPECT_TRUE(box.Contains(x, y)) << x << "," << y;
            EXPECT_EQ(ArgbAlpha(p), 0x40) << "opacity is left alone";
            EXPECT_EQ(ArgbRed(p), 0xFF) << "red over white keeps red full";
            EXPECT_EQ(ArgbGreen(p), ArgbBlue(p));
            ArgbGreen(p) == 0 ? ++full : ++partial;
        }
    }
    EXPECT_GT(full, 10) << "fully covered pixels take the colour exactly";
    EXPECT_GT(partial, 0) << "greyscale anti-aliasing";
}

TEST(FontTest, DrawIsTheMaskBlendedOverThePixels) {
    Font font(u"宋体", 20, kWeightBold);
    const Rect box{3, 4, 90, 36};
    const std::u16string text = u"候选 Candidate";
    Surface s = WhiteSurface(96, 40);
    // Black over opaque white: each channel becomes 255 minus the mask value, so coverage 255
    // gives black and 0 leaves white; every pixel of the surface is checked, including those
    // outside the mask's area.
    font.Draw(s, box, text, 0x825, kBlack);
    TextMask mask = font.RenderMask(box, text, 0x825, s.Bounds());
    ASSERT_FALSE(mask.Area().IsEmpty());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 96; ++x) {
            uint8_t expected = uint8_t(255 - mask.At(x, y));
            EXPECT_EQ(s.Pixel(x, y), MakeArgb(0xFF, expected, expected, expected)) << x << "," << y;
        }
    }
    // The mask only reports pixels of the area it was asked for.
    TextMask part = font.RenderMask(box, text, 0x825, {0, 0, 20, 20});
    EXPECT_LE(part.Area().right, 20);
    EXPECT_EQ(part.At(10, 19), mask.At(10, 19));
}

// The same text in the same box moves by exactly the alignment offset.
TEST(FontTest, FormatFlagsPlaceTheLine) {
    Font font(u"宋体", 16);
    const std::u16string text = u"字A";
    const Size size = *font.Measure(text);
    // Odd spare room on both axes, so centring has a remainder to get wrong.
    const int w = 100 + (size.cx % 2 == 0), h = 50 + (size.cy % 2 == 0);
    const Rect box{0, 0, w, h};
    const int dxCentre = (w - size.cx) / 2, dxRight = w - size.cx;
    const int dyCentre = (h - size.cy) / 2, dyBottom = h - size.cy;
    // 0x820 is the reference placement at the top left; every other format must give this same
    // mask moved by its row's offset.
    TextMask reference = font.RenderMask(box, text, 0x820, box);
    ASSERT_FALSE(reference.Area().IsEmpty());
    struct Row {
        uint32_t format;
        int dx, dy;
    } rows[] = {{0x800, 0, 0},        {0x802, dxRight, 0},
                {0x822, dxRight, 0},  {0x825, dxCentre, dyCentre},
                {0x828, 0, dyBottom}, {0x829, dxCentre, dyBottom},
                {0x808, 0, 0} /* bottom needs a single line */};
    // 0x822 places the line as 0x802 does, and 0x808 without 0x20 leaves it at the top, like
    // 0x800.
    for (const Row& r : rows) {
        TextMask m = font.RenderMask(box, text, r.format, box);
        // Both the area and each pixel are compared, so a result that only moved the bounds still
        // fails.
        EXPECT_EQ(m.Area(), reference.Area().Offset(r.dx, r.dy)) << std::hex << r.format;
        for (int y = reference.Area().top; y < reference.Area().bottom; ++y) {
            for (int x = reference.Area().left; x < reference.Area().right; ++x) {
                ASSERT_EQ(m.At(x + r.dx, y + r.dy), reference.At(x, y)) << std::hex << r.format;
            }
        }
    }
}

TEST(FontTest, LinesBreakOnlyWithoutSingleLine) {
    Font font(u"宋体", 16);
    const Rect box{0, 0, 80, 60};
    TextMask a = font.RenderMask(box, u"a", 0x800, box);
    TextMask b = font.RenderMask(box, u"b", 0x800, box);
    TextMask ab = font.RenderMask(box, u"ab", 0x820, box);
    // Each of CR LF, LF and CR starts a new line under 0x800: the top LineHeight rows must equal
    // the mask of a, and the rows below it that of b moved down one line. Under 0x820 the same
    // texts give the area of ab, the break taking no room.
    for (const char16_t* text : {u"a\r\nb", u"a\nb", u"a\rb"}) {
        TextMask two = font.RenderMask(box, text, 0x800, box);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                uint8_t expected =
                    y < font.LineHeight() ? a.At(x, y) : b.At(x, y - font.LineHeight());
                ASSERT_EQ(two.At(x, y), expected) << x << "," << y;
            }
        }
        TextMask one = font.RenderMask(box, text, 0x820, box);
        EXPECT_EQ(one.Area(), ab.Area());
    }
}

TEST(FontTest, TextIsClippedToTheBoxAndTheClipBox) {
    Font font(u"宋体", 24);
    Surface s = WhiteSurface(60, 40);
    // The clip box keeps only the top 20 rows, so the ink must lie where the text box and the clip
    // box overlap, {5, 5, 30, 20}.
    s.SetClipBox({0, 0, 60, 20});
    const Rect box{5, 5, 30, 40};  // narrower than the text
    font.Draw(s, box, u"输入法输入法", 0x800, kBlack);
    Rect ink = InkBounds(s, ArgbFromColour(kWhite));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_EQ(Intersect(ink, {5, 5, 30, 20}), ink);
    // Boxes at the ends of the coordinate range neither overflow nor draw outside.
    Surface t = WhiteSurface(20, 20);
    // Each alignment is tried with a box spanning the whole int range and with one ending at
    // INT_MAX; centring and right alignment work from these edges, and each call must still return
    // true.
    for (uint32_t format : {0x800u, 0x802u, 0x825u, 0x829u}) {
        EXPECT_TRUE(font.Draw(t, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, u"中", format, kBlack));
        EXPECT_TRUE(font.Draw(t, {INT_MAX - 5, 0, INT_MAX, 20}, u"中", format, kBlack));
    }
}

TEST(FontTest, NothingToDrawWithFails) {
    // A default Font has no face: Measure gives no value, Draw fails and the mask is empty.
    Font none;
    Surface s(10, 10);
    EXPECT_FALSE(none.Measure(u"a").has_value());
    EXPECT_FALSE(none.Draw(s, {0, 0, 10, 10}, u"a", 0x800, kBlack));
    EXPECT_TRUE(none.RenderMask({0, 0, 10, 10}, u"a", 0x800, {0, 0, 10, 10}).Area().IsEmpty());
    Font font(u"宋体", 16);
    // A surface with no pixels is refused even by a valid font.
    Surface empty;
    EXPECT_FALSE(font.Draw(empty, {0, 0, 10, 10}, u"a", 0x800, kBlack));
    // Unpaired surrogates are drawn as a replacement, not read past.
    EXPECT_TRUE(font.Measure(std::u16string(1, char16_t(0xD800))).has_value());
    EXPECT_TRUE(font.Draw(s, {0, 0, 10, 10}, std::u16string(1, char16_t(0xDC00)), 0x800, kBlack));
}

TEST(FontTest, ManyDistinctCharactersAndThreadsKeepResultsStable) {
    // More characters than one glyph cache holds: measuring twice gives the same width.
    std::u16string many;
    // Measuring 5000 different characters twice checks that glyphs dropped from the cache come
    // back with the same widths.
    for (char16_t c = 0x4E00; c < 0x4E00 + 5000; ++c) many += c;
    Font font(u"宋体", 12);
    int first = font.Measure(many)->cx;
    EXPECT_EQ(font.Measure(many)->cx, first);

    const int expected = Font(u"宋体", 14).Measure(u"中文 text")->cx;
    std::vector<std::thread> threads;
    std::vector<int> widths(4);
    // Four threads each create, draw and measure with their own 14-pixel font 50 times, writing
    // only their own slot of widths; each last width must equal the one measured before the
    // threads started.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &widths] {
            for (int i = 0; i < 50; ++i) {
                Font f(u"宋体", 14);
                Surface s(64, 24);
                f.Draw(s, {0, 0, 64, 24}, u"中文 text", 0x825, kBlack);
                widths[t] = f.Measure(u"中文 text")->cx;
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int w : widths) EXPECT_EQ(w, expected);
}

}  // namespace
}  // namespace kv::gfx
