// Placing an element by its Placement record inside its parent, and recording how far it
// reaches outside the parent.
#pragma once

#include "engine/control.h"
#include "engine/geometry.h"

namespace kv::document {
struct Placement;
}

namespace kv::engine {

// The element's rectangle in a parent of width x height by the anchor table (halves truncate
// towards zero). False, with an empty rectangle, for an anchor above 8.
bool PlaceRect(const document::Placement& p, int32_t width, int32_t height, Rect* out);

// Raises the context's overflow fields to how far r reaches outside (0, 0, width, height).
void RecordOverflow(SkinLayoutContext* ctx, const Rect& r);

}  // namespace kv::engine
