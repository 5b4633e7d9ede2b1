// GENERATED FILE: do not edit.
// Generator:  tools/genprobertables.py
// Inputs:     data/counts/*-{chars,pairs}.txt (provenance in data/SOURCES.md)
// Regenerate: python3 tools/genprobertables.py
//
// The models of the counted languages, in the order of the generator's
// table: each language's encodings together.
#ifndef PALVO_COUNTEDMODELS_P_H
#define PALVO_COUNTEDMODELS_P_H

#include "prober/engine/langmodels_p.h"
#include "prober/engine/singlebytemodels_p.h"

#include <array>

namespace tevencodingprober {

// Each counted language by the code of its counts, with its models.
struct CountedLanguage {
    const char *code;
    const SingleByteModel *const *models;
    int modelCount;
};

inline constexpr std::array<CountedLanguage, 0> countedLanguages = {{
}};

inline constexpr std::array<const SingleByteModel *, 0> countedModels = {
};

} // namespace tevencodingprober

#endif // PALVO_COUNTEDMODELS_P_H
