// Running korvane-skin as a desktop would, in a scratch folder per test.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "image/image.h"

namespace kv::desktop::testing {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterized test names contain '/', which would make a nested path, so each '/' is
        // replaced.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The process id keeps concurrent test runs in separate folders. Removing the folder first
        // clears whatever an earlier run with the same id and name left behind.
        m_dir =
            fs::temp_directory_path() / ("kv_desktop_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = m_dir / name;
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    // Runs a shell command line; returns its exit code and keeps its stdout and stderr.
    int Run(const std::string& command) {
        const fs::path out = m_dir / "stdout.txt";
        const fs::path err = m_dir / "stderr.txt";
        // The command is appended unquoted, so it must already be a valid shell line. The shell
        // creates or truncates both output files.
        const std::string line = command + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(line.c_str());
        m_stdout = Slurp(out);
        m_stderr = Slurp(err);
        fs::remove(out);
        fs::remove(err);
        // Anything other than a normal exit, such as death by a signal, reports -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The path comes from the KV_SKIN_TOOL macro, which must be defined wherever this header is
    // compiled.
    static std::string Tool() { return KV_SKIN_TOOL; }

    // A picture file of w x h whose pixels come from f(x, y), as PNG.
    template <typename F>
    std::string PutPng(const std::string& name, int w, int h, F f) {
        image::Image img = image::Image::Make(w, h, 24);
        img.AddOpacityPlane(255);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const image::Pixel p = f(x, y);
                // The indexing assumes three bytes per pixel in r, g, b order and rows with no
                // padding, while opacity sits in its own plane.
                uint8_t* s = img.Samples() + (static_cast<size_t>(y) * w + x) * 3;
                s[0] = p.r;
                s[1] = p.g;
                s[2] = p.b;
                img.MutableOpacity()[static_cast<size_t>(y) * w + x] = p.a;
            }
        }
        std::vector<uint8_t> png;
        // EXPECT marks a failed encode as a test failure but still writes whatever png holds.
        EXPECT_TRUE(image::EncodePng(img, png));
        return Put(name, png);
    }
    // Signs the skin as the editor does and saves it.
    std::string SaveSkin(document::SkinDocument& doc, const std::string& name) {
        // The header is signed in place, so doc keeps the signed header after this call.
        document::SignHeader(doc.header);
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(doc.SaveSkinFile(path));
        return path;
    }

    fs::path m_dir;
    std::string m_stdout;
    std::string m_stderr;
};

}  // namespace kv::desktop::testing
