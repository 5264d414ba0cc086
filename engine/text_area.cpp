/*
 * Resolves faces, sizes and labels for the text controls, letting the host's settings block
 * override the record. Each face or size lookup fetches the settings from EngineResources, which
 * may be null, and falls back to the record's own value, or to a fixed face and size for stroke
 * keys.
 */
#include "engine/text_area.h"

#include <cstddef>
#include <cstring>

#include "document/text.h"
#include "engine/engine_resources.h"
#include "engine/skin_settings.h"

namespace kv::engine {

namespace {

// May be null; every function here checks before reading it.
const SkinSettings* Settings() {
    return EngineResources::Get().Settings();
}

// A face override of the byte-packed settings block. Its UTF-16 units may sit at odd addresses,
// so the bytes are copied out before they are read as text; no reference or pointer is ever
// bound to the field itself.
std::u16string Override(const SkinSettings* s, size_t offset) {
    if (!s) return {};
    char16_t units[32];
    static_assert(sizeof units == sizeof SkinSettings{}.faceOverride);
    static_assert(sizeof units == sizeof SkinSettings{}.latinFaceOverride);
    std::memcpy(units, reinterpret_cast<const unsigned char*>(s) + offset, sizeof units);
    return document::FixedText(units);
}

std::u16string FaceOverride(const SkinSettings* s) {
    return Override(s, offsetof(SkinSettings, faceOverride));
}
std::u16string LatinFaceOverride(const SkinSettings* s) {
    return Override(s, offsetof(SkinSettings, latinFaceOverride));
}

constexpr char16_t kDigitLabels[9][3] = {u"1.", u"2.", u"3.", u"4.", u"5.",
                                         u"6.", u"7.", u"8.", u"9."};
constexpr char16_t kLetterLabels[9][3] = {u"a.", u"b.", u"c.", u"d.", u"e.",
                                          u"f.", u"g.", u"h.", u"i."};

}  // namespace

std::u16string ChineseFace(const document::TextAreaRecord& r) {
    // An empty override string means the host gave none, so the record's face is used.
    std::u16string face = FaceOverride(Settings());
    return face.empty() ? document::FixedText(r.chineseFontFace) : face;
}

std::u16string LatinFace(const document::TextAreaRecord& r) {
    std::u16string face = LatinFaceOverride(Settings());
    return face.empty() ? document::FixedText(r.latinFontFace) : face;
}

int FontSize(int32_t recordSize) {
    const SkinSettings* s = Settings();
    // The override is a byte, so it ranges over 1..255 when it applies.
    return s && s->fontSizeOverride != 0 ? s->fontSizeOverride : recordSize;
}

std::u16string StrokeKeyFace() {
    std::u16string face = FaceOverride(Settings());
    return face.empty() ? u"宋体" : face;
}

int StrokeKeySize() {
    const SkinSettings* s = Settings();
    if (!s || s->fontSizeOverride == 0) return 12;
    const int size = s->fontSizeOverride;
    // Large sizes are halved, smaller ones scaled by three quarters: 30 gives 15, 16 gives 12, 23
    // gives 17 (69 / 4).
    return size >= 24 ? size / 2 : size * 3 / 4;
}

const char16_t* CandidateLabel(int position, bool letters) {
    // Positions outside 0..8 give null, so callers must check before drawing a label.
    if (position < 0 || position > 8) return nullptr;
    // Each label holds three units, the last a terminator, matching kLabelLength 2.
    return letters ? kLetterLabels[position] : kDigitLabels[position];
}

size_t BoundedLength(const char16_t* text, size_t limit) {
    if (!text) return 0;
    size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

}  // namespace kv::engine
