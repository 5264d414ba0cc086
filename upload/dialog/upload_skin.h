// The upload command: the info page's gate, the question, the author digest, the skin saved
// into a private temporary folder, and the dialog that mails it. The folder and the file in it
// are removed whatever happens.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kv::document {
class SkinDocument;
}
namespace kv::pages {
class ISkinInfoPage;
class IUserInteraction;
}  // namespace kv::pages

namespace kv::upload {

class CDlgUpLoad;

// Runs the dialog until it closes. The program runs it modally; tests drive it headless.
using DialogRunner = std::function<void(CDlgUpLoad& dialog)>;

struct UploadCommand {
    QWidget* parent = nullptr;  // owns the question and the dialog
    pages::ISkinInfoPage* info = nullptr;
    pages::IUserInteraction* interaction = nullptr;
    document::SkinDocument* document = nullptr;
    DialogRunner runDialog;  // empty: QDialog::exec
};

// Every pointer of the command must be set.
void UploadSkin(const UploadCommand& command);

// Whether a skin name can be the name of one file in a folder: no "/", and not "." or "..".
bool IsSingleFileName(const QString& name);

}  // namespace kv::upload
