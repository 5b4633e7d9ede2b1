#include "prober/engine/nsesccharsetprober_p.h"

#include <utility>

namespace tevencodingprober {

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
    for (SequenceRecognizer &machine : m_machines)
        machine.reset();
    m_activeCount = MachineCount;
    m_detectedEncoding = nullptr;
}

ProbeState nsEscCharSetProber::feed(const char *data, quint32 length)
{
    for (quint32 i = 0; i < length && m_state == ProbeState::Searching; ++i) {
        // Downwards, so that a failed machine can be swapped with the last
        // active one without skipping a machine that has yet to see the byte.
        for (int j = m_activeCount - 1; j >= 0; --j) {
            const quint32 s = m_machines[j].advance(data[i]);
            if (s == SequenceRecognizer::Invalid) {
                if (--m_activeCount == 0) {
                    m_state = ProbeState::Excluded;
                    return m_state;
                }
                if (j != m_activeCount)
                    std::swap(m_machines[j], m_machines[m_activeCount]);
            } else if (s == SequenceRecognizer::Accepted) {
                m_state = ProbeState::Identified;
                m_detectedEncoding = m_machines[j].model->name;
                return m_state;
            }
        }
    }
    return m_state;
}

} // namespace tevencodingprober
