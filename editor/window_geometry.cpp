/*
 * Works out the main window's start size and place. The size rules apply to the whole window with
 * its frame. The frame is then centred in the work area, and the window manager's margins are
 * taken off to give the client area and minimum that Qt sizes.
 */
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

WindowPlacement PlaceWindow(const QRect& available, const QMargins& frame) {
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize outer = InitialWindowSize(available.size());
    // Centres the outer frame: a 1280 x 800 work area at (0, 0) gives 1000 x 760 and a corner at
    // (140, 20).
    const QPoint corner = available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                       (available.height() - outer.height()) / 2);
    WindowPlacement placement;
    // Margins wider than the window would leave no size, so the client area stays at least 1 x 1.
    placement.client = QRect(corner + QPoint(frame.left(), frame.top()),
                             (outer - margins).expandedTo(QSize(1, 1)));
    placement.minimumClient =
        (MinimumWindowSize(available.size()) - margins).expandedTo(QSize(1, 1));
    return placement;
}

}  // namespace kv::editor
