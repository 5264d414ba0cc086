#include "editor/window_geometry.h"

#include <algorithm>

namespace kv::editor {

QSize InitialWindowSize(QSize work) {
    if (work.width() >= 1000 && work.height() >= 760) return {1000, 760};
    return work;
}

QSize MinimumWindowSize(QSize work) {
    return {std::min(900, work.width()), std::min(640, work.height())};
}

}  // namespace kv::editor
