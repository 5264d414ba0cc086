#include "engine/gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/utf8.h"

// fontconfig leaks a little while parsing its configuration (even after FcFini), and its
// allocation stacks are too shallow to name the parser, so sanitizer builds ignore leaks that
// start inside it. Weak, so a program with its own suppressions keeps them.
#if defined(__SANITIZE_ADDRESS__)
#define KV_GFX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_GFX_ASAN 1
#endif
#endif
#ifdef KV_GFX_ASAN
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace kv::gfx {

namespace {

// RAII for the C handles of FreeType and fontconfig.
struct FtFaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
// A face is shared by every height that uses its file; each height has a size of its own.
using SharedFtFace = std::shared_ptr<std::remove_pointer_t<FT_Face>>;
struct FtSizeDeleter {
    void operator()(FT_Size s) const { FT_Done_Size(s); }
};
using FtSizePtr = std::unique_ptr<std::remove_pointer_t<FT_Size>, FtSizeDeleter>;
struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
struct FcFontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

// A glyph cache never grows beyond this; it is emptied and refilled instead.
constexpr size_t kMaxCachedGlyphs = 4096;
// Unused cache entries are dropped once the cache holds this many.
constexpr size_t kMaxCachedFonts = 64;

// Lower-case ASCII without blanks: how face names are compared.
std::string NormalisedName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ') continue;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

bool IsChineseFaceName(std::u16string_view name) {
    for (char16_t u : name) {
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xD800 && u <= 0xDFFF)) {
            return true;
        }
    }
    // Latin spellings of the Chinese faces skins name most often.
    static constexpr std::string_view kLatinNames[] = {
        "simsun",         "nsimsun",          "simhei",
        "microsoftyahei", "microsoftyaheiui", "kaiti",
        "kaiti_gb2312",   "fangsong",         "fangsong_gb2312",
        "dengxian",       "youyuan",          "lisu",
        "stsong",         "stheiti",          "stkaiti",
        "stfangsong",     "stxihei",          "microsoftjhenghei",
        "mingliu",        "pmingliu"};
    std::string n = NormalisedName(platform::Utf8FromUtf16(name));
    return std::find(std::begin(kLatinNames), std::end(kLatinNames), n) != std::end(kLatinNames);
}

int NormalisedHeight(int height) {
    int64_t h = height < 0 ? -int64_t(height) : int64_t(height);
    if (h == 0) return kDefaultFontHeight;
    return int(std::min<int64_t>(h, kMaxFontHeight));
}

struct Key {
    std::u16string face;
    int height;
    int weight;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<std::u16string>()(k.face);
        return h ^ (size_t(k.height) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.weight) << 17);
    }
};

}  // namespace

namespace detail {

struct Glyph {
    int advance = 0;
    int left = 0;  // bitmap origin relative to the pen position and the baseline (up positive)
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // width x height coverage bytes
};

// One opened font file at the font's pixel size.
struct FaceSlot {
    std::string file;
    int index = 0;
    SharedFtFace face;
    FtSizePtr size;      // declared after face: released before it
    int emboldenPx = 0;  // 0 unless bold is asked for and the face is not bold

    // The face set to this slot's size; the shared lock must be held until done with it.
    FT_Face Use() const {
        FT_Activate_Size(size.get());
        return face.get();
    }
};

class FontFace {
public:
    std::string family;
    int pixelHeight = 0;
    bool wantBold = false;
    int ascent = 0;
    int descent = 0;
    std::vector<FaceSlot> slots;  // [0] is the primary face
    // Fallback faces, sorted on the first missing character. No pattern is kept alive:
    // fontconfig links a pattern to its values by offsets, which leak checkers cannot follow.
    std::string requestedFamily;
    int requestedWeight = 0;
    FcFontSetPtr fallbackSet;
    bool fallbackSorted = false;
    std::unordered_map<char32_t, Glyph> glyphs;

    const Glyph& GetGlyph(char32_t ch);
    bool HasRealGlyph(char32_t ch);

private:
    // The slot and glyph index that draw ch; glyph index 0 of the primary when none has it.
    std::pair<size_t, FT_UInt> Resolve(char32_t ch);
    const Glyph& Load(char32_t ch);
};

}  // namespace detail

namespace {

using detail::FaceSlot;
using detail::FontFace;
using detail::Glyph;

struct Globals {
    std::mutex mutex;
    FT_Library library = nullptr;
    bool ready = false;
    bool failed = false;
    std::unordered_map<Key, std::shared_ptr<FontFace>, KeyHash> cache;
    // Opened font files by (file, face index), for as long as a font uses them.
    std::map<std::pair<std::string, int>, std::weak_ptr<std::remove_pointer_t<FT_Face>>> files;
    FontCacheStats stats;
};

// Never destroyed: cached faces may be in use until the very end of the process.
Globals& G() {
    static Globals* g = new Globals;
    return *g;
}

bool EnsureLibraries(Globals& g) {
    if (g.ready) return true;
    if (g.failed) return false;
    if (!FcInit() || FT_Init_FreeType(&g.library) != 0) {
        g.failed = true;
        return false;
    }
    g.ready = true;
    return true;
}

int EmboldenPixels(int height) {
    return std::max(1, (height + 23) / 24);
}

bool FaceIsBold(FT_Face face) {
    if (face->style_flags & FT_STYLE_FLAG_BOLD) return true;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF && os2->usWeightClass >= 600;
}

// Opens file/index, or shares it when a font of another height already has it open (a CJK
// collection is large, and every skin asks for several heights of it); null when FreeType
// refuses the file.
SharedFtFace OpenFace(Globals& g, const std::string& file, int index) {
    std::weak_ptr<std::remove_pointer_t<FT_Face>>& known = g.files[{file, index}];
    if (SharedFtFace face = known.lock()) return face;
    FT_Face raw = nullptr;
    if (FT_New_Face(g.library, file.c_str(), index, &raw) != 0) return nullptr;
    ++g.stats.faceOpens;
    SharedFtFace face(raw, FtFaceDeleter{});
    known = face;
    return face;
}

// A size of the face's own at the pixel height; null when the face cannot take it.
FtSizePtr NewSize(FT_Face raw, int height) {
    FT_Size created = nullptr;
    if (FT_New_Size(raw, &created) != 0) return nullptr;
    FtSizePtr size(created);
    if (FT_Activate_Size(created) != 0) return nullptr;
    if (FT_IS_SCALABLE(raw)) {
        if (FT_Set_Pixel_Sizes(raw, 0, FT_UInt(height)) != 0) return nullptr;
    } else if (raw->num_fixed_sizes > 0) {
        // Bitmap-only face: the strike nearest to the height.
        int best = 0;
        for (int i = 1; i < raw->num_fixed_sizes; ++i) {
            if (std::abs(raw->available_sizes[i].height - height) <
                std::abs(raw->available_sizes[best].height - height)) {
                best = i;
            }
        }
        if (FT_Select_Size(raw, best) != 0) return nullptr;
    } else {
        return nullptr;
    }
    return size;
}

bool AddSlot(Globals& g, FontFace& font, const std::string& file, int index) {
    SharedFtFace face = OpenFace(g, file, index);
    if (!face) return false;
    FtSizePtr size = NewSize(face.get(), font.pixelHeight);
    if (!size) return false;
    FaceSlot slot;
    slot.file = file;
    slot.index = index;
    slot.emboldenPx =
        font.wantBold && !FaceIsBold(face.get()) ? EmboldenPixels(font.pixelHeight) : 0;
    slot.face = std::move(face);
    slot.size = std::move(size);
    font.slots.push_back(std::move(slot));
    return true;
}

FcPatternPtr MakePattern(const std::string& family, int height, int weight, bool chinese) {
    FcPatternPtr p(FcPatternCreate());
    if (!p) return nullptr;
    if (!family.empty()) {
        FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    if (chinese) FcPatternAddString(p.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddDouble(p.get(), FC_PIXEL_SIZE, height);
    FcPatternAddInteger(p.get(), FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(p.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
    FcDefaultSubstitute(p.get());
    return p;
}

FcPatternPtr Match(FcPattern* pattern) {
    FcResult result = FcResultNoMatch;
    return FcPatternPtr(FcFontMatch(nullptr, pattern, &result));
}

bool HasFamily(FcPattern* match, const std::string& wanted) {
    std::string w = NormalisedName(wanted);
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
        if (NormalisedName(reinterpret_cast<const char*>(fam)) == w) return true;
    }
    return false;
}

bool FileOf(FcPattern* match, std::string& file, int& index) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &f) != FcResultMatch) return false;
    file = reinterpret_cast<const char*>(f);
    index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    return true;
}

// Matches and opens the primary face; null when nothing usable is installed.
std::shared_ptr<FontFace> CreateFace(Globals& g, std::u16string_view name, int height, int weight) {
    ++g.stats.matches;
    std::string family = platform::Utf8FromUtf16(name);
    FcPatternPtr match;
    if (!IsChineseFaceName(name) && !family.empty()) {
        FcPatternPtr plain = MakePattern(family, height, weight, false);
        if (plain) match = Match(plain.get());
        if (match && !HasFamily(match.get(), family)) match.reset();
    }
    // A Chinese name, or one that is not installed: prefer a face that covers Simplified Chinese.
    if (!match) {
        if (FcPatternPtr chinese = MakePattern(family, height, weight, true))
            match = Match(chinese.get());
    }
    if (!match) return nullptr;

    auto font = std::make_shared<FontFace>();
    font->pixelHeight = height;
    font->wantBold = weight >= 600;
    std::string file;
    int index = 0;
    if (!FileOf(match.get(), file, index) || !AddSlot(g, *font, file, index)) return nullptr;
    FcChar8* fam = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &fam) == FcResultMatch) {
        font->family = reinterpret_cast<const char*>(fam);
    }
    font->requestedFamily = family;
    font->requestedWeight = weight;

    FT_Face face = font->slots[0].Use();
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (FT_IS_SCALABLE(face) && os2 && os2->version != 0xFFFF && face->units_per_EM > 0 &&
        os2->usWinAscent + os2->usWinDescent > 0) {
        double scale = double(height) / face->units_per_EM;
        font->ascent = int(std::lround(os2->usWinAscent * scale));
        font->descent = int(std::lround(os2->usWinDescent * scale));
    } else {
        font->ascent = int((face->size->metrics.ascender + 63) >> 6);
        font->descent = int((-face->size->metrics.descender + 63) >> 6);
    }
    if (font->ascent + font->descent <= 0) {
        font->ascent = height;
        font->descent = 0;
    }
    return font;
}

}  // namespace

namespace detail {

std::pair<size_t, FT_UInt> FontFace::Resolve(char32_t ch) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (FT_UInt gi = FT_Get_Char_Index(slots[i].face.get(), ch)) return {i, gi};
    }
    if (!fallbackSorted) {
        fallbackSorted = true;
        // The name's own order, with Simplified Chinese preferred.
        if (FcPatternPtr pattern =
                MakePattern(requestedFamily, pixelHeight, requestedWeight, true)) {
            FcResult result = FcResultNoMatch;
            fallbackSet.reset(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
        }
    }
    if (fallbackSet) {
        for (int i = 0; i < fallbackSet->nfont; ++i) {
            FcPattern* p = fallbackSet->fonts[i];
            FcCharSet* cs = nullptr;
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch ||
                !FcCharSetHasChar(cs, ch)) {
                continue;
            }
            std::string file;
            int index = 0;
            if (!FileOf(p, file, index)) continue;
            auto it = std::find_if(slots.begin(), slots.end(), [&](const FaceSlot& s) {
                return s.file == file && s.index == index;
            });
            if (it != slots.end()) continue;  // already asked above
            if (!AddSlot(G(), *this, file, index)) continue;
            if (FT_UInt gi = FT_Get_Char_Index(slots.back().face.get(), ch)) {
                return {slots.size() - 1, gi};
            }
        }
    }
    return {0, 0};
}

const Glyph& FontFace::Load(char32_t ch) {
    Glyph g;
    // Control characters take no room and leave no ink.
    if (ch < 0x20 || ch == 0x7F) return glyphs.emplace(ch, std::move(g)).first->second;

    auto [slotIndex, gi] = Resolve(ch);
    FaceSlot& slot = slots[slotIndex];
    FT_Face face = slot.Use();
    bool loaded = FT_Load_Glyph(face, gi, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0 ||
                  FT_Load_Glyph(face, gi, FT_LOAD_TARGET_LIGHT) == 0;
    if (!loaded) return glyphs.emplace(ch, std::move(g)).first->second;

    FT_GlyphSlot gs = face->glyph;
    g.advance = int((gs->advance.x + 32) >> 6);
    if (slot.emboldenPx > 0) {
        if (gs->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_EmboldenXY(&gs->outline, slot.emboldenPx * 64, 0);
        }
        g.advance += slot.emboldenPx;
    }
    if (gs->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(gs, FT_RENDER_MODE_NORMAL) != 0) {
        return glyphs.emplace(ch, std::move(g)).first->second;
    }

    // Everything becomes one coverage byte per pixel.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* bm = &gs->bitmap;
    if (bm->pixel_mode != FT_PIXEL_MODE_GRAY && bm->pixel_mode != FT_PIXEL_MODE_BGRA) {
        if (FT_Bitmap_Convert(G().library, bm, &converted, 1) != 0) {
            FT_Bitmap_Done(G().library, &converted);
            return glyphs.emplace(ch, std::move(g)).first->second;
        }
        bm = &converted;
    }
    g.left = gs->bitmap_left;
    g.top = gs->bitmap_top;
    g.width = int(bm->width);
    g.height = int(bm->rows);
    g.bits.resize(size_t(g.width) * size_t(g.height));
    int levels = bm->num_grays > 1 ? bm->num_grays - 1 : 1;
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = bm->buffer + ptrdiff_t(y) * bm->pitch;
        uint8_t* dst = g.bits.data() + size_t(y) * size_t(g.width);
        for (int x = 0; x < g.width; ++x) {
            if (bm->pixel_mode == FT_PIXEL_MODE_BGRA) {
                dst[x] = src[x * 4 + 3];
            } else if (bm == &converted && levels != 255) {
                dst[x] = uint8_t(std::min(255, src[x] * 255 / levels));
            } else {
                dst[x] = src[x];
            }
        }
    }
    FT_Bitmap_Done(G().library, &converted);
    return glyphs.emplace(ch, std::move(g)).first->second;
}

const Glyph& FontFace::GetGlyph(char32_t ch) {
    auto it = glyphs.find(ch);
    if (it != glyphs.end()) return it->second;
    return Load(ch);
}

bool FontFace::HasRealGlyph(char32_t ch) {
    if (ch < 0x20 || ch == 0x7F) return false;
    auto r = Resolve(ch);
    return r.second != 0;
}

}  // namespace detail

namespace {

using platform::ForEachCodePoint;

struct Placed {
    const Glyph* glyph;
    int64_t x;  // left of the bitmap
    int64_t y;  // top of the bitmap
};

// Lays text out in box: the glyphs with ink, and the bounds of that ink (clamped to int).
// Must be called under the lock; the glyph pointers stay valid while it is held.
void Layout(FontFace& font, const Rect& box, std::u16string_view text, uint32_t format,
            std::vector<Placed>& placed) {
    placed.clear();
    if (font.glyphs.size() > kMaxCachedGlyphs) font.glyphs.clear();

    const int64_t lineHeight = font.ascent + font.descent;
    const int64_t boxWidth = int64_t(box.right) - box.left;
    const int64_t boxHeight = int64_t(box.bottom) - box.top;
    const bool single = (format & TextFormat::kSingleLine) != 0;

    int64_t lineTop = box.top;
    if (single) {
        if (format & TextFormat::kBottom) {
            lineTop = int64_t(box.bottom) - lineHeight;
        } else if (format & TextFormat::kVCenter) {
            lineTop = box.top + (boxHeight - lineHeight) / 2;
        }
    }

    std::vector<const Glyph*> line;
    auto flush = [&]() {
        int64_t width = 0;
        for (const Glyph* g : line) width += g->advance;
        int64_t x = box.left;
        if (format & TextFormat::kCenter) {
            x = box.left + (boxWidth - width) / 2;
        } else if (format & TextFormat::kRight) {
            x = int64_t(box.right) - width;
        }
        int64_t baseline = lineTop + font.ascent;
        for (const Glyph* g : line) {
            if (g->width > 0 && g->height > 0)
                placed.push_back({g, x + g->left, baseline - g->top});
            x += g->advance;
        }
        line.clear();
        lineTop += lineHeight;
    };

    bool afterCr = false;
    ForEachCodePoint(text, [&](char32_t c) {
        if (!single && (c == '\r' || c == '\n')) {
            if (c == '\n' && afterCr) {  // CR LF is one break
                afterCr = false;
                return;
            }
            afterCr = c == '\r';
            flush();
            return;
        }
        afterCr = false;
        line.push_back(&font.GetGlyph(c));
    });
    flush();
}

// Ink of the placed glyphs over area, combined as one layer over another.
void Rasterize(const std::vector<Placed>& placed, const Rect& area, uint8_t* coverage) {
    const int64_t stride = area.Width();
    for (const Placed& p : placed) {
        const Glyph& g = *p.glyph;
        int64_t x0 = std::max<int64_t>(p.x, area.left),
                x1 = std::min<int64_t>(p.x + g.width, area.right);
        int64_t y0 = std::max<int64_t>(p.y, area.top),
                y1 = std::min<int64_t>(p.y + g.height, area.bottom);
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* src = g.bits.data() + (y - p.y) * g.width + (x0 - p.x);
            uint8_t* dst = coverage + (y - area.top) * stride + (x0 - area.left);
            for (int64_t x = x0; x < x1; ++x, ++src, ++dst) {
                if (*src == 0) continue;
                unsigned d = *dst;
                *dst = uint8_t(d + (*src * (255u - d) + 127u) / 255u);
            }
        }
    }
}

// x / 255 rounded down, exact for x < 65535 (every blend sum is at most 255 x 255 + 127).
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The pixels of area the placed ink can reach.
Rect InkArea(const std::vector<Placed>& placed, const Rect& area) {
    int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
    for (const Placed& p : placed) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x + p.glyph->width);
        b = std::max(b, p.y + p.glyph->height);
    }
    if (l >= r || t >= b) return {};
    Rect ink{int(std::clamp<int64_t>(l, INT_MIN, INT_MAX)),
             int(std::clamp<int64_t>(t, INT_MIN, INT_MAX)),
             int(std::clamp<int64_t>(r, INT_MIN, INT_MAX)),
             int(std::clamp<int64_t>(b, INT_MIN, INT_MAX))};
    return Intersect(ink, area);
}

}  // namespace

Font::Font(std::u16string_view face, int height, int weight) {
    face = face.substr(0, face.find(u'\0'));
    Key key{std::u16string(face), NormalisedHeight(height), weight};
    Globals& g = G();
    std::lock_guard lock(g.mutex);
    ++g.stats.lookups;
    auto it = g.cache.find(key);
    if (it != g.cache.end()) {
        m_face = it->second;
        return;
    }
    if (!EnsureLibraries(g)) return;
    if (g.cache.size() >= kMaxCachedFonts) {
        std::erase_if(g.cache,
                      [](const auto& e) { return !e.second || e.second.use_count() == 1; });
    }
    // A failed match is cached as well, so a missing face is not searched for again.
    m_face = CreateFace(g, key.face, key.height, key.weight);
    g.cache.emplace(std::move(key), m_face);
}

std::string Font::FamilyName() const {
    return m_face ? m_face->family : std::string();
}
std::string Font::FilePath() const {
    return m_face ? m_face->slots[0].file : std::string();
}
bool Font::IsSyntheticBold() const {
    return m_face && m_face->slots[0].emboldenPx > 0;
}
int Font::PixelHeight() const {
    return m_face ? m_face->pixelHeight : 0;
}
int Font::Ascent() const {
    return m_face ? m_face->ascent : 0;
}
int Font::Descent() const {
    return m_face ? m_face->descent : 0;
}
int Font::LineHeight() const {
    return m_face ? m_face->ascent + m_face->descent : 0;
}

std::optional<Size> Font::Measure(std::u16string_view text) const {
    if (!m_face) return std::nullopt;
    std::lock_guard lock(G().mutex);
    if (m_face->glyphs.size() > kMaxCachedGlyphs) m_face->glyphs.clear();
    int64_t width = 0;
    ForEachCodePoint(text, [&](char32_t c) { width += m_face->GetGlyph(c).advance; });
    return Size{int(std::min<int64_t>(width, INT_MAX)), m_face->ascent + m_face->descent};
}

bool Font::HasGlyph(char32_t ch) const {
    if (!m_face) return false;
    std::lock_guard lock(G().mutex);
    return m_face->HasRealGlyph(ch);
}

TextMask Font::RenderMask(const Rect& box, std::u16string_view text, uint32_t format,
                          const Rect& area) const {
    TextMask mask;
    if (!m_face) return mask;
    Rect clip = Intersect(box, area);
    if (clip.IsEmpty() || text.empty()) return mask;
    std::lock_guard lock(G().mutex);
    thread_local std::vector<Placed> placed;
    Layout(*m_face, box, text, format, placed);
    mask.m_area = InkArea(placed, clip);
    if (mask.m_area.IsEmpty()) return mask;
    mask.m_coverage.assign(size_t(mask.m_area.Width()) * size_t(mask.m_area.Height()), 0);
    Rasterize(placed, mask.m_area, mask.m_coverage.data());
    return mask;
}

bool Font::Draw(Surface& surface, const Rect& box, std::u16string_view text, uint32_t format,
                uint32_t colour) const {
    if (!m_face || !surface.IsValid()) return false;
    TextMask mask = RenderMask(box, text, format, surface.ClipBox());
    const Rect& a = mask.Area();
    const uint32_t r = ColourRed(colour), gr = ColourGreen(colour), b = ColourBlue(colour);
    for (int y = a.top; y < a.bottom; ++y) {
        const uint8_t* cov = mask.Row(y);
        uint32_t* row = surface.Row(y) + a.left;
        // Branch-free: coverage 0 and 255 come out exact from the formula anyway.
        for (int x = 0, n = a.Width(); x < n; ++x) {
            const uint32_t c = cov[x], inv = 255 - c, p = row[x];
            const uint32_t nr = Div255(r * c + ((p >> 16) & 0xFF) * inv + 127);
            const uint32_t ng = Div255(gr * c + ((p >> 8) & 0xFF) * inv + 127);
            const uint32_t nb = Div255(b * c + (p & 0xFF) * inv + 127);
            row[x] = (p & 0xFF000000u) | nr << 16 | ng << 8 | nb;
        }
    }
    return true;
}

bool LoadFontConfiguration() {
    Globals& g = G();
    std::lock_guard lock(g.mutex);
    return EnsureLibraries(g);
}

FontCacheStats GetFontCacheStats() {
    Globals& g = G();
    std::lock_guard lock(g.mutex);
    FontCacheStats s = g.stats;
    s.entries = g.cache.size();
    return s;
}

void TrimFontCache() {
    Globals& g = G();
    std::lock_guard lock(g.mutex);
    std::erase_if(g.cache, [](const auto& e) { return !e.second || e.second.use_count() == 1; });
}

}  // namespace kv::gfx
