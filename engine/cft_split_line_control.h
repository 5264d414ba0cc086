// The line between composition and candidates: a nine-grid picture, or a 1-pixel frame in
// colour slot 5 when the record names no picture.
#pragma once

#include "document/records.h"
#include "engine/cft_base_control.h"

namespace kv::engine {

class CFTSplitLineControl : public CFTBaseControl {
public:
    using CFTBaseControl::CFTBaseControl;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;

private:
    document::SplitLineRecord m_record{};
    bool m_drawnLine = false;
};

}  // namespace kv::engine
