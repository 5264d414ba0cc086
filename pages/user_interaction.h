// Every question the editor asks a person goes through IUserInteraction: message boxes, the save
// question, yes/no questions, the file dialogs and the colour chooser. The program uses the Qt
// implementation (editor/qt_user_interaction.h); tests hand the window a ScriptedInteraction and
// drive whole commands without modal dialogs. Pages reach the interface through their owner.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace kv::pages {

// The caption of every message box and of the save question.
inline constexpr QStringView kMessageCaption = u"Korvane输入法皮肤编辑器";

enum class MessageIcon { kNone, kInformation };

// Answers of the save question.
inline constexpr int kAnswerCancel = 0;
inline constexpr int kAnswerYes = 1;
inline constexpr int kAnswerNo = 2;

struct FileDialogRequest {
    QString title;          // empty: the platform's default title
    QString filter;         // Qt form, e.g. "Korvane输入法皮肤文件 (*.kvskn)"
    QString defaultSuffix;  // without the dot; save dialogs only
    QString initialName;    // save dialogs only
};

class IUserInteraction {
public:
    virtual ~IUserInteraction() = default;

    // A message box with the caption above and one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    // Yes/No with the caption above; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    // "是否保存正在编辑的皮肤？" with "是", "否", "取消": kAnswerYes, kAnswerNo or kAnswerCancel.
    virtual int AskSaveQuestion(QWidget* parent) = 0;
    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString ChooseOpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString ChooseSaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) = 0;
};

// Answers from a script, in order, and a record of everything that was asked. A question that
// finds no scripted answer of its kind is recorded as unexpected and answered "cancel" (no,
// no file, no colour), so a test never blocks.
class ScriptedInteraction final : public IUserInteraction {
public:
    enum class Kind { kMessage, kYesNo, kSaveQuestion, kOpenFile, kSaveFile, kColour };

    struct Call {
        Kind kind;
        QString text;  // message or question text; the dialog title for file dialogs
        MessageIcon icon = MessageIcon::kNone;
        FileDialogRequest request;  // file dialogs only
    };

    void AnswerSaveQuestion(int answer) { m_saveAnswers.push_back(answer); }
    void AnswerYesNo(bool yes) { m_yesNoAnswers.push_back(yes); }
    void AnswerOpenFile(const QString& path) { m_openAnswers.push_back(path); }
    void AnswerSaveFile(const QString& path) { m_saveFileAnswers.push_back(path); }
    void AnswerColour(std::optional<QColor> colour) { m_colourAnswers.push_back(colour); }

    const std::vector<Call>& Calls() const { return m_calls; }
    // The texts of the message boxes shown, in order.
    QStringList Messages() const;
    int CountOf(Kind kind) const;
    // Questions asked with no answer scripted for them.
    int Unexpected() const { return m_unexpected; }
    // Scripted answers nobody asked for.
    int Unused() const;
    void Clear();

    void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) override;
    bool AskYesNo(QWidget* parent, const QString& text, MessageIcon icon) override;
    int AskSaveQuestion(QWidget* parent) override;
    QString ChooseOpenFile(QWidget* parent, const FileDialogRequest& request) override;
    QString ChooseSaveFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override;

private:
    std::vector<Call> m_calls;
    std::deque<int> m_saveAnswers;
    std::deque<bool> m_yesNoAnswers;
    std::deque<QString> m_openAnswers;
    std::deque<QString> m_saveFileAnswers;
    std::deque<std::optional<QColor>> m_colourAnswers;
    int m_unexpected = 0;
};

}  // namespace kv::pages
