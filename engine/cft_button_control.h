// Buttons placed by their Placement: page-turn buttons and single-image status buttons. The
// picture is a horizontal strip with one frame per state; without a picture (image slot 102) a
// page-turn arrow is drawn in colour slot 6.
#pragma once

#include "document/records.h"
#include "engine/cft_base_control.h"

namespace kv::engine {

class CFTButtonControl : public CFTBaseControl {
public:
    using CFTBaseControl::CFTBaseControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int GetState() override { return m_state; }
    void SetState(int state) override { m_state = state; }
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;

protected:
    // The render that draws the current picture (multi-state buttons switch it).
    virtual IRender* CurrentRender() const { return m_render.get(); }
    // Common to both button kinds: placement and rectangle from the record's first 12 bytes.
    void KeepPlacement(const document::Placement& p);

    enum class MouseHit { kMiss, kInert, kLive };
    // The start of both button kinds' mouse handling: outside the rectangle or hidden, a miss;
    // without a result to fill, or disabled (arrow cursor), hit but nothing changes; otherwise
    // live, with the hand cursor.
    MouseHit HitTest(int x, int y, SkinHitResult* hit) const;

    document::Placement m_placement{};
    int m_state = kStateNormal;
    bool m_drawnArrow = false;
};

}  // namespace kv::engine
