/*
 * Feeds one hand-written text through IniFile::Parse, then looks up a table of section and key
 * pairs. The text covers CRLF and LF line ends, comments, quoting, escapes, line continuation,
 * percent-encoded section names, repeated keys and malformed lines. A second test checks that a
 * missing file loads as nothing and that empty text parses to no entries.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(IniFileTest, ReadsTheLayoutQSettingsWrites) {
    IniFile ini = IniFile::Parse(
        "; written by hand\r\n"
        "InstallDir=/opt/korvane\r\n"
        "Version = 1.9.0.793  \r\n"
        "[General]\n"
        "Extra=\"  kept blanks  \"\n"
        "# another comment\n"
        "[Upload]\n"
        "Server=mail.example.com\n"
        "Port=587\n"
        "Port=2525\n"
        "Note=\"a, b; c\" \\t tail\n"
        "Multi=first \\\n"
        "second\n"
        "Hex=\\x4e2d\\x6587\n"
        "At=@String(@home)\n"
        "[%U4E2D%41]\n"
        "Key=chinese section\n"
        "no equals sign here\n"
        "=no key\n");
    // An empty section names the keys above the first header, and [General] keys are read into it
    // as well. So Extra, written under [General], is found under the empty section and not under
    // "General".
    struct Row {
        const char* section;
        const char* key;
        const char* value;  // null: absent
    } rows[] = {
        {"", "InstallDir", "/opt/korvane"},
        {"", "Version", "1.9.0.793"},
        {"", "Extra", "  kept blanks  "},
        {"General", "Extra", nullptr},
        {"Upload", "Server", "mail.example.com"},
        {"Upload", "Port", "2525"},  // the last line wins
        {"Upload", "Note", "a, b; c \t tail"},
        {"Upload", "Multi", "first second"},
        {"Upload", "Hex", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"Upload", "At", "@home"},
        {"\xE4\xB8\xAD"
         "A",
         "Key", "chinese section"},
        {"", "Server", nullptr},
        {"upload", "Server", nullptr},  // names are case-sensitive
    };
    for (const Row& r : rows) {
        auto v = ini.Value(r.section, r.key);
        // ASSERT returns from the whole test, so *v is never read from an empty optional.
        if (r.value) {
            ASSERT_TRUE(v.has_value()) << r.section << "/" << r.key;
            EXPECT_EQ(*v, r.value) << r.section << "/" << r.key;
        } else {
            EXPECT_FALSE(v.has_value()) << r.section << "/" << r.key;
        }
    }
}

TEST(IniFileTest, LoadFailsForMissingFiles) {
    EXPECT_FALSE(IniFile::Load("/nonexistent/folder/Korvane.conf").has_value());
    // Empty text still parses, giving a file with no entries.
    EXPECT_EQ(IniFile::Parse("").Size(), 0u);
}

}  // namespace
}  // namespace kv::platform
