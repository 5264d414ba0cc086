// Types a name, author and e-mail into the info page, the gate every save passes, so that tests
// which save can get past it as a user would.
#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>

#include "pages/idlg.h"
#include "tests/pages/page_fixture.h"

namespace kv::pages::test {

// False when an edit is missing or did not take the text.
inline bool FillInfoPage(IDlg& info, const QString& name,
                         const QString& author = QStringLiteral("Author"),
                         const QString& email = QStringLiteral("author@example.com")) {
    const std::pair<QStringView, QString> rows[] = {
        {u"名称", name}, {u"作者", author}, {u"邮箱", email}};
    for (const auto& [label, text] : rows) {
        QLineEdit* edit = FindNamed<QLineEdit>(info.PageWidget(), label.toString());
        if (!edit) return false;
        edit->clear();
        // Committed as an input method does, so Chinese names type as easily as Latin ones.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        if (edit->text() != text) return false;
    }
    return true;
}

}  // namespace kv::pages::test
