// What the containers share: child slots by id, the background nine-grid and shadow block, the
// hovered child, the overflow of the last layout, and mouse routing with hover tracking.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "document/records.h"
#include "engine/cft_base_control.h"
#include "engine/control_factory.h"

namespace kv::engine {

// How a container treats a child that handles a mouse message. The command (with the repaint
// and cursor below) is reported only while the child's state is neither disabled nor hidden.
struct ChildMouseRule {
    int id = 0;
    int command = 0;            // 0: the child reports its own commands
    bool buttonUpOnly = false;  // the command needs message 514
    bool repaintAll = false;    // with the command, repaint the whole window
    int cursor = 0;             // with the command, this cursor (0: as the child set it)
    bool tracksHover = true;    // the child becomes the hovered child
};

class CFTContainerControl : public CFTBaseControl {
public:
    // Slots hold ids firstId .. firstId + slotCount - 1.
    CFTContainerControl(int type, int id, int firstId, int slotCount);
    ~CFTContainerControl() override;

    int GetShadowMargins(Rect* out) override;

    IControl* Child(int id) const;
    int HoveredId() const { return m_hover; }
    const Rect& SavedOverflow() const { return m_overflow; }
    // The own rectangle grown by the overflow of the last layout: where the mouse counts.
    Rect HitArea() const;

protected:
    std::span<std::unique_ptr<IControl>> Slots() { return m_children; }
    // Loads the children listed in record (see LoadChildren); ids outside the slots are skipped.
    // totalCount is wide because the split parts add two 32-bit counts: a sum that does not fit
    // 32 bits loads nothing.
    bool LoadChildDirectory(RecordBytes record, size_t dirOffset, uint64_t totalCount,
                            uint32_t first, uint32_t count, SectionTable* table);
    // Moves the own rectangle and every child.
    void OffsetAll(int dx, int dy);
    // Saves the context's overflow; a positive left or top part moves everything right or down
    // and grows the context; a positive right or bottom part grows the context.
    void ApplyOverflow(SkinLayoutContext* ctx);
    // The container mouse rule: outside the own rectangle grown by the saved overflow, the
    // hovered child is reset; inside, children are offered the message in order.
    int RouteMouse(int msg, int x, int y, int keyState, SkinHitResult* hit,
                   std::span<const ChildMouseRule> order);
    // Paints the background nine-grid of the own rectangle (only inside the clip when asked).
    void PaintBackground(gfx::Surface* surface, const Rect* clip, bool onlyInsideClip);
    // Paints the background, then the children of the listed ids in that order; 0 without a
    // render.
    int PaintWithChildren(gfx::Surface* surface, const Rect* clip, bool onlyInsideClip,
                          std::span<const int> order);

    std::vector<std::unique_ptr<IControl>> m_children;
    int m_firstId;
    int m_hover = -1;
    Rect m_overflow;  // left, top, right, bottom parts of the last layout's overflow
    document::NineGrid m_grid{};
    document::ShadowBlock m_shadow{};

private:
    void ResetHover(int newHover, SkinHitResult* hit);
};

}  // namespace kv::engine
