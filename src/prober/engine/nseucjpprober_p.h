// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSEUCJPPROBER_P_H
#define PALVO_NSEUCJPPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/japanesecontextanalysis_p.h"
#include "prober/engine/multibyteprober_p.h"

namespace tevencodingprober {

// Probes EUC-JP, Japanese, by its legal byte sequences, its hiragana pairs
// and its character frequencies.
class nsEUCJPProber final : public MultiByteProber<EUCJPDistributionAnalysis, EUCJPContextAnalysis>
{
public:
    nsEUCJPProber();

    const char *encoding() override;
};

} // namespace tevencodingprober

#endif // PALVO_NSEUCJPPROBER_P_H
