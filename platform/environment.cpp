/*
 * Reads the input method's system configuration and finds the user's data and temporary folders
 * from the environment, on Linux-style paths. FindConfigFile walks ConfigSearchFolders and picks
 * the first regular file. Each reader calls LoadConfig and so reparses that file each time, with
 * nothing cached between calls.
 */
#include "platform/environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "platform/ini_file.h"

namespace kv::platform {

namespace {

// Starts with '/', so it is appended to a folder directly; FindConfigFile drops the folder "/" to
// avoid a double slash.
constexpr const char* kConfigRelativePath = "/Korvane/Korvane.conf";

// An unset variable and a variable set to an empty text give the same empty result.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
    // is skipped.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<IniFile> LoadConfig() {
    std::optional<std::string> path = FindConfigFile();
    if (!path) return std::nullopt;
    return IniFile::Load(*path);
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // When $HOME is empty the password database is asked; a failed lookup or an entry without a
    // home folder gives an empty text.
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir) {
        return result->pw_dir;
    }
    return {};
}

}  // namespace

std::vector<std::string> ConfigSearchFolders() {
    std::vector<std::string> folders;
    std::string list = Env("XDG_CONFIG_DIRS");
    size_t pos = 0;
    // The <= makes an empty or trailing segment get its own pass. Example: "/a/:rel::/b" gives
    // "/a" and "/b"; an empty list runs once with an empty segment and stops.
    while (pos <= list.size()) {
        size_t end = list.find(':', pos);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(pos, end - pos);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // Relative entries and empty segments are dropped; "/" itself survives because stripping
        // keeps one character.
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
        pos = end + 1;
    }
    // Only when no entry was absolute, including an unset or empty variable.
    if (folders.empty()) folders.push_back("/etc/xdg");
    return folders;
}

std::optional<std::string> FindConfigFile() {
    for (const std::string& folder : ConfigSearchFolders()) {
        std::string path = (folder == "/" ? std::string() : folder) + kConfigRelativePath;
        if (IsRegularFile(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> ReadConfigValue(std::string_view section, std::string_view key) {
    std::optional<IniFile> ini = LoadConfig();
    if (!ini) return std::nullopt;
    return ini->Value(section, key);
}

std::optional<std::string> ReadInstallDir() {
    return ReadConfigValue("", "InstallDir");
}

std::optional<std::string> ReadInstalledVersion() {
    return ReadConfigValue("", "Version");
}

UploadSettings ReadUploadSettings() {
    UploadSettings s;
    std::optional<IniFile> ini = LoadConfig();
    if (!ini) return s;
    s.server = ini->Value("Upload", "Server").value_or("");
    s.mailbox = ini->Value("Upload", "Mailbox").value_or("");
    s.userBase64 = ini->Value("Upload", "User").value_or("");
    s.passwordBase64 = ini->Value("Upload", "Password").value_or("");
    if (std::optional<std::string> port = ini->Value("Upload", "Port")) {
        int value = 0;
        auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
        // from_chars must consume the whole text and the number must be a valid port, so "25x",
        // "0", "+25" and "70000" all leave the default 25.
        if (ec == std::errc() && end == port->data() + port->size() && value >= 1 &&
            value <= 65535) {
            s.port = value;
        }
    }
    return s;
}

std::optional<std::string> GetUserDataFolder() {
    std::string data = Env("XDG_DATA_HOME");
    // A relative $XDG_DATA_HOME is ignored, and trailing slashes are stripped from an absolute
    // one.
    if (!data.empty() && data[0] == '/') {
        while (data.size() > 1 && data.back() == '/') data.pop_back();
        return data;
    }
    std::string home = HomeFolder();
    if (home.empty()) return std::nullopt;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // A home of "/" gives "/.local/share" and not "//.local/share".
    return (home == "/" ? std::string() : home) + "/.local/share";
}

std::string GetTempFolder() {
    std::string tmp = Env("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    // back() is safe here because tmp cannot be empty at this point.
    if (tmp.back() != '/') tmp += '/';
    return tmp;
}

}  // namespace kv::platform
