// The four render classes and their common base.
#pragma once

#include <memory>

#include "engine/bitmap.h"
#include "engine/render.h"

namespace kv::engine {

// Holds the decoded picture and the colour slot; every drawing operation fails here.
class CFTBaseRender : public IRender {
public:
    int LoadImage(int slot, const Size* frame) override;
    int SetFontIndex(int fontSlot) override;
    int SetColorIndex(int colorSlot) override;
    int GetColorIndex() override;
    int DrawImage(gfx::Surface* s, const Rect& r, int frame) override;
    int DrawNineGrid(gfx::Surface* s, const Rect& r, const document::NineGrid& g) override;
    int DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                 uint32_t flags) override;
    int MeasureText(gfx::Surface* s, const char16_t* text, int length, Size* out) override;
    int DrawFrame(gfx::Surface* s, const Rect& r) override;
    int DrawTinted(gfx::Surface* s, const Rect& r, int colorSlot) override;
    int GetImageSize(Size* out) override;
    // The array parameter decays to a pointer; the count of 3 is not enforced by the compiler.
    int DrawArrow(gfx::Surface* s, const Rect& r, const Point points[3], int state) override;
    int DrawRoundFrame(gfx::Surface* s, const Rect& r) override;

    // The pointer is owned by m_image and stays valid only while this render holds it.
    const Bitmap* Image() const { return m_image.get(); }

protected:
    // Shared ownership of a const bitmap, so the same decoded picture can be held by several
    // owners.
    std::shared_ptr<const Bitmap> m_image;
    int m_colorSlot = -1;
};

// Overrides only the picture operations; font, text, measuring, arrow and round frame fall back to
// the base.
class CFTImageRender : public CFTBaseRender {
public:
    int DrawImage(gfx::Surface* s, const Rect& r, int frame) override;
    int DrawNineGrid(gfx::Surface* s, const Rect& r, const document::NineGrid& g) override;
    int DrawFrame(gfx::Surface* s, const Rect& r) override;
    int DrawTinted(gfx::Surface* s, const Rect& r, int colorSlot) override;
};

// Overrides the font slot and the text operations; drawing pictures, frames and arrows falls back
// to the base.
class CFTTextRender : public CFTBaseRender {
public:
    int SetFontIndex(int fontSlot) override;
    int DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                 uint32_t flags) override;
    int MeasureText(gfx::Surface* s, const char16_t* text, int length, Size* out) override;

protected:
    // Separate from the font slot of CFTTipRender, which declares its own.
    int m_fontSlot = -1;
};

// A horizontal strip of state frames, each frame width wide.
class CFTButtonRender : public CFTBaseRender {
public:
    // m_frames is private, so only these three overrides can change it from 0.
    int LoadImage(int slot, const Size* frame) override;
    int DrawImage(gfx::Surface* s, const Rect& r, int frame) override;
    int DrawArrow(gfx::Surface* s, const Rect& r, const Point points[3], int state) override;

    // 0 until this class sets it.
    int FrameCount() const { return m_frames; }

private:
    int m_frames = 0;
};

// Has no MeasureText override, so measuring text here uses the base version.
class CFTTipRender : public CFTBaseRender {
public:
    int SetFontIndex(int fontSlot) override;
    int DrawText(gfx::Surface* s, const Rect& r, const char16_t* text, int length,
                 uint32_t flags) override;
    int DrawFrame(gfx::Surface* s, const Rect& r) override;
    int DrawRoundFrame(gfx::Surface* s, const Rect& r) override;

private:
    int m_fontSlot = -1;
};

}  // namespace kv::engine
