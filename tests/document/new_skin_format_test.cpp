// A new default skin, saved and read back byte by byte at literal offsets, without the
// document's record structs: the file format as another reader sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/default_images.h"
#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "skin_test_util.h"

namespace kv::document {
namespace {

using namespace testing;

// One expected number at a byte offset inside a section found by Unpack.
struct Field {
    uint16_t section;  // 0xFFFF: the file header
    uint32_t offset;
    int width;  // 2 or 4; negative for signed
    // int64 holds both unsigned 32-bit values such as 0xFFE8863E and negative signed ones.
    int64_t value;
};

TEST(NewSkinFormat, HeaderAndDirectory) {
    const std::vector<uint8_t> file = NewSkinFile();
    const Unpacked u = Unpack(file);
    const auto& h = u.header;
    EXPECT_EQ(U32(h, 0), 0x0815B506u);
    EXPECT_EQ(U16(h, 4), 1);  // revision
    EXPECT_EQ(U16(h, 6), 2);  // format version
    EXPECT_EQ(U16(h, 8), 1);  // images in blob
    // 29 directory entries: the 6 layouts and 23 pictures checked below.
    EXPECT_EQ(U16(h, 10), 29);
    EXPECT_EQ(U32(h, 12), u.blob.size());
    EXPECT_EQ(std::string(h.begin() + 16, h.begin() + 48), "d7a9c07732d2957eb53a6f434ef35fa8");
    // Text fields are 32 UTF-16 units, 64 bytes each, so they sit at 48, 112, 176 and 240; the
    // 128-unit field at 304 ends at 560, where the digest starts.
    EXPECT_EQ(Text(h, 48, 32), u"Korvane输入法");
    EXPECT_EQ(Text(h, 112, 32), u"Author");
    EXPECT_EQ(Text(h, 176, 32), FormatToday());
    EXPECT_EQ(Text(h, 240, 32), u"");
    EXPECT_EQ(Text(h, 304, 128), u"");
    // Name, author and date are joined with no separator; changing any of them changes the digest.
    const std::u16string signed_text = u"Korvane输入法Author" + FormatToday();
    EXPECT_EQ(std::string(h.begin() + 560, h.begin() + 592), ComputeTextDigest(signed_text));
    // Bytes 592 to 655 are zero; the header ends at 656.
    for (size_t i = 592; i < 656; ++i) ASSERT_EQ(h[i], 0) << "reserved byte " << i;

    // Layouts 0, 1, 2, 3, 6, 5, then the pictures in slot order.
    const struct {
        // Directory entries are 12 bytes: u16 index, u16 kind (0 for the layouts, 1 for the
        // pictures), u32 offset from the data start and u32 size.
        uint16_t index, kind;
        uint32_t size;
    } layouts[] = {{0, 0, 576}, {1, 0, 576}, {2, 0, 608}, {3, 0, 608}, {6, 0, 444}, {5, 0, 24}};
    const int pictures[] = {9,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                            22, 23, 61, 62, 63, 64, 65, 66, 67, 68, 79};
    // Offsets run on without gaps: the layouts end at 576+576+608+608+444+24 = 2836, where slot
    // 9's picture begins.
    uint32_t offset = 0;
    size_t at = 0;
    for (const auto& l : layouts) {
        EXPECT_EQ(U16(u.blob, at), l.index);
        EXPECT_EQ(U16(u.blob, at + 2), l.kind);
        EXPECT_EQ(U32(u.blob, at + 4), offset);
        EXPECT_EQ(U32(u.blob, at + 8), l.size) << "layout " << l.index;
        offset += l.size;
        at += 12;
    }
    for (int slot : pictures) {
        const auto bytes = DefaultSlotImage(slot);
        ASSERT_FALSE(bytes.empty()) << slot;
        EXPECT_EQ(U16(u.blob, at), slot);
        EXPECT_EQ(U16(u.blob, at + 2), 1);
        EXPECT_EQ(U32(u.blob, at + 4), offset);
        EXPECT_EQ(U32(u.blob, at + 8), bytes.size());
        // Each picture is stored byte for byte as DefaultSlotImage returns it.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), u.blob.begin() + u.DataStart() + offset))
            << "picture " << slot;
        offset += static_cast<uint32_t>(bytes.size());
        at += 12;
    }
    // The data ends exactly at the blob's end, with nothing after it.
    EXPECT_EQ(u.DataStart() + offset, u.blob.size());
}

TEST(NewSkinFormat, EveryLayoutField) {
    const Unpacked u = Unpack(NewSkinFile());
    // Offsets inside each section; records follow the head and the child directory.
    const uint32_t w = 48 + 4 * 12;  // first record of a one-window layout
    // 128 plus the same 480 bytes of children gives the split layouts' 608.
    const uint32_t s = 80 + 4 * 12;  // of a split layout
    // 84 plus three 92-byte children and one of 84 gives the status bar's 444; the six 4-byte
    // cloud fields make section 5's 24.
    const uint32_t b = 36 + 4 * 12;  // of the status bar
    // clang-format off
    std::vector<Field> fields = {
        // Cloud images.
        {5, 0, 4, 19}, {5, 4, 4, 20}, {5, 8, 4, 21}, {5, 12, 4, 22}, {5, 16, 4, 23}, {5, 20, -4, -1},
        // Status bar head and children 38, 39, 40, 48.
        {6, 0, 4, 0}, {6, 4, 2, 0}, {6, 6, 2, 0}, {6, 8, 2, 35}, {6, 10, 2, 4}, {6, 12, 4, 0},
        {6, 16, 4, 0}, {6, 20, 4, 0}, {6, 24, 2, 128}, {6, 26, 2, 27}, {6, 28, 4, 61},
        {6, 32, 4, 4},
        {6, 36, 2, 38}, {6, 38, 2, 13}, {6, 40, 4, 0}, {6, 44, 4, 92},
        {6, 48, 2, 39}, {6, 50, 2, 13}, {6, 52, 4, 92}, {6, 56, 4, 92},
        {6, 60, 2, 40}, {6, 62, 2, 13}, {6, 64, 4, 184}, {6, 68, 4, 92},
        {6, 72, 2, 48}, {6, 74, 2, 11}, {6, 76, 4, 276}, {6, 80, 4, 84},
        {6, b + 0, 4, 0}, {6, b + 4, 2, 32}, {6, b + 6, 2, 2}, {6, b + 8, 2, 22}, {6, b + 10, 2, 22},
        {6, b + 12, 4, 62}, {6, b + 16, 4, 63}, {6, b + 20, 4, 64}, {6, b + 24, 4, 3},
        {6, b + 92 + 4, 2, 55}, {6, b + 92 + 12, 4, 65}, {6, b + 92 + 16, 4, 66},
        {6, b + 92 + 20, 4, 0}, {6, b + 92 + 24, 4, 2},
        {6, b + 184 + 4, 2, 78}, {6, b + 184 + 12, 4, 67}, {6, b + 184 + 16, 4, 68},
        {6, b + 184 + 24, 4, 2},
        {6, b + 276 + 0, 4, 0}, {6, b + 276 + 4, 2, 101}, {6, b + 276 + 6, 2, 2},
        {6, b + 276 + 8, 2, 22}, {6, b + 276 + 10, 2, 22}, {6, b + 276 + 12, 4, 79},
        {6, b + 276 + 16, 4, 0},
    };
    for (uint16_t l : {0, 1}) {
        // v is true only for layout 1 here (and 3 below), where each conditional value takes its
        // first alternative.
        const bool v = l == 1;
        const std::vector<Field> window = {
            {l, 0, -2, 0}, {l, 2, -2, 5}, {l, 4, 4, 0}, {l, 8, 2, 4}, {l, 10, 2, 7},
            {l, 12, 2, 4}, {l, 14, 2, 4}, {l, 16, 4, 0}, {l, 20, 4, 0}, {l, 24, 4, 0},
            {l, 28, 4, 0xFFE8863E}, {l, 32, 4, 0xFF1434DE}, {l, 36, 4, 0xFFBEBEBE},
            {l, 40, 4, v ? 10 : 9}, {l, 44, 4, 4},
            {l, 48, 2, 3}, {l, 50, 2, 7}, {l, 52, 4, 0}, {l, 56, 4, 156},
            {l, 60, 2, 4}, {l, 62, 2, 8}, {l, 64, 4, 156}, {l, 68, 4, 156},
            {l, 72, 2, 0}, {l, 74, 2, 12}, {l, 76, 4, 312}, {l, 80, 4, 84},
            {l, 84, 2, 1}, {l, 86, 2, 12}, {l, 88, 4, 396}, {l, 92, 4, 84},
            // Composition text.
            {l, w + 0, 4, 0}, {l, w + 4, 2, 9}, {l, w + 6, 2, 5}, {l, w + 8, 2, 11},
            {l, w + 10, 2, 70}, {l, w + 140, 4, 16}, {l, w + 144, 4, 16}, {l, w + 148, 4, 0},
            {l, w + 152, 4, 0xFFC76B1A},
            // Candidate list.
            {l, w + 156 + 4, 2, 8}, {l, w + 156 + 6, 2, v ? 25 : 12}, {l, w + 156 + 8, 2, 11},
            {l, w + 156 + 10, 2, v ? 50 : 35}, {l, w + 156 + 140, 4, 16},
            {l, w + 156 + 144, 4, 16}, {l, w + 156 + 152, 4, 0xFFE47A1C},
            // Right and left page buttons.
            {l, w + 312, 4, v ? 6 : 8}, {l, w + 316, -2, v ? 26 : 17}, {l, w + 318, -2, v ? 22 : 25},
            {l, w + 320, 2, 6}, {l, w + 322, 2, 10}, {l, w + 324, 4, 16}, {l, w + 328, 4, 0},
            {l, w + 396, 4, v ? 6 : 8}, {l, w + 400, -2, v ? 12 : 31}, {l, w + 402, -2, v ? 22 : 25},
            {l, w + 404, 2, 6}, {l, w + 406, 2, 10}, {l, w + 408, 4, 17}, {l, w + 412, 4, 0},
        };
        fields.insert(fields.end(), window.begin(), window.end());
    }
    for (uint16_t l : {2, 3}) {
        const bool v = l == 3;
        const std::vector<Field> split = {
            {l, 0, -2, 0}, {l, 2, -2, 5}, {l, 4, 4, 0}, {l, 8, 2, 4}, {l, 10, 2, 7},
            {l, 12, 2, 4}, {l, 14, 2, 4}, {l, 16, 4, 0}, {l, 20, 4, 0}, {l, 24, 4, 0},
            {l, 28, 4, 0xFFE8863E}, {l, 32, 4, v ? 13 : 11}, {l, 36, 4, 1},
            {l, 40, 4, 0}, {l, 44, 2, 4}, {l, 46, 2, 7}, {l, 48, 2, 4}, {l, 50, 2, 4},
            {l, 52, 4, 0}, {l, 56, 4, 0}, {l, 60, 4, 0},
            {l, 64, 4, 0xFF1434DE}, {l, 68, 4, 0xFFBEBEBE}, {l, 72, 4, v ? 14 : 12}, {l, 76, 4, 3},
            {l, 80, 2, 12}, {l, 82, 2, 7}, {l, 84, 4, 0}, {l, 88, 4, 156},
            {l, 92, 2, 19}, {l, 94, 2, 8}, {l, 96, 4, 156}, {l, 100, 4, 156},
            {l, 104, 2, 20}, {l, 106, 2, 12}, {l, 108, 4, 312}, {l, 112, 4, 84},
            {l, 116, 2, 21}, {l, 118, 2, 12}, {l, 120, 4, 396}, {l, 124, 4, 84},
            {l, s + 4, 2, 9}, {l, s + 6, 2, 10}, {l, s + 8, 2, 11}, {l, s + 10, 2, 120},
            {l, s + 140, 4, 16}, {l, s + 144, 4, 16}, {l, s + 152, 4, 0xFFC76B1A},
            {l, s + 156 + 4, 2, 7}, {l, s + 156 + 6, 2, v ? 25 : 12}, {l, s + 156 + 8, 2, 11},
            {l, s + 156 + 10, 2, v ? 70 : 30}, {l, s + 156 + 152, 4, 0xFFE47A1C},
            {l, s + 312, 4, v ? 6 : 2}, {l, s + 316, -2, v ? 26 : 16}, {l, s + 318, -2, v ? 22 : 11},
            {l, s + 320, 2, 6}, {l, s + 322, 2, 10}, {l, s + 324, 4, 16},
            {l, s + 396, 4, v ? 6 : 2}, {l, s + 400, -2, v ? 12 : 30}, {l, s + 402, -2, v ? 22 : 11},
            {l, s + 404, 2, 6}, {l, s + 406, 2, 10}, {l, s + 408, 4, 17},
        };
        fields.insert(fields.end(), split.begin(), split.end());
    }
    // clang-format on
    for (const Field& f : fields) {
        // Section() gives where the layout's record starts within the blob; the field offset is
        // added to it.
        const size_t at = u.Section(f.section) + f.offset;
        int64_t got = 0;
        // A width other than 2, -2, 4 or -4 leaves got at 0.
        switch (f.width) {
            case 2:
                got = U16(u.blob, at);
                break;
            case -2:
                got = I16(u.blob, at);
                break;
            case 4:
                got = U32(u.blob, at);
                break;
            case -4:
                got = I32(u.blob, at);
                break;
        }
        EXPECT_EQ(got, f.value) << "section " << f.section << " offset " << f.offset;
    }

    struct TextField {
        uint16_t section;
        uint32_t offset;
        std::u16string text;
    };
    // Text fields hold 32 UTF-16 units; a record's two font names lie 64 bytes apart, at 12 and
    // 76.
    std::vector<TextField> texts = {
        {6, b + 28, u"帮助"},
        {6, b + 92 + 28, u"帮助"},
        {6, b + 184 + 28, u"帮助"},
        {6, b + 276 + 20, u"帮助"},
    };
    for (uint16_t l : {0, 1}) {
        texts.push_back({l, w + 12, u"宋体"});
        texts.push_back({l, w + 76, u"Arial"});
        texts.push_back({l, w + 156 + 12, u"宋体"});
        texts.push_back({l, w + 156 + 76, u"宋体"});
        texts.push_back({l, w + 312 + 20, u"帮助"});
        texts.push_back({l, w + 396 + 20, u"帮助"});
    }
    for (uint16_t l : {2, 3}) {
        texts.push_back({l, s + 12, u"宋体"});
        texts.push_back({l, s + 76, u"Arial"});
        texts.push_back({l, s + 156 + 12, u"宋体"});
        texts.push_back({l, s + 156 + 76, u"宋体"});
    }
    for (const TextField& t : texts) {
        EXPECT_EQ(Text(u.blob, u.Section(t.section) + t.offset, 32), t.text)
            << "section " << t.section << " offset " << t.offset;
    }
}

}  // namespace
}  // namespace kv::document
