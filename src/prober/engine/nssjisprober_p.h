// Internal to Palvo; not installed.
#ifndef PALVO_NSSJISPROBER_P_H
#define PALVO_NSSJISPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/japanesecontextanalysis_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// Probes Shift_JIS, Japanese, by its legal byte sequences, its hiragana
// pairs and its character frequencies. Only enough hiragana pairs allow an
// early decision: frequent kanji alone could as well be Chinese.
class nsSJISProber final : public nsCharSetProber
{
public:
    nsSJISProber();
    ~nsSJISProber() override;

    const char *encoding() override { return "Shift_JIS"; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const SJISContextAnalysis &context() const { return m_context; }
    const SJISDistributionAnalysis &distribution() const { return m_distribution; }

private:
    Q_DISABLE_COPY(nsSJISProber)

    SequenceRecognizer *m_machine;
    ProbeState m_state = ProbeState::Searching;
    SJISContextAnalysis m_context;
    SJISDistributionAnalysis m_distribution;
    // [0] is the last byte of the previous chunk, [1] takes the first byte of
    // this one when a character is split between them. reset() keeps both:
    // a reset machine cannot end a two-byte character on its first byte.
    char m_carryBytes[2] = {0, 0};
};

} // namespace tevencodingprober

#endif // PALVO_NSSJISPROBER_P_H
