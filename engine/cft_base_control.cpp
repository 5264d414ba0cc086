/*
 * Default behaviour of a skin control, which holds a rectangle and a render. Layout and state do
 * nothing. A mouse hit is any point inside the rectangle. Painting succeeds only when a render
 * exists and InsideClip accepts the clip, and loading succeeds only when a render can be made for
 * the control's type.
 */
#include "engine/cft_base_control.h"

#include "engine/section_table.h"

namespace kv::engine {

CFTBaseControl::~CFTBaseControl() = default;

int CFTBaseControl::Layout(SkinLayoutContext*) {
    return 0;
}

int CFTBaseControl::GetRect(Rect* out, int) {
    if (!out) return 0;
    *out = m_rect;
    return 1;
}

int CFTBaseControl::SetRect(const Rect* r) {
    if (!r) return 0;
    m_rect = *r;
    return 1;
}

int CFTBaseControl::GetState() {
    return 0;
}

void CFTBaseControl::SetState(int) {}

int CFTBaseControl::OnMouse(int, int x, int y, int, SkinHitResult*) {
    return m_rect.Contains(x, y) ? 1 : 0;
}

int CFTBaseControl::Paint(gfx::Surface*, const Rect* clip) {
    return m_render && InsideClip(clip) ? 1 : 0;
}

int CFTBaseControl::Load(RecordBytes, SectionTable* table) {
    return CreateOwnRender(table) ? 1 : 0;
}

int CFTBaseControl::GetTextAnchor(Point* out) {
    if (!out) return 0;
    *out = Point{};
    return 1;
}

void CFTBaseControl::Offset(int dx, int dy) {
    m_rect.Move(dx, dy);
}

int CFTBaseControl::GetShadowMargins(Rect* out) {
    if (!out) return 0;
    *out = Rect{};
    return 1;
}

bool CFTBaseControl::CreateOwnRender(const SectionTable* table) {
    // Without a section table, the render is made with 0 for imagesInBlob.
    m_render = CreateRender(m_type, table ? table->imagesInBlob : 0);
    return m_render != nullptr;
}

}  // namespace kv::engine
