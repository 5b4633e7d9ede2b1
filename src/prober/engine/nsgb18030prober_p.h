// Internal to Palvo; not installed.
#ifndef PALVO_NSGB18030PROBER_P_H
#define PALVO_NSGB18030PROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// Probes GB18030 and its subsets GBK and GB 2312, simplified Chinese. A
// complete four-byte sequence exists only in GB18030 and identifies it;
// the statistics know only the GB 2312 hanzi.
class nsGB18030Prober final : public nsCharSetProber
{
public:
    nsGB18030Prober();
    ~nsGB18030Prober() override;

    const char *encoding() override { return "gb18030"; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const GB2312DistributionAnalysis &distribution() const { return m_distribution; }

private:
    Q_DISABLE_COPY(nsGB18030Prober)

    SequenceRecognizer *m_machine;
    ProbeState m_state = ProbeState::Searching;
    GB2312DistributionAnalysis m_distribution;
    // [0] is the last byte of the previous chunk, [1] takes the first byte of
    // this one when a character is split between them. reset() keeps both:
    // a reset machine cannot end a two-byte character on its first byte.
    char m_carryBytes[2] = {0, 0};
};

} // namespace tevencodingprober

#endif // PALVO_NSGB18030PROBER_P_H
