/*
 * Builds the one-window input window. Load reads the WindowHeader, puts its colours and background
 * into the shared EngineResources and loads every child from the directory at byte 48. Layout
 * sizes the window from the composition and the candidate list first. Only then does it place the
 * split line, the page buttons, the toolbox and the custom pictures against that size, between
 * ResetOverflow and ApplyOverflow. Mouse messages and painting go through the fixed rule and order
 * tables.
 */
#include "engine/cft_cand_normal_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

constexpr size_t kDirectoryOffset = 48;

// RouteMouse rules by child id: the page buttons carry the page commands, the toolbox the toolbox
// command with a hand cursor, and the composition and candidate list no command.
constexpr ChildMouseRule kNormalMouse[] = {
    {kNormalNextPageId, kCmdNextPage, true, true},
    {kNormalPrevPageId, kCmdPrevPage, true, true},
    {kNormalCandidatesId, 0, false, false, 0, false},
    {kNormalCompositionId, 0, false, false, 0, false},
    {kNormalToolboxId, kCmdToolbox, false, false, kCursorHand},
};

// Child ids in painting order: the split line first, then custom pictures 6 to 10 and the toolbox,
// then the page buttons, and the composition and candidates last.
constexpr int kPaintOrder[] = {2, 6, 7, 8, 9, 10, 5, 0, 1, 3, 4};

}  // namespace

int CFTCandNormalControl::Load(RecordBytes record, SectionTable* table) {
    document::WindowHeader header;
    // A record too short for the header fails with 0 before a render is created.
    if (!platform::ByteReader(record).Read(0, header)) return 0;
    const bool hasRender = CreateOwnRender(table);
    m_anchor = Point{header.textAnchorX, header.textAnchorY};
    m_grid = header.background;
    m_shadow = header.shadow;
    EngineResources& res = EngineResources::Get();
    // Colours are written only with a table, but the background slot is loaded either way.
    if (table) {
        res.SetColor(kColorCaret, header.caretColour);
        res.SetColor(kColorFocused, header.focusedCandidateColour);
        res.PutColor(kColorHint, header.hintColour);
    }
    if (header.backgroundSlot >= 0) res.LoadImageSlot(header.backgroundSlot, table);
    // When the pictures are not in the blob, the theme tint colour is set to 0.
    if (table && table->imagesInBlob == 0) res.SetColor(kColorThemeTint, 0);
    // The directory holds header.childCount entries, and this control takes all of them.
    LoadChildDirectory(record, kDirectoryOffset, header.childCount, 0, header.childCount, table);
    if (hasRender) m_render->LoadImage(header.backgroundSlot, nullptr);
    return hasRender ? 1 : 0;
}

int CFTCandNormalControl::Layout(SkinLayoutContext* ctx) {
    IControl* composition = Child(kNormalCompositionId);
    IControl* candidates = Child(kNormalCandidatesId);
    // Without a context or scheme, the two content children still get their Layout call, but the
    // window reports failure.
    if (!ctx || !ctx->schemeInfo) {
        if (composition) composition->Layout(ctx);
        if (candidates) candidates->Layout(ctx);
        return 0;
    }
    ISchemeInfo* scheme = ctx->schemeInfo;
    // The window is sized from its content; nothing of an earlier measure carries over.
    ctx->width = ctx->height = 0;
    int32_t compositionHeight = 0;
    Rect r;
    if (composition) {
        composition->Layout(ctx);
        composition->GetRect(&r, kWindowInput);
        ctx->width = r.Width();
        ctx->height = r.Height();
        compositionHeight = r.Height();
    }
    if (candidates) {
        candidates->Layout(ctx);
        candidates->GetRect(&r, kWindowInput);
        // The width is the wider of the two, and the height is the candidate list's bottom edge.
        // For example, a composition of 200x30 and a list at {0,30,180,90} give a 200x90 window.
        ctx->width = std::max(ctx->width, r.Width());
        ctx->height = r.bottom;
    }
    m_rect = Rect{0, 0, ctx->width, ctx->height};
    ctx->anchorX = m_anchor.x;
    ctx->anchorY = m_anchor.y;

    // The split line sits under the composition.
    if (IControl* line = Child(kNormalSplitLineId)) {
        // The split line is laid out against the composition's height alone; the full height is
        // restored afterwards.
        const int32_t height = ctx->height;
        ctx->height = compositionHeight;
        line->Layout(ctx);
        ctx->height = height;
    }
    // Overflow is collected only from the buttons and decorations that follow, then applied once.
    ctx->ResetOverflow();
    if (IControl* next = Child(kNormalNextPageId)) {
        // The page button's state comes from the scheme before layout, and its laid-out corner is
        // reported back in the context.
        next->SetState(scheme->GetNextPageState());
        next->Layout(ctx);
        next->GetRect(&r, kWindowInput);
        ctx->nextButtonX = r.left;
        ctx->nextButtonY = r.top;
    }
    if (IControl* prev = Child(kNormalPrevPageId)) {
        prev->SetState(scheme->GetPrevPageState());
        prev->Layout(ctx);
        prev->GetRect(&r, kWindowInput);
        ctx->prevButtonX = r.left;
        ctx->prevButtonY = r.top;
    }
    // Ids 5 to 10: the toolbox and the custom pictures.
    for (int id = kNormalToolboxId; id < kNormalSlotCount; ++id) {
        if (IControl* child = Child(id)) child->Layout(ctx);
    }
    ApplyOverflow(ctx);
    return 1;
}

int CFTCandNormalControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    return RouteMouse(msg, x, y, keyState, hit, kNormalMouse);
}

int CFTCandNormalControl::Paint(gfx::Surface* surface, const Rect* clip) {
    return PaintWithChildren(surface, clip, false, kPaintOrder);
}

// A null output yields 0.
int CFTCandNormalControl::GetTextAnchor(Point* out) {
    if (!out) return 0;
    *out = m_anchor;
    return 1;
}

}  // namespace kv::engine
