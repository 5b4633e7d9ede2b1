// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_MULTIBYTEPROBER_P_H
#define PALVO_MULTIBYTEPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

#include <type_traits>

namespace tevencodingprober {

// Stands in for the context analyser of the probers that have none.
struct NoContextAnalysis {
    void addCharacter(const char *, quint32) { }
    void reset() { }
};

// What the five multi-byte probers share: a state machine that excludes an
// illegal sequence and identifies a proving one, and analysers fed with every
// character it completes. The prober is sure early once enough characters
// are seen and their confidence is above IdentifyThreshold; with a Japanese
// context analyser "enough" means hiragana pairs (frequent kanji alone could
// as well be Chinese), and the confidence is the better of the two.
template<class Distribution, class Context = NoContextAnalysis>
class MultiByteProber : public nsCharSetProber
{
public:
    ~MultiByteProber() override { delete m_machine; }

    ProbeState feed(const char *data, quint32 length) override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const Distribution &distribution() const { return m_distribution; }
    const Context &context() const { return m_context; }

protected:
    explicit MultiByteProber(const ByteSequenceModel *model)
        : m_machine(new SequenceRecognizer(model))
    {
        reset();
    }

private:
    Q_DISABLE_COPY(MultiByteProber)

    static constexpr bool HasContext = !std::is_same_v<Context, NoContextAnalysis>;

    SequenceRecognizer *m_machine;
    ProbeState m_state = ProbeState::Searching;
    Context m_context;
    Distribution m_distribution;
    // [0] is the last byte of the previous chunk, [1] takes the first byte of
    // this one when a character is split between them. reset() keeps both:
    // a reset machine cannot end a two-byte character on its first byte.
    char m_carryBytes[2] = {0, 0};
};

template<class Distribution, class Context> void MultiByteProber<Distribution, Context>::reset()
{
    m_machine->reset();
    m_state = ProbeState::Searching;
    m_context.reset();
    m_distribution.reset();
}

// Runs whatever the state: owners stop feeding a prober that has decided.
template<class Distribution, class Context>
ProbeState MultiByteProber<Distribution, Context>::feed(const char *data, quint32 length)
{
    if (length == 0)
        return m_state;
    feedCharacters(*m_machine, m_state, m_carryBytes, data, length,
                   [this](const char *pair, quint32 charLength) {
                       m_context.addCharacter(pair, charLength);
                       m_distribution.addCharacter(pair, charLength);
                   });
    bool enoughSeen;
    if constexpr (HasContext)
        enoughSeen = m_context.enoughSeen();
    else
        enoughSeen = m_distribution.enoughSeen();
    if (m_state == ProbeState::Searching && enoughSeen
        && MultiByteProber::confidence() > IdentifyThreshold)
        m_state = ProbeState::Identified;
    return m_state;
}

template<class Distribution, class Context>
float MultiByteProber<Distribution, Context>::confidence()
{
    const float distributionConfidence = m_distribution.confidence();
    if constexpr (HasContext) {
        const float contextConfidence = m_context.confidence();
        return contextConfidence > distributionConfidence ? contextConfidence
                                                          : distributionConfidence;
    }
    return distributionConfidence;
}

} // namespace tevencodingprober

#endif // PALVO_MULTIBYTEPROBER_P_H
