#include "editor/veloria_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "editor/qt_user_interaction.h"
#include "editor/single_instance.h"
#include "editor/start_preview.h"
#include "editor/translations.h"
#include "editor/veloria_dlg.h"

namespace kv::editor {

namespace {

constexpr const char* kUsage =
    "Usage: korvane-skin-editor [FILE.kvskn]\n"
    "       korvane-skin-editor --screenshot OUT.png [--tab N] [--check-step N] [FILE.kvskn]\n"
    "Edits Korvane input method skins. Only one editor runs per user: a second start brings\n"
    "the first editor's window forward and opens FILE there. When that cannot be done within\n"
    "5 seconds, the second start says so and opens FILE in an editor of its own.\n"
    "  --screenshot OUT.png  draw the window once, save it as a PNG picture and exit\n"
    "  --tab N               with --screenshot: show tab N (0..5) first\n"
    "  --check-step N        with --screenshot: go N steps on in the check wizard (0..6)\n";

QString Absolute(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Goes on in the check wizard as a user pressing "下一步" would; a check page without that
// button only reports the step.
void AdvanceCheckWizard(CVeloriaDlg& window, int steps) {
    if (steps <= 0) return;
    QAbstractButton* next = nullptr;
    for (QAbstractButton* button :
         window.Pages().check->PageWidget()->findChildren<QAbstractButton*>()) {
        if (button->text() == u"下一步") next = button;
    }
    if (!next) {
        window.SetCheckStep(steps);
        return;
    }
    for (int i = 0; i < steps; ++i) next->click();
}

// The size of the screen a new window opens on.
QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

int RunScreenshot(QApplication& app, const StartOptions& options, StartPreview& start) {
    // Nobody is there to answer questions; whatever the editor says goes to stderr afterwards.
    pages::ScriptedInteraction quiet;
    start.SetScreen(PrimaryScreenSize());
    CVeloriaDlg window(&quiet, nullptr, &start);
    if (!options.file.isEmpty()) window.OpenSkinPath(Absolute(options.file));
    window.SelectTab(options.tab);
    AdvanceCheckWizard(window, options.checkStep);

    int result = 1;
    bool taken = false;
    auto take = [&] {
        if (taken) return;
        taken = true;
        const QPixmap shot = window.grab();
        result = shot.save(options.screenshotPath, "PNG") ? 0 : 1;
        if (result != 0) {
            std::fprintf(stderr, "korvane-skin-editor: cannot write %s\n",
                         qPrintable(options.screenshotPath));
        }
        QCoreApplication::exit(result);
    };
    QObject::connect(&window, &CVeloriaDlg::FirstPreviewPainted, &window,
                     [&] { QTimer::singleShot(0, &window, take); });
    // Should nothing ever paint (no screen at all), still end.
    QTimer::singleShot(10000, &window, take);
    window.show();
    app.exec();
    for (const QString& message : quiet.Messages()) {
        std::fprintf(stderr, "korvane-skin-editor: %s\n", qPrintable(message.trimmed()));
    }
    return result;
}

}  // namespace

StartOptions ParseStartOptions(const QStringList& args) {
    StartOptions options;
    bool screenshotOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            options.help = true;
        } else if (a == u"--screenshot") {
            if (i + 1 >= args.size()) {
                options.error = QStringLiteral("--screenshot needs a file name");
                break;
            }
            options.screenshotPath = args[++i];
        } else if (a == u"--tab") {
            bool ok = false;
            options.tab = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || options.tab < 0 || options.tab > 5) {
                options.error = QStringLiteral("--tab needs a number from 0 to 5");
                break;
            }
            screenshotOnly = true;
        } else if (a == u"--check-step") {
            bool ok = false;
            options.checkStep = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || options.checkStep < 0 || options.checkStep > 6) {
                options.error = QStringLiteral("--check-step needs a number from 0 to 6");
                break;
            }
            screenshotOnly = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            options.error = QStringLiteral("unknown option ") + a;
            break;
        } else if (options.file.isEmpty()) {
            options.file = a;
        } else {
            options.error = QStringLiteral("only one skin file can be opened");
            break;
        }
    }
    if (options.error.isEmpty() && screenshotOnly && options.screenshotPath.isEmpty()) {
        options.error = QStringLiteral("--tab and --check-step go with --screenshot");
    }
    return options;
}

void ServeWindow(SingleInstance& instance, CVeloriaDlg& window) {
    SingleInstance::Handlers handlers;
    handlers.activate = [&window] { window.ActivateFromRequest(); };
    handlers.open = [&window](const QString& path) { window.HandOver(path); };
    handlers.query = [&window] {
        return QStringLiteral("window=%1 minimized=%2 busy=%3 path=%4")
            .arg(window.isVisible() ? 1 : 0)
            .arg(window.isMinimized() ? 1 : 0)
            .arg(window.IsBusy() ? 1 : 0)
            .arg(QString::fromLatin1(window.CurrentPath().toUtf8().toPercentEncoding()));
    };
    instance.SetHandlers(std::move(handlers));
}

int CVeloriaApp::Run(int argc, char** argv) {
    // Qt sets the locale from the environment as it starts, and the start thread below reads
    // the locale while it parses the font configuration: set first, Qt's setting changes
    // nothing under it.
    std::setlocale(LC_ALL, "");
    // The new skin's preview needs the font configuration, the engine's load of the skin and
    // its sheet; another core starts on them while Qt starts and the window is built.
    StartPreview start;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvane-skin-editor"));
    QApplication::setDesktopFileName(QStringLiteral("korvane-skin-editor"));
    // Dates and numbers in Qt's dialogs match their Chinese texts.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (!InstallQtChineseTranslation(app)) {
        std::fputs(
            "korvane-skin-editor: qtbase_zh_CN.qm not found (package qt6-translations-l10n); "
            "Qt's own dialog texts stay English\n",
            stderr);
    }

    const StartOptions options = ParseStartOptions(QApplication::arguments().mid(1));
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "korvane-skin-editor: %s\n%s", qPrintable(options.error), kUsage);
        return 2;
    }
    if (!options.screenshotPath.isEmpty()) return RunScreenshot(app, options, start);

    SingleInstance instance;
    const SingleInstance::Role role = instance.Acquire();
    if (role == SingleInstance::Role::kOtherRunning) {
        // Another editor runs: it comes forward (and opens the file); this start shows nothing.
        const SingleInstance::Reply reply = SingleInstance::SendRequest(
            options.file.isEmpty() ? SingleInstance::ActivateRequest()
                                   : SingleInstance::OpenRequest(Absolute(options.file)));
        if (reply.answered) return 0;
        // The user's start is never lost: this start becomes an editor of its own.
        std::fprintf(stderr,
                     "korvane-skin-editor: could not hand over to the running editor within 5 s "
                     "(%s); starting another editor\n",
                     qPrintable(reply.problem));
    } else if (!instance.Problem().isEmpty()) {
        std::fprintf(stderr,
                     "korvane-skin-editor: %s; later starts open their own editor instead of "
                     "handing their file to this one\n",
                     qPrintable(instance.Problem()));
    }

    start.SetScreen(PrimaryScreenSize());
    CVeloriaDlg window(nullptr, nullptr, &start);
    if (role == SingleInstance::Role::kFirst) ServeWindow(instance, window);

    window.show();
    if (!options.file.isEmpty()) {
        const QString file = Absolute(options.file);
        QTimer::singleShot(0, &window, [&window, file] { window.OpenSkinPath(file); });
    }
    return app.exec();
}

}  // namespace kv::editor
