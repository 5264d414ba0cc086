// The protocol every engine control follows: the layout context handed down the tree by
// Measure, the hit result filled by mouse handling, and the IControl operations in slot order.
#pragma once

#include <cstdint>
#include <span>

#include "engine/geometry.h"

namespace kv::gfx {
class Surface;
}

namespace kv::engine {

class ISchemeInfo;
struct SectionTable;

// Window types of the measuring operations.
inline constexpr int kWindowInput = 1;
inline constexpr int kWindowInputCompPart = 2;  // split window: the composition part only
inline constexpr int kWindowStatus = 3;

// Mouse messages and the key state meaning "left button held".
inline constexpr int kMsgMouseMove = 512;
inline constexpr int kMsgButtonDown = 513;
inline constexpr int kMsgButtonUp = 514;
inline constexpr int kKeyLeftHeld = 1;

// Button states.
inline constexpr int kStateNormal = 0;
inline constexpr int kStateHover = 1;
inline constexpr int kStatePressed = 2;
inline constexpr int kStateDisabled = 3;
inline constexpr int kStateHidden = 4;
// Multi-state buttons take 5, 6, 7 as "use image set 0, 1, 2".
inline constexpr int kImageSet0 = 5;

// Cursors reported in SkinHitResult.
inline constexpr int kCursorArrow = 1;
inline constexpr int kCursorHand = 2;
inline constexpr int kCursorMove = 3;

// Repaint kinds.
inline constexpr int kRepaintNone = 0;
inline constexpr int kRepaintDirty = 1;
inline constexpr int kRepaintAll = 2;

// Commands reported in SkinHitResult.
inline constexpr int kCmdWindowBody = 1;
inline constexpr int kCmdPrevPage = 2;
inline constexpr int kCmdNextPage = 3;
inline constexpr int kCmdTip = 4;
inline constexpr int kCmdStrokeKey1 = 5;  // 5..9
inline constexpr int kCmdComposition = 10;
inline constexpr int kCmdCandidate1 = 11;     // 11..19
inline constexpr int kCmdToolbox = 20;        // settings button on the status bar
inline constexpr int kCmdStatusButton1 = 21;  // 21..31

// Status bar switches; they share storage with the anchor and page-button fields of the layout
// context, which the status bar does not use.
struct StatusFlags {
    int32_t chineseMode = 0;
    int32_t fullWidth = 0;
    int32_t chinesePunctuation = 0;
    int32_t capsLock = 0;
    int32_t traditional = 0;
    int32_t fullPinyin = 0;
};

// The switches the editor's preview shows: Chinese input with Chinese punctuation.
inline constexpr StatusFlags kPreviewStatusFlags{1, 0, 1, 0, 0, 0};

struct SkinLayoutContext {
    int32_t width = 0;
    int32_t height = 0;
    int32_t overflowLeft = 0;
    int32_t overflowTop = 0;
    int32_t overflowRight = 0;
    int32_t overflowBottom = 0;
    gfx::Surface* dc = nullptr;  // used to measure text; may be null
    // Input window: anchor and page-button positions. Status bar: StatusFlags (see below).
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t prevButtonX = 0;
    int32_t prevButtonY = 0;
    int32_t nextButtonX = 0;
    int32_t nextButtonY = 0;
    Point tipCells[5] = {};
    // Kept by the controls until the next Layout (see LayoutInputs); the rest is not kept.
    ISchemeInfo* schemeInfo = nullptr;
    void* hostData = nullptr;  // carried for the host, never read

    StatusFlags GetStatusFlags() const {
        return StatusFlags{anchorX, anchorY, prevButtonX, prevButtonY, nextButtonX, nextButtonY};
    }
    void SetStatusFlags(const StatusFlags& f) {
        anchorX = f.chineseMode;
        anchorY = f.fullWidth;
        prevButtonX = f.chinesePunctuation;
        prevButtonY = f.capsLock;
        nextButtonX = f.traditional;
        nextButtonY = f.fullPinyin;
    }
    void ResetOverflow() { overflowLeft = overflowTop = overflowRight = overflowBottom = 0; }
};

// What a control keeps from its last Layout. The context is the caller's (often a stack
// object), so it is never kept; only the scheme provider is, and the host keeps that provider
// alive for as long as it asks the engine to paint or hit-test what it laid out.
struct LayoutInputs {
    ISchemeInfo* scheme = nullptr;
    bool laidOut = false;

    void From(const SkinLayoutContext* ctx) {
        laidOut = ctx != nullptr;
        scheme = ctx ? ctx->schemeInfo : nullptr;
    }
};

struct SkinHitResult {
    int32_t cursor = 0;
    int32_t command = 0;  // untouched when nothing matched
    int32_t repaint = kRepaintNone;
    Rect dirty;

    // Adds r (may be null) as dirty of the given kind: a whole-window repaint absorbs
    // everything; two dirty rectangles of kind 1 merge into their bounding box; otherwise the
    // kind and the rectangle are replaced.
    void AddDirty(const Rect* r, int kind) {
        if (repaint == kRepaintAll) return;
        if (repaint == kRepaintDirty && kind == kRepaintDirty && r) {
            dirty = UnionRect(dirty, *r);
            return;
        }
        repaint = kind;
        if (r) dirty = *r;
    }
};

// The view of a record a control loads from: from the record's first byte to the end of the
// enclosing section. Empty (null data) when a control is loaded without a record.
using RecordBytes = std::span<const uint8_t>;

class IControl {
public:
    virtual ~IControl() = default;                                                     // 0
    virtual int Layout(SkinLayoutContext* ctx) = 0;                                    // 1
    virtual int GetRect(Rect* out, int windowType) = 0;                                // 2
    virtual int SetRect(const Rect* r) = 0;                                            // 3
    virtual int GetState() = 0;                                                        // 4
    virtual void SetState(int state) = 0;                                              // 5
    virtual int OnMouse(int msg, int x, int y, int keyState, SkinHitResult* hit) = 0;  // 6
    virtual int Paint(gfx::Surface* surface, const Rect* clip) = 0;                    // 7
    virtual int Load(RecordBytes record, SectionTable* table) = 0;                     // 8
    virtual int GetTextAnchor(Point* out) = 0;                                         // 9
    virtual void Offset(int dx, int dy) = 0;                                           // 10
    virtual int GetShadowMargins(Rect* out) = 0;                                       // 11
};

}  // namespace kv::engine
