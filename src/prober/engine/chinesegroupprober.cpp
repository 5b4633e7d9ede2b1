// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/chinesegroupprober_p.h"

#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nsgb18030prober_p.h"
#include "prober/engine/unicodegroupprober_p.h"

namespace tevencodingprober {

// Builds the group from three newly allocated probers; the 1 is the zero-based position of
// nsGB18030Prober, the no-evidence answer, so reordering the list changes that answer.
ChineseGroupProber::ChineseGroupProber()
    : MultiByteGroupProber({new UnicodeGroupProber, new nsGB18030Prober, new nsBig5Prober}, 1, 0)
{ }

} // namespace tevencodingprober
