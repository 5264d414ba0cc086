// One candidate of the list (ids 59..67 hold page positions 0..8): its label ("1." or "a.") and
// its text, measured and drawn by the candidate flags' rules. The first and second positions
// use the subclasses CFTFixTextControl (hint text) and CFTCloudTextControl (cloud icon); the
// candidate list's tip derives from this class too.
#pragma once

#include <cstdint>

#include "engine/cft_base_control.h"

namespace kv::engine {

class ISchemeInfo;

inline constexpr int kFirstItemId = 59;
inline constexpr int kItemCount = 9;

// A candidate as the provider describes it.
struct CandidateText {
    const char16_t* text = nullptr;
    int length = 0;
    uint32_t flags = 0;
};

// How a candidate's text is split between the candidate font and the small font.
enum class CandidateRule {
    kTail,      // first unit in the candidate font, the rest small and right-aligned
    kBrackets,  // bracketed parts small, with 2 pixels outside each bracket
    kPlain,
};
CandidateRule RuleFor(const CandidateText& c);

class CFTTextControl : public CFTBaseControl {
public:
    using CFTBaseControl::CFTBaseControl;

    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    // Forwarded to the text render; 0 without one.
    virtual int SetFontIndex(int fontSlot);
    virtual int SetColorIndex(int colorSlot);
    int GetColorIndex() const;

    const Rect& LabelRect() const { return m_labelRect; }

protected:
    // The page position this item shows.
    int Position() const { return m_id - kFirstItemId; }
    ISchemeInfo* Scheme() const;
    // The render that measures and draws the label and the text.
    virtual IRender* TextRender() const { return m_render.get(); }

    // The candidate at this item's position; false when it has no text or no length.
    bool FetchCandidate(CandidateText* out) const;
    // Measures the label into m_labelRect at (0, 0) with the candidate font; returns its width.
    int32_t MeasureLabel(gfx::Surface* dc);
    // Measures the text by its rule: the width it takes and the tallest unit.
    bool MeasureCandidate(gfx::Surface* dc, const CandidateText& c, Size* out);
    // Draws the label (candidate font), then the text by its rule inside box.
    void DrawLabel(gfx::Surface* surface);
    void DrawCandidate(gfx::Surface* surface, const Rect& box, const CandidateText& c);
    // The plain item layout: label, then the text; the rectangle is label + text + 2 wide.
    int LayoutPlain(gfx::Surface* dc);

    LayoutInputs m_layout;
    Rect m_labelRect;
};

}  // namespace kv::engine
