// How the status tab's tree page and the three sub-pages below its tree talk to each other.
//
// The tree page hands every sub-page the main window as its owner (for the document, the user
// and RebuildPreview) and itself as the tree: the sub-pages add and remove custom picture
// entries through IStatusTree, and the tree page tells them which entry is selected through
// SelectStatusElement before it shows and refreshes one of them.
#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

#include "document/records.h"
#include "pages/idlg.h"

namespace kv::pages {

// Custom pictures of the status bar: elements 49..53 show slots 81..85.
inline constexpr int kStatusCustomCount = 5;
inline constexpr int kFirstStatusCustomElement = 49;
inline constexpr int kFirstStatusCustomSlot = 81;
// AddCustomImage's slot for "the next free custom picture".
inline constexpr int kNextFreeCustomSlot = -1;

// The fields of an element's Placement the status pages edit, in the order of their edits. A
// field takes the edit's number cut to 16 bits.
struct PlacementField {
    QStringView label;
    int (*read)(const document::Placement&);
    void (*write)(document::Placement&, uint16_t bits);
};
inline constexpr std::array<PlacementField, 4> kPlacementFields = {{
    {u"X轴", [](const document::Placement& p) { return int{p.offsetX}; },
     [](document::Placement& p, uint16_t v) { p.offsetX = static_cast<int16_t>(v); }},
    {u"Y轴", [](const document::Placement& p) { return int{p.offsetY}; },
     [](document::Placement& p, uint16_t v) { p.offsetY = static_cast<int16_t>(v); }},
    {u"宽度", [](const document::Placement& p) { return int{p.length}; },
     [](document::Placement& p, uint16_t v) { p.length = v; }},
    {u"高度", [](const document::Placement& p) { return int{p.width}; },
     [](document::Placement& p, uint16_t v) { p.width = v; }},
}};
// The position fields alone ("X轴", "Y轴").
inline constexpr size_t kPositionFieldCount = 2;

class IStatusTree {
public:
    // Adds the entry of custom picture slot (or of the first free one) under "背景". False,
    // after telling the user, when five are there already; false when that slot has an entry.
    virtual bool AddCustomImage(int slot) = 0;
    // Deletes the current tree entry when it is the entry of that slot. False when there is no
    // current entry; true otherwise, whether or not an entry was deleted.
    virtual bool RemoveCustomImage(int slot) = 0;

protected:
    ~IStatusTree() = default;
};

class IStatusSubPage : public IDlg {
public:
    virtual void SetTree(IStatusTree* tree) = 0;
    // The element id and image slot of the tree entry just selected.
    virtual void SelectStatusElement(int element, int slot) = 0;
};

}  // namespace kv::pages
