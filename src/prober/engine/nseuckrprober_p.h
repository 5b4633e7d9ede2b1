// Internal to Palvo; not installed.
#ifndef PALVO_NSEUCKRPROBER_P_H
#define PALVO_NSEUCKRPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// Probes EUC-KR, Korean, by its legal byte sequences and by how often the
// text uses the language's most frequent syllables.
class nsEUCKRProber final : public nsCharSetProber
{
public:
    nsEUCKRProber();
    ~nsEUCKRProber() override;

    const char *encoding() override { return "EUC-KR"; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const EUCKRDistributionAnalysis &distribution() const { return m_distribution; }

private:
    Q_DISABLE_COPY(nsEUCKRProber)

    SequenceRecognizer *m_machine;
    ProbeState m_state = ProbeState::Searching;
    EUCKRDistributionAnalysis m_distribution;
    // [0] is the last byte of the previous chunk, [1] takes the first byte of
    // this one when a character is split between them. reset() keeps both:
    // a reset machine cannot end a two-byte character on its first byte.
    char m_carryBytes[2] = {0, 0};
};

} // namespace tevencodingprober

#endif // PALVO_NSEUCKRPROBER_P_H
