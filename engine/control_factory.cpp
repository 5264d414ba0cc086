/*
 * Maps the type numbers stored in a skin's child directories to control classes and to the record
 * length each class reads, and uses both to build a container's children. LoadChildren first
 * checks the whole directory against the container's record. Then, for each entry, it picks a slot
 * by id and checks that the child's record fits. It creates the control with CreateControl and
 * hands it a record view, or an empty one when RecordSizeForType gives 0. A slot that is already
 * filled is never overwritten, so the first entry for an id wins.
 */
#include "engine/control_factory.h"

#include "engine/cft_button_control.h"
#include "engine/cft_cand_normal_control.h"
#include "engine/cft_cand_part_cand_control.h"
#include "engine/cft_cand_part_comp_control.h"
#include "engine/cft_cand_part_control.h"
#include "engine/cft_cand_single_control.h"
#include "engine/cft_cand_tip_control.h"
#include "engine/cft_cloud_text_control.h"
#include "engine/cft_comp_tip_control.h"
#include "engine/cft_fix_text_control.h"
#include "engine/cft_image_control.h"
#include "engine/cft_mutil_button_control.h"
#include "engine/cft_split_line_control.h"
#include "engine/cft_state_control.h"
#include "engine/cft_text_cand_control.h"
#include "engine/cft_text_comp_control.h"
#include "engine/cft_text_control.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

// The type is passed on to the control, so types 11 and 12 both build a CFTButtonControl that
// still knows which of the two it is.
std::unique_ptr<IControl> CreateControl(int type, int id) {
    switch (type) {
        case 0:
            return std::make_unique<CFTCandNormalControl>(type, id);
        case 1:
            return std::make_unique<CFTCandPartControl>(type, id);
        case 2:
            return std::make_unique<CFTCandPartCompControl>(type, id);
        case 3:
            return std::make_unique<CFTCandPartCandControl>(type, id);
        case 6:
            return std::make_unique<CFTTextControl>(type, id);
        case 7:
            return std::make_unique<CFTTextCompControl>(type, id);
        case 8:
            return std::make_unique<CFTTextCandControl>(type, id);
        case 9:
            return std::make_unique<CFTCloudTextControl>(type, id);
        case 10:
            return std::make_unique<CFTFixTextControl>(type, id);
        case 18:
            return std::make_unique<CFTCompTipControl>(type, id);
        case 19:
            return std::make_unique<CFTCandTipControl>(type, id);
        case 4:
            return std::make_unique<CFTCandSingleControl>(type, id);
        case 5:
            return std::make_unique<CFTStateControl>(type, id);
        case 11:
        case 12:
            return std::make_unique<CFTButtonControl>(type, id);
        case 13:
            return std::make_unique<CFTMutilButtonControl>(type, id);
        case 14:
            return std::make_unique<CFTImageControl>(type, id);
        case 15:
            return std::make_unique<CFTSplitLineControl>(type, id);
        default:
            return nullptr;  // 16, 17 and anything above 19
    }
}

// Types 6, 9, 10, 18 and 19 make controls but return 0 here, so LoadChildren gives them an empty
// view. A non-zero size is a minimum: the view after the offset may be longer.
size_t RecordSizeForType(int type) {
    switch (type) {
        case 0:
            return 48;  // WindowHeader
        case 1:
        case 2:
        case 3:
            return 80;  // SplitWindowHeader (each part reads its half of the whole)
        case 4:
            return 44;  // image slot at +36, child count at +40
        case 5:
            return 36;  // StatusBarHeader
        case 7:
        case 8:
            return 156;  // TextAreaRecord
        case 11:
        case 12:
            return 84;  // ButtonRecord
        case 13:
            return 92;  // MultiStateButtonRecord
        case 14:
            return 16;  // ImageRecord
        case 15:
            return 32;  // SplitLineRecord
        default:
            return 0;  // reads no record
    }
}

bool LoadChildren(RecordBytes record, const ChildDirectory& dir,
                  std::span<std::unique_ptr<IControl>> slots, SectionTable* table) {
    constexpr size_t kEntry = 12;
    // Written as count > totalCount - first, after first <= totalCount is known, so first + count
    // cannot wrap. For example, totalCount 4 and first 1 pass with count 3 and fail with count 4.
    if (dir.count > slots.size() || dir.first > dir.totalCount ||
        dir.count > dir.totalCount - dir.first) {
        return false;
    }
    // Each entry is 12 bytes: id (16 bits), type (16 bits) and record offset (32 bits) are read,
    // and the last four bytes are not. Record offsets count from the end of all totalCount
    // entries, not just this container's share.
    const size_t dirBytes = static_cast<size_t>(dir.totalCount) * kEntry;
    if (!platform::RangeFits(record.size(), dir.dirOffset, dirBytes)) return false;
    const size_t recordsStart = dir.dirOffset + dirBytes;

    for (uint32_t i = dir.first; i < dir.first + dir.count; ++i) {
        const uint8_t* e = record.data() + dir.dirOffset + static_cast<size_t>(i) * kEntry;
        const int id = platform::LoadU16(e);
        const int type = platform::LoadU16(e + 2);
        const uint32_t offset = platform::LoadU32(e + 4);
        // Ids map to slots by subtracting firstId; for example, firstId 19 with three slots
        // accepts only ids 19, 20 and 21.
        if (id < dir.firstId || id - dir.firstId >= static_cast<int>(slots.size())) continue;
        auto& slot = slots[static_cast<size_t>(id - dir.firstId)];
        if (slot) continue;
        const size_t need = RecordSizeForType(type);
        // RangeFits guarantees recordsStart is within the record, so this subtraction cannot wrap.
        // An offset equal to the remaining length gives an empty view, which only a zero-size type
        // accepts.
        if (offset > record.size() - recordsStart) continue;
        RecordBytes childRecord = record.subspan(recordsStart + offset);
        if (childRecord.size() < need) continue;
        std::unique_ptr<IControl> child = CreateControl(type, id);
        if (!child) continue;
        // A zero-size type gets an empty view rather than the rest of the record from its offset.
        child->Load(need ? childRecord : RecordBytes{}, table);
        slot = std::move(child);
    }
    return true;
}

}  // namespace kv::engine
