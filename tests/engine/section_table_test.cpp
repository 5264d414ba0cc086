// Reading skin images: the directory, sections, image slots, colours; and blobs that break the
// format, which must be refused without reading outside the data area.
#include <gtest/gtest.h>

#include <memory>

#include "engine/cft_state_control.h"
#include "engine_fixtures.h"

namespace kv::engine::test {
namespace {

using SectionTableTest = EngineTest;

// The blob in a heap buffer of exactly its size, so a sanitizer sees any read past its end.
struct ExactBlob {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
    explicit ExactBlob(const std::vector<uint8_t>& v)
        : bytes(std::make_unique<uint8_t[]>(v.size())), size(v.size()) {
        std::copy(v.begin(), v.end(), bytes.get());
    }
};

TEST_F(SectionTableTest, DirectoryRules) {
    std::vector<uint8_t> raw;
    const auto entry = [&raw](uint16_t index, uint32_t offset, uint32_t size) {
        Append(raw, Bytes(document::DirectoryEntry{index, 0, offset, size}));
    };
    entry(150, 0, 4);  // index out of range: ignored
    entry(0, 0, 4);
    entry(0, 4, 4);           // the later entry wins
    entry(1, 6, 4);           // reaches past the data area: absent
    entry(2, 0xFFFFFFFF, 2);  // offset past the data area: absent
    entry(3, 8, 0);           // size 0: absent
    for (uint8_t b = 0; b < 8; ++b) raw.push_back(b);
    const ExactBlob blob(raw);
    SectionTable t;
    ASSERT_TRUE(t.ReadMemoryImage(blob.bytes.get(), 6, blob.size));
    EXPECT_EQ(t.imagesInBlob, 1);
    ASSERT_EQ(t.Section(0).size(), 4u);
    EXPECT_EQ(t.Section(0)[0], 4);
    for (int i : {1, 2, 3, 101, 102, 150, -1}) EXPECT_FALSE(t.Has(i)) << i;
    EXPECT_EQ(t.verticalList, 0);
    t.FetchWindowSection(3);
    EXPECT_EQ(t.verticalList, 1);
    EXPECT_FALSE(SectionTable{}.ReadMemoryImage(blob.bytes.get(), 7, blob.size));
}

TEST_F(SectionTableTest, ImageSlotsFromTheBlobOrBuiltIn) {
    const auto red = Png(2, 2, [](int, int) { return 0xFFFF0000u; });
    const auto green = Png(2, 2, [](int, int) { return 0xFF00FF00u; });
    BlobBuilder a, b;
    a.Add(30, red);
    b.Add(30, green);
    const auto blobA = a.Build(), blobB = b.Build();
    SectionTable ta, tb;
    ASSERT_TRUE(ta.ReadMemoryImage(blobA.data(), 1, blobA.size()));
    ASSERT_TRUE(tb.ReadMemoryImage(blobB.data(), 1, blobB.size()));
    EngineResources& res = EngineResources::Get();
    res.LoadImageSlot(30, &ta);
    res.LoadImageSlot(30, &tb);  // the first load wins until released
    EXPECT_TRUE(
        std::equal(red.begin(), red.end(), res.ImageBytes(30).begin(), res.ImageBytes(30).end()));
    EXPECT_EQ(res.ImageBytes(30).data(), ta.Section(30).data()) << "read in place, not copied";

    // A blob without slot 16: the built-in page button picture; none for slot 30 after release.
    res.LoadImageSlot(16, &ta);
    EXPECT_EQ(res.BuiltinResourceId(16), 115);
    EXPECT_FALSE(res.ImageBytes(16).empty());
    res.Release();
    EXPECT_TRUE(res.ImageBytes(30).empty());
    res.LoadImageSlot(30, nullptr);
    EXPECT_TRUE(res.ImageBytes(30).empty());
    res.LoadImageSlot(102, &ta);
    res.LoadImageSlot(-1, &ta);

    // Slot 61 follows the status bar direction of the settings.
    SkinSettings s{};
    res.SetSettings(&s);
    EXPECT_EQ(res.BuiltinResourceId(61), 113);
    s.statusVertical = 1;
    EXPECT_EQ(res.BuiltinResourceId(61), 226);
    for (int slot : {9, 15, 19, 23, 61, 62, 73, 79, 80}) {
        EXPECT_NE(res.BuiltinResourceId(slot), 0) << slot;
        res.LoadImageSlot(slot, nullptr);
        EXPECT_TRUE(res.Decode(res.ImageBytes(slot))) << slot;  // every built-in picture decodes
    }
}

TEST_F(SectionTableTest, SetColourFollowsTheThemeOfTheDefaultSkin) {
    EngineResources& res = EngineResources::Get();
    res.SetColor(7, 0x12345678);
    EXPECT_EQ(res.GetColor(7), kDefaultThemeColor);  // no settings
    res.SetColor(0, 0xFF111111);
    EXPECT_EQ(res.GetColor(0), 0xFF111111u);
    EXPECT_FALSE(res.SetColor(8, 1));
    EXPECT_EQ(res.GetColor(8), 0u);

    SkinSettings s{};
    s.themeColor = 0xFF966DEF;
    res.SetSettings(&s);
    const struct {
        int slot;
        uint32_t want;
    } themed[] = {{0, 0xFF9155FF}, {2, 0xFF9155FF}, {1, 0xFFFF8080}, {3, 0xFFFF8080},
                  {4, 0xFF111111}, {6, 0xFF111111}, {7, 0xFF966DEF}};
    for (const auto& c : themed) {
        res.SetColor(c.slot, 0xFF111111);
        EXPECT_EQ(res.GetColor(c.slot), c.want) << c.slot;
    }
    s.themeColor = kDefaultThemeColor;  // the default theme keeps the colours given
    res.SetColor(0, 0xFF111111);
    EXPECT_EQ(res.GetColor(0), 0xFF111111u);
    s.themeColor = 0xFF966DEF;
    std::strcpy(s.installedSkinName, "x");  // an installed skin keeps its own colours
    res.SetColor(1, 0xFF111111);
    EXPECT_EQ(res.GetColor(1), 0xFF111111u);
}

// ---- hostile skin images ----

class HostileTest : public EngineTest {
protected:
    // Loads a status bar section from an exact-size blob; returns the bar.
    std::unique_ptr<CFTStateControl> LoadStatus(const std::vector<uint8_t>& section) {
        BlobBuilder b;
        b.Add(6, section);
        m_blob = std::make_unique<ExactBlob>(b.Build());
        SectionTable t;
        EXPECT_TRUE(t.ReadMemoryImage(m_blob->bytes.get(), 1, m_blob->size));
        auto bar = std::make_unique<CFTStateControl>(5, 38);
        m_loaded = bar->Load(t.Section(6), &t);
        return bar;
    }
    static std::vector<uint8_t> Section(uint32_t count, const std::vector<Child>& children) {
        std::vector<uint8_t> s =
            Container(Bytes(StatusHead(0, 0, 0, 0, 0, 50, 20, -1, 0)), children);
        std::memcpy(s.data() + 32, &count, 4);
        return s;
    }
    std::unique_ptr<ExactBlob> m_blob;
    int m_loaded = 0;
};

TEST_F(HostileTest, ShortRecordsAreRefused) {
    std::vector<uint8_t> head = Bytes(StatusHead(0, 0, 0, 0, 0, 50, 20, -1, 0));
    head.resize(35);
    LoadStatus(head);
    EXPECT_EQ(m_loaded, 0);

    // A child whose record is cut short by the end of the section is skipped; the others load.
    std::vector<uint8_t> s = Section(2, {{48, 11, ButtonRec(Place(0, 0, 0, 10, 10), 79)},
                                         {39, 13, MultiRec(Place(0, 0, 0, 10, 10), {65})}});
    s.resize(s.size() - 1);
    auto bar = LoadStatus(s);
    EXPECT_NE(bar->Child(48), nullptr);
    EXPECT_EQ(bar->Child(39), nullptr);
}

TEST_F(HostileTest, ChildDirectoriesBeyondTheSlotsOrTheSectionAreRefused) {
    const Child one{48, 11, ButtonRec(Place(0, 0, 0, 10, 10), 79)};
    std::vector<Child> many(18, one);
    for (size_t i = 0; i < many.size(); ++i) many[i].id = static_cast<uint16_t>(38 + i);
    auto bar = LoadStatus(Section(18, many));  // 18 children for 17 slots
    for (int id = 38; id <= 54; ++id) EXPECT_EQ(bar->Child(id), nullptr) << id;

    for (uint32_t count : {12u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {  // directory past the end
        bar = LoadStatus(Section(count, {one}));
        EXPECT_EQ(bar->Child(48), nullptr) << count;
    }

    // Offsets outside the section, unknown types and ids outside the container are skipped.
    std::vector<uint8_t> s = Section(4, {one,
                                         {40, 13, MultiRec(Place(0, 0, 0, 1, 1), {67})},
                                         {41, 16, ButtonRec(Place(0, 0, 0, 1, 1), 69)},
                                         {20, 11, ButtonRec(Place(0, 0, 0, 1, 1), 69)}});
    const uint32_t far = 0xFFFFFFF0;
    std::memcpy(s.data() + 36 + 12 + 4, &far, 4);  // 40's record offset
    bar = LoadStatus(s);
    EXPECT_NE(bar->Child(48), nullptr);
    EXPECT_EQ(bar->Child(40), nullptr);
    EXPECT_EQ(bar->Child(41), nullptr);
}

TEST_F(HostileTest, EngineSurvivesGarbageInEveryMode) {
    // Every directory entry points at the same bytes: headers claim huge counts and sizes.
    std::vector<uint8_t> junk(300);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
    BlobBuilder b;
    for (uint16_t i = 0; i < 7; ++i) b.Add(i, junk);
    const ExactBlob blob(b.Build());
    CInputSkinImpl engine;
    for (int mode = 0; mode < 4; ++mode) {
        ASSERT_EQ(engine.LoadFromMemory(mode, blob.bytes.get(), b.Count(), blob.size), 1);
        SkinLayoutContext ctx;
        engine.Measure(kWindowStatus, &ctx);
        gfx::Surface s(64, 64);
        engine.Paint(kWindowStatus, &s, nullptr);
        engine.Paint(kWindowInput, &s, nullptr);
    }
}

}  // namespace
}  // namespace kv::engine::test
