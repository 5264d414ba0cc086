/*
 * Runs the start load on another thread. Once a screen size arrives through a promise, the thread
 * draws the info tab's sheet into m_renderer. SetScreen, the destructor and Finish each see to it
 * that the promise is set exactly once, so the thread's wait always ends.
 */
#include "editor/start_preview.h"

#include "document/skin_document.h"
#include "pages/idlg.h"

namespace kv::editor {

StartPreview::StartPreview()
    : m_load(document::GetSkinDocument(), [this, screen = m_screen.get_future().share()] {
          // Blocks the thread until SetScreen, Finish or the destructor sets the size.
          const QSize size = screen.get();
          if (!size.isValid()) return;
          m_renderer.EnsureSurfaces(size);
          PreviewScene scene;
          scene.tab = pages::kTabInfo;
          m_renderer.Render(scene);
      }) {}

StartPreview::~StartPreview() {
    if (!m_screenSet) m_screen.set_value(QSize());
}

void StartPreview::SetScreen(QSize screen) {
    if (m_screenSet) return;
    m_screenSet = true;
    m_screen.set_value(screen);
}

void StartPreview::WaitForFonts() {
    m_load.WaitForFonts();
}

PreviewRenderer StartPreview::Finish() {
    // An invalid size when none was set, so the thread skips the sheet before Finish waits for it.
    SetScreen(QSize());
    m_load.Finish();
    return std::move(m_renderer);
}

}  // namespace kv::editor
