#include "codecs/qpcodecs_p.h"

#include "codecs/codecutil_p.h"
#include "codecs/x86intrinsics_p.h"

#include <QtCore/QDebug>
#include <QtCore/QtAlgorithms>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace Palvo {

namespace {

constexpr char upperHexDigits[] = "0123456789ABCDEF";
constexpr uchar notHex = 0xFF;

constexpr std::array<uchar, 256> makeHexValues()
{
    std::array<uchar, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = notHex;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = uchar(i);
    for (int i = 0; i < 6; ++i) {
        t['A' + i] = uchar(10 + i);
        t['a' + i] = uchar(10 + i);
    }
    return t;
}
constexpr std::array<uchar, 256> hexValues = makeHexValues();

// The byte classes of the quoted-printable encoder. Whether a blank is
// escaped depends on whether it ends its line, so blanks get a class of
// their own; CR and LF are line-break candidates.
enum QpKind : uchar { QpLiteral, QpBlank, QpLineStart, QpEscaped, QpCR, QpLF };

constexpr std::array<uchar, 256> makeQpKinds()
{
    std::array<uchar, 256> t {};
    for (int c = 0; c < 256; ++c) {
        if (c == '\n')
            t[c] = QpLF;
        else if (c == '\r')
            t[c] = QpCR;
        else if (c >= 0x7F || c == '=' || (c < 0x20 && c != '\t'))
            t[c] = QpEscaped;
        else if (c == ' ' || c == '\t')
            t[c] = QpBlank; // RFC 2045 6.7 (3): trailing white space is encoded
        else if (c == '-' || c == '.' || c == 'F')
            t[c] = QpLineStart; // "-", "." and "From " are risky at a line start
        else
            t[c] = QpLiteral;
    }
    return t;
}
constexpr std::array<uchar, 256> qpKinds = makeQpKinds();

// The "q" and RFC 2231 encoders: 1 writes the byte, 2 writes "_" (space in
// "q"), 0 escapes it. RFC 2231 escapes "*" and "/" too, and space.
constexpr std::array<uchar, 256> makeQSafe(bool percent)
{
    std::array<uchar, 256> t {};
    for (int c = 0; c < 256; ++c) {
        const bool alnum
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool extra = c == '!' || c == '+' || c == '-' || (!percent && (c == '*' || c == '/'));
        t[c] = alnum || extra ? 1 : 0;
    }
    if (!percent)
        t[' '] = 2;
    return t;
}
constexpr std::array<uchar, 256> qSafe = makeQSafe(false);
constexpr std::array<uchar, 256> rfc2231Safe = makeQSafe(true);

// The decoders in their plain state: 0 copies the byte, 1 writes a space,
// 2 is the escape character, 3 is CR.
enum PlainKind : uchar { PlainCopy, PlainSpace, PlainEscape, PlainCR };

constexpr std::array<uchar, 256> makePlainKinds(char escape, bool underscoreIsSpace)
{
    std::array<uchar, 256> t {};
    t[uchar(escape)] = PlainEscape;
    t['\r'] = PlainCR;
    if (underscoreIsSpace)
        t['_'] = PlainSpace;
    return t;
}
constexpr std::array<uchar, 256> qpPlainKinds = makePlainKinds('=', false);
constexpr std::array<uchar, 256> qPlainKinds = makePlainKinds('=', true);
constexpr std::array<uchar, 256> rfc2231PlainKinds = makePlainKinds('%', true);

const uchar *plainKindsFor(char escape, bool underscoreIsSpace)
{
    if (escape == '%')
        return rfc2231PlainKinds.data();
    return underscoreIsSpace ? qPlainKinds.data() : qpPlainKinds.data();
}

// What one byte becomes: its characters, then their count in the last
// slot, so that one four-byte copy writes it whole and the count says how
// much of that to keep. The fast loops write these unconditionally, which
// is why they only run while the output has room for the widest unit.
struct Unit {
    char bytes[4];
    int width() const { return uchar(bytes[3]); }
};

constexpr Unit literalUnit(int c)
{
    return Unit {{char(c), 0, 0, 1}};
}

constexpr Unit escapeUnit(char escape, int c)
{
    return Unit {{escape, upperHexDigits[c >> 4], upperHexDigits[c & 0xF], 3}};
}

inline char *putUnit(char *o, const Unit &u)
{
    std::memcpy(o, u.bytes, sizeof u.bytes);
    return o + u.width();
}

// The quoted-printable encoder's units in the middle of a line, where only
// the byte's value counts. Blanks before a line end, line breaks and the
// first byte of a line are decided around this table.
constexpr std::array<Unit, 256> makeQpUnits()
{
    std::array<Unit, 256> t {};
    for (int c = 0; c < 256; ++c) {
        const uchar kind = qpKinds[c];
        t[c] = kind == QpEscaped || kind == QpCR || kind == QpLF ? escapeUnit('=', c)
                                                                 : literalUnit(c);
    }
    return t;
}
constexpr std::array<Unit, 256> qpUnits = makeQpUnits();

// The "q" and RFC 2231 encoders' units; "q" writes space as "_".
constexpr std::array<Unit, 256> makeQUnits(bool percent)
{
    const std::array<uchar, 256> safe = makeQSafe(percent);
    std::array<Unit, 256> t {};
    for (int c = 0; c < 256; ++c)
        t[c] = safe[c] == 1 ? literalUnit(c)
            : safe[c] == 2  ? literalUnit('_')
                            : escapeUnit(percent ? '%' : '=', c);
    return t;
}
constexpr std::array<Unit, 256> qUnits = makeQUnits(false);
constexpr std::array<Unit, 256> rfc2231Units = makeQUnits(true);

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

#if defined(__x86_64__)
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

struct QpShuffledUnits {
    __attribute__((target("ssse3,popcnt"))) char *operator()(__m128i v, const uchar *, uint escaped,
                                                             int take, char *o) const
    {
        const __m128i hexDigits
            = _mm_loadu_si128(reinterpret_cast<const __m128i *>(upperHexDigits));
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i high
            = _mm_shuffle_epi8(hexDigits, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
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
};
#endif

// The quoted-printable encoder over whole lines, 16 input bytes at a time:
// the units of the bytes up to a line break, written by @p units without a
// test per byte, and the break. Stops, leaving the rest to the byte-wise
// rules, where a soft break is due, at a blank that ends its line and at a
// byte that is special at the start of a line. Needs @p stop two bytes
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
        if (full)
            break;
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

#if defined(__x86_64__)
__attribute__((target("ssse3,popcnt"))) const uchar *
encodeQpLinesSsse3(const uchar *p, const uchar *stop, char *&o, int &len, bool crlf)
{
    return walkQpLines(p, stop, o, len, crlf, QpShuffledUnits());
}
#endif
#endif

#if defined(__x86_64__)
#define PALVO_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt")))

// The values of the hexadecimal digits in @p v, and in @p isHex which bytes
// are digits at all.
PALVO_TARGET_AVX512 inline __m512i hexDigitsAvx512(__m512i v, __mmask64 &isHex)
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
PALVO_TARGET_AVX512 bool decodeBlockAvx512(const uchar *&p, char *&o, char escapeChar,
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
    if (!keptBlockBytes(bytes, keep, spill))
        return false;
    // The high digit's shift spills into the next byte's low half, which
    // the mask clears.
    const __m512i values = _mm512_or_si512(
        _mm512_and_si512(_mm512_slli_epi16(high, 4), _mm512_set1_epi8(char(0xF0))),
        _mm512_and_si512(low, _mm512_set1_epi8(0x0F)));
    const __m512i out = _mm512_mask_mov_epi8(text, hexEscapes, values);
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
    o += _mm_popcnt_u64(keep);
    p += 64 + spill;
    return true;
}

#define PALVO_TARGET_AVX512_EXPAND                                                                 \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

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
PALVO_TARGET_AVX512_EXPAND inline void expandQpPiece(__m512i v, int piece, quint64 keep,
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
PALVO_TARGET_AVX512_EXPAND const uchar *encodeQpLinesAvx512(const uchar *p, const uchar *stop,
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

#define PALVO_TARGET_SSSE3 __attribute__((target("ssse3,popcnt")))

// The values of the hexadecimal digits in @p v, and in @p isHex which bytes
// are digits at all.
PALVO_TARGET_SSSE3 inline __m128i hexDigitsSsse3(__m128i v, __m128i &isHex)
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

PALVO_TARGET_SSSE3 inline quint64 bitsOf(__m128i m, int window)
{
    return quint64(uint(_mm_movemask_epi8(m))) << (16 * window);
}

// decodeBlockAvx512() for SSSE3: reads the 66 bytes from @p p and writes
// 80 bytes at @p o.
PALVO_TARGET_SSSE3 bool decodeBlockSsse3(const uchar *&p, char *&o, char escapeChar,
                                         bool underscoreIsSpace)
{
    const auto load
        = [](const uchar *q) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)); };
    __m128i text[4];
    BlockBytes b = {0, 0, 0, 0, 0, 0};
    for (int w = 0; w < 4; ++w) {
        const uchar *const q = p + 16 * w;
        const __m128i v0 = load(q);
        const __m128i v1 = load(q + 1);
        const __m128i v2 = load(q + 2);
        const __m128i isEscape = _mm_cmpeq_epi8(v0, _mm_set1_epi8(escapeChar));
        const __m128i isCr = _mm_cmpeq_epi8(v0, _mm_set1_epi8('\r'));
        const __m128i lf1 = _mm_cmpeq_epi8(v1, _mm_set1_epi8('\n'));
        const __m128i cr1 = _mm_cmpeq_epi8(v1, _mm_set1_epi8('\r'));
        const __m128i lf2 = _mm_cmpeq_epi8(v2, _mm_set1_epi8('\n'));
        b.escapes |= bitsOf(isEscape, w);
        b.crs |= bitsOf(isCr, w);
        // No branch on what the window holds: mail text mixes plain
        // windows and windows with escapes unpredictably.
        __m128i hex1, hex2;
        const __m128i high = hexDigitsSsse3(v1, hex1);
        const __m128i low = hexDigitsSsse3(v2, hex2);
        const __m128i isHexEscape = _mm_and_si128(isEscape, _mm_and_si128(hex1, hex2));
        b.hexEscapes |= bitsOf(isHexEscape, w);
        b.softLf |= bitsOf(_mm_and_si128(isEscape, lf1), w);
        b.softCrLf |= bitsOf(_mm_and_si128(isEscape, _mm_and_si128(cr1, lf2)), w);
        b.crLf |= bitsOf(_mm_and_si128(isCr, lf1), w);
        // The high digit's shift spills into the next byte's low half, which
        // the mask clears.
        const __m128i values
            = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(high, 4), _mm_set1_epi8(char(0xF0))),
                           _mm_and_si128(low, _mm_set1_epi8(0x0F)));
        __m128i t = v0;
        if (underscoreIsSpace)
            t = _mm_sub_epi8(
                t, _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('_')), _mm_set1_epi8('_' - ' ')));
        text[w]
            = _mm_or_si128(_mm_andnot_si128(isHexEscape, t), _mm_and_si128(isHexEscape, values));
    }
    quint64 keep;
    int spill;
    if (!keptBlockBytes(b, keep, spill))
        return false;
    for (int half = 0; half < 8; ++half) {
        const uint kept = uint(keep >> (8 * half)) & 0xFF;
        __m128i order = _mm_load_si128(reinterpret_cast<const __m128i *>(packShuffles.order[kept]));
        if (half & 1)
            order = _mm_add_epi8(order, _mm_set1_epi8(8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_shuffle_epi8(text[half / 2], order));
        o += _mm_popcnt_u32(kept);
    }
    p += 64 + spill;
    return true;
}

bool cpuHasAvx512Vbmi2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
        && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

// -1 until first use; then the widest path allowed.
std::atomic<int> activeQpPath {-1};

bool useAvx512();
bool useSsse3();

// The fast loops store whole words and may write up to 15 bytes past what
// they keep. They work in a stack buffer with that much slack and copy out
// only what they kept: callers may rely on the bytes after the output cursor
// staying as they were.
constexpr int stageSize = 4096;
constexpr int stageOverrun = 16;

int escapedEncodedSize(int insize)
{
    return saturatedSize(3 * qint64(insize));
}

// Decoded output never exceeds the input; decoders made for CR LF are
// promised twice the room.
int escapedDecodedSize(int insize, Codec::NewlineType newline)
{
    return saturatedSize((newline == Codec::CrLf ? 2 : 1) * qint64(insize) + 2);
}

} // namespace

bool qpPathAvailable(QpPath path)
{
    switch (path) {
    case QpPath::Baseline:
        return true;
#if defined(__x86_64__)
    case QpPath::Ssse3: {
        static const bool has
            = (__builtin_cpu_init(),
               __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"));
        return has;
    }
    case QpPath::Avx512Vbmi2: {
        static const bool has = cpuHasAvx512Vbmi2();
        return has;
    }
#endif
    default:
        return false;
    }
}

QpPath bestQpPath()
{
    if (qpPathAvailable(QpPath::Avx512Vbmi2))
        return QpPath::Avx512Vbmi2;
    return qpPathAvailable(QpPath::Ssse3) ? QpPath::Ssse3 : QpPath::Baseline;
}

bool setQpPath(QpPath path)
{
    if (!qpPathAvailable(path))
        return false;
    activeQpPath.store(int(path), std::memory_order_relaxed);
    return true;
}

QpPath qpPath()
{
    int path = activeQpPath.load(std::memory_order_relaxed);
    if (path < 0) {
        activeQpPath.compare_exchange_strong(path, int(bestQpPath()), std::memory_order_relaxed);
        path = activeQpPath.load(std::memory_order_relaxed);
    }
    return QpPath(path);
}

const char *qpPathName(QpPath path)
{
    switch (path) {
    case QpPath::Baseline:
        return "baseline";
    case QpPath::Ssse3:
        return "ssse3";
    case QpPath::Avx512Vbmi2:
        return "avx512vbmi2";
    }
    return "unknown";
}

namespace {

bool useAvx512()
{
    return qpPath() == QpPath::Avx512Vbmi2;
}

bool useSsse3()
{
    return qpPath() >= QpPath::Ssse3;
}

} // namespace

// ---------------------------------------------------------------------------
// Codecs

// A soft break needs at least 25 input bytes on its line, since no byte
// takes more than three characters and a line is broken after column 72.
int QuotedPrintableCodec::maxEncodedSizeFor(int insize, NewlineType newline) const
{
    const qint64 n = insize;
    return saturatedSize(3 * n + (n / 25) * (newline == CrLf ? 3 : 2));
}

int QuotedPrintableCodec::maxDecodedSizeFor(int insize, NewlineType newline) const
{
    return escapedDecodedSize(insize, newline);
}

Encoder *QuotedPrintableCodec::makeEncoder(NewlineType newline) const
{
    return new QuotedPrintableEncoder(newline);
}

Decoder *QuotedPrintableCodec::makeDecoder(NewlineType newline) const
{
    return new QuotedPrintableDecoder('=', false, newline);
}

int Rfc2047QEncodingCodec::maxEncodedSizeFor(int insize, NewlineType) const
{
    return escapedEncodedSize(insize);
}

int Rfc2047QEncodingCodec::maxDecodedSizeFor(int insize, NewlineType newline) const
{
    return escapedDecodedSize(insize, newline);
}

Encoder *Rfc2047QEncodingCodec::makeEncoder(NewlineType newline) const
{
    return new Rfc2047QEncodingEncoder('=', newline);
}

Decoder *Rfc2047QEncodingCodec::makeDecoder(NewlineType newline) const
{
    return new QuotedPrintableDecoder('=', true, newline);
}

int Rfc2231EncodingCodec::maxEncodedSizeFor(int insize, NewlineType) const
{
    return escapedEncodedSize(insize);
}

int Rfc2231EncodingCodec::maxDecodedSizeFor(int insize, NewlineType newline) const
{
    return escapedDecodedSize(insize, newline);
}

Encoder *Rfc2231EncodingCodec::makeEncoder(NewlineType newline) const
{
    return new Rfc2047QEncodingEncoder('%', newline);
}

Decoder *Rfc2231EncodingCodec::makeDecoder(NewlineType newline) const
{
    return new QuotedPrintableDecoder('%', true, newline);
}

// ---------------------------------------------------------------------------
// Quoted-printable encoder
//
// The byte-wise path below reads input into the ring and emits a byte only
// once it is known whether the byte ends its line. encodeWithLookahead() is
// the same transform for input whose next two bytes are in view, run by
// whole runs at a time; both give the same bytes in every chunking.

QuotedPrintableEncoder::QuotedPrintableEncoder(Codec::NewlineType newline)
    : Encoder(newline)
    , m_crlf(newline == Codec::CrLf)
{ }

bool QuotedPrintableEncoder::fillInputRing(const char *&scursor, const char *const send)
{
    QpEncodeState &s = m_state;
    if (s.lineEndPending)
        return true;
    if (s.ringFull() || scursor == send)
        return false;
    for (;;) {
        const uchar c = uchar(*scursor++);
        if (c == '\n') {
            // LF and CR LF both end a line; the LF itself is never stored.
            if (s.lastWasCR) {
                s.writePos = (s.writePos - 1) & (QpEncodeState::ringSize - 1);
                s.lastWasCR = false;
            }
            s.lineEndPending = true;
            return true;
        }
        s.lastWasCR = c == '\r';
        s.inputRing[s.writePos] = c;
        s.writePos = (s.writePos + 1) & (QpEncodeState::ringSize - 1);
        if (s.ringFull() || scursor == send)
            return false;
    }
}

bool QuotedPrintableEncoder::takeNextChar()
{
    QpEncodeState &s = m_state;
    const int fill = s.fill();
    if (fill == 0)
        return false;
    // Take a byte only when it is known whether it is the last of its line.
    if (!s.completing && fill < 4 && !s.lineEndPending)
        return false;
    s.current = s.inputRing[s.readPos];
    s.readPos = (s.readPos + 1) & (QpEncodeState::ringSize - 1);
    const bool last = fill == 1 && (s.lineEndPending || s.completing);
    using EscapeClass = QpEncodeState::EscapeClass;
    switch (qpKinds[s.current]) {
    case QpEscaped:
    case QpCR:
    case QpLF:
        s.currentClass = EscapeClass::Always;
        break;
    case QpBlank:
        s.currentClass = last ? EscapeClass::Always : EscapeClass::Literal;
        break;
    case QpLineStart:
        s.currentClass = EscapeClass::AtLineStart;
        break;
    default:
        s.currentClass = EscapeClass::Literal;
        break;
    }
    return true;
}

void QuotedPrintableEncoder::emitCurrent(char *&dcursor, const char *const dend)
{
    QpEncodeState &s = m_state;
    using EscapeClass = QpEncodeState::EscapeClass;
    // Keep room for the "=" of a soft break unless this byte ends its line.
    int limit = s.currentClass == EscapeClass::Always ? 73 : 75;
    if (!(s.fill() == 0 && s.lineEndPending))
        --limit;
    if (s.lineLength > limit) {
        write('=', dcursor, dend);
        writeCRLF(dcursor, dend);
        s.lineLength = 0;
    }
    if (s.currentClass == EscapeClass::Literal
        || (s.currentClass == EscapeClass::AtLineStart && s.lineLength != 0)) {
        write(char(s.current), dcursor, dend);
        ++s.lineLength;
    } else {
        write('=', dcursor, dend);
        write(upperHexDigits[s.current >> 4], dcursor, dend);
        write(upperHexDigits[s.current & 0xF], dcursor, dend);
        s.lineLength += 3;
    }
}

void QuotedPrintableEncoder::writeHardLineBreak(char *&dcursor, const char *const dend)
{
    writeCRLF(dcursor, dend);
    m_state.lineLength = 0;
    m_state.lineEndPending = false;
}

namespace {

// True when the byte at @p p is the last of its line; the two bytes after it
// must be in view.
inline bool endsLine(const uchar *p)
{
    return (p[1] == '\n') | ((p[1] == '\r') & (p[2] == '\n'));
}

} // namespace

const uchar *QuotedPrintableEncoder::encodeStaged(const uchar *p, const uchar *end, char *&dcursor,
                                                  const char *const dend, int minPass)
{
    // "=" CR LF "=XY" is the longest output of one input byte.
    constexpr int maxUnit = 6;
    char *o = dcursor;
    int len = m_state.lineLength;
    const auto newline = [&] {
        if (m_crlf)
            *o++ = '\r';
        *o++ = '\n';
    };
    // A byte that is neither a line break nor a blank ending its line. A line
    // holds 75 characters and the "=" of a soft break, or 76 when it ends
    // with this byte; the first byte of an output line is judged as such.
    const auto plainByte = [&](const uchar *q) {
        Unit u = qpUnits[*q];
        const int width = u.width();
        if (Q_UNLIKELY(len + width > 75 || len == 0)) {
            if (len + width > 75 && !(len + width == 76 && endsLine(q))) {
                *o++ = '=';
                newline();
                len = 0;
            }
            if (len == 0 && qpKinds[*q] == QpLineStart)
                u = escapeUnit('=', *q);
        }
        o = putUnit(o, u);
        len += u.width();
    };
    // Any byte; returns how many input bytes it took.
    const auto anyByte = [&](const uchar *q) {
        const uchar kind = qpKinds[*q];
        if (kind == QpLF || (kind == QpCR && q[1] == '\n')) {
            newline();
            len = 0;
            return kind == QpLF ? 1 : 2;
        }
        if (kind == QpBlank && endsLine(q)) {
            // RFC 2045 6.7 (3): a blank that ends its line is escaped.
            if (len > 73) {
                *o++ = '=';
                newline();
                len = 0;
            }
            o = putUnit(o, escapeUnit('=', *q));
            len += 3;
            return 1;
        }
        plainByte(q);
        return 1;
    };
#if defined(__x86_64__)
    const bool expand = useAvx512();
    const bool shuffle = useSsse3();
#endif
    for (;;) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(end - p - 2, (dend - o) / maxUnit);
        // Short passes for want of room only pay when the room is all the
        // caller has.
        if (n <= 0 || (n < minPass && n < end - p - 2))
            break;
        const uchar *const stop = p + n;
        while (p < stop) {
#ifdef __SSE2__
#if defined(__x86_64__)
            if (expand && stop - p >= 64) {
                p = encodeQpLinesAvx512(p, stop, o, len, m_crlf);
                // It stops short only at a byte for the byte-wise rules.
                if (stop - p >= 64)
                    p += anyByte(p);
                continue;
            }
#endif
            if (stop - p >= 16) {
#if defined(__x86_64__)
                if (shuffle)
                    p = encodeQpLinesSsse3(p, stop, o, len, m_crlf);
                else
#endif
                    p = encodeQpLinesSse2(p, stop, o, len, m_crlf);
                if (stop - p >= 16)
                    p += anyByte(p);
                continue;
            }
#endif
            p += anyByte(p);
        }
    }
    m_state.lineLength = quint8(len);
    dcursor = o;
    return p;
}

const uchar *QuotedPrintableEncoder::encodeWithLookahead(const uchar *p, const uchar *end,
                                                         char *&dcursor, const char *const dend)
{
    char stage[stageSize + stageOverrun];
    for (;;) {
        char *o = stage;
        const std::ptrdiff_t room = dend - dcursor;
        const uchar *const next
            = encodeStaged(p, end, o, stage + std::min<std::ptrdiff_t>(stageSize, room),
                           room > stageSize ? 64 : 1);
        std::memcpy(dcursor, stage, size_t(o - stage));
        dcursor += o - stage;
        if (next == p)
            return p;
        p = next;
    }
}

void QuotedPrintableEncoder::encodeKnownRuns(const char *&scursor, const char *const send,
                                             char *&dcursor, const char *const dend)
{
    QpEncodeState &s = m_state;
    // Each byte needs its next two in view, and room for its longest output.
    if (s.lineEndPending || send - scursor < 3 || dend - dcursor < 6)
        return;
    const int held = s.fill();
    if (held != 0) {
        // Bytes wait in the ring: run them together with the next input.
        constexpr int window = 16;
        uchar tmp[QpEncodeState::ringSize - 1 + window];
        for (int i = 0; i < held; ++i)
            tmp[i] = s.inputRing[(s.readPos + i) & (QpEncodeState::ringSize - 1)];
        const int taken = int(std::min<std::ptrdiff_t>(send - scursor, window));
        std::copy(scursor, scursor + taken, tmp + held);
        const int used = int(encodeWithLookahead(tmp, tmp + held + taken, dcursor, dend) - tmp);
        if (used < held) {
            s.readPos = (s.readPos + used) & (QpEncodeState::ringSize - 1);
            return;
        }
        s.readPos = s.writePos;
        s.lastWasCR = false;
        scursor += used - held;
    }
    scursor = reinterpret_cast<const char *>(
        encodeWithLookahead(reinterpret_cast<const uchar *>(scursor),
                            reinterpret_cast<const uchar *>(send), dcursor, dend));
}

bool QuotedPrintableEncoder::encode(const char *&scursor, const char *const send, char *&dcursor,
                                    const char *const dend)
{
    if (m_state.completing)
        return true;
    while (scursor != send && dcursor != dend) {
        if (!flushOutputBuffer(dcursor, dend))
            return scursor == send;
        encodeKnownRuns(scursor, send, dcursor, dend);
        if (dcursor == dend)
            break;
        fillInputRing(scursor, send);
        if (takeNextChar())
            emitCurrent(dcursor, dend);
        else if (m_state.lineEndPending && m_state.fill() == 0)
            writeHardLineBreak(dcursor, dend);
        else
            break;
    }
    flushOutputBuffer(dcursor, dend);
    return scursor == send;
}

bool QuotedPrintableEncoder::complete(char *&dcursor, const char *const dend)
{
    QpEncodeState &s = m_state;
    s.completing = true;
    for (;;) {
        if (!flushOutputBuffer(dcursor, dend))
            return false;
        // Finished output may fill the space exactly: that is success.
        if (s.done || (s.fill() == 0 && !s.lineEndPending)) {
            s.done = true;
            return true;
        }
        if (dcursor == dend)
            return false;
        if (takeNextChar())
            emitCurrent(dcursor, dend);
        else
            writeHardLineBreak(dcursor, dend);
    }
}

// ---------------------------------------------------------------------------
// "q" and RFC 2231 encoder

Rfc2047QEncodingEncoder::Rfc2047QEncodingEncoder(char escape, Codec::NewlineType newline)
    : Encoder(newline)
    , m_safe(escape == '%' ? rfc2231Safe.data() : qSafe.data())
    , m_escape(escape)
{ }

bool Rfc2047QEncodingEncoder::writeDueDigit(char *&dcursor)
{
    QEncodeState &s = m_state;
    if (s.hexStep == 1) {
        *dcursor++ = upperHexDigits[s.current >> 4];
        s.hexStep = 2;
    } else {
        *dcursor++ = upperHexDigits[s.current & 0xF];
        s.hexStep = 0;
    }
    return s.hexStep == 0;
}

void Rfc2047QEncodingEncoder::encodeRuns(const char *&scursor, const char *const send,
                                         char *&dcursor, const char *const dend)
{
    char stage[stageSize + stageOverrun];
    const bool percent = m_escape == '%';
    const Unit *const units = percent ? rfc2231Units.data() : qUnits.data();
    while (scursor != send) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(
            send - scursor, std::min<std::ptrdiff_t>(stageSize, dend - dcursor) / 3);
        if (n <= 0)
            return;
        const uchar *p = reinterpret_cast<const uchar *>(scursor);
        const uchar *const stop = p + n;
        char *o = stage;
#ifdef __SSE2__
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
#endif
        while (p < stop)
            o = putUnit(o, units[*p++]);
        std::memcpy(dcursor, stage, size_t(o - stage));
        dcursor += o - stage;
        scursor = reinterpret_cast<const char *>(p);
    }
}

bool Rfc2047QEncodingEncoder::encode(const char *&scursor, const char *const send, char *&dcursor,
                                     const char *const dend)
{
    QEncodeState &s = m_state;
    if (s.completing)
        return true;
    while (scursor != send && dcursor != dend) {
        if (s.hexStep != 0) {
            writeDueDigit(dcursor);
            continue;
        }
        // While three bytes of room are left per input byte, escape whole
        // runs at a time.
        if (dend - dcursor >= 3) {
            encodeRuns(scursor, send, dcursor, dend);
            continue;
        }
        const uchar c = uchar(*scursor++);
        s.current = c;
        const uchar safe = m_safe[c];
        if (safe == 1) {
            *dcursor++ = char(c);
        } else if (safe == 2) {
            *dcursor++ = '_';
        } else {
            *dcursor++ = m_escape;
            s.hexStep = 1;
        }
    }
    return scursor == send;
}

bool Rfc2047QEncodingEncoder::complete(char *&dcursor, const char *const dend)
{
    QEncodeState &s = m_state;
    s.completing = true;
    while (s.hexStep != 0 && dcursor != dend)
        writeDueDigit(dcursor);
    return s.hexStep == 0;
}

// ---------------------------------------------------------------------------
// Decoder of the family
//
// Tolerant: a malformed escape comes out as it was read, a lone CR is
// dropped, other bytes pass. decodePlainRuns() takes the well-formed common
// cases several bytes at a time; everything else goes through decodeByte().

QuotedPrintableDecoder::QuotedPrintableDecoder(char escape, bool underscoreIsSpace,
                                               Codec::NewlineType newline)
    : Decoder(newline)
    , m_kind(plainKindsFor(escape, underscoreIsSpace))
    , m_escape(escape)
{ }

void QuotedPrintableDecoder::decodePlainRuns(const char *&scursor, const char *const send,
                                             char *&dcursor, const char *const dend)
{
    char stage[stageSize + stageOverrun];
    for (;;) {
        const char *const before = scursor;
        char *o = stage;
        decodeStaged(scursor, send, o, stage + std::min<std::ptrdiff_t>(stageSize, dend - dcursor));
        std::memcpy(dcursor, stage, size_t(o - stage));
        dcursor += o - stage;
        if (scursor == before)
            return;
    }
}

void QuotedPrintableDecoder::decodeStaged(const char *&scursor, const char *const send,
                                          char *&dcursor, const char *const dend)
{
    const uchar *p = reinterpret_cast<const uchar *>(scursor);
    const uchar *const end = reinterpret_cast<const uchar *>(send);
    char *o = dcursor;
    const uchar *const kind = m_kind;
    // No input byte yields more than one output byte, so bounding the input
    // bounds the output too.
    const uchar *const stop = p + std::min(end - p, dend - o);
#ifdef __SSE2__
    const __m128i escape = _mm_set1_epi8(m_escape);
    const __m128i cr = _mm_set1_epi8('\r');
    // Where "_" means space it turns into one on the way.
    const __m128i underscore = _mm_set1_epi8('_');
    const __m128i toSpace = _mm_set1_epi8(kind[uchar('_')] == PlainSpace ? '_' - ' ' : 0);
    const auto copy16 = [&](char *to, const uchar *from) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i spaces = _mm_and_si128(_mm_cmpeq_epi8(v, underscore), toSpace);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_sub_epi8(v, spaces));
    };
    // The bytes from @p from on, up to @p count of them, to @p to; whole
    // words, so up to 15 more are written (and read).
    const auto copyRun = [&](char *to, const uchar *from, int count) {
        int k = 0;
        do {
            copy16(to + k, from + k);
            k += 16;
        } while (k < count);
    };
    // Whole 64-byte blocks while a block, an escape straddling its end and
    // the word copies stay inside the input and the output. Blocks start 64
    // bytes apart whatever they hold, so the next one is read while this one
    // is decoded.
    constexpr int block = 64;
    constexpr int margin = block + 2 + 16;
    const std::ptrdiff_t blocks = std::min(end - p, dend - o) - margin;
    if (blocks > 0) {
        const uchar *const blockStop = p + blocks;
        int skip = 0; // bytes of the block that an escape before it took
#if defined(__x86_64__)
        const bool wide = useAvx512();
        const bool shuffle = useSsse3();
        const bool underscoreIsSpace = kind[uchar('_')] == PlainSpace;
#endif
        while (p < blockStop) {
#if defined(__x86_64__)
            if (shuffle) {
                p += skip;
                skip = 0;
                if (p >= blockStop)
                    break;
                if (wide ? decodeBlockAvx512(p, o, m_escape, underscoreIsSpace)
                         : decodeBlockSsse3(p, o, m_escape, underscoreIsSpace))
                    continue;
            }
#endif
            quint64 specials = 0;
            for (int w = 0; w < block; w += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + w));
                const uint bits = uint(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(v, escape), _mm_cmpeq_epi8(v, cr))));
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
                if (Q_LIKELY(((hi | lo) < 16) & (q[0] == uchar(m_escape)))) {
                    *o++ = char((hi << 4) | lo);
                    pos = i + 3;
                } else {
                    // "=" LF, "=" CR LF and CR LF; anything else (malformed,
                    // a lone CR) goes by the byte-wise rules.
                    const bool lf = q[1] == '\n';
                    const bool crlf = (q[1] == '\r') & (q[2] == '\n');
                    const bool isEscape = q[0] == uchar(m_escape);
                    const int taken = isEscape ? 2 * lf + 3 * crlf : 2 * lf;
                    if (taken == 0) {
                        p = q;
                        goto tail;
                    }
                    *o = '\n';
                    o += !isEscape;
                    pos = i + taken;
                }
                specials = pos < block ? specials & (~0ull << pos) : 0;
            }
            copyRun(o, p + pos, block - pos);
            o += std::max(block - pos, 0);
            skip = std::max(pos - block, 0);
            p += block;
        }
        p += skip;
    }
tail:
#endif
    while (p < stop) {
#ifdef __SSE2__
        // Copy up to the next byte that needs a look.
        if (stop - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int bits
                = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, escape), _mm_cmpeq_epi8(v, cr)));
            const int run = bits ? int(qCountTrailingZeroBits(uint(bits))) : 16;
            const __m128i spaces = _mm_and_si128(_mm_cmpeq_epi8(v, underscore), toSpace);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_sub_epi8(v, spaces));
            o += run;
            p += run;
            if (run == 16)
                continue;
        }
#endif
        const uchar c = *p;
        const uchar k = kind[c];
        if (k == PlainCopy) {
            *o++ = char(c);
            ++p;
            continue;
        }
        if (k == PlainEscape) {
            // Escapes come in clusters (UTF-8 text): stay here for all of it.
            do {
                if (end - p < 3)
                    goto leave;
                const uchar hi = hexValues[p[1]];
                const uchar lo = hexValues[p[2]];
                if ((hi | lo) < 16) {
                    *o++ = char((hi << 4) | lo);
                    p += 3;
                } else if (p[1] == '\n') { // soft line break
                    p += 2;
                } else if (p[1] == '\r' && p[2] == '\n') {
                    p += 3;
                } else {
                    goto leave;
                }
            } while (p < stop && kind[*p] == PlainEscape);
            continue;
        }
        if (k == PlainSpace) {
            *o++ = ' ';
            ++p;
            continue;
        }
        // CR
        if (end - p < 2 || p[1] != '\n')
            break;
        *o++ = '\n';
        p += 2;
    }
leave:
    scursor = reinterpret_cast<const char *>(p);
    dcursor = o;
}

void QuotedPrintableDecoder::decodePlain(char c, char *&dcursor)
{
    switch (m_kind[uchar(c)]) {
    case PlainEscape:
        m_state.inEscape = true;
        break;
    case PlainCR:
        m_state.awaitLF = true;
        break;
    case PlainSpace:
        *dcursor++ = ' ';
        break;
    default:
        if (c == '\n')
            m_state.awaitLF = false;
        *dcursor++ = c;
        break;
    }
}

void QuotedPrintableDecoder::decodeByte(char c, char *&dcursor)
{
    QpDecodeState &s = m_state;
    if (s.awaitLF && c != '\n') {
        s.awaitLF = false;
        if (s.haveFirstDigit) {
            // A CR broke the escape after its first digit: write the sequence
            // out as read, minus the lone CR.
            s.flushingBroken = true;
            if (c == '\r') {
                s.awaitLF = true;
            } else {
                s.brokenByte = c;
                s.haveBrokenByte = true;
            }
            return;
        }
        // The escape character and a CR without LF vanish like a soft break.
        s.inEscape = false;
        decodePlain(c, dcursor);
        return;
    }
    if (!s.inEscape) {
        decodePlain(c, dcursor);
        return;
    }
    const uchar v = hexValues[uchar(c)];
    if (v != notHex) {
        if (s.haveFirstDigit) {
            *dcursor++ = char(s.hexValue | v);
            s.hexValue = 0;
            s.haveFirstDigit = false;
            s.inEscape = false;
        } else {
            s.hexValue = uchar(v << 4);
            s.firstDigit = c;
            s.haveFirstDigit = true;
        }
    } else if (c == '\n') {
        s.awaitLF = false;
        if (s.haveFirstDigit) {
            s.flushingBroken = true;
            s.brokenByte = c;
            s.haveBrokenByte = true;
        } else {
            s.inEscape = false; // soft line break
        }
    } else if (c == '\r') {
        s.awaitLF = true; // escape CR LF is a soft line break too
    } else {
        s.flushingBroken = true;
        s.brokenByte = c;
        s.haveBrokenByte = true;
    }
}

// Writes one piece of a broken escape sequence: the escape character, the
// first digit, then the byte that broke it.
void QuotedPrintableDecoder::flushBrokenStep(char *&dcursor)
{
    QpDecodeState &s = m_state;
    if (s.inEscape) {
        *dcursor++ = m_escape;
        s.inEscape = false;
    } else if (s.haveFirstDigit) {
        *dcursor++ = s.firstDigit;
        s.hexValue = 0;
        s.haveFirstDigit = false;
    } else {
        if (s.haveBrokenByte) {
            if (s.brokenByte == m_escape)
                s.inEscape = true; // it opens the next sequence
            else
                *dcursor++ = s.brokenByte;
        }
        s.brokenByte = 0;
        s.haveBrokenByte = false;
        s.flushingBroken = false;
    }
}

bool QuotedPrintableDecoder::decode(const char *&scursor, const char *const send, char *&dcursor,
                                    const char *const dend)
{
    if (newline() == Codec::CrLf)
        qWarning() << "CRLF output for decoders isn't yet supported!";
    if (scursor == send)
        return true;
    for (;;) {
        if (m_state.isPlain()) {
            decodePlainRuns(scursor, send, dcursor, dend);
            if (scursor == send)
                return true;
        }
        if (dcursor == dend)
            return false;
        if (m_state.flushingBroken)
            flushBrokenStep(dcursor);
        else
            decodeByte(*scursor++, dcursor);
        if (scursor == send)
            return true;
    }
}

bool QuotedPrintableDecoder::complete(char *&dcursor, const char *const dend)
{
    QpDecodeState &s = m_state;
    for (;;) {
        if (!s.inEscape && !s.haveFirstDigit && !s.flushingBroken)
            return true;
        if (dcursor == dend)
            return false;
        if (s.inEscape) {
            *dcursor++ = m_escape;
            s.inEscape = false;
        } else if (s.haveFirstDigit) {
            *dcursor++ = s.firstDigit;
            s.hexValue = 0;
            s.haveFirstDigit = false;
        } else {
            // At the end an escape character in the broken byte has nothing
            // left to open.
            if (s.haveBrokenByte)
                *dcursor++ = s.brokenByte;
            s.brokenByte = 0;
            s.haveBrokenByte = false;
            s.flushingBroken = false;
        }
    }
}

} // namespace Palvo
