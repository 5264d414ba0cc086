/*
 * Builds the status bar container. Load reads the header, the children and the background, then
 * SizeAndPlace works out the bar size from the number of loaded cell children and lays every child
 * out once against that size. Later calls to Layout only switch the image sets of the mode buttons
 * from the current status flags and report the bar size grown by the saved overflow. Mouse
 * messages go through RouteMouse in kStatusMouse order, and painting draws the background, then
 * the children from the highest id down to the first.
 */
#include "engine/cft_state_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

// Byte offset of the child directory inside the status bar record.
constexpr size_t kDirectoryOffset = 36;

// Mouse order of the status buttons and the command each reports.
constexpr ChildMouseRule kStatusMouse[] = {
    {38, 21}, {39, 22}, {40, 23}, {41, 24}, {48, 20}, {47, 25},
    {43, 26}, {44, 27}, {46, 28}, {42, 29}, {45, 30}, {54, 31},
};

// Clamping to half the 32-bit range keeps the sum of two clamped values inside int32.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

int CFTStateControl::Load(RecordBytes record, SectionTable* table) {
    document::StatusBarHeader header;
    if (!platform::ByteReader(record).Read(0, header)) return 0;
    const bool hasRender = CreateOwnRender(table);
    // The first 12 bytes are both the size mode with the margins and the background nine-grid.
    platform::ByteReader(record).Read(0, m_grid);
    m_shadow = header.shadow;
    m_cellWidth = header.width;
    m_cellHeight = header.height;
    if (header.backgroundSlot >= 0) {
        EngineResources::Get().LoadImageSlot(header.backgroundSlot, table);
    }
    // The result is ignored, so children that fail to load just leave empty slots and the bar
    // still loads.
    LoadChildDirectory(record, kDirectoryOffset, header.childCount, 0, header.childCount, table);
    if (hasRender) m_render->LoadImage(header.backgroundSlot, nullptr);
    // Sizing must come after the children are loaded, because the cell count depends on which
    // slots are filled.
    SizeAndPlace(table && table->verticalStatusBar);
    return hasRender ? 1 : 0;
}

void CFTStateControl::SizeAndPlace(bool verticalBar) {
    int64_t width = m_cellWidth, height = m_cellHeight;
    // Stretch mode 1 sizes the bar by its cell count. Any other mode keeps the header's width and
    // height.
    if (m_grid.stretchMode == 1) {
        // Buttons and custom pictures each take one cell less the margins; the logo does not.
        int64_t cells = 0;
        for (int id = kStatusFirstId; id < kStatusLogoId; ++id) {
            if (Child(id)) ++cells;
        }
        if (verticalBar) {
            height = m_grid.stretchTop +
                     cells * (int64_t(m_cellHeight) - m_grid.stretchTop - m_grid.stretchBottom) +
                     m_grid.stretchBottom;
        } else {
            // Example: a horizontal bar with cell width 24, left and right stretch 4 and 3, and 5
            // cells is 4 + 5 * (24 - 4 - 3) + 3 = 92 wide.
            width = m_grid.stretchLeft +
                    cells * (int64_t(m_cellWidth) - m_grid.stretchLeft - m_grid.stretchRight) +
                    m_grid.stretchRight;
        }
    }
    m_rect = Rect{0, 0, Clamp32(width), Clamp32(height)};

    // Children are laid out against a fresh context, so their overflow is gathered here rather
    // than in a caller's context.
    SkinLayoutContext ctx;
    ctx.width = m_rect.right;
    ctx.height = m_rect.bottom;
    for (auto& child : m_children) {
        if (child) child->Layout(&ctx);
    }
    m_overflow = Rect{ctx.overflowLeft, ctx.overflowTop, ctx.overflowRight, ctx.overflowBottom};
    // Only the content moves here. The reported size grows with the overflow later, in Layout.
    if (m_overflow.left > 0 || m_overflow.top > 0) OffsetAll(m_overflow.left, m_overflow.top);
}

int CFTStateControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx) return 0;
    const StatusFlags f = ctx->GetStatusFlags();
    // Ids without a loaded child are skipped, so a skin that lacks a mode button still lays out.
    const auto set = [this](int id, int state) {
        if (IControl* c = Child(id)) c->SetState(state);
    };
    set(38, kImageSet0 + (f.capsLock ? 2 : f.chineseMode ? 0 : 1));
    set(39, kImageSet0 + (f.fullWidth ? 1 : 0));
    set(40, kImageSet0 + (f.chinesePunctuation ? 0 : 1));
    set(47, kImageSet0 + (f.traditional ? 1 : 0));
    set(46, kImageSet0 + (f.fullPinyin ? 0 : 1));
    // The reported size is the bar plus the overflow on each side saved by SizeAndPlace. The
    // children are not laid out again.
    ctx->width = Clamp32(int64_t(m_rect.Width()) + m_overflow.left + m_overflow.right);
    ctx->height = Clamp32(int64_t(m_rect.Height()) + m_overflow.top + m_overflow.bottom);
    return 1;
}

int CFTStateControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    return RouteMouse(msg, x, y, keyState, hit, kStatusMouse);
}

int CFTStateControl::Paint(gfx::Surface* surface, const Rect* clip) {
    if (!m_render) return 0;
    PaintBackground(surface, clip, true);
    // Children are painted from the highest id down, so where they overlap, lower ids end up drawn
    // on top.
    for (int id = kStatusFirstId + kStatusSlotCount - 1; id >= kStatusFirstId; --id) {
        if (IControl* c = Child(id)) c->Paint(surface, clip);
    }
    return 1;
}

}  // namespace kv::engine
