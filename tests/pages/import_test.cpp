// The picture import helpers: which file's bytes reach an image slot, the limits and refusals,
// state strips, scaled previews, picture boxes and the private temporary folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <optional>

#include "page_fixture.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "platform/environment.h"

using namespace kv;
using namespace kv::pages;
using namespace kv::pages::test;

namespace {

// The expected paths add file names directly to this string, so the private folder path ends with
// a separator.
QString Private() {
    return FromLocalPath(PrivateTempFolder());
}

// Sorted plain-file names in the private folder, compared before and after an action to catch
// files left behind.
QStringList PrivateFiles() {
    return QDir(Private()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Copies the slot bytes into an owned vector, so later comparisons use a snapshot and not whatever
// the slot holds then.
std::vector<uint8_t> SlotCopy(const document::SkinDocument& doc, int slot) {
    const auto bytes = doc.SlotBytes(slot);
    return {bytes.begin(), bytes.end()};
}

// Rows of a picture: colour per pixel, tiled from the columns given.
QImage Columns(int height, std::initializer_list<QRgb> colours) {
    QImage picture(static_cast<int>(colours.size()), height, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb c : colours) {
        for (int y = 0; y < height; ++y) picture.setPixel(x, y, c);
        ++x;
    }
    return picture;
}

}  // namespace

class ImportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pngIsStoredByteForByteWithoutLimits();
    void convertedPicturesKeepTheLimits_data();
    void convertedPicturesKeepTheLimits();
    void convertedNameIsTheBaseNameBeforeTheFirstDot();
    void unreadablePicturesAreRefusedAndChangeNothing_data();
    void unreadablePicturesAreRefusedAndChangeNothing();
    void stripJoinsStatesAtTheNormalSize();
    void stripPartOfAnUnreadableStateIsTransparent();
    void stripStatesAreCentredOrScaledInTheirBoxes();
    void boxesDrawPicturesCentredOrScaledDown();
    void scaledPreviewIsWrittenAtTheGivenSize();
    void temporaryFolderIsPrivateAndRemoved();

private:
    // emplace in init destroys the previous test's folder and makes a fresh one, so each test
    // starts empty.
    std::optional<QTemporaryDir> m_dir;
    QString Path(const QString& name) const { return m_dir->filePath(name); }
};

void ImportTest::init() {
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // The private folder must exist before any import writes into it.
    QVERIFY(!PrivateTempFolder().empty());
}

void ImportTest::pngIsStoredByteForByteWithoutLimits() {
    const QString path = Path(QStringLiteral("big.png"));
    // 2000 x 1500, green except the red lower-right quarter. This is far above the 800 x 600 limit
    // used for converted pictures.
    QImage picture = Filled(2000, 1500, kGreen);
    for (int y = 750; y < 1500; ++y)
        for (int x = 1000; x < 2000; ++x) picture.setPixel(x, y, kRed);
    QVERIFY(WritePngFile(path, picture));

    FakeOwner owner;
    owner.Script().AnswerOpenFile(path);
    CMyStatic box(QSize(96, 72));
    // Slot 9 with a preview box. The scripted answer above is the file the open dialog returns.
    const auto imported = ImportImageIntoSlot(owner, nullptr, 9, &box);
    QVERIFY(imported);
    QCOMPARE(imported->path, path);
    QCOMPARE(imported->size, (PictureSize{2000, 1500}));
    // The slot holds the file's exact bytes, and the document records its path.
    QCOMPARE(SlotCopy(owner.Document(), 9), ReadBytes(path));
    QCOMPARE(owner.Document().GetSlotPath(9), LocalPath(path));
    QVERIFY(owner.Document().slotIncluded[9]);
    QVERIFY(owner.Script().Messages().isEmpty());
    QCOMPARE(owner.Script().Calls().front().request.filter, kImageFileFilter.toString());
    owner.VerifyScriptDone();

    // The box shows the file scaled down to fill it.
    QCOMPARE(box.CurrentMode(), CMyStatic::Mode::kFile);
    QCOMPARE(box.Path(), path);
    QCOMPARE(box.NaturalSize(), (PictureSize{2000, 1500}));
    QCOMPARE(box.Picture().pixel(0, 0), kGreen);
    QCOMPARE(box.Picture().pixel(95, 71), kRed);
}

// 800 x 600 is accepted; one pixel more in either direction is refused, for BMP and JPEG alike.
void ImportTest::convertedPicturesKeepTheLimits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("800x600 BMP") << QStringLiteral("edge.bmp") << 800 << 600 << true;
    QTest::newRow("801x600 BMP") << QStringLiteral("wide.bmp") << 801 << 600 << false;
    QTest::newRow("800x601 BMP") << QStringLiteral("tall.bmp") << 800 << 601 << false;
    QTest::newRow("801x600 JPEG") << QStringLiteral("wide.jpeg") << 801 << 600 << false;
}

void ImportTest::convertedPicturesKeepTheLimits() {
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, accepted);
    const QString path = Path(name);
    const QImage picture = Filled(width, height, kBlue);
    QVERIFY(name.endsWith(u".bmp") ? WriteBmpFile(path, picture) : WriteJpegFile(path, picture));

    FakeOwner owner;
    const int slot = 26;
    const std::vector<uint8_t> before = SlotCopy(owner.Document(), slot);
    const bool includedBefore = owner.Document().slotIncluded[slot];
    owner.Script().AnswerOpenFile(path);
    const auto imported = ImportImageIntoSlot(owner, nullptr, slot, nullptr);
    owner.VerifyScriptDone();

    if (accepted) {
        QVERIFY(imported);
        QCOMPARE(imported->path,
                 Private() + QFileInfo(name).completeBaseName() + QStringLiteral(".png"));
        QCOMPARE(imported->size, (PictureSize{width, height}));
        QCOMPARE(DecodePng(owner.Document().SlotBytes(slot)).size(), QSize(width, height));
        QVERIFY(owner.Document().slotIncluded[slot]);
        QVERIFY(owner.Script().Messages().isEmpty());
    } else {
        QVERIFY(!imported);
        // A refusal shows one message with no icon, and leaves the slot's bytes and included flag
        // as they were.
        QCOMPARE(owner.Script().Messages(), QStringList{kImageTooLargeMessage.toString()});
        QCOMPARE(owner.Script().Calls().back().icon, MessageIcon::kNone);
        QCOMPARE(SlotCopy(owner.Document(), slot), before);
        QCOMPARE(owner.Document().slotIncluded[slot], includedBefore);
    }
}

void ImportTest::convertedNameIsTheBaseNameBeforeTheFirstDot() {
    const QString path = Path(QStringLiteral("sky.day.JPG"));
    QVERIFY(WriteJpegFile(path, Filled(30, 20, kRed)));
    ScriptedInteraction script;
    // "sky.day.JPG" becomes "sky.png": the name is cut at its first dot.
    const QString prepared = PrepareImageFile(script, path);
    QCOMPARE(prepared, Private() + QStringLiteral("sky.png"));
    QCOMPARE(QImage(prepared).size(), QSize(30, 20));
    QVERIFY(script.Messages().isEmpty());

    QCOMPARE(FileNameOf("C:\\pics\\sky.day.JPG"), std::string("sky.day.JPG"));
    QCOMPARE(BaseNameOf("C:\\pics\\sky.day.JPG"), std::string("sky"));
    // Backslashes count as separators, and the extension comes back in lower case.
    QCOMPARE(ExtensionOf("C:\\pics\\sky.day.JPG"), std::string("jpg"));
    // Without a dot in the name the extension is whatever follows a dot elsewhere, or all of it.
    QCOMPARE(ExtensionOf("/pics.old/photo"), std::string("old/photo"));
    QCOMPARE(ExtensionOf("photo"), std::string("photo"));
    QCOMPARE(BaseNameOf("/pics/photo"), std::string("photo"));
}

// content says how the file at name is made. The BMP, PNG and .txt rows put valid picture bytes
// under a name of another type, or no extension at all, and expect a refusal.
void ImportTest::unreadablePicturesAreRefusedAndChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::newRow("garbage BMP") << QStringLiteral("broken.bmp") << QStringLiteral("garbage");
    QTest::newRow("garbage JPEG") << QStringLiteral("broken.jpg") << QStringLiteral("garbage");
    QTest::newRow("BMP without extension") << QStringLiteral("picture") << QStringLiteral("bmp");
    QTest::newRow("BMP named PNG") << QStringLiteral("renamed.png") << QStringLiteral("bmp");
    QTest::newRow("truncated PNG") << QStringLiteral("cut.png") << QStringLiteral("half png");
    QTest::newRow("PNG of another type") << QStringLiteral("notes.txt") << QStringLiteral("png");
    QTest::newRow("missing") << QStringLiteral("gone.png") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder.png") << QStringLiteral("folder");
    // A FIFO at the chosen path must be refused like the others.
    QTest::newRow("FIFO PNG") << QStringLiteral("pipe.png") << QStringLiteral("fifo");
    QTest::newRow("FIFO BMP") << QStringLiteral("pipe.bmp") << QStringLiteral("fifo");
}

void ImportTest::unreadablePicturesAreRefusedAndChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QString, content);
    const QString path = Path(name);
    const QString source = Path(QStringLiteral("source"));
    // Valid 6 x 4 sources, from which the rows copy whole or cut bytes.
    QVERIFY(WritePngFile(source + QStringLiteral(".png"), Filled(6, 4, kRed)));
    QVERIFY(WriteBmpFile(source + QStringLiteral(".bmp"), Filled(6, 4, kRed)));
    const std::vector<uint8_t> png = ReadBytes(source + QStringLiteral(".png"));
    if (content == u"garbage") {
        QVERIFY(WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
    } else if (content == u"bmp") {
        QVERIFY(QFile::copy(source + QStringLiteral(".bmp"), path));
    } else if (content == u"png") {
        QVERIFY(WriteBytes(path, png));
    } else if (content == u"half png") {
        // Keeps the first half of a valid PNG's bytes.
        QVERIFY(WriteBytes(path, {png.begin(), png.begin() + png.size() / 2}));
    } else if (content == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (content == u"fifo") {
        // Mode 0600 FIFO; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(LocalPath(path).c_str(), 0600), 0);
    }

    FakeOwner owner;
    const int slot = 9;
    const std::vector<uint8_t> before = SlotCopy(owner.Document(), slot);
    const bool includedBefore = owner.Document().slotIncluded[slot];
    CMyStatic box(QSize(20, 20));
    // The box shows the slot's current bytes, so the test can check that a refusal leaves the box
    // in bytes mode with the same picture.
    box.SetBytes(owner.Document().SlotBytes(slot));
    const QImage shown = box.Picture();
    // Files already in the private folder, compared after the refusal.
    const QStringList files = PrivateFiles();

    owner.Script().AnswerOpenFile(path);
    QVERIFY(!ImportImageIntoSlot(owner, nullptr, slot, &box));
    owner.VerifyScriptDone();
    QCOMPARE(owner.Script().Messages(), QStringList{kImageUnreadableMessage.toString()});
    QCOMPARE(owner.Script().Calls().back().icon, MessageIcon::kNone);
    QCOMPARE(SlotCopy(owner.Document(), slot), before);
    QCOMPARE(owner.Document().slotIncluded[slot], includedBefore);
    QCOMPARE(box.CurrentMode(), CMyStatic::Mode::kBytes);
    QCOMPARE(box.Picture(), shown);
    // No empty PNG is left behind for it either.
    QCOMPARE(PrivateFiles(), files);
}

// States normal, hover, normal, normal are joined side by side, each at the normal state's 40 x
// 20: 4 x 40 = 160 wide.
void ImportTest::stripJoinsStatesAtTheNormalSize() {
    const QString normal = Path(QStringLiteral("normal.png"));
    const QString hover = Path(QStringLiteral("hover.bmp"));
    QVERIFY(WritePngFile(normal, Filled(40, 20, kRed)));
    QImage hoverPicture = Filled(30, 30, kBlue);
    for (int y = 15; y < 30; ++y)
        for (int x = 0; x < 30; ++x) hoverPicture.setPixel(x, y, kGreen);
    QVERIFY(WriteBmpFile(hover, hoverPicture));

    FakeOwner owner;
    const auto first = ImportStateStrip(owner.Interaction(), owner.Document(), 16,
                                        {normal, hover, normal, normal});
    // The strip reports the size of its first, normal state.
    QCOMPARE(first, std::optional<PictureSize>(PictureSize{40, 20}));
    QVERIFY(owner.Script().Messages().isEmpty());
    QVERIFY(owner.Document().slotIncluded[16]);
    // The strip was read into the slot and its file deleted.
    QVERIFY(!QFile::exists(Private() + QStringLiteral("16.png")));

    const QImage strip = DecodePng(owner.Document().SlotBytes(16));
    QCOMPARE(strip.size(), QSize(160, 20));
    for (int x = 0; x < 160; ++x) {
        for (int y = 0; y < 20; ++y) {
            // The hover state is scaled from 30 x 30 to 40 x 20: its blue half on top.
            const QRgb expected = x < 40 || x >= 80 ? kRed : y < 10 ? kBlue : kGreen;
            if (strip.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }

    // The boxes of the page: states wider than a box are scaled to fill it.
    for (int side : {27, 15}) {
        CMyStatic boxes[4] = {CMyStatic(QSize(side, side)), CMyStatic(QSize(side, side)),
                              CMyStatic(QSize(side, side)), CMyStatic(QSize(side, side))};
        const std::array<CMyStatic*, 4> pointers = {&boxes[0], &boxes[1], &boxes[2], &boxes[3]};
        QCOMPARE(DrawStateStripInBoxes(pointers, owner.Document().SlotBytes(16)),
                 (PictureSize{40, 20}));
        const QImage hoverBox = boxes[1].Picture();
        QCOMPARE(hoverBox.size(), QSize(side, side));
        QCOMPARE(hoverBox.pixel(0, 0), kBlue);
        QCOMPARE(hoverBox.pixel(side - 1, side - 1), kGreen);
        for (int k : {0, 2, 3}) {
            QCOMPARE(boxes[k].Picture().pixel(0, 0), kRed);
            QCOMPARE(boxes[k].Picture().pixel(side - 1, side - 1), kRed);
        }
    }
    owner.VerifyScriptDone();
}

// States are normal, missing, normal, each 4 x 2, giving a 12 x 2 strip. Columns 4 to 7 belong to
// the missing state.
void ImportTest::stripPartOfAnUnreadableStateIsTransparent() {
    // Pictures without opacity of their own, so only the missing part can be transparent.
    const QString normal = Path(QStringLiteral("normal.bmp"));
    const QString missing = Path(QStringLiteral("missing.png"));
    QVERIFY(WriteBmpFile(normal, Filled(4, 2, kRed)));

    const StripFile strip = ComposeStateStrip(16, {normal, missing, normal});
    QCOMPARE(strip.first, (PictureSize{4, 2}));
    QCOMPARE(strip.path, Private() + QStringLiteral("16.png"));
    const QImage picture = QImage(strip.path).convertToFormat(QImage::Format_ARGB32);
    // Removed here because the refusal below checks that no 16.png exists.
    QFile::remove(strip.path);
    QCOMPARE(picture.size(), QSize(12, 2));
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 2; ++y) {
            if (x >= 4 && x < 8)
                QCOMPARE(qAlpha(picture.pixel(x, y)), 0);
            else
                QCOMPARE(picture.pixel(x, y), kRed);
        }
    }

    // Without a normal state there is nothing to store: the slot keeps its strip.
    FakeOwner owner;
    const std::vector<uint8_t> before = SlotCopy(owner.Document(), 16);
    // A missing first state has no size to build on. The call shows one unreadable message and
    // leaves the slot's strip in place.
    QVERIFY(!ImportStateStrip(owner.Interaction(), owner.Document(), 16,
                              {missing, normal, normal, normal}));
    QCOMPARE(owner.Script().Messages(), QStringList{kImageUnreadableMessage.toString()});
    QCOMPARE(SlotCopy(owner.Document(), 16), before);
    QVERIFY(!QFile::exists(Private() + QStringLiteral("16.png")));
}

void ImportTest::stripStatesAreCentredOrScaledInTheirBoxes() {
    // Four states of 2 x 2 in 4 x 4 boxes: each at (1, 1).
    QVERIFY(WritePngFile(Path(QStringLiteral("strip.png")),
                         Columns(2, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kYellow, kYellow})));
    const std::vector<uint8_t> strip = ReadBytes(Path(QStringLiteral("strip.png")));
    // Each 2 x 2 state sits at ((4 - 2) / 2, (4 - 2) / 2) = (1, 1).
    CMyStatic boxes[4] = {CMyStatic(QSize(4, 4)), CMyStatic(QSize(4, 4)), CMyStatic(QSize(4, 4)),
                          CMyStatic(QSize(4, 4))};
    const std::array<CMyStatic*, 4> pointers = {&boxes[0], &boxes[1], &boxes[2], &boxes[3]};
    QCOMPARE(DrawStateStripInBoxes(pointers, strip), (PictureSize{2, 2}));
    const char states[] = {'R', 'G', 'B', 'Y'};
    for (int k = 0; k < 4; ++k) {
        const std::string s(2, states[k]);
        QCOMPARE(Art(boxes[k].Picture(), kLegend),
                 (std::vector<std::string>{"....", "." + s + ".", "." + s + ".", "...."}));
    }

    // The sizes of the page-turn boxes: an 80 x 20 strip in 27 x 27 boxes is drawn at (3, 3);
    // in 15 x 15 boxes each state is scaled to the whole box.
    QImage wide(80, 20, QImage::Format_ARGB32);
    // Four 20 x 20 states, red then three blue. In a 27 x 27 box the offset is (27 - 20) / 2 = 3,
    // so red covers 3..22 and x = 2 and x = 23 stay white.
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 20; ++y) wide.setPixel(x, y, x < 20 ? kRed : kBlue);
    QVERIFY(WritePngFile(Path(QStringLiteral("wide.png")), wide));
    const std::vector<uint8_t> wideBytes = ReadBytes(Path(QStringLiteral("wide.png")));
    std::array<QImage, 4> drawn;
    std::array<image::BgraTarget, 4> targets;
    std::array<const image::BgraTarget*, 4> pointers27;
    for (int k = 0; k < 4; ++k) {
        drawn[k] = QImage(27, 27, QImage::Format_ARGB32);
        // The targets write straight into the QImages' own pixel buffers, 27 x 27 each.
        targets[k] = {
            drawn[k].bits(), 27, 27, static_cast<int>(drawn[k].bytesPerLine()), 0, 0, 27, 27};
        pointers27[k] = &targets[k];
    }
    QCOMPARE(DrawStateStripInBoxes(pointers27, wideBytes), (PictureSize{20, 20}));
    QCOMPARE(drawn[0].pixel(2, 3), kWhite);
    QCOMPARE(drawn[0].pixel(3, 3), kRed);
    QCOMPARE(drawn[0].pixel(22, 22), kRed);
    QCOMPARE(drawn[0].pixel(23, 22), kWhite);
    QCOMPARE(drawn[1].pixel(3, 3), kBlue);
    // 15 is smaller than the 20-wide state, so each state is scaled to the whole box.
    CMyStatic small[4] = {CMyStatic(QSize(15, 15)), CMyStatic(QSize(15, 15)),
                          CMyStatic(QSize(15, 15)), CMyStatic(QSize(15, 15))};
    const std::array<CMyStatic*, 4> smallPointers = {&small[0], &small[1], &small[2], &small[3]};
    QCOMPARE(DrawStateStripInBoxes(smallPointers, wideBytes), (PictureSize{20, 20}));
    QCOMPARE(small[0].Picture(), Filled(15, 15, kRed));
    QCOMPARE(small[3].Picture(), Filled(15, 15, kBlue));

    // Bytes that are no strip leave white boxes.
    QCOMPARE(DrawStateStripInBoxes(smallPointers, std::vector<uint8_t>{1, 2, 3}), PictureSize{});
    QCOMPARE(small[0].Picture(), Filled(15, 15, kWhite));
}

// A 3 x 2 picture in a 6 x 4 box is drawn at ((6 - 3) / 2, (4 - 2) / 2) = (1, 1).
void ImportTest::boxesDrawPicturesCentredOrScaledDown() {
    QImage small(3, 2, QImage::Format_ARGB32);
    const QRgb pattern[2][3] = {{kRed, kGreen, kBlue}, {kYellow, kRed, kGreen}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) small.setPixel(x, y, pattern[y][x]);
    QVERIFY(WritePngFile(Path(QStringLiteral("small.png")), small));
    const std::vector<uint8_t> bytes = ReadBytes(Path(QStringLiteral("small.png")));

    QImage box(6, 4, QImage::Format_ARGB32);
    box.fill(kBlue);
    QCOMPARE(DrawImageDataInBox(box, bytes), std::optional<PictureSize>(PictureSize{3, 2}));
    // The border is no longer the blue fill, so the whole box is redrawn, not only the picture's
    // area.
    QCOMPARE(Art(box, kLegend), (std::vector<std::string>{"......", ".RGB..", ".YRG..", "......"}));
    QCOMPARE(DrawImageFileInBox(box, Path(QStringLiteral("small.png"))), (PictureSize{3, 2}));
    QCOMPARE(Art(box, kLegend), (std::vector<std::string>{"......", ".RGB..", ".YRG..", "......"}));

    // Larger than the box in one direction: scaled to the whole box.
    QImage narrow(2, 4, QImage::Format_ARGB32);
    QCOMPARE(DrawImageDataInBox(narrow, bytes), std::optional<PictureSize>(PictureSize{3, 2}));
    QVERIFY(!(Art(narrow, kLegend)[0].find('.') != std::string::npos));
    QVERIFY(!(Art(narrow, kLegend)[3].find('.') != std::string::npos));

    // No bytes: white and nothing reported; bytes that do not decode: white and 0 x 0.
    QCOMPARE(DrawImageDataInBox(box, {}), std::nullopt);
    QCOMPARE(box, Filled(6, 4, kWhite));
    const std::vector<uint8_t> junk = {'P', 'N', 'G'};
    QCOMPARE(DrawImageDataInBox(box, junk), std::optional<PictureSize>(PictureSize{}));
    // GetImageDataSize gives 0 x 0 for bytes that do not decode, the same as the drawing call.
    QCOMPARE(GetImageDataSize(bytes), (PictureSize{3, 2}));
    QCOMPARE(GetImageDataSize(junk), PictureSize{});

    // A box given no bytes keeps the size it last reported.
    CMyStatic picture(QSize(6, 4));
    picture.SetBytes(bytes);
    QCOMPARE(picture.NaturalSize(), (PictureSize{3, 2}));
    picture.SetBytes({});
    QCOMPARE(picture.NaturalSize(), (PictureSize{3, 2}));
    QVERIFY(picture.Picture().isNull());
}

void ImportTest::scaledPreviewIsWrittenAtTheGivenSize() {
    // The info page's path: choose (converted), then the scaled copy into the slot.
    const QString path = Path(QStringLiteral("cover.bmp"));
    // 200 x 100 is converted on choosing; the scaled copy is then written to the same private
    // path, resized to 96 x 72.
    QVERIFY(WriteBmpFile(path, Filled(200, 100, kGreen)));
    FakeOwner owner;
    owner.Script().AnswerOpenFile(path);
    const QString chosen = ChooseImageFile(owner.Interaction(), nullptr);
    QCOMPARE(chosen, Private() + QStringLiteral("cover.png"));
    const QString copy = MakeScaledPreviewFile(owner.Interaction(), chosen, 96, 72);
    QCOMPARE(copy, Private() + QStringLiteral("cover.png"));
    QVERIFY(LoadImageIntoSlot(owner.Interaction(), owner.Document(), 7, copy));
    QCOMPARE(DecodePng(owner.Document().SlotBytes(7)), Filled(96, 72, kGreen));
    QVERIFY(owner.Document().slotIncluded[7]);
    QVERIFY(owner.Script().Messages().isEmpty());
    owner.VerifyScriptDone();

    // A picture too large to store still gives a preview, after the message.
    const QString big = Path(QStringLiteral("big.bmp"));
    // 1000 x 700 exceeds 800 x 600. The too-large message appears, yet the preview is still made
    // at 176 x 92.
    QVERIFY(WriteBmpFile(big, Filled(1000, 700, kRed)));
    const QString bigCopy = MakeScaledPreviewFile(owner.Interaction(), big, 176, 92);
    QCOMPARE(QImage(bigCopy).size(), QSize(176, 92));
    QCOMPARE(owner.Script().Messages(), QStringList{kImageTooLargeMessage.toString()});

    // One that cannot be read gives nothing, and one message.
    owner.Script().Clear();
    QVERIFY(WriteBytes(Path(QStringLiteral("junk.bmp")), {1, 2, 3}));
    QVERIFY(MakeScaledPreviewFile(owner.Interaction(), Path(QStringLiteral("junk.bmp")), 96, 72)
                .isEmpty());
    QCOMPARE(owner.Script().Messages(), QStringList{kImageUnreadableMessage.toString()});
}

void ImportTest::temporaryFolderIsPrivateAndRemoved() {
    const std::string folder = PrivateTempFolder();
    // The private folder lies under the platform temp folder. lstat checks the path itself, not a
    // link's target, and requires a directory with mode 0700 owned by the effective user.
    QVERIFY(folder.rfind(platform::GetTempFolder(), 0) == 0);
    struct stat info {};
    QCOMPARE(::lstat(folder.c_str(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(info.st_uid, ::geteuid());

    // A link planted under the shared name of a converted picture is never written through.
    const QString shared = FromLocalPath(platform::GetTempFolder());
    const QString victim = Path(QStringLiteral("victim"));
    QVERIFY(WriteBytes(victim, {'k', 'e', 'e', 'p'}));
    // Any link left from an earlier run is removed, then a link to a test file is made under the
    // name the converted picture would have in the shared folder.
    QFile::remove(shared + QStringLiteral("planted.png"));
    QVERIFY(QFile::link(victim, shared + QStringLiteral("planted.png")));
    QVERIFY(WriteBmpFile(Path(QStringLiteral("planted.bmp")), Filled(4, 4, kRed)));
    ScriptedInteraction script;
    QCOMPARE(PrepareImageFile(script, Path(QStringLiteral("planted.bmp"))),
             Private() + QStringLiteral("planted.png"));
    // The conversion goes to the private folder, so the link's target keeps its bytes. The link is
    // removed afterwards.
    QCOMPARE(ReadBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    QFile::remove(shared + QStringLiteral("planted.png"));

    // The folder goes away with everything in it.
    std::string path;
    {
        // A second TempFolder gets its own path. The file is written inside it, and leaving the
        // scope must delete the folder together with its contents.
        platform::TempFolder own("korvane-skin-editor-");
        path = own.Path();
        QVERIFY(!path.empty());
        QVERIFY(path != folder);
        QVERIFY(WriteBytes(FromLocalPath(path + "strip.png"), {1}));
    }
    QVERIFY(!QFileInfo::exists(FromLocalPath(path)));
}

QTEST_MAIN(ImportTest)
#include "import_test.moc"
