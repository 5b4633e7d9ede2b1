// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_JAPANESEGROUPPROBER_P_H
#define PALVO_JAPANESEGROUPPROBER_P_H

#include "prober/engine/nsmbcsgroupprober_p.h"

namespace tevencodingprober {

// Japanese: Shift_JIS and EUC-JP, and Unicode. With no evidence it names
// Shift_JIS.
class JapaneseGroupProber final : public MultiByteGroupProber
{
public:
    JapaneseGroupProber();
};

} // namespace tevencodingprober

#endif // PALVO_JAPANESEGROUPPROBER_P_H
