// CDlgStatusBackG: the status tab's page for the status bar background (image slot 61). The bar
// takes the size of its background: importing or restoring the picture gives the bar the
// picture's width and height and a fixed size. The page also adds custom picture entries to the
// tree.
#pragma once

#include <QString>

#include "pages/image_files.h"
#include "pages/page_kit.h"
#include "pages/status_sub_page.h"

class QPushButton;

namespace kv::pages {

class CMyStatic;

class CDlgStatusBackG final : public Page<IStatusSubPage> {
public:
    explicit CDlgStatusBackG(QWidget* parent = nullptr);

    void SetOwner(IDlgOwner* owner) override;
    void ShowPage(bool show) override;
    void SetTree(IStatusTree* tree) override { m_tree = tree; }
    // The page always edits the background's slot.
    void SelectStatusElement(int, int) override {}
    int ApplyPage() override { return 0; }
    int RefreshPage() override { return 1; }

    // After Open: shows the opened background and sizes the bar to it.
    void LoadBackgroundFromDocument();
    // After New and Open: the page's imported file belongs to the previous skin.
    void ForgetImportedFile();

    const QString& ImportedFile() const { return m_importedFile; }

private:
    void OnImport();
    void OnRestore();
    void OnAddCustomImage();
    // The box shows the file imported here, or else the background the skin has.
    void ShowCurrentPicture();
    // The box shows the slot's picture and the bar takes its size.
    void ShowSlotPicture();
    void SizeBarToPicture(PictureSize size);

    CMyStatic* m_box;
    QPushButton* m_import;
    QPushButton* m_restore;
    QPushButton* m_addCustom;
    IStatusTree* m_tree = nullptr;
    QString m_importedFile;
};

}  // namespace kv::pages
