// Internal to Palvo; not installed.
#ifndef PALVO_NSBIG5PROBER_P_H
#define PALVO_NSBIG5PROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// Probes Big5, traditional Chinese, by its legal byte sequences and by how
// often the text uses the language's most frequent characters.
class nsBig5Prober final : public nsCharSetProber
{
public:
    nsBig5Prober();
    ~nsBig5Prober() override;

    const char *encoding() override { return "Big5"; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const Big5DistributionAnalysis &distribution() const { return m_distribution; }

private:
    Q_DISABLE_COPY(nsBig5Prober)

    SequenceRecognizer *m_machine;
    ProbeState m_state = ProbeState::Searching;
    Big5DistributionAnalysis m_distribution;
    // [0] is the last byte of the previous chunk, [1] takes the first byte of
    // this one when a character is split between them. reset() keeps both:
    // a reset machine cannot end a two-byte character on its first byte.
    char m_carryBytes[2] = {0, 0};
};

} // namespace tevencodingprober

#endif // PALVO_NSBIG5PROBER_P_H
