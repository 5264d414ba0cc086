// One file of every variant the decoders support, made in code: the set the reference
// comparison runs over (and the fuzz seeds were made from).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace kv::image::test {

// One generated file: a name whose extension gives the format, and the encoded bytes.
struct SampleFile {
    std::string name;  // extension tells the format
    std::vector<uint8_t> bytes;
};

// n colours, each taking its r, g and b from the low three bytes of Mix(i + 77).
inline std::vector<Rgb> SamplePalette(int n) {
    std::vector<Rgb> p;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = Mix(static_cast<uint32_t>(i) + 77);
        p.push_back(Rgb{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16)});
    }
    return p;
}

// Builds every sample in a fixed order; the names are distinct, and the comparison test uses them
// as labels.
inline std::vector<SampleFile> SampleFiles() {
    std::vector<SampleFile> out;
    // Odd sizes, so rows of small depths end part-way through a byte and BMP rows need padding.
    constexpr int W = 37, H = 23;

    // BMP: every depth, with and without masks, both row orders, OS/2 headers, RLE.
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            BmpFixture s;
            s.width = W;
            // A negative BMP height marks rows stored top to bottom.
            s.height = topDown ? -H : H;
            s.bpp = static_cast<uint16_t>(bpp);
            // Indexed depths get a palette with every possible entry, so any index in the pixel
            // data is in range.
            if (bpp <= 8) s.palette = SamplePalette(1 << bpp);
            s.pixels = BmpRows(W, H, bpp, [&](int x, int r) {
                const uint32_t v = Mix(static_cast<uint32_t>(x * 7 + r * 131));
                return bpp == 32 ? (v & 0xFFFFFF) : v;  // 32 bits: fourth byte 0 everywhere
            });
            out.push_back(
                {"win" + std::to_string(bpp) + (topDown ? "_topdown" : "") + ".bmp", WriteBmp(s)});
        }
    }
    // The 12-byte and 64-byte headers are the two OS/2 layouts; each gets the same depths.
    for (uint32_t header : {12u, 64u}) {
        for (int bpp : {1, 4, 8, 24}) {
            BmpFixture s;
            s.headerSize = header;
            s.width = W;
            s.height = H;
            s.bpp = static_cast<uint16_t>(bpp);
            if (bpp <= 8) s.palette = SamplePalette(1 << bpp);
            s.pixels = BmpRows(W, H, bpp,
                               [](int x, int r) { return Mix(static_cast<uint32_t>(x + r * 40)); });
            out.push_back({"os2_" + std::to_string(header) + "_" + std::to_string(bpp) + ".bmp",
                           WriteBmp(s)});
        }
    }
    {
        BmpFixture s;
        s.width = W;
        s.height = H;
        s.bpp = 16;
        // Compression 3 takes its channels from the masks; here red, green and blue are 5-6-5.
        s.compression = 3;
        s.masks = {0xF800, 0x07E0, 0x001F};
        s.pixels =
            BmpRows(W, H, 16, [](int x, int r) { return Mix(static_cast<uint32_t>(x * 3 + r)); });
        out.push_back({"bitfields565.bmp", WriteBmp(s)});
        // A 56-byte header with four masks: red in the lowest byte and a zero alpha mask, so the
        // fourth byte carries no opacity.
        s.headerSize = 56;
        s.bpp = 32;
        s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
        s.pixels =
            BmpRows(W, H, 32, [](int x, int r) { return Mix(static_cast<uint32_t>(x * 5 + r)); });
        out.push_back({"bitfields32_v3.bmp", WriteBmp(s)});
        // A 124-byte header whose masks include alpha in the top byte.
        s.headerSize = 124;
        s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        // Straight colours: keep them no brighter than their opacity would allow premultiplied.
        s.pixels = BmpRows(W, H, 32, [](int x, int r) {
            // The top byte is forced to 0xFF, so every pixel is opaque.
            return 0xFF000000u | (Mix(static_cast<uint32_t>(x + r)) & 0xFFFFFF);
        });
        out.push_back({"v5_alpha_opaque.bmp", WriteBmp(s)});
        s.pixels = BmpRows(
            W, H, 32, [](int x, int) { return static_cast<uint32_t>(x * 7) << 24 | 0x80FF40; });
        out.push_back({"v5_alpha.bmp", WriteBmp(s)});
        // The same pixels with a 40-byte header, no compression and no masks; only the fourth byte
        // of each pixel can give opacity.
        s.headerSize = 40;
        s.compression = 0;
        s.masks.clear();
        out.push_back({"win32_alpha.bmp", WriteBmp(s)});
    }
    {
        // RLE8 and RLE4 streams made of encoded runs, absolute runs and end-of-line codes.
        for (int bpp : {8, 4}) {
            BmpFixture s;
            s.width = W;
            s.height = H;
            s.bpp = static_cast<uint16_t>(bpp);
            // Compression 1 is RLE8 and 2 is RLE4.
            s.compression = bpp == 8 ? 1 : 2;
            s.palette = SamplePalette(1 << bpp);
            const int colours = 1 << bpp;
            for (int r = 0; r < H; ++r) {
                int x = 0;
                while (x < W) {
                    // Runs are 3 to 11 pixels long and cut to what is left of the row: x = 0, r =
                    // 0 gives min(37, 3) = 3.
                    const int n = std::min(W - x, 3 + (x + r) % 9);
                    const uint8_t v =
                        static_cast<uint8_t>(Mix(static_cast<uint32_t>(x + r * 64)) % colours);
                    // An encoded run is a count and a value; for RLE4 the value byte holds two
                    // nibbles, v and v + 1, which alternate along the run.
                    if ((x + r) % 2 == 0 || n < 3) {  // absolute runs need 3 pixels or more
                        s.pixels.push_back(static_cast<uint8_t>(n));
                        s.pixels.push_back(
                            bpp == 8 ? v : static_cast<uint8_t>(v << 4 | ((v + 1) % 16)));
                    } else {
                        // An absolute run is 0, the count, then the literal bytes.
                        s.pixels.push_back(0);
                        s.pixels.push_back(static_cast<uint8_t>(n));
                        // RLE4 packs two pixels a byte, so n = 5 needs 3 bytes.
                        const int bytes = bpp == 8 ? n : (n + 1) / 2;
                        for (int i = 0; i < bytes; ++i)
                            s.pixels.push_back(
                                static_cast<uint8_t>(Mix(static_cast<uint32_t>(i * 3 + x + r))));
                        // Padding keeps an absolute run's data an even number of bytes long.
                        if (bytes % 2) s.pixels.push_back(0);
                    }
                    x += n;
                }
                // 0, 0 ends each row.
                s.pixels.push_back(0);
                s.pixels.push_back(0);
            }
            // 0, 1 ends the bitmap.
            s.pixels.push_back(0);
            s.pixels.push_back(1);
            out.push_back({"rle" + std::to_string(bpp) + ".bmp", WriteBmp(s)});
        }
    }

    // GIF: table sizes, a full code table, local table, interlacing, transparency.
    struct G {
        const char* name;
        int colours;
        bool local, interlace;
        int transparent;
        bool clearWhenFull;
    };
    // full and full_no_clear differ only in clearWhenFull.
    for (G g :
         {G{"two", 2, false, false, -1, true}, G{"sixteen_interlaced", 16, false, true, -1, true},
          G{"full", 256, false, false, -1, true}, G{"full_no_clear", 256, false, false, -1, false},
          G{"local_transparent", 64, true, false, 5, true},
          G{"local_interlaced_transparent", 128, true, true, 0, true}}) {
        GifFixture s;
        s.width = 97;
        s.height = 61;
        s.global = SamplePalette(g.colours);
        s.clearWhenFull = g.clearWhenFull;
        GifFrame f;
        f.width = 97;
        f.height = 61;
        f.interlace = g.interlace;
        f.transparent = g.transparent;
        // The local table is one entry longer than the global table, so the files differ from
        // those using the global table alone.
        if (g.local) f.local = SamplePalette(g.colours + 1);
        // Every seventh pixel takes a mixed index; the others take their row number, so most rows
        // are uniform. All indices stay below the colour count.
        for (int i = 0; i < 97 * 61; ++i)
            f.indices.push_back(static_cast<uint8_t>(
                (i % 7 == 0 ? Mix(static_cast<uint32_t>(i)) : i / 97) % g.colours));
        s.frames = {f};
        // A second frame that must not show.
        GifFrame second = f;
        // The second frame shifts each index by one, so showing it would change every pixel.
        for (auto& v : second.indices) v = static_cast<uint8_t>((v + 1) % g.colours);
        s.frames.push_back(second);
        out.push_back({std::string(g.name) + ".gif", WriteGif(s)});
    }

    {
        // A first frame smaller than the screen, with and without a transparent index.
        for (int transparent : {-1, 3}) {
            GifFixture s;
            s.width = 40;
            s.height = 30;
            // Background index 2; the frame covers x 5 to 24 and y 7 to 17 of the 40 x 30 screen.
            s.background = 2;
            s.global = SamplePalette(8);
            GifFrame f;
            f.left = 5;
            f.top = 7;
            f.width = 20;
            f.height = 11;
            f.transparent = transparent;
            // Indices cycle 0 to 7, so index 3, the transparent one in the second file, appears in
            // the frame.
            for (int i = 0; i < 20 * 11; ++i) f.indices.push_back(static_cast<uint8_t>(i % 8));
            s.frames = {f};
            out.push_back(
                {std::string("small_frame") + (transparent >= 0 ? "_transparent" : "") + ".gif",
                 WriteGif(s)});
        }
    }

    // PNG: every colour type and depth, tRNS, interlacing.
    struct P {
        // Colour types as in PNG: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha.
        int colorType, depth;
        bool interlace, trns;
    };
    for (P p :
         {P{0, 1, false, false}, P{0, 2, false, false}, P{0, 4, false, false}, P{0, 8, false, true},
          P{0, 16, true, false}, P{2, 8, false, false}, P{2, 8, false, true},
          P{2, 16, false, false}, P{3, 1, false, false}, P{3, 2, true, false}, P{3, 4, false, true},
          P{3, 8, false, true}, P{4, 8, false, false}, P{4, 16, false, false},
          P{6, 8, false, false}, P{6, 8, true, false}, P{6, 16, false, false}}) {
        PngFixture s;
        s.width = W;
        s.height = H;
        s.colorType = p.colorType;
        s.bitDepth = p.depth;
        s.interlace = p.interlace;
        const int ch = p.colorType == 0 || p.colorType == 3 ? 1
                       : p.colorType == 4                   ? 2
                       : p.colorType == 2                   ? 3
                                                            : 4;
        if (p.colorType == 3) {
            s.palette.clear();
            for (const Rgb& c : SamplePalette(1 << p.depth))
                s.palette.push_back(png_color{c.r, c.g, c.b});
            if (p.trns)
                for (int i = 0; i < (1 << p.depth) / 2; ++i)
                    s.trans.push_back(static_cast<uint8_t>(i * 255 / ((1 << p.depth) / 2)));
        } else if (p.trns) {
            s.hasTransColor = true;
            // In rows where y % 3 == 0 every byte is masked to 0 or 1, so samples equal to these
            // key values can occur there.
            s.transColor.gray = s.transColor.red = 1;
            s.transColor.green = s.transColor.blue = 0;
        }
        for (int y = 0; y < H; ++y) {
            // Raw mixed bytes are valid samples; for palette files every index fits in the full
            // palette.
            std::vector<uint8_t> row((static_cast<size_t>(W) * ch * p.depth + 7) / 8);
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<uint8_t>(Mix(static_cast<uint32_t>(i + y * 1000)) &
                                              (y % 3 ? 0xFF : 0x01));
            s.rows.push_back(row);
        }
        out.push_back({"type" + std::to_string(p.colorType) + "_" + std::to_string(p.depth) +
                           (p.interlace ? "_interlaced" : "") + (p.trns ? "_trns" : "") + ".png",
                       WritePng(s)});
    }

    // JPEG: grey, colour, progressive.
    for (int comp : {1, 3}) {
        for (bool prog : {false, true}) {
            JpegFixture s;
            s.width = 61;
            s.height = 45;
            s.components = comp;
            s.progressive = prog;
            s.quality = 85;
            // The sum reaches 240 + 132 + 50 = 422 and wraps mod 256, so the colour picture has
            // sharp jumps as well as ramps.
            for (int y = 0; y < 45; ++y)
                for (int x = 0; x < 61; ++x)
                    for (int c = 0; c < comp; ++c)
                        s.samples.push_back(static_cast<uint8_t>((x * 4 + y * 3 + c * 50) % 256));
            out.push_back(
                {std::string(comp == 1 ? "grey" : "colour") + (prog ? "_progressive" : "") + ".jpg",
                 WriteJpeg(s)});
        }
    }
    return out;
}

}  // namespace kv::image::test
