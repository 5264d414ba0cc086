// The preview's arithmetic, the window size rules, the install command and the start options,
// each against a table of cases.
#include <QTest>

#include "editor/install.h"
#include "editor/preview_logic.h"
#include "editor/veloria_app.h"
#include "editor/window_geometry.h"

using namespace kv::editor;

// Declaring the metatype lets GuideGeometry serve as a QTest data column.
Q_DECLARE_METATYPE(kv::editor::GuideGeometry)

class LogicTest : public QObject {
    Q_OBJECT
private slots:
    void windowSize_data();
    void windowSize();
    void scrollActionsClampToTheRange_data();
    void scrollActionsClampToTheRange();
    void scrollBarsShowOnlyForLargerContent_data();
    void scrollBarsShowOnlyForLargerContent();
    void chooserQuadrants_data();
    void chooserQuadrants();
    void hoverCodes_data();
    void hoverCodes();
    void coincidingGuidesAreDecidedByTheFirstMove_data();
    void coincidingGuidesAreDecidedByTheFirstMove();
    void draggedGuideStaysInsideImageAndOrder();
    void statusDragMovesAllGuidesByTheDelta();
    void installCommandKeepsBlanksInOneArgument();
    void installCommandNeedsFolderAndVersion();
    void startOptions_data();
    void startOptions();
    void checkStepGoesWithScreenshot();
};

void LogicTest::windowSize_data() {
    QTest::addColumn<QSize>("work");
    QTest::addColumn<QSize>("initial");
    QTest::addColumn<QSize>("minimum");
    // A 1024 x 768 work area gets a 1000 x 760 window with a 900 x 640 minimum, and a work area of
    // exactly 1000 x 760 gets the same sizes.
    QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1000, 760) << QSize(900, 640);
    QTest::newRow("exactly fits") << QSize(1000, 760) << QSize(1000, 760) << QSize(900, 640);
    // In an 800 x 600 work area the initial and minimum sizes are both the whole area.
    QTest::newRow("800x600") << QSize(800, 600) << QSize(800, 600) << QSize(800, 600);
    // A work area 700 high gives an initial size of the whole area while the minimum stays 900 x
    // 640.
    QTest::newRow("wide but low") << QSize(1600, 700) << QSize(1600, 700) << QSize(900, 640);
}

void LogicTest::windowSize() {
    QFETCH(QSize, work);
    QFETCH(QSize, initial);
    QFETCH(QSize, minimum);
    QCOMPARE(InitialWindowSize(work), initial);
    QCOMPARE(MinimumWindowSize(work), minimum);
}

void LogicTest::scrollActionsClampToTheRange_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("expected");
    // The rows trace a line step of 5 (50 to 55) and a page step of 20 (50 to 30), clamped to the
    // range 0 to 100: 3 minus 5 gives 0 and 90 plus 20 gives 100.
    QTest::newRow("line down") << 50 << int(ScrollAction::kLineForward) << 0 << 55;
    QTest::newRow("line up at top") << 3 << int(ScrollAction::kLineBack) << 0 << 0;
    QTest::newRow("page down near end") << 90 << int(ScrollAction::kPageForward) << 0 << 100;
    QTest::newRow("page up") << 50 << int(ScrollAction::kPageBack) << 0 << 30;
    QTest::newRow("top") << 70 << int(ScrollAction::kToStart) << 0 << 0;
    QTest::newRow("bottom") << 10 << int(ScrollAction::kToEnd) << 0 << 100;
    // Tracking takes the reported thumb position instead of the stored one, clamped as well, so
    // 130 becomes 100.
    QTest::newRow("thumb") << 10 << int(ScrollAction::kTrack) << 42 << 42;
    QTest::newRow("thumb past end") << 10 << int(ScrollAction::kTrack) << 130 << 100;
}

void LogicTest::scrollActionsClampToTheRange() {
    QFETCH(int, pos);
    QFETCH(int, action);
    QFETCH(int, reported);
    QFETCH(int, expected);
    QCOMPARE(ApplyScrollAction(pos, static_cast<ScrollAction>(action), reported), expected);
}

void LogicTest::scrollBarsShowOnlyForLargerContent_data() {
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<int>("hpos");
    QTest::addColumn<int>("vpos");
    QTest::addColumn<bool>("hShown");
    QTest::addColumn<bool>("vShown");
    QTest::addColumn<int>("vPage");
    QTest::addColumn<QPoint>("offset");
    // Content that fits shows no bars and no offset, whatever the stored positions.
    QTest::newRow("fits") << QSize(400, 500) << QSize(680, 760) << 60 << 60 << false << false << 0
                          << QPoint(0, 0);
    // The vertical page is the visible height as a percentage of the content, 760 of 1520 giving
    // 50; at position 50 the offset is 1520 minus 760.
    QTest::newRow("taller") << QSize(400, 1520) << QSize(680, 760) << 0 << 50 << false << true << 50
                            << QPoint(0, 760);
    // The horizontal bar takes 17 rows, which makes content of the canvas height too tall.
    QTest::newRow("wider makes taller")
        << QSize(900, 760) << QSize(680, 760) << 0 << 100 << true << true << 97 << QPoint(0, 17);
    // At 100 the content's bottom meets the canvas bottom instead of scrolling out of sight.
    QTest::newRow("end stops at content edge")
        << QSize(400, 1000) << QSize(680, 500) << 0 << 100 << false << true << 50 << QPoint(0, 500);
}

void LogicTest::scrollBarsShowOnlyForLargerContent() {
    QFETCH(QSize, content);
    QFETCH(QSize, canvas);
    QFETCH(int, hpos);
    QFETCH(int, vpos);
    QFETCH(bool, hShown);
    QFETCH(bool, vShown);
    QFETCH(int, vPage);
    QFETCH(QPoint, offset);
    const ScrollState s = ComputeScroll(content, canvas, hpos, vpos);
    QCOMPARE(s.horizontalShown, hShown);
    QCOMPARE(s.verticalShown, vShown);
    if (vShown) QCOMPARE(s.verticalPage, vPage);
    QCOMPARE(s.offset, offset);
}

void LogicTest::chooserQuadrants_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index");
    // The 60 x 60 chooser splits at 30 in each direction.
    QTest::newRow("top-left green") << QPoint(5, 5) << kBackgroundGreen;
    QTest::newRow("top-right white") << QPoint(45, 10) << kBackgroundWhite;
    QTest::newRow("bottom-left red") << QPoint(10, 50) << kBackgroundRed;
    QTest::newRow("bottom-right black") << QPoint(59, 59) << kBackgroundBlack;
    // A point at exactly 30, 30 counts as the bottom-right quadrant.
    QTest::newRow("centre belongs to bottom-right") << QPoint(30, 30) << kBackgroundBlack;
    // x = 60 lies past the last column, giving -1.
    QTest::newRow("outside") << QPoint(60, 10) << -1;
}

void LogicTest::chooserQuadrants() {
    QFETCH(QPoint, point);
    QFETCH(int, index);
    QCOMPARE(ChooserQuadrant(point, QSize(60, 60)), index);
}

void LogicTest::hoverCodes_data() {
    QTest::addColumn<GuideGeometry>("geometry");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    // Fields in order: picture rectangle, then the left, right, top and bottom guide positions.
    const GuideGeometry apart{QRect(10, 10, 100, 80), 30, 90, 30, 70};
    const GuideGeometry close{QRect(10, 10, 100, 80), 50, 52, 40, 41};
    // 33 is 3 pixels from the left guide at 30 and is a hit; 34, at 4 pixels, is not.
    QTest::newRow("left") << apart << QPoint(33, 50) << kGuideLeft;
    QTest::newRow("right") << apart << QPoint(87, 50) << kGuideRight;
    QTest::newRow("4 pixels is too far") << apart << QPoint(34, 50) << kGuideNone;
    QTest::newRow("top") << apart << QPoint(60, 28) << kGuideTop;
    QTest::newRow("bottom") << apart << QPoint(60, 72) << kGuideBottom;
    // The point lies on the left guide and on the bottom guide at once, and the test expects the
    // bottom guide.
    QTest::newRow("vertical wins over horizontal") << apart << QPoint(30, 70) << kGuideBottom;
    // x = 51 is within reach of both the left guide at 50 and the right guide at 52, giving the
    // combined code; y = 40 does the same for the top and bottom guides at 40 and 41.
    QTest::newRow("both vertical near") << close << QPoint(51, 60) << kGuideLeftRight;
    QTest::newRow("both horizontal near") << close << QPoint(20, 40) << kGuideTopBottom;
}

void LogicTest::hoverCodes() {
    QFETCH(GuideGeometry, geometry);
    QFETCH(QPoint, point);
    QFETCH(int, code);
    QCOMPARE(GuideHoverCode(geometry, point), code);
}

void LogicTest::coincidingGuidesAreDecidedByTheFirstMove_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("stretchLeft");
    QTest::addColumn<int>("stretchRight");
    QTest::addColumn<int>("stretchTop");
    QTest::addColumn<int>("stretchBottom");
    // Image 100 x 100 at (0, 0); both vertical guides at 50, both horizontal at 40.
    QTest::newRow("10, first move left")
        << QPoint(50, 10) << QPoint(45, 10) << kGuideLeft << 45 << 50 << 40 << 60;
    // The right guide at 58 gives a right border of 100 - 58 = 42.
    QTest::newRow("10, first move right")
        << QPoint(50, 10) << QPoint(58, 10) << kGuideRight << 50 << 42 << 40 << 60;
    // Moving up to 33 moves the top guide, giving a top border of 33 while the bottom stays 100 -
    // 40 = 60.
    QTest::newRow("12, first move up")
        << QPoint(10, 40) << QPoint(10, 33) << kGuideTop << 50 << 50 << 33 << 60;
    // Moving down to 47 moves the bottom guide, giving a bottom border of 100 - 47 = 53.
    QTest::newRow("12, first move down")
        << QPoint(10, 40) << QPoint(10, 47) << kGuideBottom << 50 << 50 << 40 << 53;
}

void LogicTest::coincidingGuidesAreDecidedByTheFirstMove() {
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(int, dragged);
    GuideDrag drag;
    drag.SetGeometry(GuideGeometry{QRect(0, 0, 100, 100), 50, 50, 40, 40});
    QVERIFY(drag.Press(press));
    QVERIFY(!drag.IsDecided());
    // A move that stays on the guide decides nothing yet.
    QVERIFY(!drag.Move(press, GuideDrag::Mode::kStretch).guidesChanged);
    QVERIFY(!drag.IsDecided());
    QVERIFY(drag.Move(move, GuideDrag::Mode::kStretch).guidesChanged);
    QVERIFY(drag.IsDecided());
    QCOMPARE(drag.DraggedCode(), dragged);
    QTEST(drag.StretchLeft(), "stretchLeft");
    QTEST(drag.StretchRight(), "stretchRight");
    QTEST(drag.StretchTop(), "stretchTop");
    QTEST(drag.StretchBottom(), "stretchBottom");
    // A drag that moved a guide returns true on release, and afterwards nothing is being dragged.
    QVERIFY(drag.Release());
    QVERIFY(!drag.IsDragging());
}

void LogicTest::draggedGuideStaysInsideImageAndOrder() {
    GuideDrag drag;
    // The picture spans 10 to 110, so a left guide at 60 means a left border of 60 - 10 = 50.
    drag.SetGeometry(GuideGeometry{QRect(10, 10, 100, 100), 30, 90, 30, 90});
    QVERIFY(drag.Press(QPoint(30, 60)));
    QCOMPARE(drag.DraggedCode(), kGuideLeft);
    QVERIFY(drag.Move(QPoint(60, 60), GuideDrag::Mode::kStretch).guidesChanged);
    QCOMPARE(drag.Geometry().left, 60);
    // Outside the image, and at or past the right guide, the guide stays where it is.
    QVERIFY(!drag.Move(QPoint(5, 60), GuideDrag::Mode::kStretch).guidesChanged);
    // 90 is the right guide's own position, which the left guide may not reach.
    QVERIFY(!drag.Move(QPoint(90, 60), GuideDrag::Mode::kStretch).guidesChanged);
    QVERIFY(!drag.Move(QPoint(95, 60), GuideDrag::Mode::kStretch).guidesChanged);
    QCOMPARE(drag.Geometry().left, 60);
    QCOMPARE(drag.StretchLeft(), 50);
    // Releasing without a decided drag reports nothing to rebuild.
    QVERIFY(drag.Release());
    // A press at y = 200 is below the picture and starts no drag, so the release that follows
    // returns false.
    QVERIFY(!drag.Press(QPoint(75, 200)));
    QVERIFY(!drag.Release());
}

void LogicTest::statusDragMovesAllGuidesByTheDelta() {
    GuideDrag drag;
    // The press lands on the right guide at 44; in move mode all four guides shift by the same
    // delta.
    drag.SetGeometry(GuideGeometry{QRect(0, 0, 200, 40), 20, 44, 8, 32});
    QVERIFY(drag.Press(QPoint(44, 20)));
    const GuideDrag::MoveResult moved = drag.Move(QPoint(50, 17), GuideDrag::Mode::kMove);
    QVERIFY(moved.guidesChanged);
    QCOMPARE(moved.dx, 6);
    QCOMPARE(moved.dy, -3);
    // The delta of 6, -3 moves left 20 to 26, right 44 to 50, top 8 to 5 and bottom 32 to 29.
    QCOMPARE(drag.Geometry().left, 26);
    QCOMPARE(drag.Geometry().right, 50);
    QCOMPARE(drag.Geometry().top, 5);
    QCOMPARE(drag.Geometry().bottom, 29);
    // The next move reports the delta from the last position, not from the press.
    QCOMPARE(drag.Move(QPoint(51, 17), GuideDrag::Mode::kMove).dx, 1);
}

void LogicTest::installCommandKeepsBlanksInOneArgument() {
    const auto command =
        MakeInstallCommand(QStringLiteral("/opt/Korvane IME"), QStringLiteral("1.9"),
                           QStringLiteral("/home/u/my skins/a b.kvskn"));
    QVERIFY(command);
    // The program path is the folder, then the version, then KorvaneConfig, and the blank in the
    // folder stays inside it.
    QCOMPARE(command->program, QStringLiteral("/opt/Korvane IME/1.9/KorvaneConfig"));
    // The skin path, blanks included, is passed as a single argument.
    QCOMPARE(command->arguments, QStringList({QStringLiteral("-installSkin"),
                                              QStringLiteral("/home/u/my skins/a b.kvskn")}));
}

void LogicTest::installCommandNeedsFolderAndVersion() {
    // An empty folder or an empty version gives no command.
    QVERIFY(!MakeInstallCommand(QString(), QStringLiteral("1.9"), QStringLiteral("/a.kvskn")));
    QVERIFY(!MakeInstallCommand(QStringLiteral("/opt/k"), QString(), QStringLiteral("/a.kvskn")));
}

void LogicTest::startOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("error");
    QTest::newRow("nothing") << QStringList() << QString() << QString() << 0 << false;
    QTest::newRow("file") << QStringList{QStringLiteral("a.kvskn")} << QStringLiteral("a.kvskn")
                          << QString() << 0 << false;
    // Options may come before the file name; tab 3 is accepted with a screenshot.
    QTest::newRow("screenshot") << QStringList{QStringLiteral("--screenshot"),
                                               QStringLiteral("o.png"), QStringLiteral("--tab"),
                                               QStringLiteral("3"), QStringLiteral("a.kvskn")}
                                << QStringLiteral("a.kvskn") << QStringLiteral("o.png") << 3
                                << false;
    // Tab 6 is refused even with a screenshot, while 3 and 5 are accepted.
    QTest::newRow("tab out of range")
        << QStringList{QStringLiteral("--screenshot"), QStringLiteral("o.png"),
                       QStringLiteral("--tab"), QStringLiteral("6")}
        << QString() << QStringLiteral("o.png") << 6 << true;
    // --tab without --screenshot is an error.
    QTest::newRow("tab without screenshot")
        << QStringList{QStringLiteral("--tab"), QStringLiteral("1")} << QString() << QString() << 1
        << true;
    // A second file name is an error.
    QTest::newRow("two files") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                               << QStringLiteral("a") << QString() << 0 << true;
    // --screenshot needs a file name after it.
    QTest::newRow("screenshot without name")
        << QStringList{QStringLiteral("--screenshot")} << QString() << QString() << 0 << true;
}

void LogicTest::startOptions() {
    QFETCH(QStringList, args);
    QFETCH(bool, error);
    const StartOptions options = ParseStartOptions(args);
    QCOMPARE(!options.error.isEmpty(), error);
    // After an error the other fields are not checked.
    if (error) return;
    QTEST(options.file, "file");
    QTEST(options.screenshotPath, "screenshot");
    QTEST(options.tab, "tab");
}

void LogicTest::checkStepGoesWithScreenshot() {
    const QString shot = QStringLiteral("--screenshot");
    const QString step = QStringLiteral("--check-step");
    const StartOptions options =
        ParseStartOptions({shot, QStringLiteral("o.png"), QStringLiteral("--tab"),
                           QStringLiteral("5"), step, QStringLiteral("1")});
    QVERIFY(options.error.isEmpty());
    QCOMPARE(options.tab, 5);
    QCOMPARE(options.checkStep, 1);
    // --check-step 7 with a screenshot but no --tab is refused, and --check-step without
    // --screenshot is refused even with step 1.
    QVERIFY(!ParseStartOptions({shot, QStringLiteral("o.png"), step, QStringLiteral("7")})
                 .error.isEmpty());
    QVERIFY(!ParseStartOptions({step, QStringLiteral("1")}).error.isEmpty());
}

QTEST_MAIN(LogicTest)
#include "logic_test.moc"
