/*
 * Puts the pages' user-interaction interface on Qt widgets: message boxes for notices and yes/no
 * questions, a three-button save question, file choosers and a colour chooser. Every chooser
 * passes DontUseNativeDialog, and file filters pass through QtFilter before they reach
 * QFileDialog. Each call blocks in exec until the user answers. A cancelled chooser gives an empty
 * string or nullopt.
 */
#include "editor/qt_user_interaction.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/texts.h"

namespace kv::editor {

namespace {

// Filters list their patterns as "(*.png;*.bmp)"; Qt's dialogs separate patterns by blanks and
// would read that as one pattern matching nothing.
QString QtFilter(const QString& filter) {
    QString qt = filter;
    // Every semicolon becomes a blank, including any outside the parentheses: "Images
    // (*.png;*.bmp)" becomes "Images (*.png *.bmp)".
    qt.replace(u';', u' ');
    return qt;
}

}  // namespace

// The dialogs are Qt's own rather than the desktop's: those speak the user's language, and
// everything the editor shows is Chinese.

CDlgMessageBoxClose::CDlgMessageBoxClose(QWidget* parent) : QDialog(parent) {
    setWindowTitle(pages::kMessageCaption.toString());
    setModal(true);
    // The label and buttons are parented to the dialog, and the inner layout is taken over by the
    // outer one, so the dialog deletes them all.
    auto* text = new QLabel(text::kSaveQuestion.toString(), this);
    auto* yes = new QPushButton(text::kYes.toString(), this);
    auto* no = new QPushButton(text::kNo.toString(), this);
    auto* cancel = new QPushButton(text::kCancel.toString(), this);
    // Enter answers yes.
    yes->setDefault(true);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the three buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] {
        m_answer = pages::kAnswerYes;
        accept();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        m_answer = pages::kAnswerNo;
        accept();
    });
    // Only yes and no set an answer and accept. Escape or the close box reject without a click,
    // leaving m_answer at its initial kAnswerCancel, the same as this button.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = pages::kAnswerCancel;
        reject();
    });
}

void QtUserInteraction::ShowMessage(QWidget* parent, const QString& text, pages::MessageIcon icon) {
    // Only kInformation gets an icon; every other MessageIcon shows none.
    QMessageBox box(
        icon == pages::MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon,
        pages::kMessageCaption.toString(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtUserInteraction::AskYesNo(QWidget* parent, const QString& text, pages::MessageIcon icon) {
    QMessageBox box(
        icon == pages::MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon,
        pages::kMessageCaption.toString(), text, QMessageBox::Yes | QMessageBox::No, parent);
    // exec returns the standard button pressed, so anything but Yes, including closing the box,
    // gives false.
    return box.exec() == QMessageBox::Yes;
}

int QtUserInteraction::AskSaveQuestion(QWidget* parent) {
    CDlgMessageBoxClose box(parent);
    box.exec();
    // Read after exec returns, when one of the three handlers or the initial value has fixed it.
    return box.Answer();
}

QString QtUserInteraction::ChooseOpenFile(QWidget* parent,
                                          const pages::FileDialogRequest& request) {
    // An empty string means the user cancelled.
    return QFileDialog::getOpenFileName(parent, request.title, QString(), QtFilter(request.filter),
                                        nullptr, QFileDialog::DontUseNativeDialog);
}

QString QtUserInteraction::ChooseSaveFile(QWidget* parent,
                                          const pages::FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, QString(), QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog asks before replacing an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // Qt appends the suffix only when the typed name has none.
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    // A wildcard as the initial name only shows the pattern; start with an empty name.
    if (!request.initialName.isEmpty() && !request.initialName.contains(u'*')) {
        dialog.selectFile(request.initialName);
    }
    // A rejected dialog gives an empty string, as ChooseOpenFile does on cancel.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

std::optional<QColor> QtUserInteraction::ChooseColour(QWidget* parent, const QColor& initial) {
    const QColor colour =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    // getColor gives an invalid colour on cancel, turned into nullopt so it cannot pass as a
    // chosen colour.
    if (!colour.isValid()) return std::nullopt;
    return colour;
}

}  // namespace kv::editor
