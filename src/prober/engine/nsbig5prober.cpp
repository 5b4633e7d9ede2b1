// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsbig5prober_p.h"

namespace tevencodingprober {

nsBig5Prober::nsBig5Prober()
    : MultiByteProber(&big5Model)
{ }

const char *nsBig5Prober::encoding()
{
    return "Big5";
}

} // namespace tevencodingprober
