// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/japanesecontextanalysis_p.h"

#include "prober/engine/hiraganapairs_p.h"

#include <iterator>

namespace tevencodingprober {

namespace {

constexpr bool allCategoriesBelow(int limit)
{
    for (quint8 category : hiraganaPairCategory) {
        if (category >= limit)
            return false;
    }
    return true;
}

// Both checks keep addCharacter's two table reads in bounds.
static_assert(std::size(hiraganaPairCategory)
                  == std::size_t(JapaneseContextAnalysis::HiraganaCount)
                      * JapaneseContextAnalysis::HiraganaCount,
              "one entry per pair of hiragana");
static_assert(allCategoriesBelow(JapaneseContextAnalysis::CategoryCount),
              "a category beyond the counters");

} // namespace

JapaneseContextAnalysis::JapaneseContextAnalysis()
{
    reset();
}

JapaneseContextAnalysis::~JapaneseContextAnalysis() = default;

void JapaneseContextAnalysis::reset()
{
    for (quint32 &count : m_categoryCounts)
        count = 0;
    m_pairCount = 0;
    m_previousOrder = -1;
    m_finished = false;
}

void JapaneseContextAnalysis::addCharacter(const char *bytes, quint32 length)
{
    // The pair that takes the count past the limit is still counted; the
    // next call freezes the analyser.
    if (m_pairCount > MaxPairCount) {
        m_finished = true;
        return;
    }
    if (m_finished)
        return;
    const int order = length == 2 ? orderOf(bytes) : -1;
    if (order != -1 && m_previousOrder != -1) {
        ++m_pairCount;
        ++m_categoryCounts[hiraganaPairCategory[m_previousOrder * HiraganaCount + order]];
    }
    m_previousOrder = order;
}

float JapaneseContextAnalysis::confidence() const
{
    if (m_pairCount < MinimumPairs)
        return -1.0f;
    return float(m_pairCount - m_categoryCounts[0]) / float(m_pairCount);
}

// Hiragana in Shift_JIS are 82 9F to 82 F1.
int SJISContextAnalysis::orderOf(const char *bytes) const
{
    const auto first = static_cast<uchar>(bytes[0]);
    const auto second = static_cast<uchar>(bytes[1]);
    if (first == 0x82 && second >= 0x9F && second <= 0xF1)
        return second - 0x9F;
    return -1;
}

// Hiragana in EUC-JP are A4 A1 to A4 F3, in the same order as in Shift_JIS.
int EUCJPContextAnalysis::orderOf(const char *bytes) const
{
    const auto first = static_cast<uchar>(bytes[0]);
    const auto second = static_cast<uchar>(bytes[1]);
    if (first == 0xA4 && second >= 0xA1 && second <= 0xF3)
        return second - 0xA1;
    return -1;
}

} // namespace tevencodingprober
