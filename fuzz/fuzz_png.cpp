// Decodes arbitrary bytes as PNG; what decodes is then measured, cropped, resampled,
// pasted, drawn and encoded, so those paths see hostile pictures too. The straight 32-bit
// decoding must accept exactly the same bytes and give the same pixels.
#include "fuzz_image_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const kv::image::DecodeLimits limits = kv::image::fuzz::Limits();
    const auto img = kv::image::DecodeMemory(bytes, kv::image::Format::Png, limits);
    const auto argb = kv::image::DecodePngArgb32(bytes, limits);
    if (img.has_value() != argb.has_value()) __builtin_trap();
    if (img) {
        if (argb->width != img->Width() || argb->height != img->Height()) __builtin_trap();
        for (int y = 0; y < img->Height(); ++y) {
            for (int x = 0; x < img->Width(); ++x) {
                const kv::image::Pixel p = img->GetPixel(x, y);
                const uint32_t word =
                    uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
                if (argb->pixels[static_cast<size_t>(y) * img->Width() + x] != word)
                    __builtin_trap();
            }
        }
    }
    kv::image::fuzz::Exercise(data, size, kv::image::Format::Png);
    return 0;
}
