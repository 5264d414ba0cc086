/*
 * Maps a major.minor version and its service-pack text to a small code. The text is matched
 * against a fixed prefix, ignoring case, and is accepted only when one digit from 1 to 3 follows
 * the prefix.
 */
#include "platform/windows_version.h"

namespace kv::platform {

namespace {

// "Service Pack n" with letters compared without case; 0 for any other text.
int ServicePackNumber(std::u16string_view text) {
    text = text.substr(0, 127);
    constexpr std::u16string_view kPrefix = u"service pack ";
    // Exactly one unit must follow the 13-unit prefix. "Service Pack 10" has 15 units, and a
    // trailing space also breaks the count, so both give 0.
    if (text.size() != kPrefix.size() + 1) return 0;
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != kPrefix[i]) return 0;
    }
    char16_t digit = text.back();
    return digit >= u'1' && digit <= u'3' ? digit - u'0' : 0;
}

}  // namespace

int ClassifyWindowsVersion(int major, int minor, std::u16string_view servicePack) {
    const int sp = ServicePackNumber(servicePack);
    switch (major) {
        case 4:
            return minor == 0 ? 1 : minor == 10 ? 2 : minor == 90 ? 3 : 0;
        case 5:
            if (minor == 0) return 4;
            // sp is 0 or 1..3 here, so 5.1 with "SERVICE PACK 2" gives 5 + 2 = 7.
            if (minor == 1) return sp ? 5 + sp : 5;
            return minor == 2 ? 9 : 0;
        case 6:
            if (minor == 0) return sp == 1 ? 11 : sp == 2 ? 12 : 10;
            if (minor == 1) return sp == 1 ? 14 : 13;
            return minor == 2 ? 15 : 16;
        default:
            // Majors 0 to 3 and negative majors give 0.
            return major >= 7 ? 16 : 0;
    }
}

}  // namespace kv::platform
