// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The wide Base64 kernels and the choice among them.
#include "codecs/base64simd_p.h"

#include <QtCore/QtAlgorithms>

#include <array>
#include <atomic>
#include <cstring>

namespace Palvo {

namespace {

#ifdef PALVO_HAVE_X86_INTRINSICS

// The kernels' line loop: whole "base64" lines of 57 bytes, each after the
// line break that ends the full line before it, while @p Readable input
// bytes and the line fit; @p WriteLine writes one line's 76 characters.
// Inlined into each kernel, with the break's size a constant. The wide
// kernels repeat it under their own target, since a helper without one
// cannot inline their line writers and would leave ymm/zmm values in
// registers across a call.
using LineWriter = void (*)(const uchar *in, const uchar *inEnd, char *line);

#define PALVO_BASE64_LINE_LOOP(Target, Name)                                                       \
    template<bool CrLf, qptrdiff Readable, LineWriter WriteLine>                                   \
    Target PALVO_KERNEL_INLINE void Name(const uchar *&inCursor, const uchar *inEnd,               \
                                         char *&outCursor, const char *outEnd)                     \
    {                                                                                              \
        constexpr qptrdiff breakSize = CrLf ? 2 : 1;                                               \
        const uchar *in = inCursor;                                                                \
        char *out = outCursor;                                                                     \
        while (inEnd - in >= Readable && outEnd - out >= 76 + breakSize) {                         \
            if (CrLf)                                                                              \
                out[0] = '\r';                                                                     \
            out[breakSize - 1] = '\n';                                                             \
            WriteLine(in, inEnd, out + breakSize);                                                 \
            in += 57;                                                                              \
            out += breakSize + 76;                                                                 \
        }                                                                                          \
        inCursor = in;                                                                             \
        outCursor = out;                                                                           \
    }

template<bool CrLf, qptrdiff Readable, LineWriter WriteLine>
__attribute__((always_inline)) inline void encodeLinesOf(const uchar *&inCursor, const uchar *inEnd,
                                                         char *&outCursor, const char *outEnd)
{
    constexpr qptrdiff breakSize = CrLf ? 2 : 1;
    const uchar *in = inCursor;
    char *out = outCursor;
    while (inEnd - in >= Readable && outEnd - out >= 76 + breakSize) {
        if (CrLf)
            out[0] = '\r';
        out[breakSize - 1] = '\n';
        WriteLine(in, inEnd, out + breakSize);
        in += 57;
        out += breakSize + 76;
    }
    inCursor = in;
    outCursor = out;
}

template<qptrdiff Readable, LineWriter WriteLine>
__attribute__((always_inline)) inline void
encodeLinesWith(const uchar *&in, const uchar *inEnd, char *&out, const char *outEnd, bool crlf)
{
    if (crlf)
        encodeLinesOf<true, Readable, WriteLine>(in, inEnd, out, outEnd);
    else
        encodeLinesOf<false, Readable, WriteLine>(in, inEnd, out, outEnd);
}

// ---------------------------------------------------------------- SSSE3
// 12 bytes to 16 characters and back, with the bit layout of the scalar
// paths. The decoder's block accepts only 16 alphabet characters; anything
// else goes to the scalar paths.

// Encodes the four groups in the first 12 of 16 readable bytes.
PALVO_TARGET_SSSE3 inline __m128i encodeBlockSsse3(const uchar *from)
{
    const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
    // Offset from index to character by index range: 0 for A-Z, 1 for
    // a-z, 2 to 11 for the digits, 12 for "+" and 13 for "/".
    const __m128i shiftLut
        = _mm_setr_epi8('A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0);
    // Each 32-bit lane gets the bytes b a c b of its group, from which
    // two multiplications move the four 6-bit fields into byte places.
    const __m128i v
        = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)), spread);
    const __m128i hi
        = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i lo
        = _mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    const __m128i indices = _mm_or_si128(hi, lo);
    // Offset from index to character, chosen by index range.
    const __m128i range = _mm_sub_epi8(_mm_subs_epu8(indices, _mm_set1_epi8(51)),
                                       _mm_cmpgt_epi8(indices, _mm_set1_epi8(25)));
    return _mm_add_epi8(indices, _mm_shuffle_epi8(shiftLut, range));
}

// Encodes blocks of 4 groups while @p groups allows and 16 bytes are readable.
PALVO_TARGET_SSSE3 void encodeBlocksSsse3(const uchar *&inCursor, const uchar *inEnd,
                                          qptrdiff &groups, char *&outCursor)
{
    const uchar *in = inCursor;
    char *out = outCursor;
    qptrdiff left = groups;
    while (left >= 4 && inEnd - in >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), encodeBlockSsse3(in));
        in += 12;
        out += 16;
        left -= 4;
    }
    // The last one to three groups of a line, while 16 bytes are readable.
    if (left > 0 && inEnd - in >= 16) {
        alignas(16) char chars[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(chars), encodeBlockSsse3(in));
        std::memcpy(out, chars, size_t(left * 4));
        in += left * 3;
        out += left * 4;
        left = 0;
    }
    inCursor = in;
    outCursor = out;
    groups = left;
}

// Writes whole "base64" lines, each after the line break that ends the full
// line before it, while 64 bytes are readable and the line fits.
// One "base64" line: the 76 characters of the 57 bytes at @p in (of which
// 64 are readable) at @p line.
PALVO_TARGET_SSSE3 inline void encodeLineSsse3(const uchar *in, const uchar *, char *line)
{
    for (int block = 0; block < 4; ++block)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(line + 16 * block),
                         encodeBlockSsse3(in + 12 * block));
    // The last three groups: 12 of the 16 characters.
    const __m128i tail = encodeBlockSsse3(in + 48);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(line + 64), tail);
    const quint32 last = quint32(_mm_cvtsi128_si32(_mm_srli_si128(tail, 8)));
    std::memcpy(line + 72, &last, 4);
}

PALVO_TARGET_SSSE3 void encodeLinesSsse3(const uchar *&in, const uchar *inEnd, char *&out,
                                         const char *outEnd, bool crlf)
{
    encodeLinesWith<64, encodeLineSsse3>(in, inEnd, out, outEnd, crlf);
}

// Copies the decoded bytes of @p Groups groups, then skips the byte after
// them. Kernels branch to one of these per count, so that the stride over
// line-broken text is a constant the processor can run ahead with.
template<int Groups>
inline void takeGroupsAndSkip(const uchar *decoded, const uchar *&in, uchar *&out)
{
    std::memcpy(out, decoded, 3 * Groups);
    in += 4 * Groups + 1;
    out += 3 * Groups;
}

// The same for @p groups groups, 1 to @p Most, by a branch per count.
template<int Most>
inline void takeGroupsAndSkip(int groups, const uchar *decoded, const uchar *&in, uchar *&out)
{
    if constexpr (Most > 1) {
        if (groups < Most) {
            takeGroupsAndSkip<Most - 1>(groups, decoded, in, out);
            return;
        }
    }
    takeGroupsAndSkip<Most>(decoded, in, out);
}

// Decodes whole groups of alphabet characters, 16 characters at a time,
// while 16 are readable and 12 bytes of output fit; stops at "=" and at
// anything outside the alphabet that falls inside a group.
PALVO_TARGET_SSSE3 void decodeBlocksSsse3(const uchar *&inCursor, const uchar *inEnd,
                                          uchar *&outCursor, const uchar *outEnd)
{
    const uchar *in = inCursor;
    uchar *out = outCursor;
    // A character is valid when the classes of its high and low nibble
    // share no bit.
    const __m128i loClasses = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i hiClasses = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i roll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i gather = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    while (inEnd - in >= 16 && outEnd - out >= 12) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(chars, 4), nibble);
        const __m128i loNibbles = _mm_and_si128(chars, nibble);
        const __m128i clash = _mm_and_si128(_mm_shuffle_epi8(loClasses, loNibbles),
                                            _mm_shuffle_epi8(hiClasses, hiNibbles));
        const unsigned valid
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(clash, _mm_setzero_si128())));
        // Whole groups before the first character outside the alphabet.
        const int lead = valid == 0xFFFF ? 16 : qCountTrailingZeroBits(~valid);
        const int groups = lead / 4;
        // A byte outside the alphabet between whole groups (a line break)
        // is skipped here as the byte-wise path skips it; "=" and a byte
        // inside a group are left to that path.
        if (groups == 0) {
            if (lead != 0 || *in == '=')
                break;
            ++in;
            continue;
        }
        const __m128i isSlash = _mm_cmpeq_epi8(chars, _mm_set1_epi8('/'));
        const __m128i values
            = _mm_add_epi8(chars, _mm_shuffle_epi8(roll, _mm_add_epi8(isSlash, hiNibbles)));
        const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
        const __m128i lanes = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(lanes, gather);
        if (groups < 4) {
            alignas(16) uchar decoded[16];
            _mm_store_si128(reinterpret_cast<__m128i *>(decoded), bytes);
            if (lead % 4 != 0 || in[lead] == '=') {
                std::memcpy(out, decoded, size_t(groups * 3));
                in += groups * 4;
                out += groups * 3;
                break;
            }
            takeGroupsAndSkip<3>(groups, decoded, in, out);
            continue;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), bytes);
        const quint32 tail = quint32(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(out + 8, &tail, 4);
        in += 16;
        out += 12;
    }
    inCursor = in;
    outCursor = out;
}

constexpr Base64Kernels ssse3Kernels = {encodeBlocksSsse3, encodeLinesSsse3, decodeBlocksSsse3};

// ---------------------------------------------------------------- AVX2
// The SSSE3 blocks widened to two 128-bit lanes: 24 bytes to 32 characters
// and back. Tails shorter than a wide block go to the SSSE3 code, which the
// compiler inlines here with the wider encoding.

// The characters of the four groups that each lane of @p raw holds, their
// bytes picked by @p spread.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i encodeLanesAvx2(__m256i raw, __m256i spread);

// Encodes the eight groups in the first 24 of 32 readable bytes.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i encodeBlockAvx2(const uchar *from)
{
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0,
                                            2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // The upper lane takes bytes 12 to 27, so each lane holds four groups.
    return encodeLanesAvx2(
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(from)),
                                    _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6)),
        spread);
}

// The same for the 24 bytes at @p from, with the four bytes before them
// readable: loaded from four bytes early, each lane already holds its four
// groups and no lane crossing is needed.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i encodeBlockAfterAvx2(const uchar *from)
{
    const __m256i spread = _mm256_setr_epi8(5, 4, 6, 5, 8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14,
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    return encodeLanesAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(from - 4)), spread);
}

PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i encodeLanesAvx2(__m256i raw, __m256i spread)
{
    const __m256i shiftLut = _mm256_setr_epi8(
        'A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0, 'A', 'a' - 26, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62,
        '/' - 63, 0, 0);
    const __m256i v = _mm256_shuffle_epi8(raw, spread);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi32(0x0fc0fc00)),
                                          _mm256_set1_epi32(0x04000040));
    const __m256i lo = _mm256_mullo_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x003f03f0)),
                                          _mm256_set1_epi32(0x01000010));
    const __m256i indices = _mm256_or_si256(hi, lo);
    const __m256i range = _mm256_sub_epi8(_mm256_subs_epu8(indices, _mm256_set1_epi8(51)),
                                          _mm256_cmpgt_epi8(indices, _mm256_set1_epi8(25)));
    return _mm256_add_epi8(indices, _mm256_shuffle_epi8(shiftLut, range));
}

PALVO_TARGET_AVX2 void encodeBlocksAvx2(const uchar *&inCursor, const uchar *inEnd,
                                        qptrdiff &groups, char *&outCursor)
{
    const uchar *in = inCursor;
    char *out = outCursor;
    qptrdiff left = groups;
    while (left >= 8 && inEnd - in >= 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), encodeBlockAvx2(in));
        in += 24;
        out += 32;
        left -= 8;
    }
    inCursor = in;
    outCursor = out;
    groups = left;
    _mm256_zeroupper();
    encodeBlocksSsse3(inCursor, inEnd, groups, outCursor);
}

// One line from 64 readable bytes: two wide blocks of 16 groups, then the
// last three groups from a narrow block, so that no group is encoded twice.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void encodeLineAvx2(const uchar *in, const uchar *,
                                                          char *line)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line), encodeBlockAvx2(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + 32), encodeBlockAfterAvx2(in + 24));
    const __m128i tail = encodeBlockSsse3(in + 48);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(line + 64), tail);
    const quint32 last = quint32(_mm_cvtsi128_si32(_mm_srli_si128(tail, 8)));
    std::memcpy(line + 72, &last, 4);
}

// The same where four bytes after the line are the next line's to write.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void encodeLineWideAvx2(const uchar *in, const uchar *,
                                                              char *line)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line), encodeBlockAvx2(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + 32), encodeBlockAfterAvx2(in + 24));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(line + 64), encodeBlockSsse3(in + 48));
}

// The same where the four bytes before the line are readable too, so that
// neither wide block needs a lane-crossing permute.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void encodeLineAfterAvx2(const uchar *in, const uchar *,
                                                               char *line)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line), encodeBlockAfterAvx2(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + 32), encodeBlockAfterAvx2(in + 24));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(line + 64), encodeBlockSsse3(in + 48));
}

PALVO_BASE64_LINE_LOOP(PALVO_TARGET_AVX2, encodeLinesOfAvx2)

// The first line's input may start the caller's buffer; every later one
// has the bytes of the line before it. All lines but the last have the next
// line's break after them.
template<bool CrLf>
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void encodeAllLinesAvx2(const uchar *&in, const uchar *inEnd,
                                                              char *&out, const char *outEnd)
{
    const char *const wideEnd = outEnd - out > 4 ? outEnd - 4 : out;
    const uchar *const start = in;
    const uchar *const firstLineEnd = inEnd - in > 64 ? in + 64 : inEnd;
    encodeLinesOfAvx2<CrLf, 64, encodeLineWideAvx2>(in, firstLineEnd, out, wideEnd);
    if (in != start)
        encodeLinesOfAvx2<CrLf, 64, encodeLineAfterAvx2>(in, inEnd, out, wideEnd);
    encodeLinesOfAvx2<CrLf, 64, encodeLineAvx2>(in, inEnd, out, outEnd);
}

PALVO_TARGET_AVX2 void encodeLinesAvx2(const uchar *&in, const uchar *inEnd, char *&out,
                                       const char *outEnd, bool crlf)
{
    if (crlf)
        encodeAllLinesAvx2<true>(in, inEnd, out, outEnd);
    else
        encodeAllLinesAvx2<false>(in, inEnd, out, outEnd);
    _mm256_zeroupper();
}

// The decoding steps of one 32-character window, with the classes, offsets
// and byte order of the SSSE3 block in both lanes.
struct Avx2Decoding {
    __m256i loClasses, hiClasses, roll, nibble, gather;
};

PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE Avx2Decoding avx2Decoding()
{
    Avx2Decoding d;
    d.loClasses = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                   0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                   0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    d.hiClasses = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                   0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                   0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    d.roll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19,
                              4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    d.nibble = _mm256_set1_epi8(0x0F);
    d.gather = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    return d;
}

// Nonzero in each byte outside the alphabet.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i alphabetClashAvx2(__m256i chars,
                                                                const Avx2Decoding &d)
{
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(chars, 4), d.nibble);
    const __m256i loNibbles = _mm256_and_si256(chars, d.nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(d.loClasses, loNibbles),
                            _mm256_shuffle_epi8(d.hiClasses, hiNibbles));
}

// One bit per character of the alphabet.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE quint32 alphabetBitsAvx2(__m256i chars, const Avx2Decoding &d)
{
    return quint32(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(alphabetClashAvx2(chars, d), _mm256_setzero_si256())));
}

// The twelve bytes of each lane's four groups at the bottom of the lane.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i decodeLanesAvx2(__m256i chars, const Avx2Decoding &d)
{
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(chars, 4), d.nibble);
    const __m256i isSlash = _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('/'));
    const __m256i values
        = _mm256_add_epi8(chars, _mm256_shuffle_epi8(d.roll, _mm256_add_epi8(isSlash, hiNibbles)));
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i lanes = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    return _mm256_shuffle_epi8(lanes, d.gather);
}

// The 24 bytes of a window at @p out, with room for 28: each lane stored
// whole where it belongs, which spares the lane-crossing permute.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void storeLanes(uchar *out, __m256i lanes)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(lanes));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 12), _mm256_extracti128_si256(lanes, 1));
}

// The 24 bytes of the window's eight groups at the bottom.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i decodeWindowAvx2(__m256i chars, const Avx2Decoding &d)
{
    return _mm256_permutevar8x32_epi32(decodeLanesAvx2(chars, d),
                                       _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

// The 24 bytes of a window and 8 bytes of no meaning after them.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void store32(uchar *out, __m256i bytes)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
}

PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE void store24(uchar *out, __m256i bytes)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), _mm256_extracti128_si256(bytes, 1));
}

// Bytes that the decoder skips between groups: outside the alphabet, not "=".
constexpr std::array<bool, 256> makeSkippedBetweenGroups()
{
    std::array<bool, 256> t {};
    for (int c = 0; c < 256; ++c) {
        t[size_t(c)] = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                         || c == '+' || c == '/' || c == '=');
    }
    return t;
}
constexpr std::array<bool, 256> skippedBetweenGroups = makeSkippedBetweenGroups();

// Whole lines of 76 characters and the byte after them, as the encoders
// write them: three windows a line, the last overlapping the second, one
// test for all three, and whole stores where the output has room past the
// line (the bytes after the cursor are the caller's scratch). Apart from the
// block loop, so that its constants stay in registers.
PALVO_TARGET_AVX2 void decodeLinesAvx2(const uchar *&inCursor, const uchar *inEnd,
                                       uchar *&outCursor, const uchar *outEnd,
                                       const Avx2Decoding &d)
{
    const uchar *in = inCursor;
    uchar *out = outCursor;
    while (inEnd - in >= 77 && outEnd - out > 57 && skippedBetweenGroups[in[76]]) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 32));
        const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 44));
        const __m256i clash = _mm256_or_si256(
            alphabetClashAvx2(first, d),
            _mm256_or_si256(alphabetClashAvx2(second, d), alphabetClashAvx2(third, d)));
        if (!_mm256_testz_si256(clash, clash))
            break;
        if (outEnd - out >= 65) {
            storeLanes(out, decodeLanesAvx2(first, d));
            storeLanes(out + 24, decodeLanesAvx2(second, d));
            storeLanes(out + 33, decodeLanesAvx2(third, d));
        } else {
            // The output ends within the slack of whole stores. The line
            // is still taken here: with the output full afterwards the
            // byte-wise path would leave the byte after it unread.
            store24(out, decodeWindowAvx2(first, d));
            store24(out + 24, decodeWindowAvx2(second, d));
            store24(out + 33, decodeWindowAvx2(third, d));
        }
        in += 77;
        out += 57;
    }
    inCursor = in;
    outCursor = out;
}

PALVO_TARGET_AVX2 void decodeBlocksAvx2(const uchar *&inCursor, const uchar *inEnd,
                                        uchar *&outCursor, const uchar *outEnd)
{
    const uchar *in = inCursor;
    uchar *out = outCursor;
    const Avx2Decoding d = avx2Decoding();
    while (inEnd - in >= 32 && outEnd - out >= 24) {
        decodeLinesAvx2(in, inEnd, out, outEnd, d);
        if (inEnd - in < 32 || outEnd - out < 24)
            break;
        const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
        const quint32 valid = alphabetBitsAvx2(chars, d);
        if (valid == 0xFFFFFFFFu) {
            if (outEnd - out >= 32)
                store32(out, decodeWindowAvx2(chars, d));
            else
                store24(out, decodeWindowAvx2(chars, d));
            in += 32;
            out += 24;
            continue;
        }
        const int lead = qCountTrailingZeroBits(~valid);
        const int groups = lead / 4;
        // As in the SSSE3 block: a byte between groups is skipped, "=" and
        // a byte inside a group are left to the byte-wise path.
        if (groups == 0) {
            if (lead != 0 || *in == '=')
                break;
            ++in;
            continue;
        }
        alignas(32) uchar decoded[32];
        _mm256_store_si256(reinterpret_cast<__m256i *>(decoded), decodeWindowAvx2(chars, d));
        if (lead % 4 != 0 || in[lead] == '=') {
            std::memcpy(out, decoded, size_t(groups * 3));
            in += groups * 4;
            out += groups * 3;
            break;
        }
        takeGroupsAndSkip<7>(groups, decoded, in, out);
    }
    inCursor = in;
    outCursor = out;
    // The SSSE3 code is not VEX-encoded: clean upper halves spare it a
    // state change per instruction.
    _mm256_zeroupper();
    // The rest of a stop finds the same stop at once.
    decodeBlocksSsse3(inCursor, inEnd, outCursor, outEnd);
}

constexpr Base64Kernels avx2Kernels = {encodeBlocksAvx2, encodeLinesAvx2, decodeBlocksAvx2};

// ---------------------------------------------------------------- AVX-512
// 48 bytes to 64 characters and back with byte permutes (VBMI): a shuffle
// and a multishift place each 6-bit field in a byte, whose low six bits then
// index the alphabet. Masked loads and stores handle every tail exactly.

// Byte permutes and tables of the AVX-512 blocks.
struct ByteVector {
    alignas(64) uchar v[64];
};

constexpr ByteVector makeEncodeSpread()
{
    ByteVector t {};
    for (int i = 0; i < 16; ++i) {
        t.v[4 * i] = uchar(3 * i + 2);
        t.v[4 * i + 1] = uchar(3 * i + 1);
        t.v[4 * i + 2] = uchar(3 * i);
        t.v[4 * i + 3] = uchar(3 * i);
    }
    return t;
}
constexpr ByteVector encodeSpread = makeEncodeSpread();

// Moves a line's last four groups, at bytes 45 to 56, to the bottom.
constexpr ByteVector makeLineTail()
{
    ByteVector t {};
    for (int i = 0; i < 64; ++i)
        t.v[i] = uchar(45 + (i < 12 ? i : 0));
    return t;
}
constexpr ByteVector lineTail = makeLineTail();

constexpr ByteVector makeAlphabet()
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    ByteVector t {};
    for (int i = 0; i < 64; ++i)
        t.v[i] = uchar(alphabet[i]);
    return t;
}
constexpr ByteVector alphabet512 = makeAlphabet();

// Output bytes a b c of group i from lane i, which holds c b a 0.
constexpr ByteVector makeDecodeGather()
{
    ByteVector t {};
    for (int i = 0; i < 16; ++i) {
        t.v[3 * i] = uchar(4 * i + 2);
        t.v[3 * i + 1] = uchar(4 * i + 1);
        t.v[3 * i + 2] = uchar(4 * i);
    }
    return t;
}
constexpr ByteVector decodeGather = makeDecodeGather();

// The same for 15 groups, with bytes 29 to 44 again at 32 to 47, so that
// two plain stores write exactly 45 bytes.
constexpr ByteVector makeDecodeGather45()
{
    const ByteVector whole = makeDecodeGather();
    ByteVector t = whole;
    for (int i = 32; i < 48; ++i)
        t.v[i] = whole.v[i - 3];
    return t;
}
constexpr ByteVector decodeGather45 = makeDecodeGather45();

constexpr ByteVector makeIota()
{
    ByteVector t {};
    for (int i = 0; i < 64; ++i)
        t.v[i] = uchar(i);
    return t;
}
constexpr ByteVector iota512 = makeIota();

// The 6-bit value of each byte below 0x80 and 0x80 for the others; with the
// input's own high bit, bit 7 then marks every byte outside the alphabet.
struct ValueTable {
    alignas(64) uchar v[128];
};
constexpr ValueTable makeValueTable()
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    ValueTable t {};
    for (uchar &v : t.v)
        v = 0x80;
    for (int i = 0; i < 64; ++i)
        t.v[uchar(alphabet[i])] = uchar(i);
    return t;
}
constexpr ValueTable valueTable = makeValueTable();

PALVO_TARGET_AVX512VBMI PALVO_KERNEL_INLINE __m512i loadUpTo64(const uchar *from, qptrdiff readable)
{
    if (readable >= 64)
        return _mm512_loadu_si512(from);
    return _mm512_maskz_loadu_epi8(~0ULL >> (64 - readable), from);
}

// The 4 × 6-bit fields of the group at bytes 3i..3i+2 of @p bytes, as
// characters at 4i..4i+3, for the 16 groups in the low 48 bytes.
PALVO_TARGET_AVX512VBMI PALVO_KERNEL_INLINE __m512i encodeGroups512(__m512i bytes)
{
    // Each 32-bit lane gets c b a of its group (a first in memory), so the
    // lane reads as the 24-bit group value.
    const __m512i groups = _mm512_permutexvar_epi8(_mm512_load_si512(encodeSpread.v), bytes);
    const __m512i fields = _mm512_set1_epi64(0x20262C3200060C12LL);
    const __m512i alphabet = _mm512_load_si512(alphabet512.v);
    return _mm512_permutexvar_epi8(_mm512_multishift_epi64_epi8(fields, groups), alphabet);
}

PALVO_TARGET_AVX512VBMI void encodeBlocksAvx512(const uchar *&inCursor, const uchar *inEnd,
                                                qptrdiff &groups, char *&outCursor)
{
    const uchar *in = inCursor;
    char *out = outCursor;
    qptrdiff left = groups;
    while (left >= 16 && inEnd - in >= 64) {
        _mm512_storeu_si512(out, encodeGroups512(_mm512_loadu_si512(in)));
        in += 48;
        out += 64;
        left -= 16;
    }
    while (left > 0) {
        const qptrdiff n = qMin<qptrdiff>(left, 16);
        const __m512i chars = encodeGroups512(loadUpTo64(in, n * 3));
        _mm512_mask_storeu_epi8(out, ~0ULL >> (64 - n * 4), chars);
        in += n * 3;
        out += n * 4;
        left -= n;
    }
    inCursor = in;
    outCursor = out;
    groups = 0;
    _mm256_zeroupper();
}

// One line from 57 readable bytes.
PALVO_TARGET_AVX512VBMI PALVO_KERNEL_INLINE void encodeLineAvx512(const uchar *in,
                                                                  const uchar *inEnd, char *line)
{
    const __m512i bytes = loadUpTo64(in, inEnd - in);
    _mm512_storeu_si512(line, encodeGroups512(bytes));
    // Characters 60 to 75, overlapping the first store by one group:
    // plain stores are much cheaper than masked ones.
    const __m512i tail
        = encodeGroups512(_mm512_permutexvar_epi8(_mm512_load_si512(lineTail.v), bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(line + 60), _mm512_castsi512_si128(tail));
}

PALVO_BASE64_LINE_LOOP(PALVO_TARGET_AVX512VBMI, encodeLinesOfAvx512)

PALVO_TARGET_AVX512VBMI void encodeLinesAvx512(const uchar *&in, const uchar *inEnd, char *&out,
                                               const char *outEnd, bool crlf)
{
    if (crlf)
        encodeLinesOfAvx512<true, 57, encodeLineAvx512>(in, inEnd, out, outEnd);
    else
        encodeLinesOfAvx512<false, 57, encodeLineAvx512>(in, inEnd, out, outEnd);
    _mm256_zeroupper();
}

// The 16 groups of 6-bit values in @p values as 48 bytes at the bottom.
PALVO_TARGET_AVX512VBMI PALVO_KERNEL_INLINE __m512i packGroups512(__m512i values, __m512i gather)
{
    const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
    const __m512i lanes = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
    return _mm512_permutexvar_epi8(gather, lanes);
}

// Decodes the 60 characters of @p values left after removing the gap of
// @p width bytes at the lowest bit of @p gap into 45 bytes at @p out.
PALVO_TARGET_AVX512VBMI PALVO_KERNEL_INLINE void decodeAroundGap512(__m512i values, quint64 gap,
                                                                    __m512i iota, __m512i width,
                                                                    __m512i gather45, uchar *out)
{
    const __m512i closed = _mm512_mask_add_epi8(iota, ~(gap - 1), iota, width);
    const __m512i bytes = packGroups512(_mm512_permutexvar_epi8(closed, values), gather45);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm512_castsi512_si256(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 29), _mm512_extracti32x4_epi32(bytes, 2));
}

PALVO_TARGET_AVX512VBMI void decodeBlocksAvx512(const uchar *&inCursor, const uchar *inEnd,
                                                uchar *&outCursor, const uchar *outEnd)
{
    const __m512i lowTable = _mm512_load_si512(valueTable.v);
    const __m512i highTable = _mm512_load_si512(valueTable.v + 64);
    const __m512i gather = _mm512_load_si512(decodeGather.v);
    const __m512i gather45 = _mm512_load_si512(decodeGather45.v);
    const __m512i iota = _mm512_load_si512(iota512.v);
    const uchar *in = inCursor;
    uchar *out = outCursor;
    while (inEnd - in >= 4 && outEnd - out >= 3) {
        const qptrdiff readable = qMin<qptrdiff>(inEnd - in, 64);
        const __m512i chars = loadUpTo64(in, readable);
        const __m512i values = _mm512_permutex2var_epi8(lowTable, chars, highTable);
        const quint64 invalid = _mm512_movepi8_mask(_mm512_or_si512(values, chars))
            | (readable == 64 ? 0 : ~0ULL << readable);
        // The shapes of line-broken text get fixed strides, so that the next
        // load does not wait for this block's mask.
        if (readable == 64 && outEnd - out >= 48) {
            if (invalid == 0) {
                const __m512i bytes = packGroups512(values, gather);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                                    _mm512_castsi512_si256(bytes));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 32),
                                 _mm512_extracti32x4_epi32(bytes, 2));
                in += 64;
                out += 48;
                continue;
            }
            // One line break, LF or CR LF or any other one or two bytes
            // but "=", between groups: close the gap, decode 60 characters.
            // The two widths are separate branches, so that the stride stays
            // a constant the processor can run ahead with.
            const quint64 first = invalid & (0 - invalid);
            const quint64 pads = _mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8('='));
            if ((first & 0x1111111111111111ULL) && !(pads & invalid)) {
                if (invalid == first) {
                    decodeAroundGap512(values, first, iota, _mm512_set1_epi8(1), gather45, out);
                    in += 61;
                    out += 45;
                    continue;
                }
                if (invalid == first * 3) {
                    decodeAroundGap512(values, first, iota, _mm512_set1_epi8(2), gather45, out);
                    in += 62;
                    out += 45;
                    continue;
                }
            }
        }
        const int lead = invalid == 0 ? 64 : qCountTrailingZeroBits(invalid);
        int groups = lead / 4;
        if (groups == 0) {
            if (lead != 0 || *in == '=')
                break;
            ++in;
            continue;
        }
        groups = int(qMin<qptrdiff>(groups, (outEnd - out) / 3));
        _mm512_mask_storeu_epi8(out, ~0ULL >> (64 - groups * 3), packGroups512(values, gather));
        in += groups * 4;
        out += groups * 3;
        if (groups * 4 + 4 <= lead)
            continue; // stopped by the output space
        if (lead == 64)
            continue;
        // With the output full the byte-wise path would not read on either.
        if (lead % 4 != 0 || in == inEnd || out == outEnd || *in == '=')
            break;
        ++in;
    }
    inCursor = in;
    outCursor = out;
    _mm256_zeroupper();
}

constexpr Base64Kernels avx512Kernels = {encodeBlocksAvx512, encodeLinesAvx512, decodeBlocksAvx512};

#endif // PALVO_HAVE_X86_INTRINSICS

// ---------------------------------------------------------------- choice

constexpr int pathCount = int(SimdPath::NumSimdPaths);

const Base64Kernels *kernelsOf(Base64Path path)
{
    switch (path) {
#ifdef PALVO_HAVE_X86_INTRINSICS
    case SimdPath::Ssse3:
        return &ssse3Kernels;
    case SimdPath::Avx2:
        return &avx2Kernels;
    case SimdPath::Avx512Vbmi:
        return &avx512Kernels;
#endif
    default:
        return nullptr;
    }
}

struct PathSupport {
    bool has[pathCount];
    Base64Path best = SimdPath::Portable;
    PathSupport()
    {
        for (int p = 0; p < pathCount; ++p) {
            has[p] = cpuHasSimdPath(SimdPath(p))
                && (SimdPath(p) == SimdPath::Portable || kernelsOf(SimdPath(p)));
            if (has[p])
                best = Base64Path(p);
        }
    }
};

const PathSupport &support()
{
    static const PathSupport s;
    return s;
}

// -1 until first use; then the active path.
std::atomic<int> activePath {-1};

} // namespace

const Base64Kernels *base64Kernels()
{
    return kernelsOf(base64Path());
}

Base64Path base64Path()
{
    int path = activePath.load(std::memory_order_relaxed);
    if (path < 0) {
        const int best = int(support().best);
        activePath.compare_exchange_strong(path, best, std::memory_order_relaxed);
        path = activePath.load(std::memory_order_relaxed);
    }
    return Base64Path(path);
}

bool base64PathAvailable(Base64Path path)
{
    const int p = int(path);
    return p >= 0 && p < pathCount && support().has[p];
}

bool setBase64Path(Base64Path path)
{
    if (!base64PathAvailable(path))
        return false;
    activePath.store(int(path), std::memory_order_relaxed);
    return true;
}

} // namespace Palvo
