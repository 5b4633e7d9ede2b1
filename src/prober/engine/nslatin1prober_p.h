// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSLATIN1PROBER_P_H
#define PALVO_NSLATIN1PROBER_P_H

#include "prober/engine/nscharsetprober_p.h"

namespace tevencodingprober {

// The kinds of byte that windows-1252 text is judged by.
enum class Latin1Class : quint8 {
    Undefined, // no character in windows-1252
    Other, // digits, punctuation, symbols, controls
    AsciiUpper,
    AsciiLower,
    AccentedUpperVowel,
    AccentedUpperOther,
    AccentedLowerVowel,
    AccentedLowerOther,
    NumClasses
};

// Checks whether text reads plausibly as windows-1252, from how likely each
// class of byte is after the class before it. A byte that windows-1252
// leaves undefined excludes it. Its confidence never exceeds 0.5, so that a
// language model that fits wins over it.
class nsLatin1Prober : public nsCharSetProber
{
public:
    // 0 illegal, 1 very unlikely, 2 normal, 3 very likely.
    static constexpr int LikelihoodCount = 4;

    nsLatin1Prober();
    ~nsLatin1Prober() override;

    const char *encoding() override { return "windows-1252"; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    // Class pairs seen with likelihood 0 to 3; 0 is never counted.
    quint32 likelihoodCount(int likelihood) const { return m_likelihoodCounters[likelihood]; }

    static Latin1Class byteClass(uchar b);

private:
    void count(const char *data, quint32 length);

    ProbeState m_state = ProbeState::Searching;
    Latin1Class m_previousClass = Latin1Class::Other;
    quint32 m_likelihoodCounters[LikelihoodCount] = {};
};

} // namespace tevencodingprober

#endif // PALVO_NSLATIN1PROBER_P_H
