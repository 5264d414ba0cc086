// Passes every question on to another IUserInteraction and knows whether one is open. A file
// handed over by a later start waits while a question is open, because the command that asked
// still works on the document after the answer. A modal dialog shows as the application's
// active modal widget, but not every open question does: a scripted user's, and the last round
// of a dialog's own event loop after the dialog has been hidden.
#pragma once

#include "pages/user_interaction.h"

namespace kv::editor {

class CountingInteraction final : public pages::IUserInteraction {
public:
    // `inner` must outlive this object.
    explicit CountingInteraction(pages::IUserInteraction& inner) : m_inner(inner) {}

    bool QuestionOpen() const { return m_open > 0; }

    void ShowMessage(QWidget* parent, const QString& text, pages::MessageIcon icon) override {
        Open guard(m_open);
        m_inner.ShowMessage(parent, text, icon);
    }
    bool AskYesNo(QWidget* parent, const QString& text, pages::MessageIcon icon) override {
        Open guard(m_open);
        return m_inner.AskYesNo(parent, text, icon);
    }
    int AskSaveQuestion(QWidget* parent) override {
        Open guard(m_open);
        return m_inner.AskSaveQuestion(parent);
    }
    QString ChooseOpenFile(QWidget* parent, const pages::FileDialogRequest& request) override {
        Open guard(m_open);
        return m_inner.ChooseOpenFile(parent, request);
    }
    QString ChooseSaveFile(QWidget* parent, const pages::FileDialogRequest& request) override {
        Open guard(m_open);
        return m_inner.ChooseSaveFile(parent, request);
    }
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override {
        Open guard(m_open);
        return m_inner.ChooseColour(parent, initial);
    }

private:
    struct Open {
        explicit Open(int& count) : m_count(count) { ++m_count; }
        ~Open() { --m_count; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
        int& m_count;
    };

    pages::IUserInteraction& m_inner;
    int m_open = 0;
};

}  // namespace kv::editor
