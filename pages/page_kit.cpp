/*
 * Supplies the helpers the pages share: the key rule that swallows Enter and Escape, builders for
 * anchor lists, groups and buttons, and accessible naming, which AddRow applies with the label
 * text.
 */
#include "pages/page_kit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "pages/number_edit.h"

namespace kv::pages {

bool IsSwallowedKey(const QKeyEvent& event) {
    const int key = event.key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

PageBase::PageBase(QWidget* parent) : QWidget(parent) {}

void PageBase::keyPressEvent(QKeyEvent* event) {
    if (IsSwallowedKey(*event)) {
        // Accepting the event stops it here, so these keys never reach the main window.
        event->accept();
        return;
    }
    // Ignored keys travel on to the parent widgets and the main window.
    event->ignore();
}

QComboBox* MakeAnchorList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (QStringView name : kAnchorNames) list->addItem(name.toString());
    list->setCurrentIndex(0);
    return list;
}

void NameControl(QWidget* control, const QString& name) {
    // A NumberEdit is a composite widget, so its name has to reach the inner edit and both
    // buttons; naming only the wrapper would leave them unnamed.
    if (auto* number = qobject_cast<NumberEdit*>(control))
        number->SetAccessibleName(name);
    else
        control->setAccessibleName(name);
}

QLabel* AddRow(QFormLayout* form, const QString& label, QWidget* field) {
    auto* text = new QLabel(label, form->parentWidget());
    // The buddy makes the label's shortcut, if it has one, move focus to the field.
    text->setBuddy(field);
    NameControl(field, label);
    form->addRow(text, field);
    return text;
}

QGroupBox* MakeGroup(const QString& title, QWidget* parent) {
    return new QGroupBox(title, parent);
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    // Pages sit in a main window, where a default button would take Enter from the edits.
    button->setAutoDefault(false);
    return button;
}

}  // namespace kv::pages
