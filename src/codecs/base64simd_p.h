// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_BASE64SIMD_P_H
#define PALVO_BASE64SIMD_P_H

#include "codecs/simd_p.h"

namespace Palvo {

// The Base64 kernels, one set per instruction-set level: portable (scalar
// only), ssse3, avx2 and avx512vbmi. Each converts only whole groups, with
// exactly the bytes the scalar paths write, so the scalar code around them
// decides every line break, state change and stop.
using Base64Path = SimdPath;

struct Base64Kernels {
    // Encodes whole groups while @p groups allows; may read past the last
    // group it encodes, never past @p inEnd. Leaves what it cannot do.
    void (*encodeBlocks)(const uchar *&in, const uchar *inEnd, qptrdiff &groups, char *&out);
    // Writes whole "base64" lines of 19 groups, each preceded by the line
    // break that ends the full line before it, while the line fits.
    void (*encodeLines)(const uchar *&in, const uchar *inEnd, char *&out, const char *outEnd,
                        bool crlf);
    // Decodes whole groups of alphabet characters and skips a byte outside
    // the alphabet that falls between groups, as the byte-wise path would;
    // stops at "=", at any other byte inside a group and where output ends.
    void (*decodeBlocks)(const uchar *&in, const uchar *inEnd, uchar *&out, const uchar *outEnd);
};

// The kernels of the active path; null for the portable path. The active
// path is the best one the CPU has, chosen on first use.
const Base64Kernels *base64Kernels();

Base64Path base64Path();
bool base64PathAvailable(Base64Path path);
// For tests and benchmarks only: makes @p path the active one for every
// thread. Returns false, changing nothing, when the CPU lacks it.
bool setBase64Path(Base64Path path);

} // namespace Palvo

#endif // PALVO_BASE64SIMD_P_H
