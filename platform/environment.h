// Where the input method is installed, its configuration, and the user's folders.
//
// The input method's system configuration is the INI file Korvane/Korvane.conf in the system
// configuration folders ($XDG_CONFIG_DIRS, colon-separated, /etc/xdg when unset or empty;
// relative entries are ignored). The first folder that has the file wins, even when the file
// lacks the key asked for. Everything is read afresh on each call.
//
//     InstallDir=/opt/korvane
//     Version=1.9.0.793
//     [Upload]
//     Server=mail.example.com
//     Port=25
//     Mailbox=skins@example.com
//     User=<user name in Base64>
//     Password=<password in Base64>
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// The folders searched for Korvane/Korvane.conf, in order.
std::vector<std::string> ConfigSearchFolders();
// Full path of the configuration file that is used, or nothing when no folder has one.
std::optional<std::string> FindConfigFile();
// A value of the configuration file; section "" is the top of the file.
std::optional<std::string> ReadConfigValue(std::string_view section, std::string_view key);

// InstallDir and Version at the top of the file. Nothing when there is no file or no such key;
// the value may be empty, which callers treat like nothing.
std::optional<std::string> ReadInstallDir();
std::optional<std::string> ReadInstalledVersion();

// The [Upload] section as stored: missing keys give empty texts, and the port is 25 unless the
// file gives a number in 1..65535. User and password stay in the Base64 form they are sent in.
struct UploadSettings {
    std::string server;
    int port = 25;
    std::string mailbox;
    std::string userBase64;
    std::string passwordBase64;
};
UploadSettings ReadUploadSettings();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share (home from $HOME, else the
// password database). No trailing '/'. Nothing when no home folder is known.
std::optional<std::string> GetUserDataFolder();

// $TMPDIR when set and not empty, else /tmp; always with a trailing '/'.
std::string GetTempFolder();

}  // namespace kv::platform
