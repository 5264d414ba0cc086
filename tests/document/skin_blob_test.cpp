// Building the skin image: which elements and pictures are present, child order, offsets, and
// what reaches the engine hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "document/skin_document.h"
#include "skin_test_util.h"

namespace kv::document {
namespace {

using namespace testing;

struct Sent {
    int mode;
    std::vector<uint8_t> blob;
    uint32_t count;
};

// Records what the engine would receive.
class Recorder {
public:
    explicit Recorder(SkinDocument& skin) : m_skin(skin) {
        // The hook checks that entries points into the document's own LastBlob buffer. It stores a
        // copy of the bytes and returns 7, so tests can see that BuildSkinBlob passes the hook's
        // result through.
        skin.SetEngineLoadHook([this](int mode, const uint8_t* entries, uint32_t count) {
            const auto blob = m_skin.LastBlob();
            EXPECT_EQ(entries, blob.data());
            sent.push_back({mode, {blob.begin(), blob.end()}, count});
            return 7;
        });
    }
    // Holds one entry per hook call, in call order.
    std::vector<Sent> sent;

private:
    SkinDocument& m_skin;
};

// The blob's directory as (index, kind, offset, size).
std::vector<DirectoryEntry> Directory(const SkinDocument& skin) {
    const auto blob = skin.LastBlob();
    std::vector<DirectoryEntry> entries(skin.header.entryCount);
    // The directory sits at the very start of the blob, with header.entryCount entries.
    std::memcpy(entries.data(), blob.data(), entries.size() * sizeof(DirectoryEntry));
    return entries;
}

std::vector<int> PackedSlots(const SkinDocument& skin) {
    std::vector<int> slots;
    for (const DirectoryEntry& e : Directory(skin)) {
        // Entries of kind 1 are pictures, whose index is the slot number. Entries of kind 0 are
        // layouts.
        if (e.kind == 1) slots.push_back(e.index);
    }
    return slots;
}

bool Packed(const SkinDocument& skin, int slot) {
    const auto slots = PackedSlots(skin);
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// The child entries of a layout, read from the blob.
std::vector<ChildEntry> Children(const SkinDocument& skin, uint16_t index) {
    const auto blob = skin.LastBlob();
    const std::vector<uint8_t> bytes(blob.begin(), blob.end());
    // The data region starts right after the directory, at 12 bytes per entry, and each entry's
    // offset counts from there.
    const size_t data = size_t{skin.header.entryCount} * 12;
    for (const DirectoryEntry& e : Directory(skin)) {
        if (e.index != index || e.kind != 0) continue;
        const size_t at = data + e.offset;
        uint32_t count = 0;
        size_t head = 0;
        // The comma operator sets both the child count and the head size for each layout shape.
        // Layouts 2 and 3 add their two group counts to get the total.
        if (index <= 1) count = U32(bytes, at + 44), head = 48;
        if (index == 2 || index == 3) count = U32(bytes, at + 36) + U32(bytes, at + 76), head = 80;
        if (index == 6) count = U32(bytes, at + 32), head = 36;
        std::vector<ChildEntry> children(count);
        std::memcpy(children.data(), blob.data() + at + head, count * 12);
        // A layout's directory size must equal its head, plus 12 bytes per child, plus the sum of
        // the children's record sizes.
        EXPECT_EQ(
            e.size, head + count * 12 + [&] {
                uint32_t sum = 0;
                for (const auto& c : children) sum += c.size;
                return sum;
            }());
        return children;
    }
    // ADD_FAILURE does not stop the test. The empty result then fails the caller's comparison as
    // well.
    ADD_FAILURE() << "no layout " << index;
    return {};
}

std::vector<int> Ids(const std::vector<ChildEntry>& children) {
    std::vector<int> ids;
    for (const auto& c : children) ids.push_back(c.id);
    return ids;
}

// Offsets run on from 0 with the record sizes of the types.
void ExpectRunningOffsets(const std::vector<ChildEntry>& children) {
    uint32_t offset = 0;
    for (const auto& c : children) {
        EXPECT_EQ(c.offset, offset) << "child " << c.id;
        // Each record's size must match the fixed size for its control type.
        EXPECT_EQ(c.size, RecordSizeOfType(c.controlType)) << "child " << c.id;
        offset += c.size;
    }
}

// These eight bytes serve as every test picture. The build only needs non-empty slot bytes.
const uint8_t kPicture[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};

// The new skin must hold 29 directory entries: six layouts plus 23 pictures (slots 9 to 23 without
// 18 make 14, slots 61 to 68 make 8, and slot 79 makes 1), and the header's blobSize must match
// the built bytes.
TEST(SkinBlob, NewSkinSizesAndPictures) {
    SkinDocument skin;
    Recorder engine(skin);
    EXPECT_EQ(skin.BuildSkinBlob(0), 7);
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].count, 29u);
    EXPECT_EQ(skin.header.entryCount, 29);
    EXPECT_EQ(skin.header.blobSize, skin.LastBlob().size());

    // The directory lists the six layouts first, in the order 0, 1, 2, 3, 6, 5, and the picture
    // entries after them, with slots in ascending order.
    const auto dir = Directory(skin);
    const uint32_t sizes[] = {576, 576, 608, 608, 444, 24};
    const uint16_t order[] = {0, 1, 2, 3, 6, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dir[i].index, order[i]);
        EXPECT_EQ(dir[i].size, sizes[i]) << "layout " << order[i];
    }
    std::vector<int> expected;
    for (int s = 9; s <= 23; ++s)
        if (s != 18) expected.push_back(s);
    for (int s = 61; s <= 68; ++s) expected.push_back(s);
    expected.push_back(79);
    EXPECT_EQ(PackedSlots(skin), expected);

    // Switching off these two status elements removes four picture entries (29 becomes 25). It
    // leaves status layout 6 with only elements 38 and 48.
    skin.SetStatusElementEnabled(39, false);
    skin.SetStatusElementEnabled(40, false);
    skin.BuildSkinBlob(0);
    EXPECT_EQ(skin.header.entryCount, 25);
    EXPECT_EQ(Ids(Children(skin, 6)), std::vector<int>({38, 48}));
}

TEST(SkinBlob, CustomImagesNeedASizeAndAnIncludedSlot) {
    SkinDocument skin;
    skin.SetSlotBytes(27, {kPicture, sizeof kPicture});
    // The placement fields are anchor, offsetX, offsetY, length, width. A width of 0 means this
    // custom image has no size, so the build leaves its picture out and clears its slot's
    // inclusion.
    skin.horizontalWindow.customImages[1].placement = {0, 3, 4, 20, 0};  // width 0
    skin.BuildSkinBlob(0);
    EXPECT_FALSE(Packed(skin, 27));
    EXPECT_FALSE(skin.slotIncluded[27]);
    EXPECT_EQ(Ids(Children(skin, 0)), std::vector<int>({3, 4, 0, 1}));

    // Giving it a size is not enough while the slot stays excluded ...
    skin.horizontalWindow.customImages[1].placement.width = 10;
    skin.BuildSkinBlob(0);
    EXPECT_FALSE(Packed(skin, 27));
    // ... importing again includes the slot and brings the picture back.
    skin.slotIncluded[27] = true;
    skin.BuildSkinBlob(0);
    EXPECT_TRUE(Packed(skin, 27));
    const auto children = Children(skin, 0);
    EXPECT_EQ(Ids(children), std::vector<int>({3, 4, 0, 1, 7}));
    ExpectRunningOffsets(children);
    EXPECT_EQ(skin.horizontalWindow.customImages[1].imageSlot, 27);
    // Other custom slots without a record size lost their inclusion.
    EXPECT_FALSE(skin.slotIncluded[26]);
    EXPECT_FALSE(skin.slotIncluded[31]);
}

TEST(SkinBlob, ToolboxNeedsThePicture) {
    SkinDocument skin;
    // Showing every toolbox does nothing while slot 25 has no picture. The layouts keep the same
    // children as before.
    for (bool& shown : skin.toolboxShown) shown = true;
    skin.BuildSkinBlob(0);
    EXPECT_EQ(Ids(Children(skin, 0)), std::vector<int>({3, 4, 0, 1}));
    EXPECT_EQ(Ids(Children(skin, 2)), std::vector<int>({12, 19, 20, 21}));

    skin.SetSlotBytes(25, {kPicture, sizeof kPicture});
    skin.BuildSkinBlob(0);
    // Once slot 25 holds bytes, both single-window layouts gain child 5. Split layout 2 gains
    // child 13 in its composition group, which is why the counts become 2 composition and 3
    // candidate, giving five children in all.
    EXPECT_EQ(Ids(Children(skin, 0)), std::vector<int>({3, 4, 0, 1, 5}));
    EXPECT_EQ(Ids(Children(skin, 1)), std::vector<int>({3, 4, 0, 1, 5}));
    EXPECT_EQ(Ids(Children(skin, 2)), std::vector<int>({12, 13, 19, 20, 21}));
    EXPECT_EQ(skin.horizontalSplitWindow.header.compositionChildCount, 2u);
    EXPECT_EQ(skin.horizontalSplitWindow.header.candidateChildCount, 3u);
    EXPECT_EQ(skin.horizontalWindow.toolbox.imageSlot, 25);
    EXPECT_TRUE(Packed(skin, 25));
}

TEST(SkinBlob, SplitLineFieldsAndSlot18) {
    SkinDocument skin;
    skin.horizontalWindow.splitLine.grid.stretchMode = 1;
    skin.horizontalWindow.splitLine.leftReserve = 6;
    struct Case {
        bool horizontal, vertical, packed;
    };
    // Slot 18 is packed, and stays included, whenever either split line is on. Each enabled
    // direction adds a fifth child to its own layout (0 for horizontal, 1 for vertical).
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{false, true, true}, Case{true, true, true}}) {
        skin.splitLineEnabled[0] = c.horizontal;
        skin.splitLineEnabled[1] = c.vertical;
        skin.BuildSkinBlob(0);
        const auto slots = PackedSlots(skin);
        EXPECT_EQ(std::count(slots.begin(), slots.end(), 18), c.packed ? 1 : 0);
        EXPECT_EQ(skin.slotIncluded[18], c.packed);
        EXPECT_EQ(Children(skin, 0).size(), c.horizontal ? 5u : 4u);
        EXPECT_EQ(Children(skin, 1).size(), c.vertical ? 5u : 4u);
    }
    // The builds overwrite stretchMode, both thicknesses and imageSlot whatever they were set to.
    // leftReserve keeps the value 6 set above.
    const SplitLineRecord& line = skin.horizontalWindow.splitLine;
    EXPECT_EQ(line.grid.stretchMode, 0u);
    EXPECT_EQ(line.thicknessA, 1);
    EXPECT_EQ(line.thicknessB, 1);
    EXPECT_EQ(line.imageSlot, 102);
    EXPECT_EQ(line.leftReserve, 6);
    EXPECT_EQ(Children(skin, 0)[4].id, 2);
    EXPECT_EQ(Children(skin, 0)[4].controlType, 15);
}

TEST(SkinBlob, StatusElementOffClosesTheGap) {
    SkinDocument skin;
    // Elements 38 to 48 are switched on. Giving custom image 0 a size and slot 81 bytes switches
    // on element 49 as well, making twelve status children.
    for (int id = 38; id <= 48; ++id) skin.SetStatusElementEnabled(id, true);
    skin.statusBar.customImages[0].placement = {0, 1, 1, 5, 5};
    skin.SetSlotBytes(81, {kPicture, sizeof kPicture});
    skin.BuildSkinBlob(0);
    auto children = Children(skin, 6);
    EXPECT_EQ(Ids(children), std::vector<int>({38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
    ExpectRunningOffsets(children);
    EXPECT_TRUE(Packed(skin, 69));
    EXPECT_TRUE(skin.IsStatusElementEnabled(49));

    // Switching off element 41 drops its child and takes slot 69 out of the picture entries. The
    // later children's offsets close up, so they still run on without a gap.
    skin.SetStatusElementEnabled(41, false);
    skin.BuildSkinBlob(0);
    children = Children(skin, 6);
    EXPECT_EQ(Ids(children), std::vector<int>({38, 39, 40, 42, 43, 44, 45, 46, 47, 48, 49}));
    ExpectRunningOffsets(children);
    EXPECT_FALSE(Packed(skin, 69));
    // The record bytes follow the gap: element 42's record comes right after element 40's.
    const auto blob = skin.LastBlob();
    const std::vector<uint8_t> bytes(blob.begin(), blob.end());
    // Directory entry 4 is layout 6, following the 0, 1, 2, 3, 6, 5 order. Its records start after
    // a 36-byte head and 12 bytes per child, and children[3] is now element 42, whose record is
    // statusBar.account.
    const size_t section = size_t{skin.header.entryCount} * 12 + Directory(skin)[4].offset;
    const size_t records = section + 36 + children.size() * 12;
    EXPECT_EQ(std::memcmp(blob.data() + records + children[3].offset, &skin.statusBar.account,
                          sizeof skin.statusBar.account),
              0);

    // A custom picture that loses its size switches its element off.
    skin.statusBar.customImages[0].placement.length = 0;
    skin.BuildSkinBlob(0);
    EXPECT_FALSE(skin.IsStatusElementEnabled(49));
    EXPECT_FALSE(skin.slotIncluded[81]);
    EXPECT_EQ(Children(skin, 6).back().id, 48);
}

TEST(SkinBlob, SplitLayoutGroups) {
    SkinDocument skin;
    SplitWindowLayout& split = skin.verticalSplitWindow;
    // One composition image and one candidate image get a 4 by 4 size, and their slots 46 and 55
    // get bytes. Together these add children 14 and 26 to split layout 3.
    split.compositionImages[0].placement = {0, 0, 0, 4, 4};
    split.candidateImages[4].placement = {0, 0, 0, 4, 4};
    skin.SetSlotBytes(46, {kPicture, sizeof kPicture});
    skin.SetSlotBytes(55, {kPicture, sizeof kPicture});
    skin.BuildSkinBlob(0);
    const auto children = Children(skin, 3);
    EXPECT_EQ(Ids(children), std::vector<int>({12, 14, 19, 20, 21, 26}));
    ExpectRunningOffsets(children);
    EXPECT_EQ(split.header.compositionChildCount, 2u);
    EXPECT_EQ(split.header.candidateChildCount, 4u);
    EXPECT_EQ(split.compositionImages[0].imageSlot, 46);
    EXPECT_EQ(split.candidateImages[4].imageSlot, 55);
    // The layout size is the 80-byte head, plus 6 children at 12 bytes, plus the records (156 + 16
    // + 156 + 84 + 84 + 16 = 512), which gives 664 bytes.
    EXPECT_EQ(Directory(skin)[3].size, 80u + 6 * 12 + 156 + 16 + 156 + 84 + 84 + 16);
}

TEST(SkinBlob, ResendSendsTheLastBlob) {
    SkinDocument skin;
    Recorder engine(skin);
    // ResendLastBlob with no blob yet does a full build. That is why the first send already
    // carries 29 entries.
    skin.ResendLastBlob(2);  // nothing built yet: a full build
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].count, 29u);

    // A re-send sends the stored bytes unchanged, with only the new mode. The edit shows up only
    // after the next BuildSkinBlob.
    skin.horizontalWindow.composition.leftReserve = 40;  // not rebuilt while re-sending
    skin.ResendLastBlob(3);
    ASSERT_EQ(engine.sent.size(), 2u);
    EXPECT_EQ(engine.sent[1].mode, 3);
    EXPECT_EQ(engine.sent[1].blob, engine.sent[0].blob);
    EXPECT_EQ(engine.sent[1].count, engine.sent[0].count);

    skin.BuildSkinBlob(0);
    EXPECT_NE(engine.sent[2].blob, engine.sent[0].blob);
}

TEST(SkinBlob, UnchangedDocumentGivesIdenticalBytes) {
    SkinDocument skin;
    Recorder engine(skin);
    skin.BuildSkinBlob(0);
    // The mode passed to BuildSkinBlob reaches the hook but does not change the bytes that are
    // built.
    skin.BuildSkinBlob(3);
    ASSERT_EQ(engine.sent.size(), 2u);
    EXPECT_EQ(engine.sent[0].blob, engine.sent[1].blob);
    EXPECT_EQ(engine.sent[1].mode, 3);
}

// A rebuild leaves the picture region alone when the pictures have not changed; whatever was
// edited in between, the image must equal one built from scratch.
TEST(SkinBlob, RebuildsMatchAFreshBuildAfterEveryKindOfEdit) {
    // Each pass applies one more edit to warm and rebuilds it. It then builds cold from scratch
    // with all edits so far, and the two images must be byte-equal.
    const std::vector<uint8_t> small(kPicture, kPicture + sizeof kPicture);
    std::vector<uint8_t> sameSize = small;
    // Flipping bits in the last byte keeps the length but changes the content. This tests a
    // picture that changed in place without moving any offsets.
    sameSize.back() ^= 0x5A;
    struct Edit {
        const char* name;
        std::function<void(SkinDocument&)> apply;
    };
    const Edit edits[] = {
        {"a layout value",
         [](SkinDocument& s) { s.horizontalWindow.composition.leftReserve = 12; }},
        {"a picture changed in place, same size",
         [&](SkinDocument& s) { s.SetSlotBytes(61, sameSize); }},
        {"a picture of another size", [&](SkinDocument& s) { s.SetSlotBytes(9, small); }},
        {"a record more before the pictures",
         [](SkinDocument& s) { s.splitLineEnabled[0] = true; }},
        {"a picture left out", [](SkinDocument& s) { s.SetStatusElementEnabled(40, false); }},
        {"a picture restored", [](SkinDocument& s) { s.ResetSlot(9); }},
    };
    // Both documents start with slot 61 replaced, so the warm rebuilds begin from a non-default
    // picture region.
    SkinDocument warm;
    warm.SetSlotBytes(61, small);
    warm.BuildSkinBlob(0);
    for (size_t n = 0; n < std::size(edits); ++n) {
        edits[n].apply(warm);
        warm.BuildSkinBlob(0);
        SkinDocument cold;
        cold.SetSlotBytes(61, small);
        for (size_t k = 0; k <= n; ++k) edits[k].apply(cold);
        cold.BuildSkinBlob(0);
        const auto a = warm.LastBlob(), b = cold.LastBlob();
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << edits[n].name;
    }
}

// The engine may read the pictures of a lent image until the document takes it back, which it
// does before the bytes change or go away, and only then.
TEST(SkinBlob, TheLentImageIsTakenBackBeforeItChanges) {
    std::vector<uint64_t> returned;
    auto skin = std::make_unique<SkinDocument>();
    // The release hook records each image id it receives, so the test can check when and in what
    // order images are taken back.
    skin->SetEngineLoadHook([](int, const uint8_t*, uint32_t) { return 1; });
    skin->SetEngineReleaseHook([&](uint64_t id) { returned.push_back(id); });
    skin->BuildSkinBlob(0);
    const uint64_t first = skin->LastBlobId();
    // A built image has a non-zero id. The first rebuild must hand that id back and then lend a
    // new one.
    ASSERT_NE(first, 0u);
    skin->ResendLastBlob(2);
    EXPECT_TRUE(returned.empty()) << "a re-send keeps the image as it is";
    skin->BuildSkinBlob(0);
    EXPECT_EQ(returned, std::vector<uint64_t>{first});
    EXPECT_NE(skin->LastBlobId(), first);

    const uint64_t second = skin->LastBlobId();
    // Opening a file releases the current image. Destroying the document at the end releases the
    // one built after the open.
    ASSERT_TRUE(skin->OpenFromBytes(NewSkinFile()));  // frees the old image
    EXPECT_EQ(returned, (std::vector<uint64_t>{first, second}));
    skin->BuildSkinBlob(0);  // the hooks survive the open
    const uint64_t third = skin->LastBlobId();
    skin.reset();
    EXPECT_EQ(returned, (std::vector<uint64_t>{first, second, third}));
}

TEST(SkinBlob, WithoutHookReportsWhetherABlobExists) {
    SkinDocument skin;
    // With no load hook set, building still succeeds and BuildSkinBlob returns 1.
    EXPECT_EQ(skin.BuildSkinBlob(0), 1);
}

// Slots 0 to 6 get bytes here but must not gain picture entries. Each index still has exactly one
// entry, the layout's.
TEST(SkinBlob, LowSlotsAreNeverPacked) {
    // Slots 0..6 would collide with layout entries of the same index.
    SkinDocument skin;
    skin.SetSlotBytes(0, {kPicture, sizeof kPicture});
    skin.SetSlotBytes(6, {kPicture, sizeof kPicture});
    skin.BuildSkinBlob(0);
    const auto dir = Directory(skin);
    EXPECT_EQ(std::count_if(dir.begin(), dir.end(), [](const auto& e) { return e.index == 0; }), 1);
    EXPECT_EQ(std::count_if(dir.begin(), dir.end(), [](const auto& e) { return e.index == 6; }), 1);
}

}  // namespace
}  // namespace kv::document
