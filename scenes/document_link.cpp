#include "scenes/document_link.h"

#include "document/skin_document.h"
#include "engine/input_skin.h"

namespace kv::scenes {

void ConnectToEngine(document::SkinDocument& doc) {
    doc.SetEngineLoadHook([&doc](int windowMode, const uint8_t* entries, uint32_t count) {
        // The hook is handed the document's last blob; its size bounds what the engine reads.
        const std::span<const uint8_t> blob = doc.LastBlob();
        if (!entries || entries != blob.data()) return 0;
        // Directory indices and image slots share one numbering, so slot versions serve as
        // picture versions.
        const engine::LentSkinImage image{blob, count, doc.LastBlobId(), doc.SlotVersions()};
        return engine::GetInputSkin().LoadLentImage(windowMode, image);
    });
    // The document hands the image back before it rewrites or frees it.
    doc.SetEngineReleaseHook(
        [](uint64_t blobId) { engine::GetInputSkin().ReturnLentImage(blobId); });
}

}  // namespace kv::scenes
