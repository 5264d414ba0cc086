// A container that only loads its picture and its children (ids 28..36); it neither lays them
// out nor paints them.
#pragma once

#include "engine/cft_container_control.h"

namespace kv::engine {

class CFTCandSingleControl : public CFTContainerControl {
public:
    CFTCandSingleControl(int type, int id) : CFTContainerControl(type, id, 28, 9) {}

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
};

}  // namespace kv::engine
