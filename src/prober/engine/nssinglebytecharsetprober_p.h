// Internal to Palvo; not installed.
#ifndef PALVO_NSSINGLEBYTECHARSETPROBER_P_H
#define PALVO_NSSINGLEBYTECHARSETPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/singlebytemodels_p.h"

#include <memory>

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
