#include "prober/engine/nssbcsgroupprober_p.h"

#include "prober/engine/nshebrewprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/singlebytemodels_p.h"
#include "prober/engine/unicodegroupprober_p.h"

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
    : GroupProber(singleByteChildren(), 0)
{ }

// A chunk without a high byte filters to nothing and reaches no child.
ProbeState nsSBCSGroupProber::feed(const char *data, quint32 length)
{
    char *words = nullptr;
    quint32 wordsLength = 0;
    if (filterHighByteWords(data, length, &words, &wordsLength) && wordsLength > 0)
        feedChildren(words, wordsLength);
    delete[] words;
    return state();
}

} // namespace tevencodingprober
