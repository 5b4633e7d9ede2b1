// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_RFC2047_P_H
#define PALVO_RFC2047_P_H

#include "codecs/codecutil_p.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <limits>

namespace Palvo {

// How many charset names the decoder keeps to report them shared. Real mail
// names a few dozen charsets, and even every spelling that Qt and the alias
// tables resolve fits many times over, while a header of endless loosely
// matched spellings ("u-t_f.8", "u:t-f_8", ...) would otherwise keep every
// one of them; full, the table costs a few hundred kilobytes.
constexpr int charsetNameCapacity = 4096;
// And at most this many bytes of them, so that long names cannot make the
// table large either.
constexpr qint64 charsetNameBytesCapacity = 256 * 1024;

// The room to give the decoded text of one word at offset @p start of the
// header's buffer: the codec's bound, cut so that the buffer's size stays an
// int. The cut never bites in earnest: a word decodes to no more bytes than
// it has, and the header itself fits an int.
inline int decodedWordRoom(int start, int bound)
{
    return int(std::min<qint64>(bound, qint64(std::numeric_limits<int>::max()) - start));
}

// Makes room for @p size elements in @p buffer, at least doubling its
// capacity when it must grow, so that appending word after word costs time
// linear in the total.
template<typename Buffer> void reserveGrowing(Buffer &buffer, int size)
{
    if (size <= buffer.capacity())
        return;
    const qint64 doubled = 2 * qint64(buffer.capacity());
    buffer.reserve(
        int(std::min<qint64>(std::max<qint64>(size, doubled), std::numeric_limits<int>::max())));
}

// The encoder's output size: the plain text before and after the encoded
// region, the label, the seven bytes of "=?", "?Q?" or "?B?" and "?=", and
// the region in Q (three bytes per byte at most) or B (four per three)
// form; INT_MAX when it would not fit an int.
inline int encodedHeaderSize(int before, int labelSize, int regionSize, int after, bool useQ)
{
    const qint64 region = useQ ? 3 * qint64(regionSize) : (qint64(regionSize) + 2) / 3 * 4;
    return saturatedSize(qint64(before) + labelSize + 7 + region + after);
}

} // namespace Palvo

#endif // PALVO_RFC2047_P_H
