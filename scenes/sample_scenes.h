// The editor has no input method behind it: five fixed sample providers answer the engine's
// questions with constants so the preview shows the skin as it looks while someone types.
// INPUT_INFO is the default of every preview; the others are the check wizard's scenes.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scheme_info.h"

namespace kv::scenes {

// The sample words the providers take their candidates from.
inline constexpr int kSampleWordCount = 24;
std::u16string_view SampleWord(int index);

// A provider answering with constants: the composition (caret after its last unit), a page of
// count candidates taken from the sample words from firstWord on, the first focused, previous
// page disabled, next page normal, no hint, no tips, digit labels.
class CSampleSchemeInfo : public engine::ISchemeInfo {
public:
    CSampleSchemeInfo(std::u16string_view composition, int count, int firstWord, int reserved11)
        : m_composition(composition), m_count(count), m_firstWord(firstWord),
          m_reserved11(reserved11) {}

    const char16_t* GetCompString(int which) override;
    int GetCompLength(int which) override;
    int GetCompSegments(engine::CompSegmentInfo* info, int which) override;
    int GetCaretPos(int which) override;
    int IsFirstLabelShown() override { return 1; }
    int GetPrevPageState() override { return 3; }
    int GetNextPageState() override { return 0; }
    int HasCandidates() override { return 1; }
    int ToPagePosition(int index) override { return index; }
    int ToListIndex(int position) override { return position; }
    int Reserved11() override { return m_reserved11; }
    int GetFocusIndex() override { return 0; }
    int GetCandidateCount() override { return m_count; }
    const char16_t* GetCandidateText(int index) override;
    int GetCandidateLength(int index) override;
    uint32_t GetCandidateFlags(int) override { return 1; }
    const char16_t* GetHintText() override { return nullptr; }
    int GetCloudState() override { return 4; }
    uint8_t GetTipFlags() override { return 0; }
    int UseLetterLabels() override { return 0; }

protected:
    ~CSampleSchemeInfo() = default;

private:
    std::u16string_view Word(int index) const;

    std::u16string_view m_composition;
    int m_count;
    int m_firstWord;
    int m_reserved11;
};

// The five scenes.
class INPUT_INFO final : public CSampleSchemeInfo {
public:
    INPUT_INFO();
};
class INPUT_INFO_LONG final : public CSampleSchemeInfo {
public:
    INPUT_INFO_LONG();
};
class INPUT_INFO3 final : public CSampleSchemeInfo {
public:
    INPUT_INFO3();
};
class INPUT_INFO9 final : public CSampleSchemeInfo {
public:
    INPUT_INFO9();
};
class INPUT_INFO0 final : public CSampleSchemeInfo {
public:
    INPUT_INFO0();
};

enum class Scene { kDefault, kLong, kThree, kNine, kPaging };

// One instance of each provider for the whole run.
engine::ISchemeInfo& SceneProvider(Scene scene);
// The names the command line uses: "default", "long", "three", "nine", "paging".
const char* SceneName(Scene scene);
bool SceneFromName(std::string_view name, Scene* out);

}  // namespace kv::scenes
