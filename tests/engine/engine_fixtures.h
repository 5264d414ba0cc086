// Small builders for engine tests: skin images from memory, records, PNG pictures, surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "document/records.h"
#include "engine/engine_resources.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "engine/section_table.h"
#include "image/image.h"

namespace kv::engine::test {

// Copies the record's bytes exactly as laid out in memory, padding included, so T must be
// trivially copyable and the result is always sizeof(T) long.
template <class T>
std::vector<uint8_t> Bytes(const T& record) {
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &record, sizeof(T));
    return out;
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A skin image as the editor hands it over: count 12-byte entries, then the data area.
class BlobBuilder {
public:
    // Sections keep the order they are added in, and that order sets both the directory order and
    // where each section's data sits.
    BlobBuilder& Add(uint16_t index, std::vector<uint8_t> bytes) {
        m_sections.emplace_back(index, std::move(bytes));
        return *this;
    }
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out;
        uint32_t offset = 0;
        // Offsets count from the start of the data area, not the whole image. Sections of 10 and 4
        // bytes get offsets 0 and 10, with the data starting after Count() entries.
        for (const auto& [index, bytes] : m_sections) {
            Append(out, Bytes(document::DirectoryEntry{index, 0, offset,
                                                       static_cast<uint32_t>(bytes.size())}));
            offset += static_cast<uint32_t>(bytes.size());
        }
        // The data goes in only after every entry is written, so the directory stays one
        // contiguous block at the front.
        for (const auto& s : m_sections) Append(out, s.second);
        return out;
    }
    // The entry count that callers pass along with Build()'s bytes, since the image itself does
    // not store it.
    uint32_t Count() const { return static_cast<uint32_t>(m_sections.size()); }

private:
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> m_sections;
};

// A container record: head, child directory, then the child records.
struct Child {
    uint16_t id;
    uint16_t type;
    std::vector<uint8_t> record;
};

inline std::vector<uint8_t> Container(std::vector<uint8_t> head,
                                      const std::vector<Child>& children) {
    std::vector<uint8_t> records;
    for (const Child& c : children) {
        // Each child's offset is its position within the records area that follows the whole
        // directory. Children of 8 and 6 bytes get offsets 0 and 8.
        Append(head, Bytes(document::ChildEntry{c.id, c.type, static_cast<uint32_t>(records.size()),
                                                static_cast<uint32_t>(c.record.size())}));
        Append(records, c.record);
    }
    // The records are appended after the last entry, so the head, the directory and the records
    // end up in that order.
    Append(head, records);
    return head;
}

inline document::Placement Place(uint32_t anchor, int16_t dx, int16_t dy, uint16_t w, uint16_t h) {
    return document::Placement{anchor, dx, dy, w, h};
}

inline std::vector<uint8_t> ImageRec(document::Placement p, int32_t slot) {
    return Bytes(document::ImageRecord{p, slot});
}
inline std::vector<uint8_t> ButtonRec(document::Placement p, int32_t slot, uint32_t arrow = 0) {
    document::ButtonRecord b{};
    b.placement = p;
    b.imageSlot = slot;
    b.arrowColour = arrow;
    return Bytes(b);
}
inline std::vector<uint8_t> MultiRec(document::Placement p, std::vector<int32_t> slots) {
    document::MultiStateButtonRecord m{};
    m.placement = p;
    // Only the first three slots fit in the record, but imageCount takes the full list length, so
    // a list of four stores three slots with a count of 4.
    for (size_t i = 0; i < slots.size() && i < 3; ++i) m.imageSlot[i] = slots[i];
    m.imageCount = static_cast<uint32_t>(slots.size());
    return Bytes(m);
}

inline document::StatusBarHeader StatusHead(uint32_t mode, uint16_t top, uint16_t bottom,
                                            uint16_t left, uint16_t right, int16_t w, int16_t h,
                                            int32_t background, uint32_t count) {
    document::StatusBarHeader s{};
    s.sizeMode = mode;
    s.topMargin = top;
    s.bottomMargin = bottom;
    s.leftMargin = left;
    s.rightMargin = right;
    s.width = w;
    s.height = h;
    s.backgroundSlot = background;
    s.childCount = count;
    return s;
}

// PNG bytes of a picture whose pixel (x, y) is colour(x, y) as a surface pixel value.
inline std::vector<uint8_t> Png(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    image::Image img = image::Image::Make(w, h, 24);
    img.AddOpacityPlane(255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = colour(x, y);
            // Samples are three bytes per pixel, packed row by row with no padding, so pixel (x,
            // y) starts at (y * w + x) * 3.
            uint8_t* s = img.Samples() + (static_cast<size_t>(y) * w + x) * 3;
            s[0] = static_cast<uint8_t>(p >> 16);
            s[1] = static_cast<uint8_t>(p >> 8);
            s[2] = static_cast<uint8_t>(p);
            // The top byte becomes opacity: 0xFF123456 gives samples 0x12, 0x34, 0x56 and opacity
            // 0xFF.
            img.MutableOpacity()[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(p >> 24);
        }
    }
    std::vector<uint8_t> out;
    // A failed encode is reported as a test failure, but the bytes written so far are still
    // returned.
    EXPECT_TRUE(image::EncodePng(img, out));
    return out;
}

// Opaque pixel encoding its own coordinates: red = x, green = y.
inline uint32_t CoordPixel(int x, int y) {
    // CoordPixel(3, 4) is 0xFF030455.
    return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x55;
}

inline gfx::Surface FilledSurface(int w, int h, uint32_t pixel) {
    gfx::Surface s(w, h);
    s.Fill(s.Bounds(), pixel);
    return s;
}

// Leaves the process-wide resources as a fresh process has them.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // SetUp and TearDown both call this, so each test starts and leaves with no skin, no settings
    // pointer and the loaded-from-file flag at 0.
    static void Reset() {
        GetInputSkin().ReleaseSkin();
        EngineResources& res = EngineResources::Get();
        res.Release();
        res.SetSettings(nullptr);
        res.SetLoadedFromFile(0);
    }
};

}  // namespace kv::engine::test
