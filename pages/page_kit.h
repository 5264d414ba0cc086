// The shared kit of the editing pages: the base every page widget derives from (the key rule
// and the page protocol's plumbing), layout sizes, accessible names and the anchor list.
//
// How a page uses it:
//   class CDlgSkinFont final : public Page<IDlg> {        // or Page<ISkinInfoPage> ...
//   public:
//       explicit CDlgSkinFont(QWidget* parent) : Page(parent) { ... build controls ... }
//       int ApplyPage() override;                         // ShowPage, SetOwner, PageWidget
//       int RefreshPage() override;                       // come from Page<>; m_owner is set
//   };
//   auto* group = MakeGroup(u"位置"_s, this);              // a titled group with a form inside
//   auto* form = new QFormLayout(group);
//   AddRow(form, u"X偏移"_s, m_x);                         // label, buddy, accessible name
//   m_anchor = MakeAnchorList(this);  AddRow(form, u"对齐"_s, m_anchor);
//   auto* import = MakeButton(u"导入"_s, this);            // named after its text
//   NameControl(m_box, u"预览图1"_s);                      // controls without a label beside them
//   NameControl(m_onlyEdit, group->title());               // the single edit inside a group
//
// Keys: Enter and Escape are swallowed by every page (a page never closes anything), every other
// key goes on up to the main window, so its shortcuts work on every page. Controls that use Enter
// themselves (a multi-line edit) keep it, since they take the key before the page sees it.
#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>
#include <array>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace kv::pages {

class IDlgOwner;

// The width of the tab column the pages sit in.
inline constexpr int kPageWidth = 320;

// True for the keys a page swallows: Enter (both keys) and Escape.
bool IsSwallowedKey(const QKeyEvent& event);

// A page's widget: swallows Enter and Escape and hands other keys to its parents.
class PageBase : public QWidget {
public:
    explicit PageBase(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A page implementing a page interface (IDlg or one of its extensions): created hidden; shown
// and hidden by ShowPage; the owner is kept in m_owner.
template <typename Interface>
class Page : public PageBase, public Interface {
public:
    explicit Page(QWidget* parent = nullptr) : PageBase(parent) { hide(); }

    void ShowPage(bool show) override { setVisible(show); }
    void SetOwner(IDlgOwner* owner) override { m_owner = owner; }
    QWidget* PageWidget() override { return this; }

protected:
    IDlgOwner* m_owner = nullptr;
};

// The anchor list "左上" … "右下" (anchor index = item index); item 0 selected.
inline constexpr std::array<QStringView, 9> kAnchorNames = {
    u"左上", u"中上", u"右上", u"左中", u"中中", u"右中", u"左下", u"中下", u"右下"};
QComboBox* MakeAnchorList(QWidget* parent);

// Sets the accessible name screen readers announce (a NumberEdit passes it to its edit and
// buttons). Every control a user can reach needs one.
void NameControl(QWidget* control, const QString& name);

// A labelled row: the label is the field's buddy and its text the field's accessible name.
QLabel* AddRow(QFormLayout* form, const QString& label, QWidget* field);

QGroupBox* MakeGroup(const QString& title, QWidget* parent);
QPushButton* MakeButton(const QString& text, QWidget* parent);

}  // namespace kv::pages
