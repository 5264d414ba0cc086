// Handing a saved skin to the input method's configuration program, and where the help page is.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace kv::editor {

struct InstallCommand {
    QString program;        // <InstallDir>/<Version>/KorvaneConfig
    QStringList arguments;  // -installSkin, then the skin path as one argument
};

// The command for the configured install folder and version, or nothing when either is not
// configured (missing or empty).
std::optional<InstallCommand> MakeInstallCommand(const QString& installDir, const QString& version,
                                                 const QString& skinPath);

// True when `path` is a file this user may run.
bool IsProgram(const QString& path);

// The help page: the address configured as HelpAddress in the [Editor] section of the input
// method's configuration file, else skinhelp.html shipped with the editor (installed beside the
// program's share folder, or in the source tree of a build that has not been installed).
QUrl HelpAddress();

// The maker's web site, shown in the about boxes.
QString MakerAddress();

}  // namespace kv::editor
