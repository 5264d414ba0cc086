// Connects a skin document to the process-wide engine: every skin image the document builds or
// re-sends is loaded with LoadFromMemory.
#pragma once

namespace kv::document {
class SkinDocument;
}

namespace kv::engine {

void ConnectToEngine(document::SkinDocument& doc);

}  // namespace kv::engine
