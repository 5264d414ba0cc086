// Drawing the live preview: the composition image of the tab's preview sheet, drawn by the skin
// engine from the document's last skin image, and its blending onto the canvas.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>

#include "engine/gfx/surface.h"

namespace kv::pages {
class IStatusPage;
}

namespace kv::editor {

struct PreviewScene {
    int tab = 0;
    int checkStep = 0;
    bool splitHorizontal = false;              // tab 3 uses the split background
    bool splitVertical = false;                // tab 4 uses the split background
    pages::IStatusPage* statusPage = nullptr;  // draws check step 1
};

class PreviewRenderer {
public:
    // The engine target and the composition image: at most as wide as the screen and twice as
    // high, the width only as far as a sheet has needed. Re-created when the screen's size
    // changes. Only the rows a sheet draws ever take memory.
    void EnsureSurfaces(QSize screen);
    QSize SurfaceSize() const { return {m_composition.Width(), m_composition.Height()}; }

    // Draws the scene's sheet into the composition image, re-sending the document's last skin
    // image for every layout (nothing is rebuilt). Returns the content size. When neither the
    // scene nor the skin image has changed since the last call, the composition is kept as it
    // is: the same skin image always draws the same sheet.
    QSize Render(const PreviewScene& scene);
    // How many times Render has drawn the sheet rather than kept it.
    uint64_t DrawCount() const { return m_drawCount; }

    const gfx::Surface& Composition() const { return m_composition; }
    // Where the last Render may have drawn; the composition is transparent everywhere else.
    const gfx::Rect& Drawn() const { return m_drawn; }

private:
    void Allocate(int width);
    static bool StatusPageDraws(const PreviewScene& scene);
    // Draws the scene's sheet; reachedEdge tells whether it reached the surfaces' right edge.
    QSize Draw(const PreviewScene& scene, bool split, bool& reachedEdge);

    // What the composition was last drawn from.
    struct SheetKey {
        int tab = -1;
        int checkStep = 0;
        bool split = false;
        uint64_t blobId = 0;
        QSize content;
        bool operator==(const SheetKey&) const = default;
    };

    QSize m_limit;
    gfx::Surface m_engineTarget;
    gfx::Surface m_composition;
    gfx::Rect m_drawn;
    std::optional<SheetKey> m_last;
    uint64_t m_drawCount = 0;
};

// Source-over of the composition's premultiplied pixels onto a painter's device of the given
// size, taking the composition from offset; one pixel to one pixel, no scaling. Only the drawn
// part (the composition's only non-transparent part) is read. The painter's source-over gives
// what the sheet's BlendOver gives for validly premultiplied pixels over the preview's
// backgrounds, whose channels are all 0 or 255; over other colours it may differ by one.
void DrawComposition(QPainter& painter, QSize canvas, const gfx::Surface& composition,
                     QPoint offset, const gfx::Rect& drawn);

}  // namespace kv::editor
