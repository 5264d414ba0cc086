// CVeloriaApp: the editor's start-up. One editor per user; a later start hands its file to the
// first editor and ends. The process ends when the main window closes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kv::editor {

struct StartOptions {
    QString file;            // a skin file to open at start
    QString screenshotPath;  // --screenshot OUT.png
    int tab = 0;             // --tab N, with --screenshot
    int checkStep = 0;       // --check-step N, with --screenshot
    bool help = false;
    QString error;  // set when the arguments make no sense
};

// The arguments after the program name (Qt's own options already taken out).
StartOptions ParseStartOptions(const QStringList& args);

class CVeloriaDlg;
class SingleInstance;

// Lets the first editor's single-instance server reach its window: later starts bring it
// forward, hand over files to open and ask for its state. Both must outlive the link.
void ServeWindow(SingleInstance& instance, CVeloriaDlg& window);

class CVeloriaApp {
public:
    // Runs the editor; returns the process exit code.
    static int Run(int argc, char** argv);
};

}  // namespace kv::editor
