#include "editor/app_icon.h"

namespace kv::editor {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128, 256}) {
        icon.addFile(QStringLiteral(":/korvane/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace kv::editor
