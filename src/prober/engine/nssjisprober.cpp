// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nssjisprober_p.h"

namespace tevencodingprober {

nsSJISProber::nsSJISProber()
    : MultiByteProber(&shiftJisModel)
{ }

const char *nsSJISProber::encoding()
{
    return "Shift_JIS";
}

} // namespace tevencodingprober
