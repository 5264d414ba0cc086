// The engine facade: settings, installed-skin search and fallbacks, loading from memory, the
// geometry and mouse operations, and the document hand-off.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "document/skin_document.h"
#include "document/skin_file.h"
#include "document/text.h"
#include "engine/bitmap.h"
#include "engine/gfx/font.h"
#include "engine/text_area.h"
#include "engine_fixtures.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"
#include "scenes/sample_scenes.h"
#include "scenes/start_load.h"

namespace kv::engine::test {
namespace {

namespace fs = std::filesystem;

SkinSettings Settings(uint32_t mask, const char* name = "", uint8_t mode = 0) {
    SkinSettings s{};
    s.buttonMask = mask;
    s.themeColor = kDefaultThemeColor;
    s.windowMode = mode;
    std::strncpy(s.installedSkinName, name, sizeof s.installedSkinName - 1);
    return s;
}

Size StatusSize(IInputSkin& engine) {
    SkinLayoutContext ctx;
    ctx.SetStatusFlags(kPreviewStatusFlags);
    if (!engine.Measure(kWindowStatus, &ctx)) return Size{-1, -1};
    return Size{ctx.width, ctx.height};
}

// Built-in default status bar width: 35 + 23 per button + 4.
constexpr int DefaultWidth(int buttons) {
    return 35 + 23 * buttons + 4;
}

// A temporary install folder and per-user data folder, set through the environment.
class FacadeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_root = fs::temp_directory_path() /
                 ("kv_engine_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "etc/Korvane");
        fs::create_directories(m_root / "data/Korvane/Skin");
        fs::create_directories(m_root / "install/1.9.0.793/Skin");
        std::ofstream(m_root / "etc/Korvane/Korvane.conf")
            << "InstallDir=" << (m_root / "install").string() << "\nVersion=1.9.0.793\n";
        for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_CONFIG_DIRS", (m_root / "etc").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_savedEnv) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        fs::remove_all(m_root);
        EngineTest::TearDown();
    }
    // A new editor skin (status bar 128 x 27, or the width given) saved as a file.
    std::vector<uint8_t> SkinFile(int16_t statusWidth = 128) {
        document::SkinDocument doc;
        doc.statusBar.header.width = statusWidth;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(doc.SaveToBytes(bytes));
        return bytes;
    }
    void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    fs::path UserSkin(const char* name) {
        return m_root / "data/Korvane/Skin" / (std::string(name) + ".kvskn");
    }
    fs::path InstalledSkin(const char* name) {
        return m_root / "install/1.9.0.793/Skin" / (std::string(name) + ".kvskn");
    }
    fs::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

TEST_F(FacadeTest, ReloadFindsInstalledSkinsOrFallsBackToTheDefault) {
    Write(UserSkin("user"), SkinFile(128));
    Write(UserSkin("both"), SkinFile(128));
    Write(InstalledSkin("both"), SkinFile(150));  // the install folder is asked first
    std::vector<uint8_t> badMagic = SkinFile(), version3 = SkinFile(), shortFile = SkinFile();
    badMagic[0] ^= 1;
    version3[6] = 3;
    shortFile.resize(656);
    Write(UserSkin("magic"), badMagic);
    Write(UserSkin("v3"), version3);
    Write(UserSkin("short"), shortFile);
    // Not regular files: read without blocking, refused, and the default drawn instead.
    ASSERT_EQ(::mkfifo(UserSkin("fifo").c_str(), 0600), 0);
    fs::create_directories(UserSkin("folder"));

    const struct {
        const char* name;
        int width;
        int fromFile;
    } cases[] = {
        {"", DefaultWidth(4), 0},
        {"missing", DefaultWidth(4), 0},
        {"user", 128, 1},
        {"both", 150, 1},
        {"magic", DefaultWidth(4), 0},
        {"v3", DefaultWidth(4), 0},
        {"short", DefaultWidth(4), 0},
        {"../user", DefaultWidth(4), 0},
        {"fifo", DefaultWidth(4), 0},
        {"folder", DefaultWidth(4), 0},
    };
    for (const auto& c : cases) {
        CInputSkinImpl engine;
        const SkinSettings s = Settings(0x407, c.name);
        EXPECT_EQ(engine.Initialize(nullptr, &s), 1);
        EXPECT_EQ(StatusSize(engine).cx, c.width) << "'" << c.name << "'";
        EXPECT_EQ(EngineResources::Get().LoadedFromFile(), c.fromFile) << "'" << c.name << "'";
        engine.ReleaseSkin();
    }
}

// The settings block is byte-packed, so both overrides sit at odd offsets; reading them must
// never bind a reference to them (the sanitizer build aborts on that).
TEST_F(FacadeTest, FaceOverridesReplaceTheRecordFaces) {
    SkinSettings s = Settings(0x407);
    const std::u16string face = u"文泉驿微米黑", latin = u"DejaVu Sans";
    auto* bytes = reinterpret_cast<unsigned char*>(&s);
    std::memcpy(bytes + offsetof(SkinSettings, faceOverride), face.data(), face.size() * 2);
    std::memcpy(bytes + offsetof(SkinSettings, latinFaceOverride), latin.data(), latin.size() * 2);
    CInputSkinImpl engine;
    ASSERT_EQ(engine.Initialize(nullptr, &s), 1);

    document::TextAreaRecord record{};
    document::SetFixedText(record.chineseFontFace, u"宋体");
    document::SetFixedText(record.latinFontFace, u"Arial");
    EXPECT_EQ(ChineseFace(record), face);
    EXPECT_EQ(LatinFace(record), latin);
    EXPECT_EQ(StrokeKeyFace(), face);
    // The default input window measures and paints its texts in the override faces.
    SkinLayoutContext ctx;
    ctx.schemeInfo = &scenes::SceneProvider(scenes::Scene::kDefault);
    ASSERT_EQ(engine.Measure(kWindowInput, &ctx), 1);
    gfx::Surface surface(std::max(ctx.width, 1), std::max(ctx.height, 1));
    ctx.dc = &surface;
    EXPECT_EQ(engine.Paint(kWindowInput, &surface, nullptr), 1);
    engine.ReleaseSkin();
}

// Hosts measure with a context on their stack and paint or hit-test later: the controls keep
// copies, never the context (the sanitizer build catches a use after its scope).
TEST_F(FacadeTest, PaintingAfterTheLayoutContextIsGoneDrawsTheSame) {
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    ASSERT_EQ(doc.BuildSkinBlob(kModeVertical), 1);
    CInputSkinImpl& engine = GetInputSkin();
    Size size;
    gfx::Surface during(400, 400);
    {
        SkinLayoutContext ctx;
        ctx.schemeInfo = &scenes::SceneProvider(scenes::Scene::kNine);
        ASSERT_EQ(engine.Measure(kWindowInput, &ctx), 1);
        size = Size{ctx.width, ctx.height};
        ctx.dc = &during;
        engine.Paint(kWindowInput, &during, nullptr);
    }
    gfx::Surface after(400, 400);
    EXPECT_EQ(engine.Paint(kWindowInput, &after, nullptr), 1);
    SkinHitResult hit;
    engine.OnMouse(kWindowInput, kMsgMouseMove, size.cx / 2, size.cy / 2, 0, &hit);
    ASSERT_GT(size.cx, 0);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(after.Pixel(x, y), during.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(FacadeTest, SkinFileWithPicturesInAnUnknownPlaceLoadsButDrawsNothing) {
    std::vector<uint8_t> file = SkinFile();
    file[8] = 2;  // imagesInBlob
    Write(UserSkin("images2"), file);
    CInputSkinImpl engine;
    const SkinSettings s = Settings(0x407, "images2");
    engine.Initialize(nullptr, &s);
    EXPECT_EQ(StatusSize(engine), (Size{128, 27}));
    gfx::Surface surface(128, 27);
    EXPECT_EQ(engine.Paint(kWindowStatus, &surface, nullptr), 0);
    for (int y = 0; y < 27; ++y) {
        for (int x = 0; x < 128; ++x) ASSERT_EQ(surface.Pixel(x, y), 0u);
    }
}

TEST_F(FacadeTest, InitializeActsOnceAndUpdateSettingsRebuildsOnChange) {
    CInputSkinImpl engine;
    const SkinSettings first = Settings(0x407);
    ASSERT_EQ(engine.Initialize(nullptr, &first), 1);
    IControl* status = engine.StatusControl();
    EXPECT_EQ(StatusSize(engine), (Size{DefaultWidth(4), 27}));

    const SkinSettings other = Settings(0x7FF);
    EXPECT_EQ(engine.Initialize(nullptr, &other), 1);  // no effect
    EXPECT_EQ(engine.Settings().buttonMask, 0x407u);
    EXPECT_EQ(engine.StatusControl(), status);

    EXPECT_EQ(engine.UpdateSettings(&first), 0);  // equal: controls kept
    EXPECT_EQ(engine.StatusControl(), status);

    EXPECT_EQ(engine.UpdateSettings(&other), 1);
    EXPECT_EQ(StatusSize(engine), (Size{DefaultWidth(11), 27}));  // 292

    SkinSettings reservedByte = other;
    reservedByte.reserved179[12] = 1;  // any byte counts
    EXPECT_EQ(engine.UpdateSettings(&reservedByte), 1);
    EXPECT_EQ(engine.Settings().reserved179[12], 1);

    SkinSettings vertical = other;
    vertical.statusVertical = 1;
    EXPECT_EQ(engine.UpdateSettings(&vertical), 1);
    EXPECT_EQ(StatusSize(engine), (Size{27, DefaultWidth(11)}));
    Rect margins;
    ASSERT_EQ(engine.GetShadowMargins(kWindowStatus, &margins), 1);
    EXPECT_EQ(margins, (Rect{1, 1, 2, 1}));
    EXPECT_EQ(engine.UpdateSettings(nullptr), 0);
}

TEST_F(FacadeTest, VerticalFollowsTheWindowModeOfReload) {
    const struct {
        uint8_t mode;
        int vertical;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {9, 0}};
    for (const auto& c : cases) {
        CInputSkinImpl engine;
        const SkinSettings s = Settings(0, "", c.mode);
        engine.Initialize(nullptr, &s);
        EXPECT_EQ(engine.IsVertical(), c.vertical) << int(c.mode);
    }
}

std::vector<uint8_t> StatusOnlyBlob(uint32_t* count) {
    document::SkinDocument doc;
    doc.BuildSkinBlob(0);
    // Keep the status bar and the cloud list only: no window layouts.
    const std::span<const uint8_t> blob = doc.LastBlob();
    SectionTable t;
    EXPECT_TRUE(t.ReadMemoryImage(blob.data(), doc.header.entryCount, blob.size()));
    BlobBuilder b;
    for (int index : {5, 6}) {
        const auto s = t.Section(index);
        b.Add(static_cast<uint16_t>(index), std::vector<uint8_t>(s.begin(), s.end()));
    }
    *count = b.Count();
    return b.Build();
}

TEST_F(FacadeTest, LoadFromMemoryRules) {
    CInputSkinImpl engine;
    uint32_t count = 0;
    const std::vector<uint8_t> blob = StatusOnlyBlob(&count);
    ASSERT_EQ(engine.LoadFromMemory(kModeSplitHorizontal, blob.data(), count, blob.size()), 1);
    EXPECT_EQ(engine.WindowControl(), nullptr);  // no section 2, no fallback
    SkinLayoutContext ctx;
    EXPECT_EQ(engine.Measure(kWindowInput, &ctx), 0);
    EXPECT_EQ(StatusSize(engine), (Size{128, 27}));

    // Refusals leave the loaded skin alone.
    EXPECT_EQ(engine.LoadFromMemory(0, blob.data(), 0, blob.size()), 0);
    EXPECT_EQ(engine.LoadFromMemory(0, nullptr, count, blob.size()), 0);
    EXPECT_EQ(engine.LoadFromMemory(0, blob.data(), 1000, blob.size()), 0);  // directory too long
    EXPECT_EQ(StatusSize(engine), (Size{128, 27}));
    EXPECT_EQ(engine.IsVertical(), 0);
    EXPECT_EQ(engine.LoadFromMemory(kModeVertical, blob.data(), count, blob.size()), 1);
    EXPECT_EQ(engine.IsVertical(), 0);  // only Reload sets it

    engine.Clear();
    EXPECT_EQ(StatusSize(engine), (Size{-1, -1}));
    for (int slot = 0; slot < kImageSlotCount; ++slot)
        EXPECT_TRUE(EngineResources::Get().ImageBytes(slot).empty()) << slot;
}

TEST_F(FacadeTest, GeometryAndMouseOperations) {
    CInputSkinImpl engine;
    const SkinSettings s = Settings(0x1);
    engine.Initialize(nullptr, &s);
    SkinHitResult hit;
    Rect r;
    Point anchor;
    gfx::Surface surface(10, 10);

    EXPECT_EQ(engine.OnMouse(kWindowStatus, kMsgMouseMove, 40, 10, 0, nullptr), 0);
    EXPECT_EQ(engine.OnMouse(kWindowStatus, kMsgMouseMove, 40, 10, 0, &hit), 1);  // button 38
    EXPECT_EQ(hit.command, 21);
    EXPECT_EQ(engine.OnMouse(kWindowStatus, kMsgMouseMove, 400, 10, 0, &hit), 1);  // leaving 38
    EXPECT_EQ(engine.OnMouse(kWindowStatus, kMsgMouseMove, 400, 10, 0, &hit),
              0);  // status's answer
    EXPECT_EQ(engine.OnMouse(7, kMsgMouseMove, 0, 0, 0, &hit), 1);
    EXPECT_EQ(engine.Paint(kWindowStatus, nullptr, nullptr), 0);
    EXPECT_EQ(engine.Paint(kWindowStatus, &surface, nullptr), 1);

    EXPECT_EQ(engine.GetWindowRect(kWindowStatus, &r), 1);
    EXPECT_EQ(r, (Rect{0, 0, DefaultWidth(1), 27}));
    EXPECT_EQ(engine.GetWindowRect(kWindowStatus, nullptr), 0);
    EXPECT_EQ(engine.GetWindowRect(5, &r), 0);
    EXPECT_EQ(engine.GetTextAnchor(nullptr), 0);
    EXPECT_EQ(engine.GetShadowMargins(4, &r), 0);

    engine.ReleaseSkin();
    EXPECT_EQ(engine.GetWindowRect(kWindowStatus, &r), 0);
    EXPECT_EQ(engine.GetTextAnchor(&anchor), 0);
    EXPECT_EQ(engine.OnMouse(kWindowInput, kMsgMouseMove, 0, 0, 0, &hit), 1);
}

TEST_F(FacadeTest, AnEngineLeavesNoSettingsBehind) {
    {
        CInputSkinImpl engine;
        const SkinSettings s = Settings(0);
        engine.Initialize(nullptr, &s);
        EXPECT_EQ(EngineResources::Get().Settings(), &engine.Settings());
    }
    EXPECT_EQ(EngineResources::Get().Settings(), nullptr);
}

// ---- the document hand-off and the decoded-picture cache ----

TEST_F(FacadeTest, DocumentBlobsReachTheEngineAndUnchangedPicturesAreNotDecodedAgain) {
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    CInputSkinImpl& engine = GetInputSkin();
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    EXPECT_EQ(StatusSize(engine), (Size{128, 27}));

    EngineResources& res = EngineResources::Get();
    const uint64_t before = res.DecodeCount();
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    ASSERT_EQ(doc.ResendLastBlob(3), 1);
    EXPECT_EQ(res.DecodeCount(), before);  // rebuilt and re-sent: nothing decoded again

    // One byte of the status bar background changes: exactly that picture is decoded again.
    const auto& slot = doc.Slot(61);
    std::vector<uint8_t> changed(slot.data, slot.data + slot.size);
    changed[changed.size() / 2] ^= 0x01;
    doc.SetSlotBytes(61, changed);
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    EXPECT_EQ(res.DecodeCount(), before + 1);
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    EXPECT_EQ(res.DecodeCount(), before + 1);
}

// The sheet draws modes 0..3 after a rebuild that already loaded mode 0.
TEST_F(FacadeTest, ARebuildLoadsEachWindowModeOnce) {
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    CInputSkinImpl& engine = GetInputSkin();
    gfx::Surface target(1024, 512), composition(1024, 1024);
    const uint64_t start = engine.MemoryLoads();
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    const Size drawn =
        scenes::DrawPreviewSheet(doc, engine, scenes::SheetRequest{}, target, composition);
    EXPECT_GT(drawn.cy, 0);
    EXPECT_EQ(engine.MemoryLoads(), start + 4);
    // The same image lent again in the mode the engine shows changes nothing; another mode or
    // another build loads.
    ASSERT_EQ(doc.ResendLastBlob(3), 1);
    EXPECT_EQ(engine.MemoryLoads(), start + 4);
    ASSERT_EQ(doc.ResendLastBlob(0), 1);
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    EXPECT_EQ(engine.MemoryLoads(), start + 6);
}

// The start load reads the new skin on another thread while this one looks up fonts, as the
// window's text does once WaitForFonts returns. Afterwards the engine draws the skin exactly as
// after a load on this thread.
TEST_F(FacadeTest, TheStartLoadLeavesTheEngineAsALoadHereDoes) {
    CInputSkinImpl& engine = GetInputSkin();
    auto statusBar = [&engine] {
        gfx::Surface s(256, 64);
        SkinLayoutContext ctx;
        ctx.SetStatusFlags(kPreviewStatusFlags);
        ctx.dc = &s;
        if (!engine.Measure(kWindowStatus, &ctx)) return gfx::Surface();
        engine.Paint(kWindowStatus, &s, nullptr);
        return s;
    };
    auto pixels = [](const gfx::Surface& s) {
        std::vector<uint32_t> all;
        for (int y = 0; y < s.Height(); ++y) all.insert(all.end(), s.Row(y), s.Row(y) + s.Width());
        return all;
    };
    document::SkinDocument here;
    scenes::ConnectToEngine(here);
    ASSERT_EQ(here.BuildSkinBlob(0), 1);
    const gfx::Surface expected = statusBar();
    ASSERT_TRUE(expected.IsValid());
    engine.ReleaseSkin();

    document::SkinDocument doc;
    const uint64_t loads = engine.MemoryLoads();
    {
        scenes::StartLoad start(doc);
        start.WaitForFonts();
        EXPECT_TRUE(gfx::Font(u"", 14, 400).IsValid());
        start.Finish();
        EXPECT_FALSE(doc.LastBlob().empty());
        EXPECT_EQ(engine.MemoryLoads(), loads + 1);
        const gfx::Surface drawn = statusBar();
        ASSERT_TRUE(drawn.IsValid());
        EXPECT_EQ(pixels(drawn), pixels(expected));
    }
    // Going without Finish, the load is skipped unless it had begun: never half done.
    document::SkinDocument unfinished;
    { scenes::StartLoad start(unfinished); }
    const bool loaded = !unfinished.LastBlob().empty();
    EXPECT_EQ(engine.MemoryLoads(), loads + (loaded ? 2 : 1));
}

// Pictures are found by the slot version the document gives them: a picture replaced by one of
// the same size, in the same place of the image, is decoded again and shown as it now is.
TEST_F(FacadeTest, APictureChangedInPlaceIsNeverServedStale) {
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    EngineResources& res = EngineResources::Get();
    const auto red = Png(128, 27, [](int, int) { return 0xFFFF0000u; });
    const auto green = Png(128, 27, [](int, int) { return 0xFF00FF00u; });
    ASSERT_EQ(red.size(), green.size());
    doc.SetSlotBytes(61, red);
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    const auto at = res.ImageBytes(61).data();
    ASSERT_TRUE(res.DecodeSlot(61));
    EXPECT_EQ(res.DecodeSlot(61)->At(5, 5), 0xFFFF0000u);

    const uint64_t before = res.DecodeCount();
    doc.SetSlotBytes(61, green);
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);
    EXPECT_EQ(res.ImageBytes(61).data(), at) << "same place in the same image";
    ASSERT_TRUE(res.DecodeSlot(61));
    EXPECT_EQ(res.DecodeSlot(61)->At(5, 5), 0xFF00FF00u);
    EXPECT_EQ(res.DecodeCount(), before + 1);
}

// Rebuild, release, paint: the engine never reads a skin image its owner has freed or changed
// (the sanitizer build turns any such read into a failure).
TEST_F(FacadeTest, TheEngineNeverReadsAReleasedSkinImage) {
    CInputSkinImpl& engine = GetInputSkin();
    EngineResources& res = EngineResources::Get();
    const auto blue = Png(128, 27, [](int, int) { return 0xFF0000FFu; });
    auto paints = [&] {
        gfx::Surface s(256, 64);
        SkinLayoutContext ctx;
        ctx.SetStatusFlags(kPreviewStatusFlags);
        ctx.dc = &s;
        if (!engine.Measure(kWindowStatus, &ctx)) return false;
        return engine.Paint(kWindowStatus, &s, nullptr) == 1;
    };
    auto slotsAreEmpty = [&] {
        for (int slot = 0; slot < kImageSlotCount; ++slot) {
            if (!res.ImageBytes(slot).empty() || res.DecodeSlot(slot)) return false;
        }
        return true;
    };
    {
        document::SkinDocument doc;
        scenes::ConnectToEngine(doc);
        doc.SetSlotBytes(61, blue);
        ASSERT_EQ(doc.BuildSkinBlob(0), 1);
        ASSERT_FALSE(res.ImageBytes(61).empty());
        // A bigger picture needs a new buffer; the old one is freed during the rebuild.
        doc.SetSlotBytes(9, Png(900, 700, [](int x, int y) { return 0xFF000000u | (x * y); }));
        ASSERT_EQ(doc.BuildSkinBlob(0), 1);
        EXPECT_TRUE(paints());
        // Opening replaces the image as well; until the next build the engine holds nothing.
        std::vector<uint8_t> file;
        document::SkinDocument saved;
        document::SignHeader(saved.header);
        ASSERT_TRUE(saved.SaveToBytes(file));
        ASSERT_TRUE(doc.OpenFromBytes(file));
        EXPECT_TRUE(slotsAreEmpty());
        EXPECT_FALSE(paints());
        ASSERT_EQ(doc.BuildSkinBlob(0), 1);
        EXPECT_TRUE(paints());
    }
    // The document is gone with its image: so is the skin loaded from it.
    EXPECT_TRUE(slotsAreEmpty());
    EXPECT_FALSE(paints());
    EXPECT_EQ(engine.WindowControl(), nullptr);
}

}  // namespace
}  // namespace kv::engine::test
