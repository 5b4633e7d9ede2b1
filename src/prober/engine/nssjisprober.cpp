#include "prober/engine/nssjisprober_p.h"

namespace tevencodingprober {

nsSJISProber::nsSJISProber()
    : m_machine(new SequenceRecognizer(&shiftJisModel))
{
    reset();
}

nsSJISProber::~nsSJISProber()
{
    delete m_machine;
}

void nsSJISProber::reset()
{
    m_machine->reset();
    m_state = ProbeState::Searching;
    m_context.reset();
    m_distribution.reset();
}

// Runs whatever the state: owners stop feeding a prober that has decided.
ProbeState nsSJISProber::feed(const char *data, quint32 length)
{
    if (length == 0)
        return m_state;
    feedCharacters(*m_machine, m_state, m_carryBytes, data, length,
                   [this](const char *pair, quint32 charLength) {
                       m_context.addCharacter(pair, charLength);
                       m_distribution.addCharacter(pair, charLength);
                   });
    if (m_state == ProbeState::Searching && m_context.enoughSeen()
        && confidence() > IdentifyThreshold)
        m_state = ProbeState::Identified;
    return m_state;
}

float nsSJISProber::confidence()
{
    const float contextConfidence = m_context.confidence();
    const float distributionConfidence = m_distribution.confidence();
    return contextConfidence > distributionConfidence ? contextConfidence : distributionConfidence;
}

} // namespace tevencodingprober
