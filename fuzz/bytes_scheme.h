// A scheme provider for the engine fuzzers whose answers come from the input's bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scheme_info.h"

namespace kv::fuzz {

using engine::CompSegmentInfo;
using engine::ISchemeInfo;

// A provider answering from the input's last bytes: odd counts, positions, lengths past the
// composition limit, carets outside the text, unknown flags, states and tips. Every text it
// hands out is as long as it says.
class BytesScheme : public ISchemeInfo {
public:
    BytesScheme(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < sizeof m_p && i < size; ++i) m_p[i] = data[size - 1 - i];
        const size_t units = std::min<size_t>(size / 2, 400);
        m_text.resize(units + 1);
        for (size_t i = 0; i < units; ++i) {
            m_text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
        }
        m_text[units] = 0;
        // The hint ends at the first zero unit; the buffer always has one.
        m_hint = m_p[15] & 1 ? m_text.data() : nullptr;
    }

    const char16_t* GetCompString(int) override { return m_p[0] & 0x80 ? nullptr : m_text.data(); }
    int GetCompLength(int) override { return Fit(m_p[1] | (m_p[0] & 1) << 8); }
    int GetCompSegments(CompSegmentInfo* info, int) override {
        info->latinFrom = m_p[2];
        return 1;
    }
    int GetCaretPos(int) override { return static_cast<int8_t>(m_p[3]) * 2; }
    int IsFirstLabelShown() override { return m_p[4] & 1; }
    int GetPrevPageState() override { return m_p[4] >> 1 & 7; }
    int GetNextPageState() override { return m_p[4] >> 4 & 7; }
    int HasCandidates() override { return m_p[5] & 1; }
    int ToPagePosition(int index) override { return index + static_cast<int8_t>(m_p[6]) % 4; }
    int ToListIndex(int position) override { return position + static_cast<int8_t>(m_p[7]) % 8; }
    int GetFocusIndex() override { return static_cast<int8_t>(m_p[8]) % 16; }
    int GetCandidateCount() override { return static_cast<int8_t>(m_p[9]) % 24; }
    const char16_t* GetCandidateText(int index) override {
        if (index < 0 || index % 7 == 6) return nullptr;
        return m_text.data() + Fit(index * 3);
    }
    int GetCandidateLength(int index) override {
        const int start = Fit(index * 3);
        return std::min(static_cast<int>(m_p[10] % 40), Fit(start + 40) - start);
    }
    uint32_t GetCandidateFlags(int) override {
        return static_cast<uint32_t>(m_p[11]) << 16 | static_cast<uint32_t>(m_p[12]);
    }
    const char16_t* GetHintText() override { return m_hint; }
    int GetCloudState() override { return static_cast<int8_t>(m_p[13]) % 7; }
    uint8_t GetTipFlags() override { return m_p[14]; }
    int UseLetterLabels() override { return m_p[15] >> 1 & 1; }

private:
    // A count of units that stays inside the text buffer.
    int Fit(int n) const { return std::clamp(n, 0, static_cast<int>(m_text.size()) - 1); }

    uint8_t m_p[16] = {};
    std::vector<char16_t> m_text;
    const char16_t* m_hint = nullptr;
};

}  // namespace kv::fuzz
