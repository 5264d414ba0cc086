/*
 * Maps a window kind, split flag, background or custom picture slot to the exact record inside
 * SkinDocument. WithLayout picks one of the four layout structs, and the per-field functions pull
 * a member of the same name out of it. Background and custom group lookups scan the constant
 * tables in the header, and the switches on slot numbers then bind each slot to a document field,
 * so the tables and the switches have to be changed together.
 */
#include "pages/window_records.h"

namespace kv::pages {

namespace {

using document::SkinDocument;

// Calls f with the layout's record container: the one-window and split layouts are different
// types with fields of the same names.
template <typename F>
decltype(auto) WithLayout(SkinDocument& doc, WindowLayout layout, F&& f) {
    // Every lambda passed here returns the same reference type, which decltype(auto) keeps, so
    // callers get a reference into doc and not a copy.
    switch (layout) {
        case WindowLayout::kHorizontalSplit:
            return f(doc.horizontalSplitWindow);
        case WindowLayout::kVertical:
            return f(doc.verticalWindow);
        case WindowLayout::kVerticalSplit:
            return f(doc.verticalSplitWindow);
        case WindowLayout::kHorizontal:
            break;
    }
    // kHorizontal and any value outside the enum both land on the horizontal one-window layout.
    return f(doc.horizontalWindow);
}

}  // namespace

WindowLayout LayoutOf(int kind, bool split) {
    // Only kind 4 is vertical; kind 3 and any other number give a horizontal layout.
    if (kind == 4) return split ? WindowLayout::kVerticalSplit : WindowLayout::kVertical;
    return split ? WindowLayout::kHorizontalSplit : WindowLayout::kHorizontal;
}

document::TextAreaRecord& CompositionRecord(SkinDocument& doc, WindowLayout layout) {
    return WithLayout(doc, layout,
                      [](auto& l) -> document::TextAreaRecord& { return l.composition; });
}

document::TextAreaRecord& CandidateRecord(SkinDocument& doc, WindowLayout layout) {
    return WithLayout(doc, layout,
                      [](auto& l) -> document::TextAreaRecord& { return l.candidates; });
}

document::ImageRecord& ToolboxRecord(SkinDocument& doc, WindowLayout layout) {
    return WithLayout(doc, layout, [](auto& l) -> document::ImageRecord& { return l.toolbox; });
}

bool& ToolboxShown(SkinDocument& doc, WindowLayout layout) {
    // Indexes by the enum's value, which relies on WindowLayout listing its layouts in the order
    // of toolboxShown.
    return doc.toolboxShown[static_cast<int>(layout)];
}

document::ButtonRecord& PageButtonRecord(SkinDocument& doc, WindowLayout layout, bool right) {
    return WithLayout(doc, layout, [right](auto& l) -> document::ButtonRecord& {
        return right ? l.rightButton : l.leftButton;
    });
}

const Background* BackgroundOfSlot(int slot) {
    for (const Background& b : kBackgrounds) {
        if (b.slot == slot) return &b;
    }
    return nullptr;
}

// Example: kind 3 split with slot 11 gives background 11 (composition), and any other slot, such
// as custom slot 36, gives 12 (candidates); kind 4 not split always gives 10.
const Background& BackgroundFor(int kind, bool split, int slot) {
    const bool vertical = kind == 4;
    int id = vertical ? 10 : 9;
    if (split) {
        const int composition = vertical ? 13 : 11;
        id = slot == composition ? composition : composition + 1;
    }
    // Every id built above is one of 9 … 14, all present in kBackgrounds, so the lookup finds an
    // entry.
    return *BackgroundOfSlot(id);
}

document::NineGrid& BackgroundGrid(SkinDocument& doc, const Background& background) {
    switch (background.slot) {
        case 10:
            return doc.verticalWindow.header.background;
        case 11:
            return doc.horizontalSplitWindow.header.compositionBackground;
        case 12:
            return doc.horizontalSplitWindow.header.candidateBackground;
        case 13:
            return doc.verticalSplitWindow.header.compositionBackground;
        case 14:
            return doc.verticalSplitWindow.header.candidateBackground;
        // Slot 9 and any slot outside 10 … 14 edit the horizontal one-window background.
        default:
            return doc.horizontalWindow.header.background;
    }
}

const CustomGroup* CustomGroupOfBackground(int backgroundSlot) {
    for (const CustomGroup& g : kCustomGroups) {
        if (g.backgroundSlot == backgroundSlot) return &g;
    }
    return nullptr;
}

const CustomGroup* CustomGroupOfSlot(int slot) {
    for (const CustomGroup& g : kCustomGroups) {
        // The six groups cover 26 … 55 in runs of five without overlap, so at most one matches;
        // table order does not matter.
        if (slot >= g.firstSlot && slot < g.firstSlot + kCustomImagesPerGroup) return &g;
    }
    return nullptr;
}

std::span<document::ImageRecord, kCustomImagesPerGroup> CustomRecords(SkinDocument& doc,
                                                                      const CustomGroup& group) {
    switch (group.backgroundSlot) {
        case 9:
            return doc.horizontalWindow.customImages;
        case 10:
            return doc.verticalWindow.customImages;
        case 11:
            return doc.horizontalSplitWindow.compositionImages;
        case 12:
            return doc.horizontalSplitWindow.candidateImages;
        case 13:
            return doc.verticalSplitWindow.compositionImages;
        // Slot 14 and any other background slot fall through to the vertical split candidate
        // pictures.
        default:
            return doc.verticalSplitWindow.candidateImages;
    }
}

document::ImageRecord* CustomImageRecord(SkinDocument& doc, int slot) {
    const CustomGroup* group = CustomGroupOfSlot(slot);
    if (!group) return nullptr;
    // Example: slot 38 lies in the group starting at 36 (horizontal split, composition), giving
    // compositionImages[2].
    return &CustomRecords(doc, *group)[static_cast<size_t>(slot - group->firstSlot)];
}

}  // namespace kv::pages
