// A picture placed by its Placement: toolbox, custom pictures, and the caret (id 56, which has
// no picture and draws a 1-pixel frame in its colour instead).
#pragma once

#include "document/records.h"
#include "engine/cft_base_control.h"

namespace kv::engine {

inline constexpr int kCaretId = 56;

class CFTImageControl : public CFTBaseControl {
public:
    using CFTBaseControl::CFTBaseControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;

private:
    document::Placement m_placement{};
};

}  // namespace kv::engine
