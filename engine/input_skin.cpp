/*
 * Loads a skin's input and status-bar controls and forwards sizing, painting, mouse and geometry
 * calls to them. Controls come from the skin file named in the settings, from a skin image lent in
 * memory, or from a default skin built from the settings when no file can be read. Each load asks
 * ChooseRoot for the window section, then creates and loads root controls through LoadRoot.
 * ReleaseSkin drops both controls and the shared EngineResources state before a settings change or
 * lent image reloads.
 */
#include "engine/input_skin.h"

#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "engine/control_factory.h"
#include "engine/default_skin_builder.h"
#include "engine/engine_resources.h"
#include "engine/installed_skin.h"
#include "engine/section_table.h"
#include "platform/environment.h"

namespace kv::engine {

namespace {

// section picks the layout section of the skin; type and id are passed to CreateControl for the
// root control.
struct RootChoice {
    int section;
    int type;
    int id;
};

// The input window's layout section and root control for a window mode; anything but 1, 2, 3
// counts as 0.
RootChoice ChooseRoot(int mode) {
    switch (mode) {
        case kModeVertical:
            return {1, 0, 0};
        case kModeSplitHorizontal:
            return {2, 1, 12};
        case kModeSplitVertical:
            return {3, 1, 12};
        default:
            return {0, 0, 0};
    }
}

constexpr int kStatusType = 5;
constexpr int kStatusId = 38;

bool FileExists(const std::string& path) {
    struct stat st;
    // Only regular files count, so a directory bearing the skin's name is not taken; an empty path
    // never reaches stat.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The name field as text: at most its 32 bytes, up to the first NUL.
std::string SkinName(const SkinSettings& s) {
    const char* name = s.installedSkinName;
    // strnlen stops at the field's size, so a name filling all 32 bytes without a NUL is still
    // read within the array.
    return std::string(name, strnlen(name, sizeof s.installedSkinName));
}

std::unique_ptr<IControl> LoadRoot(const RootChoice& root, std::span<const uint8_t> section,
                                   SectionTable& table) {
    std::unique_ptr<IControl> control = CreateControl(root.type, root.id);
    // A control is returned even when the section is empty, just not loaded; it is null only when
    // CreateControl gives none.
    if (control && !section.empty()) control->Load(section, &table);
    return control;
}

}  // namespace

CInputSkinImpl::CInputSkinImpl() = default;

CInputSkinImpl::~CInputSkinImpl() {
    // The shared resources must not keep pointing at this object's settings.
    EngineResources& res = EngineResources::Get();
    if (res.Settings() == &m_settings) res.SetSettings(nullptr);
}

int CInputSkinImpl::Initialize(const void* module, const SkinSettings* settings) {
    // Only the first call does anything; later calls return 1 without touching settings or
    // resources. A null settings keeps the object's own default settings.
    if (m_initialised) return 1;
    m_initialised = 1;
    if (settings) std::memcpy(&m_settings, settings, sizeof m_settings);
    EngineResources& res = EngineResources::Get();
    res.SetModule(module);
    res.SetSettings(&m_settings);
    Reload();
    return 1;
}

int CInputSkinImpl::Clear() {
    return ReleaseSkin();
}

int CInputSkinImpl::UpdateSettings(const SkinSettings* settings) {
    if (!settings) return 0;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Byte-identical settings change nothing and report 0; any difference releases the current
    // skin and reloads it, reporting 1.
    if (std::memcmp(&m_settings, settings, sizeof m_settings) == 0) return 0;
    std::memcpy(&m_settings, settings, sizeof m_settings);
    ReleaseSkin();
    Reload();
    return 1;
}

std::string CInputSkinImpl::InstalledSkinPath() const {
    const std::string name = SkinName(m_settings);
    // A name is a file name inside the skin folder, never a path.
    if (!IsInstalledSkinName(name)) return {};
    // The install folder's skin file is tried first and InstalledSkinFile is the fallback; an
    // empty result sends Reload to the default skin.
    if (auto dir = platform::ReadInstallDir(); dir && !dir->empty()) {
        const std::string path = *dir + "/" + kSkinVersionFolder + "/Skin/" + name + ".kvskn";
        if (FileExists(path)) return path;
    }
    return InstalledSkinFile(name).value_or(std::string());
}

int CInputSkinImpl::Reload() {
    // Clearing m_lentId makes a later LoadLentImage with an earlier id load again instead of
    // taking its skip path.
    m_lentId = 0;
    const std::string path = InstalledSkinPath();
    RootChoice root = ChooseRoot(m_settings.windowMode);
    // Sections 1 and 3 are the vertical layouts, one-window and split.
    m_vertical = (root.section == 1 || root.section == 3) ? 1 : 0;
    EngineResources& res = EngineResources::Get();

    SectionTable table;
    document::SkinFileImage image;
    if (!path.empty() && document::ReadSkinFile(path, image, document::SkinFileUse::kDraw) ==
                             document::SkinFileError::kNone) {
        table.AdoptSkinFile(std::move(image));
        // The resources keep the file's skin image, so its pictures are read where they are.
        res.KeepSkinImage(std::move(table.owned));
        res.PrefetchPictures(table);
        res.SetLoadedFromFile(1);
        std::span<const uint8_t> section = table.FetchWindowSection(root.section);
        if (section.empty() && (root.section == 2 || root.section == 3)) {
            // A skin without split layouts shows its one-window layout of the same direction.
            root = RootChoice{root.section - 2, 0, 0};
            section = table.FetchWindowSection(root.section);
        }
        m_window = LoadRoot(root, section, table);
        m_status = LoadRoot({kSectionStatusBar, kStatusType, kStatusId},
                            table.Section(kSectionStatusBar), table);
        return 1;
    }

    // Without a readable file a default skin is built from the button mask and status direction;
    // if its blob cannot be read, no controls are created and 1 is still returned.
    const std::vector<uint8_t> blob =
        DefaultSkinBuilder::Build(table, m_settings.buttonMask, m_settings.statusVertical);
    if (!table.ReadDefaultBlob(blob)) return 1;
    res.SetLoadedFromFile(0);
    m_window = LoadRoot(root, table.FetchWindowSection(root.section), table);
    m_status = LoadRoot({kSectionStatusBar, kStatusType, kStatusId},
                        table.Section(kSectionStatusBar), table);
    return 1;
}

int CInputSkinImpl::ReleaseSkin() {
    m_lentId = 0;
    m_window.reset();
    m_status.reset();
    EngineResources::Get().Release();
    return 1;
}

int CInputSkinImpl::LoadFromMemory(int windowMode, const uint8_t* blob, uint32_t count,
                                   size_t blobSize) {
    if (!blob) return 0;
    return LoadLentImage(windowMode, LentSkinImage{{blob, blobSize}, count, 0, {}});
}

int CInputSkinImpl::LoadLentImage(int windowMode, const LentSkinImage& image) {
    if (image.bytes.empty() || image.entryCount == 0) return 0;
    EngineResources& res = EngineResources::Get();
    // The skip needs all three: the same non-zero id, the same mode, and the resources still
    // holding that id, since ReturnLentImage or another load may have released it.
    if (image.id != 0 && image.id == m_lentId && windowMode == m_lentMode &&
        res.LentImageId() == image.id) {
        return 1;  // the controls were loaded from these very bytes in this mode
    }
    SectionTable table;
    // The image is read into the table before ReleaseSkin, so bytes that fail to parse return 0
    // and leave the current controls in place.
    if (!table.ReadMemoryImage(image.bytes.data(), image.entryCount, image.bytes.size())) return 0;
    table.pictureVersions = image.pictureVersions;
    ++m_memoryLoads;
    ReleaseSkin();
    res.SetLentImageId(image.id);
    res.PrefetchPictures(table);
    const RootChoice root = ChooseRoot(windowMode);
    std::span<const uint8_t> section = table.FetchWindowSection(root.section);
    if (!section.empty()) m_window = LoadRoot(root, section, table);
    if (table.Has(kSectionStatusBar)) {
        m_status = LoadRoot({kSectionStatusBar, kStatusType, kStatusId},
                            table.Section(kSectionStatusBar), table);
    }
    m_lentId = image.id;
    m_lentMode = windowMode;
    return 1;
}

void CInputSkinImpl::ReturnLentImage(uint64_t id) {
    // Only the image currently held is released; id 0 never matches.
    if (id != 0 && EngineResources::Get().LentImageId() == id) ReleaseSkin();
}

int CInputSkinImpl::Measure(int windowType, SkinLayoutContext* ctx) {
    if (windowType == kWindowInput && m_window) return m_window->Layout(ctx);
    if (windowType == kWindowStatus && m_status) return m_status->Layout(ctx);
    return 0;
}

int CInputSkinImpl::Paint(int windowType, gfx::Surface* surface, const Rect* clip) {
    if (!surface) return 0;
    if (windowType == kWindowInput && m_window) return m_window->Paint(surface, clip);
    if (windowType == kWindowStatus && m_status) return m_status->Paint(surface, clip);
    return 0;
}

int CInputSkinImpl::OnMouse(int windowType, int msg, int x, int y, int keyState,
                            SkinHitResult* hit) {
    if (!hit) return 0;
    if (windowType == kWindowInput && m_window) {
        // The input control's own result is not passed on: the call reports 1 whenever hit is
        // given, even with no control for the type.
        m_window->OnMouse(msg, x, y, keyState, hit);
        return 1;
    }
    if (windowType == kWindowStatus && m_status) return m_status->OnMouse(msg, x, y, keyState, hit);
    return 1;
}

int CInputSkinImpl::GetWindowRect(int windowType, Rect* out) {
    if (!out) return 0;
    IControl* control = nullptr;
    // kWindowInputCompPart also asks the input control, which receives the window type to choose
    // which rectangle it gives.
    if (windowType == kWindowInput || windowType == kWindowInputCompPart) control = m_window.get();
    if (windowType == kWindowStatus) control = m_status.get();
    if (!control) return 0;
    Rect r;
    control->GetRect(&r, windowType);
    *out = r;
    return 1;
}

int CInputSkinImpl::GetTextAnchor(Point* out) {
    if (!out || !m_window) return 0;
    return m_window->GetTextAnchor(out);
}

int CInputSkinImpl::GetShadowMargins(int windowType, Rect* out) {
    if (!out) return 0;
    if (windowType == kWindowInput && m_window) return m_window->GetShadowMargins(out);
    if (windowType == kWindowStatus && m_status) return m_status->GetShadowMargins(out);
    return 0;
}

int CInputSkinImpl::IsVertical() {
    return m_vertical;
}

CInputSkinImpl& GetInputSkin() {
    // Never destroyed: documents that outlive it at exit still hand their skin images back.
    static CInputSkinImpl& engine = *new CInputSkinImpl;
    return engine;
}

}  // namespace kv::engine
