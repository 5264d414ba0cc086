// The floor of the editor's start: a bare Qt window of the same size with the same menu and six
// tabs and nothing behind them, which saves a grab of itself once it has painted, as
// `korvane-skin-editor --screenshot OUT.png` does.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

namespace {

// Tells the window when its client area first painted.
class Canvas final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (painted) std::exchange(painted, nullptr)();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane输入法 皮肤编辑器"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    for (const char16_t* name : {u"新建 (Ctrl+N)", u"打开 (Ctrl+O)", u"保存 (Ctrl+S)", u"另存为",
                                 u"保存并安装", u"退出"}) {
        file->addAction(QString::fromUtf16(name));
    }
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(QStringLiteral("使用帮助"));
    help->addAction(QStringLiteral("关于"));

    auto* client = new QWidget(&window);
    auto* tabs = new QTabWidget(client);
    tabs->setGeometry(0, 0, 320, 770);
    for (const char16_t* name : {u"信息", u"字体", u"状态栏", u"横排窗口", u"竖排窗口", u"检错"}) {
        tabs->addTab(new QWidget, QString::fromUtf16(name));
    }
    auto* canvas = new Canvas(client);
    canvas->setGeometry(320, 0, 476, 770);
    window.setCentralWidget(client);
    window.resize(796, 796);

    int result = 1;
    canvas->painted = [&] {
        QTimer::singleShot(0, &window, [&] {
            result = window.grab().save(out, "PNG") ? 0 : 1;
            QCoreApplication::exit(result);
        });
    };
    window.show();
    app.exec();
    return result;
}
