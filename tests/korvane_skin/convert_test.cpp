// korvane-skin convert, run as a program on pictures written by the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures.h"

namespace kv::image {
namespace {

namespace fs = std::filesystem;

// Each test works in its own folder under the system temp directory and removes it in TearDown.
// The folder name joins the run's random seed and the test name, so two tests of one run never
// share files.
class Convert : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kv_convert_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the bytes unchanged in binary mode. The unnamed stream is destroyed at the end of the
    // statement, which flushes and closes the file before the path is returned and handed to the
    // tool.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    // Runs the tool; returns its exit code and keeps what it printed on stderr.
    int Run(const std::string& args) {
        // std::system returns only a status, so the shell redirects the tool's stderr into this
        // file and Run reads it back afterwards.
        const fs::path err = m_dir / "stderr.txt";
        const std::string cmd = std::string(KV_SKIN_TOOL) + " " + args + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        // Replaces m_stderr with the whole file each call, so the text always belongs to the
        // latest run only.
        m_stderr.assign(std::istreambuf_iterator<char>(in), {});
        // A tool killed by a signal has no exit code; -1 then keeps a crash apart from any real
        // code, including 0 and 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_dir;
    std::string m_stderr;
};

// Each input is converted by the tool, then compared pixel by pixel with the same bytes decoded
// in-process with Format::Any. The expected pixels are therefore whatever the library decodes, not
// fixed values.
TEST_F(Convert, WritesTheSamePixelsAsPngWithOpacity) {
    // A 32-bit BMP with opacity, a GIF with a transparent index, a JPEG and a palette PNG.
    test::BmpSpec bmp;
    bmp.width = 9;
    bmp.height = 4;
    bmp.bpp = 32;
    // The alpha of column x is x * 28, from 0 at column 0 up to 224 at column 8. It is ORed into
    // the top byte so that opacity varies across the row.
    bmp.pixels = test::BmpRows(9, 4, 32, [](int x, int r) { return test::Mix(x + 9 * r) | (x * 28u << 24); });
    test::GifSpec gif;
    gif.width = 8;
    gif.height = 3;
    // Four global colours; the frame below marks index 2 as transparent.
    gif.global = {{1, 2, 3}, {200, 100, 0}, {9, 9, 9}, {0, 255, 0}};
    test::GifFrame f;
    f.width = 8;
    f.height = 3;
    f.transparent = 2;
    // 8 x 3 = 24 indices cycling 0, 1, 2, 3, so row 0 holds index 1 at x = 1 and index 2 at x = 2.
    // The checks at the end rely on this.
    for (int i = 0; i < 24; ++i) f.indices.push_back(static_cast<uint8_t>(i % 4));
    gif.frames = {f};
    test::JpegSpec jpeg;
    jpeg.width = 16;
    jpeg.height = 16;
    // 16 * 16 * 3 = 768 samples; the cast wraps the values past 255.
    for (int i = 0; i < 16 * 16 * 3; ++i) jpeg.samples.push_back(static_cast<uint8_t>(i));
    test::PngSpec png;
    png.width = 3;
    png.height = 1;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.palette = {{10, 20, 30}, {40, 50, 60}};
    // A single tRNS entry makes palette entry 0 half transparent (alpha 128); entry 1 has no entry
    // and is opaque by the PNG rules.
    png.trans = {128};
    png.rows = {{0, 1, 0}};

    const std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs = {
        {"a.bmp", test::WriteBmp(bmp)},
        {"b.gif", test::WriteGif(gif)},
        {"c.jpg", test::WriteJpeg(jpeg)},
        {"d.png", test::WritePng(png)},
        {"gif-named.bmp", test::WriteGif(gif)},  // recognised by content, not by name
    };
    for (const auto& [name, bytes] : inputs) {
        const std::string in = Put(name, bytes);
        const std::string out = (m_dir / (name + ".out.png")).string();
        // ASSERT stops at the first input that fails and shows its stderr, so later files are not
        // checked against a missing output.
        ASSERT_EQ(Run("convert " + in + " " + out), 0) << name << ": " << m_stderr;
        EXPECT_TRUE(m_stderr.empty());
        // Format::Any makes the reference decoder choose by content. This is what lets
        // "gif-named.bmp" be compared as a GIF.
        auto want = DecodeMemory(bytes, Format::Any);
        auto got = DecodeFile(out, Format::Png);
        ASSERT_TRUE(want && got) << name;
        ASSERT_EQ(got->Width(), want->Width());
        ASSERT_EQ(got->Height(), want->Height());
        for (int y = 0; y < want->Height(); ++y)
            for (int x = 0; x < want->Width(); ++x)
                ASSERT_EQ(got->GetPixel(x, y), want->GetPixel(x, y)) << name << " " << x << "," << y;
    }
    // The GIF's transparent index came out transparent.
    auto gifOut = DecodeFile((m_dir / "b.gif.out.png").string(), Format::Png);
    ASSERT_TRUE(gifOut);
    // x = 2 in row 0 is index 2, the transparent one. x = 1 is index 1, opaque {200, 100, 0}.
    EXPECT_EQ(gifOut->GetPixel(2, 0).a, 0);
    EXPECT_EQ(gifOut->GetPixel(1, 0), (Pixel{200, 100, 0, 255}));
}

// Every bad invocation must exit with 1 and print exactly one line on stderr, beginning with the
// tool's prefix.
TEST_F(Convert, FailsWithOneLineAndExitCodeOne) {
    // Starts with the two BMP signature letters but stops three bytes later, so it has to be
    // rejected while decoding.
    const std::string garbage = Put("garbage.bmp", {'B', 'M', 1, 2, 3});
    // A valid 1 x 1 GIF, so the last case can fail only because the output folder does not exist.
    const std::string good = Put("good.gif", test::WriteGif([] {
        test::GifSpec s;
        s.width = s.height = 1;
        s.global = {{1, 1, 1}, {2, 2, 2}};
        test::GifFrame f;
        f.width = f.height = 1;
        f.indices = {1};
        s.frames = {f};
        return s;
    }()));
    // In order: no arguments, one argument, too many, a missing input, an undecodable input, and
    // an output path inside folders that do not exist.
    const std::string cases[] = {
        "convert",
        "convert only-one",
        "convert a b c",
        "convert " + (m_dir / "missing.png").string() + " " + (m_dir / "x.png").string(),
        "convert " + garbage + " " + (m_dir / "x.png").string(),
        "convert " + good + " " + (m_dir / "no" / "such" / "dir.png").string(),
    };
    for (const std::string& args : cases) {
        EXPECT_EQ(Run(args), 1) << args;
        // Exactly one '\n' means one line, and that it ends with a newline.
        EXPECT_EQ(std::count(m_stderr.begin(), m_stderr.end(), '\n'), 1) << args << ": " << m_stderr;
        // rfind with position 0 matches only at the start, so this tests that the text starts with
        // the prefix.
        EXPECT_EQ(m_stderr.rfind("korvane-skin: convert: ", 0), 0u) << m_stderr;
    }
    // No failing case may leave an output file behind.
    EXPECT_FALSE(fs::exists(m_dir / "x.png"));
}

}  // namespace
}  // namespace kv::image
