// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSESCCHARSETPROBER_P_H
#define PALVO_NSESCCHARSETPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

namespace tevencodingprober {

// Recognises the 7-bit encodings that switch character sets by escape
// sequences: HZ-GB-2312, ISO-2022-CN, ISO-2022-JP and ISO-2022-KR. The first
// machine to accept names the encoding; the prober is sure or it has nothing.
class nsEscCharSetProber : public nsCharSetProber
{
public:
    nsEscCharSetProber();
    ~nsEscCharSetProber() override;

    const char *encoding() override { return m_detectedEncoding; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override { return CertainConfidence; }
    void configure() override { }

private:
    static constexpr int MachineCount = 4;

    // Positions 0 to m_activeCount - 1 hold the machines still running.
    SequenceRecognizer m_machines[MachineCount];
    int m_activeCount = MachineCount;
    ProbeState m_state = ProbeState::Searching;
    const char *m_detectedEncoding = nullptr;
};

} // namespace tevencodingprober

#endif // PALVO_NSESCCHARSETPROBER_P_H
