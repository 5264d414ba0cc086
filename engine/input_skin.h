// The skin engine as hosts see it: IInputSkin for an input method (load the installed skin by
// name, geometry, mouse input) and IInputSkinEdit for the skin editor (load a skin image from
// memory, measure and paint for the preview). Results are 1 for success and 0 for failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "engine/control.h"
#include "engine/skin_settings.h"

namespace kv::engine {

// Window modes: which layout the input window uses.
inline constexpr int kModeHorizontal = 0;
inline constexpr int kModeVertical = 1;
inline constexpr int kModeSplitHorizontal = 2;
inline constexpr int kModeSplitVertical = 3;

// The version folder under the install directory where installed skins live.
inline constexpr const char* kSkinVersionFolder = "1.9.0.793";

class IInputSkin {
public:
    virtual ~IInputSkin() = default;                                                 // 0
    virtual int Initialize(const void* module, const SkinSettings* settings) = 0;    // 1
    virtual int Clear() = 0;                                                         // 2
    virtual int UpdateSettings(const SkinSettings* settings) = 0;                    // 3
    virtual int Reload() = 0;                                                        // 4
    virtual int ReleaseSkin() = 0;                                                   // 5
    virtual int Measure(int windowType, SkinLayoutContext* ctx) = 0;                 // 6
    virtual int Paint(int windowType, gfx::Surface* surface, const Rect* clip) = 0;  // 7
    virtual int OnMouse(int windowType, int msg, int x, int y, int keyState,
                        SkinHitResult* hit) = 0;                  // 8
    virtual int GetWindowRect(int windowType, Rect* out) = 0;     // 9
    virtual int GetTextAnchor(Point* out) = 0;                    // 10
    virtual int GetShadowMargins(int windowType, Rect* out) = 0;  // 11
    virtual int IsVertical() = 0;                                 // 12
};

// A skin image its owner lends to the engine. The engine copies the records it keeps but reads
// the pictures in place, so the owner keeps the bytes alive and unchanged until the engine lets
// go of them: at the next load, ReleaseSkin, Clear or ReturnLentImage with this id.
struct LentSkinImage {
    std::span<const uint8_t> bytes;  // count 12-byte directory entries, then the data area
    uint32_t entryCount = 0;
    // Non-zero: names exactly these bytes in this process. Lending the image the engine holds
    // again in the same window mode changes nothing.
    uint64_t id = 0;
    // Per directory index: a number that changes whenever that picture's bytes change, so a
    // decoded picture is found by it without reading the bytes. 0 (or no entry): found by content.
    std::span<const uint64_t> pictureVersions;
};

class IInputSkinEdit {
public:
    virtual ~IInputSkinEdit() = default;  // 0
    virtual int Clear() = 0;              // 1
    // blob starts with count 12-byte directory entries; blobSize is the byte size of the whole
    // skin image (directory and data area), which bounds every read. The blob is lent as
    // LentSkinImage says, without an id or versions.
    virtual int LoadFromMemory(int windowMode, const uint8_t* blob, uint32_t count,
                               size_t blobSize) = 0;                                 // 2
    virtual int Measure(int windowType, SkinLayoutContext* ctx) = 0;                 // 3
    virtual int Paint(int windowType, gfx::Surface* surface, const Rect* clip) = 0;  // 4
    virtual int GetWindowRect(int windowType, Rect* out) = 0;                        // 5
};

class CInputSkinImpl final : public IInputSkin, public IInputSkinEdit {
public:
    CInputSkinImpl();
    ~CInputSkinImpl() override;

    int Initialize(const void* module, const SkinSettings* settings) override;
    int Clear() override;
    int UpdateSettings(const SkinSettings* settings) override;
    int Reload() override;
    int ReleaseSkin() override;
    int Measure(int windowType, SkinLayoutContext* ctx) override;
    int Paint(int windowType, gfx::Surface* surface, const Rect* clip) override;
    int OnMouse(int windowType, int msg, int x, int y, int keyState, SkinHitResult* hit) override;
    int GetWindowRect(int windowType, Rect* out) override;
    int GetTextAnchor(Point* out) override;
    int GetShadowMargins(int windowType, Rect* out) override;
    int IsVertical() override;
    int LoadFromMemory(int windowMode, const uint8_t* blob, uint32_t count,
                       size_t blobSize) override;
    // Loads a lent skin image in a window mode; 0 when its directory does not fit its bytes
    // (the loaded skin is then kept).
    int LoadLentImage(int windowMode, const LentSkinImage& image);
    // The owner takes the image with this id back: the skin loaded from it is released. Nothing
    // happens when the engine holds another one.
    void ReturnLentImage(uint64_t id);

    // For tests and tools: the loaded roots (null when none) and the settings copy.
    IControl* WindowControl() const { return m_window.get(); }
    IControl* StatusControl() const { return m_status.get(); }
    const SkinSettings& Settings() const { return m_settings; }
    // The installed skin file Reload would read for the current settings ("" when none).
    std::string InstalledSkinPath() const;
    // How many skin images this engine has loaded from memory (lendings it already held in
    // that mode do not count), for tests and benchmarks.
    uint64_t MemoryLoads() const { return m_memoryLoads; }

private:
    std::unique_ptr<IControl> m_window;
    std::unique_ptr<IControl> m_status;
    SkinSettings m_settings{};
    int32_t m_vertical = 0;
    int32_t m_initialised = 0;
    uint64_t m_lentId = 0;  // the lent image the controls were loaded from, and in which mode
    int m_lentMode = -1;
    uint64_t m_memoryLoads = 0;
    std::recursive_mutex m_lock;
};

// The process-wide engine of the editor and the command line, created on first use and kept
// for the whole run.
CInputSkinImpl& GetInputSkin();

}  // namespace kv::engine
