/*
 * A test double for IUserInteraction that records each call in m_calls and answers each kind of
 * question from its own first-in, first-out queue, so answers are ordered only within a kind. A
 * question that finds its queue empty returns a default that reads as cancel and bumps
 * m_unexpected. Clear empties the record, every queue and the count, so a fixture can reuse one
 * object between commands.
 */
#include "pages/user_interaction.h"

#include <algorithm>

namespace kv::pages {

namespace {

// Moves the front answer into out and drops it; an empty queue leaves out as it was, which is how
// each caller keeps its cancel default.
template <typename Queue, typename Value>
bool TakeFront(Queue& queue, Value& out) {
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace

QStringList ScriptedInteraction::Messages() const {
    QStringList texts;
    for (const Call& call : m_calls) {
        if (call.kind == Kind::kMessage) texts.append(call.text);
    }
    return texts;
}

int ScriptedInteraction::CountOf(Kind kind) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [kind](const Call& c) { return c.kind == kind; }));
}

// Answers still queued, of every kind together; a test that scripted exactly what was asked sees
// 0.
int ScriptedInteraction::Unused() const {
    return static_cast<int>(m_saveAnswers.size() + m_yesNoAnswers.size() + m_openAnswers.size() +
                            m_saveFileAnswers.size() + m_colourAnswers.size());
}

void ScriptedInteraction::Clear() {
    m_calls.clear();
    m_saveAnswers.clear();
    m_yesNoAnswers.clear();
    m_openAnswers.clear();
    m_saveFileAnswers.clear();
    m_colourAnswers.clear();
    m_unexpected = 0;
}

// A message box only records; it takes no answer and never counts as unexpected.
void ScriptedInteraction::ShowMessage(QWidget*, const QString& text, MessageIcon icon) {
    m_calls.push_back({Kind::kMessage, text, icon, {}});
}

bool ScriptedInteraction::AskYesNo(QWidget*, const QString& text, MessageIcon icon) {
    m_calls.push_back({Kind::kYesNo, text, icon, {}});
    bool yes = false;
    if (!TakeFront(m_yesNoAnswers, yes)) ++m_unexpected;
    return yes;
}

int ScriptedInteraction::AskSaveQuestion(QWidget*) {
    m_calls.push_back({Kind::kSaveQuestion, QString(), MessageIcon::kNone, {}});
    int answer = kAnswerCancel;
    // With nothing scripted the save question answers kAnswerCancel, the same as the user pressing
    // 取消.
    if (!TakeFront(m_saveAnswers, answer)) ++m_unexpected;
    return answer;
}

QString ScriptedInteraction::ChooseOpenFile(QWidget*, const FileDialogRequest& request) {
    m_calls.push_back({Kind::kOpenFile, request.title, MessageIcon::kNone, request});
    QString path;
    // An empty path is what a cancelled dialog returns, so an unscripted open dialog reads as
    // cancelled.
    if (!TakeFront(m_openAnswers, path)) ++m_unexpected;
    return path;
}

QString ScriptedInteraction::ChooseSaveFile(QWidget*, const FileDialogRequest& request) {
    m_calls.push_back({Kind::kSaveFile, request.title, MessageIcon::kNone, request});
    QString path;
    if (!TakeFront(m_saveFileAnswers, path)) ++m_unexpected;
    return path;
}

std::optional<QColor> ScriptedInteraction::ChooseColour(QWidget*, const QColor&) {
    m_calls.push_back({Kind::kColour, QString(), MessageIcon::kNone, {}});
    std::optional<QColor> colour;
    // The queue holds optionals, so a scripted std::nullopt is a real answer (cancelled chooser)
    // and is not counted as unexpected.
    if (!TakeFront(m_colourAnswers, colour)) ++m_unexpected;
    return colour;
}

}  // namespace kv::pages
