// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsesccharsetprober_p.h"

namespace tevencodingprober {

// Runs four escape-sequence machines side by side, one byte at a time, until one accepts or none
// is left running. That decision ends the scan and holds for later feed() calls until reset();
// encoding() then returns the accepted model's name.
nsEscCharSetProber::nsEscCharSetProber()
    : m_machines {SequenceRecognizer(&hzGb2312Model), SequenceRecognizer(&iso2022CnModel),
                  SequenceRecognizer(&iso2022JpModel), SequenceRecognizer(&iso2022KrModel)}
{
    reset();
}

nsEscCharSetProber::~nsEscCharSetProber() = default;

void nsEscCharSetProber::reset()
{
    m_state = ProbeState::Searching;
    // Resets the dropped machines too, as the full count set below puts them back in play.
    for (SequenceRecognizer &machine : m_machines)
        machine.reset();
    m_activeCount = MachineCount;
    m_detectedEncoding = nullptr;
}

ProbeState nsEscCharSetProber::feed(const char *data, quint32 length)
{
    for (quint32 i = 0; i < length && m_state == ProbeState::Searching; ++i) {
        const SequenceRecognizer *accepted
            = advanceActiveMachines(m_machines, m_activeCount, data[i], [](const auto &) {});
        if (accepted) {
            m_state = ProbeState::Identified;
            m_detectedEncoding = accepted->model->name;
        } else if (m_activeCount == 0) {
            m_state = ProbeState::Excluded;
        }
    }
    return m_state;
}

} // namespace tevencodingprober
