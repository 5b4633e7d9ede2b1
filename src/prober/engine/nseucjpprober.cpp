// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nseucjpprober_p.h"

namespace tevencodingprober {

nsEUCJPProber::nsEUCJPProber()
    : MultiByteProber(&eucJpModel)
{ }

const char *nsEUCJPProber::encoding()
{
    return "EUC-JP";
}

} // namespace tevencodingprober
