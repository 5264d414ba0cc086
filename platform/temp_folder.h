// Private temporary folders and the file-name rule of paths the user names.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// A folder only this user can enter (mode 0700, made by mkdtemp below the temporary folder, so
// nobody can plant links or files in it), removed with everything in it when the object goes.
class TempFolder {
public:
    // prefix: the start of the folder's name, before mkdtemp's six random characters.
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Valid() const { return !m_path.empty(); }
    // With a trailing '/'; empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The text after the last '/' (or '\'), the whole path when it has neither.
std::string FileNameOf(std::string_view path);

}  // namespace kv::platform
