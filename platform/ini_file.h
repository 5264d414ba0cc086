// Reader for the INI layout QSettings writes, in plain C++ (the plain layers must not need Qt).
//
// Understood: [Section] headers (with %XX / %UXXXX escapes; [General] is the top level), keys
// before the first header, "key = value" lines, ';' and '#' comment lines, a backslash at the
// end of a line continuing it, quoted values ("..." keeps blanks and is where QSettings puts
// text with special characters), the escapes \a \b \f \n \r \t \v \\ \" \' \? \; \, \xHHHH and
// \0ooo, and the @String(...) / @ByteArray(...) wrappers. Unquoted commas are kept as text
// (lists are not split). Keys are case-sensitive; when a key repeats, the last line wins.
// Texts are UTF-8.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

class IniFile {
public:
    static IniFile Parse(std::string_view text);
    // Nothing when the file cannot be read.
    static std::optional<IniFile> Load(const std::string& path);

    // section "" is the top of the file ([General] in QSettings' terms).
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    size_t Size() const { return m_values.size(); }

private:
    std::map<std::string, std::string, std::less<>> m_values;  // "section/key" or "key"
};

}  // namespace kv::platform
