// The input window page as a user meets it: the tree page of one window kind with a fake main
// window, shown on screen, and the clicks and typing a user does on it.
//
//   WindowPage w(kKindVertical);
//   w.Select(u"工具箱"_s);                         // clicks the item in the shown tree
//   w.Type(w.Edit(SubPage::kToolbox, u"X偏移"_s), u"-3"_s);
//   w.owner.Script().AnswerOpenFile(path);
//   w.Click(w.Button(SubPage::kToolbox, u"导入"_s));
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "page_fixture.h"
#include "pages/dlg_input_window.h"
#include "pages/number_edit.h"

namespace kv::pages::test {

using SubPage = CDlgInPutWindow::SubPage;

class WindowPage {
public:
    explicit WindowPage(int kind = kKindHorizontal) {
        page.SetWindowKind(kind);
        page.SetOwner(&owner);
        owner.SetCurrentTab(kind);
        page.resize(kPageWidth, 760);
        page.RefreshPage();
        page.ShowPage(true);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

    document::SkinDocument& Doc() { return owner.Document(); }

    // The item with this text in the shown tree (custom pictures included); null when absent.
    QTreeWidgetItem* Item(const QString& text) const {
        const auto found = page.Tree(page.SplitBackground())
                               ->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // The texts of a background item's custom picture items, in tree order.
    QStringList Children(const QString& background) const {
        QStringList texts;
        if (const QTreeWidgetItem* item = Item(background)) {
            for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
        }
        return texts;
    }

    void ClickAt(QTreeWidget* tree, QPoint where) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, where);
    }
    void Select(const QString& text) {
        QTreeWidgetItem* item = Item(text);
        QVERIFY2(item, qPrintable(text));
        QTreeWidget* tree = item->treeWidget();
        tree->scrollToItem(item);
        ClickAt(tree, tree->visualItemRect(item).center());
        QCOMPARE(page.CurrentItem(), item);
    }
    void Click(QAbstractButton* button) {
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->click();
    }
    void ChooseSplit(bool split) {
        Click(FindNamed<QAbstractButton>(
            &page, split ? QStringLiteral("分窗背景") : QStringLiteral("合窗背景")));
    }

    QWidget* Sub(SubPage sub) const { return page.SubPageWidget(sub); }
    QAbstractButton* Button(SubPage sub, const QString& name) const {
        return FindNamed<QAbstractButton>(Sub(sub), name);
    }
    NumberEdit* Edit(SubPage sub, const QString& name) const {
        return FindNamed<NumberEdit>(Sub(sub), name);
    }
    // Replaces the edit's text key by key, as typing over a selection does.
    void Type(NumberEdit* edit, const QString& text) {
        QVERIFY(edit);
        edit->Edit()->selectAll();
        QTest::keyClicks(edit->Edit(), text);
        QCOMPARE(edit->Text(), text);
    }

    FakeOwner owner;
    CDlgInPutWindow page;
};

}  // namespace kv::pages::test
