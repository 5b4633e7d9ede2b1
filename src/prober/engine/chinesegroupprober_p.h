// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_CHINESEGROUPPROBER_P_H
#define PALVO_CHINESEGROUPPROBER_P_H

#include "prober/engine/nsmbcsgroupprober_p.h"

namespace tevencodingprober {

// Simplified and traditional Chinese: GB18030 and Big5, and Unicode. With
// no evidence it names GB18030.
class ChineseGroupProber final : public MultiByteGroupProber
{
public:
    ChineseGroupProber();
};

} // namespace tevencodingprober

#endif // PALVO_CHINESEGROUPPROBER_P_H
