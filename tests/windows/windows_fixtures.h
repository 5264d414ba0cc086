// Test doubles for the input window controls: a provider with settable answers, and a render
// whose text measures a fixed width per unit and which records what it is asked to draw, so
// layouts come out in exact numbers whatever fonts the machine has.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/records.h"
#include "engine/cft_base_control.h"
#include "engine/engine_resources.h"
#include "engine/render.h"
#include "engine/scheme_info.h"
#include "tests/engine/engine_fixtures.h"

namespace kv::engine::test {

// Every answer comes from a public field that a test sets directly, and most overrides ignore
// their argument. The defaults are the three-unit composition "abc" and three candidates, with no
// page arrows and focus on the first candidate.
class FakeScheme : public ISchemeInfo {
public:
    std::u16string comp = u"abc";
    // With -1, GetCaretPos reports comp.size(), which is 3 for "abc".
    int caret = -1;  // -1: after the last unit
    uint8_t latinFrom = 0;
    int prevState = 0;
    int nextState = 0;
    int hasCandidates = 1;
    int focus = 0;
    std::vector<std::u16string> candidates = {u"一", u"二", u"三"};
    // With -1, GetCandidateCount reports candidates.size(). A test can set a larger count to reach
    // indices for which GetCandidateText answers nullptr and GetCandidateLength answers 0.
    int count = -1;  // -1: the number of candidates
    uint32_t flags = 0;
    const char16_t* hint = nullptr;
    int cloudState = 4;
    uint8_t tipFlags = 0;
    int letters = 0;
    int firstLabel = 1;
    // Holds the highest position ever passed to ToListIndex. It starts at -1, so a test can tell
    // that no call was made.
    int maxListIndexAsked = -1;

    const char16_t* GetCompString(int) override { return comp.c_str(); }
    int GetCompLength(int) override { return static_cast<int>(comp.size()); }
    // Fills only latinFrom and always reports a single segment, whatever the second argument is.
    int GetCompSegments(CompSegmentInfo* info, int) override {
        info->latinFrom = latinFrom;
        return 1;
    }
    int GetCaretPos(int) override { return caret < 0 ? static_cast<int>(comp.size()) : caret; }
    int IsFirstLabelShown() override { return firstLabel; }
    int GetPrevPageState() override { return prevState; }
    int GetNextPageState() override { return nextState; }
    int HasCandidates() override { return hasCandidates; }
    // Both conversions are the identity, so a page position equals its list index.
    int ToPagePosition(int index) override { return index; }
    int ToListIndex(int position) override {
        maxListIndexAsked = std::max(maxListIndexAsked, position);
        return position;
    }
    int GetFocusIndex() override { return focus; }
    int GetCandidateCount() override {
        return count < 0 ? static_cast<int>(candidates.size()) : count;
    }
    const char16_t* GetCandidateText(int i) override {
        return i >= 0 && i < static_cast<int>(candidates.size()) ? candidates[i].c_str() : nullptr;
    }
    int GetCandidateLength(int i) override {
        return i >= 0 && i < static_cast<int>(candidates.size())
                   ? static_cast<int>(candidates[i].size())
                   : 0;
    }
    uint32_t GetCandidateFlags(int) override { return flags; }
    const char16_t* GetHintText() override { return hint; }
    int GetCloudState() override { return cloudState; }
    uint8_t GetTipFlags() override { return tipFlags; }
    int UseLetterLabels() override { return letters; }
};

// One drawing call of a FakeRender.
struct DrawCall {
    std::string op;  // "text", "image", "tinted", "frame", "round", "grid", "arrow"
    Rect rect;
    std::u16string text;
    int font = -1;
    int colour = -1;
    uint32_t flags = 0;
    // Copied from the render's tag when the call is recorded, so calls from several renders
    // sharing one log can be told apart.
    int tag = 0;  // which render drew it
};

// MeasureText gives a width of units[font].cx times the length and a height of units[font].cy. For
// example, font 2 and three units measure 30 by 16. A font of -1, or any slot missing from the
// map, makes measuring fail with 0.
class FakeRender : public IRender {
public:
    // Per font slot: width of one unit and line height. Slot 2 is the candidate font, 4 the
    // small one, 0 and 1 the composition fonts.
    std::map<int, Size> units = {{0, {12, 16}}, {1, {9, 16}}, {2, {10, 16}}, {3, {5, 8}},
                                 {4, {6, 12}}};
    Size image{0, 0};
    // The log is not owned. When it is null, every draw call still returns as it would with a log,
    // but nothing is kept.
    std::vector<DrawCall>* log = nullptr;
    int font = -1;
    int colour = -1;
    int tag = 0;

    explicit FakeRender(std::vector<DrawCall>* calls = nullptr) : log(calls) {}

    int LoadImage(int, const Size*) override { return 0; }
    int SetFontIndex(int f) override {
        font = f;
        return 1;
    }
    int SetColorIndex(int c) override {
        colour = c;
        // Reports failure only for -1, so a control that sets the "no colour" index sees 0.
        return c != -1;
    }
    int GetColorIndex() override { return colour; }
    int DrawImage(gfx::Surface*, const Rect& r, int) override { return Record("image", r); }
    int DrawNineGrid(gfx::Surface*, const Rect& r, const document::NineGrid&) override {
        return Record("grid", r);
    }
    int DrawText(gfx::Surface*, const Rect& r, const char16_t* text, int length,
                 uint32_t flags) override {
        // Null text or a non-positive length records nothing and returns 0. Every other draw call
        // records itself and returns 1.
        if (!text || length <= 0) return 0;
        Record("text", r, std::u16string(text, static_cast<size_t>(length)), flags);
        return 1;
    }
    int MeasureText(gfx::Surface*, const char16_t* text, int length, Size* out) override {
        const auto it = units.find(font);
        // Null text with length 0 still measures, giving zero width and the slot's line height.
        if (it == units.end() || !out || (!text && length > 0)) return 0;
        *out = Size{it->second.cx * length, it->second.cy};
        return 1;
    }
    int DrawFrame(gfx::Surface*, const Rect& r) override { return Record("frame", r); }
    // The call is recorded with the tint colour c. The previous colour is then restored, so later
    // draws keep the colour the control set.
    int DrawTinted(gfx::Surface*, const Rect& r, int c) override {
        const int saved = colour;
        colour = c;
        Record("tinted", r);
        colour = saved;
        return 1;
    }
    int GetImageSize(Size* out) override {
        *out = image;
        // The size is always copied out, but success is reported only for a positive width. With
        // the default {0, 0}, a control sees no image.
        return image.cx > 0;
    }
    int DrawArrow(gfx::Surface*, const Rect& r, const Point[3], int) override {
        return Record("arrow", r);
    }
    int DrawRoundFrame(gfx::Surface*, const Rect& r) override { return Record("round", r); }

private:
    int Record(const char* op, const Rect& r, std::u16string text = {}, uint32_t flags = 0) {
        // Each record takes the font and colour that are current at the moment of the call.
        if (log) log->push_back(DrawCall{op, r, std::move(text), font, colour, flags, tag});
        return 1;
    }
};

// Gives a control a fake render (keeping the colour and font slots the control had set).
inline FakeRender* Fake(IControl* control, std::vector<DrawCall>* log, int font = -1,
                        int colour = -1, int tag = 0) {
    // The control must be a CFTBaseControl. If it is not, EXPECT_NE marks the test as failed.
    auto* base = dynamic_cast<CFTBaseControl*>(control);
    EXPECT_NE(base, nullptr);
    auto render = std::make_unique<FakeRender>(log);
    render->font = font;
    render->colour = colour;
    render->tag = tag;
    // The pointer is taken before the move, because render is empty after ownership passes to the
    // control.
    FakeRender* raw = render.get();
    base->AttachRender(std::move(render));
    return raw;
}

inline document::TextAreaRecord TextArea(uint16_t top, uint16_t bottom, uint16_t left,
                                         uint16_t right, uint32_t colour = 0xFF000000) {
    // The value-initialisation zeroes every field first, so the units after each copied face name
    // stay zero and every field not set below stays zero.
    document::TextAreaRecord t{};
    t.topReserve = top;
    t.bottomReserve = bottom;
    t.leftReserve = left;
    t.rightReserve = right;
    const std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), t.chineseFontFace);
    const std::u16string latin = u"Arial";
    std::copy(latin.begin(), latin.end(), t.latinFontFace);
    t.chineseFontSize = 16;
    t.latinFontSize = 16;
    t.textColour = colour;
    return t;
}

// Only the calls of one kind, in order.
inline std::vector<DrawCall> Calls(const std::vector<DrawCall>& log, const std::string& op) {
    // Keeps the log's order, so a test can check which text was drawn before which.
    std::vector<DrawCall> out;
    for (const DrawCall& c : log) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

}  // namespace kv::engine::test
