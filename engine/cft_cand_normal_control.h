// The one-window input window (window modes 0 and 1): composition and candidate list in one
// nine-grid background, with page buttons, split line, toolbox and custom pictures (ids 0..10).
#pragma once

#include "engine/cft_container_control.h"

namespace kv::engine {

// Child ids of the one-window layout.
inline constexpr int kNormalNextPageId = 0;
inline constexpr int kNormalPrevPageId = 1;
inline constexpr int kNormalSplitLineId = 2;
inline constexpr int kNormalCompositionId = 3;
inline constexpr int kNormalCandidatesId = 4;
inline constexpr int kNormalToolboxId = 5;
inline constexpr int kNormalSlotCount = 11;

class CFTCandNormalControl : public CFTContainerControl {
public:
    CFTCandNormalControl(int type, int id) : CFTContainerControl(type, id, 0, kNormalSlotCount) {}

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override { OffsetAll(dx, dy); }
    int GetTextAnchor(Point* out) override;

private:
    Point m_anchor;
};

}  // namespace kv::engine
