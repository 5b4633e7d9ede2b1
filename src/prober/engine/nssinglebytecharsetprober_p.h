// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSSINGLEBYTECHARSETPROBER_P_H
#define PALVO_NSSINGLEBYTECHARSETPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/singlebytemodels_p.h"

#include <memory>
#include <vector>

namespace tevencodingprober {

// What a single-byte prober has counted since its last reset().
struct SingleByteCounters {
    static constexpr int CategoryCount = 4;

    quint8 previousOrder = 255; // 255: no byte yet, so no pair
    quint32 pairTotal = 0; // pairs of frequent letters
    quint32 pairCounters[CategoryCount] = {}; // those pairs per category
    quint32 byteTotal = 0; // bytes with an order below CharOrderLimit
    quint32 frequentByteTotal = 0; // bytes with an order below FrequentOrderCount
    // Bytes of order 255: controls, and what the encoding leaves unassigned.
    // Of two encodings that read a text alike, the wrong one tends to read
    // some of its letters as these.
    quint32 controlByteTotal = 0;

    void reset() { *this = SingleByteCounters(); }
};

// The adjacent byte pairs of one chunk, each distinct pair with its count:
// what every model of a group needs of the chunk, gathered in one pass, so
// that each model then reads a few thousand pairs at most instead of every
// byte.
class BytePairCounts
{
public:
    BytePairCounts();
    ~BytePairCounts();
    BytePairCounts(const BytePairCounts &) = delete;
    BytePairCounts &operator=(const BytePairCounts &) = delete;

    // Counts the pairs within @p data, replacing the last chunk's counts.
    void count(const char *data, quint32 length);

    bool isEmpty() const { return m_length == 0; }
    quint32 length() const { return m_length; }
    uchar first() const { return m_first; }
    uchar last() const { return m_last; }
    int distinctCount() const { return int(m_pairs.size()); }
    // The earlier byte in the high half, the later one in the low half.
    quint16 pair(int i) const { return m_pairs[size_t(i)]; }
    quint32 countOf(int i) const { return m_counts[size_t(i)]; }

private:
    std::vector<quint16> m_pairs;
    std::vector<quint32> m_counts;
    quint32 m_length = 0;
    uchar m_first = 0;
    uchar m_last = 0;
};

// Judges text as one language in one single-byte encoding: the share of
// pairs of frequent letters that the language model calls common, weighed
// by how much of the text is made of frequent letters.
class nsSingleByteCharSetProber : public nsCharSetProber
{
public:
    static constexpr quint8 FrequentOrderCount = 64;
    static constexpr quint8 CharOrderLimit = 250;
    static constexpr quint32 EnoughSequencesThreshold = 1024;
    static constexpr float ExcludeThreshold = 0.05f;

    // readBackwards reads each pair as (later, earlier): visual-order Hebrew
    // stores its words reversed. When nameSource is set, its encoding() is
    // reported instead of the model's; it is not owned.
    explicit nsSingleByteCharSetProber(const SingleByteModel *model, bool readBackwards = false,
                                       nsCharSetProber *nameSource = nullptr);
    ~nsSingleByteCharSetProber() override;

    const char *encoding() override;
    ProbeState feed(const char *data, quint32 length) override;
    // The same as feed() of the chunk that @p pairs counted.
    ProbeState feed(const BytePairCounts &pairs);
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    const SingleByteModel *model() const { return m_model; }
    bool readsBackwards() const { return m_readBackwards; }
    const SingleByteCounters &counters() const { return m_counters; }

    // The model's tables recast for the byte loop (see the .cpp): a class
    // per byte value and a step per pair of classes, in reading order.
    struct CountingTables;

private:
    // Identifies or excludes once enough pairs have been counted.
    ProbeState decide();

    ProbeState m_state = ProbeState::Searching;
    const SingleByteModel *const m_model;
    const bool m_readBackwards;
    SingleByteCounters m_counters;
    nsCharSetProber *const m_nameSource;
    std::unique_ptr<const CountingTables> m_ownTables; // for a model not in the library
    const CountingTables *m_tables;
};

} // namespace tevencodingprober

#endif // PALVO_NSSINGLEBYTECHARSETPROBER_P_H
