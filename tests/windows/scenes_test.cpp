// The sample scenes and the preview sheet: the providers' constants, where the sheet puts each
// window and what it reports as its content, and the sheet drawn by the real engine.
#include <gtest/gtest.h>

#include <set>

#include "document/skin_document.h"
#include "engine/gfx/surface.h"
#include "engine/input_skin.h"
#include "engine/pixel_ops.h"
#include "scenes/document_link.h"
#include "scenes/preview_sheet.h"
#include "scenes/sample_scenes.h"
#include "tests/engine/engine_fixtures.h"

namespace kv::scenes {
namespace {

using engine::ISchemeInfo;
using engine::Rect;
using engine::Size;

// Returns an empty string when the provider hands back a null pointer, so a missing text compares
// equal to u"" rather than crashing the std::u16string constructor.
std::u16string Text(const char16_t* s, int n) {
    return s ? std::u16string(s, size_t(n)) : u"";
}

// One row of expected constants per scene: the composition string, the candidate count, the first
// and last candidate texts and the value Reserved11 must return.
struct SceneCase {
    Scene scene;
    std::u16string comp;
    int count;
    std::u16string first;
    std::u16string last;
    int reserved11;
};

TEST(SampleScenesTest, ProvidersAnswerWithTheirConstants) {
    const SceneCase cases[] = {
        {Scene::kDefault, u"Korvaneshu'ru'fa", 5, u"输入法", u"输", 6},
        {Scene::kLong,
         u"korvane'shu'ru'fa'shu'ru'nei'rong'wei'man'shi'de'xian'shi'xiao'guo'jian'ce'qing'k", 5,
         u"Korvane输入法输入内容为满时的显示效果检测情况", SampleWord(15).data(), 6},
        {Scene::kThree, u"s", 3, u"是", u"上", 4},
        {Scene::kNine, u"korvane'shu'ru'fa", 9, u"Korvane输入法", SampleWord(8).data(), 10},
        {Scene::kPaging, u"korvane'shu'ru'fa", 2, u"Korvane", SampleWord(10).data(), 2},
    };
    // Each scene's provider is checked against its row, then against the constants that are the
    // same for all five scenes.
    for (const SceneCase& c : cases) {
        ISchemeInfo& p = SceneProvider(c.scene);
        SCOPED_TRACE(SceneName(c.scene));
        EXPECT_EQ(Text(p.GetCompString(1), p.GetCompLength(1)), c.comp);
        // The caret sits at the end of the composition, so its position equals the composition's
        // length in UTF-16 units.
        EXPECT_EQ(p.GetCaretPos(1), static_cast<int>(c.comp.size()));
        engine::CompSegmentInfo seg{};
        // Every scene reports exactly one composition segment, and that segment starts with
        // latinFrom at 0.
        EXPECT_EQ(p.GetCompSegments(&seg, 1), 1);
        EXPECT_EQ(seg.latinFrom, 0);
        EXPECT_EQ(p.GetCandidateCount(), c.count);
        EXPECT_EQ(Text(p.GetCandidateText(0), p.GetCandidateLength(0)), c.first);
        // The last candidate is read at count - 1. For kThree, with a count of 3, index 2 must be
        // u"上".
        EXPECT_EQ(Text(p.GetCandidateText(c.count - 1), p.GetCandidateLength(c.count - 1)), c.last);
        EXPECT_EQ(p.Reserved11(), c.reserved11);
        EXPECT_EQ(p.IsFirstLabelShown(), 1);
        // Every scene shows its first page: the previous-page button is disabled and the next-page
        // button is live.
        EXPECT_EQ(p.GetPrevPageState(), engine::kStateDisabled);
        EXPECT_EQ(p.GetNextPageState(), engine::kStateNormal);
        EXPECT_EQ(p.HasCandidates(), 1);
        // ToPagePosition and ToListIndex map 3 to 3 and 4 to 4, so page positions and list indexes
        // coincide in every scene.
        EXPECT_EQ(p.ToPagePosition(3), 3);
        EXPECT_EQ(p.ToListIndex(4), 4);
        EXPECT_EQ(p.GetFocusIndex(), 0);
        EXPECT_EQ(p.GetCandidateFlags(0), 1u);
        EXPECT_EQ(p.GetHintText(), nullptr);
        EXPECT_EQ(p.GetCloudState(), 4);
        EXPECT_EQ(p.GetTipFlags(), 0);
        EXPECT_EQ(p.UseLetterLabels(), 0);
    }
    // Past the end of the word table there is no candidate.
    EXPECT_EQ(SceneProvider(Scene::kDefault).GetCandidateText(5), nullptr);
    EXPECT_EQ(SceneProvider(Scene::kDefault).GetCandidateLength(5), 0);
    EXPECT_EQ(SceneProvider(Scene::kDefault).GetCandidateText(-1), nullptr);
}

TEST(SampleScenesTest, SampleWords) {
    std::set<std::u16string_view> homophones;
    // Indexes 2 to 8 are seven two-unit words whose first unit is at or above U+4E00, the start of
    // the CJK Unified Ideographs block. The set then proves all seven are distinct.
    for (int i = 2; i <= 8; ++i) {
        EXPECT_EQ(SampleWord(i).size(), 2u) << i;
        EXPECT_GE(SampleWord(i)[0], u'\u4E00') << i;
        homophones.insert(SampleWord(i));
    }
    EXPECT_EQ(homophones.size(), 7u);
    EXPECT_EQ(SampleWord(10).size(), 1u);
    // Indexes 14 and 15 repeat the words at 2 and 3, which is why kLong's last candidate equals
    // SampleWord(3).
    EXPECT_EQ(SampleWord(14), SampleWord(2));
    EXPECT_EQ(SampleWord(15), SampleWord(3));
    const std::u16string_view fixed[] = {u"Korvane输入法", u"Korvane", u"Korvane", u"Korvane输入法",
                                         u"Korvane",       u"是",      u"说",      u"上"};
    // Each index in at is paired with the word at the same position in fixed. For example, index
    // 12 must give u"Korvane输入法".
    const int at[] = {0, 1, 9, 12, 13, 16, 17, 18};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SampleWord(at[i]), fixed[i]);
    // Index 24 yields an empty view rather than a word.
    EXPECT_TRUE(SampleWord(24).empty());
}

TEST(SampleScenesTest, SceneNames) {
    for (Scene s : {Scene::kDefault, Scene::kLong, Scene::kThree, Scene::kNine, Scene::kPaging}) {
        Scene back = Scene::kDefault;
        // The round trip through SceneName and SceneFromName must give back every scene. back
        // starts at kDefault, so only a lookup that writes the result can pass for the other four
        // scenes.
        EXPECT_TRUE(SceneFromName(SceneName(s), &back));
        EXPECT_EQ(back, s);
    }
    Scene out;
    // "Default" is not a name SceneFromName accepts, so the lookup returns false for it.
    EXPECT_FALSE(SceneFromName("Default", &out));
}

// The half-covered pixel is the worked case. Its alpha is 0x80 = 128, so the target is scaled by
// 127/255, with rounding: R 0x20 gives 0x10, G 0x40 gives 0x20, B 0x60 gives 0x30, and alpha 0xFF
// gives 127. Added to the source, that is 0xFF503040.
TEST(BlendOverTest, ComposesPremultipliedPixels) {
    gfx::Surface target(3, 1), source(3, 1);
    target.Fill(target.Bounds(), 0xFF204060);
    source.SetPixel(0, 0, 0x00FFFFFF);  // transparent: left alone
    source.SetPixel(1, 0, 0xFF102030);  // opaque: replaces
    source.SetPixel(2, 0, 0x80402010);  // half: source + target x (255 - 128) / 255
    BlendOver(target, 0, 0, source, Rect{0, 0, 3, 1});
    EXPECT_EQ(target.Pixel(0, 0), 0xFF204060u);
    EXPECT_EQ(target.Pixel(1, 0), 0xFF102030u);
    EXPECT_EQ(target.Pixel(2, 0), 0xFF402010u + 0x00102030u);
    // Placed off the target's edge, only what fits is written.
    gfx::Surface small(2, 2);
    BlendOver(small, 1, 1, source, Rect{0, 0, 3, 1});
    EXPECT_EQ(small.Pixel(1, 1), 0u);
    EXPECT_EQ(small.Pixel(0, 0), 0u);
    // At x = -1 the transparent first pixel is clipped, and the opaque second pixel lands at (0,
    // 0).
    BlendOver(small, -1, 0, source, Rect{0, 0, 3, 1});
    EXPECT_EQ(small.Pixel(0, 0), 0xFF102030u);
}

// An engine that measures each layout at a fixed size and paints it in one colour, so the
// sheet's placement can be read back from the composition.
class FakeEngine : public engine::IInputSkinEdit {
public:
    // The mode the last load switched to. Measure and Paint read it to pick the size and colour of
    // the input window.
    int mode = -1;
    // Every mode passed to the sheet's loader, in call order.
    std::vector<int> loads;
    // The scheme provider seen by each input-window Measure, so a test can tell which scene each
    // layout was drawn with.
    std::vector<ISchemeInfo*> providers;
    int missingMode = -1;  // this mode has no input window

    // The size grows with the mode: mode 0 is 30 x 10, mode 1 is 35 x 11, mode 2 is 40 x 12 and
    // mode 3 is 45 x 13. Mode 3 is therefore the widest input window, but still narrower than the
    // 50-wide status bar.
    static Size WindowSize(int m) { return Size{30 + 5 * m, 10 + m}; }
    static constexpr Size kStatus{50, 10};
    // Each mode gets its own opaque colour, so a block's colour shows which layout was painted
    // there.
    static uint32_t Colour(int m) { return 0xFF000010u + static_cast<uint32_t>(m); }
    static constexpr uint32_t kStatusColour = 0xFF00FF00u;

    int Clear() override { return 1; }
    int LoadFromMemory(int, const uint8_t*, uint32_t, size_t) override { return 1; }
    int Measure(int type, engine::SkinLayoutContext* ctx) override {
        if (type == engine::kWindowStatus) {
            // The sheet must measure the status bar with Chinese mode set in the status flags.
            EXPECT_EQ(ctx->GetStatusFlags().chineseMode, 1);
            ctx->width = kStatus.cx;
            ctx->height = kStatus.cy;
            return 1;
        }
        // Returning 0 for the missing mode is how the sheet learns that a layout has no input
        // window.
        if (mode == missingMode) return 0;
        providers.push_back(ctx->schemeInfo);
        ctx->width = WindowSize(mode).cx;
        ctx->height = WindowSize(mode).cy;
        return 1;
    }
    int Paint(int type, gfx::Surface* s, const Rect*) override {
        // Everywhere: the sheet has to keep each window to its measured size.
        s->Fill(s->Bounds(), type == engine::kWindowStatus ? kStatusColour : Colour(mode));
        return 1;
    }
    int GetWindowRect(int, Rect*) override { return 0; }

    // Each call builds a fresh source whose loader switches this engine's mode and records the
    // load, so the order of loads can be checked afterwards.
    SheetSource Source() {
        SheetSource source;
        source.engine = this;
        source.load = [this](int m) {
            mode = m;
            loads.push_back(m);
            return 1;
        };
        return source;
    }
};

class PreviewSheetTest : public ::testing::Test {
protected:
    Size Draw(const SheetRequest& request) {
        // Draws into the fixture's composition without a drawn rectangle, which the info-tab test
        // shows clears the whole composition first.
        return DrawPreviewSheet(m_engine.Source(), request, m_target, m_composition);
    }
    // True when the composition shows exactly a w x h block of colour at (x, y).
    ::testing::AssertionResult BlockAt(int x, int y, Size size, uint32_t colour) {
        // Checks only the two inside corners and the four outside neighbours, not every pixel. A
        // block that is too large or shifted fails on one of the outside probes.
        for (auto [px, py, inside] :
             {std::tuple{x, y, true}, std::tuple{x + size.cx - 1, y + size.cy - 1, true},
              std::tuple{x + size.cx, y, false}, std::tuple{x, y + size.cy, false},
              std::tuple{x - 1, y, false}, std::tuple{x, y - 1, false}}) {
            const uint32_t p = m_composition.Pixel(px, py);
            if ((p == colour) != inside) {
                return ::testing::AssertionFailure()
                       << "pixel (" << px << ", " << py << ") is " << std::hex << p;
            }
        }
        return ::testing::AssertionSuccess();
    }

    FakeEngine m_engine;
    // The scratch surface windows are painted into. As WindowsLargerThanTheTargetAreCut shows, its
    // size caps how much of one window reaches the composition.
    gfx::Surface m_target{200, 100};
    gfx::Surface m_composition{300, 300};
};

TEST_F(PreviewSheetTest, InfoTabDrawsTheStatusBarThenTheFourLayouts) {
    m_composition.Fill(m_composition.Bounds(), 0xFFFFFFFF);  // cleared first
    const Size content = Draw(SheetRequest{});
    // Mode 0 is loaded twice: first for the status bar, then as the first of the four input
    // layouts.
    EXPECT_EQ(m_engine.loads, (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_TRUE(BlockAt(80, 20, FakeEngine::kStatus, FakeEngine::kStatusColour));
    // The status bar sits at (80, 20), and the first window starts 40 below its 10-pixel height.
    // Traced: windows at y = 50, 80, 111 and 143, and the last ends at 156. Adding the 20-pixel
    // gap gives a content height of 176. The width is 80 + 50, because the status bar is the
    // widest item.
    int y = FakeEngine::kStatus.cy + 40;
    for (int m = 0; m < 4; ++m) {
        EXPECT_TRUE(BlockAt(80, y, FakeEngine::WindowSize(m), FakeEngine::Colour(m))) << m;
        y += FakeEngine::WindowSize(m).cy + 20;
    }
    EXPECT_EQ(content, (Size{80 + 50, y}));
    // The white fill at (0, 0) is gone, so the sheet cleared the whole composition before drawing.
    EXPECT_EQ(m_composition.Pixel(0, 0), 0u);
    for (ISchemeInfo* p : m_engine.providers) EXPECT_EQ(p, &SceneProvider(Scene::kDefault));
}

TEST_F(PreviewSheetTest, FontTabAndCheckStepsDrawTheFourLayoutsWithTheStepsScene) {
    // Each check step is paired with the scene its fourth layout must use. Steps 5 and 6 both use
    // kPaging.
    const std::pair<int, Scene> steps[] = {{0, Scene::kDefault}, {2, Scene::kLong},
                                           {3, Scene::kThree},   {4, Scene::kNine},
                                           {5, Scene::kPaging},  {6, Scene::kPaging}};
    for (auto [step, scene] : steps) {
        m_engine.providers.clear();
        SheetRequest request;
        request.tab = kTabCheck;
        request.checkStep = step;
        const Size content = Draw(request);
        EXPECT_TRUE(BlockAt(80, 20, FakeEngine::WindowSize(0), FakeEngine::Colour(0)));
        // The content ends at the bottom of the last window.
        EXPECT_EQ(content, (Size{80 + 45, 20 + 10 + 11 + 12 + 13 + 3 * 20})) << step;
        ASSERT_EQ(m_engine.providers.size(), 4u);
        EXPECT_EQ(m_engine.providers[3], &SceneProvider(scene)) << step;
    }
    SheetRequest font;
    font.tab = kTabFont;
    // On the font tab the request's own provider replaces the scene provider for the first layout.
    font.provider = &SceneProvider(Scene::kNine);
    m_engine.providers.clear();
    Draw(font);
    EXPECT_EQ(m_engine.providers[0], &SceneProvider(Scene::kNine));
}

TEST_F(PreviewSheetTest, WindowPagesDrawTheirOneLayoutAt100) {
    // Tab 3 draws mode 0, or mode 2 with a split background. Tab 4 draws mode 1, or mode 3. Each
    // page loads only its one mode, draws it at (80, 100) and reports an empty content size.
    for (auto [tab, split, mode] : {std::tuple{3, false, 0}, std::tuple{3, true, 2},
                                    std::tuple{4, false, 1}, std::tuple{4, true, 3}}) {
        m_engine.loads.clear();
        SheetRequest request;
        request.tab = tab;
        request.splitBackground = split;
        EXPECT_EQ(Draw(request), Size{});
        EXPECT_EQ(m_engine.loads, std::vector<int>{mode});
        EXPECT_TRUE(BlockAt(80, 100, FakeEngine::WindowSize(mode), FakeEngine::Colour(mode)));
    }
}

TEST_F(PreviewSheetTest, StatusCheckStepUsesItsHook) {
    SheetRequest request;
    request.tab = kTabCheck;
    request.checkStep = kStatusCheckStep;
    int calls = 0;
    // The hook replaces the sheet's own drawing for this step. It must be called once, its pixels
    // must stay in the composition, and its returned size becomes the content size.
    request.statusCheckScene = [&calls](gfx::Surface& composition) {
        ++calls;
        composition.SetPixel(5, 5, 0xFF123456);
        return Size{7, 8};
    };
    EXPECT_EQ(Draw(request), (Size{7, 8}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_composition.Pixel(5, 5), 0xFF123456u);
    // Without one, the status bar alone.
    request.statusCheckScene = nullptr;
    // Without the hook, the status bar alone is drawn: width 80 + 50, height 10 + 40.
    EXPECT_EQ(Draw(request), (Size{80 + 50, 10 + 40}));
    EXPECT_TRUE(BlockAt(80, 20, FakeEngine::kStatus, FakeEngine::kStatusColour));
}

TEST_F(PreviewSheetTest, MissingLayoutTakesOnlyTheGap) {
    m_engine.missingMode = 1;
    const Size content = Draw(SheetRequest{});
    // The status bar (10 + 40) and mode 0 (10 + 20) put mode 1 at y = 80. With mode 1 missing,
    // only its 20-pixel gap is spent, so mode 2 lands at 100 and the content ends at 100 + 12 + 20
    // + 13 + 20 = 165.
    const int y1 = 10 + 40 + 10 + 20;  // where mode 1 would be
    EXPECT_TRUE(BlockAt(80, y1 + 20, FakeEngine::WindowSize(2), FakeEngine::Colour(2)));
    EXPECT_EQ(content.cy, y1 + 20 + 12 + 20 + 13 + 20);
}

TEST_F(PreviewSheetTest, WindowsLargerThanTheTargetAreCut) {
    gfx::Surface tiny(10, 5);
    // The returned size is the full measured 40 x 12, but only the target's 10 x 5 reaches the
    // composition.
    const Size size = DrawInputWindow(m_engine.Source(), 2, SceneProvider(Scene::kDefault), tiny,
                                      m_composition, 0, 0);
    EXPECT_EQ(size, FakeEngine::WindowSize(2));
    EXPECT_TRUE(BlockAt(0, 0, Size{10, 5}, FakeEngine::Colour(2)));
}

// Redrawing with only the last drawn area cleared leaves the same pixels as a full clear, and
// nothing outside the area it reports.
TEST_F(PreviewSheetTest, ClearingOnlyWhatWasDrawnMatchesAFullClear) {
    // Builds a request for a tab and check step. The optional hook draws one pixel at (290, 290),
    // so the drawn rectangle must reach that far, and the next draw must clear it.
    auto tab = [](int t, int step = 0, bool withHook = false) {
        SheetRequest request;
        request.tab = t;
        request.checkStep = step;
        if (withHook) {
            // Draws far away from every window.
            request.statusCheckScene = [](gfx::Surface& composition) {
                composition.SetPixel(290, 290, 0xFF123456);
                return Size{7, 8};
            };
        }
        return request;
    };
    const std::vector<std::vector<SheetRequest>> sequences = {
        {tab(kTabInfo), tab(kTabHorizontal)},
        {tab(kTabVertical), tab(kTabInfo), tab(kTabFont)},
        {tab(kTabCheck, kStatusCheckStep, true), tab(kTabCheck, 2)},
        {tab(kTabInfo), tab(kTabCheck, kStatusCheckStep), tab(kTabVertical)},
    };
    for (size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(i);
        // Unlike fresh, this composition is never filled white, and the same drawn rectangle is
        // passed through every draw of a sequence. Each draw can then clear only what the previous
        // one reported.
        gfx::Surface composition(300, 300);
        Rect drawn;
        for (const SheetRequest& request : sequences[i]) {
            DrawPreviewSheet(m_engine.Source(), request, m_target, composition, &drawn);
        }
        gfx::Surface fresh(300, 300);
        fresh.Fill(fresh.Bounds(), 0xFFFFFFFF);
        // With no drawn rectangle this draw clears the whole composition, white fill included.
        // This is the full-clear reference.
        DrawPreviewSheet(m_engine.Source(), sequences[i].back(), m_target, fresh);
        int differing = 0, outside = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 300; ++x) {
                differing += composition.Pixel(x, y) != fresh.Pixel(x, y);
                // A pixel outside the reported area must still be 0. Otherwise something was drawn
                // there without being reported.
                outside += !drawn.Contains(x, y) && composition.Pixel(x, y) != 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_FALSE(drawn.IsEmpty());
    }
}

// The new skin drawn by the real engine, as the editor's "信息" tab shows it.
class RealSheetTest : public engine::test::EngineTest {};

TEST_F(RealSheetTest, NewSkinSheetShowsEveryWindowWithItsColours) {
    document::SkinDocument doc;
    scenes::ConnectToEngine(doc);
    // BuildSkinBlob must succeed before the engine has a skin to measure.
    engine::CInputSkinImpl& skin = engine::GetInputSkin();
    ASSERT_EQ(doc.BuildSkinBlob(0), 1);

    // Each layout measured on its own.
    std::vector<Size> sizes;
    for (int m = 0; m < 4; ++m) {
        // Each layout is selected by resending the last blob for mode m, then measured with the
        // default scene's provider.
        doc.ResendLastBlob(m);
        engine::SkinLayoutContext ctx;
        ctx.schemeInfo = &SceneProvider(Scene::kDefault);
        ASSERT_EQ(skin.Measure(engine::kWindowInput, &ctx), 1);
        sizes.push_back(Size{ctx.width, ctx.height});
    }
    doc.ResendLastBlob(0);
    engine::SkinLayoutContext status;
    status.SetStatusFlags(engine::kPreviewStatusFlags);
    ASSERT_EQ(skin.Measure(engine::kWindowStatus, &status), 1);

    gfx::Surface target(1024, 512), composition(1024, 1024);
    const Size content = DrawPreviewSheet(doc, skin, SheetRequest{}, target, composition);
    // The same layout as with the fake engine: the status bar at y = 20, then each layout followed
    // by a 20-pixel gap. The width is the widest item plus the 80-pixel margin.
    int y = status.height + 40;
    int width = 80 + status.width;
    for (const Size& s : sizes) {
        y += s.cy + 20;
        width = std::max(width, 80 + s.cx);
    }
    EXPECT_EQ(content, (Size{width, y}));

    // The first window shows the candidate colour and, for the first candidate, the focus
    // colour, each exactly at the glyphs' full-coverage pixels.
    const auto has = [&](uint32_t colour, const Rect& r) {
        const uint32_t want = engine::ColorToPixel(colour) | 0xFF000000u;
        for (int py = r.top; py < r.bottom; ++py) {
            for (int px = r.left; px < r.right; ++px) {
                if (composition.Pixel(px, py) == want) return true;
            }
        }
        return false;
    };
    // The first window starts 40 below the status bar's height, at the sheet's 80-pixel margin.
    const int top = status.height + 40;
    const Rect first{80, top, 80 + sizes[0].cx, top + sizes[0].cy};
    const auto& window = doc.horizontalWindow;
    EXPECT_TRUE(has(window.header.focusedCandidateColour, first));
    EXPECT_TRUE(has(window.candidates.textColour, first));
    EXPECT_TRUE(has(window.composition.textColour, first));
    // Nothing is drawn left of the sheet's margin.
    EXPECT_FALSE(has(window.candidates.textColour, Rect{0, 0, 80, 1024}));
}

}  // namespace
}  // namespace kv::scenes
