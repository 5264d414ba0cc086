// The tip the candidate list shows instead of candidates: the stroke input tip, or the number
// and date tips (stacked in a vertical window, side by side in a horizontal one).
#pragma once

#include <string_view>

#include "engine/cft_text_control.h"

namespace kv::engine {

inline constexpr int kCandTipId = 58;

inline constexpr std::u16string_view kStrokeInputTip =
    u"·笔画、拆字输入，如：u'hspn（木），u'mg（杆）";
inline constexpr std::u16string_view kNumberTip = u"·数字（如：v123）\t";
inline constexpr std::u16string_view kDateTip = u"·日期（如：v2014）";
static_assert(kStrokeInputTip.size() == 28 && kNumberTip.size() == 12 && kDateTip.size() == 12);

class CFTCandTipControl : public CFTTextControl {
public:
    using CFTTextControl::CFTTextControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override { m_rect.Move(dx, dy); }

private:
    bool m_vertical = false;
};

}  // namespace kv::engine
