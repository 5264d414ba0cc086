#include "tools/KorvaneConfig/install_skin.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "document/skin_file.h"
#include "document/text.h"
#include "engine/section_table.h"
#include "platform/environment.h"

namespace kv::config {

std::string SkinFileName(std::u16string_view skinName) {
    std::u16string safe(skinName);
    for (char16_t& c : safe) {
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) c = u'_';
    }
    if (!safe.empty() && safe.front() == u'.') safe.front() = u'_';
    return document::Utf16ToUtf8(safe);
}

InstallReport InstallSkin(const std::string& path) {
    InstallReport report;
    std::vector<uint8_t> bytes;
    if (!document::ReadWholeFile(path, bytes)) {
        report.result = kUnreadable;
        report.message = "cannot read " + path;
        return report;
    }
    document::SkinFileImage image;
    const document::SkinFileError error = document::ReadSkinFile(bytes, image);
    if (error != document::SkinFileError::kNone) {
        report.result = kNotASkin;
        report.message = path + " is not a skin file: " + document::DescribeSkinFileError(error);
        return report;
    }
    // What the input method will do with it: the engine reads the same bytes when it loads the
    // installed skin, and needs both window layouts and the status bar.
    engine::SectionTable table;
    if (!table.ReadSkinFileBytes(bytes) || !table.Has(0) || !table.Has(1) ||
        !table.Has(engine::kSectionStatusBar)) {
        report.result = kNotASkin;
        report.message = path + " is not a skin the input method can load";
        return report;
    }
    const std::string name = SkinFileName(document::FixedText(image.header.skinName));
    if (name.empty()) {
        report.result = kNoName;
        report.message = path + " has no skin name to install it under";
        return report;
    }
    const std::optional<std::string> dataFolder = platform::GetUserDataFolder();
    if (!dataFolder || dataFolder->empty()) {
        report.result = kNoUserFolder;
        report.message = "no per-user data folder (set HOME or XDG_DATA_HOME)";
        return report;
    }
    const std::string folder = *dataFolder + "/Korvane/Skin";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        report.result = kWriteFailed;
        report.message = "cannot create " + folder;
        return report;
    }
    const std::string target = folder + "/" + name + ".kvskn";
    if (!document::WriteFileAtomically(target, bytes)) {
        report.result = kWriteFailed;
        report.message = "cannot write " + target;
        return report;
    }
    report.installedPath = target;
    report.message = "installed skin \"" +
                     document::Utf16ToUtf8(document::FixedText(image.header.skinName)) + "\" as " +
                     target;
    return report;
}

}  // namespace kv::config
