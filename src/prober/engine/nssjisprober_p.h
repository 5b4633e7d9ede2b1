// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSSJISPROBER_P_H
#define PALVO_NSSJISPROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/japanesecontextanalysis_p.h"
#include "prober/engine/multibyteprober_p.h"

namespace tevencodingprober {

// Probes Shift_JIS, Japanese, by its legal byte sequences, its hiragana
// pairs and its character frequencies.
class nsSJISProber final : public MultiByteProber<SJISDistributionAnalysis, SJISContextAnalysis>
{
public:
    nsSJISProber();

    const char *encoding() override;
};

} // namespace tevencodingprober

#endif // PALVO_NSSJISPROBER_P_H
