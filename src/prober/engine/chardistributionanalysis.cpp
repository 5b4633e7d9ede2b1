// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/chardistributionanalysis_p.h"

#include "prober/engine/chardistributiontables_p.h"

namespace tevencodingprober {

namespace {

inline int byteAt(const char *bytes, int i)
{
    return static_cast<uchar>(bytes[i]);
}

} // namespace

CharDistributionAnalysis::~CharDistributionAnalysis() = default;

float CharDistributionAnalysis::confidence() const
{
    if (m_totalCount == 0)
        return NegligibleConfidence;
    if (m_totalCount == m_frequentCount)
        return CertainConfidence;
    const float r
        = float(m_frequentCount) / (float(m_totalCount - m_frequentCount) * m_expectedRatio);
    return r < CertainConfidence ? r : CertainConfidence;
}

// The rows of KS X 1001 below 0xB0 hold symbols and jamo, not syllables.
EUCKRDistributionAnalysis::EUCKRDistributionAnalysis()
    : CharDistributionAnalysis(koreanRanks, 6.0f)
{ }

int EUCKRDistributionAnalysis::orderOf(const char *bytes) const
{
    const int first = byteAt(bytes, 0);
    if (first < 0xB0)
        return -1;
    return 94 * (first - 0xB0) + byteAt(bytes, 1) - 0xA1;
}

// GB 2312 hanzi start at row 0xB0; GB18030's extensions, with trail bytes
// below 0xA1, are not in the table.
GB2312DistributionAnalysis::GB2312DistributionAnalysis()
    : CharDistributionAnalysis(simplifiedChineseRanks, 0.9f)
{ }

int GB2312DistributionAnalysis::orderOf(const char *bytes) const
{
    const int first = byteAt(bytes, 0);
    const int second = byteAt(bytes, 1);
    if (first < 0xB0 || second < 0xA1)
        return -1;
    return 94 * (first - 0xB0) + second - 0xA1;
}

// Big5 hanzi start at lead 0xA4; each lead has 63 trail bytes 0x40 to 0x7E
// followed by 94 from 0xA1.
Big5DistributionAnalysis::Big5DistributionAnalysis()
    : CharDistributionAnalysis(traditionalChineseRanks, 0.75f)
{ }

int Big5DistributionAnalysis::orderOf(const char *bytes) const
{
    const int first = byteAt(bytes, 0);
    const int second = byteAt(bytes, 1);
    if (first < 0xA4)
        return -1;
    if (second >= 0xA1)
        return 157 * (first - 0xA4) + second - 0xA1 + 63;
    return 157 * (first - 0xA4) + second - 0x40;
}

// Shift_JIS leads 0x81 to 0x9F and 0xE0 to 0xEF each cover 188 trail bytes,
// 0x40 to 0xFC without 0x7F.
SJISDistributionAnalysis::SJISDistributionAnalysis()
    : CharDistributionAnalysis(japaneseRanks, 3.0f)
{ }

int SJISDistributionAnalysis::orderOf(const char *bytes) const
{
    const int first = byteAt(bytes, 0);
    const int second = byteAt(bytes, 1);
    int order;
    if (first >= 0x81 && first <= 0x9F)
        order = 188 * (first - 0x81);
    else if (first >= 0xE0 && first <= 0xEF)
        order = 188 * (first - 0xE0 + 31);
    else
        return -1;
    order += second - 0x40;
    if (second >= 0x80)
        --order;
    return order;
}

// The same JIS X 0208 rows as Shift_JIS, numbered from lead 0xA1. A lead of
// 0xA0 gives a negative order, which is not counted.
EUCJPDistributionAnalysis::EUCJPDistributionAnalysis()
    : CharDistributionAnalysis(japaneseRanks, 3.0f)
{ }

int EUCJPDistributionAnalysis::orderOf(const char *bytes) const
{
    const int first = byteAt(bytes, 0);
    if (first < 0xA0)
        return -1;
    return 94 * (first - 0xA1) + byteAt(bytes, 1) - 0xA1;
}

} // namespace tevencodingprober
