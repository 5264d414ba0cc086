// Installed skins: the files <user data>/Korvane/Skin/<name>.kvskn that a host finds by the name
// in its settings block. The installer and the engine map names to files with these functions
// only, so a skin is always found under the name it was installed with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/skin_settings.h"

namespace kv::engine {

// The settings block holds the name with a terminating NUL.
inline constexpr size_t kMaxInstalledNameBytes = sizeof(SkinSettings{}.installedSkinName) - 1;

// True when name can be a single file name: not empty, not "." or "..", no '/' and no control
// character. Its length is not checked.
bool IsSingleFileName(std::string_view name);
// True when a host can ask for the name: a single file name of at most kMaxInstalledNameBytes
// bytes.
bool IsInstalledSkinName(std::string_view name);
// The longest start of a UTF-8 name that fits in maxBytes, cut at a character boundary.
std::string_view ShortenSkinName(std::string_view name, size_t maxBytes = kMaxInstalledNameBytes);

// <user data>/Korvane/Skin, or nothing when no per-user data folder is known.
std::optional<std::string> InstalledSkinFolder();
// The file of the installed skin name; nothing when the name is not an installed skin name or
// there is no user data folder.
std::optional<std::string> InstalledSkinFile(std::string_view name);

}  // namespace kv::engine
