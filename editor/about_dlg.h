// The two about boxes: the application icon, the product name with its version, and the maker's
// web address. Modal; closed with the close box or Escape.
#pragma once

#include <QDialog>

namespace kv::editor {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);
};

// From the help menu's "关于".
class CDlgAbout final : public AboutBox {
    Q_OBJECT
public:
    using AboutBox::AboutBox;
};

// From "关于Korvane输入法 皮肤编辑器".
class CAboutDlg final : public AboutBox {
    Q_OBJECT
public:
    using AboutBox::AboutBox;
};

}  // namespace kv::editor
