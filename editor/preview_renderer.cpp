#include "editor/preview_renderer.h"

#include <algorithm>

#include "document/skin_document.h"
#include "pages/idlg.h"

namespace kv::editor {

void PreviewRenderer::EnsureSurfaces(QSize screen) {
    const int width = std::max(screen.width(), 1);
    const int height = std::max(screen.height(), 1) * 2;
    if (m_composition.IsValid() && m_composition.Width() == width &&
        m_composition.Height() == height) {
        return;
    }
    m_engineTarget = gfx::Surface(width, height);
    m_composition = gfx::Surface(width, height);
    m_inputContext = engine::SkinLayoutContext{};
    m_inputContext.dc = &m_engineTarget;
    m_statusContext = engine::SkinLayoutContext{};
    m_statusContext.dc = &m_engineTarget;
    m_statusContext.SetStatusFlags(engine::StatusFlags{1, 0, 1, 0, 0, 0});
}

QSize PreviewRenderer::Render(const PreviewScene& scene) {
    if (!m_composition.IsValid()) EnsureSurfaces(QSize(1920, 1080));
    document::SkinDocument& doc = document::GetSkinDocument();
    // Every layout of one paint is drawn from the skin image already built: re-sent, not rebuilt.
    doc.reuseLastBlob = true;
    m_composition.Fill(m_composition.Bounds(), 0);
    QSize content;
    (void)scene;
    doc.reuseLastBlob = false;
    return content;
}

void BlendComposition(QImage& canvas, const gfx::Surface& composition, QPoint offset) {
    if (canvas.isNull() || !composition.IsValid()) return;
    if (canvas.format() != QImage::Format_RGB32 && canvas.format() != QImage::Format_ARGB32 &&
        canvas.format() != QImage::Format_ARGB32_Premultiplied) {
        canvas = canvas.convertToFormat(QImage::Format_RGB32);
    }
    const int x0 = std::max(0, -offset.x());
    const int y0 = std::max(0, -offset.y());
    const int x1 = std::min(canvas.width(), composition.Width() - offset.x());
    const int y1 = std::min(canvas.height(), composition.Height() - offset.y());
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src = composition.Row(y + offset.y()) + offset.x();
        auto* dst = reinterpret_cast<uint32_t*>(canvas.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const uint32_t s = src[x];
            const uint32_t sa = s >> 24;
            if (sa == 0) continue;
            if (sa == 255) {
                dst[x] = s | 0xFF000000u;
                continue;
            }
            // Premultiplied source-over; a channel above its opacity (which the engine's rules
            // can leave behind) saturates instead of wrapping.
            const uint32_t d = dst[x];
            const uint32_t inv = 255 - sa;
            auto channel = [&](int shift) {
                const uint32_t v = (s >> shift & 0xFF) + ((d >> shift & 0xFF) * inv + 127) / 255;
                return std::min<uint32_t>(v, 255) << shift;
            };
            dst[x] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    }
}

}  // namespace kv::editor
