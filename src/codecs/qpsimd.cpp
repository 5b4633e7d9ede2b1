// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The quoted-printable family's kernels: SSE2 (the x86-64 baseline), SSSE3,
// AVX2 and AVX-512 VBMI2.
//
// The encoders find the bytes that need work by compares over a window (16,
// 32 or 64 bytes) and its two successors, so that CR LF and a blank before
// a line break are seen in one pass; plain runs are copied whole, escapes
// written from a unit table, by a shuffle per quarter of a 16-byte window
// (SSSE3, after the shuffle-table technique common to SIMD UTF-8 and Base64
// codecs) or by a byte expansion and compress (VBMI2). The decoders mark
// escape characters, hexadecimal digit pairs, soft line breaks and CR LF in
// a block, put each escape's value in its place and pack the bytes kept:
// with VBMI2's compress, elsewhere eight at a time by a looked-up shuffle.
// Windows without an escape or CR are a load and a store.
#include "codecs/qpsimd_p.h"

#include "codecs/simd_p.h"

#include <QtCore/QtAlgorithms>

#include <algorithm>
#include <cstring>

namespace Palvo {

using namespace Qp;

namespace {

#ifdef __SSE2__
// Marks the bytes that the quoted-printable encoder does not copy unchanged
// after the start of a line. The signed compare catches 0x80..0xFF too.
inline int qpSpecialBits(__m128i v)
{
    const __m128i m = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    return _mm_movemask_epi8(_mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
}

inline __m128i bytesInRange(__m128i v, char low, char high)
{
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
}

// Marks the bytes that the "q" (or, with @p percent, the RFC 2231) encoder
// escapes. Setting bit 5 folds upper-case letters onto lower-case ones.
inline int qUnsafeBits(__m128i v, bool percent)
{
    __m128i safe = _mm_or_si128(bytesInRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'),
                                bytesInRange(v, '0', '9'));
    safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8('!')));
    safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
    safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
    if (!percent) {
        safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8('*')));
        safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8('/')));
        safe = _mm_or_si128(safe, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    }
    return ~_mm_movemask_epi8(safe) & 0xFFFF;
}

// Where a line walk's plain run ends: at a line break, which it writes and
// passes, or at a blank that ends its line, for the byte-wise rules.
inline bool passLineBreak(bool isBreak, const uchar *&p, char *&o, int &len, bool crlf)
{
    if (!isBreak)
        return false;
    if (crlf)
        *o++ = '\r';
    *o++ = '\n';
    len = 0;
    p += *p == '\r' ? 2 : 1;
    return true;
}

// A soft break before the byte at @p p, which does not fit on the line of
// @p len characters, as the byte-wise rules write it; false, writing
// nothing, where the byte may take the line's 76th place instead.
inline bool passSoftBreak(const uchar *p, int width, char *&o, int &len, bool crlf)
{
    if (len + width == 76 && ((p[1] == '\n') | ((p[1] == '\r') & (p[2] == '\n'))))
        return false;
    *o++ = '=';
    if (crlf)
        *o++ = '\r';
    *o++ = '\n';
    len = 0;
    return true;
}

// Writes the units of the first @p take bytes of the window @p v, whose
// escaped bytes are @p escaped, the plain way: a copy where none is
// escaped, else a unit from the table per byte.
struct QpTableUnits {
    char *operator()(__m128i v, const uchar *p, uint escaped, int take, char *o) const
    {
        if (take == 16 && escaped == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), v);
            return o + 16;
        }
        for (int k = 0; k < take; ++k)
            o = putUnit(o, qpUnits[p[k]]);
        return o;
    }
};

#ifdef PALVO_HAVE_X86_INTRINSICS
// The same with SSSE3, a quarter of the window at a time and without a
// branch: the quarter's characters, high digits, low digits and "=" make
// one 16-byte source, from which a shuffle chosen by which of the four are
// escaped writes their units. Every quarter is stored; those past @p take
// do not advance the output, so the next store covers them.
struct QpShuffleTables {
    alignas(16) uchar shuffles[16][16];
};
constexpr QpShuffleTables makeQpShuffleTables()
{
    QpShuffleTables t {};
    for (int mask = 0; mask < 16; ++mask) {
        int at = 0;
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                t.shuffles[mask][at++] = 12; // "="
                t.shuffles[mask][at++] = uchar(4 + i); // high digit
                t.shuffles[mask][at++] = uchar(8 + i); // low digit
            } else {
                t.shuffles[mask][at++] = uchar(i);
            }
        }
        while (at < 16)
            t.shuffles[mask][at++] = 0x80;
    }
    return t;
}
constexpr QpShuffleTables qpShuffleTables = makeQpShuffleTables();

PALVO_TARGET_SSSE3 PALVO_KERNEL_INLINE char *shuffleQpUnits(__m128i v, uint escaped, int take,
                                                            char *o)
{
    const __m128i hexDigits = _mm_loadu_si128(reinterpret_cast<const __m128i *>(upperHexDigits));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_shuffle_epi8(hexDigits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(hexDigits, _mm_and_si128(v, nibble));
    const __m128i pads = _mm_set1_epi8('=');
    const __m128i charsHigh0 = _mm_unpacklo_epi32(v, high); // c0-3 h0-3 c4-7 h4-7
    const __m128i lowPads0 = _mm_unpacklo_epi32(low, pads);
    const __m128i charsHigh1 = _mm_unpackhi_epi32(v, high);
    const __m128i lowPads1 = _mm_unpackhi_epi32(low, pads);
    const __m128i sources[4]
        = {_mm_unpacklo_epi64(charsHigh0, lowPads0), _mm_unpackhi_epi64(charsHigh0, lowPads0),
           _mm_unpacklo_epi64(charsHigh1, lowPads1), _mm_unpackhi_epi64(charsHigh1, lowPads1)};
    const uint taken = (1u << take) - 1;
    for (int q = 0; q < 4; ++q) {
        const uint mask = (escaped >> (4 * q)) & 0xF;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                         _mm_shuffle_epi8(sources[q],
                                          _mm_load_si128(reinterpret_cast<const __m128i *>(
                                              qpShuffleTables.shuffles[mask]))));
        // Only the bytes before take count.
        const uint kept = (taken >> (4 * q)) & 0xF;
        o += qPopulationCount(kept) + 2 * qPopulationCount(mask & kept);
    }
    return o;
}

struct QpShuffledUnits {
    PALVO_TARGET_SSSE3 char *operator()(__m128i v, const uchar *, uint escaped, int take,
                                        char *o) const
    {
        return shuffleQpUnits(v, escaped, take, o);
    }
};
#endif

// The quoted-printable encoder over whole lines, 16 input bytes at a time:
// the units of the bytes up to a line break, written by @p units without a
// test per byte, and the break, and soft breaks. Stops, leaving the rest
// to the byte-wise rules, at a byte that may end its line in the 76th
// place, at a blank that ends its line and at a byte that is special at
// the start of a line. Needs @p stop two bytes
// short of the input's end and room for six output bytes per input byte;
// writes up to 16 bytes past its last unit.
template<typename Units>
__attribute__((always_inline)) inline const uchar *
walkQpLines(const uchar *p, const uchar *stop, char *&oRef, int &lenRef, bool crlf, Units units)
{
    const auto load
        = [](const uchar *q) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)); };
    char *o = oRef;
    int len = lenRef;
    while (stop - p >= 16) {
        if (len == 0 && qpKinds[*p] == QpLineStart)
            break;
        const __m128i v0 = load(p);
        const __m128i v1 = load(p + 1);
        const __m128i lf1 = _mm_cmpeq_epi8(v1, _mm_set1_epi8('\n'));
        const __m128i breaks
            = _mm_or_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('\n')),
                           _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('\r')), lf1));
        const __m128i tab = _mm_cmpeq_epi8(v0, _mm_set1_epi8('\t'));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8(' ')), tab);
        const __m128i endsHere
            = _mm_or_si128(lf1,
                           _mm_and_si128(_mm_cmpeq_epi8(v1, _mm_set1_epi8('\r')),
                                         _mm_cmpeq_epi8(load(p + 2), _mm_set1_epi8('\n'))));
        const uint structural
            = uint(_mm_movemask_epi8(_mm_or_si128(breaks, _mm_and_si128(blank, endsHere))));
        // Below 0x20 but the tab, 0x7F and up, and "=".
        const uint escaped = uint(qpSpecialBits(v0)) & ~uint(_mm_movemask_epi8(tab));
        const int plain = int(qCountTrailingZeroBits(structural | 0x10000u));
        int take = plain;
        int width = plain + 2 * qPopulationCount(escaped & ((1u << plain) - 1));
        const bool full = len + width > 75;
        if (full) {
            // Whole units only, up to where the soft break is due.
            const int room = 75 - len;
            take = 0;
            width = 0;
            while (take < plain) {
                const int w = (escaped >> take) & 1 ? 3 : 1;
                if (width + w > room)
                    break;
                width += w;
                ++take;
            }
        }
        o = units(v0, p, escaped, take, o);
        len += width;
        p += take;
        if (full) {
            // A line of 76 ends only at its break; the line start rule for
            // the next byte is checked above.
            if (take == plain || !passSoftBreak(p, (escaped >> take) & 1 ? 3 : 1, o, len, crlf))
                break;
            continue;
        }
        if (plain == 16)
            continue;
        if (!passLineBreak((uint(_mm_movemask_epi8(breaks)) >> plain) & 1, p, o, len, crlf))
            break;
    }
    oRef = o;
    lenRef = len;
    return p;
}

inline const uchar *encodeQpLinesSse2(const uchar *p, const uchar *stop, char *&o, int &len,
                                      bool crlf)
{
    return walkQpLines(p, stop, o, len, crlf, QpTableUnits());
}

#ifdef PALVO_HAVE_X86_INTRINSICS
PALVO_TARGET_SSSE3 const uchar *encodeQpLinesSsse3(const uchar *p, const uchar *stop, char *&o,
                                                   int &len, bool crlf)
{
    return walkQpLines(p, stop, o, len, crlf, QpShuffledUnits());
}
#endif
#endif

#ifdef PALVO_HAVE_X86_INTRINSICS

// The values of the hexadecimal digits in @p v, and in @p isHex which bytes
// are digits at all.
PALVO_TARGET_AVX512VBMI2 PALVO_KERNEL_INLINE __m512i hexDigitsAvx512(__m512i v, __mmask64 &isHex)
{
    const __m512i digit = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
    const __m512i letter
        = _mm512_sub_epi8(_mm512_or_si512(v, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('a'));
    const __mmask64 isDigit = _mm512_cmplt_epu8_mask(digit, _mm512_set1_epi8(10));
    isHex = isDigit | _mm512_cmplt_epu8_mask(letter, _mm512_set1_epi8(6));
    return _mm512_mask_mov_epi8(_mm512_add_epi8(letter, _mm512_set1_epi8(10)), isDigit, digit);
}

// Which bytes of a decoder block stay, from where its escapes, their kinds
// and its CRs are; false for a block with a malformed escape or a lone CR,
// which the byte-wise rules decide. @p spill tells how many bytes of the
// next block an escape at the end of this one takes.
struct BlockBytes {
    quint64 escapes, crs, hexEscapes, softLf, softCrLf, crLf;
};
inline bool keptBlockBytes(const BlockBytes &b, quint64 &keep, int &spill)
{
    if ((b.escapes & ~(b.hexEscapes | b.softLf | b.softCrLf)) | (b.crs & ~b.crLf))
        return false;
    const quint64 taken3 = b.hexEscapes | b.softCrLf;
    keep = ~((taken3 << 1) | (taken3 << 2) | b.softLf | (b.softLf << 1) | b.softCrLf | b.crLf);
    spill = (taken3 >> 63) ? 2 : int(((taken3 >> 62) | (b.softLf >> 63)) & 1);
    return true;
}

// One 64-byte block of the decoders in their plain state, when all its
// escapes are well formed and every CR in it starts a CR LF: the escapes'
// values go where their escape characters were, the rest of each escape,
// soft line breaks and the CRs of CR LF are dropped, and one compress packs
// what is left. Reads the 66 bytes from @p p and writes 64 bytes at @p o;
// returns false, having done nothing, for any other block.
PALVO_TARGET_AVX512VBMI2 bool decodeBlockAvx512(const uchar *&p, char *&o, char escapeChar,
                                                bool underscoreIsSpace)
{
    const __m512i v0 = _mm512_loadu_si512(p);
    const __m512i v1 = _mm512_loadu_si512(p + 1);
    const __m512i v2 = _mm512_loadu_si512(p + 2);
    const __mmask64 escapes = _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8(escapeChar));
    const __mmask64 crs = _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\r'));
    const __m512i text = underscoreIsSpace
        ? _mm512_mask_mov_epi8(v0, _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('_')),
                               _mm512_set1_epi8(' '))
        : v0;
    if ((escapes | crs) == 0) {
        _mm512_storeu_si512(o, text);
        p += 64;
        o += 64;
        _mm256_zeroupper();
        return true;
    }
    __mmask64 hex1, hex2;
    const __m512i high = hexDigitsAvx512(v1, hex1);
    const __m512i low = hexDigitsAvx512(v2, hex2);
    const __mmask64 lf1 = _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\n'));
    const __mmask64 cr1 = _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\r'));
    const __mmask64 lf2 = _mm512_cmpeq_epi8_mask(v2, _mm512_set1_epi8('\n'));
    const __mmask64 hexEscapes = escapes & hex1 & hex2;
    // crLf includes the CR of a soft CR LF.
    const BlockBytes bytes
        = {escapes, crs, hexEscapes, escapes & lf1, escapes & cr1 & lf2, crs & lf1};
    quint64 keep;
    int spill;
    if (!keptBlockBytes(bytes, keep, spill)) {
        _mm256_zeroupper();
        return false;
    }
    // The high digit's shift spills into the next byte's low half, which
    // the mask clears.
    const __m512i values = _mm512_or_si512(
        _mm512_and_si512(_mm512_slli_epi16(high, 4), _mm512_set1_epi8(char(0xF0))),
        _mm512_and_si512(low, _mm512_set1_epi8(0x0F)));
    const __m512i out = _mm512_mask_mov_epi8(text, hexEscapes, values);
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
    o += _mm_popcnt_u64(keep);
    p += 64 + spill;
    _mm256_zeroupper();
    return true;
}

// Each output place of the expansion below: byte j / 3, its three places
// the character, the high and the low digit of an escape.
struct ExpandTables {
    alignas(64) uchar source[64];
    alignas(64) char hexDigits[64];
};
constexpr ExpandTables makeExpandTables()
{
    ExpandTables t {};
    for (int j = 0; j < 64; ++j) {
        t.source[j] = uchar(j < 48 ? j / 3 : 0);
        t.hexDigits[j] = upperHexDigits[j & 0xF];
    }
    return t;
}
constexpr ExpandTables expandTables = makeExpandTables();
constexpr quint64 firstPlaces = 0x249249249249ULL; // 3i, for i < 16
constexpr quint64 highPlaces = firstPlaces << 1;
constexpr quint64 lowPlaces = firstPlaces << 2;

// The quoted-printable units of the bytes of piece @p piece (bytes 16 ×
// piece onwards) of @p v: each byte is spread over three places, "=" and
// the digits fill the places of those at @p escapeFirsts, and a compress
// keeps the places in @p keep. Stores 64 bytes at @p o.
PALVO_TARGET_AVX512VBMI2 PALVO_KERNEL_INLINE void expandQpPiece(__m512i v, int piece, quint64 keep,
                                                                quint64 escapeFirsts, char *o)
{
    const __m512i source = _mm512_add_epi8(_mm512_load_si512(expandTables.source),
                                           _mm512_set1_epi8(char(16 * piece)));
    const __m512i spread = _mm512_permutexvar_epi8(source, v);
    // The table repeats every 16 bytes, so the bits above each nibble do
    // not matter.
    const __m512i digits = _mm512_load_si512(expandTables.hexDigits);
    const __m512i low = _mm512_permutexvar_epi8(spread, digits);
    const __m512i high = _mm512_permutexvar_epi8(_mm512_srli_epi16(spread, 4), digits);
    __m512i units = _mm512_mask_mov_epi8(spread, highPlaces, high);
    units = _mm512_mask_mov_epi8(units, lowPlaces, low);
    units = _mm512_mask_mov_epi8(units, escapeFirsts, _mm512_set1_epi8('='));
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, units));
}

// The quoted-printable encoder over whole lines, 64 input bytes at a time:
// the units of the bytes up to a line break, and the break. Stops, leaving
// the rest to the byte-wise rules, where a soft break is due, at a blank
// that ends its line and at a byte that is special at the start of a line.
// Needs @p stop two bytes short of the input's end and room for six output
// bytes per input byte; writes up to 64 bytes past its last unit.
PALVO_TARGET_AVX512VBMI2 const uchar *encodeQpLinesAvx512(const uchar *p, const uchar *stop,
                                                          char *&oRef, int &lenRef, bool crlf)
{
    char *o = oRef;
    int len = lenRef;
    while (stop - p >= 64) {
        if (len == 0 && qpKinds[*p] == QpLineStart)
            break;
        const __m512i v0 = _mm512_loadu_si512(p);
        const __m512i v1 = _mm512_loadu_si512(p + 1);
        const __m512i v2 = _mm512_loadu_si512(p + 2);
        const quint64 lf0 = _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\n'));
        const quint64 lf1 = _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\n'));
        const quint64 cr0 = _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\r'));
        const quint64 cr1 = _mm512_cmpeq_epi8_mask(v1, _mm512_set1_epi8('\r'));
        const quint64 lf2 = _mm512_cmpeq_epi8_mask(v2, _mm512_set1_epi8('\n'));
        const quint64 blank0 = _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8(' '))
            | _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\t'));
        const quint64 breaks = lf0 | (cr0 & lf1);
        const quint64 structural = breaks | (blank0 & (lf1 | (cr1 & lf2)));
        // Below 0x20 (signed: 0x80 and up too) but the tab, 0x7F and "=".
        const quint64 escaped = (_mm512_cmplt_epi8_mask(v0, _mm512_set1_epi8(0x20))
                                 & ~_mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('\t')))
            | _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8(0x7F))
            | _mm512_cmpeq_epi8_mask(v0, _mm512_set1_epi8('='));
        const int plain = structural ? int(qCountTrailingZeroBits(structural)) : 64;
        // Characters left before a soft break is due.
        int room = 75 - len;
        int taken = 0;
        bool full = false;
        for (int piece = 0; piece * 16 < plain; ++piece) {
            int n = std::min(16, plain - piece * 16);
            const quint32 take = n == 16 ? 0xFFFFu : (1u << n) - 1;
            const quint64 escapeFirsts
                = _pdep_u64(quint32(escaped >> (16 * piece)) & take, firstPlaces);
            quint64 keep = _pdep_u64(take, firstPlaces) | escapeFirsts << 1 | escapeFirsts << 2;
            int width = int(_mm_popcnt_u64(keep));
            if (width > room) {
                // The byte holding character number room starts the next
                // line; whole units before it only.
                n = int(qCountTrailingZeroBits(_pdep_u64(1ULL << room, keep)) / 3);
                keep &= (1ULL << (3 * n)) - 1;
                width = int(_mm_popcnt_u64(keep));
                full = true;
            }
            expandQpPiece(v0, piece, keep, escapeFirsts, o);
            o += width;
            room -= width;
            taken += n;
            if (full)
                break;
        }
        len = 75 - room;
        p += taken;
        if (full)
            break;
        if (plain == 64)
            continue;
        if (!passLineBreak((breaks >> plain) & 1, p, o, len, crlf))
            break;
    }
    oRef = o;
    lenRef = len;
    _mm256_zeroupper();
    return p;
}

// The SSSE3 block, for CPUs without VBMI2: the same 64 bytes by the same
// rules, in four 16-byte windows whose kept bytes are packed eight at a
// time by a shuffle looked up from which of the eight stay.
struct PackShuffles {
    alignas(16) uchar order[256][16];
};
constexpr PackShuffles makePackShuffles()
{
    PackShuffles t {};
    for (int keep = 0; keep < 256; ++keep) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            if (keep & (1 << i))
                t.order[keep][at++] = uchar(i);
        }
        while (at < 16)
            t.order[keep][at++] = 0x80;
    }
    return t;
}
constexpr PackShuffles packShuffles = makePackShuffles();

// The values of the hexadecimal digits in @p v, and in @p isHex which bytes
// are digits at all.
PALVO_TARGET_SSSE3 PALVO_KERNEL_INLINE __m128i hexDigitsSsse3(__m128i v, __m128i &isHex)
{
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    // Unsigned "at most": the saturated difference is zero.
    const __m128i isDigit
        = _mm_cmpeq_epi8(_mm_subs_epu8(digit, _mm_set1_epi8(9)), _mm_setzero_si128());
    const __m128i isLetter
        = _mm_cmpeq_epi8(_mm_subs_epu8(letter, _mm_set1_epi8(5)), _mm_setzero_si128());
    isHex = _mm_or_si128(isDigit, isLetter);
    return _mm_or_si128(_mm_and_si128(isDigit, digit),
                        _mm_andnot_si128(isDigit, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

PALVO_TARGET_SSSE3 PALVO_KERNEL_INLINE quint64 bitsOf(__m128i m, int window)
{
    return quint64(uint(_mm_movemask_epi8(m))) << (16 * window);
}

// Packs the kept bytes of @p text, whose keep bits are @p kept, to @p o, eight
// at a time by a looked-up shuffle; writes up to 16 bytes past them.
PALVO_TARGET_SSSE3 PALVO_KERNEL_INLINE char *packKeptSsse3(__m128i text, uint kept, char *o)
{
    for (int half = 0; half < 2; ++half) {
        const uint eight = (kept >> (8 * half)) & 0xFF;
        __m128i order
            = _mm_load_si128(reinterpret_cast<const __m128i *>(packShuffles.order[eight]));
        if (half)
            order = _mm_add_epi8(order, _mm_set1_epi8(8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_shuffle_epi8(text, order));
        o += _mm_popcnt_u32(eight);
    }
    return o;
}

// decodeBlockAvx512() for SSSE3, 16 bytes at a time while @p p is before
// @p stop, so that the many plain windows of mail text with few escapes are
// a load and a store. Windows start 16 bytes apart whatever they hold, so
// that the next one is read while this one is decoded; the bytes of an
// escape that straddles a window's end are dropped from the next one.
// Reads the 18 bytes from each window's start and writes up to 32 bytes at
// its output; leaves @p p at the first window it cannot do.
PALVO_TARGET_SSSE3 void decodeBlocksSsse3(const uchar *&pRef, const uchar *stop, char *&oRef,
                                          char escapeChar, bool underscoreIsSpace)
{
    const auto load
        = [](const uchar *q) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)); };
    const __m128i escape = _mm_set1_epi8(escapeChar);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i toSpace = _mm_set1_epi8(underscoreIsSpace ? '_' - ' ' : 0);
    const uchar *p = pRef;
    char *o = oRef;
    int skip = 0; // bytes of this window that an escape before it took
    while (p < stop) {
        const __m128i v0 = load(p);
        const __m128i isEscape = _mm_cmpeq_epi8(v0, escape);
        const __m128i isCr = _mm_cmpeq_epi8(v0, cr);
        __m128i text
            = _mm_sub_epi8(v0, _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('_')), toSpace));
        if (_mm_movemask_epi8(_mm_or_si128(isEscape, isCr)) == 0 && skip == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), text);
            p += 16;
            o += 16;
            continue;
        }
        const __m128i v1 = load(p + 1);
        const __m128i v2 = load(p + 2);
        const __m128i lf1 = _mm_cmpeq_epi8(v1, lf);
        __m128i hex1, hex2;
        const __m128i high = hexDigitsSsse3(v1, hex1);
        const __m128i low = hexDigitsSsse3(v2, hex2);
        const __m128i isHexEscape = _mm_and_si128(isEscape, _mm_and_si128(hex1, hex2));
        // The window's bits at the top of the 64-bit masks, where the spill
        // into the next window is read from; none where the escape before
        // it reached.
        const quint64 taken = ~(((1ULL << skip) - 1) << 48);
        const BlockBytes b
            = {bitsOf(isEscape, 3) & taken,
               bitsOf(isCr, 3) & taken,
               bitsOf(isHexEscape, 3) & taken,
               bitsOf(_mm_and_si128(isEscape, lf1), 3) & taken,
               bitsOf(_mm_and_si128(isEscape,
                                    _mm_and_si128(_mm_cmpeq_epi8(v1, cr), _mm_cmpeq_epi8(v2, lf))),
                      3)
                   & taken,
               bitsOf(_mm_and_si128(isCr, lf1), 3) & taken};
        quint64 keep;
        int spill;
        if (!keptBlockBytes(b, keep, spill))
            break;
        // The high digit's shift spills into the next byte's low half, which
        // the mask clears.
        const __m128i values
            = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(high, 4), _mm_set1_epi8(char(0xF0))),
                           _mm_and_si128(low, _mm_set1_epi8(0x0F)));
        text
            = _mm_or_si128(_mm_andnot_si128(isHexEscape, text), _mm_and_si128(isHexEscape, values));
        o = packKeptSsse3(text, uint((keep & taken) >> 48), o);
        p += 16;
        skip = spill;
    }
    pRef = p + skip;
    oRef = o;
}

PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i load(const uchar *q)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
}

PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE quint64 bits(__m256i m, int window)
{
    return quint64(uint(_mm256_movemask_epi8(m))) << (32 * window);
}

// The hexadecimal digit values of @p v, and in @p isHex which bytes are
// digits at all.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE __m256i hexDigitsAvx2(__m256i v, __m256i &isHex)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i digit = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    const __m256i letter
        = _mm256_sub_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    // Unsigned "at most": the saturated difference is zero.
    const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_subs_epu8(digit, _mm256_set1_epi8(9)), zero);
    const __m256i isLetter = _mm256_cmpeq_epi8(_mm256_subs_epu8(letter, _mm256_set1_epi8(5)), zero);
    isHex = _mm256_or_si256(isDigit, isLetter);
    return _mm256_blendv_epi8(_mm256_add_epi8(letter, _mm256_set1_epi8(10)), digit, isDigit);
}

// The same with AVX2, 32 bytes at a time, so that the many plain windows of
// mail text with few escapes are a load and a store. Windows start 32 bytes
// apart whatever they hold, so that the next one is read while this one is
// decoded; the bytes of an escape that straddles a window's end are dropped
// from the next one. Reads the 34 bytes from each window's start and writes
// up to 48 bytes at its output.
PALVO_TARGET_AVX2 void decodeBlocksAvx2(const uchar *&pRef, const uchar *stop, char *&oRef,
                                        char escapeChar, bool underscoreIsSpace)
{
    const __m256i escape = _mm256_set1_epi8(escapeChar);
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i toSpace = _mm256_set1_epi8(underscoreIsSpace ? '_' - ' ' : 0);
    const uchar *p = pRef;
    char *o = oRef;
    int skip = 0; // bytes of this window that an escape before it took
    while (p < stop) {
        const __m256i v0 = load(p);
        const __m256i isEscape = _mm256_cmpeq_epi8(v0, escape);
        const __m256i isCr = _mm256_cmpeq_epi8(v0, cr);
        __m256i text = _mm256_sub_epi8(
            v0, _mm256_and_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8('_')), toSpace));
        const __m256i any = _mm256_or_si256(isEscape, isCr);
        if (_mm256_testz_si256(any, any) && skip == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), text);
            p += 32;
            o += 32;
            continue;
        }
        const __m256i v1 = load(p + 1);
        const __m256i v2 = load(p + 2);
        const __m256i lf1 = _mm256_cmpeq_epi8(v1, lf);
        __m256i hex1, hex2;
        const __m256i high = hexDigitsAvx2(v1, hex1);
        const __m256i low = hexDigitsAvx2(v2, hex2);
        const __m256i isHexEscape = _mm256_and_si256(isEscape, _mm256_and_si256(hex1, hex2));
        // The window's bits at the top of the 64-bit masks, where the spill
        // into the next window is read from; none where the escape before
        // it reached.
        const quint64 taken = ~(((1ULL << skip) - 1) << 32);
        const BlockBytes b = {bits(isEscape, 1) & taken,
                              bits(isCr, 1) & taken,
                              bits(isHexEscape, 1) & taken,
                              bits(_mm256_and_si256(isEscape, lf1), 1) & taken,
                              bits(_mm256_and_si256(isEscape,
                                                    _mm256_and_si256(_mm256_cmpeq_epi8(v1, cr),
                                                                     _mm256_cmpeq_epi8(v2, lf))),
                                   1)
                                  & taken,
                              bits(_mm256_and_si256(isCr, lf1), 1) & taken};
        quint64 keep;
        int spill;
        if (!keptBlockBytes(b, keep, spill))
            break;
        // The high digit's shift spills into the next byte's low half, which
        // the mask clears.
        const __m256i values = _mm256_or_si256(
            _mm256_and_si256(_mm256_slli_epi16(high, 4), _mm256_set1_epi8(char(0xF0))),
            _mm256_and_si256(low, _mm256_set1_epi8(0x0F)));
        text = _mm256_blendv_epi8(text, values, isHexEscape);
        const uint kept = uint((keep & taken) >> 32);
        o = packKeptSsse3(_mm256_castsi256_si128(text), kept & 0xFFFF, o);
        o = packKeptSsse3(_mm256_extracti128_si256(text, 1), kept >> 16, o);
        p += 32;
        skip = spill;
    }
    pRef = p + skip;
    oRef = o;
    _mm256_zeroupper();
}

// The quoted-printable encoder over whole lines with AVX2: a 32-byte
// window tells which bytes need work, the plain runs between them are
// copied 32 bytes at a time and each escaped byte gets its unit from the
// table. Stops as the other line walkers do; needs @p stop two bytes short
// of the input's end and room for six output bytes per input byte, and
// leaves the last 64 bytes before @p stop to the narrower code, so that a
// run's copy never reads past it.
PALVO_TARGET_AVX2 const uchar *encodeQpLinesAvx2(const uchar *p, const uchar *stop, char *&oRef,
                                                 int &lenRef, bool crlf)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i tabs = _mm256_set1_epi8('\t');
    char *o = oRef;
    int len = lenRef;
    bool byteWise = false;
    while (!byteWise && stop - p >= 64) {
        if (len == 0 && qpKinds[*p] == QpLineStart)
            break;
        const __m256i v0 = load(p);
        const __m256i v1 = load(p + 1);
        const __m256i v2 = load(p + 2);
        const __m256i lf1 = _mm256_cmpeq_epi8(v1, lf);
        const __m256i tab = _mm256_cmpeq_epi8(v0, tabs);
        const __m256i blank = _mm256_or_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8(' ')), tab);
        const __m256i endsHere = _mm256_or_si256(
            lf1, _mm256_and_si256(_mm256_cmpeq_epi8(v1, cr), _mm256_cmpeq_epi8(v2, lf)));
        const quint64 breaks = uint(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_cmpeq_epi8(v0, lf), _mm256_and_si256(_mm256_cmpeq_epi8(v0, cr), lf1))));
        const quint64 structural
            = breaks | uint(_mm256_movemask_epi8(_mm256_and_si256(blank, endsHere)));
        // Below 0x20 (signed: 0x80 and up too) but the tab, 0x7F and "=".
        const __m256i special = _mm256_or_si256(
            _mm256_andnot_si256(tab, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v0)),
            _mm256_or_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8(0x7F)),
                            _mm256_cmpeq_epi8(v0, _mm256_set1_epi8('='))));
        const quint64 escaped = uint(_mm256_movemask_epi8(special));
        if (_mm_popcnt_u64(escaped) > 8) {
            // Mostly escapes (binary data): the SSSE3 walker's shuffles do
            // these best, up to its next stop, which is one for the
            // byte-wise rules too.
            // A bounded stretch, so that prose after binary data comes back
            // to the wider windows.
            _mm256_zeroupper();
            const uchar *const part = stop - p > 512 ? p + 512 : stop;
            p = encodeQpLinesSsse3(p, part, o, len, crlf);
            if (part - p >= 16)
                break;
            continue;
        }
        const quint64 work = structural | escaped | (1ULL << 32);
        const uchar *const base = p;
        for (;;) {
            const int at = int(p - base);
            if (at >= 32)
                break;
            const int run = int(_tzcnt_u64(work >> at));
            if (run > 0) {
                const int n = std::min(run, 75 - len);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), load(p));
                o += n;
                p += n;
                len += n;
                if (n < run && !passSoftBreak(p, 1, o, len, crlf)) {
                    byteWise = true;
                    break;
                }
                if (len == 0 && qpKinds[*p] == QpLineStart) {
                    byteWise = true;
                    break;
                }
                continue;
            }
            if ((breaks >> at) & 1) {
                if (crlf)
                    *o++ = '\r';
                *o++ = '\n';
                len = 0;
                p += *p == '\r' ? 2 : 1;
                if (p - base < 32 && qpKinds[*p] == QpLineStart) {
                    byteWise = true;
                    break;
                }
                continue;
            }
            // A blank that ends its line.
            if ((structural >> at) & 1) {
                byteWise = true;
                break;
            }
            if (len > 72 && !passSoftBreak(p, 3, o, len, crlf)) {
                byteWise = true;
                break;
            }
            const uint escaped16 = uint(escaped >> at) & 0xFFFF;
            if (qPopulationCount(escaped16) > 2) {
                if (at > 16)
                    break; // a window that starts here holds the cluster
                // A cluster of escapes (UTF-8 text, binary data): the units
                // of up to 16 bytes by one shuffle each quarter, up to the
                // next line break or blank that ends its line.
                const uint structural16 = uint(structural >> at) & 0xFFFF;
                const int plain = int(qCountTrailingZeroBits(structural16 | 0x10000u));
                int take = plain;
                int width = plain + 2 * qPopulationCount(escaped16 & ((1u << plain) - 1));
                const bool full = len + width > 75;
                if (full) {
                    // Whole units only, up to where the soft break is due.
                    const int room = 75 - len;
                    take = 0;
                    width = 0;
                    while (take < plain) {
                        const int w = (escaped16 >> take) & 1 ? 3 : 1;
                        if (width + w > room)
                            break;
                        width += w;
                        ++take;
                    }
                }
                o = shuffleQpUnits(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), escaped16,
                                   take, o);
                len += width;
                p += take;
                if (full
                    && (take == plain || !passSoftBreak(p, (escaped16 >> take) & 1 ? 3 : 1, o, len, crlf)
                        || qpKinds[*p] == QpLineStart)) {
                    byteWise = true;
                    break;
                }
                continue;
            }
            o = putUnit(o, qpUnits[*p]);
            ++p;
            len += 3;
        }
    }
    oRef = o;
    lenRef = len;
    _mm256_zeroupper();
    return p;
}

// The bytes that the "q" (or, with @p percent, the RFC 2231) encoder escapes.
PALVO_TARGET_AVX2 PALVO_KERNEL_INLINE quint64 qUnsafeBitsAvx2(__m256i v, bool percent)
{
    const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
    const __m256i letter = _mm256_cmpeq_epi8(
        _mm256_subs_epu8(_mm256_sub_epi8(folded, _mm256_set1_epi8('a')), _mm256_set1_epi8(25)),
        _mm256_setzero_si256());
    const __m256i digit = _mm256_cmpeq_epi8(
        _mm256_subs_epu8(_mm256_sub_epi8(v, _mm256_set1_epi8('0')), _mm256_set1_epi8(9)),
        _mm256_setzero_si256());
    __m256i safe = _mm256_or_si256(letter, digit);
    safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('!')));
    safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('+')));
    safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')));
    if (!percent) {
        safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('*')));
        safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('/')));
        safe = _mm256_or_si256(safe, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
    }
    return ~quint64(uint(_mm256_movemask_epi8(safe))) & 0xFFFFFFFFu;
}

// The "q" and RFC 2231 encoders with AVX2: plain runs copied 32 bytes at a
// time, a unit from @p units for each escaped byte, and windows that are
// mostly escapes written unit by unit without a test per byte. Leaves the
// last 64 bytes before @p stop; needs room for three output bytes per input
// byte and 16 bytes of slack.
PALVO_TARGET_AVX2 void encodeQRunsAvx2(const uchar *&pRef, const uchar *stop, char *&oRef,
                                       const Unit *units, bool percent)
{
    // "q" writes space as "_"; RFC 2231 escapes it, so it is never copied.
    const __m256i toUnderscore = _mm256_set1_epi8(percent ? 0 : '_' - ' ');
    const __m256i space = _mm256_set1_epi8(' ');
    const uchar *p = pRef;
    char *o = oRef;
    while (stop - p >= 64) {
        const __m256i v = load(p);
        const quint64 unsafe = qUnsafeBitsAvx2(v, percent);
        if (unsafe == 0) {
            _mm256_storeu_si256(
                reinterpret_cast<__m256i *>(o),
                _mm256_add_epi8(v, _mm256_and_si256(_mm256_cmpeq_epi8(v, space), toUnderscore)));
            p += 32;
            o += 32;
            continue;
        }
        if (_mm_popcnt_u64(unsafe) > 8) {
            for (int i = 0; i < 32; ++i)
                o = putUnit(o, units[p[i]]);
            p += 32;
            continue;
        }
        const quint64 work = unsafe | (1ULL << 32);
        const uchar *const base = p;
        for (;;) {
            const int run = int(_tzcnt_u64(work >> (p - base)));
            const __m256i w = load(p);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i *>(o),
                _mm256_add_epi8(w, _mm256_and_si256(_mm256_cmpeq_epi8(w, space), toUnderscore)));
            o += run;
            p += run;
            if (p - base >= 32)
                break;
            o = putUnit(o, units[*p]);
            ++p;
        }
    }
    pRef = p;
    oRef = o;
    _mm256_zeroupper();
}

// decodeBlockAvx512() block after block, as the other paths' kernels go.
void decodeBlocksAvx512(const uchar *&p, const uchar *stop, char *&o, char escapeChar,
                        bool underscoreIsSpace)
{
    while (p < stop && decodeBlockAvx512(p, o, escapeChar, underscoreIsSpace)) { }
}
#endif

#ifdef __SSE2__
// The "q" and RFC 2231 encoders, 16 bytes at a time: a window without a
// byte to escape is copied, any other written unit by unit.
void encodeQRunsSse2(const uchar *&pRef, const uchar *stop, char *&oRef, const Unit *units,
                     bool percent)
{
    const uchar *p = pRef;
    char *o = oRef;
    while (stop - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (qUnsafeBits(v, percent) == 0) {
            // "q" writes space as "_"; RFC 2231 escapes it, so it never
            // gets here.
            const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                             _mm_add_epi8(v, _mm_and_si128(space, _mm_set1_epi8('_' - ' '))));
            o += 16;
            p += 16;
            continue;
        }
        // A fixed count keeps the loop's branch predictable; every unit
        // is written whole, with no test of what the byte is.
        for (int i = 0; i < 16; ++i)
            o = putUnit(o, units[p[i]]);
        p += 16;
    }
    pRef = p;
    oRef = o;
}

// Any 64-byte block: the escapes and CRs found by compares, the plain runs
// between them copied in words, each escape decoded where it stands. Blocks
// start 64 bytes apart whatever they hold, so the next one is read while
// this one is decoded.
void decodeMixedBlocksSse2(const uchar *&pRef, const uchar *stop, char *&oRef, char escapeChar,
                           bool underscoreIsSpace, QpDecodeBlocks wide)
{
    const uchar *p = pRef;
    char *o = oRef;
    const __m128i escape = _mm_set1_epi8(escapeChar);
    const __m128i cr = _mm_set1_epi8('\r');
    // The bytes from @p from on, up to @p count of them, to @p to; whole
    // words, so up to 15 more are written (and read).
    const auto copyRun = [&](char *to, const uchar *from, int count) {
        int k = 0;
        do {
            copyWordSse2(from + k, to + k, underscoreIsSpace);
            k += 16;
        } while (k < count);
    };
    constexpr int block = 64;
    int skip = 0; // bytes of the block that an escape before it took
    bool stopped = false; // at a byte for the byte-wise rules
    while (p < stop) {
        if (wide) {
            p += skip;
            skip = 0;
            if (p >= stop)
                break;
            // It stops at a block it leaves to the code below.
            wide(p, stop, o, escapeChar, underscoreIsSpace);
            if (p >= stop)
                break;
        }
        quint64 specials = 0;
        for (int w = 0; w < block; w += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + w));
            const uint bits = uint(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, escape), _mm_cmpeq_epi8(v, cr))));
            specials |= quint64(bits) << w;
        }
        specials &= ~0ull << skip;
        int pos = skip;
        while (specials) {
            const int i = int(qCountTrailingZeroBits(specials));
            copyRun(o, p + pos, i - pos);
            o += i - pos;
            const uchar *const q = p + i;
            const uchar hi = hexValues[q[1]];
            const uchar lo = hexValues[q[2]];
            if (Q_LIKELY(((hi | lo) < 16) & (q[0] == uchar(escapeChar)))) {
                *o++ = char((hi << 4) | lo);
                pos = i + 3;
            } else {
                // "=" LF, "=" CR LF and CR LF; anything else (malformed, a
                // lone CR) goes by the byte-wise rules.
                const bool lf = q[1] == '\n';
                const bool crlf = (q[1] == '\r') & (q[2] == '\n');
                const bool isEscape = q[0] == uchar(escapeChar);
                const int taken = isEscape ? 2 * lf + 3 * crlf : 2 * lf;
                if (taken == 0) {
                    p = q;
                    stopped = true;
                    break;
                }
                *o = '\n';
                o += !isEscape;
                pos = i + taken;
            }
            specials = pos < block ? specials & (~0ull << pos) : 0;
        }
        if (stopped)
            break;
        copyRun(o, p + pos, block - pos);
        o += std::max(block - pos, 0);
        skip = std::max(pos - block, 0);
        p += block;
    }
    if (!stopped)
        p += skip;
    pRef = p;
    oRef = o;
}

constexpr QpKernels sse2Kernels = {nullptr, 0,       encodeQpLinesSse2,     16,  nullptr,
                                   encodeQRunsSse2, nullptr, nullptr, decodeMixedBlocksSse2, true};
#endif

#ifdef PALVO_HAVE_X86_INTRINSICS
// "q" makes prose into text with an escape in most 16-byte windows, where
// the SSSE3 windows measured slower than the SSE2 blocks.
constexpr QpKernels ssse3Kernels
    = {nullptr,           0,       encodeQpLinesSsse3,    16,  nullptr, encodeQRunsSse2,
       decodeBlocksSsse3, nullptr, decodeMixedBlocksSse2, true};
constexpr QpKernels avx2Kernels = {encodeQpLinesAvx2,  64,
                                   encodeQpLinesSsse3, 16,
                                   encodeQRunsAvx2,    encodeQRunsSse2,
                                   decodeBlocksAvx2,   decodeBlocksAvx2,
                                   decodeMixedBlocksSse2, true};
constexpr QpKernels avx512Kernels = {
    encodeQpLinesAvx512, 64, encodeQpLinesSsse3, 16, nullptr, encodeQRunsSse2, decodeBlocksAvx512,
    decodeBlocksAvx512, decodeMixedBlocksSse2, true};
#endif

constexpr QpKernels portableKernels
    = {nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, false};

} // namespace

const QpKernels &qpKernels(QpPath path)
{
    switch (path) {
#ifdef __SSE2__
    case SimdPath::Sse2:
        return sse2Kernels;
#endif
#ifdef PALVO_HAVE_X86_INTRINSICS
    case SimdPath::Ssse3:
        return ssse3Kernels;
    case SimdPath::Avx2:
        return avx2Kernels;
    case SimdPath::Avx512Vbmi2:
        return avx512Kernels;
#endif
    default:
        return portableKernels;
    }
}

} // namespace Palvo
