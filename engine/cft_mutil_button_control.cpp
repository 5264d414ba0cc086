/*
 * Builds up to three image-set renders for a multi-state status button. SetState values from
 * kImageSet0 choose which set CurrentRender returns, and any other value is kept as an ordinary
 * button state. A button-up is handled here rather than by the base button: it sets the hover
 * state and asks for a full repaint.
 */
#include "engine/cft_mutil_button_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

int CFTMutilButtonControl::Load(RecordBytes record, SectionTable* table) {
    document::MultiStateButtonRecord rec;
    if (!platform::ByteReader(record).Read(0, rec)) return 0;
    KeepPlacement(rec.placement);
    EngineResources& res = EngineResources::Get();
    const Size frame{rec.placement.length, rec.placement.width};
    // The record has three image places; a larger count is held to them.
    const uint32_t n = std::min<uint32_t>(rec.imageCount, 3);
    for (uint32_t i = 0; i < n; ++i) {
        // A failed render leaves that set empty, and selecting it later makes CurrentRender return
        // null.
        auto render = CreateRender(m_type, table ? table->imagesInBlob : 0);
        if (!render) continue;
        const int slot = rec.imageSlot[i];
        if (slot >= 0 && slot < kImageSlotCount) res.LoadImageSlot(slot, table);
        render->LoadImage(slot, &frame);
        m_sets[i] = std::move(render);
    }
    m_current = 0;
    // Load fails unless the first image set exists, whatever the other sets hold.
    return m_sets[0] ? 1 : 0;
}

void CFTMutilButtonControl::SetState(int state) {
    // Example: kImageSet0 + 2 selects the third set and leaves the button state unchanged.
    if (state >= kImageSet0 && state < kImageSet0 + 3) {
        m_current = state - kImageSet0;
    } else {
        m_state = state;
    }
}

int CFTMutilButtonControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    if (msg != kMsgButtonUp) return CFTButtonControl::OnMouse(msg, x, y, keyState, hit);
    // A hidden button is never hit, whatever the message.
    if (const MouseHit h = HitTest(x, y, hit); h != MouseHit::kLive)
        return h == MouseHit::kMiss ? 0 : 1;
    // Releasing over the button puts it back in the hover state and repaints the whole window, not
    // just its own rectangle.
    m_state = kStateHover;
    hit->repaint = kRepaintAll;
    return 1;
}

}  // namespace kv::engine
