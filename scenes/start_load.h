// The new skin's first load into the engine, started on a second thread before the program
// builds its window. Loading the font configuration takes the longest part of it, and the
// window's own text needs the same configuration, so the window waits for that part alone and
// builds its widgets while the engine reads the skin.
#pragma once

#include <atomic>
#include <functional>
#include <future>

namespace kv::document {
class SkinDocument;
}

namespace kv::scenes {

class StartLoad {
public:
    // Starts the thread: the font configuration, then the document's skin image for window mode
    // 0 (built when it has none) and the engine's load of it, then afterLoad when there is one.
    // From here until Finish returns, the document, its engine hooks and the engine belong to
    // that thread.
    explicit StartLoad(document::SkinDocument& doc, std::function<void()> afterLoad = {});
    // Waits for the thread when Finish has not; a thread still loading the font configuration
    // then skips the rest.
    ~StartLoad();
    StartLoad(const StartLoad&) = delete;
    StartLoad& operator=(const StartLoad&) = delete;

    // Returns once the font configuration is loaded: text may be measured from then on.
    void WaitForFonts();
    // Returns once the engine holds the skin; the document and the engine are the caller's
    // thread's again.
    void Finish();

private:
    std::atomic<bool> m_unwanted{false};
    std::promise<void> m_fontsLoaded;
    std::shared_future<void> m_fonts;
    std::future<void> m_load;
};

}  // namespace kv::scenes
