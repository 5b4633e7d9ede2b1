#include "prober/engine/nseuckrprober_p.h"

namespace tevencodingprober {

nsEUCKRProber::nsEUCKRProber()
    : m_machine(new SequenceRecognizer(&eucKrModel))
{
    reset();
}

nsEUCKRProber::~nsEUCKRProber()
{
    delete m_machine;
}

void nsEUCKRProber::reset()
{
    m_machine->reset();
    m_state = ProbeState::Searching;
    m_distribution.reset();
}

// Runs whatever the state: owners stop feeding a prober that has decided.
ProbeState nsEUCKRProber::feed(const char *data, quint32 length)
{
    if (length == 0)
        return m_state;
    feedCharacters(*m_machine, m_state, m_carryBytes, data, length,
                   [this](const char *pair, quint32 charLength) {
                       m_distribution.addCharacter(pair, charLength);
                   });
    if (m_state == ProbeState::Searching && m_distribution.enoughSeen()
        && confidence() > IdentifyThreshold)
        m_state = ProbeState::Identified;
    return m_state;
}

float nsEUCKRProber::confidence()
{
    return m_distribution.confidence();
}

} // namespace tevencodingprober
