// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSBIG5PROBER_P_H
#define PALVO_NSBIG5PROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/multibyteprober_p.h"

namespace tevencodingprober {

// Probes Big5, traditional Chinese, by its legal byte sequences and by how
// often the text uses the language's most frequent characters.
class nsBig5Prober final : public MultiByteProber<Big5DistributionAnalysis>
{
public:
    nsBig5Prober();

    const char *encoding() override;
};

} // namespace tevencodingprober

#endif // PALVO_NSBIG5PROBER_P_H
