// The heavy skin of the skin image and preview benchmarks: six 800 x 600 window backgrounds,
// every custom picture, toolbox, split lines and every status element on.
#pragma once

#include <cstdint>
#include <vector>

#include "document/skin_document.h"

namespace kv::bench {

class HeavySkin {
public:
    HeavySkin();
    HeavySkin(const HeavySkin&) = delete;
    HeavySkin& operator=(const HeavySkin&) = delete;

    kv::document::SkinDocument skin;

private:
    void Attach(int slot, std::vector<uint8_t> bytes);
};

}  // namespace kv::bench
