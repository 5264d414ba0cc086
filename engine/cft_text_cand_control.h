// The candidate list: up to nine items in a row (horizontal windows) or a column (vertical
// windows), the focused one in the focus colour over the optional highlight picture; in the tip
// modes the tip takes the place of the candidates.
#pragma once

#include <array>
#include <memory>

#include "engine/cft_base_control.h"
#include "engine/cft_text_control.h"
#include "engine/text_area.h"

namespace kv::engine {

class ISchemeInfo;

// The candidate highlight picture's image slot.
inline constexpr int kHighlightSlot = 24;

class CFTTextCandControl : public CFTBaseControl {
public:
    CFTTextCandControl(int type, int id);
    ~CFTTextCandControl() override;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int GetRect(Rect* out, int windowType) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    CFTTextControl* Item(int position) const;
    CFTTextControl* Tip() const { return m_tip.get(); }
    bool IsVertical() const { return m_vertical; }
    int32_t LineHeight() const { return m_lineHeight; }
    // Candidates the last layout showed (0 in the tip modes).
    int ShownCount() const { return m_shown; }
    bool InTipMode() const { return m_tipMode; }

private:
    ISchemeInfo* Scheme() const { return m_layout.scheme; }
    int FocusPosition() const;

    TextReserves m_reserves;
    std::array<std::unique_ptr<CFTTextControl>, kItemCount> m_items;
    std::unique_ptr<CFTTextControl> m_tip;
    bool m_vertical = false;
    int32_t m_lineHeight = 0;
    LayoutInputs m_layout;
    bool m_tipMode = false;
    int m_shown = 0;  // positions 0..m_shown - 1 were offered to the last layout
};

}  // namespace kv::engine
