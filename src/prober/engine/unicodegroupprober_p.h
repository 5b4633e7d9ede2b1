// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_UNICODEGROUPPROBER_P_H
#define PALVO_UNICODEGROUPPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

namespace tevencodingprober {

// Recognises UTF-8, UTF-16LE and UTF-16BE. The first chunk of two or more
// bytes decides whether UTF-16 is possible at all, from the share of bytes
// 00 to 04, and which byte order the text starts with. A byte-order mark
// identifies UTF-16. Valid UTF-8 gains confidence with every multi-byte
// character it completes and identifies at Utf8IdentifyCount of them: legacy
// text with high bytes breaks the UTF-8 rules within a few characters. The
// UTF-16 candidates report no confidence.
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
    // Multi-byte characters of valid UTF-8 that identify it; chosen on text
    // apart from the test data (see bench/bench_detection_accuracy.cpp).
    static constexpr quint32 Utf8IdentifyCount = 1;

    // Multi-byte characters of 2 to 4 bytes, up to U+10FFFF, that the UTF-8
    // machine has completed since the last reset().
    quint32 utf8CharacterCount() const;

private:
    void ruleOutByteOrders(const char *data, quint32 length);
    ProbeState feedMachines(const char *data, quint32 length);
    ProbeState feedLastMachine(const char *data, quint32 from, quint32 length);
    void countUtf8(const char *data, quint32 length);
    const SequenceRecognizer *activeUtf8Machine() const;
    bool isValidUtf8Candidate() const;

    static constexpr int MachineCount = 3;

    // Active machines first; the order survives reset().
    SequenceRecognizer m_machines[MachineCount];
    int m_activeCount = MachineCount;
    ProbeState m_state = ProbeState::Searching;
    const char *m_detectedEncoding;
    // While both are false the first-chunk analysis has not run yet.
    bool m_utf16LeRuledOut = false;
    bool m_utf16BeRuledOut = false;
    // Lead bytes C2 to F4 the UTF-8 machine has read while running; the
    // character of the last one may still be incomplete.
    quint32 m_utf8Leads = 0;
    // A 5- or 6-byte form, a lead F5 to F7 or a value above U+10FFFF: what
    // the UTF-8 machine lets pass but is not UTF-8.
    bool m_utf8OutOfRange = false;
    quint8 m_utf8LastByte = 0;
};

} // namespace tevencodingprober

#endif // PALVO_UNICODEGROUPPROBER_P_H
