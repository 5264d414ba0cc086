// Decoders still being written; they refuse everything for now.
#include "image/codec.h"

namespace kv::image::detail {
std::optional<Image> DecodeJpeg(std::span<const uint8_t>, const DecodeLimits&) { return std::nullopt; }
std::optional<Image> DecodeBmp(std::span<const uint8_t>, const DecodeLimits&) { return std::nullopt; }
std::optional<Image> DecodeGif(std::span<const uint8_t>, const DecodeLimits&) { return std::nullopt; }
}  // namespace kv::image::detail
