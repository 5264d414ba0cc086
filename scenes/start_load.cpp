#include "scenes/start_load.h"

#include "document/skin_document.h"
#include "engine/gfx/font.h"
#include "scenes/document_link.h"

namespace kv::scenes {

StartLoad::StartLoad(document::SkinDocument& doc, std::function<void()> afterLoad)
    : m_fonts(m_fontsLoaded.get_future().share()) {
    m_load = std::async(std::launch::async, [this, &doc, afterLoad = std::move(afterLoad)] {
        {
            // The waiting thread goes on whatever happens here. A configuration that cannot be
            // loaded leaves every font lookup to fail alike.
            struct LetGo {
                std::promise<void>& fonts;
                ~LetGo() { fonts.set_value(); }
            } letGo{m_fontsLoaded};
            gfx::LoadFontConfiguration();
        }
        if (m_unwanted) return;
        ConnectToEngine(doc);
        if (doc.LastBlob().empty()) doc.BuildSkinBlob(0);
        if (afterLoad) afterLoad();
    });
}

StartLoad::~StartLoad() {
    m_unwanted = true;
    if (m_load.valid()) m_load.wait();
}

void StartLoad::WaitForFonts() {
    m_fonts.wait();
}

void StartLoad::Finish() {
    if (m_load.valid()) m_load.get();
}

}  // namespace kv::scenes
