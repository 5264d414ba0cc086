#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(Utf8Test, EncodesEveryLengthAndReplacesUnpairedSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {u"", ""},
        {u"A", "A"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u4E2D", "\xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                  // a pair makes one code point
        {std::u16string{char16_t(0xD83D), u'A'}, bad + "A"},  // high without low
        {std::u16string{char16_t(0xDE00), u'A'}, bad + "A"},  // low on its own
        {std::u16string{u'A', char16_t(0xD83D)}, "A" + bad},  // high at the end
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.in), c.out) << c.out;

    std::string out;
    AppendUtf8(out, 0xDBFF);
    AppendUtf8(out, 0x10FFFF);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace kv::platform
