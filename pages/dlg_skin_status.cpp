/*
 * Builds the status tab's element tree from a fixed table and shows one of three sub-pages under
 * it for the selected entry. It also draws the element picture and the check scene from the
 * document. Selecting an entry stores its element and slot in m_selected and hands them to the
 * matching sub-page. It then asks the owner to rebuild the preview, which calls
 * DrawStatusEditPreview, and the guides are reported back. Custom pictures are children of the
 * background entry: m_freeCustom and m_customCount track which indexes are in use, and the
 * sub-pages add or remove them through the IStatusTree calls.
 */
#include "pages/dlg_skin_status.h"

#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <span>

#include "document/skin_document.h"
#include "engine/gfx/surface.h"
#include "pages/dlg_status_back_g.h"
#include "pages/dlg_status_item_icon.h"
#include "pages/dlg_status_self_image.h"
#include "pages/user_interaction.h"

namespace kv::pages {

namespace {

// Each tree item carries its element in kElementRole and its image slot in kSlotRole.
// OnSelectionChanged and RemoveCustomImage read them back from column 0.
constexpr int kElementRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;

// A tree entry: its text, the element it belongs to and the image slot it edits.
struct TreeEntry {
    QStringView text;
    int element;
    int slot;
};

// A top-level entry. With modes, it edits the first mode, as its data say.
struct TreeGroup {
    TreeEntry entry;
    std::span<const TreeEntry> modes;
};

// A mode carries the same element as its group but its own slot, so picking a mode only changes
// which slot the button page edits.
constexpr TreeEntry kLanguageModes[] = {
    {u"中文", 38, 62}, {u"英文", 38, 63}, {u"大写锁定", 38, 64}};
constexpr TreeEntry kWidthModes[] = {{u"全角", 39, 66}, {u"半角", 39, 65}};
constexpr TreeEntry kPunctuationModes[] = {{u"中文标点", 40, 67}, {u"英文标点", 40, 68}};
constexpr TreeEntry kAccountModes[] = {{u"已登录", 42, 71}, {u"未登录", 42, 70}};
constexpr TreeEntry kScriptModes[] = {{u"简", 47, 77}, {u"繁", 47, 78}};
constexpr TreeEntry kPinyinModes[] = {{u"全拼", 46, 75}, {u"双拼", 46, 76}};

// The background gets the custom pictures as children at run time.
constexpr TreeGroup kTree[] = {
    {{u"背景", -1, kStatusBackgroundSlot}, {}},
    {{u"中英文切换", 38, 62}, kLanguageModes},
    {{u"全半角", 39, 66}, kWidthModes},
    {{u"中英文标点切换", 40, 67}, kPunctuationModes},
    {{u"设置", 48, 79}, {}},
    {{u"软键盘", 41, 69}, {}},
    {{u"账户登录", 42, 71}, kAccountModes},
    {{u"简繁切换", 47, 77}, kScriptModes},
    {{u"全拼双拼切换", 46, 75}, kPinyinModes},
    {{u"皮肤面板", 43, 72}, {}},
    {{u"符号面板", 44, 73}, {}},
    {{u"搜索", 45, 74}, {}},
};

// The sub-pages sit below the tree: the tree ends at y 260 and the pages start at y 270.
constexpr QRect kTreeArea(10, 10, 298, 250);
constexpr QPoint kSubPageOrigin(9, 270);
constexpr QSize kBackgroundPageSize(300, 300);
constexpr QSize kSubPageSize(300, 400);

QTreeWidgetItem* MakeEntry(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text,
                           int element, int slot) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, kElementRole, element);
    item->setData(0, kSlotRole, slot);
    return item;
}

bool IsCustomSlot(int slot) {
    return slot >= kFirstStatusCustomSlot && slot < kFirstStatusCustomSlot + kStatusCustomCount;
}

}  // namespace

CDlgSkinStatus::CDlgSkinStatus(QWidget* parent) : Page(parent) {
    m_tree = new QTreeWidget(this);
    m_tree->setGeometry(kTreeArea);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    NameControl(m_tree, QStringLiteral("状态栏元素"));
    // Hidden, but still reachable by assistive tools.
    NameControl(m_tree->header(), QStringLiteral("状态栏元素标题"));
    m_tree->viewport()->installEventFilter(this);

    m_backgroundPage = new CDlgStatusBackG(this);
    m_backgroundPage->setGeometry(QRect(kSubPageOrigin, kBackgroundPageSize));
    m_buttonPage = new CDlgStatusItemIcon(this);
    m_buttonPage->setGeometry(QRect(kSubPageOrigin, kSubPageSize));
    m_customPage = new CDlgStatusSelfImage(this);
    m_customPage->setGeometry(QRect(kSubPageOrigin, kSubPageSize));
    // ApplyPage, SetOwner and the selection handler loop over this array, so a sub-page not listed
    // here gets none of those calls.
    m_subPages = {m_backgroundPage, m_buttonPage, m_customPage};
    for (IStatusSubPage* page : m_subPages) page->SetTree(this);
    m_backgroundPage->ShowPage(true);

    // The five custom picture indexes are taken from the front, so with all of them free the first
    // addition gets index 0.
    m_freeCustom = {0, 1, 2, 3, 4};

    for (const TreeGroup& group : kTree) {
        QTreeWidgetItem* top = MakeEntry(nullptr, m_tree, group.entry.text.toString(),
                                         group.entry.element, group.entry.slot);
        for (const TreeEntry& mode : group.modes)
            MakeEntry(top, m_tree, mode.text.toString(), mode.element, mode.slot);
    }
    // The connection is made before setCurrentItem, so selecting the background entry below
    // already runs OnSelectionChanged and shows the background page.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CDlgSkinStatus::OnSelectionChanged);
    m_tree->setCurrentItem(BackgroundEntry());
}

CDlgSkinStatus::~CDlgSkinStatus() = default;

QTreeWidgetItem* CDlgSkinStatus::BackgroundEntry() const {
    return m_tree->topLevelItem(0);
}

QTreeWidgetItem* CDlgSkinStatus::FindEntry(QStringView text) const {
    // MatchRecursive also searches mode entries and custom pictures. When several texts are equal,
    // the first one found is returned.
    const auto found = m_tree->findItems(text.toString(), Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
}

void CDlgSkinStatus::SetOwner(IDlgOwner* owner) {
    Page::SetOwner(owner);
    for (IStatusSubPage* page : m_subPages) page->SetOwner(owner);
}

int CDlgSkinStatus::ApplyPage() {
    for (IStatusSubPage* page : m_subPages) page->ApplyPage();
    return 1;
}

int CDlgSkinStatus::RefreshPage() {
    // The background page's refresh does nothing, so only the other two pages are refreshed.
    m_buttonPage->RefreshPage();
    m_customPage->RefreshPage();
    return 1;
}

// ---- the tree ----

void CDlgSkinStatus::OnSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // An entry that went away takes its selection with it; KeepSelection picks the next one.
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* item = selected.front();
    // Both values are kept, so MoveSelectedElement and the element picture work on the chosen
    // entry even when no sub-page handles it.
    m_selected = {item->data(0, kElementRole).toInt(), item->data(0, kSlotRole).toInt()};

    // All pages are hidden first, and an element outside the three ranges leaves none shown. For
    // example, element 40 gets the button page and the background, element -1, gets its own page.
    for (IStatusSubPage* page : m_subPages) page->ShowPage(false);
    IStatusSubPage* page = nullptr;
    if (m_selected.element >= 38 && m_selected.element <= 48) {
        page = m_buttonPage;
    } else if (m_selected.element >= kFirstStatusCustomElement &&
               m_selected.element < kFirstStatusCustomElement + kStatusCustomCount) {
        page = m_customPage;
    } else if (m_selected.element < 0) {
        page = m_backgroundPage;
    }
    if (page) {
        // The page learns the selection before it is shown and refreshed, so the refresh reads the
        // new element's numbers.
        page->SelectStatusElement(m_selected.element, m_selected.slot);
        page->ShowPage(true);
        page->RefreshPage();
    }
    // The element picture shows the new selection's guides.
    if (m_owner) m_owner->RebuildPreview();
}

void CDlgSkinStatus::KeepSelection() {
    // Nothing happens while an entry is selected. Otherwise the current entry is selected, or the
    // background when there is no current one.
    if (!m_tree->selectedItems().isEmpty()) return;
    QTreeWidgetItem* next = m_tree->currentItem();
    m_tree->setCurrentItem(next ? next : BackgroundEntry());
}

bool CDlgSkinStatus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click beside every entry leaves no current entry, though the selection stays.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Clearing the current index with NoUpdate keeps the selection. After such a click,
        // RemoveCustomImage, which needs a current entry, returns false without removing anything.
        if (!m_tree->itemAt(mouse->position().toPoint())) {
            m_tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        if (m_owner) m_owner->RefreshPreview(false);
    }
    return Page::eventFilter(watched, event);
}

// ---- custom pictures ----

bool CDlgSkinStatus::AddCustomImage(int slot) {
    // At the limit nothing is added. The message needs an owner, but the refusal does not.
    if (m_customCount >= kStatusCustomCount) {
        if (m_owner) {
            m_owner->Interaction().ShowMessage(window(), kCustomImageLimitMessage.toString(),
                                               MessageIcon::kInformation);
        }
        return false;
    }
    // kNextFreeCustomSlot takes the front of the free list, and any other slot looks for its own
    // index. For example, with free {0,1,2,3,4}, slot kFirstStatusCustomSlot + 2 takes 2 and
    // leaves {0,1,3,4}.
    const auto free =
        slot == kNextFreeCustomSlot
            ? m_freeCustom.begin()
            : std::find(m_freeCustom.begin(), m_freeCustom.end(), slot - kFirstStatusCustomSlot);
    // A picture that has its entry already gets no second one.
    if (free == m_freeCustom.end()) return false;
    const int index = *free;
    m_freeCustom.erase(free);
    // The name counts from 1, so index 0 gets a name ending in 1. The element and slot use the
    // same index.
    MakeEntry(BackgroundEntry(), m_tree, QStringLiteral("自定义图片%1").arg(index + 1),
              kFirstStatusCustomElement + index, kFirstStatusCustomSlot + index);
    BackgroundEntry()->setExpanded(true);
    ++m_customCount;
    return true;
}

bool CDlgSkinStatus::RemoveCustomImage(int slot) {
    QTreeWidgetItem* current = m_tree->currentItem();
    if (!current) return false;
    // The slot must be the current entry's, so only the entry being shown can be removed. A
    // mismatch removes nothing but still returns true.
    if (!IsCustomSlot(slot) || current->data(0, kSlotRole).toInt() != slot) return true;
    // The index goes to the back of the free list. For example, freeing 0 from {1,2,3,4} gives
    // {1,2,3,4,0}, so the next addition takes 1.
    m_freeCustom.push_back(slot - kFirstStatusCustomSlot);
    // If the deleted item was selected, the selection empties and KeepSelection picks another
    // entry.
    delete current;
    --m_customCount;
    KeepSelection();
    return true;
}

void CDlgSkinStatus::ResetCustomImages() {
    // takeChildren detaches every custom entry and qDeleteAll frees them.
    qDeleteAll(BackgroundEntry()->takeChildren());
    m_customCount = 0;
    m_freeCustom = {0, 1, 2, 3, 4};
    KeepSelection();
    m_backgroundPage->ForgetImportedFile();
    RefreshPage();
    update();
}

void CDlgSkinStatus::LoadCustomImages() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    for (int k = 0; k < kStatusCustomCount; ++k) {
        const document::Placement& p = doc.statusBar.customImages[k].placement;
        // A record with zero length or width has no picture and gets no entry.
        if (p.length == 0 || p.width == 0) continue;
        // Record k is always shown from slot 81 + k, whatever image index the file stored.
        AddCustomImage(kFirstStatusCustomSlot + k);
        // The slot is marked included even when AddCustomImage refused it because the entry
        // already existed.
        doc.slotIncluded[kFirstStatusCustomSlot + k] = true;
    }
    m_backgroundPage->LoadBackgroundFromDocument();
}

// ---- the element picture and the check scene ----

void CDlgSkinStatus::MoveSelectedElement(int dx, int dy) {
    if (!m_owner || m_selected.slot < 0) return;
    m_owner->Document().MoveStatusElement(m_selected.slot, dx, dy);
    // The position edits show the new numbers.
    RefreshPage();
}

void CDlgSkinStatus::DrawStatusEditPreview(QPainter& painter, const QSize& area) {
    if (!m_owner || area.isEmpty()) return;
    // Drawn off-screen and copied in one piece, so the picture never flickers.
    QImage picture(area, QImage::Format_ARGB32);
    picture.fill(m_owner->PreviewBackgroundColour());
    std::optional<StatusGuides> guides;
    gfx::Surface surface = gfx::Surface::Wrap(picture.bits(), picture.width(), picture.height(),
                                              static_cast<int>(picture.bytesPerLine()));
    if (surface.IsValid())
        guides = DrawStatusEditPicture(surface.Target(), m_owner->Document(), m_selected);
    painter.drawImage(0, 0, picture);
    ReportGuides(guides);
}

void CDlgSkinStatus::ReportGuides(const std::optional<StatusGuides>& guides) {
    if (!m_owner) return;
    if (!guides) {
        // Guides and bar left of and above the picture, beyond the reach of any mouse position.
        m_owner->SetGuideGeometry(QRect(-10, -10, 0, 0), -20, -30, -20, -30);
        return;
    }
    const StatusGuides& g = *guides;
    // The bar's edges become a rectangle. For example, a bar from x 5 to x 305 gets width 300.
    m_owner->SetGuideGeometry(
        QRect(g.barLeft, g.barTop, g.barRight - g.barLeft, g.barBottom - g.barTop), g.left, g.right,
        g.top, g.bottom);
}

QSize CDlgSkinStatus::DrawStatusCheckScene(gfx::Surface& composition) {
    if (!m_owner || !composition.IsValid()) return {};
    const StatusSceneSize size = DrawStatusCheckRows(composition.Target(), m_owner->Document());
    return {size.width, size.height};
}

}  // namespace kv::pages
