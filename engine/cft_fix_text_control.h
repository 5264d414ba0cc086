// The first candidate (page position 0): its label can be hidden, and in the plain case a hint
// text follows the label in the hint colour.
#pragma once

#include "engine/cft_text_control.h"

namespace kv::engine {

class CFTFixTextControl : public CFTTextControl {
public:
    using CFTTextControl::CFTTextControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    const Rect& HintRect() const { return m_hintRect; }

private:
    // The hint to show for this candidate, with its length; null when there is none.
    const char16_t* HintFor(const CandidateText& c, int* length) const;

    Rect m_hintRect;
};

}  // namespace kv::engine
