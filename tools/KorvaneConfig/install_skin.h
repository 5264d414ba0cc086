// Installing a skin file for the current user: the check that the engine can load it, and the
// file name inside the per-user skin folder that the skin's name gives.
#pragma once

#include <string>
#include <string_view>

namespace kv::config {

// Exit codes of KorvaneConfig.
enum InstallResult : int {
    kInstalled = 0,
    kUsage = 2,
    kUnreadable = 3,    // the file cannot be read
    kNotASkin = 4,      // not a skin file the engine can load
    kNoName = 5,        // the skin has no name to install it under
    kNoUserFolder = 6,  // no per-user data folder is known
    kWriteFailed = 7,   // the skin folder or the file cannot be written
};

// The file name (without ".kvskn") for a skin name: the name in UTF-8 with path separators and
// control characters replaced by '_' and a leading '.' replaced by '_', so the file always lies
// directly inside the skin folder and is never hidden. Empty when the name is empty.
std::string SkinFileName(std::u16string_view skinName);

struct InstallReport {
    InstallResult result = kInstalled;
    std::string message;        // one line for the user
    std::string installedPath;  // set when installed
};

// Checks the skin at path and copies it to <user data>/Korvane/Skin/<name>.kvskn.
InstallReport InstallSkin(const std::string& path);

}  // namespace kv::config
