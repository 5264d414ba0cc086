/*
 * Renders the status bar from the document's slots in two ways. The first is an editing view
 * centred in the target, with guide lines around the selected element. The second is a check scene
 * that stacks nine copies of the bar, one for each mode and mouse state. Both walk the element
 * slots from 85 down to 62, resolve a multi-mode element to one slot, skip slots already drawn or
 * not included, and decode each slot through SlotPictures. DrawCell clips to the element's
 * rectangle and scales to whole frames, so a horizontal shift selects one frame of a state strip.
 */
#include "pages/status_bar_picture.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <span>

#include "document/skin_document.h"

namespace kv::pages {

namespace {

using document::kSlotCount;

constexpr int kFirstElementSlot = 62;
constexpr int kLastElementSlot = 85;
constexpr uint32_t kGreen = 0xFF00FF00;  // vertical guides
constexpr uint32_t kRed = 0xFFFF0000;    // horizontal guides

constexpr int kSceneLeft = 200;
constexpr int kSceneGap = 20;
constexpr int kSceneModes = 3;
constexpr int kSceneStates = 3;

// Slot pictures decoded once per drawing; the editor stores PNG only.
class SlotPictures {
public:
    explicit SlotPictures(const document::SkinDocument& doc) : m_doc(doc) {}

    // Out-of-range slots give nullptr. The first call for a slot marks it tried and decodes any
    // bytes; later calls reuse that result, so an empty or undecodable slot stays nullptr without
    // a second attempt.
    const image::Image* Get(int slot) {
        if (slot < 0 || slot >= kSlotCount) return nullptr;
        if (!m_tried[slot]) {
            m_tried.set(slot);
            const auto bytes = m_doc.SlotBytes(slot);
            if (!bytes.empty()) m_pictures[slot] = image::DecodeMemory(bytes, image::Format::Png);
        }
        return m_pictures[slot] ? &*m_pictures[slot] : nullptr;
    }

private:
    const document::SkinDocument& m_doc;
    std::bitset<kSlotCount> m_tried;
    std::array<std::optional<image::Image>, kSlotCount> m_pictures;
};

// The slots of the element that shows slot n (more than one for a multi-mode button).
std::span<const int> ModesOf(int n) {
    return document::StatusElementSlots(document::StatusElementOfKey(n));
}

// The target's clip box kept inside its pixels.
image::BgraTarget Clipped(const image::BgraTarget& t, int left, int top, int right, int bottom) {
    image::BgraTarget c = t;
    // The box is the intersection of the pixel bounds, the existing clip and the requested
    // rectangle; an empty intersection leaves left >= right or top >= bottom.
    c.clipLeft = std::max({0, t.clipLeft, left});
    c.clipTop = std::max({0, t.clipTop, top});
    c.clipRight = std::min({t.width, t.clipRight, right});
    c.clipBottom = std::min({t.height, t.clipBottom, bottom});
    return c;
}

// The picture scaled to whole frames of w x h with its left edge at x - shift, seen through the
// w x h cell at (x, y): frame shift / w of a state strip.
void DrawCell(const image::BgraTarget& target, const image::Image& picture, int x, int y, int w,
              int h, int shift) {
    const image::BgraTarget cell = Clipped(target, x, y, x + w, y + h);
    if (cell.clipLeft >= cell.clipRight || cell.clipTop >= cell.clipBottom) return;
    // Width() / w * w drops the remainder: a 100-pixel strip with w = 30 is drawn 90 wide as three
    // frames, and shift 30 puts frame 1 in the cell.
    picture.DrawInto(cell, x - shift, y, picture.Width() / w * w, h);
}

void PutPixel(const image::BgraTarget& t, int x, int y, uint32_t argb) {
    // Byte 0 receives the low byte of the ARGB word (blue), and byte 3 receives alpha.
    uint8_t* p = t.bits + static_cast<ptrdiff_t>(y) * t.stride + static_cast<ptrdiff_t>(x) * 4;
    p[0] = static_cast<uint8_t>(argb);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb >> 16);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

void VerticalLine(const image::BgraTarget& target, int x, uint32_t argb) {
    const image::BgraTarget t = Clipped(target, x, 0, x + 1, target.height);
    for (int y = t.clipTop; x >= t.clipLeft && x < t.clipRight && y < t.clipBottom; ++y)
        PutPixel(t, x, y, argb);
}

void HorizontalLine(const image::BgraTarget& target, int y, uint32_t argb) {
    const image::BgraTarget t = Clipped(target, 0, y, target.width, y + 1);
    for (int x = t.clipLeft; y >= t.clipTop && y < t.clipBottom && x < t.clipRight; ++x)
        PutPixel(t, x, y, argb);
}

}  // namespace

std::optional<StatusGuides> DrawStatusEditPicture(const image::BgraTarget& target,
                                                  const document::SkinDocument& doc,
                                                  StatusSelection selected) {
    if (!target.bits || target.width <= 0 || target.height <= 0) return std::nullopt;
    SlotPictures pictures(doc);
    // A background that does not decode still centres the elements, around a bar of 0 x 0.
    const image::Image* background = pictures.Get(kStatusBackgroundSlot);
    const int barWidth = background ? background->Width() : 0;
    const int barHeight = background ? background->Height() : 0;
    // Integer halving: a 300-wide target and a 101-wide bar give x0 = 99.
    const int x0 = (target.width - barWidth) / 2;
    const int y0 = (target.height - barHeight) / 2;
    if (background) background->DrawInto(target, x0, y0, barWidth, barHeight);

    std::optional<StatusGuides> guides;
    std::bitset<kSlotCount> visited;
    for (int n = kLastElementSlot; n >= kFirstElementSlot; --n) {
        const std::span<const int> modes = ModesOf(n);
        int slot = n;
        // A multi-mode element shows the selected slot only when it is the selected element, and
        // its first mode otherwise; single-mode elements keep slot n.
        if (modes.size() > 1) {
            const bool isSelected = document::StatusElementOfKey(n) == selected.element;
            slot = isSelected ? selected.slot : modes.front();
        }
        // The modes of one button pick the same slot; blending it again would thicken its
        // half-transparent pixels.
        if (slot < 0 || slot >= kSlotCount || visited[slot]) continue;
        visited.set(slot);
        if (!doc.slotIncluded[slot]) continue;

        // A slot without bytes draws nothing but still has its place, at the bar's corner.
        document::ElementRect rect{};
        if (!doc.SlotBytes(slot).empty()) {
            rect = doc.GetStatusElementRect(slot).value_or(document::ElementRect{});
            // A missing rectangle becomes all zero, so it is skipped here together with
            // zero-length ones, guides included.
            if (rect.length == 0) continue;
            if (const image::Image* picture = pictures.Get(slot)) {
                DrawCell(target, *picture, x0 + rect.offsetX, y0 + rect.offsetY, rect.length,
                         rect.width, 0);
            }
        }
        // Guides are drawn right after the selected element, so elements with lower slots, drawn
        // later, can cover them.
        if (slot != selected.slot) continue;
        StatusGuides g;
        g.left = x0 + rect.offsetX;
        // Right and bottom lie one past the element: offset 10 with length 40 puts the green lines
        // at 10 and 50.
        g.right = g.left + rect.length;
        g.top = y0 + rect.offsetY;
        g.bottom = g.top + rect.width;
        g.barLeft = x0;
        g.barTop = y0;
        g.barRight = x0 + barWidth;
        g.barBottom = y0 + barHeight;
        VerticalLine(target, g.left, kGreen);
        VerticalLine(target, g.right, kGreen);
        HorizontalLine(target, g.top, kRed);
        HorizontalLine(target, g.bottom, kRed);
        guides = g;
    }
    return guides;
}

StatusSceneSize DrawStatusCheckRows(const image::BgraTarget& target,
                                    const document::SkinDocument& doc) {
    SlotPictures pictures(doc);
    const image::Image* background = pictures.Get(kStatusBackgroundSlot);
    const int barWidth = background ? background->Width() : 0;
    const int barHeight = background ? background->Height() : 0;
    const bool canDraw = target.bits && target.width > 0 && target.height > 0;

    // Each row advances by the bar height plus the gap: a 30-high bar gives rows at 20, 70, 120 …
    // and a returned height of 20 + 9 × 50 = 470.
    int y = kSceneGap;
    for (int mode = 0; mode < kSceneModes; ++mode) {
        for (int state = 0; state < kSceneStates; ++state) {
            if (canDraw && background)
                background->DrawInto(target, kSceneLeft, y, barWidth, barHeight);
            // The visited set is fresh for each row, so every row can draw each slot once.
            std::bitset<kSlotCount> visited;
            // With canDraw in the loop condition, an unusable target still walks every row and
            // returns the scene size.
            for (int n = kLastElementSlot; canDraw && n >= kFirstElementSlot; --n) {
                const std::span<const int> modes = ModesOf(n);
                int slot = n;
                if (modes.size() == 3) {
                    slot = modes[static_cast<size_t>(mode)];
                } else if (modes.size() == 2) {
                    // Two-mode elements show their first slot in mode 0 and their second in modes
                    // 1 and 2.
                    slot = modes[mode == 0 ? 0 : 1];
                }
                if (visited[slot]) continue;
                visited.set(slot);
                if (!doc.slotIncluded[slot]) continue;
                const image::Image* picture = pictures.Get(slot);
                const auto rect = doc.GetStatusElementRect(slot);
                if (!picture || !rect || rect->length == 0) continue;
                DrawCell(target, *picture, kSceneLeft + rect->offsetX, y + rect->offsetY,
                         rect->length, rect->width, state * rect->length);
            }
            y += barHeight + kSceneGap;
        }
    }
    return {barWidth, y};
}

}  // namespace kv::pages
