// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSEUCKRPROBER_P_H
#define PALVO_NSEUCKRPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/multibyteprober_p.h"

namespace tevencodingprober {

// Probes EUC-KR, Korean, by its legal byte sequences and by how often the
// text uses the language's most frequent syllables.
class nsEUCKRProber final : public MultiByteProber<EUCKRDistributionAnalysis>
{
public:
    nsEUCKRProber();

    const char *encoding() override;
};

} // namespace tevencodingprober

#endif // PALVO_NSEUCKRPROBER_P_H
