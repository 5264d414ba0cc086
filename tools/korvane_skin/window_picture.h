// Engine drawings as pictures: what korvane-skin writes when it draws a skin.
#pragma once

#include <optional>

#include "image/image.h"

namespace kv::document {
class SkinDocument;
}
namespace kv::gfx {
class Surface;
}

namespace kv::cli {

// The area [left, right) x [top, bottom) of an engine surface. The engine draws onto transparent
// pixels with opacity, which leaves colours multiplied by their opacity; pictures keep them
// straight.
image::Image SurfacePicture(const gfx::Surface& surface, int left, int top, int right, int bottom);

// The skin's input window in one-window horizontal mode with the default sample input, drawn
// as the editor's preview draws it. Nothing when the engine refuses the skin or draws nothing.
std::optional<image::Image> DrawHorizontalWindow(document::SkinDocument& doc);

}  // namespace kv::cli
