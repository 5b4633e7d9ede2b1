// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The twelve byte-sequence models. Each is written the way one reads it: the
// bytes of every class as ranges, the state table as rows of next states by
// class, and the character length per class. packModel() turns them into the
// four-bit tables at compile time and refuses, through static_assert, a model
// whose ranges leave a byte out or cover it twice, or whose rows lead to a
// state that does not exist.
#include "prober/engine/sequencerecognizer_p.h"

#include <cstddef>

namespace tevencodingprober {

namespace {

struct ByteRange {
    quint8 first;
    quint8 last;
    quint8 byteClass;
};

constexpr quint32 EntriesPerWord = 8;
constexpr quint32 EntryBits = 4;
constexpr quint32 MaxEntry = 15;

template<std::size_t Entries> struct PackedNibbles {
    quint32 words[(Entries + EntriesPerWord - 1) / EntriesPerWord] = {};

    constexpr bool set(std::size_t i, quint32 value)
    {
        words[i / EntriesPerWord] |= (value & MaxEntry) << (i % EntriesPerWord * EntryBits);
        return value <= MaxEntry;
    }
};

template<std::size_t Classes, std::size_t States> struct ModelTables {
    static constexpr quint32 classCount = Classes;
    PackedNibbles<256> byteClasses;
    PackedNibbles<States * Classes> transitions;
    quint32 charLengths[Classes] = {};
    bool valid = true;
};

// rows holds state 0 followed by states 3, 4, ...: the rows of Invalid (1)
// and Accepted (2) never change, so they are filled in here rather than
// written out for every model.
template<std::size_t Ranges, std::size_t Rows, std::size_t Classes>
constexpr ModelTables<Classes, Rows + 2> packModel(const ByteRange (&ranges)[Ranges],
                                                   const quint8 (&rows)[Rows][Classes],
                                                   const quint32 (&charLengths)[Classes])
{
    constexpr std::size_t states = Rows + 2;
    static_assert(Classes <= MaxEntry + 1 && states <= MaxEntry + 1, "too big for four bits");
    ModelTables<Classes, states> t;

    bool covered[256] = {};
    for (const ByteRange &range : ranges) {
        if (range.first > range.last || range.byteClass >= Classes)
            t.valid = false;
        for (unsigned b = range.first; b <= range.last; ++b) {
            if (covered[b])
                t.valid = false;
            covered[b] = true;
            t.byteClasses.set(b, range.byteClass);
        }
    }
    for (bool c : covered)
        t.valid = t.valid && c;

    for (std::size_t s = 0; s < states; ++s) {
        for (std::size_t c = 0; c < Classes; ++c) {
            quint32 next = s;
            if (s == SequenceRecognizer::Initial)
                next = rows[0][c];
            else if (s > SequenceRecognizer::Accepted)
                next = rows[s - 2][c];
            t.valid = t.valid && next < states && t.transitions.set(s * Classes + c, next);
        }
    }

    for (std::size_t c = 0; c < Classes; ++c)
        t.charLengths[c] = charLengths[c];
    return t;
}

constexpr NibbleTable fourBitTable(const quint32 *words)
{
    return NibbleTable {3, 7, 2, 15, words};
}

template<std::size_t Classes, std::size_t States>
constexpr ByteSequenceModel modelFrom(const ModelTables<Classes, States> &t, const char *name)
{
    return ByteSequenceModel {fourBitTable(t.byteClasses.words), t.classCount,
                              fourBitTable(t.transitions.words), t.charLengths, name};
}

// clang-format off

// Big5 -----------------------------------------------------------------------

constexpr ByteRange big5Classes[] = {
    {0x0E, 0x0F, 0}, {0x1B, 0x1B, 0}, {0xFF, 0xFF, 0},
    {0x00, 0x0D, 1}, {0x10, 0x1A, 1}, {0x1C, 0x3F, 1}, {0x7F, 0x7F, 1},
    {0x40, 0x7E, 2},
    {0xA1, 0xFE, 3},
    {0x80, 0xA0, 4},
};
constexpr quint8 big5States[][5] = {
    //        c0 c1 c2 c3 c4
    /* 0 */ {1, 0, 0, 3, 1},
    /* 3 */ {1, 1, 0, 0, 0},
};
constexpr quint32 big5CharLengths[] = {0, 1, 1, 2, 0};
constexpr auto big5 = packModel(big5Classes, big5States, big5CharLengths);
static_assert(big5.valid, "Big5 model");

// EUC-JP ---------------------------------------------------------------------

constexpr ByteRange eucJpClasses[] = {
    {0xE0, 0xFE, 0},
    {0x8E, 0x8E, 1},
    {0xA1, 0xDF, 2},
    {0x8F, 0x8F, 3},
    {0x00, 0x0D, 4}, {0x10, 0x1A, 4}, {0x1C, 0x7F, 4},
    {0x0E, 0x0F, 5}, {0x1B, 0x1B, 5}, {0x80, 0x8D, 5}, {0x90, 0xA0, 5}, {0xFF, 0xFF, 5},
};
constexpr quint8 eucJpStates[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {3, 4, 3, 5, 0, 1},
    /* 3 */ {0, 1, 0, 1, 1, 1},
    /* 4 */ {1, 1, 0, 1, 1, 1},
    /* 5 */ {3, 1, 3, 1, 1, 1},
};
constexpr quint32 eucJpCharLengths[] = {2, 2, 2, 3, 1, 0};
constexpr auto eucJp = packModel(eucJpClasses, eucJpStates, eucJpCharLengths);
static_assert(eucJp.valid, "EUC-JP model");

// EUC-KR ---------------------------------------------------------------------

constexpr ByteRange eucKrClasses[] = {
    {0x0E, 0x0F, 0}, {0x1B, 0x1B, 0}, {0x80, 0xA0, 0}, {0xFF, 0xFF, 0},
    {0x00, 0x0D, 1}, {0x10, 0x1A, 1}, {0x1C, 0x7F, 1},
    {0xA1, 0xAC, 2}, {0xB0, 0xC8, 2}, {0xCA, 0xFE, 2},
    {0xAD, 0xAF, 3}, {0xC9, 0xC9, 3},
};
constexpr quint8 eucKrStates[][4] = {
    //        c0 c1 c2 c3
    /* 0 */ {1, 0, 3, 1},
    /* 3 */ {1, 1, 0, 0},
};
constexpr quint32 eucKrCharLengths[] = {0, 1, 2, 0};
constexpr auto eucKr = packModel(eucKrClasses, eucKrStates, eucKrCharLengths);
static_assert(eucKr.valid, "EUC-KR model");

// GB18030: a four-byte sequence (lead, digit, lead, digit) is Accepted -------

constexpr ByteRange gb18030Classes[] = {
    {0x0E, 0x0F, 0}, {0x1B, 0x1B, 0}, {0xFF, 0xFF, 0},
    {0x00, 0x0D, 1}, {0x10, 0x1A, 1}, {0x1C, 0x2F, 1}, {0x3A, 0x3F, 1},
    {0x40, 0x7E, 2},
    {0x30, 0x39, 3},
    {0x7F, 0x7F, 4},
    {0x80, 0x80, 5},
    {0x81, 0xFE, 6},
};
constexpr quint8 gb18030States[][7] = {
    //        c0 c1 c2 c3 c4 c5 c6
    /* 0 */ {1, 0, 0, 0, 0, 0, 3},
    /* 3 */ {1, 1, 0, 4, 1, 0, 0},
    /* 4 */ {1, 1, 1, 1, 1, 1, 5},
    /* 5 */ {1, 1, 1, 2, 1, 1, 1},
};
constexpr quint32 gb18030CharLengths[] = {0, 1, 1, 1, 1, 1, 2};
constexpr auto gb18030 = packModel(gb18030Classes, gb18030States, gb18030CharLengths);
static_assert(gb18030.valid, "GB18030 model");

// Shift_JIS: class 5 has no bytes ------------------------------------------

constexpr ByteRange shiftJisClasses[] = {
    {0x0E, 0x0F, 0}, {0x1B, 0x1B, 0}, {0xFD, 0xFF, 0},
    {0x00, 0x0D, 1}, {0x10, 0x1A, 1}, {0x1C, 0x3F, 1}, {0x7F, 0x7F, 1},
    {0x40, 0x7E, 2}, {0xA0, 0xDF, 2},
    {0x80, 0x9F, 3}, {0xE0, 0xEC, 3},
    {0xED, 0xFC, 4},
};
constexpr quint8 shiftJisStates[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {1, 0, 0, 3, 1, 1},
    /* 3 */ {1, 1, 0, 0, 0, 0},
};
constexpr quint32 shiftJisCharLengths[] = {0, 1, 1, 2, 0, 0};
constexpr auto shiftJis = packModel(shiftJisClasses, shiftJisStates, shiftJisCharLengths);
static_assert(shiftJis.valid, "Shift_JIS model");

// HZ-GB-2312: "~{" opens, an even number of bytes, "~}" closes; class 3 has
// no bytes -------------------------------------------------------------------

constexpr ByteRange hzGb2312Classes[] = {
    {0x01, 0x1A, 0}, {0x1C, 0x7A, 0}, {0x7C, 0x7C, 0}, {0x7F, 0x7F, 0},
    {0x00, 0x00, 1}, {0x1B, 0x1B, 1}, {0x80, 0xFF, 1},
    {0x7E, 0x7E, 2},
    {0x7B, 0x7B, 4},
    {0x7D, 0x7D, 5},
};
constexpr quint8 hzGb2312States[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {0, 1, 3, 0, 0, 0},
    /* 3 */ {1, 1, 0, 0, 4, 1},
    /* 4 */ {5, 1, 6, 1, 5, 5},
    /* 5 */ {4, 1, 4, 1, 4, 4},
    /* 6 */ {4, 1, 4, 1, 4, 2},
};
constexpr quint32 hzGb2312CharLengths[] = {0, 0, 0, 0, 0, 0};
constexpr auto hzGb2312 = packModel(hzGb2312Classes, hzGb2312States, hzGb2312CharLengths);
static_assert(hzGb2312.valid, "HZ-GB-2312 model");

// ISO-2022-CN: the designations of GB 2312 (ESC $ ) A), CNS 11643 plane 1
// (ESC $ ) G) and plane 2 (ESC $ * H) prove it. ESC $ ) E, ISO-IR-165 of
// ISO-2022-CN-EXT, does not: Qt's codec cannot read it. ESC $ ) C belongs to
// ISO-2022-KR -----------------------------------------------------------------

constexpr ByteRange iso2022CnClasses[] = {
    {0x01, 0x1A, 0}, {0x1C, 0x23, 0}, {0x25, 0x28, 0}, {0x2B, 0x40, 0},
    {0x42, 0x46, 0}, {0x49, 0x7F, 0},
    {0x1B, 0x1B, 1},
    {0x00, 0x00, 2}, {0x80, 0xFF, 2},
    {0x24, 0x24, 3},
    {0x29, 0x29, 4},
    {0x2A, 0x2A, 5},
    {0x41, 0x41, 6}, {0x47, 0x47, 6},
    {0x48, 0x48, 7},
};
constexpr quint8 iso2022CnStates[][8] = {
    //        c0 c1 c2 c3 c4 c5 c6 c7
    /* 0 */ {0, 3, 1, 0, 0, 0, 0, 0},
    /* 3 */ {1, 1, 1, 4, 1, 1, 1, 1}, // ESC
    /* 4 */ {1, 1, 1, 1, 5, 6, 1, 1}, // ESC $
    /* 5 */ {1, 1, 1, 1, 1, 1, 2, 1}, // ESC $ )
    /* 6 */ {1, 1, 1, 1, 1, 1, 1, 2}, // ESC $ *
};
constexpr quint32 iso2022CnCharLengths[] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr auto iso2022Cn = packModel(iso2022CnClasses, iso2022CnStates, iso2022CnCharLengths);
static_assert(iso2022Cn.valid, "ISO-2022-CN model");

// ISO-2022-JP ----------------------------------------------------------------

constexpr ByteRange iso2022JpClasses[] = {
    {0x01, 0x0D, 0}, {0x10, 0x1A, 0}, {0x1C, 0x23, 0}, {0x25, 0x27, 0}, {0x29, 0x3F, 0},
    {0x41, 0x41, 0}, {0x43, 0x43, 0}, {0x45, 0x48, 0}, {0x4B, 0x7F, 0},
    {0x1B, 0x1B, 1},
    {0x00, 0x00, 2}, {0x0E, 0x0F, 2}, {0x80, 0xFF, 2},
    {0x28, 0x28, 3},
    {0x42, 0x42, 4},
    {0x4A, 0x4A, 5},
    {0x40, 0x40, 6},
    {0x24, 0x24, 7},
    {0x44, 0x44, 8},
    {0x49, 0x49, 9},
};
constexpr quint8 iso2022JpStates[][10] = {
    //        c0 c1 c2 c3 c4 c5 c6 c7 c8 c9
    /* 0 */ {0, 3, 1, 0, 0, 0, 0, 0, 0, 0},
    /* 3 */ {1, 1, 1, 5, 1, 1, 1, 4, 1, 1},
    /* 4 */ {1, 1, 1, 6, 2, 1, 2, 1, 1, 1},
    /* 5 */ {1, 1, 1, 1, 2, 2, 1, 1, 1, 2},
    /* 6 */ {1, 1, 1, 1, 1, 1, 1, 1, 2, 1},
};
constexpr quint32 iso2022JpCharLengths[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr auto iso2022Jp = packModel(iso2022JpClasses, iso2022JpStates, iso2022JpCharLengths);
static_assert(iso2022Jp.valid, "ISO-2022-JP model");

// ISO-2022-KR ----------------------------------------------------------------

constexpr ByteRange iso2022KrClasses[] = {
    {0x01, 0x1A, 0}, {0x1C, 0x23, 0}, {0x25, 0x28, 0}, {0x2A, 0x42, 0}, {0x44, 0x7F, 0},
    {0x1B, 0x1B, 1},
    {0x00, 0x00, 2}, {0x80, 0xFF, 2},
    {0x24, 0x24, 3},
    {0x29, 0x29, 4},
    {0x43, 0x43, 5},
};
constexpr quint8 iso2022KrStates[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {0, 3, 1, 0, 0, 0},
    /* 3 */ {1, 1, 1, 4, 1, 1},
    /* 4 */ {1, 1, 1, 1, 5, 1},
    /* 5 */ {1, 1, 1, 1, 1, 2},
};
constexpr quint32 iso2022KrCharLengths[] = {0, 0, 0, 0, 0, 0};
constexpr auto iso2022Kr = packModel(iso2022KrClasses, iso2022KrStates, iso2022KrCharLengths);
static_assert(iso2022Kr.valid, "ISO-2022-KR model");

// UTF-8 ----------------------------------------------------------------------
// Lenient where leniency excludes no valid text: the old five- and six-byte
// forms, F4 90-BF and F5-F7 pass. After F0 (state 8) 88-9F (class 4) continues
// like A0-BF (class 5): F0 90-9F begins every character from U+10000 to
// U+1FFFF, emoji among them, and class 4 cannot be split because four bits
// leave no room for a seventeenth class. So the overlong F0 88-8F passes too;
// F0 80-87 stays invalid. The model never accepts; it only excludes.

constexpr ByteRange utf8Classes[] = {
    {0x0E, 0x0F, 0}, {0x1B, 0x1B, 0}, {0xC0, 0xC1, 0}, {0xFE, 0xFF, 0},
    {0x00, 0x0D, 1}, {0x10, 0x1A, 1}, {0x1C, 0x7F, 1},
    {0x80, 0x83, 2},
    {0x84, 0x87, 3},
    {0x88, 0x9F, 4},
    {0xA0, 0xBF, 5},
    {0xC2, 0xDF, 6},
    {0xE0, 0xE0, 7},
    {0xE1, 0xEC, 8}, {0xEE, 0xEF, 8},
    {0xED, 0xED, 9},
    {0xF0, 0xF0, 10},
    {0xF1, 0xF7, 11},
    {0xF8, 0xF8, 12},
    {0xF9, 0xFB, 13},
    {0xFC, 0xFC, 14},
    {0xFD, 0xFD, 15},
};
constexpr quint8 utf8States[][16] = {
    //        c0 c1 c2 c3 c4 c5 c6  c7  c8 c9  c10 c11 c12 c13 c14 c15
    /* 0 */ {1, 0, 1, 1, 1, 1, 12, 10, 9, 11, 8, 7, 6, 5, 4, 3},
    /* 3 */ {1, 1, 5, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 4 */ {1, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 5 */ {1, 1, 7, 7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 6 */ {1, 1, 1, 1, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 7 */ {1, 1, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 8 */ {1, 1, 1, 1, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 9 */ {1, 1, 12, 12, 12, 12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 10 */ {1, 1, 1, 1, 1, 12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 11 */ {1, 1, 12, 12, 12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 12 */ {1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};
constexpr quint32 utf8CharLengths[] = {0, 1, 0, 0, 0, 0, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6};
constexpr auto utf8 = packModel(utf8Classes, utf8States, utf8CharLengths);
static_assert(utf8.valid, "UTF-8 model");

// UTF-16: both byte orders share one class layout. The only way to Accepted
// is the byte-order mark at the start of the data ---------------------------

constexpr ByteRange utf16Classes[] = {
    {0x00, 0x09, 0}, {0x0B, 0x0C, 0}, {0x0E, 0x1A, 0}, {0x1C, 0x28, 0}, {0x2E, 0xFD, 0},
    {0x0A, 0x0A, 1},
    {0x0D, 0x0D, 2},
    {0x1B, 0x1B, 3}, {0x29, 0x2D, 3},
    {0xFE, 0xFE, 4},
    {0xFF, 0xFF, 5},
};
constexpr quint8 utf16BeStates[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {5, 7, 7, 1, 4, 3},
    /* 3 */ {6, 6, 6, 6, 1, 1},
    /* 4 */ {6, 6, 6, 6, 6, 2},
    /* 5 */ {6, 6, 6, 6, 6, 6},
    /* 6 */ {5, 7, 7, 1, 5, 8},
    /* 7 */ {6, 6, 1, 6, 6, 6},
    /* 8 */ {6, 6, 6, 6, 1, 1},
};
constexpr quint32 utf16BeCharLengths[] = {2, 2, 2, 0, 2, 2};
constexpr auto utf16Be = packModel(utf16Classes, utf16BeStates, utf16BeCharLengths);
static_assert(utf16Be.valid, "UTF-16BE model");

constexpr quint8 utf16LeStates[][6] = {
    //        c0 c1 c2 c3 c4 c5
    /* 0 */ {6, 6, 7, 6, 4, 3},
    /* 3 */ {5, 5, 5, 1, 2, 1},
    /* 4 */ {5, 5, 5, 1, 5, 1},
    /* 5 */ {6, 6, 7, 6, 8, 8},
    /* 6 */ {5, 5, 5, 1, 5, 5},
    /* 7 */ {5, 1, 1, 1, 5, 5},
    /* 8 */ {5, 5, 5, 1, 5, 1},
};
constexpr quint32 utf16LeCharLengths[] = {2, 2, 2, 2, 2, 2};
constexpr auto utf16Le = packModel(utf16Classes, utf16LeStates, utf16LeCharLengths);
static_assert(utf16Le.valid, "UTF-16LE model");

// clang-format on

} // namespace

const ByteSequenceModel big5Model = modelFrom(big5, "Big5");
const ByteSequenceModel eucJpModel = modelFrom(eucJp, "EUC-JP");
const ByteSequenceModel eucKrModel = modelFrom(eucKr, "EUC-KR");
const ByteSequenceModel gb18030Model = modelFrom(gb18030, "GB18030");
const ByteSequenceModel shiftJisModel = modelFrom(shiftJis, "Shift_JIS");

const ByteSequenceModel hzGb2312Model = modelFrom(hzGb2312, "HZ-GB-2312");
const ByteSequenceModel iso2022CnModel = modelFrom(iso2022Cn, "ISO-2022-CN");
const ByteSequenceModel iso2022JpModel = modelFrom(iso2022Jp, "ISO-2022-JP");
const ByteSequenceModel iso2022KrModel = modelFrom(iso2022Kr, "ISO-2022-KR");

const ByteSequenceModel utf8Model = modelFrom(utf8, "UTF-8");
const ByteSequenceModel utf16LeModel = modelFrom(utf16Le, "UTF-16LE");
const ByteSequenceModel utf16BeModel = modelFrom(utf16Be, "UTF-16BE");

} // namespace tevencodingprober
