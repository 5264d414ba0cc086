// The application icon, in the sizes shipped with the program.
#pragma once

#include <QIcon>

namespace kv::editor {

QIcon AppIcon();

}  // namespace kv::editor
