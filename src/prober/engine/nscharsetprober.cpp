// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nscharsetprober_p.h"

#include <array>
#include <cstring>
#include <new>

namespace tevencodingprober {

namespace {

// What the filters make of each byte value. Both skip over the letters and
// high bytes of a word in a loop of their own, with one branch per byte
// that only mispredicts where the word ends; testing each byte for high,
// letter and bracket costs more branches, and mispredicts on words that
// mix ASCII letters and high bytes.
enum ByteKind : quint8 {
    AsciiLetter = 1,
    HighByte = 2,
    OpeningBracket = 4,
    ClosingBracket = 8,
    OtherByte = 16,
};

constexpr std::array<quint8, 256> makeByteKinds()
{
    std::array<quint8, 256> kinds {};
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80)
            kinds[b] = HighByte;
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            kinds[b] = AsciiLetter;
        else if (b == '<')
            kinds[b] = OpeningBracket;
        else if (b == '>')
            kinds[b] = ClosingBracket;
        else
            kinds[b] = OtherByte;
    }
    return kinds;
}

constexpr std::array<quint8, 256> byteKinds = makeByteKinds();

inline quint8 kindAt(const char *input, quint32 p)
{
    return byteKinds[static_cast<uchar>(input[p])];
}

inline bool isWordKind(quint8 kind)
{
    return kind & (AsciiLetter | HighByte);
}

// Appends input[from, to) and, if asked, a space. The callers only append
// segments that end before a delimiter they drop, so the output can never
// outgrow the input.
inline void appendSegment(char *out, quint32 *outLength, const char *input, quint32 from,
                          quint32 to, bool withSpace)
{
    std::memcpy(out + *outLength, input + from, to - from);
    *outLength += to - from;
    if (withSpace)
        out[(*outLength)++] = ' ';
}

bool allocateOutput(quint32 length, char **output, quint32 *outputLength)
{
    *outputLength = 0;
    *output = new (std::nothrow) char[length];
    return *output != nullptr;
}

} // namespace

nsCharSetProber::~nsCharSetProber() = default;

bool nsCharSetProber::filterHighByteWords(const char *input, quint32 length, char **output,
                                          quint32 *outputLength)
{
    if (!allocateOutput(length, output, outputLength))
        return false;
    char *out = *output;
    quint32 p = 0;
    while (p < length) {
        // A word: letters and high bytes up to the next other byte.
        const quint32 start = p;
        quint8 kinds = 0;
        for (quint8 kind; p < length && isWordKind(kind = kindAt(input, p)); ++p)
            kinds |= kind;
        if (kinds & HighByte)
            appendSegment(out, outputLength, input, start, p, p < length);
        ++p; // the byte that ended the word
    }
    return true;
}

bool nsCharSetProber::filterOutMarkup(const char *input, quint32 length, char **output,
                                      quint32 *outputLength)
{
    if (!allocateOutput(length, output, outputLength))
        return false;
    char *out = *output;
    quint32 segmentStart = 0;
    bool insideTag = false;
    for (quint32 p = 0; p < length; ++p) {
        quint8 kind;
        while (isWordKind(kind = kindAt(input, p))) {
            if (++p == length) {
                if (!insideTag)
                    appendSegment(out, outputLength, input, segmentStart, length, false);
                return true;
            }
        }
        if (kind == OpeningBracket) {
            insideTag = true;
            segmentStart = p + 1;
            continue;
        }
        if (kind == ClosingBracket)
            insideTag = false;
        if (p > segmentStart && !insideTag)
            appendSegment(out, outputLength, input, segmentStart, p, true);
        segmentStart = p + 1;
    }
    if (segmentStart < length && !insideTag)
        appendSegment(out, outputLength, input, segmentStart, length, false);
    return true;
}

} // namespace tevencodingprober
