#include "engine/text_area.h"

#include "document/text.h"
#include "engine/engine_resources.h"
#include "engine/skin_settings.h"

namespace kv::engine {

namespace {

const SkinSettings* Settings() { return EngineResources::Get().Settings(); }

constexpr char16_t kDigitLabels[9][3] = {u"1.", u"2.", u"3.", u"4.", u"5.",
                                         u"6.", u"7.", u"8.", u"9."};
constexpr char16_t kLetterLabels[9][3] = {u"a.", u"b.", u"c.", u"d.", u"e.",
                                          u"f.", u"g.", u"h.", u"i."};

}  // namespace

std::u16string ChineseFace(const document::TextAreaRecord& r) {
    const SkinSettings* s = Settings();
    if (s && s->faceOverride[0] != 0) return document::FixedText(s->faceOverride);
    return document::FixedText(r.chineseFontFace);
}

std::u16string LatinFace(const document::TextAreaRecord& r) {
    const SkinSettings* s = Settings();
    if (s && s->latinFaceOverride[0] != 0) return document::FixedText(s->latinFaceOverride);
    return document::FixedText(r.latinFontFace);
}

int FontSize(int32_t recordSize) {
    const SkinSettings* s = Settings();
    return s && s->fontSizeOverride != 0 ? s->fontSizeOverride : recordSize;
}

std::u16string StrokeKeyFace() {
    const SkinSettings* s = Settings();
    if (s && s->faceOverride[0] != 0) return document::FixedText(s->faceOverride);
    return u"宋体";
}

int StrokeKeySize() {
    const SkinSettings* s = Settings();
    if (!s || s->fontSizeOverride == 0) return 12;
    const int size = s->fontSizeOverride;
    return size >= 24 ? size / 2 : size * 3 / 4;
}

const char16_t* CandidateLabel(int position, bool letters) {
    if (position < 0 || position > 8) return nullptr;
    return letters ? kLetterLabels[position] : kDigitLabels[position];
}

size_t BoundedLength(const char16_t* text, size_t limit) {
    if (!text) return 0;
    size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

}  // namespace kv::engine
