#include "prober/engine/nscharsetprober_p.h"

#include <cstring>
#include <new>

namespace tevencodingprober {

namespace {

inline bool isHighByte(uchar b)
{
    return b >= 0x80;
}

inline bool isAsciiLetter(uchar b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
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
    quint32 segmentStart = 0;
    bool hasHighByte = false;
    for (quint32 p = 0; p < length; ++p) {
        const uchar b = static_cast<uchar>(input[p]);
        if (isHighByte(b)) {
            hasHighByte = true;
        } else if (!isAsciiLetter(b)) {
            if (hasHighByte && p > segmentStart) {
                appendSegment(out, outputLength, input, segmentStart, p, true);
                hasHighByte = false;
            }
            segmentStart = p + 1;
        }
    }
    if (hasHighByte && segmentStart < length)
        appendSegment(out, outputLength, input, segmentStart, length, false);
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
        const uchar b = static_cast<uchar>(input[p]);
        if (b == '<') {
            insideTag = true;
            segmentStart = p + 1;
            continue;
        }
        if (b == '>')
            insideTag = false;
        else if (isHighByte(b) || isAsciiLetter(b))
            continue;
        if (p > segmentStart && !insideTag)
            appendSegment(out, outputLength, input, segmentStart, p, true);
        segmentStart = p + 1;
    }
    if (segmentStart < length && !insideTag)
        appendSegment(out, outputLength, input, segmentStart, length, false);
    return true;
}

} // namespace tevencodingprober
