// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsuniversaldetector_p.h"

#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/nslatin1prober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"

#include <cstring>

namespace tevencodingprober {

namespace {

constexpr const char *Utf8 = "UTF-8";

constexpr uchar Escape = 0x1B;
// A no-break space in many single-byte encodings, and common enough in
// otherwise 7-bit text not to count as a high byte.
constexpr uchar NoBreakSpace = 0xA0;

} // namespace

nsUniversalDetector::nsUniversalDetector() = default;

nsUniversalDetector::~nsUniversalDetector()
{
    for (nsCharSetProber *child : m_children)
        delete child;
    delete m_escapeProber;
}

void nsUniversalDetector::reset()
{
    m_inputKind = InputKind::PlainSevenBit;
    m_finished = false;
    m_sawInput = false;
    m_previousAsciiByte = 0;
    m_detectedEncoding = nullptr;
    if (m_escapeProber)
        m_escapeProber->reset();
    for (nsCharSetProber *child : m_children) {
        if (child)
            child->reset();
    }
}

ProbeState nsUniversalDetector::state()
{
    return m_finished ? ProbeState::Identified : ProbeState::Searching;
}

void nsUniversalDetector::switchInputKind(InputKind kind)
{
    // The UTF-8 answer to pure 7-bit data holds only while the data stays so.
    m_detectedEncoding = nullptr;
    m_inputKind = kind;
    if (kind != InputKind::EightBit)
        return;
    delete m_escapeProber;
    m_escapeProber = nullptr;
    if (!m_children[MultiByteIndex])
        m_children[MultiByteIndex] = new nsMBCSGroupProber;
    if (!m_children[SingleByteIndex])
        m_children[SingleByteIndex] = new nsSBCSGroupProber;
    if (!m_children[Latin1Index])
        m_children[Latin1Index] = new nsLatin1Prober;
}

// The kind only moves forwards, so the scan ends at the first high byte.
void nsUniversalDetector::scanInputKind(const char *data, quint32 length)
{
    for (quint32 i = 0; i < length && m_inputKind != InputKind::EightBit; ++i) {
        const auto c = static_cast<uchar>(data[i]);
        if (c >= 0x80 && c != NoBreakSpace) {
            switchInputKind(InputKind::EightBit);
        } else {
            if (m_inputKind == InputKind::PlainSevenBit
                && (c == Escape || (c == '{' && m_previousAsciiByte == '~')))
                switchInputKind(InputKind::EscapedSevenBit);
            m_previousAsciiByte = c;
        }
    }
}

// Every child sees the chunk even after one has identified, so when two
// identify in one call the later one's name stands, unless the earlier one
// was valid UTF-8, which other encodings only mimic for a few characters:
// that answer stands, and the children after it are not fed.
ProbeState nsUniversalDetector::feedChildren(const char *data, quint32 length)
{
    ProbeState last = ProbeState::Searching;
    bool utf8 = false;
    for (nsCharSetProber *child : m_children) {
        last = child->feed(data, length);
        if (last == ProbeState::Identified && !utf8) {
            m_finished = true;
            m_detectedEncoding = child->encoding();
            utf8 = std::strcmp(m_detectedEncoding, Utf8) == 0;
            // Nothing a later child finds can change the answer now, so
            // valid UTF-8 costs one group's reading, not three.
            if (utf8)
                break;
        }
    }
    return last;
}

// The children get the whole chunk, bytes before the first high byte or
// escape included: each filters what it needs.
ProbeState nsUniversalDetector::feed(const char *data, quint32 length)
{
    if (m_finished)
        return ProbeState::Identified;
    if (length > 0) {
        m_sawInput = true;
        scanInputKind(data, length);
    }

    switch (m_inputKind) {
    case InputKind::EscapedSevenBit: {
        if (!m_escapeProber)
            m_escapeProber = new nsEscCharSetProber;
        const ProbeState s = m_escapeProber->feed(data, length);
        if (s == ProbeState::Identified) {
            m_finished = true;
            m_detectedEncoding = m_escapeProber->encoding();
        }
        return s;
    }
    case InputKind::EightBit:
        return feedChildren(data, length);
    case InputKind::PlainSevenBit:
        break;
    }
    m_detectedEncoding = Utf8;
    return ProbeState::Searching;
}

// A group that answers UTF-8 above 0.0 has valid UTF-8 with a multi-byte
// character, and wins a tie.
nsCharSetProber *nsUniversalDetector::answeringChild()
{
    nsCharSetProber *best = nullptr;
    float bestConfidence = 0.0f;
    for (nsCharSetProber *child : m_children) {
        const float c = child->confidence();
        if (c > bestConfidence
            || (c == bestConfidence && c > 0.0f && std::strcmp(child->encoding(), Utf8) == 0)) {
            bestConfidence = c;
            best = child;
        }
    }
    return bestConfidence > MinimumAnswerConfidence ? best : nullptr;
}

const char *nsUniversalDetector::encoding()
{
    if (m_detectedEncoding)
        return m_detectedEncoding;
    if (m_inputKind != InputKind::EightBit)
        return Utf8;
    nsCharSetProber *child = answeringChild();
    return child ? child->encoding() : Utf8;
}

float nsUniversalDetector::confidence()
{
    if (!m_sawInput)
        return MinimumAnswerConfidence;
    if (m_detectedEncoding)
        return CertainConfidence;
    if (m_inputKind != InputKind::EightBit)
        return MinimumAnswerConfidence;
    nsCharSetProber *child = answeringChild();
    return child ? child->confidence() : MinimumAnswerConfidence;
}

} // namespace tevencodingprober
