// The input window tree page and its five editing sub-pages: what they tell each other.
//
// The tree page hands its own owner (the main window) to every sub-page with SetOwner, so a
// sub-page reaches the document, the preview and the user through IDlgOwner like every other
// page. What only the tree page knows (its custom picture items and which item is current) the
// sub-pages reach through IInputWindowTree.
#pragma once

#include <QString>
#include <initializer_list>

#include "pages/idlg.h"
#include "pages/page_kit.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QPushButton;

namespace kv::document {
struct Placement;
}

namespace kv::pages {

class CMyStatic;
class NumberEdit;

// The tree page as its sub-pages see it.
class IInputWindowTree {
public:
    // slot -1 adds the next free custom picture under the selected background; a slot number
    // re-creates that picture's item. False after the limit message.
    virtual bool AddCustomImageItem(int slot) = 0;
    // Removes the current item when it is the custom picture of this slot.
    virtual void RemoveCustomImageItem(int slot, int kind, bool split) = 0;
    // Whether an item is current (the one last selected or clicked).
    virtual bool HasCurrentItem() const = 0;

protected:
    ~IInputWindowTree() = default;
};

// The element a sub-page edits: the selected item's element id and image slot, the window kind
// (3 horizontal, 4 vertical), whether the split layout is edited, and the item's text.
struct WindowElement {
    int id = -1;
    int slot = -1;
    int kind = kKindHorizontal;
    bool split = false;
    QString text;
};

class IWindowSubPage : public IDlg {
public:
    virtual void SetElement(const WindowElement& element) = 0;
};

// What the sub-pages share: filling an edit from code runs its change handling as typing does,
// so RefreshPage writes every value it shows back into the document. Only a value that differs
// then needs a new skin image; selecting elements and switching tabs stay cheap and leave the
// skin image alone. What the user types always rebuilds the preview.
class WindowSubPage : public Page<IWindowSubPage> {
protected:
    using Page::Page;

    // RefreshPage fills its edits inside one of these.
    class Filling {
    public:
        explicit Filling(WindowSubPage& page) : m_page(page), m_was(page.m_filling) {
            page.m_filling = true;
        }
        ~Filling() { m_page.m_filling = m_was; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        WindowSubPage& m_page;
        bool m_was;
    };

    // Stores a value into a record field; true when the field changed.
    template <typename Field, typename Value>
    static bool Store(Field& field, Value value) {
        const auto stored = static_cast<Field>(value);
        if (field == stored) return false;
        field = stored;
        return true;
    }

    // The end of an edit's change handling.
    void EditDone(bool changed) {
        if (m_owner && (changed || !m_filling)) m_owner->RebuildPreview();
    }

private:
    bool m_filling = false;
};

// A sub-page of an element placed in its layout (toolbox, page-turn button, custom picture):
// the anchor list and the two offset edits, which edit the placement the page names.
class PlacedElementPage : public WindowSubPage {
protected:
    using WindowSubPage::WindowSubPage;

    // Adds "对齐" and the offset rows (labelled x and y) to form.
    void AddPlaceRows(QFormLayout* form, QWidget* parent, const QString& x, const QString& y);
    // The placement the rows edit; null while the page names none.
    virtual document::Placement* EditedPlacement() const = 0;
    // Fills the rows from a copy of the placement: filling writes back field by field.
    void ShowPlace(document::Placement placement);

    QComboBox* m_anchor = nullptr;
    NumberEdit* m_x = nullptr;
    NumberEdit* m_y = nullptr;

private:
    void OnAnchorChosen(int index);
    void OnOffsetChanged(bool x);
};

// A picture box, framed, with its buttons stacked beside it.
QHBoxLayout* PictureWithButtons(CMyStatic* box, std::initializer_list<QPushButton*> buttons);

}  // namespace kv::pages
