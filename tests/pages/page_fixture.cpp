/*
 * Shared helpers for the page tests. A fake owner stands in for the page's host: it records the
 * guide geometry the page reports and the message script, and gives a preview colour. Two lookups
 * find a control by its accessible name or list controls that have none. Writers turn a QImage
 * into PNG, BMP or JPEG files through the image test encoders, all via WriteBytes, and Art turns a
 * picture back into rows of characters so a test can compare drawn pixels against a legend.
 */
#include "page_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "pages/my_static.h"
#include "tests/image/fixtures.h"

namespace kv::pages::test {

namespace {

// Converts to 8-bit RGB and copies 3*width bytes per row, which drops scan-line padding so the
// samples are tightly packed; alpha is discarded.
std::vector<uint8_t> Rgb24Samples(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> samples;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        samples.insert(samples.end(), row, row + 3 * rgb.width());
    }
    return samples;
}

}  // namespace

// The owner's area starts at a fixed 400 by 300 size.
FakeOwner::FakeOwner() {
    m_area.resize(400, 300);
}

// Fails the calling test if the script met a call it did not list or kept listed entries unused.
void FakeOwner::VerifyScriptDone() const {
    QCOMPARE(m_script.Unexpected(), 0);
    QCOMPARE(m_script.Unused(), 0);
}

void FakeOwner::SetGuideGeometry(const QRect& image, int left, int right, int top, int bottom) {
    m_guides = {image, left, right, top, bottom};
}

// Only the low two bits of m_background pick the colour, so 5 gives green, the same as 1.
QColor FakeOwner::PreviewBackgroundColour() const {
    static const QColor colours[] = {Qt::white, Qt::green, Qt::black, Qt::red};
    return colours[m_background & 3];
}

// Matches both accessible name and class, and returns null when no widget or more than one
// matches, so a duplicated name fails the lookup.
QWidget* FindNamedWidget(const QWidget* root, const QString& name, const char* className) {
    QWidget* found = nullptr;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->accessibleName() != name || !w->inherits(className)) continue;
        if (found) return nullptr;
        found = w;
    }
    return found;
}

// Buttons, text inputs, combo boxes, spin boxes, item views and CMyStatic count as controls;
// children of a combo box or of its popup container are skipped.
QStringList UnnamedControls(const QWidget* root) {
    QStringList unnamed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) || qobject_cast<CMyStatic*>(w);
        // A combo box's own line edit and popup list are parts of the named combo box.
        const bool part =
            qobject_cast<QComboBox*>(w->parentWidget()) ||
            (w->parentWidget() && w->parentWidget()->inherits("QComboBoxPrivateContainer"));
        if (control && !part && w->accessibleName().isEmpty())
            unnamed.append(QString::fromLatin1(w->metaObject()->className()) + u' ' +
                           w->objectName());
    }
    return unnamed;
}

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure.
    return file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::vector<uint8_t> ReadBytes(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both return an empty vector.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

bool WritePngFile(const QString& path, const QImage& picture) {
    image::test::PngFixture png;
    png.width = picture.width();
    png.height = picture.height();
    // Rows come from an RGBA8888 copy and are written as 8-bit RGBA, so alpha is kept.
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        png.rows.emplace_back(row, row + 4 * rgba.width());
    }
    return WriteBytes(path, image::test::WritePng(png));
}

bool WriteBmpFile(const QString& path, const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    image::test::BmpFixture bmp;
    bmp.width = rgb.width();
    bmp.height = rgb.height();
    bmp.bpp = 24;
    // Rows are stored bottom-up.
    bmp.pixels = image::test::BmpRows(rgb.width(), rgb.height(), 24, [&](int x, int row) {
        return static_cast<uint32_t>(rgb.pixel(x, rgb.height() - 1 - row) & 0xFFFFFF);
    });
    return WriteBytes(path, image::test::WriteBmp(bmp));
}

bool WriteJpegFile(const QString& path, const QImage& picture) {
    image::test::JpegFixture jpeg;
    jpeg.width = picture.width();
    jpeg.height = picture.height();
    jpeg.samples = Rgb24Samples(picture);
    return WriteBytes(path, image::test::WriteJpeg(jpeg));
}

QImage Filled(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Decodes as PNG only and converts to ARGB32 so pixels compare directly with QRgb values; bytes
// that fail to decode give a null image.
QImage DecodePng(std::span<const uint8_t> bytes) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())),
                            "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

// Each pixel becomes the legend key whose colour matches exactly, or '?' when none does. If two
// keys share a colour, the later key in map order wins.
std::vector<std::string> Art(const QImage& picture, const std::map<char, QRgb>& legend) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::string> rows;
    for (int y = 0; y < argb.height(); ++y) {
        std::string row;
        for (int x = 0; x < argb.width(); ++x) {
            char c = '?';
            for (const auto& [key, value] : legend) {
                if (argb.pixel(x, y) == value) c = key;
            }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kv::pages::test
