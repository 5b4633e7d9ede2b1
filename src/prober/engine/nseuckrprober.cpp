// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nseuckrprober_p.h"

namespace tevencodingprober {

nsEUCKRProber::nsEUCKRProber()
    : MultiByteProber(&eucKrModel)
{ }

const char *nsEUCKRProber::encoding()
{
    return "EUC-KR";
}

} // namespace tevencodingprober
