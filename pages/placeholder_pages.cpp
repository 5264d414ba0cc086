#include "pages/placeholder_pages.h"

#include <QPainter>

namespace kv::pages {

void PlaceholderStatusPage::DrawStatusEditPreview(QPainter& painter, const QSize& area) {
    if (!m_owner) return;
    painter.fillRect(QRect(QPoint(0, 0), area), m_owner->PreviewBackgroundColour());
}

void PlaceholderWindowPage::DrawElementPicture(QPainter& painter, const QSize& area) {
    if (!m_owner) return;
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
}

}  // namespace kv::pages
