// The process-wide pictures, fonts and colours every control and render draws with. Filled while
// a skin loads, released by ReleaseSkin. Fonts and image slots are only filled when empty, so a
// second load without a release keeps the first load's; colours are overwritten by every load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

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
    // The encoded bytes of a slot; empty when the slot holds nothing or is out of range.
    std::span<const uint8_t> ImageBytes(int slot) const;
    // Fills a slot named by a record: from the blob (copied, the first copy wins) when the table
    // says images travel in the blob and the slot has bytes there, else from the built-in
    // picture store. Negative slots and slots above 101 do nothing.
    void LoadImageSlot(int slot, const SectionTable* table);
    // The built-in resource id for an image slot (0 when the slot has none).
    int BuiltinResourceId(int slot) const;
    int OwnedCopyCount() const;

    // Decoded pictures, cached by content across loads so a rebuild does not decode pictures
    // whose bytes did not change. Decodes as PNG, else as BMP; null when neither works.
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes);
    // The same picture with every pixel's red, green and blue replaced by those of pixelRgb (a
    // surface pixel value), opacity kept; cached as well.
    std::shared_ptr<const Bitmap> DecodeTinted(std::span<const uint8_t> bytes, uint32_t pixelRgb);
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

    // Frees the image copies, deletes the fonts, clears image slots and colours. The module, the
    // settings address, the loaded-from-file flag and the decode cache survive.
    void Release();

private:
    struct State;
    std::unique_ptr<State> m_state;
    const SkinSettings* m_settings = nullptr;
    const void* m_module = nullptr;
    int m_loadedFromFile = 0;
};

}  // namespace kv::engine
