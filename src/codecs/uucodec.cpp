// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// uudecoding: the "begin" line, length-prefixed data lines, the "end" line.
#include "codecs/uucodec_p.h"

#include "codecs/codecutil_p.h"

namespace Palvo {

namespace {

// Decodes uuencoded text piecemeal. The decoder hands input to skipToBeginLine() until the newline
// of the "begin" line is passed, then decodes data lines until one starts with "end", after which
// all further input is swallowed. Everything it must remember sits in m_state, so input and output
// buffers may be cut at any byte.
constexpr char beginLine[] = "begin\n";
constexpr char endLine[] = "end";

// Data characters run from "!" to the grave accent, which stands for 0.
inline bool isDataChar(uchar c)
{
    return c >= 0x21 && c <= 0x60;
}

// The mask folds the grave accent to zero: 0x60 - 0x20 is 0x40, whose low six bits are clear.
// Callers check isDataChar() first.
inline quint8 dataValue(uchar c)
{
    return (c - 0x20) & 0x3F;
}

} // namespace

int UUCodec::maxEncodedSizeFor(int insize, NewlineType) const
{
    return insize;
}

int UUCodec::maxDecodedSizeFor(int insize, NewlineType newline) const
{
    // Each started group of four counts as three bytes, doubled for CRLF: 5 characters give 2
    // groups, so 6 or 12 bytes. The 64-bit sum keeps insize + 3 from overflowing.
    return saturatedSize(((qint64(insize) + 3) / 4) * (newline == CrLf ? 6 : 3));
}

Encoder *UUCodec::makeEncoder(NewlineType) const
{
    return nullptr;
}

Decoder *UUCodec::makeDecoder(NewlineType newline) const
{
    return new UUDecoder(newline);
}

// Matches "begin" anywhere (case-sensitively) and skips the mode and file
// name up to the end of that line.
void UUDecoder::skipToBeginLine(const char *&scursor, const char *const send)
{
    UUDecodeState &s = m_state;
    while (scursor != send) {
        const char c = *scursor++;
        if (c == beginLine[s.beginMatch]) {
            // At 5 only the newline can match, and beginSeen stops the mode and file name from
            // resetting the count.
            if (s.beginMatch == 5) {
                s.beginMatch = 0;
                s.atLineStart = true;
                return;
            }
            if (++s.beginMatch == 5)
                s.beginSeen = true;
        } else if (!s.beginSeen) {
            s.beginMatch = 0;
        }
    }
}

bool UUDecoder::decode(const char *&scursor, const char *const send, char *&dcursor,
                       const char *const dend)
{
    UUDecodeState &s = m_state;
    // beginSeen is set at the "n", so a non-zero beginMatch means the rest of that line is still
    // to be skipped, perhaps from an earlier call.
    if (!s.beginSeen || s.beginMatch != 0) {
        skipToBeginLine(scursor, send);
    } else if (s.endSeen) {
        scursor = send;
        return true;
    }
    while (dcursor != dend && scursor != send) {
        if (s.step == 0 && !s.atLineStart && s.endMatch == 0) {
            // Whole groups of four data characters whose three bytes are all
            // within the announced length, straight into the output.
            const char *const before = scursor;
            // The subtraction is done in int, so it goes negative in the filler instead of
            // wrapping.
            while (send - scursor >= 4 && dend - dcursor >= 3
                   && s.announcedLength - s.lineOutput >= 3) {
                const auto *const g = reinterpret_cast<const uchar *>(scursor);
                if (!isDataChar(g[0]) || !isDataChar(g[1]) || !isDataChar(g[2])
                    || !isDataChar(g[3]))
                    break;
                const quint32 v = quint32(dataValue(g[0])) << 18 | quint32(dataValue(g[1])) << 12
                    | quint32(dataValue(g[2])) << 6 | dataValue(g[3]);
                dcursor[0] = char(v >> 16);
                dcursor[1] = char(v >> 8);
                dcursor[2] = char(v);
                dcursor += 3;
                scursor += 4;
                s.lineOutput += 3;
            }
            // The group loop may have used up either buffer, so the outer condition must be tested
            // again before another byte is read.
            if (scursor != before)
                continue;
        }
        const uchar c = uchar(*scursor++);
        if (s.endMatch > 0) {
            if (c == uchar(endLine[s.endMatch])) {
                if (++s.endMatch == 3) {
                    s.endSeen = true;
                    scursor = send;
                    return true;
                }
                continue;
            }
            s.endMatch = 0;
        }
        if (s.atLineStart) {
            s.lineOutput = 0;
            s.atLineStart = false;
            if (c == 'e')
                s.endMatch = 1;
            else if (c > 0x60)
                continue;
            else if (c >= 0x21)
                s.announcedLength = (c - 0x20) & 0x3F;
            else if (c == '\n')
                s.atLineStart = true;
            continue;
        }
        if (c > 0x60)
            continue;
        if (c < 0x21) {
            if (c == '\n')
                s.atLineStart = true;
            continue;
        }
        // Positions beyond the announced length are the last group's filler:
        // decoded, counted, not written.
        const quint8 v = dataValue(c);
        // A pass writes at most one byte, so the loop's single check for output room suffices. For
        // "0V%T", values 16, 54, 5 and 52: 16 << 2 | 54 >> 4 is 67, "C", and the low bits carried
        // on give "a" and "t".
        switch (s.step) {
        case 0:
            s.partialByte = quint8(v << 2);
            break;
        case 1:
            if (s.lineOutput < s.announcedLength)
                *dcursor++ = char(s.partialByte | v >> 4);
            ++s.lineOutput;
            s.partialByte = quint8(v << 4);
            break;
        case 2:
            if (s.lineOutput < s.announcedLength)
                *dcursor++ = char(s.partialByte | v >> 2);
            ++s.lineOutput;
            s.partialByte = quint8(v << 6);
            break;
        default:
            if (s.lineOutput < s.announcedLength)
                *dcursor++ = char(s.partialByte | v);
            ++s.lineOutput;
            s.partialByte = 0;
            break;
        }
        s.step = (s.step + 1) % 4;
    }
    // False means the output filled up with input left: call again with more room.
    return scursor == send;
}

bool UUDecoder::complete(char *&, const char *const)
{
    // Finished bytes are written at once, so nothing is pending but the bits of an incomplete
    // group, which are dropped.
    return true;
}

} // namespace Palvo
