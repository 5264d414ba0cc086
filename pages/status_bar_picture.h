// The status bar as the status tab draws it itself (not through the engine): the element
// picture with the selected element's guides, and the check wizard's scene of every mode and
// mouse state. Plain C++ on the image facility and the document, so both can be tested pixel
// by pixel without a window.
//
// Both draw each element's picture from its image slot, scaled to a whole number of frames of
// the element's width and clipped to the element's rectangle, so one frame of a state strip
// shows. Slots that are not included in the skin, hold no bytes or whose element has no width
// are left out.
#pragma once

#include <optional>

#include "image/image.h"

namespace kv::document {
class SkinDocument;
}

namespace kv::pages {

// The status bar background's slot.
inline constexpr int kStatusBackgroundSlot = 61;

// The entry chosen in the status tree: element id (-1 for the background) and the slot it edits.
struct StatusSelection {
    int element = -1;
    int slot = -1;
};

// Where the selected element lies in the element picture: its four edges (the guides) and the
// status bar background's rectangle, right and bottom exclusive.
struct StatusGuides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int barLeft = 0;
    int barTop = 0;
    int barRight = 0;
    int barBottom = 0;
    friend bool operator==(const StatusGuides&, const StatusGuides&) = default;
};

// Draws over what target holds: the background (slot 61) at its natural size centred, then the
// elements from slot 85 down to 62 (lower slots end on top). A multi-mode button shows the
// selected mode when it is the selected element and its first mode otherwise. The selected
// element gets a green vertical line through the whole picture at each side and a red
// horizontal one at its top and bottom. Returns its guides; nullopt when nothing can be dragged
// (the background is selected, or the selected element is hidden or has no width).
std::optional<StatusGuides> DrawStatusEditPicture(const image::BgraTarget& target,
                                                  const document::SkinDocument& doc,
                                                  StatusSelection selected);

struct StatusSceneSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const StatusSceneSize&, const StatusSceneSize&) = default;
};

// The check scene: nine rows, modes 0..2 each in mouse states normal, hover and pressed, the bar
// at x 200 from y 20 with 20 pixels between rows. Mode m shows slot 62 + m of the language
// switch and the first (m = 0) or second mode of every two-mode button; state f shows frame f
// of each strip. Returns the background's width and the height down to below the last gap.
StatusSceneSize DrawStatusCheckRows(const image::BgraTarget& target,
                                    const document::SkinDocument& doc);

}  // namespace kv::pages
