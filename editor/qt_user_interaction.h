// The desktop's dialogs behind IUserInteraction, and the save question CDlgMessageBoxClose.
#pragma once

#include <QDialog>

#include "pages/user_interaction.h"

namespace kv::editor {

// "是否保存正在编辑的皮肤？" with "是" (answer 1), "否" (2) and "取消" (0); the close box and
// Escape answer 0.
class CDlgMessageBoxClose final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMessageBoxClose(QWidget* parent = nullptr);
    int Answer() const { return m_answer; }

private:
    int m_answer = pages::kAnswerCancel;
};

class QtUserInteraction final : public pages::IUserInteraction {
public:
    void ShowMessage(QWidget* parent, const QString& text, pages::MessageIcon icon) override;
    bool AskYesNo(QWidget* parent, const QString& text, pages::MessageIcon icon) override;
    int AskSaveQuestion(QWidget* parent) override;
    QString ChooseOpenFile(QWidget* parent, const pages::FileDialogRequest& request) override;
    QString ChooseSaveFile(QWidget* parent, const pages::FileDialogRequest& request) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override;
};

}  // namespace kv::editor
