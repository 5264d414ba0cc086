// The stroke key tip beside the composition: five square cells with the five stroke glyphs and
// their key letters. The cell under the mouse is drawn in the focus colour.
#pragma once

#include <array>

#include "engine/cft_base_control.h"

namespace kv::engine {

inline constexpr int kCompTipId = 57;
inline constexpr int kStrokeCellCount = 5;

class CFTCompTipControl : public CFTBaseControl {
public:
    using CFTBaseControl::CFTBaseControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    const Rect& Cell(int i) const { return m_cells[static_cast<size_t>(i)]; }
    int HoveredCell() const { return m_hover; }

private:
    void SetHover(int cell, SkinHitResult* hit);

    std::array<Rect, kStrokeCellCount> m_cells{};
    int m_hover = -1;
};

}  // namespace kv::engine
