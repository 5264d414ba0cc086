// The composition part of the split window: composition text, toolbox and custom pictures
// (ids 12..18) on the first half of the split header.
#pragma once

#include "engine/cft_container_control.h"

namespace kv::engine {

inline constexpr int kPartCompFirstId = 12;
inline constexpr int kPartCompSlotCount = 7;
inline constexpr int kPartToolboxId = 13;

class CFTCandPartCompControl : public CFTContainerControl {
public:
    CFTCandPartCompControl(int type, int id)
        : CFTContainerControl(type, id, kPartCompFirstId, kPartCompSlotCount) {}

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override { OffsetAll(dx, dy); }
};

}  // namespace kv::engine
