// A file embedded in the program at build time (see cmake/EmbedFiles.cmake).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kv::assets {

struct EmbeddedFile {
    std::string_view name;  // file name without folder
    std::span<const uint8_t> bytes;
};

}  // namespace kv::assets
