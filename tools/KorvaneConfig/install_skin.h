// Installing a skin file for the current user: the check that the engine draws it as the editor
// does, and the name it is installed under, which a host then asks for.
#pragma once

#include <string>

namespace kv::config {

// Exit codes of KorvaneConfig.
enum InstallResult : int {
    kInstalled = 0,
    kUsage = 2,
    kUnreadable = 3,    // the file cannot be read, or is not a regular file
    kNotASkin = 4,      // not a skin file the engine can load
    kNoName = 5,        // the skin has no name to install it under
    kNoUserFolder = 6,  // no per-user data folder is known
    kWriteFailed = 7,   // the skin folder or the file cannot be written
    kBadName = 8,       // the skin's name cannot be a file name ("." "..", '/', control characters)
};

struct InstallReport {
    InstallResult result = kInstalled;
    std::string message;        // one line for the user
    std::string installedName;  // set when installed: the name a host asks for
    std::string installedPath;  // set when installed
};

// Checks the skin at path and copies it to <user data>/Korvane/Skin/<installed name>.kvskn. The
// installed name is the skin's name when it fits the host's 31 bytes; a longer name is shortened
// at a character boundary, with a numeric suffix when the shortened name belongs to another
// installed skin.
InstallReport InstallSkin(const std::string& path);

}  // namespace kv::config
