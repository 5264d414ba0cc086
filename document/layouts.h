// The layouts of a skin as the document holds them and as a skin file's layouts read into: the
// records of the five window layouts in their fixed places, and which optional elements are
// present. Plain records, so the file reader can fill them without a document.
#pragma once

#include <cstdint>
#include <span>

#include "document/records.h"

namespace kv::document {

// Element ids of the status bar: 38..48 buttons, 49..53 custom pictures, 54 the engine's own.
inline constexpr int kFirstStatusElement = 38;
inline constexpr int kStatusElementCount = 17;

// One-window layout (blob entries 0 and 1). Every element keeps its record place whether or not
// it is present.
struct SingleWindowLayout {
    WindowHeader header;
    TextAreaRecord composition;   // id 3
    TextAreaRecord candidates;    // id 4
    ButtonRecord rightButton;     // id 0, next page
    ButtonRecord leftButton;      // id 1, previous page
    SplitLineRecord splitLine;    // id 2
    ImageRecord toolbox;          // id 5
    ImageRecord customImages[5];  // ids 6..10
    ChildEntry children[11];
    uint32_t childDataSize;
    // The always-present children as built by the defaults; every build starts from them.
    ChildEntry baseChildren[4];
    uint32_t baseChildCount;
    uint32_t baseDataSize;

    // Bytes the layout takes in the skin image: header, child directory and child records.
    uint32_t ByteSize() const {
        return kWindowHeaderSize + kEntrySize * header.childCount + childDataSize;
    }
};

// Split layout (blob entries 2 and 3): composition part (group A) and candidate part (group B).
struct SplitWindowLayout {
    SplitWindowHeader header;
    TextAreaRecord composition;        // id 12
    TextAreaRecord candidates;         // id 19
    ImageRecord toolbox;               // id 13
    ButtonRecord rightButton;          // id 20
    ButtonRecord leftButton;           // id 21
    ImageRecord compositionImages[5];  // ids 14..18
    ImageRecord candidateImages[5];    // ids 22..26
    ChildEntry children[15];           // A entries, then B entries
    uint32_t childDataSize;
    ChildEntry baseChildren[1];
    uint32_t baseChildCountA;
    uint32_t baseChildCountB;
    uint32_t baseDataSize;

    uint32_t ByteSize() const {
        return kSplitWindowHeaderSize +
               kEntrySize * (header.compositionChildCount + header.candidateChildCount) +
               childDataSize;
    }
};

// Status bar (blob entry 6).
struct StatusBarLayout {
    StatusBarHeader header;
    MultiStateButtonRecord imeMode;                // 38 "中英文切换"
    MultiStateButtonRecord fullWidth;              // 39 "全半角"
    MultiStateButtonRecord punctuation;            // 40 "中英文标点切换"
    MultiStateButtonRecord account;                // 42 "账户登录"
    MultiStateButtonRecord simplifiedTraditional;  // 47 "简繁切换"
    MultiStateButtonRecord pinyinScheme;           // 46 "全拼双拼切换"
    ButtonRecord softKeyboard;                     // 41 "软键盘"
    ButtonRecord settings;                         // 48 "设置"
    ButtonRecord search;                           // 45 "搜索"
    ButtonRecord skinPanel;                        // 43 "皮肤面板"
    ButtonRecord symbolPanel;                      // 44 "符号面板"
    ImageRecord customImages[5];                   // 49..53
    ChildEntry children[17];
    uint32_t childDataSize;
    ChildEntry baseChildren[11];  // ids 38..48 as built by the defaults
    uint32_t baseDataSize;

    uint32_t ByteSize() const {
        return kStatusBarHeaderSize + kEntrySize * header.childCount + childDataSize;
    }

    // Records by element id; null for ids without that kind of record.
    MultiStateButtonRecord* MultiState(int id);
    const MultiStateButtonRecord* MultiState(int id) const;
    ButtonRecord* Single(int id);
    const ButtonRecord* Single(int id) const;
    Placement* ElementPlacement(int id);  // 38..53
    const Placement* ElementPlacement(int id) const;
};

// Groups of five custom pictures: the first element id of the group and the first image slot of
// its pictures, which the document assigns place by place.
struct CustomImageGroup {
    uint16_t firstId;
    int firstSlot;
};
inline constexpr CustomImageGroup kHorizontalCustomImages{6, 26};
inline constexpr CustomImageGroup kVerticalCustomImages{6, 31};
inline constexpr CustomImageGroup kHorizontalSplitCompositionImages{14, 36};
inline constexpr CustomImageGroup kHorizontalSplitCandidateImages{22, 41};
inline constexpr CustomImageGroup kVerticalSplitCompositionImages{14, 46};
inline constexpr CustomImageGroup kVerticalSplitCandidateImages{22, 51};
inline constexpr CustomImageGroup kStatusCustomImages{49, 81};
inline constexpr int kCustomImagesPerGroup = 5;

// Directory indexes of the layouts.
inline constexpr int kLayoutHorizontal = 0;
inline constexpr int kLayoutVertical = 1;
inline constexpr int kLayoutSplitHorizontal = 2;
inline constexpr int kLayoutSplitVertical = 3;
inline constexpr int kLayoutCloudImages = 5;
inline constexpr int kLayoutStatusBar = 6;

// Everything the layouts of a skin image say.
struct SkinLayouts {
    SingleWindowLayout horizontalWindow;
    SingleWindowLayout verticalWindow;
    SplitWindowLayout horizontalSplitWindow;
    SplitWindowLayout verticalSplitWindow;
    StatusBarLayout statusBar;
    CloudImageRecord cloudImages;
    bool splitLineEnabled[2];  // horizontal, vertical one-window layout
    bool toolboxShown[4];      // one-window horizontal, split horizontal, one-window vertical,
                               // split vertical
    bool statusElementEnabled[kStatusElementCount];  // ids 38..54
    // Vertical custom pictures of files that shared the horizontal layout's pictures: the file's
    // image index they show (26..30), or -1.
    int32_t verticalSharedImage[kCustomImagesPerGroup];
};

// The layouts and flags of a new skin.
void ApplyDefaultLayouts(SkinLayouts& layouts);

// Reads the layouts of a skin image over the defaults. entries holds the directory by index
// (size 0: absent); data is the data area the entries point into, which the caller has checked
// them against. Every layout must have the shape the editor writes: child counts within the
// places, each child of the control type its id has, records back to back in directory order,
// custom pictures at distinct places of their group. Layouts 0, 1 and 6 must be present.
bool ReadLayouts(std::span<const DirectoryEntry, kSlotCount> entries, std::span<const uint8_t> data,
                 SkinLayouts& out);

}  // namespace kv::document
