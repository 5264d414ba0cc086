/*
 * Both readers go the same way: OpenRegular opens the path without blocking and accepts it only
 * when fstat on that same descriptor reports a regular file, handing back the descriptor and its
 * length. The caller keeps the descriptor in a UniqueFd, sizes a buffer from that length, and
 * ReadInto fills it. The buffer is moved into out only after a successful read, so out keeps its
 * old contents on every error.
 */
#include "platform/file_read.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/unique_fd.h"

namespace kv::platform {

namespace {

// Opens path for reading when it is a regular file; size receives its length.
FileReadError OpenRegular(const std::string& path, int& fd, uint64_t& size) {
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY matters because open
    // runs before the regular-file check, so a terminal must not become the controlling one.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileReadError::kCannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        // Reset so the caller never holds a descriptor that was already closed.
        fd = -1;
        return FileReadError::kNotRegular;
    }
    size = static_cast<uint64_t>(st.st_size);
    return FileReadError::kNone;
}

// Reads up to out.size() bytes; out shrinks to what the file really held (it may have been
// truncated since fstat).
bool ReadInto(int fd, std::vector<uint8_t>& out) {
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // End of file early means the file shrank since fstat, and the resize below keeps only
        // what arrived; a file that grew yields just its fstat length.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return true;
}

}  // namespace

const char* DescribeFileReadError(FileReadError error) {
    switch (error) {
        case FileReadError::kNone:
            return "no error";
        case FileReadError::kCannotOpen:
            return "cannot open the file";
        case FileReadError::kNotRegular:
            return "not a regular file";
        case FileReadError::kTooLarge:
            return "the file is too large";
        case FileReadError::kReadFailed:
            return "cannot read the file";
    }
    return "unknown error";
}

FileReadError ReadRegularFile(const std::string& path, std::vector<uint8_t>& out,
                              uint64_t maxBytes) {
    int raw = -1;
    uint64_t size = 0;
    if (const FileReadError e = OpenRegular(path, raw, size); e != FileReadError::kNone) return e;
    const UniqueFd fd(raw);
    // The SIZE_MAX test matters where size_t is narrower than 64 bits, so the cast below cannot
    // cut the size.
    if (size > maxBytes || size > SIZE_MAX) return FileReadError::kTooLarge;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!ReadInto(fd.Get(), bytes)) return FileReadError::kReadFailed;
    out = std::move(bytes);
    return FileReadError::kNone;
}

FileReadError ReadRegularFilePrefix(const std::string& path, size_t bytes,
                                    std::vector<uint8_t>& out) {
    int raw = -1;
    uint64_t size = 0;
    if (const FileReadError e = OpenRegular(path, raw, size); e != FileReadError::kNone) return e;
    const UniqueFd fd(raw);
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, bytes)));
    if (!ReadInto(fd.Get(), head)) return FileReadError::kReadFailed;
    out = std::move(head);
    return FileReadError::kNone;
}

}  // namespace kv::platform
