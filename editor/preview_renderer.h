// Drawing the live preview: the composition image of the tab's preview sheet, drawn by the skin
// engine from the document's last skin image, and its blending onto the canvas.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include "engine/control.h"
#include "engine/gfx/surface.h"

namespace kv::pages {
class IStatusPage;
}

namespace kv::editor {

struct PreviewScene {
    int tab = 0;
    int checkStep = 0;
    bool splitHorizontal = false;  // tab 3 uses the split background
    bool splitVertical = false;    // tab 4 uses the split background
    pages::IStatusPage* statusPage = nullptr;  // draws check step 1
};

class PreviewRenderer {
public:
    // The engine target and the composition image: as wide as the screen and twice as high.
    // Re-created only when that size changes.
    void EnsureSurfaces(QSize screen);
    QSize SurfaceSize() const { return {m_composition.Width(), m_composition.Height()}; }

    // Draws the scene's sheet into the composition image, re-sending the document's last skin
    // image for every layout (nothing is rebuilt). Returns the content size.
    QSize Render(const PreviewScene& scene);

    const gfx::Surface& Composition() const { return m_composition; }
    // Where the status bar sat in the last drawing of tab 0 (empty when none was drawn).
    QSize LastStatusBarSize() const { return m_lastStatusBar; }

private:
    gfx::Surface m_engineTarget;
    gfx::Surface m_composition;
    engine::SkinLayoutContext m_inputContext;
    engine::SkinLayoutContext m_statusContext;
    QSize m_lastStatusBar;
};

// Source-over with per-pixel opacity of the composition's premultiplied pixels onto canvas,
// taking the composition from offset; one pixel to one pixel, no scaling. Pixels outside the
// composition leave the canvas as it is.
void BlendComposition(QImage& canvas, const gfx::Surface& composition, QPoint offset);

}  // namespace kv::editor
