// The skin image: a directory of 12-byte entries, then layouts 0, 1, 2, 3, 6, 5 and the packed
// picture files, back to back. Building decides which optional elements and pictures are present.
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/skin_document.h"

namespace kv::document {

namespace {

// Appends child entries with running offsets.
struct ChildWriter {
    ChildEntry* entries;
    uint32_t capacity;
    uint32_t count;
    uint32_t dataSize;

    void Append(uint16_t id, uint16_t type) {
        if (count >= capacity) return;  // cannot happen: every layout has a place per element
        const uint32_t size = RecordSizeOfType(type);
        entries[count++] = {id, type, dataSize, size};
        dataSize += size;
    }
};

// Custom pictures are present while their slot is included and the record has a size; an
// absent one also loses its slot's inclusion.
void AddCustomImages(ChildWriter& w, ImageRecord* records, bool* included, int firstSlot,
                     uint16_t firstId) {
    for (int i = 0; i < 5; ++i) {
        ImageRecord& r = records[i];
        const int slot = firstSlot + i;
        if (included[slot] && r.placement.length != 0 && r.placement.width != 0) {
            r.imageSlot = slot;
            w.Append(static_cast<uint16_t>(firstId + i), kTypeImage);
        } else {
            included[slot] = false;
        }
    }
}

void PrepareSingleWindow(SingleWindowLayout& l, bool splitLine, bool toolbox, bool toolboxImage,
                         bool* included, int firstCustomSlot) {
    std::memcpy(l.children, l.baseChildren, sizeof l.baseChildren);
    ChildWriter w{l.children, 11, l.baseChildCount, l.baseDataSize};
    if (splitLine) {
        l.splitLine.grid.stretchMode = 0;
        l.splitLine.thicknessA = 1;
        l.splitLine.thicknessB = 1;
        l.splitLine.imageSlot = kNoImage;
        w.Append(2, kTypeSplitLine);
        included[18] = true;
    }
    if (toolbox && toolboxImage) {
        l.toolbox.imageSlot = 25;
        w.Append(5, kTypeImage);
    }
    AddCustomImages(w, l.customImages, included, firstCustomSlot, 6);
    l.header.childCount = w.count;
    l.childDataSize = w.dataSize;
}

void PrepareSplitWindow(SplitWindowLayout& l, bool toolbox, bool toolboxImage, bool* included,
                        int firstCompositionSlot, int firstCandidateSlot) {
    std::memcpy(l.children, l.baseChildren, sizeof l.baseChildren);
    ChildWriter w{l.children, 15, l.baseChildCountA, l.baseDataSize};
    if (toolbox && toolboxImage) {
        l.toolbox.imageSlot = 25;
        w.Append(13, kTypeImage);
    }
    AddCustomImages(w, l.compositionImages, included, firstCompositionSlot, 14);
    const uint32_t countA = w.count;
    w.Append(19, kTypeCandidateList);
    w.Append(20, kTypePageButton);
    w.Append(21, kTypePageButton);
    AddCustomImages(w, l.candidateImages, included, firstCandidateSlot, 22);
    l.header.compositionChildCount = countA;
    l.header.candidateChildCount = w.count - countA;
    l.childDataSize = w.dataSize;
}

void PrepareStatusBar(StatusBarLayout& s, bool* enabled, bool* included) {
    std::memcpy(s.children, s.baseChildren, sizeof s.baseChildren);
    ChildWriter w{s.children, 17, 11, s.baseDataSize};
    for (int k = 0; k < 5; ++k) {
        ImageRecord& r = s.customImages[k];
        const int slot = 81 + k;
        const bool present = included[slot] && r.placement.length != 0 && r.placement.width != 0;
        if (present) {
            r.imageSlot = slot;
            w.Append(static_cast<uint16_t>(49 + k), kTypeImage);
        } else {
            included[slot] = false;
        }
        enabled[49 + k - kFirstStatusElement] = present;
    }
    // Keep the entries of switched-on elements and close the gaps.
    uint32_t kept = 0;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < w.count; ++i) {
        const ChildEntry e = s.children[i];
        if (e.id < kFirstStatusElement || e.id >= kFirstStatusElement + kStatusElementCount ||
            !enabled[e.id - kFirstStatusElement])
            continue;
        s.children[kept++] = {e.id, e.controlType, offset, e.size};
        offset += e.size;
    }
    s.header.childCount = kept;
    s.childDataSize = offset;
    for (int id = 38; id <= 48; ++id) {
        if (enabled[id - kFirstStatusElement]) continue;
        for (int slot : StatusElementSlots(id)) included[slot] = false;
    }
}

class Writer {
public:
    explicit Writer(uint8_t* out) : m_out(out) {}
    void Put(const void* bytes, size_t size) {
        std::memcpy(m_out, bytes, size);
        m_out += size;
    }
    template <typename T>
    void Put(const T& record) {
        PutFixed<sizeof(T)>(&record);
    }
    template <size_t N>
    void PutFixed(const void* bytes) {
        std::memcpy(m_out, bytes, N);
        m_out += N;
    }

private:
    uint8_t* m_out;
};

void WriteChildren(Writer& out, const ChildEntry* children, uint32_t count) {
    out.Put(children, count * sizeof(ChildEntry));
}

const void* SingleWindowRecord(const SingleWindowLayout& l, uint16_t id) {
    switch (id) {
        case 0:
            return &l.rightButton;
        case 1:
            return &l.leftButton;
        case 2:
            return &l.splitLine;
        case 3:
            return &l.composition;
        case 4:
            return &l.candidates;
        case 5:
            return &l.toolbox;
        default:
            return id >= 6 && id <= 10 ? &l.customImages[id - 6] : nullptr;
    }
}

const void* SplitWindowRecord(const SplitWindowLayout& l, uint16_t id) {
    switch (id) {
        case 12:
            return &l.composition;
        case 13:
            return &l.toolbox;
        case 19:
            return &l.candidates;
        case 20:
            return &l.rightButton;
        case 21:
            return &l.leftButton;
        default:
            if (id >= 14 && id <= 18) return &l.compositionImages[id - 14];
            if (id >= 22 && id <= 26) return &l.candidateImages[id - 22];
            return nullptr;
    }
}

const void* StatusRecord(const StatusBarLayout& s, uint16_t id) {
    if (const auto* m = s.MultiState(id)) return m;
    if (const auto* b = s.Single(id)) return b;
    if (id >= 49 && id <= 53) return &s.customImages[id - 49];
    return nullptr;
}

template <typename Layout, typename Lookup>
void WriteRecords(Writer& out, const Layout& l, const ChildEntry* children, uint32_t count,
                  Lookup lookup) {
    for (uint32_t i = 0; i < count; ++i) {
        const void* record = lookup(l, children[i].id);
        // Fixed sizes let the compiler copy records inline instead of calling memcpy.
        switch (children[i].controlType) {
            case kTypeCompositionText:
            case kTypeCandidateList:
                out.PutFixed<kTextAreaSize>(record);
                break;
            case kTypeSingleButton:
            case kTypePageButton:
                out.PutFixed<kButtonSize>(record);
                break;
            case kTypeMultiStateButton:
                out.PutFixed<kMultiStateButtonSize>(record);
                break;
            case kTypeImage:
                out.PutFixed<kImageRecordSize>(record);
                break;
            case kTypeSplitLine:
                out.PutFixed<kSplitLineSize>(record);
                break;
            default:
                out.Put(record, children[i].size);
                break;
        }
    }
}

// Slots 0..6 name layouts in the directory, so they are never packed as pictures.
constexpr int kFirstPictureSlot = 7;

// The pictures to pack, in slot order.
struct PictureList {
    uint8_t slot[kSlotCount];
    const uint8_t* data[kSlotCount];
    uint32_t size[kSlotCount];
    int count = 0;
    uint64_t bytes = 0;

    void Add(int s, const ImageSlot& image) {
        if (!image.data) return;  // a size without bytes is nothing to pack
        slot[count] = static_cast<uint8_t>(s);
        data[count] = image.data;
        size[count] = image.size;
        ++count;
        bytes += image.size;
    }
};

// Collects the slots from 7 on that are included and hold bytes. This scan of every slot is
// the largest part of a build besides copying, so it looks at 16 slots at a time where SSE2 is
// there; the result is the same as the plain loop's.
void ListPictures(const ImageSlot* slots, const bool* included, PictureList& list) {
    int slot = kFirstPictureSlot;
#if defined(__SSE2__)
    static_assert(sizeof(ImageSlot) == 16 && offsetof(ImageSlot, size) == 8);
    static_assert(sizeof(bool) == 1);
    // Six blocks of 16 cover slots 6..101 exactly; slot 6 is masked off.
    static_assert(kSlotCount - (kFirstPictureSlot - 1) == 6 * 16);
    const __m128i zero = _mm_setzero_si128();
    unsigned mask = 0xFFFEu;
    for (slot = kFirstPictureSlot - 1; slot + 16 <= kSlotCount; slot += 16) {
        __m128i empty[4];
        for (int q = 0; q < 4; ++q) {
            const auto* p = reinterpret_cast<const __m128i*>(slots + slot + 4 * q);
            const __m128i ab = _mm_unpackhi_epi32(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
            const __m128i cd = _mm_unpackhi_epi32(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3));
            empty[q] = _mm_cmpeq_epi32(_mm_unpacklo_epi64(ab, cd), zero);  // size 0
        }
        const __m128i none = _mm_packs_epi16(_mm_packs_epi32(empty[0], empty[1]),
                                             _mm_packs_epi32(empty[2], empty[3]));
        const __m128i excluded = _mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(included + slot)), zero);
        unsigned bits =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(none, excluded))) & mask;
        mask = 0xFFFFu;
        for (; bits != 0; bits &= bits - 1) {
            const int s = slot + std::countr_zero(bits);
            list.Add(s, slots[s]);
        }
    }
#endif
    for (; slot < kSlotCount; ++slot) {
        if (included[slot] && slots[slot].size != 0) list.Add(slot, slots[slot]);
    }
}

}  // namespace

LastBlobStore& LastBlobStore::operator=(LastBlobStore&& other) noexcept {
    if (this == &other) return *this;
    TakeBack();
    bytes = std::move(other.bytes);
    size = std::exchange(other.size, 0);
    count = std::exchange(other.count, 0);
    capacity = std::exchange(other.capacity, 0);
    id = std::exchange(other.id, 0);
    lent = std::exchange(other.lent, false);
    release = std::move(other.release);
    pictures = std::move(other.pictures);
    picturesAt = std::exchange(other.picturesAt, 0);
    return *this;
}

void LastBlobStore::TakeBack() {
    if (lent && release) release(id);
    lent = false;
}

int SkinDocument::ResendLastBlob(int windowMode) {
    if (!m_blob.bytes) return BuildSkinBlob(windowMode);
    return SendBlob(windowMode);
}

int SkinDocument::SendBlob(int windowMode) {
    if (!m_engineLoad) return 1;
    m_blob.lent = true;
    // The count the blob was built with: after an open the header holds the file's count,
    // which does not describe this blob.
    return m_engineLoad(windowMode, m_blob.bytes.get(), m_blob.count);
}

int SkinDocument::BuildSkinBlob(int windowMode) {
    ++m_blobBuilds;
    // The engine may be reading the pictures of the last image; it lets go before they change.
    m_blob.TakeBack();
    const bool toolboxImage = m_imageSlots[25].HoldsData();
    slotIncluded[18] = false;
    PrepareSingleWindow(horizontalWindow, splitLineEnabled[0], toolboxShown[0], toolboxImage,
                        slotIncluded, 26);
    PrepareSingleWindow(verticalWindow, splitLineEnabled[1], toolboxShown[2], toolboxImage,
                        slotIncluded, 31);
    PrepareSplitWindow(horizontalSplitWindow, toolboxShown[1], toolboxImage, slotIncluded, 36, 41);
    PrepareSplitWindow(verticalSplitWindow, toolboxShown[3], toolboxImage, slotIncluded, 46, 51);
    PrepareStatusBar(statusBar, statusElementEnabled, slotIncluded);

    // Only the first `count` entries mean anything; clearing the rest would cost more than
    // the build itself on a small skin.
    directory.count = 0;
    directory.dataSize = 0;
    auto append = [this](uint16_t index, uint16_t kind, uint32_t size) {
        directory.entries[directory.count++] = {index, kind, directory.dataSize, size};
        directory.dataSize += size;
    };
    append(0, 0, horizontalWindow.ByteSize());
    append(1, 0, verticalWindow.ByteSize());
    append(2, 0, horizontalSplitWindow.ByteSize());
    append(3, 0, verticalSplitWindow.ByteSize());
    append(6, 0, statusBar.ByteSize());
    append(5, 0, kCloudImageSize);
    const uint32_t layoutBytes = directory.dataSize;

    // Kept in locals: the copies below write through byte pointers, which would otherwise make
    // the compiler reload every document field after each copy.
    PictureList pictures;
    ListPictures(m_imageSlots, slotIncluded, pictures);
    const int pictureCount = pictures.count;
    const uint64_t pictureBytes = pictures.bytes;
    // A skin image past 4 GiB cannot be described by the directory; build it without pictures,
    // as when the pictures do not fit in memory.
    uint64_t total = kEntrySize * (6ull + pictureCount) + layoutBytes + pictureBytes;
    bool withPictures = total <= UINT32_MAX;
    if (!withPictures) total = kEntrySize * 6ull + layoutBytes;

    // Nothing reads the previous buffer any more, so it is reused when it fits.
    const size_t needed = static_cast<size_t>(total);
    if (!m_blob.bytes || m_blob.capacity < needed || m_blob.capacity > 2 * needed + 65536) {
        m_blob.bytes.reset();
        m_blob.size = 0;
        m_blob.count = 0;
        m_blob.capacity = 0;
        m_blob.pictures.clear();
        auto* bytes = new (std::nothrow) uint8_t[needed];
        if (!bytes && withPictures) {
            withPictures = false;
            total = kEntrySize * 6ull + layoutBytes;
            bytes = new (std::nothrow) uint8_t[static_cast<size_t>(total)];
        }
        if (!bytes) return 0;
        m_blob.bytes.reset(bytes);
        m_blob.capacity = static_cast<size_t>(total);
    }

    if (withPictures) {
        for (int i = 0; i < pictureCount; ++i) append(pictures.slot[i], 1, pictures.size[i]);
    }
    header.entryCount = directory.count;
    header.blobSize = static_cast<uint32_t>(kEntrySize * directory.count + directory.dataSize);
    m_blob.size = header.blobSize;
    m_blob.count = directory.count;
    m_blob.id = NewContentVersion();

    Writer out(m_blob.bytes.get());
    out.Put(directory.entries, directory.count * sizeof(DirectoryEntry));
    for (const SingleWindowLayout* l : {&horizontalWindow, &verticalWindow}) {
        out.Put(l->header);
        WriteChildren(out, l->children, l->header.childCount);
        WriteRecords(out, *l, l->children, l->header.childCount, SingleWindowRecord);
    }
    for (const SplitWindowLayout* l : {&horizontalSplitWindow, &verticalSplitWindow}) {
        const uint32_t count = l->header.compositionChildCount + l->header.candidateChildCount;
        out.Put(l->header);
        WriteChildren(out, l->children, count);
        WriteRecords(out, *l, l->children, count, SplitWindowRecord);
    }
    out.Put(statusBar.header);
    WriteChildren(out, statusBar.children, statusBar.header.childCount);
    WriteRecords(out, statusBar, statusBar.children, statusBar.header.childCount, StatusRecord);
    out.Put(cloudImages);
    if (withPictures) {
        // Versions change with the bytes, so the same slots, versions and start mean the
        // region already holds these pictures: an edit of the layouts copies none of them.
        const size_t at = kEntrySize * directory.count + layoutBytes;
        auto packed = [&](int i) -> std::array<uint64_t, 3> {
            return {pictures.slot[i], m_slotVersions[pictures.slot[i]], pictures.size[i]};
        };
        bool same =
            at == m_blob.picturesAt && m_blob.pictures.size() == static_cast<size_t>(pictureCount);
        for (int i = 0; same && i < pictureCount; ++i) {
            // Field by field: std::array's == calls memcmp for every picture.
            const std::array<uint64_t, 3>& was = m_blob.pictures[static_cast<size_t>(i)];
            const std::array<uint64_t, 3> now = packed(i);
            same = was[0] == now[0] && was[1] == now[1] && was[2] == now[2];
        }
        if (!same) {
            // Pictures that lie back to back in memory (an opened file's, the built-in ones)
            // are copied as one run.
            int i = 0;
            while (i < pictureCount) {
                const uint8_t* run = pictures.data[i];
                size_t runSize = pictures.size[i];
                for (++i; i < pictureCount && pictures.data[i] == run + runSize; ++i) {
                    runSize += pictures.size[i];
                }
                out.Put(run, runSize);
            }
            m_blob.pictures.resize(static_cast<size_t>(pictureCount));
            for (int k = 0; k < pictureCount; ++k) m_blob.pictures[k] = packed(k);
            m_blob.picturesAt = at;
        }
    } else {
        m_blob.pictures.clear();
    }

    return SendBlob(windowMode);
}

}  // namespace kv::document
