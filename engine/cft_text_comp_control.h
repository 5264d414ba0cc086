// The composition: what the user is typing, laid out unit by unit with the composition font and
// the Latin font, with its caret and, in stroke input, the key tip to its right.
#pragma once

#include <array>
#include <memory>

#include "engine/cft_base_control.h"
#include "engine/text_area.h"

namespace kv::engine {

class ISchemeInfo;

// The composition has one character rectangle per UTF-16 unit; longer compositions show their
// first kMaxCompositionUnits units.
inline constexpr int kMaxCompositionUnits = 172;

class CFTTextCompControl : public CFTBaseControl {
public:
    CFTTextCompControl(int type, int id);
    ~CFTTextCompControl() override;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int GetRect(Rect* out, int windowType) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    const Rect& TextRect() const { return m_textRect; }
    const Rect& CharRect(int i) const { return m_chars[static_cast<size_t>(i)]; }
    int UnitCount() const { return m_units; }
    IControl* Caret() const { return m_caret.get(); }
    IControl* KeyTip() const { return m_tip.get(); }
    // The font slot unit i of the last layout used.
    int UnitFont(int i) const { return m_fonts[static_cast<size_t>(i)]; }

private:
    ISchemeInfo* Scheme() const { return m_layout.scheme; }
    bool TipShown() const;

    TextReserves m_reserves;
    LayoutInputs m_layout;
    std::array<Rect, kMaxCompositionUnits> m_chars{};
    std::array<uint8_t, kMaxCompositionUnits> m_fonts{};
    int m_units = 0;  // units laid out by the last layout
    Rect m_textRect;
    std::unique_ptr<IControl> m_caret;
    std::unique_ptr<IControl> m_tip;
};

}  // namespace kv::engine
