// The status bar: a nine-grid background and up to 17 buttons and pictures (ids 38..54), sized
// and placed once when it loads. Measuring picks the image sets of the switch buttons from the
// status flags and reports the fixed size.
#pragma once

#include "engine/cft_container_control.h"

namespace kv::engine {

inline constexpr int kStatusFirstId = 38;
inline constexpr int kStatusSlotCount = 17;
inline constexpr int kStatusLogoId = 54;

class CFTStateControl : public CFTContainerControl {
public:
    CFTStateControl(int type, int id)
        : CFTContainerControl(type, id, kStatusFirstId, kStatusSlotCount) {}

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;

private:
    void SizeAndPlace(bool verticalBar);

    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
};

}  // namespace kv::engine
