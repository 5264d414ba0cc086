// Where the input window pages find their records: the four window layouts, their text areas,
// page-turn buttons and toolbox, the six backgrounds (image slots 9 … 14) and the six groups of
// custom pictures. Plain lookups on the document, shared by the tree page and its sub-pages so
// that every page agrees on which record a selection edits.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "document/skin_document.h"

namespace kv::pages {

// The four input window layouts, in the order of SkinDocument::toolboxShown.
enum class WindowLayout { kHorizontal, kHorizontalSplit, kVertical, kVerticalSplit };
inline constexpr std::array<WindowLayout, 4> kWindowLayouts = {
    WindowLayout::kHorizontal, WindowLayout::kHorizontalSplit, WindowLayout::kVertical,
    WindowLayout::kVerticalSplit};

// kind 3 horizontal, 4 vertical (anything else counts as horizontal).
WindowLayout LayoutOf(int kind, bool split);

document::TextAreaRecord& CompositionRecord(document::SkinDocument& doc, WindowLayout layout);
document::TextAreaRecord& CandidateRecord(document::SkinDocument& doc, WindowLayout layout);
document::ImageRecord& ToolboxRecord(document::SkinDocument& doc, WindowLayout layout);
bool& ToolboxShown(document::SkinDocument& doc, WindowLayout layout);
document::ButtonRecord& PageButtonRecord(document::SkinDocument& doc, WindowLayout layout,
                                         bool right);

// ---- backgrounds ----

enum class BackgroundPart { kWhole, kComposition, kCandidates };

struct Background {
    int slot;  // 9 … 14, also the background's id for GetBackgroundStretch
    WindowLayout layout;
    BackgroundPart part;
};

// The backgrounds by slot: 9 and 10 the one-window layouts, 11 … 14 the parts of the split ones.
inline constexpr std::array<Background, 6> kBackgrounds = {{
    {9, WindowLayout::kHorizontal, BackgroundPart::kWhole},
    {10, WindowLayout::kVertical, BackgroundPart::kWhole},
    {11, WindowLayout::kHorizontalSplit, BackgroundPart::kComposition},
    {12, WindowLayout::kHorizontalSplit, BackgroundPart::kCandidates},
    {13, WindowLayout::kVerticalSplit, BackgroundPart::kComposition},
    {14, WindowLayout::kVerticalSplit, BackgroundPart::kCandidates},
}};

// The background with this slot, or null.
const Background* BackgroundOfSlot(int slot);
// The background a page edits for (kind, split, slot): the kind's one-window background when
// not split; in split mode the composition part for its slot (11 or 13), else the candidate part.
const Background& BackgroundFor(int kind, bool split, int slot);
document::NineGrid& BackgroundGrid(document::SkinDocument& doc, const Background& background);

// ---- custom pictures ----

inline constexpr int kCustomImagesPerGroup = 5;

// One background's custom pictures: element ids firstId + i and slots firstSlot + i, i = 0 … 4.
struct CustomGroup {
    int kind;
    bool split;
    int backgroundSlot;
    int firstId;
    int firstSlot;
};

inline constexpr std::array<CustomGroup, 6> kCustomGroups = {{
    {3, false, 9, 6, 26},
    {3, true, 11, 14, 36},
    {3, true, 12, 22, 41},
    {4, false, 10, 6, 31},
    {4, true, 13, 14, 46},
    {4, true, 14, 22, 51},
}};

const CustomGroup* CustomGroupOfBackground(int backgroundSlot);
// The group whose slots hold this one (26 … 55), or null.
const CustomGroup* CustomGroupOfSlot(int slot);
std::span<document::ImageRecord, kCustomImagesPerGroup> CustomRecords(document::SkinDocument& doc,
                                                                      const CustomGroup& group);
// The record of custom picture slot 26 … 55, or null.
document::ImageRecord* CustomImageRecord(document::SkinDocument& doc, int slot);

}  // namespace kv::pages
