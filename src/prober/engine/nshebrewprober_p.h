// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSHEBREWPROBER_P_H
#define PALVO_NSHEBREWPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"

namespace tevencodingprober {

// Tells logical-order Hebrew ("windows-1255") from visual order
// ("ISO-8859-8"). Five letters have a final form used only at the end of a
// word; visual order stores each word reversed, which puts the final forms
// first. The prober counts those votes and, when they are too close to call,
// defers to its two model probers: one reading the Hebrew model forwards,
// one backwards. Both report this prober's decision as their encoding, and
// it never claims any confidence itself.
class nsHebrewProber : public nsCharSetProber
{
public:
    static constexpr int FinalLetterMargin = 5;
    static constexpr double ModelScoreMargin = 0.01;

    nsHebrewProber();
    ~nsHebrewProber() override;

    // Set by the owner after construction; not owned. While either is null
    // the votes alone decide and the prober never excludes itself.
    void setModelProbers(nsCharSetProber *forwardProber, nsCharSetProber *backwardProber);

    const char *encoding() override;
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override;
    void reset() override;
    float confidence() override { return 0.0f; }
    void configure() override { }

    qint32 logicalVotes() const { return m_logicalVotes; }
    qint32 visualVotes() const { return m_visualVotes; }

private:
    qint32 m_logicalVotes = 0;
    qint32 m_visualVotes = 0;
    char m_lastByte = ' ';
    char m_secondLastByte = ' ';
    nsCharSetProber *m_forwardProber = nullptr;
    nsCharSetProber *m_backwardProber = nullptr;
};

} // namespace tevencodingprober

#endif // PALVO_NSHEBREWPROBER_P_H
