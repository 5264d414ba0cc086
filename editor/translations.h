// Qt's own texts (file dialog buttons and titles, the overwrite question, "OK") in Simplified
// Chinese, like every text of the editor, whatever the user's locale.
#pragma once

#include <QString>

class QCoreApplication;

namespace kv::editor {

// The folders searched for qtbase_zh_CN.qm: Qt's translation folder, then Debian's.
QString FindQtChineseTranslation();

// Loads qtbase_zh_CN.qm into `app`. False when it is not installed (package
// qt6-translations-l10n); Qt's texts then stay English.
bool InstallQtChineseTranslation(QCoreApplication& app);

}  // namespace kv::editor
