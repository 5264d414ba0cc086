#include "tools/KorvaneConfig/install_skin.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "document/skin_file.h"
#include "document/text.h"
#include "engine/installed_skin.h"
#include "platform/file_read.h"

namespace kv::config {

namespace {

std::string SkinNameOf(const document::SkinFileHeader& header) {
    return document::Utf16ToUtf8(document::FixedText(header.skinName));
}

// True when the file may be replaced by the skin `fullName`: there is none yet, or it is an
// installed skin of that same name (a new version of it).
bool FreeFor(const std::string& file, const std::string& fullName) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;
    std::vector<uint8_t> head;
    if (platform::ReadRegularFilePrefix(file, document::kSkinFileHeaderSize, head) !=
            platform::FileReadError::kNone ||
        head.size() < document::kSkinFileHeaderSize)
        return false;
    document::SkinFileHeader header;
    std::memcpy(&header, head.data(), sizeof header);
    return SkinNameOf(header) == fullName;
}

// The name to install fullName under inside folder, or nothing when every candidate is taken.
std::optional<std::string> ChooseInstalledName(const std::string& folder,
                                               const std::string& fullName) {
    const auto fileOf = [&folder](std::string_view name) {
        return folder + "/" + std::string(name) + ".kvskn";
    };
    if (fullName.size() <= engine::kMaxInstalledNameBytes) return fullName;
    const std::string shortened(engine::ShortenSkinName(fullName));
    if (FreeFor(fileOf(shortened), fullName)) return shortened;
    for (int n = 2; n < 1000; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        std::string name(
            engine::ShortenSkinName(fullName, engine::kMaxInstalledNameBytes - suffix.size()));
        name += suffix;
        if (FreeFor(fileOf(name), fullName)) return name;
    }
    return std::nullopt;
}

// The name for a one-line message: control characters shown as \xNN.
std::string Printable(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
        out += escaped;
    }
    return out;
}

InstallReport Fail(InstallResult result, std::string message) {
    InstallReport report;
    report.result = result;
    report.message = std::move(message);
    return report;
}

}  // namespace

InstallReport InstallSkin(const std::string& path) {
    // Read once; the same bytes are checked and installed.
    std::vector<uint8_t> bytes;
    if (const auto e = platform::ReadRegularFile(path, bytes); e != platform::FileReadError::kNone)
        return Fail(kUnreadable, "cannot read " + path + ": " + platform::DescribeFileReadError(e));
    // The editor's reading: the installed skin must draw as the editor's preview of it does.
    document::SkinFileImage image;
    if (const auto e = document::ReadSkinFile(bytes, image); e != document::SkinFileError::kNone)
        return Fail(kNotASkin, path + " is not a skin file: " + document::DescribeSkinFileError(e));
    image.blob = {};  // only the header is needed from here on

    const std::string fullName = SkinNameOf(image.header);
    if (fullName.empty()) return Fail(kNoName, path + " has no skin name to install it under");
    if (!engine::IsSingleFileName(fullName))
        return Fail(kBadName,
                    "the skin name \"" + Printable(fullName) + "\" cannot be a file name");

    const std::optional<std::string> folder = engine::InstalledSkinFolder();
    if (!folder) return Fail(kNoUserFolder, "no per-user data folder (set HOME or XDG_DATA_HOME)");
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    if (ec || !std::filesystem::is_directory(*folder, ec))
        return Fail(kWriteFailed, "cannot create " + *folder);

    const std::optional<std::string> name = ChooseInstalledName(*folder, fullName);
    const std::optional<std::string> target =
        name ? engine::InstalledSkinFile(*name) : std::nullopt;
    if (!target) return Fail(kWriteFailed, "no free file name for \"" + fullName + "\"");
    if (!document::WriteFileAtomically(*target, bytes))
        return Fail(kWriteFailed, "cannot write " + *target);

    InstallReport report;
    report.installedName = *name;
    report.installedPath = *target;
    report.message =
        "installed skin \"" + fullName + "\" under the name \"" + *name + "\" as " + *target;
    return report;
}

}  // namespace kv::config
