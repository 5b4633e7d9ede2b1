// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/japanesegroupprober_p.h"

#include "prober/engine/nseucjpprober_p.h"
#include "prober/engine/nssjisprober_p.h"
#include "prober/engine/unicodegroupprober_p.h"

namespace tevencodingprober {

// Hands the base class three new probers and keeps no pointer itself; nsSJISProber must stay at
// index 1, counted from zero, to remain the no-evidence answer.
JapaneseGroupProber::JapaneseGroupProber()
    : MultiByteGroupProber({new UnicodeGroupProber, new nsSJISProber, new nsEUCJPProber}, 1, 0)
{ }

} // namespace tevencodingprober
