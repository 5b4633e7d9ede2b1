// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Base64 (RFC 4648 alphabet, "=" padding) for MIME bodies and RFC 2047 "B".
#include "codecs/base64codec_p.h"

#include "codecs/base64simd_p.h"
#include "codecs/codecutil_p.h"

#include <QtCore/QtEndian>

#include <array>
#include <cstring>

namespace Palvo {

namespace {

constexpr char base64Alphabet[]
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The extra one is the terminating NUL, so a dropped or doubled character stops the build.
static_assert(sizeof(base64Alphabet) == 64 + 1);

// 4-character groups per "base64" line: 76 characters.
constexpr int groupsPerLine = 19;

// The 6-bit value of each alphabet character; 64 marks any other byte.
constexpr std::array<quint8, 128> makeDecodeTable()
{
    std::array<quint8, 128> table {};
    // Value-initialized entries would be 0, which is the value of "A", so every foreign byte would
    // decode as data.
    for (auto &entry : table)
        entry = 64;
    for (int i = 0; i < 64; ++i)
        table[size_t(base64Alphabet[i])] = quint8(i);
    return table;
}
constexpr std::array<quint8, 128> base64DecodeTable = makeDecodeTable();

// Group fast paths. Encoding looks up two characters per 12 bits; decoding
// ORs four pre-shifted 6-bit values, where any byte outside the alphabet
// (also "=" and bytes >= 0x80) sets a bit above the 24 data bits and sends
// the group to the byte-wise path.
// Two characters as they lie in memory: the first at the lower address.
struct CharPair {
    quint16 v;
};
constexpr std::array<CharPair, 4096> makePairTable()
{
    // The upper six bits of an index choose the first character and the lower six the second:
    // index 0x4D6 splits into 19 and 22 and holds "TW".
    std::array<CharPair, 4096> table {};
    for (int i = 0; i < 4096; ++i) {
        const quint16 first = quint8(base64Alphabet[i >> 6]);
        const quint16 second = quint8(base64Alphabet[i & 0x3F]);
        table[size_t(i)].v = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? quint16(first | second << 8)
                                                             : quint16(first << 8 | second);
    }
    return table;
}
constexpr std::array<CharPair, 4096> base64PairTable = makePairTable();

constexpr quint32 notInAlphabet = 0x01000000;

constexpr std::array<quint32, 256> makeShiftedTable(int shift)
{
    std::array<quint32, 256> table {};
    for (int c = 0; c < 256; ++c) {
        // The decode table ends at 127, so higher bytes must not index it.
        const quint8 v = c < 128 ? base64DecodeTable[size_t(c)] : 64;
        table[size_t(c)] = v < 64 ? quint32(v) << shift : notInAlphabet;
    }
    return table;
}
constexpr std::array<quint32, 256> decode0 = makeShiftedTable(18);
constexpr std::array<quint32, 256> decode1 = makeShiftedTable(12);
constexpr std::array<quint32, 256> decode2 = makeShiftedTable(6);
constexpr std::array<quint32, 256> decode3 = makeShiftedTable(0);

} // namespace

// ---------------------------------------------------------------- codecs

int Base64Codec::maxEncodedSizeFor(int insize, NewlineType newline) const
{
    const qint64 n = insize;
    const qint64 lineBreak = newline == CrLf ? 2 : 1;
    // A full line takes 57 input bytes, and the added one covers the break that complete() writes,
    // even after empty input. 58 bytes with CrLf give 2 * 2 + 20 * 4 = 84: lines of 76 and 4
    // characters, each with its break.
    return saturatedSize(((n + 2) / 57 + 1) * lineBreak + ((n + 2) / 3) * 4);
}

int Base64Codec::maxDecodedSizeFor(int insize, NewlineType newline) const
{
    const qint64 n = insize;
    // A partial group counts as a whole one: 5 characters reserve 6 bytes, or 12 with CrLf.
    return saturatedSize(((n + 3) / 4) * (newline == CrLf ? 6 : 3));
}

Encoder *Base64Codec::makeEncoder(NewlineType newline) const
{
    return new Base64Encoder(newline);
}

// Rfc2047BEncodingCodec inherits this, so both codecs decode alike and "b" input may contain line
// breaks too.
Decoder *Base64Codec::makeDecoder(NewlineType newline) const
{
    return new Base64Decoder(newline);
}

int Rfc2047BEncodingCodec::maxEncodedSizeFor(int insize, NewlineType) const
{
    return saturatedSize(((qint64(insize) + 2) / 3) * 4);
}

int Rfc2047BEncodingCodec::maxDecodedSizeFor(int insize, NewlineType) const
{
    return saturatedSize(((qint64(insize) + 3) / 4) * 3);
}

Encoder *Rfc2047BEncodingCodec::makeEncoder(NewlineType newline) const
{
    return new Rfc2047BEncodingEncoder(newline);
}

// ---------------------------------------------------------------- encoder

// Converts whole 3-byte groups while they and their line breaks fit into the
// output, exactly as the byte-wise path would write them. Requires step 0 and
// an empty output buffer.
void Base64Encoder::encodeGroups(const char *&scursor, const char *const send, char *&dcursor,
                                 const char *const dend)
{
    Base64EncodeState &s = m_state;
    const qptrdiff lineBreak = newline() == Codec::CrLf ? 2 : 1;
    const uchar *in = reinterpret_cast<const uchar *>(scursor);
    const uchar *const inEnd = reinterpret_cast<const uchar *>(send);
    char *out = dcursor;
    const Base64Kernels *const kernels = base64Kernels();
    for (;;) {
        // The kernel starts every line with a break, so it may run only when the current line is
        // full. It writes nothing but full lines, so groupsOnLine remains correct without an
        // update.
        if (m_lineBreaks && s.groupsOnLine >= groupsPerLine && kernels)
            kernels->encodeLines(in, inEnd, out, dend, lineBreak == 2);
        qptrdiff groups = (inEnd - in) / 3;
        qptrdiff room = dend - out;
        if (groups == 0)
            break;
        if (m_lineBreaks) {
            if (s.groupsOnLine >= groupsPerLine) {
                // A break is written only together with a group after it. With less room nothing
                // is written here, and encode() goes on byte by byte through the output buffer.
                if (room < lineBreak + 4)
                    break;
                if (lineBreak == 2)
                    *out++ = '\r';
                *out++ = '\n';
                room -= lineBreak;
                s.groupsOnLine = 0;
            }
            groups = qMin<qptrdiff>(groups, groupsPerLine - s.groupsOnLine);
        }
        groups = qMin(groups, room / 4);
        if (groups == 0)
            break;
        // Counted before the kernel runs, because encodeBlocks lowers groups to what it leaves
        // over. The kernel and the loops below together write exactly the number counted here.
        if (m_lineBreaks)
            s.groupsOnLine += int(groups);
        if (kernels)
            kernels->encodeBlocks(in, inEnd, groups, out);
        const uchar *const end = in + groups * 3;
        // Two groups per step from one 8-byte load, while 8 bytes are readable.
        while (end - in >= 6 && inEnd - in >= 8) {
            quint64 v;
            std::memcpy(&v, in, 8);
            // Brings the first input byte to the top, so that the shifts below take bits 63 to 16
            // in four 12-bit pieces. The last two bytes loaded are not used and are read again
            // later.
            v = qFromBigEndian(v);
            const quint64 chars = quint64(base64PairTable[(v >> 52) & 0xFFF].v)
                | quint64(base64PairTable[(v >> 40) & 0xFFF].v) << 16
                | quint64(base64PairTable[(v >> 28) & 0xFFF].v) << 32
                | quint64(base64PairTable[(v >> 16) & 0xFFF].v) << 48;
            std::memcpy(out, &chars, 8);
            in += 6;
            out += 8;
        }
        while (in != end) {
            // "Man" gives 0x4D616E, whose halves 0x4D6 and 0x16E look up "TW" and "Fu".
            const quint32 v = quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
            std::memcpy(out, &base64PairTable[v >> 12].v, 2);
            std::memcpy(out + 2, &base64PairTable[v & 0xFFF].v, 2);
            in += 3;
            out += 4;
        }
    }
    scursor = reinterpret_cast<const char *>(in);
    dcursor = out;
}

// Returns true once all input is consumed, even if some characters still wait in the output
// buffer; the next encode() or complete() flushes them before it writes anything else.
bool Base64Encoder::encode(const char *&scursor, const char *const send, char *&dcursor,
                           const char *const dend)
{
    Base64EncodeState &s = m_state;
    if (s.completing)
        return true;
    while (scursor != send && dcursor != dend) {
        // Older characters must leave first, since encodeGroups() writes straight to the output
        // and would overtake them.
        if (!flushOutputBuffer(dcursor, dend))
            return scursor == send;
        if (s.step == 0) {
            // Without progress there are fewer than three bytes left or too little room for a
            // group, so one byte takes the slow path below, which moves step on.
            const char *const before = scursor;
            encodeGroups(scursor, send, dcursor, dend);
            if (scursor != before)
                continue;
        }
        const uchar c = uchar(*scursor++);
        // The break goes before the byte that starts a new line, so a full
        // last line gets its break only from complete().
        if (m_lineBreaks && s.step == 0 && s.groupsOnLine >= groupsPerLine) {
            writeCRLF(dcursor, dend);
            s.groupsOnLine = 0;
        }
        // For "Man", 0x4D writes "T" (19) and keeps 0x10; 0x61 completes 0x16 for "W" and keeps
        // 0x04; 0x6E completes 5 for "F" and writes its own low six bits, 46, as "u".
        switch (s.step) {
        case 0:
            write(base64Alphabet[c >> 2], dcursor, dend);
            s.pendingBits = quint8((c << 4) & 0x30);
            break;
        case 1:
            write(base64Alphabet[s.pendingBits | c >> 4], dcursor, dend);
            s.pendingBits = quint8((c << 2) & 0x3C);
            break;
        default:
            write(base64Alphabet[s.pendingBits | c >> 6], dcursor, dend);
            write(base64Alphabet[c & 0x3F], dcursor, dend);
            s.pendingBits = 0;
            if (m_lineBreaks)
                ++s.groupsOnLine;
            break;
        }
        s.step = (s.step + 1) % 3;
    }
    flushOutputBuffer(dcursor, dend);
    return scursor == send;
}

// Can be called again until it returns true: the tail is written once, guarded by completing, and
// later calls only flush. A single "M" leaves step 1 and pending bits 0x10, which end the text as
// "TQ=="; "Ma" ends as "TWE=".
bool Base64Encoder::completeGroup(char *&dcursor, const char *const dend, bool lineBreakAtEnd)
{
    Base64EncodeState &s = m_state;
    if (!s.completing) {
        // Failing here leaves completing unset, so the next call tries again and the tail is not
        // lost.
        if (!flushOutputBuffer(dcursor, dend))
            return false;
        s.completing = true;
        if (s.step != 0) {
            write(base64Alphabet[s.pendingBits], dcursor, dend);
            s.pendingBits = 0;
            write('=', dcursor, dend);
            if (s.step == 1)
                write('=', dcursor, dend);
        }
        if (lineBreakAtEnd)
            writeCRLF(dcursor, dend);
    }
    return flushOutputBuffer(dcursor, dend);
}

bool Base64Encoder::complete(char *&dcursor, const char *const dend)
{
    return completeGroup(dcursor, dend, m_lineBreaks);
}

// ---------------------------------------------------------------- decoder

bool Base64Decoder::decode(const char *&scursor, const char *const send, char *&dcursor,
                           const char *const dend)
{
    Base64DecodeState &s = m_state;
    while (dcursor != dend && scursor != send) {
        // The fast path is valid only at a group boundary, and after "=" the next alphabet
        // character has to reach the check below that ends decoding. The size tests also keep
        // inLast and outLast from pointing before their buffers.
        if (s.step == 0 && !s.sawPad && send - scursor >= 4 && dend - dcursor >= 3) {
            // Whole groups straight into the output while room allows.
            const uchar *in = reinterpret_cast<const uchar *>(scursor);
            uchar *out = reinterpret_cast<uchar *>(dcursor);
            const uchar *const inLast = reinterpret_cast<const uchar *>(send) - 4;
            const uchar *const outLast = reinterpret_cast<const uchar *>(dend) - 3;
            if (const Base64Kernels *const kernels = base64Kernels())
                kernels->decodeBlocks(in, inLast + 4, out, outLast + 3);
            while (in <= inLast && out <= outLast) {
                // "TWFu" has the values 19, 22, 5 and 46, which combine to 0x4D616E, the bytes of
                // "Man".
                const quint32 v = decode0[in[0]] | decode1[in[1]] | decode2[in[2]] | decode3[in[3]];
                // Nothing of this group has been written yet, so the byte-wise path can read it
                // again from its first character.
                if (v & notInAlphabet)
                    break;
                out[0] = uchar(v >> 16);
                out[1] = uchar(v >> 8);
                out[2] = uchar(v);
                in += 4;
                out += 3;
            }
            // Measured on the input, because a kernel may skip bytes between groups without
            // writing anything. With no progress the byte-wise path must take a character, or the
            // loop would never end.
            const bool progress = in != reinterpret_cast<const uchar *>(scursor);
            scursor = reinterpret_cast<const char *>(in);
            dcursor = reinterpret_cast<char *>(out);
            if (progress)
                continue;
        }
        // One free output byte is enough from here on, since a character completes at most one
        // byte.
        const uchar c = uchar(*scursor++);
        if (c >= 0x80)
            continue;
        const quint8 v = base64DecodeTable[c];
        // A byte that is neither in the alphabet nor "=" matches no branch and leaves step alone,
        // so a line break may fall inside a group.
        if (v < 64) {
            // Data after the padded end: decoding is over.
            if (s.sawPad)
                return true;
            // For "TWFu", 19 is kept as 0x4C; 22 completes 0x4D and keeps 0x60; 5 completes 0x61
            // and keeps 0x40; 46 completes 0x6E. The casts to quint8 drop the bits already
            // written.
            switch (s.step) {
            case 0:
                s.partialByte = quint8(v << 2);
                break;
            case 1:
                *dcursor++ = char(s.partialByte | v >> 4);
                s.partialByte = quint8(v << 4);
                break;
            case 2:
                *dcursor++ = char(s.partialByte | v >> 2);
                s.partialByte = quint8(v << 6);
                break;
            default:
                *dcursor++ = char(s.partialByte | v);
                s.partialByte = 0;
                break;
            }
            s.step = (s.step + 1) % 4;
        } else if (c == '=') {
            // Stays set across calls until reset(). In "TQ==" the first "=" comes at step 2 and
            // moves to step 3, so the second one leaves the loop; in "TWE=" the only one does. The
            // bits left in partialByte are never written.
            s.sawPad = true;
            // After two characters a second "=" may follow.
            if (s.step == 2)
                s.step = 3;
            else
                break;
        }
    }
    return scursor == send;
}

bool Base64Decoder::complete(char *&, const char *const)
{
    // decode() writes each byte as soon as it is complete, so nothing is held back. The bits of an
    // unfinished group are dropped without an error: a lone "T" decodes to nothing.
    return true;
}

} // namespace Palvo
