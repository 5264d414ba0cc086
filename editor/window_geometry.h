// The main window's size and place on a desktop whose work area is `available`. The rules are
// for the whole window with its frame; Qt sizes the client area, the frame comes on top.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace kv::editor {

// 1000 x 760 when the work area holds it, otherwise the whole work area.
QSize InitialWindowSize(QSize work);
// 900 x 640, or less on a work area too small for that, so the window still fits.
QSize MinimumWindowSize(QSize work);

struct WindowPlacement {
    QRect client;         // the client area, so that the frame around it is centred
    QSize minimumClient;  // the smallest client area, its frame inside the work area
};

// frame: the window manager's margins around the client area (none before the window is shown,
// or without a window manager).
WindowPlacement PlaceWindow(const QRect& available, const QMargins& frame);

}  // namespace kv::editor
