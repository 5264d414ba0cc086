// Connects a skin document to the process-wide engine: every skin image the document builds or
// re-sends is lent to it with its slot versions, and taken back before the document changes or
// frees it. It lives above the engine, which reads skin images
// and never the editor's document.
#pragma once

namespace kv::document {
class SkinDocument;
}

namespace kv::scenes {

void ConnectToEngine(document::SkinDocument& doc);

}  // namespace kv::scenes
