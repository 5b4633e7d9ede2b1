#include "prober/engine/nsbig5prober_p.h"

namespace tevencodingprober {

nsBig5Prober::nsBig5Prober()
    : m_machine(new SequenceRecognizer(&big5Model))
{
    reset();
}

nsBig5Prober::~nsBig5Prober()
{
    delete m_machine;
}

void nsBig5Prober::reset()
{
    m_machine->reset();
    m_state = ProbeState::Searching;
    m_distribution.reset();
}

// Runs whatever the state: owners stop feeding a prober that has decided.
ProbeState nsBig5Prober::feed(const char *data, quint32 length)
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

float nsBig5Prober::confidence()
{
    return m_distribution.confidence();
}

} // namespace tevencodingprober
