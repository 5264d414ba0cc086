// The base of every engine control: a rectangle, an owned render, the factory type and the id
// (its slot in its container), with the default behaviour of each IControl operation.
#pragma once

#include <memory>

#include "engine/control.h"
#include "engine/render.h"

namespace kv::engine {

class CFTBaseControl : public IControl {
public:
    CFTBaseControl(int type, int id) : m_type(type), m_id(id) {}
    ~CFTBaseControl() override;

    int Layout(SkinLayoutContext* ctx) override;
    int GetRect(Rect* out, int windowType) override;
    int SetRect(const Rect* r) override;
    int GetState() override;
    void SetState(int state) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    int Load(RecordBytes record, SectionTable* table) override;
    int GetTextAnchor(Point* out) override;
    void Offset(int dx, int dy) override;
    int GetShadowMargins(Rect* out) override;

    int Type() const { return m_type; }
    int Id() const { return m_id; }
    const Rect& RectRef() const { return m_rect; }
    IRender* Render() const { return m_render.get(); }
    // Gives the control a render it was not loaded with (the caret, for one).
    void AttachRender(std::unique_ptr<IRender> render) { m_render = std::move(render); }

protected:
    // Creates the render for this control's type through the render factory (imagesInBlob of
    // the table, 0 without one). True when there is one.
    bool CreateOwnRender(const SectionTable* table);
    // The paint rule: with a clip, draw only when the rectangle lies entirely inside it.
    bool InsideClip(const Rect* clip) const { return !clip || m_rect.Inside(*clip); }

    Rect m_rect;
    std::unique_ptr<IRender> m_render;
    int m_type;
    int m_id;
};

}  // namespace kv::engine
