/*
 * Shows and checks the skin's header texts and its two preview pictures. The name, author and
 * e-mail edits cap typing at kNameLimit characters, and LimitedTextEdit caps the description at
 * kDescriptionLimit stored units. ApplyPage checks the fields in order, reports the first problem
 * through Refuse and returns 0, or writes them into the header with today's date, an incremented
 * revision and a digest. Preview imports and restores write the slots directly, apart from
 * ApplyPage. The GBK copies of the name, author and e-mail that ApplyPage keeps are what the
 * getters return.
 */
#include "pages/dlg_skin_info.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <regex>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "pages/idlg.h"
#include "pages/image_import.h"
#include "pages/my_static.h"
#include "pages/user_interaction.h"

namespace kv::pages {

namespace {

// The limits of the header's text fields, which keep one unit for their terminator.
constexpr int kNameLimit = 31;
constexpr int kDescriptionLimit = 127;

constexpr int kPreview1Slot = 7;
constexpr int kPreview2Slot = 8;

constexpr QStringView kNameEmpty = u"皮肤名字不能为空，请重新填写。";
constexpr QStringView kNameTooLong = u"皮肤名字长度不能超过31个字符，请重新填写。";
constexpr QStringView kAuthorEmpty = u"作者名字不能为空，请重新填写。";
constexpr QStringView kAuthorTooLong = u"作者名字长度不能超过31个字符，请重新填写。";
constexpr QStringView kEmailEmpty = u"邮箱不能为空，请重新填写。";
constexpr QStringView kEmailTooLong = u"邮箱不能长度不能超过31个字符，请重新填写。";
constexpr QStringView kEmailMalformed = u"邮箱内容格式不正确，请重新填写。";
constexpr QStringView kDescriptionTooLong = u"说明最大长度不超过127个文字，请重新填写。";

// A QTextDocument may hold any of these three as a line break; each one counts as two stored
// units.
bool IsLineBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
}

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}

QString FromFixed(std::u16string text) {
    return QString::fromStdU16String(text);
}

}  // namespace

// ---- the description edit ----

int StoredLength(const QString& plainText) {
    // Example: "ab\ncd" has 5 characters and 1 break, giving 6, the length of "ab\r\ncd".
    return static_cast<int>(plainText.size() + plainText.count(u'\n'));
}

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent)
    : QPlainTextEdit(parent), m_limit(limit) {
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &LimitedTextEdit::OnContentsChange);
}

QString LimitedTextEdit::StoredText() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void LimitedTextEdit::SetStoredText(const QString& text) {
    QString plain = text;
    // "\r\n" is replaced first so it becomes one break rather than two; a lone "\r" left over is
    // then a break of its own.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    // OnContentsChange ignores this load, so a stored text longer than the limit is shown whole.
    m_loading = true;
    setPlainText(plain);
    m_loading = false;
}

// Example: with limit 127 and 126 units present, pasting "xyz" gives an excess of 2. The loop
// removes "z" and "y" from the end of the pasted range and keeps "x".
void LimitedTextEdit::OnContentsChange(int position, int, int added) {
    if (m_loading || added <= 0) return;
    int excess = StoredLength(toPlainText()) - m_limit;
    if (excess <= 0) return;
    // Typing or pasting past the limit keeps only the part of the new text that fits.
    QTextDocument* doc = document();
    // characterCount includes the document's final paragraph separator, which must not be removed,
    // hence the minus one.
    const int end = std::min(position + added, doc->characterCount() - 1);
    int start = end;
    // The walk stops at position, so only newly added characters are removed, never text that was
    // already there.
    while (start > position && excess > 0) {
        --start;
        excess -= IsLineBreak(doc->characterAt(start)) ? 2 : 1;
    }
    // Never keep half of a surrogate pair.
    if (start > position && doc->characterAt(start).isLowSurrogate()) --start;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // This removal fires contentsChange again with nothing added, which returns at the first
    // check.
    cursor.removeSelectedText();
}

// ---- the e-mail pattern ----

bool IsAcceptedEmail(const std::string& text) {
    // Bytes of the 8-bit code page beyond ASCII match none of the classes.
    static const std::regex pattern(R"(([0-9A-Za-z\-_\.]+)@([0-9a-z]+\.[a-z]{2,3}(\.[a-z]{2})?))",
                                    std::regex::ECMAScript);
    return std::regex_match(text, pattern);
}

// ---- the page ----

CDlgSkinInfo::CDlgSkinInfo(QWidget* parent)
    : Page(parent),
      m_name(new QLineEdit(this)),
      m_author(new QLineEdit(this)),
      m_email(new QLineEdit(this)),
      m_description(new LimitedTextEdit(kDescriptionLimit, this)),
      m_upload(MakeButton(QStringLiteral("上传"), this)),
      m_previews{{{kPreview1Slot, QSize(96, 72)}, {kPreview2Slot, QSize(176, 92)}}} {
    // This caps typing; ApplyPage still checks the length itself.
    for (QLineEdit* edit : {m_name, m_author, m_email}) edit->setMaxLength(kNameLimit);
    m_description->setFixedHeight(96);

    QGroupBox* author = MakeGroup(QStringLiteral("作者信息"), this);
    auto* form = new QFormLayout(author);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    AddRow(form, QStringLiteral("名称"), m_name);
    AddRow(form, QStringLiteral("作者"), m_author);
    AddRow(form, QStringLiteral("邮箱"), m_email);
    AddRow(form, QStringLiteral("说明"), m_description);

    auto* upload = new QHBoxLayout;
    upload->addStretch(1);
    upload->addWidget(m_upload);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(author);
    layout->addWidget(MakePreviewGroup(QStringLiteral("预览图1(96x72)"), QStringLiteral("预览图1"),
                                       m_previews[0]));
    layout->addWidget(MakePreviewGroup(QStringLiteral("预览图2(176x92)"), QStringLiteral("预览图2"),
                                       m_previews[1]));
    layout->addLayout(upload);
    layout->addStretch(1);

    for (size_t i = 0; i < m_previews.size(); ++i) {
        connect(m_previews[i].import, &QPushButton::clicked, this, [this, i] { OnImport(i); });
        connect(m_previews[i].restore, &QPushButton::clicked, this, [this, i] { OnRestore(i); });
    }
    connect(m_upload, &QPushButton::clicked, this, &CDlgSkinInfo::OnUpload);
    // Starts with empty fields, empty boxes and no preview paths until RefreshPage fills them.
    ClearPage();
}

QWidget* CDlgSkinInfo::MakePreviewGroup(const QString& title, const QString& boxName,
                                        Preview& preview) {
    QGroupBox* group = MakeGroup(title, this);
    preview.box = new CMyStatic(preview.size, group);
    NameControl(preview.box, boxName);
    QFrame* frame = FramedBox(preview.box, group);

    preview.import = MakeButton(QStringLiteral("导入"), group);
    preview.restore = MakeButton(QStringLiteral("恢复"), group);
    // Off until an import succeeds; a restore turns it off again.
    preview.restore->setEnabled(false);
    // Two buttons named alike in one page: the picture they act on tells them apart.
    preview.import->setAccessibleDescription(boxName);
    preview.restore->setAccessibleDescription(boxName);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(preview.import);
    buttons->addWidget(preview.restore);
    buttons->addStretch(1);

    auto* row = new QHBoxLayout(group);
    row->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
    row->addStretch(1);
    row->addLayout(buttons);
    return group;
}

int CDlgSkinInfo::Refuse(QStringView message) {
    // Always returns 0, so each check in ApplyPage can return its result directly.
    m_owner->Interaction().ShowMessage(window(), message.toString(), MessageIcon::kInformation);
    return 0;
}

int CDlgSkinInfo::ApplyPage() {
    if (!m_owner) return 0;
    document::SkinFileHeader& header = m_owner->Document().header;

    // The 8-bit texts are kept before the checks, so the upload sees what was refused too.
    const QString name = m_name->text();
    m_nameA = document::ToGbk(U16(name));
    // Each field is written to the header only after its own checks pass. A refusal at the e-mail
    // therefore leaves the name and author already written, with no date, revision or signature
    // change.
    if (name.isEmpty()) return Refuse(kNameEmpty);
    if (name.size() > kNameLimit) return Refuse(kNameTooLong);
    document::SetFixedText(header.skinName, U16(name));

    const QString author = m_author->text();
    m_authorA = document::ToGbk(U16(author));
    if (author.isEmpty()) return Refuse(kAuthorEmpty);
    if (author.size() > kNameLimit) return Refuse(kAuthorTooLong);
    document::SetFixedText(header.authorName, U16(author));

    const QString email = m_email->text();
    m_emailA = document::ToGbk(U16(email));
    if (email.isEmpty()) return Refuse(kEmailEmpty);
    if (email.size() > kNameLimit) return Refuse(kEmailTooLong);
    // The check runs on the GBK bytes, so any non-ASCII character makes the e-mail fail.
    if (!IsAcceptedEmail(m_emailA)) return Refuse(kEmailMalformed);
    document::SetFixedText(header.authorEmail, U16(email));

    const QString description = m_description->StoredText();
    // The length counts breaks as "\r\n": 125 characters with one break make 126 and pass.
    if (description.size() > kDescriptionLimit) return Refuse(kDescriptionTooLong);
    document::SetFixedText(header.description, U16(description));

    const std::u16string today = document::FormatToday();
    document::SetFixedText(header.editDate, today);
    // The uint16_t cast wraps the revision from 65535 to 0.
    header.revision = static_cast<uint16_t>(header.revision + 1);
    const std::string signature = document::ComputeTextDigest(U16(name + author) + today);
    // Copies no more than the field holds. A shorter digest leaves the rest of the field as it
    // was.
    std::memcpy(header.signature, signature.data(),
                std::min(signature.size(), sizeof header.signature));
    return 1;
}

int CDlgSkinInfo::RefreshPage() {
    if (!m_owner) return 0;
    const document::SkinDocument& doc = m_owner->Document();
    const document::SkinFileHeader& header = doc.header;
    m_name->clear();
    m_author->clear();
    m_email->clear();
    m_description->clear();
    m_name->setText(FromFixed(document::FixedText(header.skinName)));
    m_author->setText(FromFixed(document::FixedText(header.authorName)));
    m_email->setText(FromFixed(document::FixedText(header.authorEmail)));
    // SetStoredText skips the description limit, so a longer stored text appears untrimmed.
    m_description->SetStoredText(FromFixed(document::FixedText(header.description)));
    // The boxes show the slots' current bytes; m_previewPaths keeps the last imported files.
    m_previews[1].box->SetBytes(doc.SlotBytes(m_previews[1].slot));
    m_previews[0].box->SetBytes(doc.SlotBytes(m_previews[0].slot));
    update();
    return 1;
}

void CDlgSkinInfo::ClearPage() {
    // Clears only what the page shows and remembers; the document's slots are untouched.
    for (QString& path : m_previewPaths) path.clear();
    for (Preview& preview : m_previews) preview.box->Clear();
    m_name->clear();
    m_author->clear();
    m_email->clear();
    m_description->clear();
    update();
}

// Writes at most 32 digest characters into the 33 bytes. The memset beforehand keeps the result
// zero-terminated.
void CDlgSkinInfo::ComputeAuthorDigest(char out[33]) {
    const std::string digest = document::ComputeTextDigest(U16(m_name->text() + m_author->text()));
    std::memset(out, 0, 33);
    std::memcpy(out, digest.data(), std::min<size_t>(digest.size(), 32));
}

void CDlgSkinInfo::OnImport(size_t index) {
    if (!m_owner) return;
    Preview& preview = m_previews[index];
    IUserInteraction& ui = m_owner->Interaction();
    const QString chosen = ChooseImageFile(ui, this);
    if (chosen.isEmpty()) return;
    // The chosen file is copied, scaled to the box's size; an empty result means the copy failed.
    const QString copy =
        MakeScaledPreviewFile(ui, chosen, preview.size.width(), preview.size.height());
    // A refused or unreadable picture changes neither the slot, nor the box, nor "恢复".
    if (copy.isEmpty() || !LoadImageIntoSlot(ui, m_owner->Document(), preview.slot, copy)) return;
    m_previewPaths[index] = copy;
    preview.box->SetPath(copy);
    preview.restore->setEnabled(true);
    // The preview pictures are not part of what the engine draws: nothing to rebuild.
}

void CDlgSkinInfo::OnRestore(size_t index) {
    if (!m_owner) return;
    Preview& preview = m_previews[index];
    document::SkinDocument& doc = m_owner->Document();
    // After the reset, a slot that still holds data is shown from its bytes; otherwise the box and
    // the remembered path are cleared.
    doc.ResetSlot(preview.slot);
    if (doc.Slot(preview.slot).HoldsData()) {
        preview.box->SetBytes(doc.SlotBytes(preview.slot));
    } else {
        m_previewPaths[index].clear();
        preview.box->Clear();
    }
    preview.restore->setEnabled(false);
    update();
}

void CDlgSkinInfo::OnUpload() {
    // Does nothing without an owner.
    if (m_owner) m_owner->UploadSkin();
}

}  // namespace kv::pages
