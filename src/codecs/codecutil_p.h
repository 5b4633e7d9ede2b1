// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_CODECUTIL_P_H
#define PALVO_CODECUTIL_P_H

#include <QtCore/QtGlobal>

#include <limits>

namespace Palvo {

// Size bounds are computed in 64 bits and capped at INT_MAX, so that a huge
// input gives a bound that is too large to allocate rather than a negative
// one that wrapped around.
inline int saturatedSize(qint64 size)
{
    return size > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(size);
}

} // namespace Palvo

#endif // PALVO_CODECUTIL_P_H
