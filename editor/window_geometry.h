// The main window's size on a desktop whose work area is `work`.
#pragma once

#include <QSize>

namespace kv::editor {

// 1000 x 760 when the work area holds it, otherwise the whole work area.
QSize InitialWindowSize(QSize work);
// 900 x 640, or less on a work area too small for that, so the window still fits.
QSize MinimumWindowSize(QSize work);

}  // namespace kv::editor
