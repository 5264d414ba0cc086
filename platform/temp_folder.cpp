/*
 * Appends prefix and mkdtemp's XXXXXX to the temporary folder, removes the result recursively on
 * destruction, and cuts file names from paths.
 */
#include "platform/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/environment.h"

namespace kv::platform {

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern = GetTempFolder();
    pattern.append(prefix).append("XXXXXX");
    // mkdtemp rewrites the pattern in place; on failure m_path stays empty, so Valid is false and
    // the destructor does nothing.
    if (::mkdtemp(pattern.data())) m_path = pattern + '/';
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kv::platform
