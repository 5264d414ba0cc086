// A skin's horizontal one-window layout as an fcitx5 classic UI theme: theme.conf and the PNG
// pictures it names. Only what fcitx5 5.0's theme can express is mapped; everything else is
// listed so the caller can tell the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::document {
class SkinDocument;
}

namespace kv::cli {

struct ThemeFile {
    std::string name;  // file name inside the theme folder
    std::vector<uint8_t> bytes;
};

struct Fcitx5Theme {
    std::string conf;  // theme.conf
    std::vector<ThemeFile> pictures;
    std::vector<std::string> notShown;  // parts of the skin fcitx5 cannot draw
    std::vector<std::string> changed;   // parts fcitx5 draws differently
};

// Fails (false) only when a picture cannot be encoded; a missing or unreadable picture is
// reported in `changed` and the theme goes without it.
bool BuildFcitx5Theme(const document::SkinDocument& doc, Fcitx5Theme& out);

// A value as fcitx5's INI reader reads it back: backslashes and line breaks escaped, and the
// whole value quoted when it holds spaces or quotes (which the reader would otherwise trim or
// take apart).
std::string Fcitx5IniValue(std::string_view text);

}  // namespace kv::cli
