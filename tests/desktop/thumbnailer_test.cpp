// The thumbnailer entry run the way a file manager runs it: the Exec line of
// assets/korvane-skin.thumbnailer with %s, %i and %o filled in, korvane-skin found on PATH.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "desktop_test_util.h"
#include "fixtures.h"

namespace kv::desktop::testing {
namespace {

class Thumbnailer : public ScratchFolder {
protected:
    // Takes the Exec and TryExec values from the entry; a key given twice keeps the last, and
    // "TryExec=" lines never match the "Exec=" prefix.
    void SetUp() override {
        ScratchFolder::SetUp();
        std::istringstream entry(Slurp(KV_THUMBNAILER_ENTRY));
        std::string line;
        while (std::getline(entry, line)) {
            if (line.rfind("Exec=", 0) == 0) m_exec = line.substr(5);
            if (line.rfind("TryExec=", 0) == 0) m_tryExec = line.substr(8);
        }
        // ASSERT in SetUp stops the test before its body runs.
        ASSERT_FALSE(m_exec.empty()) << "the thumbnailer entry has no Exec line";
    }

    // Runs the entry's Exec line; returns the exit code.
    int Thumbnail(const std::string& in, const std::string& out, int size = 128) {
        // Each field's first occurrence is replaced; a missing field is a failed expectation but
        // the command still runs. Paths are single-quoted for the shell.
        std::string command = m_exec;
        const std::pair<std::string, std::string> fields[] = {
            {"%s", std::to_string(size)}, {"%i", "'" + in + "'"}, {"%o", "'" + out + "'"}};
        for (const auto& [field, value] : fields) {
            const auto at = command.find(field);
            EXPECT_NE(at, std::string::npos) << field;
            if (at != std::string::npos) command.replace(at, field.size(), value);
        }
        // No display: file managers may run thumbnailers where there is none.
        const std::string path = "env -u DISPLAY -u WAYLAND_DISPLAY PATH='" +
                                 fs::path(Tool()).parent_path().string() + "':\"$PATH\" ";
        // The TryExec check runs first; if the command isn't on PATH, && skips the thumbnailer and
        // the exit code is nonzero.
        return Run(path + "sh -c 'command -v " + m_tryExec + " >/dev/null' && " + path + command);
    }

    std::optional<image::Image> Decode(const fs::path& p) {
        return image::DecodeFile(p.string(), image::Format::Png);
    }

    std::string m_exec, m_tryExec;
};

TEST_F(Thumbnailer, ShowsPreviewPictureTwoScaledToFit) {
    // Left half red, right half blue with a transparent bottom row, as preview picture 2.
    const auto preview = [](int x, int y) {
        // The last source row is fully transparent.
        if (y == 91) return image::Pixel{0, 0, 0, 0};
        return x < 88 ? image::Pixel{220, 20, 20, 255} : image::Pixel{20, 20, 220, 255};
    };
    document::SkinDocument doc;
    ASSERT_TRUE(doc.LoadSlotFromFile(8, PutPng("preview.png", 176, 92, preview)));
    const std::string skin = SaveSkin(doc, "preview.kvskn");
    const fs::path out = m_dir / "thumb.png";
    ASSERT_EQ(Thumbnail(skin, out.string()), 0) << m_stderr;
    const auto thumb = Decode(out);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 128);
    // 92 x 128 / 176 is 66.9, so the height is rounded, not truncated to 66.
    EXPECT_EQ(thumb->Height(), 67);  // 92 x 128 / 176
    EXPECT_EQ(thumb->GetPixel(0, 0), (image::Pixel{220, 20, 20, 255}));
    // Source column 88 maps to 88 x 128 / 176 = 64, so columns 63 and 64 lie wholly on either side
    // of the colour edge.
    EXPECT_EQ(thumb->GetPixel(63, 30), (image::Pixel{220, 20, 20, 255}));
    EXPECT_EQ(thumb->GetPixel(64, 30), (image::Pixel{20, 20, 220, 255}));
    EXPECT_EQ(thumb->GetPixel(127, 0), (image::Pixel{20, 20, 220, 255}));
    // The transparent row lends opacity but no colour to the row it is averaged into.
    const image::Pixel edge = thumb->GetPixel(0, 66);
    // Row 66 takes in source rows from about 90.7 to 92, the transparent one included; red staying
    // exactly 220 shows colours are weighted by alpha.
    EXPECT_LT(edge.a, 255);
    EXPECT_EQ(edge.r, 220);
}

TEST_F(Thumbnailer, SmallPreviewKeepsItsSizeAndPixels) {
    const auto preview = [](int x, int y) {
        // Alpha 255 - x varies across the picture, so partly transparent pixels are compared too.
        return image::Pixel{uint8_t(x * 4), uint8_t(y * 5), 77, uint8_t(255 - x)};
    };
    document::SkinDocument doc;
    const std::string picture = PutPng("preview.png", 60, 40, preview);
    ASSERT_TRUE(doc.LoadSlotFromFile(8, picture));
    const fs::path out = m_dir / "thumb.png";
    ASSERT_EQ(Thumbnail(SaveSkin(doc, "small.kvskn"), out.string()), 0) << m_stderr;
    const auto thumb = Decode(out);
    const auto source = Decode(picture);
    ASSERT_TRUE(thumb && source);
    // Equal pixels mean a preview no wider than 128 is not scaled.
    EXPECT_EQ(image::test::AllPixels(*thumb), image::test::AllPixels(*source));
}

TEST_F(Thumbnailer, WithoutPreviewShowsTheHorizontalInputWindow) {
    document::SkinDocument doc;
    const std::string skin = SaveSkin(doc, "plain.kvskn");
    const fs::path window = m_dir / "window.png";
    // The render output for mode 0 is the reference picture.
    ASSERT_EQ(Run(Tool() + " render " + skin + " --mode 0 -o " + window.string()), 0) << m_stderr;
    const auto drawn = Decode(window);
    ASSERT_TRUE(drawn);
    ASSERT_GT(drawn->Width(), 128) << "the window should need scaling down";

    // Large enough for the whole window: exactly what the engine draws.
    const fs::path whole = m_dir / "whole.png";
    // At 1024 no scaling is needed, so the thumbnail must match the render exactly.
    ASSERT_EQ(Thumbnail(skin, whole.string(), 1024), 0) << m_stderr;
    const auto big = Decode(whole);
    ASSERT_TRUE(big);
    EXPECT_EQ(image::test::AllPixels(*big), image::test::AllPixels(*drawn));

    const fs::path out = m_dir / "thumb.png";
    ASSERT_EQ(Thumbnail(skin, out.string()), 0) << m_stderr;
    const auto thumb = Decode(out);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 128);
    // Height within half a pixel of the proportional value, so either rounding passes.
    EXPECT_NEAR(thumb->Height(), drawn->Height() * 128.0 / drawn->Width(), 0.5);
}

TEST_F(Thumbnailer, BrokenFileExitsOneAndWritesNothing) {
    document::SkinDocument doc;
    std::vector<uint8_t> good;
    document::SignHeader(doc.header);
    ASSERT_TRUE(doc.SaveToBytes(good));
    // 700 bytes keep the 656-byte header but cut the body.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 700);
    const std::pair<const char*, std::vector<uint8_t>> rows[] = {
        {"empty", {}}, {"garbage", std::vector<uint8_t>(3000, 0xA5)}, {"cut", cut}};
    for (const auto& [name, bytes] : rows) {
        const fs::path out = m_dir / (std::string(name) + ".png");
        EXPECT_EQ(Thumbnail(Put(std::string(name) + ".kvskn", bytes), out.string()), 1) << name;
        // A failed run must leave no output file.
        EXPECT_FALSE(fs::exists(out)) << name;
    }
}

}  // namespace
}  // namespace kv::desktop::testing
