#include "editor/app_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <array>

namespace kv::editor {

namespace {

constexpr std::array<int, 5> kSizes = {16, 32, 48, 128, 256};

// Decodes a size's picture only when it is first asked for: the window needs the icon at
// start, but its pictures only once something shows them.
class AppIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = Nearest(size);
        QPixmap& picture = m_pictures[Index(side)];
        if (picture.isNull()) picture.load(QStringLiteral(":/korvane/icons/%1.png").arg(side));
        QPixmap result = picture;
        if (!result.isNull() && side > std::min(size.width(), size.height())) {
            result = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (mode == QIcon::Normal || result.isNull() || !QApplication::style()) return result;
        // Greyed or highlighted as the style draws any other icon.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, result, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({Nearest(size), size.width(), size.height()});
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kSizes) sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override { return QStringLiteral("KorvaneAppIcon"); }

private:
    // The smallest picture at least as large as asked, else the largest.
    static int Nearest(const QSize& size) {
        const int wanted = std::min(size.width(), size.height());
        for (int side : kSizes) {
            if (side >= wanted) return side;
        }
        return kSizes.back();
    }
    static size_t Index(int side) {
        return static_cast<size_t>(std::find(kSizes.begin(), kSizes.end(), side) - kSizes.begin());
    }

    std::array<QPixmap, kSizes.size()> m_pictures;
};

}  // namespace

QIcon AppIcon() {
    return QIcon(new AppIconEngine);
}

}  // namespace kv::editor
