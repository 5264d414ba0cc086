// KorvaneConfig as the editor starts it: a real process installing into a per-user folder.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "tools/KorvaneConfig/desktop_feedback.h"
#include "tools/KorvaneConfig/install_skin.h"

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run RunConfig(const QStringList& args, const QString& dataHome) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // As from a terminal or a script: no desktop message that would wait for a person.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KV_CONFIG_BINARY), args);
    Run run;
    if (!process.waitForFinished(20000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Every file below root, relative to it.
QStringList FilesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

class KorvaneConfigTest : public QObject {
    Q_OBJECT
private slots:
    void installs_data();
    void installs();
    void refuses_data();
    void refuses();
    void fileNamesStayInsideTheFolder_data();
    void fileNamesStayInsideTheFolder();
    void desktopMessage_data();
    void desktopMessage();
};

void KorvaneConfigTest::installs_data() {
    QTest::addColumn<QString>("skinName");
    QTest::addColumn<QString>("installedAs");
    QTest::newRow("plain") << QStringLiteral("Ocean") << QStringLiteral("Korvane/Skin/Ocean.kvskn");
    QTest::newRow("chinese and blanks")
        << QStringLiteral("海 蓝") << QStringLiteral("Korvane/Skin/海 蓝.kvskn");
    QTest::newRow("climbing out") << QStringLiteral("../x")
                                  << QStringLiteral("Korvane/Skin/_._x.kvskn");
    QTest::newRow("absolute") << QStringLiteral("/etc/x")
                              << QStringLiteral("Korvane/Skin/_etc_x.kvskn");
}

void KorvaneConfigTest::installs() {
    QFETCH(QString, skinName);
    QFETCH(QString, installedAs);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("home/data"));
    const QString skin = dir.filePath(QStringLiteral("my skin.kvskn"));
    kv::document::SkinDocument doc;
    kv::document::SetFixedText(doc.header.skinName, skinName.toStdU16String());
    kv::document::SignHeader(doc.header);
    QVERIFY(doc.SaveSkinFile(QFile::encodeName(skin).toStdString()));

    const Run run = RunConfig({QStringLiteral("-installSkin"), skin}, data);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(installedAs));
    // Nothing but the one file, inside the skin folder, with the bytes it was given.
    QCOMPARE(FilesBelow(dir.path()), QStringList({QStringLiteral("home/data/") + installedAs,
                                                  QStringLiteral("my skin.kvskn")}));
    QFile original(skin);
    QFile installed(QDir(data).filePath(installedAs));
    QVERIFY(original.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), original.readAll());
}

void KorvaneConfigTest::refuses_data() {
    QTest::addColumn<QByteArray>("content");  // empty: the file does not exist
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("missing file") << QByteArray() << QStringList() << int(kv::config::kUnreadable);
    QTest::newRow("text file") << QByteArray(2000, 'a') << QStringList()
                               << int(kv::config::kNotASkin);
    QTest::newRow("no arguments") << QByteArray("x") << QStringList{QString()}
                                  << int(kv::config::kUsage);
    QTest::newRow("other option") << QByteArray("x")
                                  << QStringList{QStringLiteral("-uninstallSkin"),
                                                 QStringLiteral("x")}
                                  << int(kv::config::kUsage);
}

void KorvaneConfigTest::refuses() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("bad.kvskn"));
    if (!content.isEmpty()) {
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (args.isEmpty()) args = {QStringLiteral("-installSkin"), skin};
    if (args == QStringList{QString()}) args.clear();
    const Run run = RunConfig(args, dir.filePath(QStringLiteral("data")));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.err.trimmed().isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
}

void KorvaneConfigTest::fileNamesStayInsideTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("_.");
    QTest::newRow("hidden") << QStringLiteral(".x") << QStringLiteral("_x");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a_b");
    QTest::newRow("control") << QStringLiteral("a\nb") << QStringLiteral("a_b");
    QTest::newRow("empty") << QString() << QString();
}

void KorvaneConfigTest::fileNamesStayInsideTheFolder() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(QString::fromStdString(kv::config::SkinFileName(name.toStdU16String())), file);
}

// Started from a desktop, the outcome of a real installation is shown as a message; the test
// takes the message box's place.
void KorvaneConfigTest::desktopMessage_data() {
    QTest::addColumn<QString>("file");  // "skin", "text" or "missing"
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("shown");  // empty: nothing shown; %1: the skin file's path
    QTest::addColumn<bool>("success");
    const QString installed = QStringLiteral("皮肤安装成功。\n已安装为“海 蓝”。");
    QTest::newRow("installed") << QStringLiteral("skin") << true << false << installed << true;
    QTest::newRow("not a skin") << QStringLiteral("text") << true << false
                                << QStringLiteral(
                                       "皮肤安装失败：该文件不是输入法能够使用的皮肤文件。\n"
                                       "文件：%1")
                                << false;
    QTest::newRow("unreadable") << QStringLiteral("missing") << true << false
                                << QStringLiteral("皮肤安装失败：无法读取皮肤文件。\n文件：%1")
                                << false;
    QTest::newRow("on a terminal") << QStringLiteral("skin") << true << true << QString() << true;
    QTest::newRow("no display") << QStringLiteral("text") << false << false << QString() << false;
}

void KorvaneConfigTest::desktopMessage() {
    QFETCH(QString, file);
    QFETCH(bool, display);
    QFETCH(bool, terminal);
    QFETCH(QString, shown);
    QFETCH(bool, success);
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString skin = dir.filePath(QStringLiteral("a skin.kvskn"));
    if (file == u"skin") {
        kv::document::SkinDocument doc;
        kv::document::SetFixedText(doc.header.skinName, u"海 蓝");
        kv::document::SignHeader(doc.header);
        QVERIFY(doc.SaveSkinFile(QFile::encodeName(skin).toStdString()));
    } else if (file == u"text") {
        QFile text(skin);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(2000, 'a'));
    }
    const std::string path = QFile::encodeName(skin).toStdString();
    const kv::config::InstallReport report = kv::config::InstallSkin(path);
    QCOMPARE(report.result == kv::config::kInstalled, success);

    std::vector<kv::config::DesktopMessage> messages;
    const bool reported = kv::config::ReportToDesktop(
        report, path, kv::config::Surroundings{display, terminal},
        [&messages](const kv::config::DesktopMessage& m) { messages.push_back(m); });
    QCOMPARE(reported, !shown.isEmpty());
    QCOMPARE(messages.size(), size_t(shown.isEmpty() ? 0 : 1));
    if (!shown.isEmpty()) {
        QCOMPARE(QString::fromStdString(messages[0].text), shown.arg(skin));
        QCOMPARE(messages[0].success, success);
    }
}

QTEST_MAIN(KorvaneConfigTest)
#include "korvane_config_test.moc"
