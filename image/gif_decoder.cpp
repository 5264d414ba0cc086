// GIF reading: the first frame on its logical screen, with global or local colour table,
// interlacing, and the transparent index of its graphic control extension as colour key.
#include <algorithm>
#include <array>

#include "image/codec.h"

namespace kv::image::detail {
namespace {

// Logical screen descriptor, after the 6-byte signature.
constexpr size_t kScreenWidth = 6, kScreenHeight = 8, kScreenFlags = 10, kBackground = 11;
constexpr size_t kScreenEnd = 13;
static_assert(kBackground + 2 == kScreenEnd, "background index and aspect end the descriptor");
// Image descriptor, relative to its 0x2C introducer.
constexpr size_t kFrameLeft = 1, kFrameTop = 3, kFrameWidth = 5, kFrameHeight = 7;
constexpr size_t kFrameFlags = 9, kFrameEnd = 10;
static_assert(kFrameFlags + 1 == kFrameEnd, "flags end the image descriptor");

constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

// Skips a chain of data sub-blocks starting at p; false when the file ends inside it.
bool SkipSubBlocks(const ByteReader& in, size_t& p) {
    for (;;) {
        uint8_t len;
        if (!in.U8(p, len)) return false;
        ++p;
        if (len == 0) return true;
        if (!in.Has(p, len)) return false;
        p += len;
    }
}

// Feeds the LZW decoder the bytes of the sub-blocks one at a time.
class SubBlockStream {
public:
    SubBlockStream(const ByteReader& in, size_t p) : m_in(in), m_p(p) {}
    // False at the terminating empty block; m_broken tells whether the file ended first.
    bool Next(uint8_t& b) {
        if (m_left == 0) {
            if (m_ended) return false;
            uint8_t len;
            if (!m_in.U8(m_p, len) || (len > 0 && !m_in.Has(m_p + 1, len))) {
                m_ended = m_broken = true;
                return false;
            }
            ++m_p;
            if (len == 0) {
                m_ended = true;
                return false;
            }
            m_left = len;
        }
        m_in.U8(m_p, b);
        ++m_p;
        --m_left;
        return true;
    }
    // Consumes whatever the decoder left, up to the terminator.
    bool Finish() {
        if (m_broken) return false;
        if (m_ended) return true;
        m_p += m_left;
        m_left = 0;
        return SkipSubBlocks(m_in, m_p);
    }

private:
    const ByteReader& m_in;
    size_t m_p;
    size_t m_left = 0;
    bool m_ended = false;
    bool m_broken = false;
};

// Decodes LZW codes into out[0 .. count). Stops at the end code, at an invalid code or when
// the data runs out; pixels not reached keep their value. Every code is read from the input
// and emits at most 4096 pixels into a bounded output, so the loop always ends.
void DecodeLzw(SubBlockStream& s, int minCodeSize, uint8_t* out, size_t count) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<uint16_t, kTableSize> prefix{};
    std::array<uint8_t, kTableSize> suffix{};
    std::array<uint8_t, kTableSize> first{};
    std::array<uint8_t, kTableSize + 1> stack{};
    for (int i = 0; i < clear; ++i) {
        suffix[i] = static_cast<uint8_t>(i);
        first[i] = static_cast<uint8_t>(i);
    }
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int prev = -1;
    uint32_t bits = 0;
    int nbits = 0;
    size_t written = 0;

    while (written < count) {
        while (nbits < codeSize) {
            uint8_t b = 0;
            if (!s.Next(b)) return;
            bits |= static_cast<uint32_t>(b) << nbits;
            nbits += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        nbits -= codeSize;

        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) return;
        if (prev < 0) {
            if (code >= clear) return;  // the first code after a clear must be a literal
            out[written++] = static_cast<uint8_t>(code);
            prev = code;
            continue;
        }
        int cur;
        size_t depth = 0;
        if (code < next) {
            cur = code;
        } else if (code == next && next < kTableSize) {
            // The code being defined right now: previous string plus its own first byte.
            stack[depth++] = first[prev];
            cur = prev;
        } else {
            return;  // not a code the encoder could have sent
        }
        while (cur >= clear) {
            stack[depth++] = suffix[cur];
            cur = prefix[cur];
        }
        stack[depth++] = static_cast<uint8_t>(cur);
        const uint8_t head = static_cast<uint8_t>(cur);
        while (depth > 0 && written < count) out[written++] = stack[--depth];

        if (next < kTableSize) {
            prefix[next] = static_cast<uint16_t>(prev);
            suffix[next] = head;
            first[next] = first[prev];
            ++next;
            if (next == (1 << codeSize) && codeSize < kMaxCodeBits) ++codeSize;
        }
        prev = code;
    }
}

std::vector<Rgb> ReadTable(const ByteReader& in, size_t p, size_t entries) {
    std::vector<Rgb> t(entries);
    for (size_t i = 0; i < entries; ++i) {
        const auto e = in.Slice(p + 3 * i, 3);
        t[i] = Rgb{e[0], e[1], e[2]};
    }
    return t;
}

int BitsFor(int entries) { return entries <= 2 ? 1 : entries <= 16 ? 4 : 8; }

}  // namespace

std::optional<Image> DecodeGif(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    const ByteReader in(bytes);
    if (bytes.size() < kScreenEnd || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F' ||
        bytes[3] != '8')
        return std::nullopt;
    uint16_t screenW, screenH;
    uint8_t flags, background;
    in.U16(kScreenWidth, screenW);
    in.U16(kScreenHeight, screenH);
    in.U8(kScreenFlags, flags);
    in.U8(kBackground, background);

    size_t p = kScreenEnd;
    std::vector<Rgb> global;
    if (flags & 0x80) {
        const size_t entries = size_t{2} << (flags & 7);
        if (!in.Has(p, 3 * entries)) return std::nullopt;
        global = ReadTable(in, p, entries);
        p += 3 * entries;
    }

    int transparent = -1;  // index from the graphic control extension, -1 for none
    for (;;) {
        uint8_t block;
        if (!in.U8(p, block)) return std::nullopt;  // no frame before the end
        ++p;
        if (block == kTrailer) return std::nullopt;
        if (block == kExtension) {
            uint8_t label;
            if (!in.U8(p, label)) return std::nullopt;
            ++p;
            uint8_t len, gflags, index;
            if (label == kGraphicControl && in.U8(p, len) && len >= 4 && in.U8(p + 1, gflags) &&
                in.U8(p + 4, index)) {
                // Only the extension just before the frame counts.
                transparent = (gflags & 1) ? index : -1;
            }
            if (!SkipSubBlocks(in, p)) return std::nullopt;
            continue;
        }
        if (block != kImage) return std::nullopt;
        break;
    }

    const size_t desc = p - 1;
    uint16_t left, top, fw, fh;
    uint8_t fflags;
    if (!in.U16(desc + kFrameLeft, left) || !in.U16(desc + kFrameTop, top) ||
        !in.U16(desc + kFrameWidth, fw) || !in.U16(desc + kFrameHeight, fh) ||
        !in.U8(desc + kFrameFlags, fflags))
        return std::nullopt;
    p = desc + kFrameEnd;
    std::vector<Rgb> table = global;
    if (fflags & 0x80) {
        const size_t entries = size_t{2} << (fflags & 7);
        if (!in.Has(p, 3 * entries)) return std::nullopt;
        table = ReadTable(in, p, entries);
        p += 3 * entries;
    }
    if (table.empty()) {
        // No colour table at all: a grey ramp is as good a guess as any.
        table.resize(256);
        for (int i = 0; i < 256; ++i)
            table[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    }
    uint8_t minCodeSize;
    if (!in.U8(p, minCodeSize) || minCodeSize < 1 || minCodeSize > 8) return std::nullopt;
    ++p;

    // The picture is the logical screen; a screen of size 0 takes the frame's extent.
    int64_t width = screenW, height = screenH;
    if (width == 0 || height == 0) {
        width = int64_t{left} + fw;
        height = int64_t{top} + fh;
    }
    if (fw == 0 || fh == 0) return std::nullopt;
    if (!SizeAllowed(width, height, 1, limits) || !SizeAllowed(fw, fh, 1, limits))
        return std::nullopt;

    // The frame is decoded on its own, then placed on the screen, clipped.
    std::vector<uint8_t> frame(static_cast<size_t>(fw) * fh, 0);
    SubBlockStream stream(in, p);
    DecodeLzw(stream, minCodeSize, frame.data(), frame.size());
    if (!stream.Finish()) return std::nullopt;  // the file ends inside the frame

    Image img = Image::MakeUninitialized(static_cast<int>(width), static_cast<int>(height), 8);
    if (!img.IsValid()) return std::nullopt;
    // Outside the frame: transparent when the frame has a transparent index, else background.
    const uint8_t fill = transparent >= 0 ? static_cast<uint8_t>(transparent) : background;
    uint8_t* samples = img.Samples();
    std::fill(samples, samples + static_cast<size_t>(width) * height, fill);

    // Interlaced frames store rows 0, 8, 16, ... then 4, 12, ..., then 2, 6, ..., then 1, 3, ...
    const int fh32 = fh;
    std::vector<int> rowOf(static_cast<size_t>(fh32));
    if (fflags & 0x40) {
        int i = 0;
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < fh32; y += kStep[pass]) rowOf[i++] = y;
    } else {
        for (int y = 0; y < fh32; ++y) rowOf[y] = y;
    }
    const int64_t copyW = std::max<int64_t>(0, std::min<int64_t>(fw, width - left));
    int maxIndex = fill;
    for (int i = 0; i < fh32; ++i) {
        const int64_t y = int64_t{top} + rowOf[i];
        if (y >= height || copyW == 0) continue;
        const uint8_t* src = frame.data() + static_cast<size_t>(i) * fw;
        std::copy(src, src + copyW, samples + static_cast<size_t>(y * width + left));
    }
    for (uint8_t v : frame) maxIndex = std::max<int>(maxIndex, v);

    // Depth from the table size, widened when the data uses indices past it.
    const int bpp = std::max(BitsFor(static_cast<int>(table.size())), BitsFor(maxIndex + 1));
    if (bpp != 8) {
        Image narrow = Image::Make(img.Width(), img.Height(), bpp);
        if (!narrow.IsValid()) return std::nullopt;
        std::copy(samples, samples + static_cast<size_t>(width) * height, narrow.Samples());
        img = std::move(narrow);
    }
    img.MutablePalette() = std::move(table);
    if (transparent >= 0) img.SetColourKey(transparent);
    return img;
}

}  // namespace kv::image::detail
