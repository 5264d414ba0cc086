// Decodes arbitrary bytes as GIF; what decodes is then measured, cropped, resampled,
// pasted, drawn and encoded, so those paths see hostile pictures too.
#include "fuzz_image_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::image::fuzz::Exercise(data, size, kv::image::Format::Gif);
    return 0;
}
