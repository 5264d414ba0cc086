/*
 * Checks installed skin names and maps each name to its file under the per-user data folder.
 * InstalledSkinFile checks the name first and only then joins the folder, the name and the
 * ".kvskn" suffix.
 */
#include "engine/installed_skin.h"

#include "platform/environment.h"

namespace kv::engine {

bool IsSingleFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass this test, so UTF-8 names are accepted.
        if (c == '/' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool IsInstalledSkinName(std::string_view name) {
    return name.size() <= kMaxInstalledNameBytes && IsSingleFileName(name);
}

std::string_view ShortenSkinName(std::string_view name, size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    size_t end = maxBytes;
    // Back up over continuation bytes (10xxxxxx) to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::optional<std::string> InstalledSkinFolder() {
    const std::optional<std::string> data = platform::GetUserDataFolder();
    if (!data || data->empty()) return std::nullopt;
    return *data + "/Korvane/Skin";
}

std::optional<std::string> InstalledSkinFile(std::string_view name) {
    if (!IsInstalledSkinName(name)) return std::nullopt;
    std::optional<std::string> folder = InstalledSkinFolder();
    if (!folder) return std::nullopt;
    return *folder + "/" + std::string(name) + ".kvskn";
}

}  // namespace kv::engine
