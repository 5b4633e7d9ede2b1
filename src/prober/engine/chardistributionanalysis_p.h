// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_CHARDISTRIBUTIONANALYSIS_P_H
#define PALVO_CHARDISTRIBUTIONANALYSIS_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"

#include <QtCore/qglobal.h>

#include <cstddef>

namespace tevencodingprober {

// Counts how many of the two-byte characters of a text are among the 512
// most frequent characters of a language. Text in the right encoding hits
// them far more often than the same bytes read in another encoding. Each
// subclass maps the bytes of its encoding to an order, the index of the
// character in its frequency table.
class CharDistributionAnalysis
{
public:
    static constexpr int FrequentOrderLimit = 512; // ranks below it are "frequent"
    static constexpr quint32 EnoughCharsThreshold = 256;

    virtual ~CharDistributionAnalysis();

    // The order of the two-byte character at bytes; negative when the table
    // has no place for it.
    virtual int orderOf(const char *bytes) const = 0;

    // Records the character just completed, given by its last two bytes and
    // its length; only two-byte characters count.
    void addCharacter(const char *bytes, quint32 length)
    {
        if (length != 2)
            return;
        const int order = orderOf(bytes);
        if (order < 0)
            return;
        ++m_totalCount;
        if (quint32(order) < m_rankCount && m_rankTable[order] < FrequentOrderLimit)
            ++m_frequentCount;
    }

    float confidence() const;
    bool enoughSeen() const { return m_totalCount > EnoughCharsThreshold; }
    void reset()
    {
        m_frequentCount = 0;
        m_totalCount = 0;
    }

    quint32 frequentCount() const { return m_frequentCount; }
    quint32 totalCount() const { return m_totalCount; }

protected:
    template<std::size_t Count>
    CharDistributionAnalysis(const qint16 (&rankTable)[Count], float expectedRatio)
        : m_rankTable(rankTable)
        , m_rankCount(quint32(Count))
        , m_expectedRatio(expectedRatio)
    { }

private:
    quint32 m_frequentCount = 0;
    quint32 m_totalCount = 0; // characters with an order, frequent or not
    const qint16 *m_rankTable;
    quint32 m_rankCount;
    // Frequent to other characters in typical text of the language: a text
    // that reaches it is as likely as the language gets.
    float m_expectedRatio;
};

class EUCKRDistributionAnalysis final : public CharDistributionAnalysis
{
public:
    EUCKRDistributionAnalysis();
    int orderOf(const char *bytes) const override;
};

class GB2312DistributionAnalysis final : public CharDistributionAnalysis
{
public:
    GB2312DistributionAnalysis();
    int orderOf(const char *bytes) const override;
};

class Big5DistributionAnalysis final : public CharDistributionAnalysis
{
public:
    Big5DistributionAnalysis();
    int orderOf(const char *bytes) const override;
};

class SJISDistributionAnalysis final : public CharDistributionAnalysis
{
public:
    SJISDistributionAnalysis();
    int orderOf(const char *bytes) const override;
};

class EUCJPDistributionAnalysis final : public CharDistributionAnalysis
{
public:
    EUCJPDistributionAnalysis();
    int orderOf(const char *bytes) const override;
};

// The byte loop the multi-byte probers share. Runs the chunk through the
// machine, which moves state to Excluded on an illegal sequence or to
// Identified on a proving one and then stops reading. Every character that
// ends in the chunk is handed to addCharacter(pair, length), pair pointing at
// its last two bytes. When a character ends on the chunk's first byte, its
// other byte came with the previous chunk: carryBytes holds both then.
// Expects a non-empty chunk.
template<class AddCharacter>
inline void feedCharacters(SequenceRecognizer &machine, ProbeState &state, char (&carryBytes)[2],
                           const char *data, quint32 length, AddCharacter addCharacter)
{
    Q_ASSERT(length > 0);
    // A local copy stays in registers; the owner's machine could be reloaded
    // after every store made by addCharacter.
    SequenceRecognizer local = machine;
    for (quint32 i = 0; i < length; ++i) {
        const quint32 s = local.advance(quint8(data[i]));
        if (s == SequenceRecognizer::Invalid) {
            state = ProbeState::Excluded;
            break;
        }
        if (s == SequenceRecognizer::Accepted) {
            state = ProbeState::Identified;
            break;
        }
        if (s == SequenceRecognizer::Initial) {
            if (i == 0) {
                carryBytes[1] = data[0];
                addCharacter(carryBytes, local.charLength);
            } else {
                addCharacter(data + i - 1, local.charLength);
            }
        }
    }
    machine = local;
    carryBytes[0] = data[length - 1];
}

} // namespace tevencodingprober

#endif // PALVO_CHARDISTRIBUTIONANALYSIS_P_H
