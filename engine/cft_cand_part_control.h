// The split input window (window modes 2 and 3): a composition part on top and, 3 pixels below
// it, a candidate part, each with its own background. The root only holds the two parts.
#pragma once

#include <memory>

#include "engine/cft_base_control.h"

namespace kv::engine {

inline constexpr int kPartCompositionType = 2;
inline constexpr int kPartCandidateType = 3;
inline constexpr int kPartCompositionId = 12;
inline constexpr int kPartCandidateId = 19;
// Between the composition part and the candidate part.
inline constexpr int kPartGap = 3;

class CFTCandPartCompControl;
class CFTCandPartCandControl;

class CFTCandPartControl : public CFTBaseControl {
public:
    CFTCandPartControl(int type, int id);
    ~CFTCandPartControl() override;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    // Window type 2 asks for the composition part alone.
    int GetRect(Rect* out, int windowType) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    int GetTextAnchor(Point* out) override;
    void Offset(int dx, int dy) override;
    int GetShadowMargins(Rect* out) override;

    CFTCandPartCompControl* CompositionPart() const { return m_composition.get(); }
    CFTCandPartCandControl* CandidatePart() const { return m_candidates.get(); }
    bool CandidatesShown() const { return m_shown; }

private:
    std::unique_ptr<CFTCandPartCompControl> m_composition;
    std::unique_ptr<CFTCandPartCandControl> m_candidates;
    Point m_anchor;
    bool m_shown = true;
};

}  // namespace kv::engine
