// The arithmetic of the preview canvas, free of widgets: scroll positions and bars, the colour
// chooser's quadrants, and the guide-line dragging in the element picture.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kv::editor {

// ---- background colours ----

inline constexpr int kBackgroundWhite = 0;
inline constexpr int kBackgroundGreen = 1;
inline constexpr int kBackgroundBlack = 2;
inline constexpr int kBackgroundRed = 3;

QColor PreviewBackgroundColour(int index);
// The colour chooser: top-left green, top-right white, bottom-left red, bottom-right black.
// Returns the background index for a point inside a chooser of the given size, -1 outside.
int ChooserQuadrant(QPoint p, QSize chooser);

// ---- scrolling ----

inline constexpr int kScrollMax = 100;
inline constexpr int kScrollBarThickness = 17;

enum class ScrollAction {
    kLineBack,     // up / left: -5
    kLineForward,  // down / right: +5
    kPageBack,     // -20
    kPageForward,  // +20
    kToStart,      // 0
    kToEnd,        // 100
    kTrack,        // thumb position or tracking: the reported position
};

// The new position 0..100 after an action on a bar at position pos.
int ApplyScrollAction(int pos, ScrollAction action, int reported = 0);
// The mouse wheel: towards the user (+) scrolls down by 5, away up by 5.
int ApplyWheel(int pos, bool towardsUser);

struct ScrollState {
    bool horizontalShown = false;
    bool verticalShown = false;
    int horizontalPage = 0;  // thumb size in positions, 0..100
    int verticalPage = 0;
    QPoint offset;  // scroll offset into the content, in pixels
};

// Bars and offsets for content of the given size on a canvas of the given size at the
// positions hpos and vpos. A bar shows when the content is larger than the canvas in its
// direction; a hidden bar means offset 0 (the position itself is kept by the caller). The
// offset never passes the point where the content's far edge meets the canvas edge.
ScrollState ComputeScroll(QSize content, QSize canvas, int hpos, int vpos);

// ---- guide dragging ----

// Hover codes over the element picture.
inline constexpr int kGuideNone = -1;
inline constexpr int kGuideLeft = 0;
inline constexpr int kGuideRight = 1;
inline constexpr int kGuideTop = 2;
inline constexpr int kGuideBottom = 3;
inline constexpr int kGuideLeftRight = 10;  // both vertical guides within reach
inline constexpr int kGuideTopBottom = 12;  // both horizontal guides within reach

struct GuideGeometry {
    QRect image;  // left, top, right, bottom as reported: right and bottom are exclusive edges
    int left = -20;
    int right = -30;
    int top = -20;
    int bottom = -30;
};

// The guide code under point p: vertical guides first (0, 1, or 10 when both are near), then
// horizontal ones (2, 3, or 12), which win over a vertical code. Near means less than 4 pixels.
int GuideHoverCode(const GuideGeometry& g, QPoint p);
// Cursor shapes: horizontal sizing for 0, 1, 10; vertical sizing for 2, 3, 12.
bool IsHorizontalSizing(int code);
bool IsVerticalSizing(int code);

class GuideDrag {
public:
    enum class Mode {
        kStretch,  // window pages: a guide follows the mouse inside the image
        kMove,     // status page: all four guides follow the mouse delta
    };

    struct MoveResult {
        bool guidesChanged = false;
        int dx = 0;  // kMove: the delta to move the selected element by
        int dy = 0;
    };

    void SetGeometry(const GuideGeometry& g) { m_geometry = g; }
    const GuideGeometry& Geometry() const { return m_geometry; }

    // Mouse over the area without a button: the hover code (kept for Press).
    int Hover(QPoint p);
    // Button down: starts a drag with the hovered code. Returns whether a drag started.
    bool Press(QPoint p);
    MoveResult Move(QPoint p, Mode mode);
    // Button up: true when a decided drag ended (the preview is then rebuilt).
    bool Release();
    // Leaving the area ends everything.
    void Leave();

    bool IsDragging() const { return m_dragging; }
    bool IsDecided() const { return m_decided; }
    int DraggedCode() const { return m_dragged; }
    int HoveredCode() const { return m_hovered; }

    // Stretch values of the guides: distances of the guides from the image's edges.
    int StretchLeft() const { return m_geometry.left - m_geometry.image.left(); }
    int StretchRight() const { return ImageRight() - m_geometry.right; }
    int StretchTop() const { return m_geometry.top - m_geometry.image.top(); }
    int StretchBottom() const { return ImageBottom() - m_geometry.bottom; }

private:
    int ImageRight() const { return m_geometry.image.x() + m_geometry.image.width(); }
    int ImageBottom() const { return m_geometry.image.y() + m_geometry.image.height(); }

    GuideGeometry m_geometry;
    bool m_dragging = false;
    bool m_decided = false;
    int m_hovered = kGuideNone;
    int m_dragged = kGuideNone;
    QPoint m_last;
};

}  // namespace kv::editor
