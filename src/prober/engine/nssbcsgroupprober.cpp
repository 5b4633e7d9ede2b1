// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nssbcsgroupprober_p.h"

#include "prober/engine/countedmodels_p.h"
#include "prober/engine/nshebrewprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/singlebytemodels_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <algorithm>
#include <iterator>

namespace tevencodingprober {

namespace {

// Builds the children in the order that every index in the class relies on: the models but the
// Hebrew one, then the Hebrew prober, its logical and its visual model prober, then Unicode. With
// five models, Hebrew among them, the others sit at 0 to 3, the Hebrew three at 4 to 6 and Unicode
// at 7.
std::vector<nsCharSetProber *>
singleByteChildren(const std::vector<const SingleByteModel *> &models)
{
    std::vector<nsCharSetProber *> children;
    children.reserve(models.size() + 3);
    bool hebrew = false;
    for (const SingleByteModel *model : models) {
        if (model == &hebrewWindows1255Model)
            hebrew = true;
        else
            children.push_back(new nsSingleByteCharSetProber(model));
    }
    // The two Hebrew model probers report the Hebrew prober's decision,
    // which in turn weighs their confidences.
    if (hebrew) {
        // Created first because both model probers take it as their name source; setModelProbers()
        // then closes the circle.
        auto *decision = new nsHebrewProber;
        auto *logical = new nsSingleByteCharSetProber(&hebrewWindows1255Model, false, decision);
        auto *visual = new nsSingleByteCharSetProber(&hebrewWindows1255Model, true, decision);
        decision->setModelProbers(logical, visual);
        children.push_back(decision);
        children.push_back(logical);
        children.push_back(visual);
    }
    children.push_back(new UnicodeGroupProber);
    return children;
}

int hebrewChildIndex(const std::vector<const SingleByteModel *> &models)
{
    if (std::find(models.begin(), models.end(), &hebrewWindows1255Model) == models.end())
        return -1;
    // The other models fill the places before it, whatever the position of the Hebrew one in the
    // list. This counts on that model being listed once.
    return int(models.size()) - 1;
}

} // namespace

// libraryTables() builds its shared counting tables from this same list, so a prober for one of
// these models needs none of its own.
std::vector<const SingleByteModel *> everySingleByteModel()
{
    std::vector<const SingleByteModel *> models(std::begin(singleByteModels),
                                                std::end(singleByteModels));
    models.insert(models.end(), std::begin(countedModels), std::end(countedModels));
    return models;
}

nsSBCSGroupProber::nsSBCSGroupProber()
    : nsSBCSGroupProber(everySingleByteModel())
{ }

// The last argument is the place of Unicode, two further on when the Hebrew model gives three
// children instead of one. It calls hebrewChildIndex() itself because the base is constructed
// before m_hebrewIndex is set.
nsSBCSGroupProber::nsSBCSGroupProber(const std::vector<const SingleByteModel *> &models)
    : GroupProber(singleByteChildren(models), 0,
                  int(models.size()) + (hebrewChildIndex(models) < 0 ? 0 : 2))
    , m_hebrewIndex(hebrewChildIndex(models))
{ }

// mask holds single-byte children, the Hebrew pair as its logical prober;
// hebrew is the prober that stands for the pair.
int nsSBCSGroupProber::preferred(const ChildMask &mask, int hebrew) const
{
    // Stays -1 for an empty mask.
    int best = -1;
    quint32 bestControls = 0;
    quint32 bestLikely = 0;
    quint32 bestLetters = 0;
    for (int i = 0; i < unicodeIndex(); ++i) {
        if (!mask.test(size_t(i)))
            continue;
        const int k = i == logicalHebrewIndex() ? hebrew : i;
        // The cast needs a model prober at k, so mask must not hold the Hebrew prober's own index.
        const SingleByteCounters &c
            = static_cast<nsSingleByteCharSetProber *>(child(k))->counters();
        const quint32 controls = c.controlByteTotal;
        const quint32 likely = c.pairCounters[3];
        const quint32 letters = c.frequentByteTotal;
        // Fewer controls win outright: 0 controls with 40 likely pairs beat 2 controls with 90.
        // The strict comparisons leave a full tie with the earlier child.
        if (best == -1 || controls < bestControls
            || (controls == bestControls
                && (likely > bestLikely || (likely == bestLikely && letters > bestLetters)))) {
            best = i;
            bestControls = controls;
            bestLikely = likely;
            bestLetters = letters;
        }
    }
    return best;
}

// A chunk without a high byte filters to nothing and reaches no child.
ProbeState nsSBCSGroupProber::feed(const char *data, quint32 length)
{
    char *words = nullptr;
    quint32 wordsLength = 0;
    if (filterHighByteWords(data, length, &words, &wordsLength) && wordsLength > 0) {
        // Must come before the children are fed, since feedChild() hands these counts to each
        // model prober.
        m_pairs.count(words, wordsLength);
        m_chunk = data;
        m_chunkLength = length;
        ChildMask identified = feedEveryChild(words, wordsLength);
        if (identified.test(size_t(unicodeIndex()))) {
            identify(unicodeIndex());
        } else if (identified.any()) {
            // Either Hebrew model prober identifying counts for the pair.
            int hebrew = logicalHebrewIndex();
            if (m_hebrewIndex >= 0 && identified.test(size_t(visualHebrewIndex()))) {
                // Asked before the bits are merged: the visual prober stands for the pair only
                // when it alone identified.
                if (!identified.test(size_t(hebrew)))
                    hebrew = visualHebrewIndex();
                identified.reset(size_t(visualHebrewIndex()));
                identified.set(size_t(logicalHebrewIndex()));
            }
            const int leader = preferred(identified, hebrew);
            // preferred() answers with the logical index for the pair, so it is turned back into
            // the prober that identified.
            identify(m_hebrewIndex >= 0 && leader == logicalHebrewIndex() ? hebrew : leader);
        }
    }
    delete[] words;
    return state();
}

ProbeState nsSBCSGroupProber::feedChild(int index, const char *data, quint32 length)
{
    // Unicode reads the chunk as it came: the filter may leave a lone byte
    // of a character cut at the chunk's end, and a chunk under two bytes
    // rules Unicode out.
    if (index == unicodeIndex())
        return GroupProber::feedChild(index, m_chunk, m_chunkLength);
    if (index == m_hebrewIndex)
        return GroupProber::feedChild(index, data, length);
    // The counts were taken from these same words, so data and length are not needed here.
    return static_cast<nsSingleByteCharSetProber *>(child(index))->feed(m_pairs);
}

nsSBCSGroupProber::Standing nsSBCSGroupProber::standing()
{
    Standing s;
    const int unicode = unicodeIndex();
    for (int i = 0; i <= unicode; ++i) {
        // A skipped child keeps 0.0 and so can be neither the best nor tied.
        if (i == m_hebrewIndex || !isEnabled(i))
            continue;
        s.confidences[i] = child(i)->confidence();
        s.best = std::max(s.best, s.confidences[i]);
    }
    if (s.best <= 0.0f || s.confidences[unicode] == s.best)
        return s;
    // The Hebrew pair stands as the better of its two probers, the logical
    // one when they are equal.
    s.hebrew = logicalHebrewIndex();
    if (m_hebrewIndex >= 0 && s.confidences[visualHebrewIndex()] > s.confidences[s.hebrew])
        s.hebrew = visualHebrewIndex();
    for (int i = 0; i < unicode; ++i) {
        if (m_hebrewIndex >= 0 && (i == m_hebrewIndex || i == visualHebrewIndex()))
            continue;
        const float c = m_hebrewIndex >= 0 && i == logicalHebrewIndex() ? s.confidences[s.hebrew]
                                                                        : s.confidences[i];
        // With a best of 0.90, a child at 0.885 ties and one at 0.87 does not. The test against
        // 0.0 matters when the best is below the margin, where a child at 0.0 would otherwise tie.
        if (c > 0.0f && c >= s.best - TieMargin)
            s.tied.set(size_t(i));
    }
    return s;
}

ChildMask nsSBCSGroupProber::tiedChildren()
{
    // Unlike confidence(), this leaves the leader as it is.
    return standing().tied;
}

float nsSBCSGroupProber::confidence()
{
    if (state() != ProbeState::Searching)
        return GroupProber::confidence();
    const Standing s = standing();
    // When no child rises above 0.0 the earlier leader stands.
    if (s.best <= 0.0f)
        return 0.0f;
    const int unicode = unicodeIndex();
    if (s.confidences[unicode] == s.best) {
        setLeaderIndex(unicode);
        return s.best;
    }
    // The mask cannot be empty here, as the child with the best confidence ties with itself.
    int leader = preferred(s.tied, s.hebrew);
    if (m_hebrewIndex >= 0 && leader == logicalHebrewIndex())
        leader = s.hebrew;
    setLeaderIndex(leader);
    // The leader's own value, which can lie up to TieMargin below the best.
    return s.confidences[leader];
}

} // namespace tevencodingprober
