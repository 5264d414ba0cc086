#include "pages/placeholder_pages.h"

#include <QPainter>
#include <cstring>
#include <string>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"

namespace kv::pages {

int PlaceholderInfoPage::ApplyPage() {
    // The steps of applying that do not depend on the page's edits: date, revision, signature.
    document::SkinFileHeader& header = document::GetSkinDocument().header;
    const std::u16string today = document::FormatToday();
    document::SetFixedText(header.editDate, today);
    // The cast keeps the sum in 16 bits, so a revision of 65535 wraps to 0.
    header.revision = static_cast<uint16_t>(header.revision + 1);
    const std::string signature = document::ComputeTextDigest(
        document::FixedText(header.skinName) + document::FixedText(header.authorName) + today);
    // The digest is cut to the signature field's size; a shorter digest leaves the field's
    // remaining bytes as they were.
    std::memcpy(header.signature, signature.data(),
                std::min(signature.size(), sizeof header.signature));
    return 1;
}

void PlaceholderInfoPage::ComputeAuthorDigest(char out[33]) {
    const document::SkinFileHeader& header = document::GetSkinDocument().header;
    const std::string digest = document::ComputeTextDigest(document::FixedText(header.skinName) +
                                                           document::FixedText(header.authorName));
    // Zeroing all 33 bytes first keeps the result terminated even when the digest has 32
    // characters or more.
    std::memset(out, 0, 33);
    std::memcpy(out, digest.data(), std::min<size_t>(digest.size(), 32));
}

std::string PlaceholderInfoPage::GetSkinNameA() const {
    return document::ToGbk(document::FixedText(document::GetSkinDocument().header.skinName));
}

std::string PlaceholderInfoPage::GetAuthorNameA() const {
    return document::ToGbk(document::FixedText(document::GetSkinDocument().header.authorName));
}

std::string PlaceholderInfoPage::GetAuthorEmailA() const {
    return document::ToGbk(document::FixedText(document::GetSkinDocument().header.authorEmail));
}

void PlaceholderStatusPage::DrawStatusEditPreview(QPainter& painter, const QSize& area) {
    if (!m_owner) return;
    painter.fillRect(QRect(QPoint(0, 0), area), m_owner->PreviewBackgroundColour());
}

}  // namespace kv::pages
