// The built-in default pictures of the image slots (9..23 and 61..79), embedded in the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kv::document {

// The picture's asset name (file name under assets/pictures), empty for slots without one.
std::string_view DefaultSlotImageName(int slot);
// Its PNG bytes; empty for slots without a default or when the picture is missing.
std::span<const uint8_t> DefaultSlotImage(int slot);

}  // namespace kv::document
