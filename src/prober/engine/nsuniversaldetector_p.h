// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSUNIVERSALDETECTOR_P_H
#define PALVO_NSUNIVERSALDETECTOR_P_H

#include "prober/engine/nscharsetprober_p.h"

namespace tevencodingprober {

class nsEscCharSetProber;

// Probes any encoding the engine knows, by what kind of data it is fed. Pure
// 7-bit data reads as UTF-8; 7-bit data with an escape sequence goes to the
// escape-sequence prober; from the first high byte on, all data goes to the
// multi-byte group, the single-byte group and the Latin-1 prober, and the
// answer is the one that identifies, or else the most confident of them if
// it is confident enough.
class nsUniversalDetector final : public nsCharSetProber
{
public:
    enum class InputKind : qint32 {
        PlainSevenBit = 0,
        EscapedSevenBit = 1, // ESC or the HZ opener "~{" seen
        EightBit = 2, // a byte of 0x80 or more other than 0xA0 seen
    };

    // The children, fed all data once it is EightBit.
    static constexpr int MultiByteIndex = 0;
    static constexpr int SingleByteIndex = 1;
    static constexpr int Latin1Index = 2;
    static constexpr int ChildCount = 3;

    // Below this a child's answer is no better than the UTF-8 guess.
    static constexpr float MinimumAnswerConfidence = 0.2f;

    nsUniversalDetector();
    ~nsUniversalDetector() override;

    const char *encoding() override;
    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override;
    void reset() override;
    float confidence() override;
    void configure() override { }

    InputKind inputKind() const { return m_inputKind; }
    // Null until the first high byte.
    nsCharSetProber *child(int index) const { return m_children[index]; }
    // Null unless the data is EscapedSevenBit, or was before reset().
    nsEscCharSetProber *escapeProber() const { return m_escapeProber; }
    // The answer once an identification or pure 7-bit data has fixed it;
    // null while the children's confidences decide.
    const char *detectedEncoding() const { return m_detectedEncoding; }
    // The first of the most confident children, if it is confident enough to
    // answer; null otherwise. Asks the groups for their confidence, which
    // moves their leaders.
    nsCharSetProber *answeringChild();

private:
    Q_DISABLE_COPY(nsUniversalDetector)

    void scanInputKind(const char *data, quint32 length);
    void switchInputKind(InputKind kind);
    ProbeState feedChildren(const char *data, quint32 length);
    InputKind m_inputKind = InputKind::PlainSevenBit;
    bool m_finished = false;
    bool m_sawInput = false;
    uchar m_previousAsciiByte = 0;
    // Pure 7-bit data sets it provisionally to UTF-8; an identification sets
    // it for good.
    const char *m_detectedEncoding = nullptr;
    nsCharSetProber *m_children[ChildCount] = {};
    nsEscCharSetProber *m_escapeProber = nullptr;
};

} // namespace tevencodingprober

#endif // PALVO_NSUNIVERSALDETECTOR_P_H
