// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nshebrewprober_p.h"

namespace tevencodingprober {

namespace {

constexpr const char *LogicalHebrew = "windows-1255";
constexpr const char *VisualHebrew = "ISO-8859-8";

// Byte values are the same in windows-1255 and ISO-8859-8.
inline bool isFinalForm(char b)
{
    switch (static_cast<uchar>(b)) {
    case 0xEA: // final kaf
    case 0xED: // final mem
    case 0xEF: // final nun
    case 0xF3: // final pe
    case 0xF5: // final tsadi
        return true;
    default:
        return false;
    }
}

// Tsadi (0xF6) is no witness: followed by a geresh, typed as an apostrophe
// that the group's filter turns into a word break, it ends words of
// logical-order text too.
inline bool isNonFinalForm(char b)
{
    switch (static_cast<uchar>(b)) {
    case 0xEB: // kaf
    case 0xEE: // mem
    case 0xF0: // nun
    case 0xF4: // pe
        return true;
    default:
        return false;
    }
}

} // namespace

nsHebrewProber::nsHebrewProber()
{
    reset();
}

nsHebrewProber::~nsHebrewProber() = default;

void nsHebrewProber::setModelProbers(nsCharSetProber *forwardProber,
                                     nsCharSetProber *backwardProber)
{
    m_forwardProber = forwardProber;
    m_backwardProber = backwardProber;
}

void nsHebrewProber::reset()
{
    m_logicalVotes = 0;
    m_visualVotes = 0;
    m_lastByte = ' ';
    m_secondLastByte = ' ';
}

ProbeState nsHebrewProber::state()
{
    if (m_forwardProber && m_backwardProber && m_forwardProber->state() == ProbeState::Excluded
        && m_backwardProber->state() == ProbeState::Excluded)
        return ProbeState::Excluded;
    return ProbeState::Searching;
}

// The group hands over words separated by single spaces, so a space closes
// a word and the byte after a space opens one.
ProbeState nsHebrewProber::feed(const char *data, quint32 length)
{
    if (state() == ProbeState::Excluded)
        return ProbeState::Excluded;
    for (quint32 i = 0; i < length; ++i) {
        const char cur = data[i];
        if (cur == ' ') {
            // Words of one letter say nothing about the order.
            if (m_secondLastByte != ' ') {
                if (isFinalForm(m_lastByte))
                    ++m_logicalVotes;
                else if (isNonFinalForm(m_lastByte))
                    ++m_visualVotes;
            }
        } else if (m_secondLastByte == ' ' && isFinalForm(m_lastByte)) {
            ++m_visualVotes;
        }
        m_secondLastByte = m_lastByte;
        m_lastByte = cur;
    }
    return ProbeState::Searching;
}

const char *nsHebrewProber::encoding()
{
    const qint32 votes = m_logicalVotes - m_visualVotes;
    if (votes >= FinalLetterMargin)
        return LogicalHebrew;
    if (votes <= -FinalLetterMargin)
        return VisualHebrew;

    if (m_forwardProber && m_backwardProber) {
        const float scores = m_forwardProber->confidence() - m_backwardProber->confidence();
        if (double(scores) > ModelScoreMargin)
            return LogicalHebrew;
        if (double(scores) < -ModelScoreMargin)
            return VisualHebrew;
    }

    // Too close to call: follow the votes, a tie going to logical order,
    // the more common one.
    return votes < 0 ? VisualHebrew : LogicalHebrew;
}

} // namespace tevencodingprober
