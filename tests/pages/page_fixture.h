// What page tests share: a fake main window (FakeOwner) that owns a document of its own and a
// scripted user, lookups of controls by their accessible names, picture files made in code,
// and ASCII pictures of small drawings.
//
//   FakeOwner owner;
//   CDlgX page(nullptr);
//   page.SetOwner(&owner);
//   owner.Script().AnswerOpenFile(path);
//   QTest::mouseClick(FindNamed<QPushButton>(&page, u"导入"_s), Qt::LeftButton);
//   QCOMPARE(owner.Rebuilds(), 1);
//   owner.VerifyScriptDone();   // every scripted answer used, nothing asked unscripted
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "document/skin_document.h"
#include "document/text.h"
#include "pages/idlg.h"
#include "pages/user_interaction.h"

namespace kv::pages::test {

// The main window as pages see it, recording every service call.
class FakeOwner final : public IDlgOwner {
public:
    FakeOwner();

    document::SkinDocument& Document() override { return m_document; }
    IUserInteraction& Interaction() override { return m_script; }
    ScriptedInteraction& Script() { return m_script; }
    // QVERIFYs that the script was followed exactly: no unexpected question, no unused answer.
    void VerifyScriptDone() const;

    void RebuildPreview() override { ++m_rebuilds; }
    void RefreshPreview(bool rebuild) override { rebuild ? ++m_rebuilds : ++m_refreshes; }
    void SetSplitBackground(int kind, bool split) override { m_split[KindIndex(kind)] = split; }
    void SetBackgroundSelected(int kind, bool selected) override {
        m_backgroundSelected[KindIndex(kind)] = selected;
    }
    void SetGuideGeometry(const QRect& image, int left, int right, int top, int bottom) override;
    void SetCheckStep(int step) override { m_checkSteps.push_back(step); }
    void OpenSkinPath(const QString& path) override { m_openedPaths.append(path); }
    void UploadSkin() override { ++m_uploads; }
    int CurrentTab() const override { return m_tab; }
    bool IsDragging() const override { return false; }
    int PreviewBackgroundIndex() const override { return m_background; }
    QColor PreviewBackgroundColour() const override;
    void SetPreviewBackgroundIndex(int index) override { m_background = index; }
    void SaveCommand() override { ++m_saves; }
    QWidget* ElementPictureArea() override { return &m_area; }

    void SetCurrentTab(int tab) { m_tab = tab; }
    int Rebuilds() const { return m_rebuilds; }
    int Refreshes() const { return m_refreshes; }
    int Saves() const { return m_saves; }
    int Uploads() const { return m_uploads; }
    bool SplitBackground(int kind) const { return m_split[KindIndex(kind)]; }
    bool BackgroundSelected(int kind) const { return m_backgroundSelected[KindIndex(kind)]; }
    const std::vector<int>& CheckSteps() const { return m_checkSteps; }
    const QStringList& OpenedPaths() const { return m_openedPaths; }
    struct Guides {
        QRect image;
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    const Guides& LastGuides() const { return m_guides; }

private:
    static int KindIndex(int kind) { return kind == kKindVertical ? 1 : 0; }

    document::SkinDocument m_document;
    ScriptedInteraction m_script;
    QWidget m_area;
    int m_rebuilds = 0;
    int m_refreshes = 0;
    int m_saves = 0;
    int m_uploads = 0;
    int m_tab = 0;
    int m_background = 0;
    bool m_split[2] = {false, false};
    bool m_backgroundSelected[2] = {true, true};
    std::vector<int> m_checkSteps;
    QStringList m_openedPaths;
    Guides m_guides;
};

// A literal as a QString: S(u"名称").
inline QString S(QStringView text) {
    return text.toString();
}

// A fixed text field of the document (skinName, chineseFontFace ...) as a QString.
template <size_t N>
QString FieldText(const char16_t (&field)[N]) {
    return QString::fromStdU16String(document::FixedText(field));
}

// The one widget of type T below root with this accessible name; null when there is none or
// more than one.
QWidget* FindNamedWidget(const QWidget* root, const QString& name, const char* className);
template <typename T>
T* FindNamed(const QWidget* root, const QString& name) {
    return static_cast<T*>(FindNamedWidget(root, name, T::staticMetaObject.className()));
}

// Controls below root a user can reach (buttons, edits, lists, trees, picture boxes...) that
// carry no accessible name, described by class and object name.
QStringList UnnamedControls(const QWidget* root);

// Picture files made in code; each returns whether the file was written.
bool WritePngFile(const QString& path, const QImage& picture);
bool WriteBmpFile(const QString& path, const QImage& picture);  // 24-bit
bool WriteJpegFile(const QString& path, const QImage& picture);
bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const QString& path);
// A picture of one colour.
QImage Filled(int width, int height, QRgb colour);
// PNG bytes (an image slot's) decoded as ARGB32; a null picture when they do not decode.
QImage DecodePng(std::span<const uint8_t> bytes);

// The colours of the pictures the tests draw, and their characters in Art.
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kGreen = 0xFF00FF00;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kYellow = 0xFFFFFF00;
inline constexpr QRgb kGrey = 0xFF808080;
inline constexpr QRgb kMagenta = 0xFFFF00FF;
inline const std::map<char, QRgb> kLegend = {{'.', kWhite},  {'R', kRed},    {'G', kGreen},
                                             {'B', kBlue},   {'Y', kYellow}, {'K', kGrey},
                                             {'M', kMagenta}};

// One character per pixel, from the legend (an exact ARGB value per character); '?' for any
// other value.
std::vector<std::string> Art(const QImage& picture, const std::map<char, QRgb>& legend);

}  // namespace kv::pages::test
