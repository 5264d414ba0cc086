/*
 * Exercises the shape drawing functions by drawing into small Surfaces and comparing an ASCII
 * picture of each result with the expected one. Art turns a surface into rows of characters, and
 * every test compares that picture whole, so a single stray or missing pixel fails it. The last
 * test sets a clip box, draws each shape with ordinary and with extreme coordinates, and requires
 * every inked pixel to lie inside the box.
 */
#include "engine/gfx/shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace kv::gfx {
namespace {

constexpr uint32_t kColour = 0x80332211;  // opacity 0x80 must not matter
// Every drawn pixel must read this value. It is kColour with its low and third bytes swapped and
// the top byte forced to 0xFF, as OpaqueArgb does in the surface tests.
constexpr uint32_t kDrawn = 0xFF112233;

// '#' for a drawn pixel, '.' for an untouched one, '?' for anything else.
std::vector<std::string> Art(const Surface& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.Height(); ++y) {
        std::string row;
        for (int x = 0; x < s.Width(); ++x) {
            uint32_t p = s.Pixel(x, y);
            // Any pixel that is neither exactly kDrawn nor zero shows as '?'. A wrong opacity or
            // channel order therefore shows in the picture instead of passing as drawn.
            row += p == kDrawn ? '#' : p == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ShapesTest, RectOutlineDrawsTheBorderPixelsOfTheRectangle) {
    Surface s(7, 5);
    // Rects are {left, top, right, bottom} with right and bottom exclusive, so {1, 1, 6, 4} gives
    // an outline on columns 1..5 and rows 1..3.
    DrawRectOutline(s, {1, 1, 6, 4}, kColour);
    EXPECT_EQ(Art(s), (std::vector<std::string>{
                          ".......",
                          ".#####.",
                          ".#...#.",
                          ".#####.",
                          ".......",
                      }));
    // One pixel wide is a line (the caret); empty rectangles draw nothing.
    Surface line(3, 4);
    // {1, 0, 2, 3} is one column wide and fills column 1 on rows 0..2, while {2, 0, 2, 3} has zero
    // width and {0, 3, 3, 3} has zero height.
    DrawRectOutline(line, {1, 0, 2, 3}, kColour);
    DrawRectOutline(line, {2, 0, 2, 3}, kColour);
    DrawRectOutline(line, {0, 3, 3, 3}, kColour);
    EXPECT_EQ(Art(line), (std::vector<std::string>{".#.", ".#.", ".#.", "..."}));
}

TEST(ShapesTest, RoundRectOutlineCutsFiveByFiveCorners) {
    Surface s(10, 8);
    // The rectangle covers columns 1..8 and rows 1..6. Each corner is stepped in diagonally, so
    // the top edge only spans x 3..6 and the corner pixels sit at (2, 2) and (1, 3).
    DrawRoundRectOutline(s, {1, 1, 9, 7}, kColour);
    EXPECT_EQ(Art(s), (std::vector<std::string>{
                          "..........",
                          "...####...",
                          "..#....#..",
                          ".#......#.",
                          ".#......#.",
                          "..#....#..",
                          "...####...",
                          "..........",
                      }));
    // Tiny rectangles stay inside themselves.
    Surface tiny(5, 5);
    // {1, 1, 4, 3} is 3 wide and 2 tall, and only its middle column 2 is inked on rows 1..2.
    DrawRoundRectOutline(tiny, {1, 1, 4, 3}, kColour);
    EXPECT_EQ(Art(tiny), (std::vector<std::string>{".....", "..#..", "..#..", ".....", "....."}));
}

TEST(ShapesTest, TriangleIsFilledWithItsEdgesIncluded) {
    Surface s(7, 9);
    // A page-turn arrow pointing right.
    DrawTriangle(s, {1, 1}, {5, 4}, {1, 7}, kColour);
    // The left edge x = 1 is filled on rows 1..7, and the widest row is y = 4, which reaches the
    // tip at x = 5.
    EXPECT_EQ(Art(s), (std::vector<std::string>{
                          ".......",
                          ".#.....",
                          ".##....",
                          ".####..",
                          ".#####.",
                          ".####..",
                          ".##....",
                          ".#.....",
                          ".......",
                      }));
    // Collinear points leave the line.
    Surface flat(5, 3);
    // A zero-area triangle is still drawn as the segment through its points, here x 0..4 on row 1.
    DrawTriangle(flat, {0, 1}, {2, 1}, {4, 1}, kColour);
    EXPECT_EQ(Art(flat), (std::vector<std::string>{".....", "#####", "....."}));
}

TEST(ShapesTest, EveryShapeStaysInsideTheClipBox) {
    const Rect clip{2, 2, 6, 6};
    // Each shape is drawn into a fresh 8 x 8 surface clipped to x, y 2..5. Every non-zero pixel
    // must be inside the clip, and at least one must be inked, so drawing nothing cannot pass.
    auto check = [&](const char* what, auto draw) {
        Surface s(8, 8);
        s.SetClipBox(clip);
        draw(s);
        int inked = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (s.Pixel(x, y) == 0) continue;
                ++inked;
                EXPECT_TRUE(clip.Contains(x, y)) << what << " at " << x << "," << y;
            }
        }
        EXPECT_GT(inked, 0) << what;
    };
    check("rect", [](Surface& s) { DrawRectOutline(s, {0, 0, 8, 5}, kColour); });
    check("round", [](Surface& s) { DrawRoundRectOutline(s, {0, 0, 5, 8}, kColour); });
    check("triangle", [](Surface& s) { DrawTriangle(s, {-3, -3}, {10, 4}, {0, 10}, kColour); });
    // Far-away and extreme coordinates are clipped, not walked.
    check("huge triangle", [](Surface& s) {
        // The vertices span the whole int range. The test requires the call to finish and still
        // ink only clip-box pixels.
        DrawTriangle(s, {INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}, kColour);
    });
    check("huge rect", [](Surface& s) {
        // Left INT_MIN and right INT_MAX give a width that does not fit in int, yet the outline
        // must still cross the clip box.
        DrawRoundRectOutline(s, {INT_MIN, 3, INT_MAX, INT_MAX}, kColour);
    });
}

}  // namespace
}  // namespace kv::gfx
