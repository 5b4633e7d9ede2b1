// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSGB18030PROBER_P_H
#define PALVO_NSGB18030PROBER_P_H

#include "prober/engine/chardistributionanalysis_p.h"
#include "prober/engine/multibyteprober_p.h"

namespace tevencodingprober {

// Probes GB18030 and its subsets GBK and GB 2312, simplified Chinese. A
// complete four-byte sequence exists only in GB18030 and identifies it;
// the statistics know only the GB 2312 hanzi. The model's own name is
// "GB18030"; the prober reports "gb18030".
class nsGB18030Prober final : public MultiByteProber<GB2312DistributionAnalysis>
{
public:
    nsGB18030Prober();

    const char *encoding() override;
};

} // namespace tevencodingprober

#endif // PALVO_NSGB18030PROBER_P_H
