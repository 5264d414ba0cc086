// The second candidate (page position 1), which can stand for a cloud candidate: depending on
// the cloud state it shows an icon in place of the text (waiting, failed, ...) or after it.
#pragma once

#include <array>
#include <memory>

#include "engine/cft_text_control.h"

namespace kv::engine {

inline constexpr int kCloudStateCount = 4;

class CFTCloudTextControl : public CFTTextControl {
public:
    using CFTTextControl::CFTTextControl;
    ~CFTCloudTextControl() override;

    int Load(RecordBytes record, SectionTable* table) override;
    int Layout(SkinLayoutContext* ctx) override;
    int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int Paint(gfx::Surface* surface, const Rect* clip) override;
    void Offset(int dx, int dy) override;

    const Rect& IconRect() const { return m_iconRect; }
    // The icon render of the cloud state the last layout used, or the text render.
    IRender* CurrentRender() const;

private:
    int CloudState() const;
    IRender* Icon(int state) const;
    void DrawIcon(gfx::Surface* surface, int state);

    std::array<std::unique_ptr<IRender>, kCloudStateCount> m_icons;
    int m_currentState = -1;  // -1: the text render
    Rect m_iconRect;
};

}  // namespace kv::engine
