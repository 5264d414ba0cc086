/*
 * Parse works in two passes: it first splits the text into lines, dropping '\r' and joining
 * backslash-continued lines, then reads each joined line as a comment, a section header or a
 * key=value pair. Names go through UnescapeName and values through UnescapeValue, and each value
 * is stored under "section/key", or "key" at the top level, so a repeated key keeps the last
 * line's value. Load reads at most 1 MiB and hands it to Parse; Value rebuilds the same path to
 * look a value up.
 */
#include "platform/ini_file.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/utf8.h"

namespace kv::platform {

namespace {

// Files larger than this are not configuration files; refuse them.
constexpr std::streamoff kMaxFileBytes = 1 << 20;

// Blanks include '\r', '\n', '\f' and '\v'; a string of blanks only gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Section and key names: %XX is one byte, %UXXXX one UTF-16 unit.
std::string UnescapeName(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // %U needs four hex digits: "%U00E9" appends U+00E9 as two UTF-8 bytes and skips five
        // characters; with a bad digit ok is false, v is discarded and the '%' falls through to be
        // kept as it is.
        if (s[i] == '%' && i + 5 < s.size() && s[i + 1] == 'U') {
            int v = 0;
            bool ok = true;
            for (size_t k = 2; k < 6; ++k) {
                int d = HexDigit(s[i + k]);
                ok = ok && d >= 0;
                v = v * 16 + d;
            }
            if (ok) {
                AppendUtf8(out, char32_t(v));
                i += 5;
                continue;
            }
        }
        // Example: "%20" becomes a space and i skips both digits; "%2G" fails the test and stays
        // as written.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

// A value: quotes group text (blanks inside are kept), backslash escapes are resolved.
std::string UnescapeValue(std::string_view s) {
    std::string out;
    bool quoted = false;
    size_t trailingStart = std::string::npos;  // blanks after unquoted text are dropped
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Quotes only toggle grouping and never reach the output; blanks inside them survive even
        // at the end.
        if (c == '"') {
            quoted = !quoted;
            trailingStart = std::string::npos;
            continue;
        }
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            trailingStart = std::string::npos;
            switch (e) {
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'v':
                    out += '\v';
                    break;
                // Up to four hex digits follow: "\x41" gives U+0041, and any digit after the
                // fourth is ordinary text.
                case 'x': {
                    char32_t v = 0;
                    size_t n = 0;
                    while (n < 4 && i + 1 < s.size() && HexDigit(s[i + 1]) >= 0) {
                        v = v * 16 + char32_t(HexDigit(s[++i]));
                        ++n;
                    }
                    AppendUtf8(out, v);
                    break;
                }
                // The '0' itself opens the escape and up to three octal digits follow, so "\0101"
                // reads octal 101, which is 65.
                case '0': {
                    char32_t v = 0;
                    size_t n = 0;
                    while (n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
                        v = v * 8 + char32_t(s[++i] - '0');
                        ++n;
                    }
                    AppendUtf8(out, v);
                    break;
                }
                default:
                    out += e;
                    break;  // \\ \" \' \? \; \, and unknown ones stand for themselves
            }
            continue;
        }
        // trailingStart marks where a run of unquoted blanks began; any later character, escape or
        // quote clears it, so "a  b" keeps its inner blanks.
        if (!quoted && (c == ' ' || c == '\t')) {
            if (trailingStart == std::string::npos) trailingStart = out.size();
        } else {
            trailingStart = std::string::npos;
        }
        out += c;
    }
    if (trailingStart != std::string::npos) out.resize(trailingStart);
    // QSettings marks texts that begin with '@' and raw bytes with these wrappers.
    for (std::string_view wrapper :
         {std::string_view("@String("), std::string_view("@ByteArray(")}) {
        // The wrapper must enclose at least its ')': "@String()" gives "", "@ByteArray(ab)" gives
        // "ab". The test runs after unescaping, so a quoted wrapper is removed too.
        if (out.size() > wrapper.size() && out.compare(0, wrapper.size(), wrapper) == 0 &&
            out.back() == ')') {
            out = out.substr(wrapper.size(), out.size() - wrapper.size() - 1);
            break;
        }
    }
    return out;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    std::string section;
    // Join continuation lines first: a line ending in a backslash goes on with the next one.
    std::vector<std::string> lines;
    std::string current;
    size_t pos = 0;
    // After a final '\n', pos equals text.size() and one last empty line is read; the break below
    // ends the loop after the last piece.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        // A line ending in two backslashes ends with an escaped backslash and is not continued.
        // When the text's last line continues, the loop ends with it still in current, and the
        // push below keeps it.
        if (!line.empty() && line.back() == '\\' &&
            (line.size() < 2 || line[line.size() - 2] != '\\')) {
            current.append(line.substr(0, line.size() - 1));
            continue;
        }
        current.append(line);
        lines.push_back(std::move(current));
        current.clear();
        if (end == text.size()) break;
    }
    if (!current.empty()) lines.push_back(std::move(current));

    for (const std::string& raw : lines) {
        std::string_view line = Trim(raw);
        // Comment signs count only at the start of a line; a ';' after a value belongs to the
        // value.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without ']' the name runs to the end of the line; "[]" gives an empty name, which
            // selects the top level.
            std::string_view name = line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            name = Trim(name);
            if (name == "General") {
                section.clear();  // QSettings' name for the top of the file
            } else if (name == "%General") {
                section = "General";  // a group really called General
            } else {
                section = UnescapeName(name);
            }
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = UnescapeName(Trim(line.substr(0, eq)));
        if (key.empty()) continue;
        std::string path = section.empty() ? key : section + "/" + key;
        // Only the first '=' splits, so a value may contain '='.
        ini.m_values[path] = UnescapeValue(Trim(line.substr(eq + 1)));
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Opened in binary so '\r' reaches Parse, which strips it; tellg gives -1 on failure, which
    // the size test rejects.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail as expected; only bad means the read itself went wrong.
    if (in.bad()) return std::nullopt;
    return Parse(text);
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    // Must join exactly as Parse does, with '/' between section and key.
    std::string path =
        section.empty() ? std::string(key) : std::string(section) + "/" + std::string(key);
    auto it = m_values.find(path);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

}  // namespace kv::platform
