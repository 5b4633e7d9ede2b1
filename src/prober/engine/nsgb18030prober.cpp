#include "prober/engine/nsgb18030prober_p.h"

namespace tevencodingprober {

nsGB18030Prober::nsGB18030Prober()
    : m_machine(new SequenceRecognizer(&gb18030Model))
{
    reset();
}

nsGB18030Prober::~nsGB18030Prober()
{
    delete m_machine;
}

void nsGB18030Prober::reset()
{
    m_machine->reset();
    m_state = ProbeState::Searching;
    m_distribution.reset();
}

// Runs whatever the state: owners stop feeding a prober that has decided.
ProbeState nsGB18030Prober::feed(const char *data, quint32 length)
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

float nsGB18030Prober::confidence()
{
    return m_distribution.confidence();
}

} // namespace tevencodingprober
