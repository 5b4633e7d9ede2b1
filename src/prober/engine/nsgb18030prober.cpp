// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsgb18030prober_p.h"

namespace tevencodingprober {

nsGB18030Prober::nsGB18030Prober()
    : MultiByteProber(&gb18030Model)
{ }

const char *nsGB18030Prober::encoding()
{
    return "gb18030";
}

} // namespace tevencodingprober
