// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QChar>

#include <cmath>
#include <utility>

namespace tevencodingprober {

namespace {

// The last machine standing reads most of the text, one byte after the
// other: each step waits for the one before. SequenceRecognizer::advance()
// makes that chain a class lookup, a row offset and a nibble out of a packed
// word; here it is two shifts and a mask. Nibble s of steps[b] is the state
// after byte b from state s (the tables hold four-bit states, so sixteen
// fit), and lengths[b] the length of a character that b begins.
struct ShiftMachine {
    const ByteSequenceModel *model;
    quint64 steps[256];
    quint8 lengths[256];
};

ShiftMachine shiftMachineFor(const ByteSequenceModel *model)
{
    ShiftMachine m {model, {}, {}};
    // Only states reachable from Initial have rows; Invalid and Accepted
    // end the loop, so what follows them never matters.
    bool reachable[16] = {true};
    for (bool grew = true; grew;) {
        grew = false;
        for (quint32 s = 0; s < 16; ++s) {
            if (!reachable[s] || s == SequenceRecognizer::Invalid
                || s == SequenceRecognizer::Accepted)
                continue;
            for (quint32 c = 0; c < model->classCount; ++c) {
                const quint32 next = SequenceRecognizer::fourBitEntry(
                    model->transitions.packedWords, s * model->classCount + c);
                if (!reachable[next])
                    reachable[next] = grew = true;
            }
        }
    }
    for (int b = 0; b < 256; ++b) {
        const quint32 byteClass
            = SequenceRecognizer::fourBitEntry(model->byteClasses.packedWords, quint32(b));
        m.lengths[b] = quint8(model->classCharLengths[byteClass]);
        for (quint32 s = 0; s < 16; ++s) {
            quint64 next = s;
            if (reachable[s] && s != SequenceRecognizer::Invalid
                && s != SequenceRecognizer::Accepted)
                next = SequenceRecognizer::fourBitEntry(model->transitions.packedWords,
                                                        s * model->classCount + byteClass);
            m.steps[b] |= next << (4 * s);
        }
    }
    return m;
}

// Built on first use for the three models this prober runs.
const ShiftMachine &shiftMachine(const ByteSequenceModel *model)
{
    static const ShiftMachine machines[]
        = {shiftMachineFor(&utf8Model), shiftMachineFor(&utf16LeModel),
           shiftMachineFor(&utf16BeModel)};
    for (const ShiftMachine &m : machines) {
        if (m.model == model)
            return m;
    }
    Q_UNREACHABLE();
    return machines[0];
}

} // namespace

UnicodeGroupProber::UnicodeGroupProber()
    : m_machines {SequenceRecognizer(&utf8Model), SequenceRecognizer(&utf16LeModel),
                  SequenceRecognizer(&utf16BeModel)}
    , m_detectedEncoding(utf8Model.name)
{
    reset();
}

UnicodeGroupProber::~UnicodeGroupProber() = default;

void UnicodeGroupProber::reset()
{
    for (SequenceRecognizer &machine : m_machines)
        machine.reset();
    m_state = ProbeState::Searching;
    m_activeCount = MachineCount;
    m_detectedEncoding = utf8Model.name;
    m_utf8Leads = 0;
    m_utf8OutOfRange = false;
    m_utf8LastByte = 0;
}

const SequenceRecognizer *UnicodeGroupProber::activeUtf8Machine() const
{
    for (int j = 0; j < m_activeCount; ++j) {
        if (m_machines[j].model == &utf8Model)
            return &m_machines[j];
    }
    return nullptr;
}

quint32 UnicodeGroupProber::utf8CharacterCount() const
{
    const SequenceRecognizer *machine = activeUtf8Machine();
    if (!machine)
        return 0;
    return m_utf8Leads - (machine->machineState != SequenceRecognizer::Initial ? 1 : 0);
}

// The UTF-8 machine is still running, is the candidate, and has read only
// what RFC 3629 allows.
bool UnicodeGroupProber::isValidUtf8Candidate() const
{
    return m_state == ProbeState::Searching && m_detectedEncoding == utf8Model.name
        && !m_utf8OutOfRange && activeUtf8Machine();
}

// Rises linearly to CertainConfidence at Utf8IdentifyCount characters; pure
// ASCII stays at 0.0, and so do the UTF-16 candidates.
float UnicodeGroupProber::confidence()
{
    if (m_state == ProbeState::Identified)
        return CertainConfidence;
    if (!isValidUtf8Candidate())
        return 0.0f;
    const quint32 count = utf8CharacterCount();
    if (count >= Utf8IdentifyCount)
        return CertainConfidence;
    return CertainConfidence * float(count) / float(Utf8IdentifyCount);
}

// Bytes the UTF-8 machine has read without failing. Valid UTF-8 has one lead
// byte per multi-byte character, so counting leads counts characters; the
// machine already rejects C0, C1, overlong forms and surrogates.
void UnicodeGroupProber::countUtf8(const char *data, quint32 length)
{
    if (length == 0)
        return;
    // Two independent reductions, which the compiler vectorises.
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    quint32 leads = 0;
    uchar highest = 0;
    for (quint32 i = 0; i < length; ++i) {
        leads += quint32(bytes[i] - 0xC2u <= 0xF4u - 0xC2u);
        highest = bytes[i] > highest ? bytes[i] : highest;
    }
    m_utf8Leads += leads;
    // F4 90 and above is beyond U+10FFFF; F5 to F7 lead the same, F8 to FD
    // begin 5- and 6-byte forms (FE and FF fail the machine).
    if (highest >= 0xF4 || m_utf8LastByte == 0xF4) {
        uchar previous = m_utf8LastByte;
        for (quint32 i = 0; i < length; ++i) {
            if (bytes[i] >= 0xF5 || (previous == 0xF4 && bytes[i] >= 0x90))
                m_utf8OutOfRange = true;
            previous = bytes[i];
        }
    }
    m_utf8LastByte = bytes[length - 1];
}

// Runs once, on the first chunk of two or more bytes: whatever it decides, one
// flag ends up set. With the machines in their first order (UTF-8, UTF-16LE,
// UTF-16BE) it leaves UTF-8 and at most one UTF-16 machine active.
void UnicodeGroupProber::ruleOutByteOrders(const char *data, quint32 length)
{
    if (length % 2 != 0) {
        m_utf16LeRuledOut = true;
        m_utf16BeRuledOut = true;
    }

    // UTF-16 text of Latin script has a zero in every other byte. The
    // allowance w, large for short chunks, keeps UTF-16 possible where there
    // are too few bytes to judge by.
    const auto w = static_cast<quint32>(std::sqrt(double(length)) + double(length) / 10);
    quint32 smallBytes = 0;
    for (quint32 i = 0; i < length; ++i) {
        if (static_cast<uchar>(data[i]) <= 4)
            ++smallBytes;
    }
    if ((2.0 * smallBytes + w) / length < ZeroWeightThreshold) {
        m_utf16LeRuledOut = true;
        m_utf16BeRuledOut = true;
    }

    // A printable character followed by a small byte reads as little-endian.
    if (static_cast<uchar>(data[1]) <= 4 && QChar::isPrint(uint(static_cast<uchar>(data[0]))))
        m_utf16BeRuledOut = true;
    else
        m_utf16LeRuledOut = true;

    if (m_utf16BeRuledOut)
        --m_activeCount;
    if (m_utf16LeRuledOut) {
        std::swap(m_machines[1], m_machines[2]);
        --m_activeCount;
    }
}

ProbeState UnicodeGroupProber::feed(const char *data, quint32 length)
{
    if (length < 2 || m_activeCount == 0) {
        m_state = ProbeState::Excluded;
        return m_state;
    }

    if (!m_utf16LeRuledOut && !m_utf16BeRuledOut)
        ruleOutByteOrders(data, length);

    const ProbeState s = feedMachines(data, length);
    // At the end of a chunk, so that the answer does not depend on where a
    // multi-byte character was cut.
    if (s == ProbeState::Searching && isValidUtf8Candidate()
        && utf8CharacterCount() >= Utf8IdentifyCount)
        m_state = ProbeState::Identified;
    return m_state;
}

ProbeState UnicodeGroupProber::feedMachines(const char *data, quint32 length)
{
    for (quint32 i = 0; i < length; ++i) {
        if (m_activeCount == 1)
            return feedLastMachine(data, i, length);
        // The candidate is the lowest-placed machine that did not fail on
        // the byte, which is the last one to survive it.
        const SequenceRecognizer *accepted = advanceActiveMachines(
            m_machines, m_activeCount, data[i], [&](const SequenceRecognizer &machine) {
                if (m_state == ProbeState::Searching)
                    m_detectedEncoding = machine.model->name;
                if (machine.model == &utf8Model)
                    countUtf8(data + i, 1);
            });
        if (accepted) {
            m_state = ProbeState::Identified;
            m_detectedEncoding = accepted->model->name;
            return m_state;
        }
        if (m_activeCount == 0) {
            m_state = ProbeState::Excluded;
            return m_state;
        }
    }
    return m_state;
}

// The same steps as the loop in feed() for a single active machine, which is
// what most text leaves once the first chunk has ruled UTF-16 out. A local
// copy of the machine stays in registers; the member would be reloaded after
// every store that might alias the model's tables.
ProbeState UnicodeGroupProber::feedLastMachine(const char *data, quint32 from, quint32 length)
{
    SequenceRecognizer machine = m_machines[0];
    const ShiftMachine &shift = shiftMachine(machine.model);
    quint64 s = machine.machineState;
    quint32 charLength = machine.charLength;
    quint32 i = from;
    for (; i < length; ++i) {
        const auto b = static_cast<uchar>(data[i]);
        if (s == SequenceRecognizer::Initial)
            charLength = shift.lengths[b];
        s = (shift.steps[b] >> (4 * s)) & 15;
        if (s == SequenceRecognizer::Invalid || s == SequenceRecognizer::Accepted)
            break;
    }
    machine.machineState = quint32(s);
    machine.charLength = charLength;
    m_machines[0] = machine;
    // Apart from the machine's loop, which waits on each step, this one
    // does not and vectorises.
    if (machine.model == &utf8Model && s != SequenceRecognizer::Invalid)
        countUtf8(data + from, i - from);

    // Every byte before i left the machine running, which names it the
    // candidate while the state is Searching.
    if (i > from && m_state == ProbeState::Searching)
        m_detectedEncoding = machine.model->name;
    if (i == length)
        return m_state;
    if (s == SequenceRecognizer::Invalid) {
        m_activeCount = 0;
        m_state = ProbeState::Excluded;
    } else {
        m_state = ProbeState::Identified;
        m_detectedEncoding = machine.model->name;
    }
    return m_state;
}

} // namespace tevencodingprober
