// Draws the built-in default pictures of the skin document and writes them as PNG files:
//   picture_maker OUTPUT_FOLDER
// The files are committed under assets/pictures and embedded at build time; run this (target
// regenerate-pictures) only to change them. Shapes are drawn with 4 x 4 supersampling, glyphs
// with an installed CJK font through fontconfig and FreeType. The output is deterministic.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"

namespace {

// Channel values in 0..1, straight, meaning they are not multiplied by opacity.
struct Colour {
    float r, g, b;
};

// Splits 0xRRGGBB into 0..1 channels: 0x4887C3 gives r = 72/255 ≈ 0.282, g = 135/255 ≈ 0.529, b =
// 195/255 ≈ 0.765.
constexpr Colour Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f};
}

// Straight-alpha canvas, composited with "source over".
class Canvas {
public:
    // Pixels start fully transparent. width * height is multiplied in int, so the product must fit
    // in int.
    Canvas(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height)) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Source-over in straight alpha. The output opacity is alpha + old*(1-alpha), and the colour
    // is the opacity-weighted mix divided by it. Example: red at 0.5 over opaque white gives outA
    // 1, r = (0.5+0.5)/1 = 1 and g = b = 0.5. Pixels outside the canvas and non-positive alpha are
    // ignored, and alpha above 1 is clamped.
    void Blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || alpha <= 0.0f) return;
        alpha = std::min(alpha, 1.0f);
        Px& p = m_pixels[static_cast<size_t>(y * m_width + x)];
        const float outA = alpha + p.a * (1.0f - alpha);
        if (outA <= 0.0f) return;
        p.r = (c.r * alpha + p.r * p.a * (1.0f - alpha)) / outA;
        p.g = (c.g * alpha + p.g * p.a * (1.0f - alpha)) / outA;
        p.b = (c.b * alpha + p.b * p.a * (1.0f - alpha)) / outA;
        p.a = outA;
    }
    // Overwrites the pixel without blending. Panel and StatusStrip use it to lay down exact
    // border, shadow and backdrop opacities.
    void Set(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        m_pixels[static_cast<size_t>(y * m_width + x)] = {c.r, c.g, c.b, alpha};
    }

    // Covers every pixel by the fraction of its 16 sub-samples inside the shape.
    void Fill(int x0, int y0, int width, int height, Colour c, float alpha,
              const std::function<bool(float, float)>& inside) {
        // The predicate gets coordinates relative to (x0, y0), sampled at sub-pixel offsets 0.125,
        // 0.375, 0.625 and 0.875. For example, 12 of 16 hits blend at 0.75 of alpha. Blend drops
        // pixels that fall outside the canvas.
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        if (inside(static_cast<float>(x - x0) + (sx + 0.5f) / 4.0f,
                                   static_cast<float>(y - y0) + (sy + 0.5f) / 4.0f))
                            ++hits;
                    }
                }
                Blend(x, y, c, alpha * static_cast<float>(hits) / 16.0f);
            }
        }
    }

    // Converts to 8-bit RGB samples plus an opacity plane, rounding each channel. Colour is zeroed
    // wherever opacity rounds to 0, so pixels that differ only in invisible colour encode to the
    // same bytes.
    kv::image::Image ToImage() const {
        kv::image::Image image = kv::image::Image::Make(m_width, m_height, 24);
        image.AddOpacityPlane(0);
        uint8_t* s = image.Samples();
        auto& opacity = image.MutableOpacity();
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            const Px& p = m_pixels[i];
            const auto a = static_cast<uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
            const bool clear = a == 0;
            s[i * 3 + 0] = clear ? 0 : static_cast<uint8_t>(std::lround(p.r * 255));
            s[i * 3 + 1] = clear ? 0 : static_cast<uint8_t>(std::lround(p.g * 255));
            s[i * 3 + 2] = clear ? 0 : static_cast<uint8_t>(std::lround(p.b * 255));
            opacity[i] = a;
        }
        return image;
    }

private:
    struct Px {
        float r = 0, g = 0, b = 0, a = 0;
    };
    int m_width;
    int m_height;
    std::vector<Px> m_pixels;
};

// ---- shape helpers (signed distances, negative inside) ----

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Signed distance to an axis-aligned rectangle. Outside, it is the Euclidean distance to the
// nearest edge or corner; inside, it is minus the distance to the nearest edge. For the box 0..10,
// point (5,5) gives dx = dy = -5 and a result of -5, while point (13,14) gives hypot(3,4) = 5.
float Box(float x, float y, float left, float top, float right, float bottom) {
    const float dx = std::max(left - x, x - right);
    const float dy = std::max(top - y, y - bottom);
    const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0f);
}

// Shrinks the box by radius and then subtracts radius. The straight edges stay where they were and
// the corners become arcs of that radius.
float RoundBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    return Box(x, y, left + radius, top + radius, right - radius, bottom - radius) - radius;
}

// Unsigned distance to a segment. t projects the point onto the line and is clamped to 0..1, so
// points beyond either end measure to that endpoint. For the segment (0,0)-(4,0), point (2,3)
// gives t = 0.5 and distance 3, and point (6,0) clamps t to 1 for distance 2.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t);
}

// Even-odd ray casting. Each edge that straddles the point's y and crosses that row to the right
// of x toggles the result. j trails i, so the first pass pairs the last vertex with the first and
// closes the polygon.
bool InPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// ---- glyphs ----

struct FtLibraryDeleter {
    // Lets unique_ptr release FreeType objects with the matching FreeType call.
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FtFaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// Owns one FreeType face that fontconfig found, and Open must succeed before Draw is called.
// m_library is declared before m_face, so the face is destroyed first and the library outlives it.
class GlyphFont {
public:
    bool Open() {
        std::string file;
        int index = 0;
        if (!FindCjkFont(file, index)) return false;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return false;
        // The library is owned from here on, so it is released even when loading the face fails
        // below.
        m_library.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) return false;
        m_face.reset(face);
        std::fprintf(stderr, "glyphs from %s\n", file.c_str());
        return true;
    }

    // Draws one character centred on (cx, cy) by its ink box.
    bool Draw(Canvas& canvas, char32_t ch, int pixels, float cx, float cy, Colour colour) {
        FT_Face face = m_face.get();
        // The size is set on every call because one face serves both the 15-pixel and the 16-pixel
        // glyphs.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // Only 8-bit grey coverage is copied; any other bitmap format makes the call return false
        // without drawing.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
        // Centres the bitmap's ink box, not the pen origin or baseline, so glyphs of different
        // shapes sit in the middle of the frame. A 13-pixel-wide bitmap at cx = 11 starts at
        // lround(4.5) = 5.
        const int left = static_cast<int>(std::lround(cx - bm.width / 2.0f));
        const int top = static_cast<int>(std::lround(cy - bm.rows / 2.0f));
        for (unsigned y = 0; y < bm.rows; ++y) {
            for (unsigned x = 0; x < bm.width; ++x) {
                // pitch is the byte length of one bitmap row and can be larger than width.
                const uint8_t v = bm.buffer[y * static_cast<unsigned>(bm.pitch) + x];
                canvas.Blend(left + static_cast<int>(x), top + static_cast<int>(y), colour,
                             v / 255.0f);
            }
        }
        return true;
    }

private:
    // A match counts only if its character set contains U+4E2D, the same character as the first
    // status glyph. A substitute face without Chinese therefore moves on to the next pattern, or
    // the search fails.
    static bool FindCjkFont(std::string& file, int& index) {
        // The font the build installs first; any face fontconfig offers for Chinese otherwise.
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!config) return false;
        bool found = false;
        for (const char* pattern : {"WenQuanYi Micro Hei", ":lang=zh-cn"}) {
            FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
            // Config and default substitution fill the pattern in before matching, as FcFontMatch
            // expects.
            FcConfigSubstitute(config, p, FcMatchPattern);
            FcDefaultSubstitute(p);
            FcResult result;
            FcPattern* match = FcFontMatch(config, p, &result);
            FcChar8* path = nullptr;
            FcCharSet* chars = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, 0x4E2D)) {
                // path points into match, so it is copied into file here, before match is
                // destroyed below.
                file = reinterpret_cast<const char*>(path);
                // Selects the face inside a collection file; if the match has no index, the
                // caller's 0 stays.
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                found = true;
            }
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(p);
            if (found) break;
        }
        // Destroying config here is fine because the chosen path has already been copied out.
        FcConfigDestroy(config);
        return found;
    }

    std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter> m_library;
    std::unique_ptr<FT_FaceRec_, FtFaceDeleter> m_face;
};

// ---- the pictures ----

const Colour kBlack = Hex(0x000000);
const Colour kBorder = Hex(0xAEBFD2);
const Colour kGlyph = Hex(0x4887C3);
const Colour kPressed = Hex(0x3874B6);

// White panel with a 1-pixel border, softened corners, a faint shadow one pixel wide at the
// sides and two rows deep below, a transparent top row and `clearBelow` transparent rows at
// the bottom.
Canvas Panel(int width, int height, int clearBelow, uint32_t bottomShade) {
    Canvas c(width, height);
    const int top = 1;
    // Example with panel_window.png (36 x 66, clearBelow 2): top = 1, bottom = 66-1-2-2 = 61, left
    // = 1, right = 34. The fill covers rows 2..60 and columns 2..33, the shadow reaches column 35
    // and row 63, and rows 64..65 stay transparent.
    const int bottom = height - 1 - clearBelow - 2;  // bottom border row
    const int left = 1;
    const int right = width - 2;
    const Colour shade = Hex(bottomShade);
    for (int y = top + 1; y < bottom; ++y) {
        // t runs from 0 on the first inner row to 1 on row bottom-1, so the fill fades from white
        // to the shade colour.
        const float t = static_cast<float>(y - top - 1) / static_cast<float>(bottom - top - 2);
        const Colour fill{1.0f + (shade.r - 1.0f) * t, 1.0f + (shade.g - 1.0f) * t,
                          1.0f + (shade.b - 1.0f) * t};
        for (int x = left + 1; x < right; ++x) c.Set(x, y, fill, 1.0f);
    }
    for (int x = left; x <= right; ++x) {
        c.Set(x, top, kBorder, 1.0f);
        c.Set(x, bottom, kBorder, 1.0f);
    }
    for (int y = top; y <= bottom; ++y) {
        c.Set(left, y, kBorder, 1.0f);
        c.Set(right, y, kBorder, 1.0f);
    }
    // Redraws the four corner pixels at half opacity; this is the softening of the corners.
    for (int x : {left, right}) {
        for (int y : {top, bottom}) c.Set(x, y, kBorder, 0.5f);
    }
    // Shadow: opacity at most 10 of 255.
    for (int y = top + 1; y <= bottom; ++y) {
        c.Set(left - 1, y, kBlack, 6.0f / 255.0f);
        c.Set(right + 1, y, kBlack, 6.0f / 255.0f);
    }
    for (int x = left; x <= right; ++x) {
        // The two shadow rows are lighter under the corner columns, which matches the
        // half-strength corner pixels above them.
        const bool corner = x == left || x == right;
        c.Set(x, bottom + 1, kBlack, (corner ? 6.0f : 10.0f) / 255.0f);
        c.Set(x, bottom + 2, kBlack, (corner ? 2.0f : 4.0f) / 255.0f);
    }
    return c;
}

// Four 6 x 10 frames: normal, hover, pressed, disabled.
Canvas PageButton(bool pointsRight) {
    // Frames sit side by side at x = 0, 6, 12 and 18. Each frame is a chevron made of two strokes
    // meeting at (4.4, 5). The disabled frame reuses the normal colour at 0.4 opacity.
    Canvas c(24, 10);
    const struct {
        uint32_t rgb;
        float alpha;
    } frames[4] = {{0x4674A8, 1.0f}, {0x2C83E6, 1.0f}, {0x245082, 1.0f}, {0x4674A8, 0.4f}};
    for (int f = 0; f < 4; ++f) {
        c.Fill(f * 6, 0, 6, 10, Hex(frames[f].rgb), frames[f].alpha, [pointsRight](float x, float y) {
            // Mirrors the frame with x -> 6 - x, so the left-pointing button uses the same
            // strokes.
            if (!pointsRight) x = 6.0f - x;
            const float d = std::min(Segment(x, y, 1.6f, 1.5f, 4.4f, 5.0f),
                                     Segment(x, y, 4.4f, 5.0f, 1.6f, 8.5f));
            // 0.7 is half the stroke width, so each stroke is about 1.4 pixels thick.
            return d <= 0.7f;
        });
    }
    return c;
}

// The outline is the union (the min) of three circles and a box that makes the flat base, laid out
// on a 16-unit grid. Dividing the point by s and multiplying the distance back gives the distance
// in output pixels, so the outline thickness does not scale with the size.
float CloudShape(float x, float y, float s) {
    x /= s;
    y /= s;
    float d = Circle(x, y, 5.2f, 9.6f, 3.3f);
    d = std::min(d, Circle(x, y, 8.8f, 7.2f, 4.3f));
    d = std::min(d, Circle(x, y, 12.0f, 10.0f, 2.9f));
    d = std::min(d, Box(x, y, 5.2f, 9.6f, 12.0f, 12.9f));
    return d * s;
}

Canvas Cloud(int size, uint32_t rgb, bool dots, bool cross) {
    Canvas c(size, size);
    const float scale = static_cast<float>(size) / 16.0f;
    const Colour colour = Hex(rgb);
    // Half-width of the outline band |d| <= half: about 1.1 pixels wide at size 11 and 1.3 at size
    // 16.
    const float half = size < 16 ? 0.55f : 0.65f;
    c.Fill(0, 0, size, size, colour, 1.0f, [&](float x, float y) {
        return std::fabs(CloudShape(x, y, scale)) <= half;
    });
    if (dots) {
        // The dots and the cross are not scaled. In main they appear only on 16-pixel clouds,
        // where they line up with the outline.
        c.Fill(0, 0, size, size, colour, 1.0f, [](float x, float y) {
            return Circle(x, y, 5.9f, 10.4f, 0.85f) <= 0 || Circle(x, y, 8.8f, 10.4f, 0.85f) <= 0 ||
                   Circle(x, y, 11.7f, 10.4f, 0.85f) <= 0;
        });
    }
    if (cross) {
        c.Fill(0, 0, size, size, colour, 1.0f, [](float x, float y) {
            return Segment(x, y, 7.0f, 7.8f, 10.6f, 11.4f) <= 0.65f ||
                   Segment(x, y, 10.6f, 7.8f, 7.0f, 11.4f) <= 0.65f;
        });
    }
    return c;
}

Canvas Star() {
    Canvas c(11, 11);
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices, 36 degrees apart, start straight up (-pi/2, since y grows downward). Even
        // vertices use the outer radius 5.3 and odd ones the inner radius 2.2, around a centre
        // slightly below the middle at (5.5, 5.8).
        const float angle = static_cast<float>(-M_PI / 2 + i * M_PI / 5);
        const float r = i % 2 == 0 ? 5.3f : 2.2f;
        pts.emplace_back(5.5f + r * std::cos(angle), 5.8f + r * std::sin(angle));
    }
    c.Fill(0, 0, 11, 11, Hex(0x71ACFB), 1.0f, [&](float x, float y) { return InPolygon(x, y, pts); });
    return c;
}

// A status picture: three 22 x 22 frames (normal, hover, pressed) with the same glyph; the
// pressed frame lies on a half-transparent backdrop.
using GlyphPainter = std::function<void(Canvas&, int frameLeft)>;

Canvas StatusStrip(const GlyphPainter& paint) {
    Canvas c(66, 22);
    // The backdrop is set first so that paint blends the pressed frame's glyph on top of it. The
    // frames start at x = 0, 22 and 44.
    for (int y = 0; y < 22; ++y) {
        for (int x = 44; x < 66; ++x) c.Set(x, y, kPressed, 0.5f);
    }
    for (int f = 0; f < 3; ++f) paint(c, f * 22);
    return c;
}

GlyphPainter Character(GlyphFont& font, char32_t ch, int pixels) {
    // Captures font by reference, so the painter must not outlive font. main calls each painter at
    // once, while font is still alive. (left+11, 11) is the centre of the 22 x 22 frame.
    return [&font, ch, pixels](Canvas& c, int left) {
        font.Draw(c, ch, pixels, static_cast<float>(left) + 11.0f, 11.0f, kGlyph);
    };
}

GlyphPainter Shape(std::function<bool(float, float)> inside) {
    // Fill hands the predicate frame-relative coordinates, so every shape is written once in a
    // 0..22 box and reused for all three frames.
    return [inside](Canvas& c, int left) { c.Fill(left, 0, 22, 22, kGlyph, 1.0f, inside); };
}

bool Crescent(float x, float y) {
    // A disc with an offset disc cut away from its upper right.
    return Circle(x, y, 11.0f, 11.0f, 6.0f) <= 0 && Circle(x, y, 14.2f, 8.6f, 5.2f) > 0;
}
bool Disc(float x, float y) { return Circle(x, y, 11.0f, 11.0f, 6.0f) <= 0; }

bool ChinesePunctuation(float x, float y) {
    // The full stop is a ring, the outline of a circle, unlike the solid dot in the English
    // version. The comma is a dot with a short tail running down and to the left.
    const bool stop = std::fabs(Circle(x, y, 7.0f, 14.5f, 2.2f)) <= 0.65f;
    const bool comma = Circle(x, y, 14.5f, 13.8f, 1.6f) <= 0 ||
                       Segment(x, y, 15.6f, 14.3f, 13.6f, 17.6f) <= 0.7f;
    return stop || comma;
}
bool EnglishPunctuation(float x, float y) {
    const bool stop = Circle(x, y, 7.5f, 15.0f, 1.6f) <= 0;
    const bool comma = Circle(x, y, 13.5f, 15.0f, 1.6f) <= 0 ||
                       Segment(x, y, 14.6f, 15.4f, 12.8f, 18.6f) <= 0.7f;
    return stop || comma;
}

bool Keyboard(float x, float y) {
    // A rounded outline, two rows of five key dots spaced 2.75 apart, and a space-bar box.
    const float frame = RoundBox(x, y, 2.5f, 6.0f, 19.5f, 16.5f, 1.5f);
    if (std::fabs(frame) <= 0.55f) return true;
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 5; ++k) {
            const float kx = 5.5f + k * 2.75f, ky = 9.0f + row * 2.6f;
            if (Box(x, y, kx - 0.7f, ky - 0.6f, kx + 0.7f, ky + 0.6f) <= 0) return true;
        }
    }
    return Box(x, y, 7.0f, 13.7f, 15.0f, 14.5f) <= 0;
}

bool Person(float x, float y) {
    // A head circle plus the upper part of an ellipse centred below it, clipped to rows 12..18 to
    // form the shoulders.
    if (Circle(x, y, 11.0f, 7.5f, 3.3f) <= 0) return true;
    const float ex = (x - 11.0f) / 6.8f, ey = (y - 19.0f) / 7.0f;
    return y <= 18.0f && y >= 12.0f && ex * ex + ey * ey <= 1.0f;
}

bool Shirt(float x, float y) {
    static const std::vector<std::pair<float, float>> outline = {
        {8.0f, 4.0f},   {14.0f, 4.0f},  {19.0f, 7.0f},  {17.0f, 10.5f}, {15.0f, 9.5f},
        {15.0f, 18.0f}, {7.0f, 18.0f},  {7.0f, 9.5f},   {5.0f, 10.5f},  {3.0f, 7.0f}};
    // Draws only the outline: the distance to the nearest edge of the closed ten-point polygon,
    // where the modulo wraps the last point back to the first. Two collar strokes meeting at (11,
    // 6.5) are added.
    float d = 1e9f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto [ax, ay] = outline[i];
        const auto [bx, by] = outline[(i + 1) % outline.size()];
        d = std::min(d, Segment(x, y, ax, ay, bx, by));
    }
    const bool collar = Segment(x, y, 9.0f, 4.3f, 11.0f, 6.5f) <= 0.55f ||
                        Segment(x, y, 13.0f, 4.3f, 11.0f, 6.5f) <= 0.55f;
    return d <= 0.6f || collar;
}

bool FaceInFrame(float x, float y) {
    if (std::fabs(RoundBox(x, y, 3.5f, 3.5f, 18.5f, 18.5f, 2.0f)) <= 0.6f) return true;
    if (Circle(x, y, 8.5f, 9.0f, 1.1f) <= 0 || Circle(x, y, 13.5f, 9.0f, 1.1f) <= 0) return true;
    // Smile: the lower part of a ring.
    return y >= 12.0f && std::fabs(Circle(x, y, 11.0f, 11.0f, 4.0f)) <= 0.55f;
}

bool Magnifier(float x, float y) {
    return std::fabs(Circle(x, y, 9.5f, 9.5f, 4.8f)) <= 0.8f ||
           Segment(x, y, 13.2f, 13.2f, 17.5f, 17.5f) <= 1.1f;
}

bool Gear(float x, float y) {
    const float dx = x - 11.0f, dy = y - 11.0f;
    const float r = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    // cos(8 * angle) > 0.2 picks eight teeth that reach radius 7.3, with a body of radius 5.6
    // between them and a hole of radius 2.4 in the middle.
    const float outer = std::cos(8.0f * angle) > 0.2f ? 7.3f : 5.6f;
    return r <= outer && r >= 2.4f;
}

// Returns false if encoding, opening, writing or closing fails. fclose runs even after a short
// write, and its result is checked because buffered bytes may fail to reach the file only at that
// point.
bool Write(const Canvas& canvas, const std::string& folder, const char* name) {
    std::vector<uint8_t> bytes;
    if (!kv::image::EncodePng(canvas.ToImage(), bytes)) return false;
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

// Exits with 2 for wrong usage and 1 for a missing font or a failed write. It stops at the first
// file it cannot write, and files written before that stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_maker OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    GlyphFont font;
    if (!font.Open()) {
        std::fprintf(stderr, "picture_maker: no installed font has Chinese characters\n");
        return 1;
    }

    Canvas splitLine(1, 1);
    splitLine.Set(0, 0, Hex(0xE3EAF1), 1.0f);

    // Every canvas is drawn before any file is written. Draw's result is not checked here, so a
    // glyph that cannot be drawn leaves its frames without it.
    const struct {
        const char* name;
        Canvas canvas;
    } pictures[] = {
        {"panel_window.png", Panel(36, 66, 2, 0xFBFBFB)},
        {"panel_status.png", Panel(128, 27, 0, 0xF9F9F9)},
        {"page_next.png", PageButton(true)},
        {"page_previous.png", PageButton(false)},
        {"split_line.png", splitLine},
        {"cloud_waiting.png", Cloud(16, 0x79AFF9, true, false)},
        {"cloud_small.png", Cloud(11, 0x9CC6FF, false, false)},
        {"cloud_plain.png", Cloud(16, 0x79AFF9, false, false)},
        {"cloud_failed.png", Cloud(16, 0xA4A4A4, false, true)},
        {"cloud_star.png", Star()},
        {"status_chinese.png", StatusStrip(Character(font, U'中', 15))},
        {"status_english.png", StatusStrip(Character(font, U'英', 15))},
        {"status_caps_lock.png", StatusStrip(Character(font, U'A', 16))},
        {"status_half_width.png", StatusStrip(Shape(Crescent))},
        {"status_full_width.png", StatusStrip(Shape(Disc))},
        {"status_chinese_punctuation.png", StatusStrip(Shape(ChinesePunctuation))},
        {"status_english_punctuation.png", StatusStrip(Shape(EnglishPunctuation))},
        {"status_soft_keyboard.png", StatusStrip(Shape(Keyboard))},
        {"status_account.png", StatusStrip(Shape(Person))},
        {"status_skin_panel.png", StatusStrip(Shape(Shirt))},
        {"status_symbol_panel.png", StatusStrip(Shape(FaceInFrame))},
        {"status_search.png", StatusStrip(Shape(Magnifier))},
        {"status_full_pinyin.png", StatusStrip(Character(font, U'全', 15))},
        {"status_double_pinyin.png", StatusStrip(Character(font, U'双', 15))},
        {"status_simplified.png", StatusStrip(Character(font, U'简', 15))},
        {"status_traditional.png", StatusStrip(Character(font, U'繁', 15))},
        {"status_settings.png", StatusStrip(Shape(Gear))},
        {"status_background_vertical.png", Panel(27, 128, 0, 0xF9F9F9)},
        {"status_logo.png", StatusStrip(Character(font, U'K', 16))},
    };
    for (const auto& p : pictures) {
        if (!Write(p.canvas, out, p.name)) {
            std::fprintf(stderr, "picture_maker: cannot write %s/%s\n", out.c_str(), p.name);
            return 1;
        }
    }
    std::fprintf(stderr, "wrote %zu pictures to %s\n", std::size(pictures), out.c_str());
    return 0;
}
