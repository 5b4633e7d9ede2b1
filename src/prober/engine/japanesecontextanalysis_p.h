// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_JAPANESECONTEXTANALYSIS_P_H
#define PALVO_JAPANESECONTEXTANALYSIS_P_H

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// Sorts each pair of directly consecutive hiragana into one of six
// categories, 0 for pairs rare in Japanese text up to 5 for the most common.
// Japanese text in the encoding under test seldom makes a category-0 pair.
// Subclasses map the bytes of their encoding to the hiragana's order.
class JapaneseContextAnalysis
{
public:
    static constexpr int HiraganaCount = 83;
    static constexpr int CategoryCount = 6;
    // Past this many pairs the answer no longer changes much: stop counting.
    static constexpr quint32 MaxPairCount = 1000;
    static constexpr quint32 EnoughPairsThreshold = 100;
    static constexpr quint32 MinimumPairs = 5; // fewer give no confidence

    JapaneseContextAnalysis();
    virtual ~JapaneseContextAnalysis();

    // The order of the hiragana at bytes, 0 to HiraganaCount - 1, or -1.
    virtual int orderOf(const char *bytes) const = 0;

    // Records the character just completed, given by its last two bytes and
    // its length; any character but a hiragana breaks the chain of pairs.
    void addCharacter(const char *bytes, quint32 length);
    // The share of pairs outside category 0, or -1 below MinimumPairs.
    float confidence() const;
    bool enoughSeen() const { return m_pairCount > EnoughPairsThreshold; }
    void reset();

    quint32 categoryCount(int category) const { return m_categoryCounts[category]; }
    quint32 pairCount() const { return m_pairCount; }
    bool finished() const { return m_finished; }

private:
    quint32 m_categoryCounts[CategoryCount];
    quint32 m_pairCount;
    qint32 m_previousOrder; // -1 unless the previous character was a hiragana
    bool m_finished; // frozen until reset
};

class SJISContextAnalysis final : public JapaneseContextAnalysis
{
public:
    int orderOf(const char *bytes) const override;
};

class EUCJPContextAnalysis final : public JapaneseContextAnalysis
{
public:
    int orderOf(const char *bytes) const override;
};

} // namespace tevencodingprober

#endif // PALVO_JAPANESECONTEXTANALYSIS_P_H
