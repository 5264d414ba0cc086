/*
 * Tree page for an input window's elements. Two trees, one for merged and one for split
 * backgrounds, list the elements of the current window kind from the ItemRule tables, and radio
 * buttons choose which tree shows. Selecting an item records its id, slot and text, and Dispatch
 * shows the sub-page whose id range holds that id, handing it the element. Custom pictures are
 * child items of a background item. Each CustomList tracks which of its five indices are free, so
 * adding a picture takes a free index and removing one returns it. The page also paints the
 * selected element's picture with stretch guides and writes dragged guides back to the
 * background's grid.
 */
#include "pages/dlg_input_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <span>

#include "document/skin_document.h"
#include "pages/dlg_input_self_image.h"
#include "pages/dlg_input_window_area.h"
#include "pages/dlg_input_window_bg.h"
#include "pages/dlg_input_window_box.h"
#include "pages/dlg_input_window_page_turn.h"
#include "pages/image_import.h"
#include "pages/user_interaction.h"
#include "pages/window_records.h"

namespace kv::pages {

namespace {

// These item data roles hold the element id and the image slot. SlotOf, MakeCurrent and
// OnSelectionChanged read them back.
constexpr int kIdRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;

// Element ids of the two backgrounds an item may name.
constexpr int kWholeOrCompositionBackground = -1;
constexpr int kCandidateBackground = -2;

// The top-level items of the four trees: text, element id, image slot (-1: the element has no
// picture).
struct ItemRule {
    const char16_t* text;
    int id;
    int slot;
};

// Row 0 of every table is a background with id -1, and FirstItem returns that row. Ids -1 and -2
// equal kWholeOrCompositionBackground and kCandidateBackground.
constexpr ItemRule kHorizontalMerged[] = {
    {u"背景", -1, 9},   {u"输入框", 3, -1}, {u"候选框", 4, -1},
    {u"左翻页", 1, 17}, {u"右翻页", 0, 16}, {u"工具箱", 5, 25},
};
constexpr ItemRule kHorizontalSplit[] = {
    {u"输入框背景", -1, 11}, {u"候选框背景", -2, 12}, {u"输入框", 12, -1}, {u"候选框", 19, -1},
    {u"左翻页", 21, 17},     {u"右翻页", 20, 16},     {u"工具箱", 13, 25},
};
constexpr ItemRule kVerticalMerged[] = {
    {u"背景", -1, 10},  {u"输入框", 3, -1}, {u"候选框", 4, -1},
    {u"左翻页", 1, 17}, {u"右翻页", 0, 16}, {u"工具箱", 13, 25},
};
constexpr ItemRule kVerticalSplit[] = {
    {u"输入框背景", -1, 13}, {u"候选框背景", -2, 14}, {u"输入框", 12, -1}, {u"候选框", 19, -1},
    {u"左翻页", 21, 17},     {u"右翻页", 20, 16},     {u"工具箱", 13, 25},
};

// Which sub-page edits which element ids.
struct SubPageRule {
    CDlgInPutWindow::SubPage page;
    std::array<int, 2> ranges[3];  // inclusive id ranges; unused ones are empty ({1, 0})
};

// Rules are searched in order and the first range holding the id wins. For example, id 21 matches
// kPageTurn's {20, 21}, id 12 matches kArea's {12, 12}, and id 16 matches kCustomImage's {14, 18}.
constexpr SubPageRule kSubPageRules[] = {
    {CDlgInPutWindow::SubPage::kCustomImage, {{6, 10}, {14, 18}, {22, 26}}},
    {CDlgInPutWindow::SubPage::kPageTurn, {{0, 1}, {20, 21}, {1, 0}}},
    {CDlgInPutWindow::SubPage::kArea, {{3, 4}, {12, 12}, {19, 19}}},
    {CDlgInPutWindow::SubPage::kToolbox, {{5, 5}, {13, 13}, {1, 0}}},
    {CDlgInPutWindow::SubPage::kBackground, {{-2, -1}, {1, 0}, {1, 0}}},
};

// A tree item with its element; screen readers announce its text.
QTreeWidgetItem* MakeItem(const QString& text, int id, int slot) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, kIdRole, id);
    item->setData(0, kSlotRole, slot);
    item->setData(0, Qt::AccessibleTextRole, text);
    return item;
}

int SlotOf(const QTreeWidgetItem* item) {
    return item->data(0, kSlotRole).toInt();
}

QTreeWidget* MakeTree(const QString& name, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setFixedHeight(120);
    tree->setAccessibleName(name);
    tree->header()->setAccessibleName(name);
    return tree;
}

// Where the element picture's guides are, as the main window takes them: the picture's
// rectangle and the x of the left and right guides, the y of the top and bottom ones.
struct Guides {
    QRect image;
    int left, right, top, bottom;
};

// Guides far outside the element picture: nothing there to hover or drag.
constexpr int kNoGuide = -1000;

void ReportGuides(IDlgOwner& owner, const std::optional<Guides>& guides) {
    if (guides)
        owner.SetGuideGeometry(guides->image, guides->left, guides->right, guides->top,
                               guides->bottom);
    else
        owner.SetGuideGeometry(QRect(), kNoGuide, kNoGuide, kNoGuide, kNoGuide);
}

}  // namespace

CDlgInPutWindow::CDlgInPutWindow(QWidget* parent)
    : Page(parent),
      m_mergedRadio(new QRadioButton(QStringLiteral("合窗背景"), this)),
      m_splitRadio(new QRadioButton(QStringLiteral("分窗背景"), this)),
      m_mergedTree(MakeTree(QStringLiteral("合窗元素"), this)),
      m_splitTree(MakeTree(QStringLiteral("分窗元素"), this)),
      m_background(new CDlgInPutWindowBg(*this, this)),
      m_toolbox(new CDlgInputWindowBox(this)),
      m_pageTurn(new CDlgInputWindowPageTurn(this)),
      m_area(new CDlgInputWindowArea(this)),
      m_customImage(new CDlgInputSelfImage(*this, this)) {
    // The order must follow the SubPage values, because SubPageWidget and SubPageFor index
    // m_subPages by casting a SubPage.
    m_subPages = {m_background, m_toolbox, m_pageTurn, m_area, m_customImage};
    m_mergedRadio->setAccessibleName(m_mergedRadio->text());
    m_splitRadio->setAccessibleName(m_splitRadio->text());
    m_mergedRadio->setChecked(true);

    auto* radios = new QHBoxLayout;
    radios->addWidget(m_mergedRadio);
    radios->addWidget(m_splitRadio);
    radios->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(radios);
    layout->addWidget(m_mergedTree);
    layout->addWidget(m_splitTree);
    for (IWindowSubPage* page : m_subPages) layout->addWidget(page->PageWidget());
    layout->addStretch();
    // The background sub-page starts shown, matching the background item that FillTrees makes
    // current.
    m_background->ShowPage(true);

    for (QTreeWidget* tree : {m_mergedTree, m_splitTree}) {
        connect(tree, &QTreeWidget::itemSelectionChanged, this,
                [this, tree] { OnSelectionChanged(tree); });
        // Filtering each viewport lets eventFilter see mouse releases, including releases on empty
        // space that select nothing.
        tree->viewport()->installEventFilter(this);
    }
    connect(m_mergedRadio, &QRadioButton::clicked, this, &CDlgInPutWindow::OnMergedClicked);
    connect(m_splitRadio, &QRadioButton::clicked, this, &CDlgInPutWindow::OnSplitClicked);
    FillTrees();
    ShowTree();
}

CDlgInPutWindow::~CDlgInPutWindow() {
    // The trees go after this object: their last selection changes must not reach it.
    for (QTreeWidget* tree : {m_mergedTree, m_splitTree}) {
        tree->disconnect(this);
        tree->viewport()->removeEventFilter(this);
    }
}

QWidget* CDlgInPutWindow::SubPageWidget(SubPage page) const {
    return m_subPages[static_cast<size_t>(page)]->PageWidget();
}

void CDlgInPutWindow::FillTrees() {
    m_current = nullptr;
    m_element.reset();
    // Any kind other than kKindVertical uses the horizontal tables.
    const bool vertical = m_kind == kKindVertical;
    const std::span<const ItemRule> merged(vertical ? kVerticalMerged : kHorizontalMerged);
    const std::span<const ItemRule> split(vertical ? kVerticalSplit : kHorizontalSplit);
    for (auto [tree, rules] : {std::pair{m_mergedTree, merged}, std::pair{m_splitTree, split}}) {
        tree->clear();
        for (const ItemRule& rule : rules)
            tree->addTopLevelItem(MakeItem(QString::fromUtf16(rule.text), rule.id, rule.slot));
    }
    // Each custom group of this kind takes the next CustomList, in kCustomGroups order. Its
    // background is the top-level item whose slot equals the group's backgroundSlot, searched in
    // the tree the group's split flag names.
    size_t n = 0;
    for (const CustomGroup& group : kCustomGroups) {
        if (group.kind != m_kind) continue;
        CustomList& list = m_customLists[n++];
        list.group = &group;
        QTreeWidget* tree = group.split ? m_splitTree : m_mergedTree;
        list.background = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (SlotOf(tree->topLevelItem(i)) == group.backgroundSlot)
                list.background = tree->topLevelItem(i);
        }
        // All five indices start free, because the trees were just cleared of their picture
        // children.
        list.free = {0, 1, 2, 3, 4};
    }
    // The page opens on the background, as the main window expects (its element picture shows
    // from the start); selecting it now, before there is an owner, builds no skin image.
    MakeCurrent(FirstItem(false));
}

void CDlgInPutWindow::SetWindowKind(int kind) {
    // Keeping the same kind returns early, so the trees keep their custom picture items.
    if (kind == m_kind) return;
    m_kind = kind;
    FillTrees();
}

void CDlgInPutWindow::SetOwner(IDlgOwner* owner) {
    m_owner = owner;
    // The sub-pages work on the same document and preview as the tree page.
    for (IWindowSubPage* page : m_subPages) page->SetOwner(owner);
}

void CDlgInPutWindow::ShowTree() {
    m_mergedTree->setVisible(!m_split);
    m_splitTree->setVisible(m_split);
}

void CDlgInPutWindow::ShowPage(bool show) {
    setVisible(show);
    ShowTree();
}

int CDlgInPutWindow::ApplyPage() {
    // Every sub-page applies, not only the shown one, and their return values are ignored.
    for (IWindowSubPage* page : m_subPages) page->ApplyPage();
    return 1;
}

int CDlgInPutWindow::RefreshPage() {
    // After a click on empty space the shown tree's first background becomes current again.
    if (!m_current) MakeCurrent(FirstItem(m_split));
    for (IWindowSubPage* page : m_subPages) page->RefreshPage();
    return 1;
}

QTreeWidgetItem* CDlgInPutWindow::FirstItem(bool split) const {
    return Tree(split)->topLevelItem(0);
}

void CDlgInPutWindow::MakeCurrent(QTreeWidgetItem* item) {
    m_current = item;
    // The element is recorded before selecting, so it is set even when setCurrentItem changes no
    // selection and no selection signal follows.
    m_element = Element{item->data(0, kIdRole).toInt(), SlotOf(item), item->text(0)};
    item->treeWidget()->setCurrentItem(item);
}

void CDlgInPutWindow::OnSelectionChanged(QTreeWidget* tree) {
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // A cleared selection keeps the previous element and the shown sub-page.
    if (selected.isEmpty()) return;
    QTreeWidgetItem* item = selected.front();
    m_current = item;
    m_element = Element{item->data(0, kIdRole).toInt(), SlotOf(item), item->text(0)};
    Dispatch();
}

IWindowSubPage* CDlgInPutWindow::SubPageFor(int id) const {
    for (const SubPageRule& rule : kSubPageRules) {
        for (const auto& [first, last] : rule.ranges) {
            if (id >= first && id <= last) return m_subPages[static_cast<size_t>(rule.page)];
        }
    }
    return nullptr;
}

void CDlgInPutWindow::Dispatch() {
    for (IWindowSubPage* page : m_subPages) page->ShowPage(false);
    // INT_MIN stands for no element, so it can never equal a background id below.
    const int id = m_element ? m_element->id : INT_MIN;
    if (IWindowSubPage* page = m_element ? SubPageFor(id) : nullptr) {
        page->SetElement({id, m_element->slot, m_kind, m_split, m_element->text});
        page->RefreshPage();
        page->ShowPage(true);
    }
    // With no element or no matching rule, every sub-page stays hidden, yet the background flag is
    // still reported.
    const bool background = id == kWholeOrCompositionBackground || id == kCandidateBackground;
    if (m_owner) m_owner->SetBackgroundSelected(m_kind, background);
}

bool CDlgInPutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QTreeWidget* tree : {m_mergedTree, m_splitTree}) {
            if (watched != tree->viewport()) continue;
            // The item under the click, or none on empty space.
            m_current = tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (m_owner) m_owner->RefreshPreview(false);
        }
    }
    return Page::eventFilter(watched, event);
}

void CDlgInPutWindow::OnMergedClicked() {
    // The merged tree is shown, and its background made current, only when the owner's current tab
    // is this window kind; otherwise both trees stay hidden. Dispatch runs even when the radio is
    // unchecked.
    if (m_mergedRadio->isChecked()) {
        m_split = false;
        m_mergedTree->hide();
        m_splitTree->hide();
        if (m_owner && m_owner->CurrentTab() == m_kind) {
            m_mergedTree->show();
            MakeCurrent(FirstItem(false));
        }
        if (m_owner) m_owner->SetSplitBackground(m_kind, false);
    }
    Dispatch();
    update();
}

void CDlgInPutWindow::OnSplitClicked() {
    if (!m_splitRadio->isChecked()) return;
    m_split = true;
    if (m_owner) m_owner->SetSplitBackground(m_kind, true);
    ShowTree();
    MakeCurrent(FirstItem(true));
    Dispatch();
    update();
}

CDlgInPutWindow::CustomList* CDlgInPutWindow::ListOfBackground(int backgroundSlot) {
    for (CustomList& list : m_customLists) {
        if (list.group && list.group->backgroundSlot == backgroundSlot) return &list;
    }
    return nullptr;
}

std::vector<int> CDlgInPutWindow::FreeCustomIndices(int backgroundSlot) const {
    for (const CustomList& list : m_customLists) {
        // The free indices are returned by value. An unknown background slot gives an empty list.
        if (list.group && list.group->backgroundSlot == backgroundSlot) return list.free;
    }
    return {};
}

void CDlgInPutWindow::AddToList(CustomList& list, int index) {
    // Precondition: the index is in list.free; both callers check this before calling.
    list.free.erase(std::find(list.free.begin(), list.free.end(), index));
    const CustomGroup& group = *list.group;
    // The label is one-based, and the id and slot are offsets from the group's first ones. For
    // example, index 2 gives 自定义图片3 with firstId+2 and firstSlot+2.
    list.background->addChild(MakeItem(QStringLiteral("自定义图片%1").arg(index + 1),
                                       group.firstId + index, group.firstSlot + index));
    list.background->setExpanded(true);
}

bool CDlgInPutWindow::AddCustomImageItem(int slot) {
    CustomList* list = nullptr;
    // Merged mode always adds to the first background's list, whichever item is current.
    if (!m_split) {
        list = ListOfBackground(SlotOf(FirstItem(false)));
    } else if (m_current && !m_current->parent()) {
        // In split mode the selected background part takes the picture.
        list = ListOfBackground(SlotOf(m_current));
        // In split mode a background whose group is not a split group takes no picture, and so
        // does any selected child item.
        if (list && !list->group->split) list = nullptr;
    }
    // The return is true when no list applies or nothing is added. It is false only when the group
    // already holds kCustomImagesPerGroup children.
    if (!list) return true;
    if (list->background->childCount() >= kCustomImagesPerGroup) {
        if (m_owner)
            m_owner->Interaction().ShowMessage(window(), QStringLiteral("最多只能自定义5张图片。"),
                                               MessageIcon::kInformation);
        return false;
    }
    // A negative slot takes the first free index, so free {1, 3, 4} gives 1. Otherwise the index
    // is the slot's offset from firstSlot, and an index that is not free adds nothing.
    const int index = slot < 0 ? list->free.front() : slot - list->group->firstSlot;
    if (std::find(list->free.begin(), list->free.end(), index) == list->free.end()) return true;
    AddToList(*list, index);
    return true;
}

void CDlgInPutWindow::RemoveCustomImageItem(int slot, int kind, bool split) {
    // A picture of another window kind is ignored, because the trees hold only the current kind.
    if (!m_current || kind != m_kind) return;
    QTreeWidgetItem* parent = m_current->parent();
    // Only the current item, and only when it is this slot's custom picture item.
    if (!parent || SlotOf(m_current) != slot) return;
    CustomList* list = ListOfBackground(SlotOf(parent));
    if (!list || list->group->split != split) return;
    const int index = slot - list->group->firstSlot;
    if (index < 0 || index >= kCustomImagesPerGroup) return;
    // The index goes back at the end of free, so an add without a slot reuses it only after the
    // indices freed before it.
    list->free.push_back(index);
    QTreeWidgetItem* item = m_current;
    // m_current is cleared before the delete so nothing reads the freed item. The parent
    // background then becomes current.
    m_current = nullptr;
    delete item;
    MakeCurrent(parent);
}

void CDlgInPutWindow::ResetCustomImageItems() {
    m_current = nullptr;
    for (CustomList& list : m_customLists) {
        if (!list.background) continue;
        // takeChildren detaches the picture items, and qDeleteAll then frees them.
        qDeleteAll(list.background->takeChildren());
        list.free = {0, 1, 2, 3, 4};
    }
    MakeCurrent(FirstItem(false));
    // RefreshPage refreshes the sub-pages with the first background current. click then checks the
    // merged radio and runs OnMergedClicked, so the page ends in merged mode.
    RefreshPage();
    m_mergedRadio->click();
    update();
}

void CDlgInPutWindow::RebuildCustomImageItems() {
    if (!m_owner) return;
    document::SkinDocument& doc = m_owner->Document();
    for (CustomList& list : m_customLists) {
        if (!list.group) continue;
        const std::span records = CustomRecords(doc, *list.group);
        for (int k = 0; k < kCustomImagesPerGroup; ++k) {
            const document::Placement& p = records[static_cast<size_t>(k)].placement;
            // Records with a zero length or width get no item.
            if (p.length == 0 || p.width == 0) continue;
            const int slot = list.group->firstSlot + k;
            // A record must name the slot of its own place: the pages find a picture's record
            // by its slot. Any other record is left without an item.
            if (records[static_cast<size_t>(k)].imageSlot != slot) continue;
            // Indices already in the tree are skipped, so a second rebuild adds no duplicates.
            if (std::find(list.free.begin(), list.free.end(), k) == list.free.end()) continue;
            AddToList(list, k);
            // Each record that gets an item also has its slot marked as included in the skin
            // image.
            doc.slotIncluded[slot] = true;
        }
    }
    // Only the flag is reset; the radios and the shown tree are left as they are.
    m_split = false;
}

void CDlgInPutWindow::DrawElementPicture(QPainter& painter, const QSize& area) {
    if (!m_owner || !m_element || area.isEmpty()) return;
    QImage picture(area, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    const int slot = m_element->slot;
    const std::optional<PictureSize> size =
        DrawImageDataInBox(picture, m_owner->Document().SlotBytes(slot));
    std::optional<Guides> guides;
    if (size && size->width > 0 && size->height > 0) {
        uint16_t left = 0, right = 0, top = 0, bottom = 0;
        m_owner->Document().GetBackgroundStretch(slot, left, right, top, bottom);
        const int w = size->width;
        const int h = size->height;
        // The guides assume the picture is centred. For example, an area of 200×100 and a picture
        // of 120×60 give x0 = 40 and y0 = 20; with left 10 and right 15, the lines fall at x 50
        // and 145.
        const int x0 = (area.width() - w) / 2;
        const int y0 = (area.height() - h) / 2;
        guides = Guides{QRect(x0, y0, w, h), x0 + left, x0 + w - right, y0 + top, y0 + h - bottom};
        QPainter lines(&picture);
        lines.setPen(QPen(QColor(0, 255, 0), 1));
        lines.drawLine(guides->left, 0, guides->left, area.height() - 1);
        lines.drawLine(guides->right, 0, guides->right, area.height() - 1);
        lines.setPen(QPen(QColor(255, 0, 0), 1));
        lines.drawLine(0, guides->top, area.width() - 1, guides->top);
        lines.drawLine(0, guides->bottom, area.width() - 1, guides->bottom);
    }
    // Guides are reported on every paint, so an element without a picture clears the guides of the
    // previous element.
    ReportGuides(*m_owner, guides);
    painter.drawImage(0, 0, picture);
}

void CDlgInPutWindow::SetStretchFromGuides(int left, int right, int top, int bottom) {
    if (!m_owner || !m_element) return;
    // Only an element whose slot belongs to a background changes a grid, and each value is
    // truncated to 16 bits. The background sub-page refreshes in either case.
    if (const Background* background = BackgroundOfSlot(m_element->slot)) {
        document::NineGrid& grid = BackgroundGrid(m_owner->Document(), *background);
        grid.stretchLeft = static_cast<uint16_t>(left);
        grid.stretchRight = static_cast<uint16_t>(right);
        grid.stretchTop = static_cast<uint16_t>(top);
        grid.stretchBottom = static_cast<uint16_t>(bottom);
    }
    m_background->RefreshPage();
}

}  // namespace kv::pages
