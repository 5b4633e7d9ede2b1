// Internal to Palvo; not installed.
#ifndef PALVO_UNICODEGROUPPROBER_P_H
#define PALVO_UNICODEGROUPPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

namespace tevencodingprober {

// Recognises UTF-8, UTF-16LE and UTF-16BE. The first chunk of two or more
// bytes decides whether UTF-16 is possible at all, from the share of bytes
// 00 to 04, and which byte order the text starts with. Only a byte-order mark
// identifies; otherwise the prober names the best machine still standing and
// reports no confidence.
class UnicodeGroupProber : public nsCharSetProber
{
public:
    UnicodeGroupProber();
    ~UnicodeGroupProber() override;

    const char *encoding() override { return m_detectedEncoding; }
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    // ln(1.4142): a chunk whose weighted share of small bytes stays below
    // this cannot be UTF-16 text.
    static constexpr double ZeroWeightThreshold = 0.3465640001880033;

private:
    void ruleOutByteOrders(const char *data, quint32 length);
    ProbeState feedLastMachine(const char *data, quint32 from, quint32 length);

    static constexpr int MachineCount = 3;

    // Active machines first; the order survives reset().
    SequenceRecognizer m_machines[MachineCount];
    int m_activeCount = MachineCount;
    ProbeState m_state = ProbeState::Searching;
    const char *m_detectedEncoding;
    // While both are false the first-chunk analysis has not run yet.
    bool m_utf16LeRuledOut = false;
    bool m_utf16BeRuledOut = false;
};

} // namespace tevencodingprober

#endif // PALVO_UNICODEGROUPPROBER_P_H
