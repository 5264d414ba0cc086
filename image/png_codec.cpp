// PNG reading and writing through libpng.
//
// libpng reports errors by longjmp. Every libpng call that may fail runs inside one of the
// small Guarded* functions below, which hold the setjmp and have only trivially destructible
// locals, so a jump never skips a C++ destructor. The png/info structs are owned by RAII
// holders in the callers.
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "image/codec.h"

namespace kv::image {
namespace {

// The eight bytes every PNG starts with; both decoders compare against them before creating any
// libpng struct, so other input is refused without touching libpng.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng requires an error handler that does not return; this one jumps to the setjmp of whichever
// Guarded* function is running, which then returns false.
void QuietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Warnings are dropped and decoding carries on.
void QuietWarning(png_structp, png_const_charp) {}

// Read cursor over the caller's bytes; ReadFromMemory keeps pos <= size at all times.
struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// The check subtracts rather than adds, so it cannot overflow while pos <= size. Example: size
// 100, pos 96, len 8 gives 8 > 4, and png_error then longjmps through QuietError instead of
// reading past the end.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t len) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (len > in->size - in->pos) png_error(png, "truncated");
    std::memcpy(out, in->data + in->pos, len);
    in->pos += len;
}

// Frees whatever StartReading managed to create; the info pointer may still be null when
// png_create_info_struct failed.
struct ReadHolder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadHolder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// A reader of in's bytes within the limits; false when libpng cannot make one.
bool StartReading(ReadHolder& r, MemoryInput& in, const DecodeLimits& limits) {
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return false;
    // libpng refuses a wider or taller header while reading it, before any row buffer exists.
    png_set_user_limits(r.png, static_cast<png_uint_32>(limits.maxDimension),
                        static_cast<png_uint_32>(limits.maxDimension));
    png_set_read_fn(r.png, &in, ReadFromMemory);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzing builds accept bad chunk CRCs and, where libpng has the option, bad Adler-32
    // checksums, so there the same bytes can decode where production builds refuse them.
    png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    return true;
}

// How the decoded rows are laid out, decided from the header.
enum class Layout {
    Rgb,    // 3 bytes per pixel straight into the samples
    Rgba,   // 4 bytes per pixel, split into samples and opacity
    Index,  // 1 byte per pixel (palette index, or grey level with a grey ramp palette)
};

// Plain data only, so it can be filled inside a setjmp frame; DecodePng keeps it on the heap
// because the two tables make it over a kilobyte.
struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;  // as in the file
    int bitDepth;   // as in the file
    int interlaced;
    Layout layout;
    size_t rowBytes;  // after the transforms
    int numPalette;
    png_color palette[256];
    int numTrans;
    uint8_t trans[256];
};

// Reads the header and sets up the transforms. False on any libpng error.
bool GuardedReadHeader(png_structp png, png_infop info, Header* h) {
    // After a jump the fields of h may be partly filled; callers only look at them when true is
    // returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int compression, filter;
    png_get_IHDR(png, info, &h->width, &h->height, &h->bitDepth, &h->colorType, &h->interlaced,
                 &compression, &filter);
    h->numPalette = 0;
    h->numTrans = 0;
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Sixteen-bit channels become 8 bits, so every layout below has one byte per channel.
    if (h->bitDepth == 16) png_set_scale_16(png);
    switch (h->colorType) {
        case PNG_COLOR_TYPE_PALETTE: {
            png_colorp pal = nullptr;
            int n = 0;
            // A palette picture without a PLTE chunk is refused.
            if (png_get_PLTE(png, info, &pal, &n) == 0 || !pal) return false;
            // The clamp keeps the memcpy inside the 256-entry tables whatever libpng reports.
            h->numPalette = std::clamp(n, 0, 256);
            std::memcpy(h->palette, pal, sizeof(png_color) * h->numPalette);
            if (hasTrns) {
                png_bytep t = nullptr;
                int nt = 0;
                png_color_16p unused = nullptr;
                if (png_get_tRNS(png, info, &t, &nt, &unused) != 0 && t) {
                    h->numTrans = std::clamp(nt, 0, 256);
                    std::memcpy(h->trans, t, h->numTrans);
                }
            }
            // Packing spreads 1, 2 and 4-bit indices to one byte each, matching the one-byte Index
            // layout.
            if (h->bitDepth < 8) png_set_packing(png);
            h->layout = Layout::Index;
            break;
        }
        case PNG_COLOR_TYPE_GRAY:
            // Grey with a transparent level can only be shown as a full alpha channel, so it
            // becomes RGBA rather than a grey index.
            if (hasTrns) {
                png_set_expand(png);  // grey depth to 8 and tRNS to alpha
                png_set_gray_to_rgb(png);
                h->layout = Layout::Rgba;
            } else {
                // Plain grey stays one byte per pixel as a grey level; DecodePng gives it a grey
                // ramp palette later.
                if (h->bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
                h->layout = Layout::Index;
            }
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_gray_to_rgb(png);
            h->layout = Layout::Rgba;
            break;
        case PNG_COLOR_TYPE_RGB:
            if (hasTrns) {
                png_set_tRNS_to_alpha(png);
                h->layout = Layout::Rgba;
            } else {
                h->layout = Layout::Rgb;
            }
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            h->layout = Layout::Rgba;
            break;
        // Any other colour type is refused.
        default:
            return false;
    }
    // Lets png_read_image run every interlace pass; GuardedReadSplitRows is only used on
    // non-interlaced pictures, where one png_read_row call per row suffices.
    png_set_interlace_handling(png);
    // Needed so png_get_rowbytes reports the width after the transforms, not the file's.
    png_read_update_info(png, info);
    h->rowBytes = png_get_rowbytes(png, info);
    // The buffers are sized from the layout, so a transform result of any other width is refused
    // instead of overrunning them. Example: a 2-bit palette picture 10 wide packs to 10 bytes, as
    // expected.
    const size_t expected = static_cast<size_t>(h->width) * (h->layout == Layout::Rgb    ? 3
                                                             : h->layout == Layout::Rgba ? 4
                                                                                         : 1);
    return h->rowBytes == expected;
}

// Reads every row; rows[i] points at row i of a buffer of rowBytes per row.
bool GuardedReadImage(png_structp png, png_bytepp rows) {
    // Row pointers must cover every row with rowBytes each; a jump leaves the rows partly written.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// Also finishes the fewer than sixteen pixels the SSSE3 version leaves over.
void SplitRgbaScalar(const uint8_t* rgba, uint8_t* samples, uint8_t* alpha, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, rgba += 4, samples += 3) {
        samples[0] = rgba[0];
        samples[1] = rgba[1];
        samples[2] = rgba[2];
        alpha[i] = rgba[3];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels per step with byte shuffles: the split runs over every decoded pixel and is
// the facility's main cost on top of libpng's own work.
__attribute__((target("ssse3"))) void SplitRgbaSsse3(const uint8_t* rgba, uint8_t* samples,
                                                     uint8_t* alpha, size_t pixels) {
    // rgbOf keeps bytes 0-2, 4-6, 8-10 and 12-14, packing four pixels' colour into the low twelve
    // bytes with zeros above; alphaOf gathers the four opacity bytes into the low four.
    const __m128i rgbOf = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i alphaOf =
        _mm_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t i = 0;
    // Each step reads 64 bytes of RGBA and writes 48 sample bytes and 16 opacity bytes.
    for (; i + 16 <= pixels; i += 16) {
        const uint8_t* s = rgba + 4 * i;
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
        const __m128i c0 = _mm_shuffle_epi8(v0, rgbOf), c1 = _mm_shuffle_epi8(v1, rgbOf);
        const __m128i c2 = _mm_shuffle_epi8(v2, rgbOf), c3 = _mm_shuffle_epi8(v3, rgbOf);
        uint8_t* d = samples + 3 * i;
        // The 48 sample bytes are spliced from four 12-byte pieces: c0 plus the first 4 bytes of
        // c1, then the other 8 of c1 plus the first 8 of c2, then the last 4 of c2 plus all 12 of
        // c3.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                         _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32),
                         _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
        // Each shuffle leaves four opacity bytes at the bottom; shifting them by 4, 8 and 12 puts
        // the sixteen values in pixel order.
        const __m128i a =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, alphaOf),
                                      _mm_slli_si128(_mm_shuffle_epi8(v1, alphaOf), 4)),
                         _mm_or_si128(_mm_slli_si128(_mm_shuffle_epi8(v2, alphaOf), 8),
                                      _mm_slli_si128(_mm_shuffle_epi8(v3, alphaOf), 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), a);
    }
    SplitRgbaScalar(rgba + 4 * i, samples + 3 * i, alpha + i, pixels - i);
}
#endif

// RGBA bytes to r, g, b samples and a separate opacity plane.
void SplitRgba(const uint8_t* rgba, uint8_t* samples, uint8_t* alpha, size_t pixels) {
#if defined(__x86_64__) || defined(__i386__)
    // The CPU check runs once, on first use; later calls reuse the answer.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        SplitRgbaSsse3(rgba, samples, alpha, pixels);
        return;
    }
#endif
    SplitRgbaScalar(rgba, samples, alpha, pixels);
}

// Non-interlaced RGBA: one scratch row at a time, split straight into samples and opacity.
bool GuardedReadSplitRows(png_structp png, png_bytep scratch, uint8_t* samples, uint8_t* alpha,
                          png_uint_32 width, png_uint_32 height) {
    // Keeps only one scratch row plus the final planes, never a full RGBA copy of the picture.
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, scratch, nullptr);
        SplitRgba(scratch, samples + static_cast<size_t>(y) * width * 3,
                  alpha + static_cast<size_t>(y) * width, width);
    }
    return true;
}

// Reads the header and sets up libpng's transforms to 8-bit B, G, R, A bytes per pixel, which
// on a little-endian machine is the a << 24 | r << 16 | g << 8 | b word. *bytesPerPixel is
// what DecodePng would keep per pixel, so both accept the same pictures. False on any libpng
// error.
bool GuardedReadArgbHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                           int* bytesPerPixel) {
    // The fields written through the pointers may be partly set after a jump; the caller only uses
    // them on true.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth, colorType, interlaced, compression, filter;
    png_get_IHDR(png, info, width, height, &depth, &colorType, &interlaced, &compression, &filter);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Both grey types need expanding to three colour channels for the 32-bit layout.
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int entries = 0;
        // A palette picture without a PLTE chunk is refused, as in GuardedReadHeader.
        if (png_get_PLTE(png, info, &palette, &entries) == 0 || !palette) return false;
        // Indices beyond the palette give black, as libpng pads the palette with zeros.
        png_set_palette_to_rgb(png);
        *bytesPerPixel = trns ? 2 : 1;
    } else if (colorType == PNG_COLOR_TYPE_GRAY && !trns) {
        *bytesPerPixel = 1;
    } else {
        *bytesPerPixel = 3 + ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns ? 1 : 0);
    }
    // The transforms below apply in any combination, each turning one more kind of picture into
    // 8-bit channels with opacity.
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Covers a transparent palette entry, grey level or RGB colour alike.
    if (trns) png_set_tRNS_to_alpha(png);
    if (grey) png_set_gray_to_rgb(png);
    // Opaque where the picture has no opacity of its own; no effect where it has.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Swaps the colour bytes so each pixel is laid out B, G, R and then the opacity or filler
    // byte.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every row must be exactly one 32-bit word per pixel, since the rows are written straight
    // into the picture's words.
    return png_get_rowbytes(png, info) == static_cast<size_t>(*width) * 4;
}

// ---- writing ----

struct WriteHolder {
    // Frees the write structs, the info pointer may still be null when its creation failed.
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteHolder() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Appends each chunk libpng produces to the caller's vector, so out holds the whole file once
// writing ends.
void WriteToVector(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
// Output is in memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// What the header will say, fixed before libpng is started; plain data so GuardedWriteHeader can
// read it inside its setjmp frame.
struct WritePlan {
    png_uint_32 width, height;
    int colorType;
    int bitDepth;
    int numPalette;
    png_color palette[256];
    int numTrans;
    uint8_t trans[256];
};

bool GuardedWriteHeader(png_structp png, png_infop info, const WritePlan* p) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, p->width, p->height, p->bitDepth, p->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (p->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, p->palette, p->numPalette);
        // Gives transparency values for indices 0 to numTrans - 1; later indices stay opaque.
        if (p->numTrans > 0) png_set_tRNS(png, info, p->trans, p->numTrans, nullptr);
    }
    png_write_info(png, info);
    // Set after the header is written; rows keep one index per byte and libpng packs them to the
    // bit depth.
    if (p->colorType == PNG_COLOR_TYPE_PALETTE && p->bitDepth < 8) png_set_packing(png);
    return true;
}

bool GuardedWriteRow(png_structp png, png_const_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool GuardedWriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

namespace detail {

// Flow: signature check, reader setup, header and transforms, size check, then either the
// row-by-row RGBA split or a full read followed by palette, opacity or grey ramp setup.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return std::nullopt;

    ReadHolder r;
    MemoryInput in{bytes.data(), bytes.size(), 0};
    if (!StartReading(r, in, limits)) return std::nullopt;

    auto h = std::make_unique<Header>();
    if (!GuardedReadHeader(r.png, r.info, h.get())) return std::nullopt;

    // Opacity comes either from an RGBA layout or from palette transparency; grey with a
    // transparent level is already RGBA.
    const bool alpha = h->layout == Layout::Rgba || h->numTrans > 0;
    const int sampleBytes = h->layout == Layout::Index ? 1 : 3;
    // Bytes per pixel kept: samples plus one for opacity. Example: 1000 x 1000 RGBA counts 3 + 1 =
    // 4 bytes per pixel.
    if (!SizeAllowed(h->width, h->height, sampleBytes + (alpha ? 1 : 0), limits))
        return std::nullopt;

    // Palette depth 1 stays 1, 2 and 4 become 4, 8 stays 8; grey is always 8 since it was
    // expanded. A 2-bit index is below 4, so it also stays below 1 << 4.
    int bpp = 24;
    if (h->layout == Layout::Index) {
        if (h->colorType == PNG_COLOR_TYPE_PALETTE)
            bpp = h->bitDepth == 1 ? 1 : h->bitDepth <= 4 ? 4 : 8;
        else
            bpp = 8;
    }
    const int width = static_cast<int>(h->width);
    const int height = static_cast<int>(h->height);
    // Every sample and opacity value is written below.
    Image img = Image::MakeUninitialized(width, height, bpp);
    if (!img.IsValid()) return std::nullopt;
    // Sized to width x height so HasOpacity reports true.
    if (alpha) img.MutableOpacity().resize(static_cast<size_t>(width) * height);

    const size_t pixels = static_cast<size_t>(width) * height;
    // Non-interlaced RGBA is split row by row, so there is no full RGBA buffer to allocate.
    if (h->layout == Layout::Rgba && !h->interlaced) {
        std::vector<uint8_t> scratch(h->rowBytes);
        if (!GuardedReadSplitRows(r.png, scratch.data(), img.Samples(), img.MutableOpacity().data(),
                                  h->width, h->height))
            return std::nullopt;
        return img;
    }

    std::vector<uint8_t> full;
    uint8_t* base = img.Samples();
    if (h->layout == Layout::Rgba) {
        // Interlaced passes revisit rows, so they need the whole RGBA picture at once.
        full.resize(pixels * 4);
        base = full.data();
    }
    // For Rgb and Index layouts the rows point straight into the samples; the header check made
    // rowBytes equal to RowBytes.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = base + static_cast<size_t>(y) * h->rowBytes;
    if (!GuardedReadImage(r.png, rows.data())) return std::nullopt;

    if (h->layout == Layout::Rgba) {
        SplitRgba(full.data(), img.Samples(), img.MutableOpacity().data(), pixels);
    } else if (h->colorType == PNG_COLOR_TYPE_PALETTE) {
        auto& pal = img.MutablePalette();
        // The image palette has exactly as many entries as the file's PLTE chunk, up to 256.
        pal.resize(static_cast<size_t>(h->numPalette));
        for (int i = 0; i < h->numPalette; ++i)
            pal[i] = Rgb{h->palette[i].red, h->palette[i].green, h->palette[i].blue};
        if (alpha) {
            // Indices without a tRNS entry stay opaque. Example: tRNS {0, 128} gives index 0
            // opacity 0, index 1 opacity 128, index 5 opacity 255. Samples are bytes, so any index
            // stays inside the table.
            uint8_t lut[256];
            std::fill(std::begin(lut), std::end(lut), uint8_t{255});
            std::memcpy(lut, h->trans, static_cast<size_t>(h->numTrans));
            const uint8_t* s = img.Samples();
            uint8_t* a = img.MutableOpacity().data();
            for (size_t i = 0; i < pixels; ++i) a[i] = lut[s[i]];
        }
    } else if (h->layout == Layout::Index) {
        // A ramp where entry i is grey level i, so the stored grey levels work as palette indices.
        auto& pal = img.MutablePalette();
        pal.resize(256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(i);
            pal[i] = Rgb{v, v, v};
        }
    }
    return img;
}

}  // namespace detail

std::optional<Argb32Picture> DecodePngArgb32(std::span<const uint8_t> bytes,
                                             const DecodeLimits& limits) {
    // The B, G, R, A bytes only read as the documented word on little-endian machines.
    static_assert(std::endian::native == std::endian::little,
                  "B, G, R, A bytes make the a << 24 | r << 16 | g << 8 | b word");
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return std::nullopt;
    // The adjusted limits are used both for libpng's dimension limits and for the size check.
    const DecodeLimits lim = detail::Effective(limits);
    ReadHolder r;
    MemoryInput in{bytes.data(), bytes.size(), 0};
    if (!StartReading(r, in, lim)) return std::nullopt;
    png_uint_32 width = 0, height = 0;
    int bytesPerPixel = 0;
    // The size check counts the bytes DecodePng would keep, not the four written here, so the two
    // decoders refuse the same pictures.
    if (!GuardedReadArgbHeader(r.png, r.info, &width, &height, &bytesPerPixel) ||
        !detail::SizeAllowed(width, height, bytesPerPixel, lim)) {
        return std::nullopt;
    }
    Argb32Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // Zero-filled here, then overwritten row by row by libpng.
    picture.pixels.resize(static_cast<size_t>(width) * height);
    // Each row pointer addresses width words, which the header check guarantees is libpng's row
    // width in bytes.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] =
            reinterpret_cast<png_bytep>(picture.pixels.data() + static_cast<size_t>(y) * width);
    if (!GuardedReadImage(r.png, rows.data())) return std::nullopt;
    return picture;
}

bool EncodePng(const Image& image, std::vector<uint8_t>& out) {
    // Cleared first, so every failure below leaves out empty.
    out.clear();
    if (!image.IsValid()) return false;
    const int width = image.Width();
    const int height = image.Height();
    // Any depth other than 24 means one palette index per pixel.
    const bool palette = image.BitsPerPixel() != 24;
    const bool plane = image.HasOpacity();
    const std::optional<int> key = image.ColourKey();

    auto plan = std::make_unique<WritePlan>();
    plan->width = static_cast<png_uint_32>(width);
    plan->height = static_cast<png_uint_32>(height);
    plan->numPalette = 0;
    plan->numTrans = 0;
    plan->bitDepth = 8;

    // Palette images keep their palette unless a per-pixel plane needs a full alpha channel.
    const bool writePalette = palette && !plane;
    if (writePalette) {
        const uint8_t* s = image.Samples();
        const size_t pixels = static_cast<size_t>(width) * height;
        // The image is valid, so there is at least one sample to take the maximum of.
        int maxIndex = *std::max_element(s, s + pixels);
        // Only keys that can be palette indices, 0 to 255, are honoured.
        const bool keyed = key && *key >= 0 && *key < 256;
        if (keyed) maxIndex = std::max(maxIndex, *key);
        const int depth = image.BitsPerPixel();
        // The image's depth is kept when every index fits it, otherwise 8 bits. Example: a 4-bit
        // image with key 20 gives 20 >= 16, so 8 bits.
        plan->bitDepth = maxIndex < (1 << depth) ? depth : 8;
        const auto& pal = image.Palette();
        // Every index used must name a palette entry; missing ones are black.
        plan->numPalette =
            std::max<int>(maxIndex + 1, static_cast<int>(std::min<size_t>(pal.size(), 256)));
        // A palette may not have more entries than the depth can name. Example: a 1-bit image with
        // a 16-entry palette writes 2 entries.
        plan->numPalette = std::min(plan->numPalette, 1 << plan->bitDepth);
        for (int i = 0; i < plan->numPalette; ++i) {
            const Rgb c = static_cast<size_t>(i) < pal.size() ? pal[i] : Rgb{};
            plan->palette[i] = png_color{c.r, c.g, c.b};
        }
        if (keyed) {
            // Example: key 3 writes tRNS {255, 255, 255, 0}, leaving every other index opaque.
            plan->numTrans = *key + 1;
            std::fill(plan->trans, plan->trans + plan->numTrans, uint8_t{255});
            plan->trans[*key] = 0;
        }
        plan->colorType = PNG_COLOR_TYPE_PALETTE;
    } else {
        // Pictures with an opacity plane are written with a full alpha channel, the rest as plain
        // RGB.
        plan->colorType =
            (plane || (palette && key)) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    }

    WriteHolder w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    // Reserved up front to cut down on regrowth while libpng appends chunks.
    out.reserve(size_t{64} << 10);
    png_set_write_fn(w.png, &out, WriteToVector, FlushNothing);
    if (!GuardedWriteHeader(w.png, w.info, plan.get())) {
        out.clear();
        return false;
    }

    // Palette indices and plane-less 24-bit samples are already in the written layout, so their
    // rows go to libpng unchanged.
    const bool direct = writePalette || (!palette && !plane);
    std::vector<uint8_t> row;
    if (!direct) row.resize(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = image.Samples() + static_cast<size_t>(y) * image.RowBytes();
        if (!direct) {
            // GetPixel resolves the palette colour and the opacity, including opacity 0 for key
            // pixels.
            if (palette) {
                for (int x = 0; x < width; ++x) {
                    const Pixel p = image.GetPixel(x, y);
                    row[4 * x] = p.r;
                    row[4 * x + 1] = p.g;
                    row[4 * x + 2] = p.b;
                    row[4 * x + 3] = p.a;
                }
            } else {
                // A 24-bit picture with a plane: its colour and opacity are interleaved into RGBA
                // for the row.
                const uint8_t* a = image.Opacity().data() + static_cast<size_t>(y) * width;
                for (int x = 0; x < width; ++x) {
                    row[4 * x] = src[3 * x];
                    row[4 * x + 1] = src[3 * x + 1];
                    row[4 * x + 2] = src[3 * x + 2];
                    row[4 * x + 3] = a[x];
                }
            }
            src = row.data();
        }
        if (!GuardedWriteRow(w.png, src)) {
            out.clear();
            return false;
        }
    }
    // Finishes the stream; out is only complete once this succeeds.
    if (!GuardedWriteEnd(w.png, w.info)) {
        out.clear();
        return false;
    }
    return true;
}

// Flow: the file is opened first, encoded in memory, then written in one go.
bool EncodePngFile(const Image& image, const std::string& path) {
    // The file is created (or truncated) before anything else, as callers expect an empty
    // file to stand for a picture that could not be encoded.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    bool ok = EncodePng(image, bytes);
    // Nothing is written when encoding failed, so the file stays empty.
    if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // A close that fails, for instance when buffered bytes cannot be flushed, also makes the
    // result false.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace kv::image
