/*
 * Shows the status bar background's picture with import and restore buttons, plus a button that
 * asks the tree for the next free custom picture. While m_importedFile holds a file imported on
 * this page, the box shows that file. Otherwise it shows the slot's bytes from the document.
 * Importing, restoring and loading after Open each give the bar the picture's size and rebuild the
 * preview.
 */
#include "pages/dlg_status_back_g.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin_document.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/status_bar_picture.h"

namespace kv::pages {

CDlgStatusBackG::CDlgStatusBackG(QWidget* parent) : Page(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* group = MakeGroup(QStringLiteral("背景"), this);
    auto* inside = new QVBoxLayout(group);
    m_box = new CMyStatic(QSize(260, 80), group);
    NameControl(m_box, QStringLiteral("背景图片"));
    inside->addWidget(m_box, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    m_import = MakeButton(QStringLiteral("导入"), group);
    m_restore = MakeButton(QStringLiteral("恢复"), group);
    // Restore is enabled by a successful import and disabled again by restoring.
    m_restore->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_restore);
    inside->addLayout(buttons);
    layout->addWidget(group);

    m_addCustom = MakeButton(QStringLiteral("添加自定义图片"), this);
    layout->addWidget(m_addCustom, 0, Qt::AlignLeft);
    layout->addStretch(1);

    connect(m_import, &QPushButton::clicked, this, &CDlgStatusBackG::OnImport);
    connect(m_restore, &QPushButton::clicked, this, &CDlgStatusBackG::OnRestore);
    connect(m_addCustom, &QPushButton::clicked, this, &CDlgStatusBackG::OnAddCustomImage);
}

void CDlgStatusBackG::SetOwner(IDlgOwner* owner) {
    Page::SetOwner(owner);
    ShowCurrentPicture();
}

void CDlgStatusBackG::ShowPage(bool show) {
    setVisible(show);
    if (show) ShowCurrentPicture();
}

void CDlgStatusBackG::ShowCurrentPicture() {
    if (!m_importedFile.isEmpty()) {
        m_box->SetPath(m_importedFile);
    } else if (m_owner) {
        m_box->SetBytes(m_owner->Document().SlotBytes(kStatusBackgroundSlot));
    }
}

void CDlgStatusBackG::SizeBarToPicture(PictureSize size) {
    // A background that does not decode has no size to give; the bar keeps its own.
    if (size.width <= 0 || size.height <= 0) return;
    document::StatusBarHeader& header = m_owner->Document().statusBar.header;
    header.width = static_cast<int16_t>(size.width);
    header.height = static_cast<int16_t>(size.height);
    header.sizeMode = 0;  // a fixed size, the picture's
}

void CDlgStatusBackG::OnImport() {
    if (!m_owner) return;
    // ImportImageIntoSlot returns nothing when no file was imported, and the page then changes
    // nothing.
    const auto imported = ImportImageIntoSlot(*m_owner, this, kStatusBackgroundSlot, m_box);
    if (!imported) return;
    // The path is kept so that ShowCurrentPicture shows the file itself whenever the page is shown
    // again.
    m_importedFile = imported->path;
    SizeBarToPicture(imported->size);
    m_owner->RebuildPreview();
    m_restore->setEnabled(true);
}

void CDlgStatusBackG::OnRestore() {
    if (!m_owner) return;
    m_owner->Document().ResetSlot(kStatusBackgroundSlot);
    // The imported file is no longer the background; the box must not bring it back.
    m_importedFile.clear();
    // ShowSlotPicture is used rather than ShowCurrentPicture because the restored slot must also
    // size the bar.
    ShowSlotPicture();
    m_owner->RebuildPreview();
    m_restore->setEnabled(false);
}

void CDlgStatusBackG::LoadBackgroundFromDocument() {
    if (!m_owner) return;
    ShowSlotPicture();
    m_owner->RebuildPreview();
}

void CDlgStatusBackG::ShowSlotPicture() {
    const auto bytes = m_owner->Document().SlotBytes(kStatusBackgroundSlot);
    m_box->SetBytes(bytes);
    SizeBarToPicture(GetImageDataSize(bytes));
}

void CDlgStatusBackG::ForgetImportedFile() {
    m_importedFile.clear();
    // The box is cleared first, so without an owner it stays empty instead of keeping the old
    // file.
    m_box->Clear();
    ShowCurrentPicture();
}

void CDlgStatusBackG::OnAddCustomImage() {
    // kNextFreeCustomSlot lets the tree take the index at the front of its free list. At the
    // limit, the tree shows a message instead.
    if (m_tree) m_tree->AddCustomImage(kNextFreeCustomSlot);
}

}  // namespace kv::pages
