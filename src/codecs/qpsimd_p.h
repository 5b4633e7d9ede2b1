// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_QPSIMD_P_H
#define PALVO_QPSIMD_P_H

#include "codecs/qpcodecs_p.h"
#include "codecs/qptables_p.h"

#include <QtCore/QtAlgorithms>
#include <QtCore/QtGlobal>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Palvo {

using QpDecodeBlocks = void (*)(const uchar *&p, const uchar *stop, char *&o, char escapeChar,
                                bool underscoreIsSpace);

// What the decoders' block kernels may read and write past their stop: a
// 64-byte block, an escape straddling its end and a 16-byte word copy.
constexpr int qpBlockMargin = 64 + 2 + 16;

// The quoted-printable family's kernels for one path. Each one works only
// while its input and output bounds hold and stops, with its cursors
// written back, wherever the byte-wise rules of the codecs decide; the
// codecs around them own every state, line length and error. A null entry
// leaves that work to the next narrower kernel or to the byte-wise code.
struct QpKernels {
    // The quoted-printable encoder over whole lines: the units of the bytes
    // up to a line break, and the break, for as long as no byte needs the
    // byte-wise rules (a soft break is due, a blank ends its line, a byte is
    // risky at a line start). Each needs @p stop two bytes short of the
    // input's end, room for six output bytes per input byte, and
    // windowBytes of input before @p stop; it may write up to 64 bytes past
    // its last unit. A stop with windowBytes left before @p stop is at a
    // byte for the byte-wise rules.
    const uchar *(*encodeLinesWide)(const uchar *p, const uchar *stop, char *&o, int &len,
                                    bool crlf);
    int wideWindowBytes;
    const uchar *(*encodeLines)(const uchar *p, const uchar *stop, char *&o, int &len, bool crlf);
    int windowBytes;
    // The "q" and RFC 2231 encoders, whole runs: leaves the last bytes before
    // @p stop (64 for the wide kernel, 16 for the other); needs room for
    // three output bytes per input byte and 16 bytes of slack.
    void (*encodeQRunsWide)(const uchar *&p, const uchar *stop, char *&o, const Qp::Unit *units,
                            bool percent);
    void (*encodeQRuns)(const uchar *&p, const uchar *stop, char *&o, const Qp::Unit *units,
                        bool percent);
    // The decoders in their plain state, 16 to 64 bytes at a time while
    // @p p is before @p stop, with qpBlockMargin bytes of input and output
    // readable and writable past @p stop: escapes, soft line breaks and
    // CR LF inside a block; leaves @p p at the first block with anything
    // else. decodeBlocksQ serves "q", where the family's text differs most.
    QpDecodeBlocks decodeBlocks;
    QpDecodeBlocks decodeBlocksQ;
    // The same 64 bytes at a time for any block, with @p wide (if not null)
    // taking the blocks it can first; leaves @p p at a byte for the
    // byte-wise rules, or at or past @p stop.
    void (*decodeMixedBlocks)(const uchar *&p, const uchar *stop, char *&o, char escapeChar,
                              bool underscoreIsSpace, QpDecodeBlocks wide);
    // Whether the decoders' byte-wise loop may take 16 bytes at a time with
    // copyPlainRunSse2.
    bool copiesPlainRuns;
};

// The kernels of @p path, which must be one the CPU has.
const QpKernels &qpKernels(QpPath path);

#ifdef __SSE2__
// Copies the 16 bytes at @p p to @p o, "_" as space where
// @p underscoreIsSpace.
inline void copyWordSse2(const uchar *p, char *o, bool underscoreIsSpace)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i spaces = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')),
                                         _mm_set1_epi8(underscoreIsSpace ? '_' - ' ' : 0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_sub_epi8(v, spaces));
}

// The same, returning how many of the bytes come before the first escape
// character or CR (16 if none): only those count as decoded.
inline int copyPlainRunSse2(const uchar *p, char *o, char escapeChar, bool underscoreIsSpace)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(escapeChar)),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    copyWordSse2(p, o, underscoreIsSpace);
    return bits ? int(qCountTrailingZeroBits(uint(bits))) : 16;
}
#endif

} // namespace Palvo

#endif // PALVO_QPSIMD_P_H
