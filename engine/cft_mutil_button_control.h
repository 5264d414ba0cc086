// A status button with up to three pictures (image sets), each a strip of state frames.
// SetState 5, 6, 7 choose the image set; other values are button states.
#pragma once

#include <array>
#include <memory>

#include "engine/cft_button_control.h"

namespace kv::engine {

class CFTMutilButtonControl : public CFTButtonControl {
public:
    using CFTButtonControl::CFTButtonControl;

    int Load(RecordBytes record, SectionTable* table) override;
    void SetState(int state) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;

    // The image set in use (0..2).
    int ImageSet() const { return m_current; }

protected:
    IRender* CurrentRender() const override { return m_sets[static_cast<size_t>(m_current)].get(); }

private:
    std::array<std::unique_ptr<IRender>, 3> m_sets;
    int m_current = 0;
};

}  // namespace kv::engine
