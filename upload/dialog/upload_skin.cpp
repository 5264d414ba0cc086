#include "upload/dialog/upload_skin.h"
#include <QFile>
#include <QStringDecoder>
#include <cstring>
#include <string>

#include "document/skin_document.h"
#include "pages/idlg.h"
#include "pages/user_interaction.h"
#include "platform/environment.h"
#include "platform/temp_folder.h"
#include "upload/dialog/dlg_upload.h"
#include "upload/dialog/upload_texts.h"

namespace kv::upload {

namespace {

// The 8-bit name back in Unicode, for the file name.
QString FromGbk(const std::string& text) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid()) return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace

bool IsSingleFileName(const QString& name) {
    return !name.contains(u'/') && !name.contains(QChar(u'\0')) && name != u"." && name != u"..";
}

void UploadSkin(const UploadCommand& command) {
    pages::ISkinInfoPage& info = *command.info;
    if (!info.ApplyPage()) return;
    if (!command.interaction->AskYesNo(command.parent, text::kQuestion.toString(),
                                       pages::MessageIcon::kInformation)) {
        return;
    }
    char digest[33] = {};
    info.ComputeAuthorDigest(digest);
    std::memcpy(command.document->header.authorDigest, digest, 32);

    const std::string skinName = info.GetSkinNameA();
    UploadJob job;
    job.attachmentName = skinName + ".kvskn";
    job.senderName = skinName + " : " + info.GetAuthorNameA();
    job.authorEmail = info.GetAuthorEmailA();
    const UploadEndpoint endpoint = ReadUploadEndpoint();
    job.mailbox = endpoint.mailbox;
    job.server = endpoint.server;

    // Made afresh for one upload and removed with everything in it when the upload ends.
    const platform::TempFolder folder("korvane-upload-");
    const QString fileName = FromGbk(skinName);
    bool saved = false;
    // A name that is not one file name would put the file somewhere else, or nowhere.
    if (folder.Valid() && IsSingleFileName(fileName)) {
        job.attachmentPath =
            folder.Path() + QFile::encodeName(fileName + QStringLiteral(".kvskn")).toStdString();
        saved = command.document->SaveSkinFile(job.attachmentPath);
    }

    CDlgUpLoad dialog(command.parent);
    // Without a saved file there is nothing to send, and the server is not contacted.
    if (saved) {
        dialog.StartUpload(std::move(job));
    } else {
        dialog.ShowFailure();
    }
    if (command.runDialog) {
        command.runDialog(dialog);
    } else {
        dialog.exec();
    }
}

}  // namespace kv::upload
