// CDlgSkinInfo, the "信息" tab: who made the skin and what it is called, the two preview
// pictures a skin manager shows, and the upload button. It is also the gate before every command
// that writes the skin out: ApplyPage checks the name, author, e-mail and description, tells the
// user about the first problem and refuses, or writes them with the date, the revision and the
// signature into the document's file header. Typing changes nothing in the document until then.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <array>
#include <string>

#include "pages/idlg.h"
#include "pages/page_kit.h"

class QLineEdit;
class QPushButton;

namespace kv::pages {

class CMyStatic;

// A plain text edit that lets the user type or paste at most `limit` units, where a line break
// counts as two (it is stored as carriage return and line feed). Text set from code is taken
// whole, as the 8-bit program's edit did; Tab moves the focus.
class LimitedTextEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LimitedTextEdit(int limit, QWidget* parent = nullptr);

    // The text with every line break as "\r\n".
    QString StoredText() const;
    // Loads a stored text ("\r\n", "\r" or "\n" line breaks) without applying the limit.
    void SetStoredText(const QString& text);
    int Limit() const { return m_limit; }

private:
    void OnContentsChange(int position, int removed, int added);

    int m_limit;
    bool m_loading = false;
};

// The units a text takes once its line breaks are stored as "\r\n".
int StoredLength(const QString& plainText);

// The e-mail pattern, matched against the whole 8-bit text.
bool IsAcceptedEmail(const std::string& text);

class CDlgSkinInfo final : public Page<ISkinInfoPage> {
    Q_OBJECT

public:
    explicit CDlgSkinInfo(QWidget* parent = nullptr);

    int ApplyPage() override;
    int RefreshPage() override;
    void ClearPage() override;
    void ComputeAuthorDigest(char out[33]) override;
    std::string GetSkinNameA() const override { return m_nameA; }
    std::string GetAuthorNameA() const override { return m_authorA; }
    std::string GetAuthorEmailA() const override { return m_emailA; }

    // The file last imported for preview picture 1 or 2 (index 0 or 1); empty when none.
    QString PreviewPath(int index) const { return m_previewPaths[static_cast<size_t>(index)]; }

private:
    struct Preview {
        int slot;
        QSize size;
        CMyStatic* box = nullptr;
        QPushButton* import = nullptr;
        QPushButton* restore = nullptr;
    };

    QWidget* MakePreviewGroup(const QString& title, const QString& boxName, Preview& preview);
    int Refuse(QStringView message);
    void OnImport(size_t index);
    void OnRestore(size_t index);
    void OnUpload();

    QLineEdit* m_name;
    QLineEdit* m_author;
    QLineEdit* m_email;
    LimitedTextEdit* m_description;
    QPushButton* m_upload;
    std::array<Preview, 2> m_previews;
    std::array<QString, 2> m_previewPaths;
    std::string m_nameA;
    std::string m_authorA;
    std::string m_emailA;
};

}  // namespace kv::pages
