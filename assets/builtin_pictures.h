// The program's built-in pictures (assets/pictures/*.png), embedded as byte arrays at build
// time. The skin document takes its default slot pictures from here, and the engine its
// built-in resources.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/embedded_file.h"

namespace kv::assets {

// Every built-in picture, sorted by name.
std::span<const EmbeddedFile> BuiltinPictures();
// The PNG bytes of one picture by file name; empty when there is none.
std::span<const uint8_t> FindBuiltinPicture(std::string_view name);

}  // namespace kv::assets
