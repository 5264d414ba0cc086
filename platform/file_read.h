// Reading a file that a user named: a skin, a picture. Only regular files are read. The file is
// opened without blocking (a FIFO or a device would otherwise hang the reader), checked with
// fstat on that same descriptor, and read from it, so what was checked is what is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::platform {

enum class FileReadError {
    kNone,
    kCannotOpen,  // missing, or no permission
    kNotRegular,  // a folder, FIFO, socket or device
    kTooLarge,    // larger than the caller's limit
    kReadFailed,
};
const char* DescribeFileReadError(FileReadError error);

// The whole file, when it is a regular file of at most maxBytes bytes. out is replaced only on
// success.
FileReadError ReadRegularFile(const std::string& path, std::vector<uint8_t>& out,
                              uint64_t maxBytes = UINT64_MAX);
// At most the first `bytes` bytes of a regular file (fewer when the file is shorter).
FileReadError ReadRegularFilePrefix(const std::string& path, size_t bytes,
                                    std::vector<uint8_t>& out);

}  // namespace kv::platform
