// Fonts for the skin engine: matched through fontconfig, rasterised by FreeType with greyscale
// anti-aliasing, measured and drawn the way the engine's text primitives expect.
//
// A Font is a cheap handle. Matching a face name happens once per (face, height, weight) in the
// process: creating the same font again, as the engine does on every skin reload, only looks
// the handle up in a process-wide cache. Each font file is opened once while fonts use it,
// whatever heights they ask for. Glyph bitmaps are cached
// per font. All operations are safe to call from several threads (they share one lock).
//
// Matching rules:
// - the face name is the UTF-16 name stored in a skin (up to its first NUL);
// - an installed family of that name is used as it is, unless the name is a Chinese face name;
// - a Chinese face name (CJK letters, or the Latin spelling of a common Chinese face such as
//   "SimSun") and a name that is not installed are matched preferring faces that cover
//   Simplified Chinese, so "宋体" draws Chinese with whatever CJK face the system has;
// - a character the face lacks is drawn with the first installed face, in fontconfig's order
//   for the name, that has it; characters no face has are drawn as the face's missing glyph;
// - weight 600 and above asks for bold; a face without a bold style is emboldened by
//   ceil(height / 24) pixels, which also widens every advance by as much.
//
// The engine's two ways of putting text on a surface both come down to these primitives:
// - over a copy: Surface::Copy the area, Draw into the copy (box moved by the area's
//   origin), then write back the pixels that differ; equivalently, a pixel differs exactly
//   where blending RenderMask's coverage over it changes it;
// - as coverage: RenderMask gives c per pixel, which is what black drawn over white leaves as
//   255 - c in every channel, so luminance rules over a white scratch can be applied to it
//   without drawing at all.
//
// Metrics follow the conventions of the skins' original platform: the height given is the
// character (em) height in pixels; the line height is ascent + descent from the face's
// Windows metrics when it has them; advances are whole pixels; no kerning.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/gfx/surface.h"

namespace kv::gfx {

// Text format flags (the values of the usual text-box convention). The engine uses 0x800,
// 0x802, 0x820, 0x822, 0x825, 0x828 and 0x829.
namespace TextFormat {
inline constexpr uint32_t kLeft = 0x0;
inline constexpr uint32_t kCenter = 0x1;  // horizontally centred
inline constexpr uint32_t kRight = 0x2;   // right-aligned
inline constexpr uint32_t kTop = 0x0;
inline constexpr uint32_t kVCenter = 0x4;  // vertically centred (single line only)
inline constexpr uint32_t kBottom = 0x8;   // bottom-aligned (single line only)
inline constexpr uint32_t kSingleLine = 0x20;
inline constexpr uint32_t kNoPrefix = 0x800;  // '&' is an ordinary character
}  // namespace TextFormat

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
// Requested heights are taken as absolute values; 0 means this default, and larger values
// are limited to kMaxFontHeight so a hostile skin cannot ask for giant glyphs.
inline constexpr int kDefaultFontHeight = 12;
inline constexpr int kMaxFontHeight = 512;

// Ink coverage of a text over a rectangle of surface pixels (0 none .. 255 full).
class TextMask {
public:
    const Rect& Area() const { return m_area; }
    // Surface coordinates; 0 outside Area().
    uint8_t At(int x, int y) const {
        return m_area.Contains(x, y) ? m_coverage[size_t(y - m_area.top) * size_t(m_area.Width()) +
                                                  size_t(x - m_area.left)]
                                     : 0;
    }
    // Coverage of row y (inside Area()), Area().Width() bytes.
    const uint8_t* Row(int y) const {
        return m_coverage.data() + size_t(y - m_area.top) * size_t(m_area.Width());
    }

private:
    friend class Font;
    Rect m_area;
    std::vector<uint8_t> m_coverage;
};

namespace detail {
class FontFace;
}

class Font {
public:
    Font() = default;  // no font: measuring and drawing fail
    // Never fails loudly: IsValid() is false only when fontconfig finds no usable face at all.
    Font(std::u16string_view face, int height, int weight = kWeightNormal);

    bool IsValid() const { return m_face != nullptr; }

    // What the primary face turned out to be (diagnostics and tests).
    std::string FamilyName() const;
    std::string FilePath() const;
    bool IsSyntheticBold() const;
    int PixelHeight() const;  // the em height used, after the rules above

    int Ascent() const;
    int Descent() const;
    int LineHeight() const;  // Ascent() + Descent()

    // Width of the units on one line (line breaks and other control characters have no
    // width) and, as height, LineHeight(); an empty text gives width 0. Nothing without a font.
    std::optional<Size> Measure(std::u16string_view text) const;

    // Draws text laid out in box by format, clipped to box and to the surface's clip box. Each
    // pixel with coverage c takes c / 255 of colour's red, green and blue over what it had,
    // rounded (c = 255 writes the colour exactly); its opacity byte is left as it was, and
    // colour's own opacity byte is ignored. So drawing black over white leaves 255 - c in every
    // channel, and pixels the text does not touch are not written at all.
    // Lines: with kSingleLine the whole text is one line; otherwise the text breaks at CR LF, CR
    // and LF and the lines stack from the top. '&' is never treated as a prefix.
    // False without a font or without pixels.
    bool Draw(Surface& surface, const Rect& box, std::u16string_view text, uint32_t format,
              uint32_t colour) const;

    // The coverage that Draw would use, over the pixels of area (clipped to box). Its area is
    // empty when nothing would be inked there.
    TextMask RenderMask(const Rect& box, std::u16string_view text, uint32_t format,
                        const Rect& area) const;

    // True when the face or one of its fallbacks has a real glyph for the character.
    bool HasGlyph(char32_t ch) const;

    // True when both handles came from the same cache entry (same match, same glyph cache).
    bool SharesFaceWith(const Font& other) const { return m_face && m_face == other.m_face; }

private:
    std::shared_ptr<detail::FontFace> m_face;
};

// Counters of the process-wide font cache, for tests and benchmarks.
struct FontCacheStats {
    uint64_t lookups = 0;    // Font constructions
    uint64_t matches = 0;    // fontconfig matches made (cache misses)
    uint64_t faceOpens = 0;  // font files opened by FreeType (primary and fallback faces)
    size_t entries = 0;      // cached (face, height, weight) entries
};
FontCacheStats GetFontCacheStats();
// Drops every cached entry that no Font handle uses any more.
void TrimFontCache();
// Loads the system's font configuration (and FreeType) now, if no font has yet. Every font
// lookup of the process shares it, Qt's included. False when it cannot be loaded.
bool LoadFontConfiguration();

}  // namespace kv::gfx
