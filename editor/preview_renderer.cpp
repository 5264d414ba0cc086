#include "editor/preview_renderer.h"

#include <algorithm>

#include "document/skin_document.h"
#include "engine/input_skin.h"
#include "pages/idlg.h"
#include "scenes/preview_sheet.h"

namespace kv::editor {

namespace {

// Most sheets are narrower than this. The surfaces start at this width and widen to the screen's
// only for a sheet that reaches their right edge: a narrower row of pixels spreads what a sheet
// draws over fewer memory pages.
constexpr int kFirstWidth = 512;

}  // namespace

void PreviewRenderer::EnsureSurfaces(QSize screen) {
    const QSize limit(std::max(screen.width(), 1), std::max(screen.height(), 1) * 2);
    if (m_composition.IsValid() && limit == m_limit) return;
    m_limit = limit;
    Allocate(std::min(limit.width(), kFirstWidth));
}

void PreviewRenderer::Allocate(int width) {
    m_engineTarget = gfx::Surface(width, m_limit.height());
    m_composition = gfx::Surface(width, m_limit.height());
    m_drawn = gfx::Rect{};
    m_last.reset();
}

QSize PreviewRenderer::Render(const PreviewScene& scene) {
    if (!m_composition.IsValid()) EnsureSurfaces(QSize(1920, 1080));
    document::SkinDocument& doc = document::GetSkinDocument();
    const bool split =
        scene.tab == pages::kTabVertical ? scene.splitVertical : scene.splitHorizontal;
    // The status page's scenes come from the page, not from the skin image alone.
    const bool fromSkinImage = scene.tab != pages::kTabStatus && !StatusPageDraws(scene);
    SheetKey key{scene.tab, scene.checkStep, split, doc.LastBlobId(), {}};
    if (fromSkinImage && m_last && doc.LastBlobId() != 0) {
        key.content = m_last->content;
        if (key == *m_last) return m_last->content;
    }
    m_last.reset();
    ++m_drawCount;
    // Only what the last sheet drew needs clearing; the rest has stayed transparent.
    m_composition.ResetClipBox();
    if (scene.tab == pages::kTabStatus) {
        // The status page draws its own picture there; the canvas is hidden.
        m_composition.Fill(m_drawn, 0);
        m_drawn = gfx::Rect{};
        return {};
    }
    // The status page may draw anywhere, and tells only the size of its bar: it gets the whole
    // width at once.
    if (StatusPageDraws(scene) && m_composition.Width() < m_limit.width()) {
        Allocate(m_limit.width());
    }
    bool reachedEdge = false;
    const QSize size = Draw(scene, split, reachedEdge);
    // What reached the right edge may have been cut there: the surfaces widen to the screen's
    // width, once, and the sheet is drawn again.
    if (reachedEdge && m_composition.Width() < m_limit.width()) {
        Allocate(m_limit.width());
        return Render(scene);
    }
    if (fromSkinImage) {
        // A skin image built while drawing (there was none) is the one drawn.
        key.blobId = doc.LastBlobId();
        key.content = size;
        m_last = key;
    }
    return size;
}

bool PreviewRenderer::StatusPageDraws(const PreviewScene& scene) {
    return scene.tab == pages::kTabCheck && scene.checkStep == scenes::kStatusCheckStep &&
           scene.statusPage;
}

QSize PreviewRenderer::Draw(const PreviewScene& scene, bool split, bool& reachedEdge) {
    if (StatusPageDraws(scene)) {
        m_composition.Fill(m_drawn, 0);
        // The page may draw anywhere in it.
        m_drawn = m_composition.Bounds();
        const QSize drawn = scene.statusPage->DrawStatusCheckScene(m_composition);
        // A status page that cannot draw the scene leaves it to the sheet's plain status bar.
        if (drawn.isValid()) return drawn;
    }
    const int edge = m_composition.Width();
    scenes::SheetRequest request;
    request.tab = scene.tab;
    request.checkStep = scene.checkStep;
    request.splitBackground = split;
    // Every layout of one paint is drawn from the skin image already built: re-sent with its
    // window mode, never rebuilt; the sample input is the default scene or the check step's.
    const engine::Size content =
        scenes::DrawPreviewSheet(document::GetSkinDocument(), engine::GetInputSkin(), request,
                                 m_engineTarget, m_composition, &m_drawn);
    reachedEdge = m_drawn.right >= edge;
    return QSize(content.cx, content.cy);
}

void DrawComposition(QPainter& painter, QSize canvas, const gfx::Surface& composition,
                     QPoint offset, const gfx::Rect& drawn) {
    if (!composition.IsValid()) return;
    const engine::Rect visible{offset.x(), offset.y(), offset.x() + canvas.width(),
                               offset.y() + canvas.height()};
    const engine::Rect area = gfx::Intersect(gfx::Intersect(visible, drawn), composition.Bounds());
    if (area.IsEmpty()) return;
    // The composition's pixels as they are, premultiplied BGRA in memory: no copy is made.
    const QImage pixels(composition.Bits(), composition.Width(), composition.Height(),
                        composition.Stride(), QImage::Format_ARGB32_Premultiplied);
    painter.drawImage(QPoint(area.left - offset.x(), area.top - offset.y()), pixels,
                      QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

}  // namespace kv::editor
