// The desktop message of KorvaneConfig as a Qt message box.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "tools/KorvaneConfig/desktop_feedback.h"

namespace kv::config {

void ShowDesktopMessage(const DesktopMessage& message) {
    int argc = 1;
    char name[] = "KorvaneConfig";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMessageBox box(message.success ? QMessageBox::Information : QMessageBox::Warning,
                    QStringLiteral("Korvane输入法"), QString::fromStdString(message.text));
    // Named here so the box is Chinese without Qt's translations.
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    ok->setAccessibleName(ok->text());
    box.exec();
}

}  // namespace kv::config
