// The editor's start on a second core: the font configuration, the new skin's load into the
// engine, and then the "信息" tab's preview sheet, drawn while Qt starts and the main window
// builds its widgets. The window takes the drawn sheet over, so its first paint draws nothing.
#pragma once

#include <QSize>
#include <future>

#include "editor/preview_renderer.h"
#include "scenes/start_load.h"

namespace kv::editor {

class StartPreview {
public:
    // Starts at once, before the QApplication exists; the sheet waits for SetScreen.
    StartPreview();
    // Lets the thread go on when the sheet was never asked for.
    ~StartPreview();
    StartPreview(const StartPreview&) = delete;
    StartPreview& operator=(const StartPreview&) = delete;

    // The size of the screen the window opens on, which sizes the sheet's surfaces; an invalid
    // size draws no sheet. Once only.
    void SetScreen(QSize screen);
    // Returns once text may be measured.
    void WaitForFonts();
    // Waits for the thread; the document and the engine are the caller's again. The renderer
    // holds the drawn sheet when SetScreen gave a screen.
    PreviewRenderer Finish();

private:
    std::promise<QSize> m_screen;
    bool m_screenSet = false;
    PreviewRenderer m_renderer;
    // Last: the thread uses the members above, and is waited for before they go.
    scenes::StartLoad m_load;
};

}  // namespace kv::editor
