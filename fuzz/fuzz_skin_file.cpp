// Opens arbitrary bytes as a skin file; whatever opens is built, saved, and must open again and
// save to the same bytes. Each input is tried twice: as a file, and as a header followed by an
// uncompressed skin image, which is signed and compressed first so the body parser sees it.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "document/records.h"
#include "document/skin_document.h"
#include "document/skin_file.h"

namespace {

using namespace kv::document;

void Exercise(std::span<const uint8_t> file) {
    CanEditSkinBytes(file);
    SkinDocument skin;
    if (!skin.OpenFromBytes(file)) return;
    skin.BuildSkinBlob(1);
    std::vector<uint8_t> saved;
    if (!skin.SaveToBytes(saved)) std::abort();

    SkinDocument again;
    if (!again.OpenFromBytes(saved)) std::abort();  // what the editor saves, it opens
    std::vector<uint8_t> resaved;
    if (!again.SaveToBytes(resaved) || resaved != saved) std::abort();

    // Restoring every slot from the opened file must stay inside its data.
    for (int slot = 0; slot < kSlotCount; ++slot) again.ResetSlot(slot);
    again.BuildSkinBlob(0);
}

std::vector<uint8_t> SignedFile(std::span<const uint8_t> data) {
    SkinFileHeader header;
    std::memcpy(&header, data.data(), sizeof header);
    const std::span<const uint8_t> blob = data.subspan(sizeof header);
    header.magic = kSkinMagic;
    header.formatVersion = kSkinFormatVersion;
    header.blobSize = static_cast<uint32_t>(blob.size());
    SignHeader(header);
    std::vector<uint8_t> file(sizeof header + compressBound(static_cast<uLong>(blob.size())));
    uLongf length = static_cast<uLongf>(file.size() - sizeof header);
    if (compress(file.data() + sizeof header, &length, blob.data(),
                 static_cast<uLong>(blob.size())) != Z_OK)
        return {};
    std::memcpy(file.data(), &header, sizeof header);
    file.resize(sizeof header + length);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    Exercise(input);
    if (size >= sizeof(SkinFileHeader)) Exercise(SignedFile(input));
    return 0;
}
