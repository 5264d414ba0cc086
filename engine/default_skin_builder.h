// The built-in default skin, assembled in memory when a host has no installed skin: four input
// window layouts, the cloud picture list and a status bar whose buttons follow the button mask.
// Its pictures are not in the blob; they come from the built-in pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace kv::engine {

struct SectionTable;

class DefaultSkinBuilder {
public:
    // The blob: a 16-bit entry count, the 12-byte entries, then the data area. Marks the table's
    // verticalStatusBar exactly when statusVertical is 1.
    static std::vector<uint8_t> Build(SectionTable& table, uint32_t buttonMask,
                                      uint8_t statusVertical);
};

}  // namespace kv::engine
