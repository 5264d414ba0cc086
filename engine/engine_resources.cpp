/*
 * Holds the engine's process-wide resource tables: image slots that view encoded bytes with an
 * optional version, font slots, colour slots and one shared decode cache. LoadImageSlot fills an
 * empty image slot from the skin's section table or from the built-in pictures, and the Decode
 * functions turn a slot's bytes into bitmaps through the cache. Image slots only point at bytes,
 * so the buffers they point into must outlive them; KeepSkinImage holds installed skins' buffers
 * for that. Release empties images, fonts and colours but keeps the decode cache.
 */
#include "engine/engine_resources.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>
#include <vector>

#include "engine/builtin_resources.h"
#include "engine/decode_cache.h"
#include "engine/gfx/font.h"
#include "engine/section_table.h"
#include "engine/skin_settings.h"

namespace kv::engine {

namespace {

// Decoded pictures kept across loads; enough for a heavy skin's pictures several times over.
constexpr size_t kDecodeCacheBudget = 192u << 20;

// Directory indices 0..6 name layouts; pictures start here.
constexpr int kFirstPictureSection = 7;

// The row whose theme equals the current theme colour supplies the replacement colours in
// SetColor.
struct ThemeRow {
    uint32_t theme;
    uint32_t tableA;  // colour slots 0 and 2
    uint32_t tableB;  // colour slots 1 and 3
};

// The colour themes of the built-in default skin. The default theme keeps the colours given.
constexpr ThemeRow kThemes[] = {
    {0xFF827271, 0xFF676767, 0xFFC08000}, {0xFF1518C0, 0xFF0404D4, 0xFF575757},
    {0xFF966DEF, 0xFF9155FF, 0xFFFF8080}, {0xFF5CB515, 0xFF009D21, 0xFF0078FF},
    {0xFF00C1BF, 0xFF00A3A0, 0xFF575757}, {0xFF036ADE, 0xFF0078FF, 0xFFFF8080},
    {0xFFD23569, 0xFFFF7CA7, 0xFFFF3578}, {0xFF4D2B00, 0xFF4D2B00, 0xFF0000FF},
};

}  // namespace

struct EngineResources::State {
    struct Image {
        std::span<const uint8_t> bytes;
        uint64_t version = 0;  // 0: cached by content
    };
    // Views only; a slot does not own its bytes.
    std::array<Image, kImageSlotCount> images{};
    // Installed skins' images; a reload without a release keeps slots that point into older ones.
    std::vector<std::vector<uint8_t>> keptSkinImages;
    std::array<std::optional<gfx::Font>, kFontSlotCount> fonts{};
    std::array<uint32_t, kColorSlotCount> colors{};
    DecodeCache cache{kDecodeCacheBudget};
};

EngineResources& EngineResources::Get() {
    // Never destroyed, as the process-wide engine that uses it.
    static EngineResources& resources = *new EngineResources;
    return resources;
}

EngineResources::EngineResources() : m_state(std::make_unique<State>()) {}
EngineResources::~EngineResources() = default;

std::span<const uint8_t> EngineResources::ImageBytes(int slot) const {
    if (slot < 0 || slot >= kImageSlotCount) return {};
    return m_state->images[static_cast<size_t>(slot)].bytes;
}

int EngineResources::BuiltinResourceId(int slot) const {
    return BuiltinResourceIdForSlot(slot, m_settings && m_settings->statusVertical == 1);
}

void EngineResources::LoadImageSlot(int slot, const SectionTable* table) {
    if (slot < 0 || slot >= kImageSlotCount) return;
    State::Image& image = m_state->images[static_cast<size_t>(slot)];
    // An empty slot takes the skin section when the table keeps pictures in the blob and that
    // section is non-empty. A filled slot is left alone, so the first load after a Release decides
    // each slot.
    if (table && table->imagesInBlob) {
        std::span<const uint8_t> bytes = table->Section(slot);
        if (!bytes.empty()) {
            if (image.bytes.empty()) image = {bytes, table->PictureVersion(slot)};
            return;
        }
    }
    // Otherwise an empty slot falls back to the built-in picture for the slot; id 0 means there is
    // none, and the slot stays empty.
    if (!image.bytes.empty()) return;
    const int id = BuiltinResourceId(slot);
    if (id) image = {BuiltinResource(id), 0};
}

void EngineResources::KeepSkinImage(std::vector<uint8_t> image) {
    m_state->keptSkinImages.push_back(std::move(image));
}

std::shared_ptr<const Bitmap> EngineResources::DecodeSlot(int slot) {
    if (slot < 0 || slot >= kImageSlotCount) return nullptr;
    const State::Image& image = m_state->images[static_cast<size_t>(slot)];
    // A slot never loaded has empty bytes, which the cache answers with null.
    return m_state->cache.Get({image.version, image.bytes});
}

std::shared_ptr<const Bitmap> EngineResources::DecodeSlotTinted(int slot, uint32_t pixelRgb) {
    if (slot < 0 || slot >= kImageSlotCount) return nullptr;
    const State::Image& image = m_state->images[static_cast<size_t>(slot)];
    // Masking to 24 bits makes the tint non-negative, so this always returns a tinted copy rather
    // than the plain picture.
    return m_state->cache.Get({image.version, image.bytes},
                              static_cast<int64_t>(pixelRgb & 0x00FFFFFFu));
}

std::shared_ptr<const Bitmap> EngineResources::Decode(std::span<const uint8_t> bytes) {
    return m_state->cache.Get({0, bytes});
}

void EngineResources::PrefetchPictures(const SectionTable& table) {
    if (!table.imagesInBlob) return;
    std::vector<DecodeCache::Picture> pictures;
    // Indices below the first picture slot name layouts.
    for (int index = kFirstPictureSection; index < kImageSlotCount; ++index) {
        const std::span<const uint8_t> bytes = table.Section(index);
        if (!bytes.empty()) pictures.push_back({table.PictureVersion(index), bytes});
    }
    // The core count, clamped to 1 to 4, is read once per process; a non-zero m_decodeThreads
    // overrides it.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    m_state->cache.DecodeMissing(pictures, m_decodeThreads ? m_decodeThreads : cores);
}

uint64_t EngineResources::DecodeCount() const {
    return m_state->cache.DecodeCount();
}

void EngineResources::ClearDecodeCache() {
    m_state->cache.Clear();
}

const gfx::Font* EngineResources::GetFont(int slot) const {
    if (slot < 0 || slot >= kFontSlotCount) return nullptr;
    const auto& f = m_state->fonts[static_cast<size_t>(slot)];
    return f && f->IsValid() ? &*f : nullptr;
}

bool EngineResources::CreateFont(int slot, std::u16string_view face, int pixelSize, int weight) {
    if (slot < 0 || slot >= kFontSlotCount) return false;
    auto& f = m_state->fonts[static_cast<size_t>(slot)];
    // A slot is created only once; later calls fail until Release resets the fonts.
    if (f) return false;
    // A face name read from a record ends at its first NUL.
    const size_t nul = face.find(u'\0');
    if (nul != std::u16string_view::npos) face = face.substr(0, nul);
    gfx::Font font(face, pixelSize, weight);
    // A font that fails to build leaves the slot empty, so a later call can try again.
    if (!font.IsValid()) return false;
    f = std::move(font);
    return true;
}

uint32_t EngineResources::GetColor(int slot) const {
    if (slot < 0 || slot >= kColorSlotCount) return 0;
    return m_state->colors[static_cast<size_t>(slot)];
}

uint32_t EngineResources::ThemeColor() const {
    return m_settings ? m_settings->themeColor : kDefaultThemeColor;
}

bool EngineResources::SetColor(int slot, uint32_t value) {
    if (slot < 0 || slot >= kColorSlotCount) return false;
    // The theme tint slot ignores the given value and stores the current theme colour.
    if (slot == kColorThemeTint) {
        value = ThemeColor();
    } else if (slot <= kColorFocused && m_settings && m_settings->installedSkinName[0] == 0) {
        for (const ThemeRow& row : kThemes) {
            if (row.theme != m_settings->themeColor) continue;
            value =
                (slot == kColorComposition || slot == kColorCandidate) ? row.tableA : row.tableB;
            break;
        }
    }
    m_state->colors[static_cast<size_t>(slot)] = value;
    return true;
}

// Stores the value as given, with none of SetColor's theme substitution.
bool EngineResources::PutColor(int slot, uint32_t value) {
    if (slot < 0 || slot >= kColorSlotCount) return false;
    m_state->colors[static_cast<size_t>(slot)] = value;
    return true;
}

void EngineResources::Release() {
    // The decode cache is not cleared, so pictures reloaded with the same versions or bytes are
    // found without decoding again.
    m_state->images.fill({});
    m_state->keptSkinImages.clear();
    m_lentImageId = 0;
    for (auto& f : m_state->fonts) f.reset();
    m_state->colors.fill(0);
}

}  // namespace kv::engine
