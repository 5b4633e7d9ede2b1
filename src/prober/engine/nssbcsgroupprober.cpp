#include "prober/engine/nssbcsgroupprober_p.h"

#include "prober/engine/nshebrewprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/singlebytemodels_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <algorithm>

namespace tevencodingprober {

namespace {

std::vector<nsCharSetProber *> singleByteChildren()
{
    std::vector<nsCharSetProber *> children;
    children.reserve(nsSBCSGroupProber::UnicodeIndex + 1);
    // Children 0 to 9: the models of the other languages, in their order.
    for (const SingleByteModel *model : singleByteModels) {
        if (model != &hebrewWindows1255Model)
            children.push_back(new nsSingleByteCharSetProber(model));
    }
    // The two Hebrew model probers report the Hebrew prober's decision,
    // which in turn weighs their confidences.
    auto *hebrew = new nsHebrewProber;
    auto *logical = new nsSingleByteCharSetProber(&hebrewWindows1255Model, false, hebrew);
    auto *visual = new nsSingleByteCharSetProber(&hebrewWindows1255Model, true, hebrew);
    hebrew->setModelProbers(logical, visual);
    children.push_back(hebrew);
    children.push_back(logical);
    children.push_back(visual);
    children.push_back(new UnicodeGroupProber);
    Q_ASSERT(int(children.size()) == nsSBCSGroupProber::UnicodeIndex + 1);
    return children;
}

} // namespace

nsSBCSGroupProber::nsSBCSGroupProber()
    : GroupProber(singleByteChildren(), 0, UnicodeIndex)
{ }

// mask holds single-byte children, the Hebrew pair as its logical prober;
// hebrew is the prober that stands for the pair.
int nsSBCSGroupProber::preferred(quint32 mask, int hebrew) const
{
    int best = -1;
    quint32 bestControls = 0;
    quint32 bestLikely = 0;
    quint32 bestLetters = 0;
    for (int i = 0; i < UnicodeIndex; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const int k = i == LogicalHebrewIndex ? hebrew : i;
        const SingleByteCounters &c = static_cast<nsSingleByteCharSetProber *>(child(k))->counters();
        const quint32 controls = c.controlByteTotal;
        const quint32 likely = c.pairCounters[3];
        const quint32 letters = c.byteTotal;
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
        quint32 identified = feedEveryChild(words, wordsLength);
        if (identified & (1u << UnicodeIndex)) {
            identify(UnicodeIndex);
        } else if (identified) {
            // Either Hebrew model prober identifying counts for the pair.
            const int hebrew = identified & (1u << LogicalHebrewIndex) ? LogicalHebrewIndex
                                                                        : VisualHebrewIndex;
            if (identified & (1u << VisualHebrewIndex))
                identified = (identified & ~(1u << VisualHebrewIndex)) | (1u << LogicalHebrewIndex);
            const int leader = preferred(identified, hebrew);
            identify(leader == LogicalHebrewIndex ? hebrew : leader);
        }
    }
    delete[] words;
    return state();
}

float nsSBCSGroupProber::confidence()
{
    if (state() != ProbeState::Searching)
        return GroupProber::confidence();
    float confidences[UnicodeIndex + 1] = {};
    float best = 0.0f;
    for (int i = 0; i <= UnicodeIndex; ++i) {
        if (i == HebrewIndex || !isEnabled(i))
            continue;
        confidences[i] = child(i)->confidence();
        best = std::max(best, confidences[i]);
    }
    // When no child rises above 0.0 the earlier leader stands.
    if (best <= 0.0f)
        return 0.0f;
    if (confidences[UnicodeIndex] == best) {
        setLeaderIndex(UnicodeIndex);
        return best;
    }
    // The Hebrew pair stands as the better of its two probers, the logical
    // one when they are equal.
    int hebrew = LogicalHebrewIndex;
    if (confidences[VisualHebrewIndex] > confidences[LogicalHebrewIndex])
        hebrew = VisualHebrewIndex;
    quint32 tied = 0;
    for (int i = 0; i < UnicodeIndex; ++i) {
        if (i == HebrewIndex || i == VisualHebrewIndex)
            continue;
        const float c = i == LogicalHebrewIndex ? confidences[hebrew] : confidences[i];
        if (c > 0.0f && c >= best - TieMargin)
            tied |= 1u << i;
    }
    int leader = preferred(tied, hebrew);
    if (leader == LogicalHebrewIndex)
        leader = hebrew;
    setLeaderIndex(leader);
    return confidences[leader];
}

} // namespace tevencodingprober
