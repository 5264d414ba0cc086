// The candidate part of the split window: candidate list, page buttons and custom pictures
// (ids 19..26) on the second half of the split header, laid out below the composition part.
#pragma once

#include "engine/cft_container_control.h"

namespace kv::engine {

inline constexpr int kPartCandFirstId = 19;
inline constexpr int kPartCandSlotCount = 8;
inline constexpr int kPartNextPageId = 20;
inline constexpr int kPartPrevPageId = 21;

class CFTCandPartCandControl : public CFTContainerControl {
public:
    CFTCandPartCandControl(int type, int id)
        : CFTContainerControl(type, id, kPartCandFirstId, kPartCandSlotCount) {}

    int Load(RecordBytes record, SectionTable* table) override;
    // Entered with the context's height at the composition part's height plus the gap and its
    // width at the composition part's width.
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override { OffsetAll(dx, dy); }
};

}  // namespace kv::engine
