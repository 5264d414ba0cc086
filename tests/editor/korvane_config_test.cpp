// KorvaneConfig as the editor starts it: a real process installing into a per-user folder.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "engine/engine_resources.h"
#include "engine/input_skin.h"
#include "tools/KorvaneConfig/desktop_feedback.h"
#include "tools/KorvaneConfig/install_skin.h"

namespace {

// exitCode stays -1 if the process did not finish within the wait; RunConfig sets -2 when it ended
// abnormally.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the KorvaneConfig binary with XDG_DATA_HOME pointing at dataHome, so any installation lands
// inside the test's folder.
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
    // On timeout the returned Run has exitCode -1 and empty output.
    if (!process.waitForFinished(20000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Every file below root, relative to it.
QStringList FilesBelow(const QString& root) {
    QStringList files;
    // Hidden files are included so that a skin installed as ".x" is listed like any other.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    // Sorted so the list can be compared with a fixed expected list.
    files.sort();
    return files;
}

// The file the engine loads for an installed name, as a host with that name in its settings.
QString EngineFileFor(const QString& name, const QString& dataHome) {
    // Sets the variable in this process, since the engine is created in-process below; it is unset
    // again before returning.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    kv::engine::SkinSettings settings{};
    const QByteArray utf8 = name.toUtf8();
    // The name must leave at least one byte of the value-initialised, zero-filled field after it,
    // so a name filling the field exactly is refused with an empty path.
    if (utf8.size() >= static_cast<int>(sizeof settings.installedSkinName)) return {};
    std::memcpy(settings.installedSkinName, utf8.constData(), static_cast<size_t>(utf8.size()));
    kv::engine::CInputSkinImpl engine;
    engine.Initialize(nullptr, &settings);
    // Only a load from file counts; any other LoadedFromFile value makes the function return an
    // empty path.
    const bool fromFile = kv::engine::EngineResources::Get().LoadedFromFile() == 1;
    const QString path = QString::fromStdString(engine.InstalledSkinPath());
    engine.ReleaseSkin();
    qunsetenv("XDG_DATA_HOME");
    return fromFile ? path : QString();
}

// Saves a new skin named name at path.
bool SaveNamed(const QString& name, const QString& path) {
    kv::document::SkinDocument doc;
    // The skin name is set before the header is signed.
    kv::document::SetFixedText(doc.header.skinName, name.toStdU16String());
    kv::document::SignHeader(doc.header);
    return doc.SaveSkinFile(QFile::encodeName(path).toStdString());
}

// The installed name KorvaneConfig printed: `under the name "NAME"`.
QString PrintedName(const QString& out) {
    const QString key = QStringLiteral("under the name \"");
    // No key gives an empty name.
    const int from = out.indexOf(key);
    if (from < 0) return {};
    const int start = from + key.size();
    // Takes the text between the key and `" as `; for `under the name "Ocean" as ...` this gives
    // Ocean.
    return out.mid(start, out.indexOf(QStringLiteral("\" as "), start) - start);
}

}  // namespace

class KorvaneConfigTest : public QObject {
    Q_OBJECT
private slots:
    void installedNamesRoundTrip_data();
    void installedNamesRoundTrip();
    void shortenedNamesDoNotReplaceOtherSkins();
    void refuses_data();
    void refuses();
    void desktopMessage_data();
    void desktopMessage();
};

void KorvaneConfigTest::installedNamesRoundTrip_data() {
    QTest::addColumn<QString>("skinName");
    QTest::addColumn<QString>("installedName");  // empty: refused
    QTest::addColumn<int>("exitCode");
    const QString chinese31 = QString(31, QChar(0x6D77));  // 海 x 31: 93 bytes of UTF-8
    QTest::newRow("plain") << QStringLiteral("Ocean") << QStringLiteral("Ocean") << 0;
    QTest::newRow("chinese and blanks") << QStringLiteral("海 蓝") << QStringLiteral("海 蓝") << 0;
    QTest::newRow("31 bytes") << QString(31, QLatin1Char('x')) << QString(31, QLatin1Char('x'))
                              << 0;
    // Thirty-one three-byte characters are expected to install under their first 10 characters.
    QTest::newRow("31 chinese units") << chinese31 << chinese31.left(10) << 0;
    // A leading dot and a backslash are accepted as name characters.
    QTest::newRow("hidden") << QStringLiteral(".x") << QStringLiteral(".x") << 0;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a\\b") << 0;
    const int bad = kv::config::kBadName;
    // Names containing a path separator, "..", an absolute path, a tab or a line break are refused
    // with kBadName.
    QTest::newRow("climbing out") << QStringLiteral("../x") << QString() << bad;
    QTest::newRow("folders") << QStringLiteral("a/b") << QString() << bad;
    QTest::newRow("absolute") << QStringLiteral("/etc/x") << QString() << bad;
    QTest::newRow("dot dot") << QStringLiteral("..") << QString() << bad;
    QTest::newRow("tab") << QStringLiteral("a\tb") << QString() << bad;
    QTest::newRow("line break") << QStringLiteral("a\nb") << QString() << bad;
    // An empty skin name has its own exit code, kNoName.
    QTest::newRow("empty") << QString() << QString() << int(kv::config::kNoName);
}

void KorvaneConfigTest::installedNamesRoundTrip() {
    QFETCH(QString, skinName);
    QFETCH(QString, installedName);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("home/data"));
    const QString skin = dir.filePath(QStringLiteral("my skin.kvskn"));
    // The skin file is saved for refused names too; the refusal must come from KorvaneConfig.
    QVERIFY(SaveNamed(skinName, skin));

    const Run run = RunConfig({QStringLiteral("-installSkin"), skin}, data);
    QCOMPARE(run.exitCode, exitCode);
    if (installedName.isEmpty()) {
        // A refusal prints at most one line to stderr.
        QCOMPARE(run.err.trimmed().count(QLatin1Char('\n')), 0);
        QVERIFY(!QFileInfo::exists(data));  // nothing written anywhere
        return;
    }
    QCOMPARE(PrintedName(run.out), installedName);
    const QString installedAs =
        QStringLiteral("Korvane/Skin/") + installedName + QStringLiteral(".kvskn");
    // Nothing but the one file, inside the skin folder, with the bytes it was given.
    QCOMPARE(FilesBelow(dir.path()), QStringList({QStringLiteral("home/data/") + installedAs,
                                                  QStringLiteral("my skin.kvskn")}));
    QFile original(skin);
    QFile installed(QDir(data).filePath(installedAs));
    QVERIFY(original.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
    // The installed file is a byte-for-byte copy of the source.
    QCOMPARE(installed.readAll(), original.readAll());
    // A host asking for the printed name loads that very file.
    QCOMPARE(EngineFileFor(installedName, data), QDir(data).filePath(installedAs));
}

void KorvaneConfigTest::shortenedNamesDoNotReplaceOtherSkins() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // The two names share their first 12 characters, so both shorten to the same 10 characters.
    const QString first = QString(12, QChar(0x6D77)) + QStringLiteral("一");
    const QString second = QString(12, QChar(0x6D77)) + QStringLiteral("二");
    const QString shortened = QString(10, QChar(0x6D77));
    const QString names[] = {first, second, first};
    // The second install collides with the first and gets 9 characters plus "~2"; the third
    // reinstalls the first name under its own shortened name.
    const QString expected[] = {shortened, QString(9, QChar(0x6D77)) + QStringLiteral("~2"),
                                shortened};
    for (int i = 0; i < 3; ++i) {
        const QString skin = dir.filePath(QStringLiteral("s%1.kvskn").arg(i));
        QVERIFY(SaveNamed(names[i], skin));
        const Run run = RunConfig({QStringLiteral("-installSkin"), skin}, data);
        QCOMPARE(run.exitCode, 0);
        // The second skin gets a suffix; installing the first again replaces its own file.
        QCOMPARE(PrintedName(run.out), expected[i]);
    }
    // Reinstalling replaced a file instead of adding one, so only two files remain.
    QCOMPARE(FilesBelow(data).size(), 2);
}

void KorvaneConfigTest::refuses_data() {
    QTest::addColumn<QByteArray>("content");  // empty: the file does not exist
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Empty content leaves the file unwritten, so the install reads a path that does not exist.
    QTest::newRow("missing file") << QByteArray() << QStringList() << int(kv::config::kUnreadable);
    // 2000 bytes of text are readable but are refused as not being a skin.
    QTest::newRow("text file") << QByteArray(2000, 'a') << QStringList()
                               << int(kv::config::kNotASkin);
    // The single empty string marks a run with no arguments at all; refuses() clears it before
    // starting.
    QTest::newRow("no arguments") << QByteArray("x") << QStringList{QString()}
                                  << int(kv::config::kUsage);
    // An unknown option is a usage error, like no arguments.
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
    // Empty content means the file is never created.
    if (!content.isEmpty()) {
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // An empty argument list stands for a normal install of the test file.
    if (args.isEmpty()) args = {QStringLiteral("-installSkin"), skin};
    if (args == QStringList{QString()}) args.clear();
    const Run run = RunConfig(args, dir.filePath(QStringLiteral("data")));
    QCOMPARE(run.exitCode, exitCode);
    // Every refusal writes something to stderr and leaves the data folder uncreated.
    QVERIFY(!run.err.trimmed().isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
}

// Started from a desktop, the outcome of a real installation is shown as a message; the test
// takes the message box's place.
void KorvaneConfigTest::desktopMessage_data() {
    QTest::addColumn<QString>("file");  // "skin", "text" or "missing"
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("shown");  // empty: nothing shown; %1: the skin file's path
    QTest::addColumn<bool>("success");
    // Success message expected for the skin saved below under the name 海 蓝.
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
    // With a terminal attached nothing is shown, even though a display exists.
    QTest::newRow("on a terminal") << QStringLiteral("skin") << true << true << QString() << true;
    // Without a display nothing is shown.
    QTest::newRow("no display") << QStringLiteral("text") << false << false << QString() << false;
}

void KorvaneConfigTest::desktopMessage() {
    QFETCH(QString, file);
    QFETCH(bool, display);
    QFETCH(bool, terminal);
    QFETCH(QString, shown);
    QFETCH(bool, success);
    QTemporaryDir dir;
    // InstallSkin runs in this process, so the data folder is set through this process's
    // environment.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString skin = dir.filePath(QStringLiteral("a skin.kvskn"));
    // For "missing" no file is written, so the install cannot read it.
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
    // Only a kInstalled result counts as success.
    QCOMPARE(report.result == kv::config::kInstalled, success);

    std::vector<kv::config::DesktopMessage> messages;
    // The lambda stands in for the message box and records each message; the return value says
    // whether anything was reported.
    const bool reported = kv::config::ReportToDesktop(
        report, path, kv::config::Surroundings{display, terminal},
        [&messages](const kv::config::DesktopMessage& m) { messages.push_back(m); });
    // A report happens exactly when a message is expected, and then there is exactly one.
    QCOMPARE(reported, !shown.isEmpty());
    QCOMPARE(messages.size(), size_t(shown.isEmpty() ? 0 : 1));
    if (!shown.isEmpty()) {
        // %1 in the expected text is filled with the skin file's path.
        QCOMPARE(QString::fromStdString(messages[0].text), shown.arg(skin));
        QCOMPARE(messages[0].success, success);
    }
}

QTEST_MAIN(KorvaneConfigTest)
#include "korvane_config_test.moc"
