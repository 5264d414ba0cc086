// The process-wide pictures, fonts and colours every control and render draws with. Filled while
// a skin loads, released by ReleaseSkin. Fonts and image slots are only filled when empty, so a
// second load without a release keeps the first load's; colours are overwritten by every load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kv::gfx {
class Font;
}

namespace kv::engine {

struct SectionTable;
struct SkinSettings;
struct Bitmap;

inline constexpr int kImageSlotCount = 102;
inline constexpr int kFontSlotCount = 5;
inline constexpr int kColorSlotCount = 8;

// Font slots.
inline constexpr int kFontComposition = 0;
inline constexpr int kFontLatin = 1;
inline constexpr int kFontCandidate = 2;
inline constexpr int kFontStrokeKey = 3;
inline constexpr int kFontSmall = 4;

// Colour slots. Colours keep red in the low byte, then green and blue, opacity on top.
inline constexpr int kColorComposition = 0;
inline constexpr int kColorCaret = 1;
inline constexpr int kColorCandidate = 2;
inline constexpr int kColorFocused = 3;
inline constexpr int kColorHint = 4;
inline constexpr int kColorSplitLine = 5;
inline constexpr int kColorArrow = 6;
inline constexpr int kColorThemeTint = 7;
inline constexpr uint32_t kDefaultThemeColor = 0xFFB67337;

class EngineResources {
public:
    static EngineResources& Get();

    EngineResources();
    ~EngineResources();
    EngineResources(const EngineResources&) = delete;
    EngineResources& operator=(const EngineResources&) = delete;

    // --- image slots ---
    // The encoded bytes of a slot; empty when the slot holds nothing or is out of range. They
    // lie in the skin image the slot was filled from, which outlives the slot: a lent image
    // until the engine lets go of it, the kept skin file image, or the built-in store.
    std::span<const uint8_t> ImageBytes(int slot) const;
    // Fills a slot named by a record: with the blob's bytes in place (the first load wins) when
    // the table says images travel in the blob and the slot has bytes there, else from the
    // built-in picture store. Negative slots and slots above 101 do nothing.
    void LoadImageSlot(int slot, const SectionTable* table);
    // The built-in resource id for an image slot (0 when the slot has none).
    int BuiltinResourceId(int slot) const;
    // Keeps an installed skin's image until Release, so slots can point into it. A vector's
    // heap buffer moves with it, so views taken before the call stay valid.
    void KeepSkinImage(std::vector<uint8_t> image);
    // The id of the lent skin image the slots point into (0: none, or one without an id).
    uint64_t LentImageId() const { return m_lentImageId; }
    void SetLentImageId(uint64_t id) { m_lentImageId = id; }

    // Decoded pictures, cached across loads so a rebuild does not decode pictures whose bytes
    // did not change: by the slot's version when its image gave one, else by content. Decodes
    // as PNG, else as BMP; null when neither works or the slot is empty.
    std::shared_ptr<const Bitmap> DecodeSlot(int slot);
    // The same picture with every pixel's red, green and blue replaced by those of pixelRgb (a
    // surface pixel value), opacity kept; cached as well.
    std::shared_ptr<const Bitmap> DecodeSlotTinted(int slot, uint32_t pixelRgb);
    // By content only, for bytes that belong to no slot.
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes);
    // Decodes the pictures of a skin image that are not cached yet, on a few threads at once,
    // so the controls that load next find them.
    void PrefetchPictures(const SectionTable& table);
    // How many threads PrefetchPictures uses; 0 (the default): the machine's cores, at most 4.
    void SetDecodeThreads(unsigned threads) { m_decodeThreads = threads; }
    // Decodes performed since the process started (cache misses), for tests and benchmarks.
    uint64_t DecodeCount() const;
    void ClearDecodeCache();

    // --- fonts ---
    // Null for an empty slot or an index outside 0..4.
    const gfx::Font* GetFont(int slot) const;
    bool HasFont(int slot) const { return GetFont(slot) != nullptr; }
    // Creates the font of a slot when the slot is empty; false when the index is out of range,
    // the slot is taken or the font cannot be made. weight is 400 or 700.
    bool CreateFont(int slot, std::u16string_view face, int pixelSize, int weight);

    // --- colours ---
    // 0 (transparent black) outside 0..7.
    uint32_t GetColor(int slot) const;
    // The set-colour rule: slot 7 takes the theme colour; slots 0 and 2 (theme table A) and 1
    // and 3 (table B) follow the theme of the built-in default skin; the others store value.
    // False for slots above 7.
    bool SetColor(int slot, uint32_t value);
    // Stores value unchanged.
    bool PutColor(int slot, uint32_t value);
    // The theme colour: settings' themeColor, or the default without settings.
    uint32_t ThemeColor() const;

    // --- settings and load state ---
    const SkinSettings* Settings() const { return m_settings; }
    void SetSettings(const SkinSettings* settings) { m_settings = settings; }
    const void* Module() const { return m_module; }
    void SetModule(const void* module) { m_module = module; }
    // 1 after a skin file was read, 0 after the built-in default; picks the text drawing method.
    int LoadedFromFile() const { return m_loadedFromFile; }
    void SetLoadedFromFile(int value) { m_loadedFromFile = value; }

    // Lets go of the skin image (lent or kept), deletes the fonts, clears image slots and
    // colours. The module, the settings address, the loaded-from-file flag and the decode cache
    // survive.
    void Release();

private:
    struct State;
    std::unique_ptr<State> m_state;
    const SkinSettings* m_settings = nullptr;
    const void* m_module = nullptr;
    int m_loadedFromFile = 0;
    uint64_t m_lentImageId = 0;
    unsigned m_decodeThreads = 0;
};

}  // namespace kv::engine
