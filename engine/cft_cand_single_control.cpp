/*
 * Reads the picture slot at byte 36 and the child count at byte 40, loads that picture into the
 * shared resources and the children from the directory at byte 44. Layout does nothing and
 * succeeds.
 */
#include "engine/cft_cand_single_control.h"

#include "engine/engine_resources.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {
constexpr size_t kImageSlotOffset = 36;
constexpr size_t kChildCountOffset = 40;
constexpr size_t kDirectoryOffset = 44;
}  // namespace

int CFTCandSingleControl::Load(RecordBytes record, SectionTable* table) {
    int32_t slot = 0;
    uint32_t count = 0;
    const platform::ByteReader r(record);
    // A record too short for either field fails with 0 before a render is created.
    if (!r.I32(kImageSlotOffset, slot) || !r.U32(kChildCountOffset, count)) {
        return 0;
    }
    const bool hasRender = CreateOwnRender(table);
    if (slot >= 0) EngineResources::Get().LoadImageSlot(slot, table);
    LoadChildDirectory(record, kDirectoryOffset, count, 0, count, table);
    return hasRender ? 1 : 0;
}

int CFTCandSingleControl::Layout(SkinLayoutContext*) {
    return 1;
}

}  // namespace kv::engine
