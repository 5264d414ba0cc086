/*
 * Holds the constant data behind the preview providers: a table of candidate words, three
 * composition strings, and five scene objects built from them. Each provider keeps a view of its
 * composition and a starting offset into the word table. Word limits each index so that a page
 * never reads past the table's end. SceneProvider builds each scene once and hands out references,
 * and a name table maps scenes to and from command-line names.
 */
#include "scenes/sample_scenes.h"

#include <array>

namespace kv::scenes {

namespace {

// Words 2..8 are seven common words read much like the brand; 10 is the brand's first syllable.
constexpr std::array<std::u16string_view, kSampleWordCount> kWords = {
    u"Korvane输入法",
    u"Korvane",
    u"课文",
    u"可玩",
    u"科文",
    u"看完",
    u"刻完",
    u"课外",
    u"可谓",
    u"Korvane",
    u"科",
    u"Korvane输入法输入内容为满时的显示效果检测情况",
    u"Korvane输入法",
    u"Korvane",
    u"课文",
    u"可玩",
    u"是",
    u"说",
    u"上",
    u"输入法",
    u"输入",
    u"书",
    u"数",
    u"输",
};

// The providers keep only views, so these constants must outlive them. Views of string literals
// point at static storage, which they do.
constexpr std::u16string_view kDefaultComposition = u"Korvaneshu'ru'fa";
constexpr std::u16string_view kLongComposition =
    u"korvane'shu'ru'fa'shu'ru'nei'rong'wei'man'shi'de'xian'shi'xiao'guo'jian'ce'qing'k";
constexpr std::u16string_view kBrandComposition = u"korvane'shu'ru'fa";

}  // namespace

std::u16string_view SampleWord(int index) {
    return index >= 0 && index < kSampleWordCount ? kWords[static_cast<size_t>(index)]
                                                  : std::u16string_view{};
}

const char16_t* CSampleSchemeInfo::GetCompString(int) { return m_composition.data(); }

int CSampleSchemeInfo::GetCompLength(int) { return static_cast<int>(m_composition.size()); }

int CSampleSchemeInfo::GetCompSegments(engine::CompSegmentInfo*, int) { return 1; }

int CSampleSchemeInfo::GetCaretPos(int) { return static_cast<int>(m_composition.size()); }

std::u16string_view CSampleSchemeInfo::Word(int index) const {
    // Valid indexes run from 0 to kSampleWordCount - m_firstWord - 1. For the default scene (first
    // word 19), index 4 reads word 23, the last one, and index 5 gives an empty view.
    if (index < 0 || index >= kSampleWordCount - m_firstWord) return {};
    return SampleWord(m_firstWord + index);
}

const char16_t* CSampleSchemeInfo::GetCandidateText(int index) {
    const std::u16string_view word = Word(index);
    // An empty view means out of range, which is reported as null.
    return word.empty() ? nullptr : word.data();
}

int CSampleSchemeInfo::GetCandidateLength(int index) {
    return static_cast<int>(Word(index).size());
}

// The arguments are the composition, the candidate count, the first word and the Reserved11
// answer. INPUT_INFO takes words 19..23, INPUT_INFO_LONG takes 11..15, INPUT_INFO3 takes 16..18,
// INPUT_INFO9 takes 0..8 and INPUT_INFO0 takes 9 and 10.
INPUT_INFO::INPUT_INFO() : CSampleSchemeInfo(kDefaultComposition, 5, 19, 6) {}
INPUT_INFO_LONG::INPUT_INFO_LONG() : CSampleSchemeInfo(kLongComposition, 5, 11, 6) {}
INPUT_INFO3::INPUT_INFO3() : CSampleSchemeInfo(u"s", 3, 16, 4) {}
INPUT_INFO9::INPUT_INFO9() : CSampleSchemeInfo(kBrandComposition, 9, 0, 10) {}
INPUT_INFO0::INPUT_INFO0() : CSampleSchemeInfo(kBrandComposition, 2, 9, 2) {}

engine::ISchemeInfo& SceneProvider(Scene scene) {
    // Function-local statics are built once, on the first call, even when several threads call at
    // once, and they live until the end of the run.
    static INPUT_INFO defaultScene;
    static INPUT_INFO_LONG longScene;
    static INPUT_INFO3 threeScene;
    static INPUT_INFO9 nineScene;
    static INPUT_INFO0 pagingScene;
    switch (scene) {
        case Scene::kLong: return longScene;
        case Scene::kThree: return threeScene;
        case Scene::kNine: return nineScene;
        case Scene::kPaging: return pagingScene;
        // kDefault leaves the switch and shares the final return with any value outside the enum.
        case Scene::kDefault: break;
    }
    return defaultScene;
}

namespace {

struct SceneNameRow {
    Scene scene;
    const char* name;
};
constexpr SceneNameRow kSceneNames[] = {
    {Scene::kDefault, "default"}, {Scene::kLong, "long"},     {Scene::kThree, "three"},
    {Scene::kNine, "nine"},       {Scene::kPaging, "paging"},
};

}  // namespace

const char* SceneName(Scene scene) {
    for (const SceneNameRow& row : kSceneNames) {
        if (row.scene == scene) return row.name;
    }
    // A scene missing from the table reads as "default", so this never returns null.
    return "default";
}

bool SceneFromName(std::string_view name, Scene* out) {
    for (const SceneNameRow& row : kSceneNames) {
        // The comparison is exact, letter case included. When nothing matches, *out is left
        // untouched.
        if (name == row.name) {
            *out = row.scene;
            return true;
        }
    }
    return false;
}

}  // namespace kv::scenes
