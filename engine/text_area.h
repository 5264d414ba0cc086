// Rules shared by the text controls of the input window: fonts made from a text area record
// (with the host's overrides), the reserves around a text area, and the candidate labels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/records.h"
#include "engine/geometry.h"

namespace kv::engine {

struct TextReserves {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;

    static TextReserves Of(const document::TextAreaRecord& r) {
        return TextReserves{r.topReserve, r.bottomReserve, r.leftReserve, r.rightReserve};
    }
    // The area a container sees: the text grown by the reserves.
    Rect Grow(const Rect& r) const {
        return Rect{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
    }
};

// The Chinese face of a text area: the host's face override when it has one.
std::u16string ChineseFace(const document::TextAreaRecord& r);
// The Latin face of the composition: the host's Latin face override when it has one.
std::u16string LatinFace(const document::TextAreaRecord& r);
// A record's font size, or the host's size override when it is not 0.
int FontSize(int32_t recordSize);
// The face of the stroke key letters and its size, which follows the host's size override.
std::u16string StrokeKeyFace();
int StrokeKeySize();

// Labels of page positions 0..8: "1." .. "9." or "a." .. "i."; always two units.
inline constexpr int kLabelLength = 2;
const char16_t* CandidateLabel(int position, bool letters);

// A zero-terminated text's length, never looking past limit units.
size_t BoundedLength(const char16_t* text, size_t limit);

}  // namespace kv::engine
