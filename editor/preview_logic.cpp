/*
 * Calculations behind the preview: background colours and the four-quadrant colour chooser, scroll
 * positions in the range 0..kScrollMax mapped to pixel offsets, and hover and dragging of the four
 * guide lines over an element picture. GuideDrag keeps state between calls: Press starts a drag on
 * a hovered guide, Move changes the geometry, and Release or Leave ends it. Two coinciding guides
 * stay undecided until the first movement picks one.
 */
#include "editor/preview_logic.h"

#include <algorithm>
#include <cstdlib>

namespace kv::editor {

// Any index but green, black or red, including an out-of-range one, gives white.
QColor PreviewBackgroundColour(int index) {
    switch (index) {
        case kBackgroundGreen:
            return QColor(0x00, 0xFF, 0x00);
        case kBackgroundBlack:
            return QColor(0x00, 0x00, 0x00);
        case kBackgroundRed:
            return QColor(0xFF, 0x00, 0x00);
        default:
            return QColor(0xFF, 0xFF, 0xFF);
    }
}

int ChooserQuadrant(QPoint p, QSize chooser) {
    // A point outside the chooser gives -1.
    if (p.x() < 0 || p.y() < 0 || p.x() >= chooser.width() || p.y() >= chooser.height()) {
        return -1;
    }
    // Halves use integer division: with width 31, x from 15 on is the right half. Top-left is
    // green, top-right white, bottom-left red, bottom-right black.
    const bool right = p.x() >= chooser.width() / 2;
    const bool bottom = p.y() >= chooser.height() / 2;
    if (!bottom) return right ? kBackgroundWhite : kBackgroundGreen;
    return right ? kBackgroundBlack : kBackgroundRed;
}

// A line is 5 scroll units and a page 20; reported is used only for kTrack. Example: pos 3 with
// kLineBack gives -2, clamped to 0.
int ApplyScrollAction(int pos, ScrollAction action, int reported) {
    int next = pos;
    switch (action) {
        case ScrollAction::kLineBack:
            next = pos - 5;
            break;
        case ScrollAction::kLineForward:
            next = pos + 5;
            break;
        case ScrollAction::kPageBack:
            next = pos - 20;
            break;
        case ScrollAction::kPageForward:
            next = pos + 20;
            break;
        case ScrollAction::kToStart:
            next = 0;
            break;
        case ScrollAction::kToEnd:
            next = kScrollMax;
            break;
        case ScrollAction::kTrack:
            next = reported;
            break;
    }
    return std::clamp(next, 0, kScrollMax);
}

// Towards the user scrolls one line forward, away one line back.
int ApplyWheel(int pos, bool towardsUser) {
    return ApplyScrollAction(pos,
                             towardsUser ? ScrollAction::kLineForward : ScrollAction::kLineBack);
}

namespace {

// Offset of a position into content of length `content` on a canvas of length `canvas`.
int OffsetOf(int pos, int content, int canvas) {
    // The product is taken in long long so it cannot overflow int. Example: pos kScrollMax/2 with
    // content 1000 gives 500; on a canvas of 600 it is clamped to 400, so the view ends at the
    // content's edge. Content no larger than the canvas gives 0.
    const long long raw = static_cast<long long>(pos) * content / kScrollMax;
    return static_cast<int>(std::clamp<long long>(raw, 0, std::max(0, content - canvas)));
}

}  // namespace

ScrollState ComputeScroll(QSize content, QSize canvas, int hpos, int vpos) {
    ScrollState s;
    // A shown bar takes 17 pixels from the other direction, which may make that bar needed.
    int width = canvas.width();
    int height = canvas.height();
    // Vertical is tested first, horizontal against the narrowed width, and vertical again against
    // the lowered height. Example: canvas 300x200, content 310x190: no vertical bar, horizontal
    // needed (310 > 300), height becomes 183, so vertical is needed too (190 > 183) and width
    // becomes 283.
    s.verticalShown = content.height() > height;
    if (s.verticalShown) width -= kScrollBarThickness;
    s.horizontalShown = content.width() > width;
    if (s.horizontalShown) {
        height -= kScrollBarThickness;
        if (!s.verticalShown && content.height() > height) {
            s.verticalShown = true;
            width -= kScrollBarThickness;
        }
    }
    // Floored at zero so page sizes and offsets never work on a negative size.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (s.verticalShown) {
        // The page is the visible share of the scroll range; content of height 0 is treated as 1
        // to avoid dividing by zero. A hidden bar leaves its page and offset as ScrollState starts
        // them.
        s.verticalPage = static_cast<int>(static_cast<long long>(height) * kScrollMax /
                                          std::max(content.height(), 1));
        s.offset.setY(OffsetOf(vpos, content.height(), height));
    }
    if (s.horizontalShown) {
        s.horizontalPage = static_cast<int>(static_cast<long long>(width) * kScrollMax /
                                            std::max(content.width(), 1));
        s.offset.setX(OffsetOf(hpos, content.width(), width));
    }
    return s;
}

// A guide is near when the mouse is within 3 pixels. The vertical test runs last and overwrites:
// near both the left and the top guide gives kGuideTop.
int GuideHoverCode(const GuideGeometry& g, QPoint p) {
    int code = kGuideNone;
    const bool nearLeft = std::abs(p.x() - g.left) < 4;
    const bool nearRight = std::abs(p.x() - g.right) < 4;
    if (nearLeft && nearRight) {
        code = kGuideLeftRight;
    } else if (nearLeft) {
        code = kGuideLeft;
    } else if (nearRight) {
        code = kGuideRight;
    }
    const bool nearTop = std::abs(p.y() - g.top) < 4;
    const bool nearBottom = std::abs(p.y() - g.bottom) < 4;
    if (nearTop && nearBottom) {
        code = kGuideTopBottom;
    } else if (nearTop) {
        code = kGuideTop;
    } else if (nearBottom) {
        code = kGuideBottom;
    }
    return code;
}

bool IsHorizontalSizing(int code) {
    return code == kGuideLeft || code == kGuideRight || code == kGuideLeftRight;
}

bool IsVerticalSizing(int code) {
    return code == kGuideTop || code == kGuideBottom || code == kGuideTopBottom;
}

int GuideDrag::Hover(QPoint p) {
    m_hovered = GuideHoverCode(m_geometry, p);
    return m_hovered;
}

// Returns false and starts nothing when no guide is under p; a coinciding pair leaves the drag
// undecided.
bool GuideDrag::Press(QPoint p) {
    m_hovered = GuideHoverCode(m_geometry, p);
    if (m_hovered == kGuideNone) return false;
    m_dragging = true;
    m_dragged = m_hovered;
    m_decided = m_dragged != kGuideLeftRight && m_dragged != kGuideTopBottom;
    m_last = p;
    return true;
}

// Without a drag this only updates the hover code, and the result reports no change.
GuideDrag::MoveResult GuideDrag::Move(QPoint p, Mode mode) {
    MoveResult result;
    if (!m_dragging) {
        Hover(p);
        return result;
    }
    // Shifts all four guides by the mouse's movement since the last point, with no check against
    // the image.
    if (mode == Mode::kMove) {
        // The status page's element follows the mouse as a whole.
        m_decided = true;
        result.dx = p.x() - m_last.x();
        result.dy = p.y() - m_last.y();
        m_geometry.left += result.dx;
        m_geometry.right += result.dx;
        m_geometry.top += result.dy;
        m_geometry.bottom += result.dy;
        result.guidesChanged = result.dx != 0 || result.dy != 0;
        m_last = p;
        return result;
    }
    if (!m_decided) {
        // Coinciding guides: the first movement chooses which one is dragged.
        if (m_dragged == kGuideLeftRight) {
            if (p.x() < m_geometry.left)
                m_dragged = kGuideLeft;
            else if (p.x() > m_geometry.left)
                m_dragged = kGuideRight;
        } else if (m_dragged == kGuideTopBottom) {
            if (p.y() < m_geometry.top)
                m_dragged = kGuideTop;
            else if (p.y() > m_geometry.top)
                m_dragged = kGuideBottom;
        }
        m_decided = m_dragged != kGuideLeftRight && m_dragged != kGuideTopBottom;
        if (!m_decided) return result;
    }
    // Points outside the image, its right and bottom edges included as inside, change no guide but
    // still update m_last.
    m_last = p;
    const QRect& img = m_geometry.image;
    const bool inside =
        p.x() >= img.x() && p.x() <= ImageRight() && p.y() >= img.y() && p.y() <= ImageBottom();
    if (!inside) return result;
    int* guide = nullptr;
    int value = 0;
    switch (m_dragged) {
        case kGuideLeft:
            // Each guide must stay strictly on its side of the opposite one. Example: with right
            // at 50, left may move to 49 but not to 50.
            if (p.x() < m_geometry.right) guide = &m_geometry.left, value = p.x();
            break;
        case kGuideRight:
            if (p.x() > m_geometry.left) guide = &m_geometry.right, value = p.x();
            break;
        case kGuideTop:
            if (p.y() < m_geometry.bottom) guide = &m_geometry.top, value = p.y();
            break;
        case kGuideBottom:
            if (p.y() > m_geometry.top) guide = &m_geometry.bottom, value = p.y();
            break;
        default:
            break;
    }
    // A guide set to its present value reports no change.
    if (guide && *guide != value) {
        *guide = value;
        result.guidesChanged = true;
    }
    return result;
}

// True for any drag that became decided, moved or not; coinciding guides pressed and released
// without moving give false.
bool GuideDrag::Release() {
    const bool ended = m_dragging && m_decided;
    m_dragging = false;
    m_decided = false;
    m_dragged = kGuideNone;
    return ended;
}

// Unlike Release, also clears the hover code and reports nothing.
void GuideDrag::Leave() {
    m_dragging = false;
    m_decided = false;
    m_dragged = kGuideNone;
    m_hovered = kGuideNone;
}

}  // namespace kv::editor
