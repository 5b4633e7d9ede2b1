// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nssinglebytecharsetprober_p.h"

#include "prober/engine/countedmodels_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"

#include <array>
#include <vector>

namespace tevencodingprober {

// The counting loop reads two small tables derived from the model instead
// of branching on orders: on text in another language or encoding, which is
// most of what a prober sees, those branches are mispredicted. A byte's
// class is its order when frequent, else whether it counts at all; a pair
// of classes gives one step, and each step adds fixed amounts to six
// counters packed in one register.
struct nsSingleByteCharSetProber::CountingTables {
    static constexpr quint32 CountedClass = 64; // order 64 to 249
    static constexpr quint32 IgnoredClass = 65; // order 250 to 254
    static constexpr quint32 ControlClass = 66; // order 255
    static constexpr quint32 ClassCount = 67;
    // Steps 0 to 3: a pair of that category (the later byte frequent, so
    // also counted); 4: a frequent byte after one that is not; 5: a counted
    // byte that is not frequent; 6: a byte that does not count; 7: a control.
    static constexpr quint32 StepCount = 8;

    std::array<quint8, 256> byteClasses;
    std::array<quint8, ClassCount * ClassCount> steps; // [earlier class][later class]

    CountingTables(const SingleByteModel &model, bool readBackwards);
    static quint32 classOf(quint32 order)
    {
        if (order < FrequentOrderCount)
            return order;
        if (order < CharOrderLimit)
            return CountedClass;
        return order == 255 ? ControlClass : IgnoredClass;
    }
};

nsSingleByteCharSetProber::CountingTables::CountingTables(const SingleByteModel &model,
                                                          bool readBackwards)
{
    for (int b = 0; b < 256; ++b)
        byteClasses[b] = quint8(classOf(model.byteToOrder[b]));
    for (quint32 earlier = 0; earlier < ClassCount; ++earlier) {
        for (quint32 later = 0; later < ClassCount; ++later) {
            quint8 step;
            if (later == ControlClass) {
                step = 7;
            } else if (later == IgnoredClass) {
                step = 6;
            } else if (later == CountedClass) {
                step = 5;
            } else if (earlier >= FrequentOrderCount) {
                step = 4;
            } else {
                const quint32 pair = readBackwards ? later * FrequentOrderCount + earlier
                                                   : earlier * FrequentOrderCount + later;
                step = model.pairCategories[pair];
                Q_ASSERT(step < SingleByteCounters::CategoryCount);
            }
            steps[earlier * ClassCount + later] = step;
        }
    }
}

namespace {

using CountingTables = nsSingleByteCharSetProber::CountingTables;

// Nine bits per counter: lanes 0 to 3 the pair categories, 4 the frequent
// bytes, 5 the counted ones, 6 the controls. Blocks of at most 511 bytes
// cannot overflow.
constexpr int LaneBits = 9;
constexpr quint32 LaneBlockSize = (1u << LaneBits) - 1;
constexpr quint64 lane(int i)
{
    return quint64(1) << (LaneBits * i);
}
constexpr quint64 FrequentLanes = lane(4) | lane(5);
constexpr quint64 stepIncrement[CountingTables::StepCount] = {
    lane(0) | FrequentLanes,
    lane(1) | FrequentLanes,
    lane(2) | FrequentLanes,
    lane(3) | FrequentLanes,
    FrequentLanes,
    lane(5),
    0,
    lane(6),
};
constexpr int LaneCount = 7;
static_assert(LaneBits * LaneCount <= 64);

// Adds what each lane counted to the counters it stands for.
void addLanes(SingleByteCounters &c, const quint32 (&lanes)[LaneCount])
{
    for (int k = 0; k < SingleByteCounters::CategoryCount; ++k) {
        c.pairCounters[k] += lanes[k];
        c.pairTotal += lanes[k];
    }
    c.frequentByteTotal += lanes[4];
    c.byteTotal += lanes[5];
    c.controlByteTotal += lanes[6];
}

// The library's own models share their tables with every prober and
// process; the tables are built on first use.
const CountingTables *libraryTables(const SingleByteModel *model, bool readBackwards)
{
    struct Entry {
        const SingleByteModel *model;
        bool readBackwards;
        CountingTables tables;
    };
    static const std::vector<Entry> entries = [] {
        const std::vector<const SingleByteModel *> models = everySingleByteModel();
        std::vector<Entry> all;
        all.reserve(models.size() + 1);
        for (const SingleByteModel *m : models)
            all.push_back({m, false, CountingTables(*m, false)});
        // Visual-order Hebrew reads its model backwards.
        all.push_back(
            {&hebrewWindows1255Model, true, CountingTables(hebrewWindows1255Model, true)});
        return all;
    }();
    for (const Entry &e : entries) {
        if (e.model == model && e.readBackwards == readBackwards)
            return &e.tables;
    }
    return nullptr;
}

} // namespace

BytePairCounts::BytePairCounts() = default;
BytePairCounts::~BytePairCounts() = default;

void BytePairCounts::count(const char *data, quint32 length)
{
    // Where each pair seen in this chunk sits in m_pairs, plus one; 0 for
    // the others. Each thread keeps one, all zero between calls.
    thread_local std::unique_ptr<quint32[]> slots;
    if (!slots)
        slots = std::make_unique<quint32[]>(65536);
    m_pairs.clear();
    m_counts.clear();
    m_length = length;
    if (length == 0)
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    m_first = bytes[0];
    m_last = bytes[length - 1];
    for (quint32 i = 1; i < length; ++i) {
        const quint16 pair = quint16(bytes[i - 1] << 8 | bytes[i]);
        quint32 &slot = slots[pair];
        if (slot == 0) {
            m_pairs.push_back(pair);
            m_counts.push_back(0);
            slot = quint32(m_pairs.size());
        }
        ++m_counts[slot - 1];
    }
    for (const quint16 pair : m_pairs)
        slots[pair] = 0;
}

nsSingleByteCharSetProber::nsSingleByteCharSetProber(const SingleByteModel *model,
                                                     bool readBackwards,
                                                     nsCharSetProber *nameSource)
    : m_model(model)
    , m_readBackwards(readBackwards)
    , m_nameSource(nameSource)
{
    Q_ASSERT(m_model);
    m_tables = libraryTables(model, readBackwards);
    if (!m_tables) {
        m_ownTables = std::make_unique<const CountingTables>(*model, readBackwards);
        m_tables = m_ownTables.get();
    }
    reset();
}

nsSingleByteCharSetProber::~nsSingleByteCharSetProber() = default;

const char *nsSingleByteCharSetProber::encoding()
{
    return m_nameSource ? m_nameSource->encoding() : m_model->modelEncoding;
}

void nsSingleByteCharSetProber::reset()
{
    m_state = ProbeState::Searching;
    m_counters.reset();
}

ProbeState nsSingleByteCharSetProber::feed(const char *data, quint32 length)
{
    const quint8 *const byteClasses = m_tables->byteClasses.data();
    const quint8 *const steps = m_tables->steps.data();
    // Counted in locals: stores through the members could alias the input
    // bytes, which would keep the counters out of registers.
    SingleByteCounters c = m_counters;
    quint32 previous = CountingTables::classOf(c.previousOrder);
    for (quint32 start = 0; start < length;) {
        const quint32 end = length - start > LaneBlockSize ? start + LaneBlockSize : length;
        quint64 lanes = 0;
        for (quint32 i = start; i < end; ++i) {
            const quint32 current = byteClasses[static_cast<uchar>(data[i])];
            lanes += stepIncrement[steps[previous * CountingTables::ClassCount + current]];
            // A space, digit or symbol breaks the chain of pairs.
            previous = current;
        }
        quint32 values[LaneCount];
        for (int l = 0; l < LaneCount; ++l)
            values[l] = quint32(lanes >> (LaneBits * l)) & LaneBlockSize;
        addLanes(c, values);
        start = end;
    }
    if (length > 0)
        c.previousOrder = m_model->byteToOrder[static_cast<uchar>(data[length - 1])];
    m_counters = c;
    return decide();
}

ProbeState nsSingleByteCharSetProber::feed(const BytePairCounts &pairs)
{
    if (pairs.isEmpty())
        return decide();
    const quint8 *const byteClasses = m_tables->byteClasses.data();
    const quint8 *const steps = m_tables->steps.data();
    const auto step = [&](quint32 earlierClass, uchar later) {
        return steps[earlierClass * CountingTables::ClassCount + byteClasses[later]];
    };
    SingleByteCounters &c = m_counters;
    quint32 perStep[CountingTables::StepCount] = {};
    ++perStep[step(CountingTables::classOf(c.previousOrder), pairs.first())];
    for (int i = 0; i < pairs.distinctCount(); ++i) {
        const quint16 pair = pairs.pair(i);
        perStep[step(byteClasses[pair >> 8], uchar(pair))] += pairs.countOf(i);
    }
    // Each step adds one to the lanes its increment has a bit in.
    quint32 values[LaneCount] = {};
    for (quint32 step = 0; step < CountingTables::StepCount; ++step) {
        for (int l = 0; l < LaneCount; ++l) {
            if ((stepIncrement[step] >> (LaneBits * l)) & 1)
                values[l] += perStep[step];
        }
    }
    addLanes(c, values);
    c.previousOrder = m_model->byteToOrder[pairs.last()];
    return decide();
}

ProbeState nsSingleByteCharSetProber::decide()
{
    // A decision is final; the counts still take in every byte, so that
    // confidence() describes all the data seen.
    if (m_state != ProbeState::Searching)
        return m_state;
    if (m_counters.pairTotal > EnoughSequencesThreshold) {
        const float cf = confidence();
        if (cf > IdentifyThreshold)
            m_state = ProbeState::Identified;
        else if (cf < ExcludeThreshold)
            m_state = ProbeState::Excluded;
    }
    return m_state;
}

float nsSingleByteCharSetProber::confidence()
{
    const SingleByteCounters &c = m_counters;
    if (c.pairTotal == 0)
        return NegligibleConfidence;
    // Single precision, one rounding per step in this order, so that every
    // build gives the same bits near the thresholds.
    float r = float(c.pairCounters[3]) / float(c.pairTotal);
    r = r / m_model->expectedLikelyShare;
    r = r * float(c.frequentByteTotal);
    r = r / float(c.byteTotal);
    // Capped like every other confidence of the engine: a ratio between the
    // cap and 1.0 must not outrank a stronger one that has been capped.
    return r < CertainConfidence ? r : CertainConfidence;
}

} // namespace tevencodingprober
