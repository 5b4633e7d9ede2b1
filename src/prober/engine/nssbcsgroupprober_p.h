// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSSBCSGROUPPROBER_P_H
#define PALVO_NSSBCSGROUPPROBER_P_H

#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"

#include <vector>

namespace tevencodingprober {

struct SingleByteModel;

// The models the engine runs: those of Russian, Greek, Bulgarian and
// Hebrew, then those counted for the other languages (countedmodels_p.h).
std::vector<const SingleByteModel *> everySingleByteModel();

// Single-byte language models, the Hebrew order decision when the Hebrew
// model is among them, and Unicode. Only words holding a high byte reach the
// children: ASCII words would dilute the letter statistics of every model
// alike.
//
// Encodings of one language often place most letters at the same bytes
// (windows-1251 and x-mac-cyrillic, ISO-8859-7 and windows-1253), so their
// models score a text nearly alike, often both at the cap. Children within
// TieMargin of the best count as tied, and the tie goes to the one that read
// fewer control or unassigned bytes, then to more category-3 pairs, then to
// more frequent letters (a look-alike reads the letters where the two differ
// as symbols, or as letters the language hardly uses), then to the earlier
// child.
// Every child sees every chunk, so one that identifies cannot hide a chunk
// from a look-alike that would identify on it too.
class nsSBCSGroupProber final : public GroupProber
{
public:
    // Chosen on text apart from the test data (see
    // bench/bench_detection_accuracy.cpp).
    static constexpr float TieMargin = 0.02f;

    // Every model of the engine.
    nsSBCSGroupProber();
    // The children: a prober for each of @p models in their order but the
    // Hebrew one, then, if the Hebrew model is among them, the Hebrew
    // prober and the two probers of its model that it decides between
    // (reading forwards and backwards), then Unicode. The first child
    // answers before any data.
    explicit nsSBCSGroupProber(const std::vector<const SingleByteModel *> &models);

    // -1 without the Hebrew model.
    int hebrewIndex() const { return m_hebrewIndex; }
    int logicalHebrewIndex() const { return m_hebrewIndex < 0 ? -1 : m_hebrewIndex + 1; }
    int visualHebrewIndex() const { return m_hebrewIndex < 0 ? -1 : m_hebrewIndex + 2; }

    ProbeState feed(const char *data, quint32 length) override;
    float confidence() override;

    // The single-byte children that confidence() counts as tied for the
    // best, the Hebrew pair as its logical prober, weighed as confidence()
    // weighs them while searching; none while no child is above 0.0 or
    // Unicode has the best.
    ChildMask tiedChildren();

protected:
    ProbeState feedChild(int index, const char *data, quint32 length) override;

private:
    // What confidence() weighs: each enabled child's confidence but the
    // Hebrew prober's, the best of them, and the children tied for it.
    struct Standing {
        float confidences[MaxGroupChildren] = {};
        float best = 0.0f;
        int hebrew = -1; // the Hebrew model prober that stands for the pair
        ChildMask tied;
    };
    Standing standing();

    // Of the single-byte children in mask, the one the tie rule prefers.
    int preferred(const ChildMask &mask, int hebrew) const;

    const int m_hebrewIndex;
    // The chunk's byte pairs, which every model prober reads.
    BytePairCounts m_pairs;
    // The chunk being fed, unfiltered.
    const char *m_chunk = nullptr;
    quint32 m_chunkLength = 0;
};

} // namespace tevencodingprober

#endif // PALVO_NSSBCSGROUPPROBER_P_H
