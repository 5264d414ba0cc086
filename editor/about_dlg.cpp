/*
 * Builds the shared about box: the application icon at 48 pixels beside a column holding the
 * product text and the maker's address, in a modal dialog.
 */
#include "editor/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/app_icon.h"
#include "editor/install.h"
#include "editor/texts.h"

namespace kv::editor {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text::kAboutCaption.toString());
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(AppIcon().pixmap(48, 48));
    auto* product = new QLabel(text::kAboutProduct.toString(), this);
    product->setObjectName(QStringLiteral("aboutProduct"));
    // Plain text, so the address can be selected but opens nothing.
    auto* address = new QLabel(MakerAddress(), this);
    address->setObjectName(QStringLiteral("aboutAddress"));
    address->setTextFormat(Qt::PlainText);
    // Only mouse selection is enabled; no link activation flag is set.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(address);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 20, 32, 20);
    layout->setSpacing(16);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(texts);
    // Fixing the size after the layout is filled makes the hint include margins and both labels,
    // and the box cannot be resized.
    setFixedSize(sizeHint());
}

}  // namespace kv::editor
