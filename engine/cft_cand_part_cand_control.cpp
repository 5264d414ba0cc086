/*
 * The candidate half of the split window. Load reads the split header's candidate fields and takes
 * this part's entries from the directory at byte 80, which it shares with the composition part.
 * Layout treats the context's height on entry as the part's top. Page buttons and pictures are
 * laid out at the part's own origin, then moved down by that base. The context leaves with the
 * window's total height and the wider of the two parts' widths.
 */
#include "engine/cft_cand_part_cand_control.h"

#include <algorithm>

#include "engine/engine_resources.h"
#include "engine/scheme_info.h"
#include "engine/section_table.h"
#include "platform/byte_reader.h"

namespace kv::engine {

namespace {

constexpr size_t kDirectoryOffset = 80;

// The page buttons carry the page commands; the candidate list has no command.
constexpr ChildMouseRule kCandMouse[] = {
    {kPartNextPageId, kCmdNextPage, true, true},
    {kPartPrevPageId, kCmdPrevPage, true, true},
    {kPartCandFirstId, 0, false, false, 0, false},
};

// Custom pictures 22 to 26 first, then the page buttons, with the candidate list (19) last.
constexpr int kPaintOrder[] = {22, 23, 24, 25, 26, 20, 21, 19};

}  // namespace

int CFTCandPartCandControl::Load(RecordBytes record, SectionTable* table) {
    document::SplitWindowHeader header;
    if (!platform::ByteReader(record).Read(0, header)) return 0;
    const bool hasRender = CreateOwnRender(table);
    m_grid = header.candidateBackground;
    m_shadow = header.candidateShadow;
    EngineResources& res = EngineResources::Get();
    if (table) {
        res.SetColor(kColorFocused, header.focusedCandidateColour);
        res.PutColor(kColorHint, header.hintColour);
    }
    if (header.candidateBackgroundSlot >= 0)
        res.LoadImageSlot(header.candidateBackgroundSlot, table);
    if (table && table->imagesInBlob == 0) res.SetColor(kColorThemeTint, 0);
    // The total is both parts' counts added in 64 bits. This part reads the candidateChildCount
    // entries that follow the composition part's.
    LoadChildDirectory(record, kDirectoryOffset,
                       uint64_t(header.compositionChildCount) + header.candidateChildCount,
                       header.compositionChildCount, header.candidateChildCount, table);
    if (hasRender) m_render->LoadImage(header.candidateBackgroundSlot, nullptr);
    return hasRender ? 1 : 0;
}

int CFTCandPartCandControl::Layout(SkinLayoutContext* ctx) {
    if (!ctx || !ctx->schemeInfo) return 0;
    ISchemeInfo* scheme = ctx->schemeInfo;
    // For example, a 30-pixel composition plus the 3-pixel gap gives a base of 33.
    const int32_t base = ctx->height;
    const int32_t compositionWidth = ctx->width;
    Rect r;
    if (IControl* list = Child(kPartCandFirstId)) {
        list->Layout(ctx);
        list->GetRect(&r, kWindowInput);
    } else {
        r = Rect{0, base, 0, base};
    }
    // For example, a 180x60 list at base 33 gives {0,33,180,93}.
    m_rect = Rect{0, base, r.Width(), base + r.Height()};
    // The context is narrowed to the part's own size so the children lay out relative to it.
    ctx->width = r.Width();
    ctx->height = r.Height();
    ctx->ResetOverflow();

    if (IControl* next = Child(kPartNextPageId)) {
        next->SetState(scheme->GetNextPageState());
        next->Layout(ctx);
        // Moved down before its corner is read, so the context receives window coordinates.
        next->Offset(0, base);
        next->GetRect(&r, kWindowInput);
        ctx->nextButtonX = r.left;
        ctx->nextButtonY = r.top;
    }
    if (IControl* prev = Child(kPartPrevPageId)) {
        prev->SetState(scheme->GetPrevPageState());
        prev->Layout(ctx);
        prev->Offset(0, base);
        prev->GetRect(&r, kWindowInput);
        ctx->prevButtonX = r.left;
        ctx->prevButtonY = r.top;
    }
    // Ids 22 to 26: the custom pictures.
    for (int id = kPartPrevPageId + 1; id < kPartCandFirstId + kPartCandSlotCount; ++id) {
        if (IControl* child = Child(id)) {
            child->Layout(ctx);
            child->Offset(0, base);
        }
    }
    ApplyOverflow(ctx);
    // Continuing the example, the height becomes 60 + 33 = 93 and the width max(180, 200) = 200.
    ctx->height += base;
    ctx->width = std::max(ctx->width, compositionWidth);
    return 1;
}

int CFTCandPartCandControl::OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) {
    return RouteMouse(msg, x, y, keyState, hit, kCandMouse);
}

int CFTCandPartCandControl::Paint(gfx::Surface* surface, const Rect* clip) {
    return PaintWithChildren(surface, clip, true, kPaintOrder);
}

}  // namespace kv::engine
