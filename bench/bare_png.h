// Bare libpng: one PNG decoded into a plain buffer with the fewest library calls, the floor of
// the decoding benchmarks.
#pragma once

#include <cstdint>
#include <span>

namespace kv::bench {

// False when libpng refuses the bytes.
bool BareLibpngDecode(std::span<const uint8_t> bytes);

}  // namespace kv::bench
