// What the input window shows comes from the host through ISchemeInfo: the engine asks for the
// composition, the caret, the candidates of the page and the tips at every layout and paint,
// and keeps none of the answers. The status bar never uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::engine {

// Filled by the provider; the engine clears it first and reads only latinFrom: composition units
// at or after that position that are ASCII use the Latin font.
struct CompSegmentInfo {
    uint8_t reserved0[5] = {};
    uint8_t latinFrom = 0;
    uint8_t reserved6[10] = {};
};
static_assert(sizeof(CompSegmentInfo) == 16);
static_assert(offsetof(CompSegmentInfo, latinFrom) == 5);

// Candidate flag bits (GetCandidateFlags).
inline constexpr uint32_t kCandCloud = 0x4;
inline constexpr uint32_t kCandNoHintA = 0x10;
inline constexpr uint32_t kCandNoHintB = 0x20;
inline constexpr uint32_t kCandTailSmallA = 0x40;
inline constexpr uint32_t kCandTailSmallB = 0x10000;
inline constexpr uint32_t kCandBrackets = 0x40000;

// Tip flag bits (GetTipFlags).
inline constexpr uint8_t kTipNumberDate = 0x1;
inline constexpr uint8_t kTipStrokeKeys = 0x2;
inline constexpr uint8_t kTipStrokeInput = 0x4;

// The engine never deletes a provider, so neither interface has a public destructor.
class IBaseSchemeInfo {
protected:
    ~IBaseSchemeInfo() = default;
};

// The 26 operations in their fixed order. "which" is the composition selector; the engine always
// passes 1. Strings are UTF-16 and need no terminator, except the hint text.
class ISchemeInfo : public IBaseSchemeInfo {
public:
    virtual const char16_t* GetCompString(int which) = 0;               // 0
    virtual int GetCompLength(int which) = 0;                           // 1
    virtual int GetCompSegments(CompSegmentInfo* info, int which) = 0;  // 2
    virtual int GetCaretPos(int which) = 0;                             // 3
    virtual int IsFirstLabelShown() = 0;                                // 4
    virtual int GetPrevPageState() = 0;                                 // 5
    virtual int GetNextPageState() = 0;                                 // 6
    virtual int HasCandidates() = 0;                                    // 7
    virtual int Reserved8(int, int) { return 0; }                       // 8
    virtual int ToPagePosition(int index) = 0;                          // 9
    virtual int ToListIndex(int position) = 0;                          // 10
    virtual int Reserved11() { return 0; }                              // 11
    virtual int GetFocusIndex() = 0;                                    // 12
    virtual int Reserved13() { return 0; }                              // 13
    virtual int Reserved14() { return 0; }                              // 14
    virtual int Reserved15() { return 0; }                              // 15
    virtual int Reserved16(int, int) { return 0; }                      // 16
    virtual int Reserved17() { return 0; }                              // 17
    virtual int GetCandidateCount() = 0;                                // 18
    virtual const char16_t* GetCandidateText(int index) = 0;            // 19
    virtual int GetCandidateLength(int index) = 0;                      // 20
    virtual uint32_t GetCandidateFlags(int index) = 0;                  // 21
    virtual const char16_t* GetHintText() = 0;  // 22, zero-terminated or null
    virtual int GetCloudState() = 0;            // 23
    virtual uint8_t GetTipFlags() = 0;          // 24
    virtual int UseLetterLabels() = 0;          // 25

protected:
    ~ISchemeInfo() = default;
};

}  // namespace kv::engine
