// The document model: a new skin, image slots, status elements and backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "document/default_images.h"
#include "document/skin_document.h"
#include "document/text.h"
#include "image/image.h"
#include "skin_test_util.h"

namespace kv::document {
namespace {

using namespace testing;

// Copies a slot's bytes so that contents can be compared, independent of where they are stored.
std::vector<uint8_t> Bytes(const ImageSlot& s) {
    return {s.data, s.data + s.size};
}

TEST(NewSkin, SlotTableAndFlags) {
    SkinDocument skin;
    // Width x height of each slot's default picture; 0 x 0: no default.
    struct Expected {
        int first, last, width, height;
    };
    const Expected table[] = {
        {0, 8, 0, 0},     {9, 15, 36, 66},   {16, 17, 24, 10}, {18, 18, 1, 1},
        {19, 19, 16, 16}, {20, 20, 11, 11},  {21, 22, 16, 16}, {23, 23, 11, 11},
        {24, 60, 0, 0},   {61, 61, 128, 27}, {62, 79, 66, 22}, {80, 101, 0, 0},
    };
    for (const Expected& e : table) {
        for (int slot = e.first; slot <= e.last; ++slot) {
            const ImageSlot& s = skin.Slot(slot);
            // A new skin owns no slot and has no file path for any slot, even where a built-in
            // default is present.
            EXPECT_NE(s.source, SlotSource::kOwned) << slot;
            EXPECT_EQ(skin.GetSlotPath(slot), "") << slot;
            if (e.width == 0) {
                EXPECT_FALSE(s.HoldsData()) << "slot " << slot << " should be empty";
                continue;
            }
            ASSERT_TRUE(s.HoldsData()) << "slot " << slot << " lacks its default";
            // Each default is decoded as PNG so its width and height can be checked against the
            // table.
            const auto picture = kv::image::DecodeMemory({s.data, s.size}, kv::image::Format::Png);
            ASSERT_TRUE(picture) << slot;
            EXPECT_EQ(picture->Width(), e.width) << slot;
            EXPECT_EQ(picture->Height(), e.height) << slot;
        }
    }
    // Slots 9..15 share one picture, 70 and 71 another.
    EXPECT_EQ(skin.Slot(9).data, skin.Slot(15).data);
    EXPECT_EQ(skin.Slot(70).data, skin.Slot(71).data);

    // Every slot starts included, and only elements 38, 39, 40 and 48 start on. A new skin has no
    // split lines, no visible toolbox and no built blob.
    for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_TRUE(skin.slotIncluded[slot]) << slot;
    for (int id = 38; id <= 54; ++id) {
        const bool on = id == 38 || id == 39 || id == 40 || id == 48;
        EXPECT_EQ(skin.IsStatusElementEnabled(id), on) << id;
    }
    EXPECT_FALSE(skin.splitLineEnabled[0] || skin.splitLineEnabled[1]);
    for (bool shown : skin.toolboxShown) EXPECT_FALSE(shown);
    EXPECT_FALSE(skin.openedFromFile);
    EXPECT_TRUE(skin.LastBlob().empty()) << "no blob is built at creation";
}

TEST(NewSkin, RecordsTheFileDoesNotShowUntilSwitchedOn) {
    const SkinDocument skin;
    const SplitWindowLayout& split = skin.horizontalSplitWindow;
    // Features that are off still carry their full records, so switching one on later has usable
    // placements.
    EXPECT_EQ(split.toolbox.placement.anchor, 2u);
    EXPECT_EQ(split.toolbox.placement.offsetX, 55);
    EXPECT_EQ(split.toolbox.placement.offsetY, 12);
    EXPECT_EQ(split.toolbox.placement.length, 10);
    EXPECT_EQ(split.toolbox.placement.width, 10);
    EXPECT_EQ(skin.horizontalWindow.toolbox.placement.anchor, 2u);
    EXPECT_EQ(skin.horizontalWindow.splitLine.lineColour, 0xFFF8ECDBu);

    // Status elements that are off still have their records.
    const struct {
        int id, x, y, length, width;
    } status[] = {{41, 71, 0, 22, 24},  {42, 32, 2, 22, 22},  {43, 101, 2, 22, 22},
                  {44, 101, 2, 22, 22}, {45, 101, 2, 22, 22}, {46, 32, 2, 22, 22},
                  {47, 32, 2, 22, 22}};
    for (const auto& e : status) {
        const Placement* p = skin.statusBar.ElementPlacement(e.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->offsetX, e.x) << e.id;
        EXPECT_EQ(p->offsetY, e.y) << e.id;
        EXPECT_EQ(p->length, e.length) << e.id;
        EXPECT_EQ(p->width, e.width) << e.id;
    }
    const MultiStateButtonRecord& account = skin.statusBar.account;
    // The account button uses slots 71 and 70, which share one default picture (see the table
    // test).
    EXPECT_EQ(account.imageSlot[0], 71);
    EXPECT_EQ(account.imageSlot[1], 70);
    EXPECT_EQ(account.imageCount, 2u);

    EXPECT_EQ(FixedText(skin.fontChoices[1].face), u"Arial");
    EXPECT_EQ(skin.initialColours[3].colour, 0x1434DEu);
}

TEST(NewSkin, FormatTodayHasNoLeadingZeros) {
    const std::string today = Utf16ToUtf8(FormatToday());
    // The date must have a four-digit year not starting with 0, and a month and day of one or two
    // digits, neither with a leading zero.
    EXPECT_TRUE(std::regex_match(today, std::regex("[1-9][0-9]{3}-[1-9][0-9]?-[1-9][0-9]?")))
        << today;
}

TEST(ImageSlots, LoadFromFileOverADefaultKeepsTheSharedDefault) {
    TempFolder folder;
    const std::string path = folder.Path("picture.png");
    const std::string content = "not really a picture";
    // The content is not a real picture. LoadSlotFromFile must store the bytes as they are,
    // without decoding them.
    std::ofstream(path, std::ios::binary) << content;
    SkinDocument skin;
    // Slot 10 is taken before the load because slots 9 to 15 share one buffer. A load into slot 9
    // must not write through into that shared buffer.
    const std::vector<uint8_t> panel = Bytes(skin.Slot(10));

    EXPECT_TRUE(skin.LoadSlotFromFile(9, path));
    EXPECT_EQ(skin.Slot(9).source, SlotSource::kOwned);
    EXPECT_EQ(skin.GetSlotPath(9), path);
    EXPECT_EQ(Bytes(skin.Slot(9)), std::vector<uint8_t>(content.begin(), content.end()));
    // Slot 10 still shows the built-in panel, untouched.
    EXPECT_EQ(Bytes(skin.Slot(10)), panel);

    // A file that cannot be read changes nothing: a failed load never empties a slot.
    for (const std::string& bad : {folder.Path("missing.png"), folder.Path(""),
                                   std::string("/dev/zero"), folder.Write("empty.png", "")}) {
        // The bad paths are a missing file, the folder itself, an endless device and an empty
        // file. Each must fail and leave slot 9's bytes and path as they were.
        EXPECT_FALSE(skin.LoadSlotFromFile(9, bad)) << bad;
        EXPECT_EQ(Bytes(skin.Slot(9)), std::vector<uint8_t>(content.begin(), content.end()));
        EXPECT_EQ(skin.GetSlotPath(9), path);
    }

    skin.ResetSlot(9);
    EXPECT_EQ(Bytes(skin.Slot(9)), panel);
    EXPECT_NE(skin.Slot(9).source, SlotSource::kOwned);
    EXPECT_EQ(skin.GetSlotPath(9), "");

    // Indexes above 101 are ignored.
    EXPECT_FALSE(skin.LoadSlotFromFile(102, path));
    skin.ResetSlot(150);
    EXPECT_EQ(skin.GetSlotPath(102), "");
}

TEST(ImageSlots, SetSlotBytesKeepsItsOwnCopy) {
    SkinDocument skin;
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_TRUE(skin.SetSlotBytes(25, bytes));
    EXPECT_NE(skin.Slot(25).data, bytes.data());
    EXPECT_EQ(skin.Slot(25).source, SlotSource::kOwned);
    // Overwriting the caller's vector must not reach the slot, which shows SetSlotBytes stored its
    // own copy.
    bytes.assign(3, 9);  // the caller's buffer may change or go away
    EXPECT_EQ(Bytes(skin.Slot(25)), std::vector<uint8_t>({1, 2, 3}));

    skin.ResetSlot(25);  // no default for the toolbox
    EXPECT_FALSE(skin.Slot(25).HoldsData());
}

TEST(ImageSlots, ResetToNewSkinDropsLoadedPictures) {
    TempFolder folder;
    const std::string path = folder.Path("p.bin");
    std::ofstream(path, std::ios::binary) << "abc";
    SkinDocument skin;
    skin.LoadSlotFromFile(26, path);
    skin.LoadSlotFromFile(9, path);
    // ResetToNewSkin drops the loaded bytes and leaves slot 26 empty, since it has no default.
    // Slot 9 goes back to the shared picture, and a new blob is built.
    skin.ResetToNewSkin();
    EXPECT_FALSE(skin.Slot(26).HoldsData());
    EXPECT_NE(skin.Slot(26).source, SlotSource::kOwned);
    EXPECT_EQ(Bytes(skin.Slot(9)), Bytes(skin.Slot(10)));
    EXPECT_FALSE(skin.LastBlob().empty());
}

// The slots whose version differs between two snapshots.
std::vector<int> ChangedVersions(const std::array<uint64_t, kSlotCount>& before,
                                 const SkinDocument& skin) {
    std::vector<int> changed;
    for (int i = 0; i < kSlotCount; ++i) {
        if (skin.SlotVersion(i) != before[i]) changed.push_back(i);
    }
    return changed;
}

std::array<uint64_t, kSlotCount> Versions(const SkinDocument& skin) {
    // Snapshots all kSlotCount versions so they can be compared after later operations.
    std::array<uint64_t, kSlotCount> v{};
    std::copy(skin.SlotVersions().begin(), skin.SlotVersions().end(), v.begin());
    return v;
}

// The engine finds decoded pictures by slot version, so every operation that changes a slot's
// bytes must change its version, and nothing else may.
TEST(ImageSlots, VersionsChangeExactlyWithTheBytes) {
    TempFolder folder;
    const std::string path = folder.Write("p.png", "picture bytes");
    SkinDocument skin;
    const auto fresh = Versions(skin);
    // An empty slot and any out-of-range index both report version 0.
    EXPECT_EQ(skin.SlotVersion(26), 0u) << "an empty slot";
    EXPECT_EQ(skin.SlotVersion(-1), 0u);
    EXPECT_EQ(skin.SlotVersion(kSlotCount), 0u);

    auto before = Versions(skin);
    ASSERT_TRUE(skin.LoadSlotFromFile(9, path));  // import
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{9});
    before = Versions(skin);
    // Reloading the same file still gives slot 9 a new version, because the slot holds a new copy
    // of the bytes.
    ASSERT_TRUE(skin.LoadSlotFromFile(9, path));  // the same file again: new bytes all the same
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{9});
    before = Versions(skin);
    EXPECT_FALSE(skin.LoadSlotFromFile(9, folder.Path("missing.png")));
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{});
    // The failed load in between changed nothing, so only slot 61 differs from the snapshot taken
    // before it.
    ASSERT_TRUE(skin.SetSlotBytes(61, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{61});

    before = Versions(skin);
    skin.ResetSlot(9);  // restore: back to the built-in picture and its fixed version
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{9});
    // A reset gives slot 9 the same fixed version it had when new. Building afterwards changes no
    // version.
    EXPECT_EQ(skin.SlotVersion(9), fresh[9]);
    skin.BuildSkinBlob(0);
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{9}) << "building changes none";

    before = Versions(skin);
    skin.ResetToNewSkin();  // New: only the slot that did not hold its built-in picture
    // Slot 9 is already back at its built-in picture, so New changes only slot 61, and every
    // version then matches the fresh ones.
    EXPECT_EQ(ChangedVersions(before, skin), std::vector<int>{61});
    EXPECT_EQ(ChangedVersions(fresh, skin), std::vector<int>{});
    EXPECT_EQ(SkinDocument().SlotVersions()[9], fresh[9]) << "every document agrees";

    // Open: the pictures that now lie in the opened file have numbers never used before; those
    // the file lacks show their built-in picture under its fixed number.
    SkinDocument other;
    ASSERT_TRUE(other.SetSlotBytes(9, std::vector<uint8_t>{4, 5, 6}));
    // The other document's header is signed before saving, and slot 9 carries its own bytes into
    // the file.
    SignHeader(other.header);
    std::vector<uint8_t> file;
    ASSERT_TRUE(other.SaveToBytes(file));
    before = Versions(skin);
    ASSERT_TRUE(skin.OpenFromBytes(file));
    // Each slot falls into one of three cases: empty with version 0, built-in with its fixed
    // version, or from the opened file. A slot from the file has a version that no earlier slot
    // used and that no other slot now shares.
    for (int i = 0; i < kSlotCount; ++i) {
        if (!skin.Slot(i).HoldsData()) {
            EXPECT_EQ(skin.SlotVersion(i), 0u) << i;
            continue;
        }
        if (skin.Slot(i).source == SlotSource::kBuiltin) {
            EXPECT_EQ(skin.SlotVersion(i), fresh[i]) << i;
            continue;
        }
        EXPECT_EQ(skin.Slot(i).source, SlotSource::kOpenedFile) << i;
        EXPECT_EQ(std::count(before.begin(), before.end(), skin.SlotVersion(i)), 0) << i;
        EXPECT_EQ(
            std::count(skin.SlotVersions().begin(), skin.SlotVersions().end(), skin.SlotVersion(i)),
            1)
            << i;
    }
    EXPECT_EQ(Bytes(skin.Slot(9)), std::vector<uint8_t>({4, 5, 6}));
}

TEST(StatusElements, RectAndMoveByElementKey) {
    SkinDocument skin;
    const auto before = skin.GetStatusElementRect(63);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->offsetX, 32);
    EXPECT_EQ(before->offsetY, 2);
    EXPECT_EQ(before->length, 22);
    EXPECT_EQ(before->width, 22);

    // Key 62 moves the IME mode element by (+3, -1), from (32, 2) to (35, 1).
    skin.MoveStatusElement(62, 3, -1);
    EXPECT_EQ(skin.statusBar.imeMode.placement.offsetX, 35);
    EXPECT_EQ(skin.statusBar.imeMode.placement.offsetY, 1);

    // 16-bit arithmetic wraps.
    skin.MoveStatusElement(69, 32767, 0);
    EXPECT_EQ(skin.statusBar.softKeyboard.placement.offsetX, static_cast<int16_t>(71 + 32767));

    // Custom image 2 answers to key 83.
    skin.statusBar.customImages[2].placement = {0, 5, 6, 7, 8};
    const auto custom = skin.GetStatusElementRect(83);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->offsetX, 5);
    EXPECT_EQ(custom->width, 8);

    // Key 80 and others name nothing.
    const StatusBarLayout snapshot = skin.statusBar;
    // None of these keys names an element. The getter returns nothing, and the move must leave
    // statusBar byte-for-byte unchanged.
    for (int key : {80, 61, 86, -1}) {
        EXPECT_FALSE(skin.GetStatusElementRect(key)) << key;
        skin.MoveStatusElement(key, 5, 5);
    }
    EXPECT_EQ(std::memcmp(&snapshot, &skin.statusBar, sizeof snapshot), 0);
}

TEST(StatusElements, SwitchingOffExcludesExactlyItsSlots) {
    SkinDocument skin;
    // Building first makes the slot inclusion reflect which elements are on. The test then
    // compares against that state.
    skin.BuildSkinBlob(0);  // as after New: the slots of elements that are off are excluded
    bool before[kSlotCount];
    std::copy(std::begin(skin.slotIncluded), std::end(skin.slotIncluded), before);
    // Switching element 39 off clears exactly slots 65 and 66. In these calls the return value
    // matches the element's state afterwards.
    EXPECT_FALSE(skin.SetStatusElementEnabled(39, false));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(skin.slotIncluded[slot], slot == 65 || slot == 66 ? false : before[slot]) << slot;
    }
    EXPECT_TRUE(before[65] && before[66]);
    EXPECT_TRUE(skin.SetStatusElementEnabled(39, true));
    EXPECT_TRUE(skin.slotIncluded[65] && skin.slotIncluded[66]);

    // Outside 38..54: refused, nothing changes.
    EXPECT_FALSE(skin.SetStatusElementEnabled(37, true));
    EXPECT_FALSE(skin.SetStatusElementEnabled(55, true));
    EXPECT_TRUE(skin.SetStatusElementEnabled(54, true));
    EXPECT_TRUE(skin.IsStatusElementEnabled(54));
}

TEST(Backgrounds, StretchBordersById) {
    SkinDocument skin;
    skin.horizontalSplitWindow.header.candidateBackground = {0, 1, 2, 3, 4};
    skin.verticalSplitWindow.header.compositionBackground = {0, 5, 6, 7, 8};
    uint16_t left = 99, right = 99, top = 99, bottom = 99;
    // The five-field background {0, a, b, c, d} comes back as left c, right d, top a, bottom b.
    // For example, {0, 1, 2, 3, 4} gives 3, 4, 1, 2.
    ASSERT_TRUE(skin.GetBackgroundStretch(12, left, right, top, bottom));
    EXPECT_EQ(std::vector<int>({left, right, top, bottom}), std::vector<int>({3, 4, 1, 2}));
    ASSERT_TRUE(skin.GetBackgroundStretch(13, left, right, top, bottom));
    EXPECT_EQ(std::vector<int>({left, right, top, bottom}), std::vector<int>({7, 8, 5, 6}));
    // Id 9 reports its default borders, 4, 4, 4, 7.
    ASSERT_TRUE(skin.GetBackgroundStretch(9, left, right, top, bottom));
    EXPECT_EQ(std::vector<int>({left, right, top, bottom}), std::vector<int>({4, 4, 4, 7}));

    left = right = top = bottom = 99;
    // For ids 15 and 8 the call returns false and leaves all four outputs at 99.
    EXPECT_FALSE(skin.GetBackgroundStretch(15, left, right, top, bottom));
    EXPECT_FALSE(skin.GetBackgroundStretch(8, left, right, top, bottom));
    EXPECT_EQ(left + right + top + bottom, 4 * 99);
}

TEST(ProcessDocument, IsOneInstance) {
    // GetSkinDocument returns the same object on every call.
    EXPECT_EQ(&GetSkinDocument(), &GetSkinDocument());
    EXPECT_EQ(FixedText(GetSkinDocument().header.skinName), u"Korvane输入法");
}

}  // namespace
}  // namespace kv::document
