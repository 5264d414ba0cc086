/*
 * Looks up a built-in picture by its exact name, using a binary search over the name-sorted table,
 * and returns empty bytes when the name is absent.
 */
#include "assets/builtin_pictures.h"

#include <algorithm>

namespace kv::assets {

std::span<const uint8_t> FindBuiltinPicture(std::string_view name) {
    const auto files = BuiltinPictures();
    const auto it =
        std::lower_bound(files.begin(), files.end(), name,
                         [](const EmbeddedFile& f, std::string_view n) { return f.name < n; });
    if (it == files.end() || it->name != name) return {};
    return it->bytes;
}

}  // namespace kv::assets
