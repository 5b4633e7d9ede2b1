#include "prober/engine/nssinglebytecharsetprober_p.h"

namespace tevencodingprober {

nsSingleByteCharSetProber::nsSingleByteCharSetProber(const SingleByteModel *model,
                                                     bool readBackwards,
                                                     nsCharSetProber *nameSource)
    : m_model(model)
    , m_readBackwards(readBackwards)
    , m_nameSource(nameSource)
{
    Q_ASSERT(m_model);
    reset();
}

nsSingleByteCharSetProber::~nsSingleByteCharSetProber() = default;

const char *nsSingleByteCharSetProber::encoding()
{
    return m_nameSource ? m_nameSource->encoding() : m_model->modelEncoding;
}

void nsSingleByteCharSetProber::reset()
{
    m_state = ProbeState::Searching;
    m_counters.reset();
}

ProbeState nsSingleByteCharSetProber::feed(const char *data, quint32 length)
{
    const quint8 *const byteToOrder = m_model->byteToOrder;
    const quint8 *const pairCategories = m_model->pairCategories;
    // Counted in a local copy: stores through the members could alias the
    // input bytes, which would keep the counters out of registers.
    SingleByteCounters c = m_counters;
    for (quint32 i = 0; i < length; ++i) {
        const quint8 order = byteToOrder[static_cast<uchar>(data[i])];
        if (order < CharOrderLimit) {
            ++c.byteTotal;
            if (order < FrequentOrderCount) {
                ++c.frequentByteTotal;
                if (c.previousOrder < FrequentOrderCount) {
                    ++c.pairTotal;
                    const quint32 pair = m_readBackwards
                        ? quint32(order) * FrequentOrderCount + c.previousOrder
                        : quint32(c.previousOrder) * FrequentOrderCount + order;
                    const quint8 category = pairCategories[pair];
                    Q_ASSERT(category < SingleByteCounters::CategoryCount);
                    ++c.pairCounters[category];
                }
            }
        }
        // A space, digit or symbol breaks the chain of pairs.
        c.previousOrder = order;
    }
    m_counters = c;

    // A decision is final; the counts above still take in every byte, so
    // that confidence() describes all the data seen.
    if (m_state != ProbeState::Searching)
        return m_state;
    if (m_counters.pairTotal > EnoughSequencesThreshold) {
        const float cf = confidence();
        if (cf > IdentifyThreshold)
            m_state = ProbeState::Identified;
        else if (cf < ExcludeThreshold)
            m_state = ProbeState::Excluded;
    }
    return m_state;
}

float nsSingleByteCharSetProber::confidence()
{
    const SingleByteCounters &c = m_counters;
    if (c.pairTotal == 0)
        return NegligibleConfidence;
    // Single precision, one rounding per step in this order, so that every
    // build gives the same bits near the thresholds.
    float r = float(c.pairCounters[3]) / float(c.pairTotal);
    r = r / m_model->expectedLikelyShare;
    r = r * float(c.frequentByteTotal);
    r = r / float(c.byteTotal);
    // Capped like every other confidence of the engine: a ratio between the
    // cap and 1.0 must not outrank a stronger one that has been capped.
    return r < CertainConfidence ? r : CertainConfidence;
}

} // namespace tevencodingprober
