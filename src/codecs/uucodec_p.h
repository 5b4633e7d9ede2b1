// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_UUCODEC_P_H
#define PALVO_UUCODEC_P_H

#include <palvo/codecs.h>

namespace Palvo {

// "x-uuencode": decoding only; makeEncoder() returns null.
class UUCodec : public Codec
{
public:
    UUCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "x-uuencode"; }
};

// What a uudecoder carries between calls.
struct UUDecodeState {
    int step = 0; // position in the 4-character group; kept across lines
    quint8 announcedLength = 0; // bytes the line's length character announces
    quint8 lineOutput = 0; // output positions of the line used so far
    quint8 partialByte = 0; // high bits of the next output byte
    bool atLineStart = true; // the next byte is the first of a line
    bool beginSeen = false; // "begin" has been matched
    quint8 beginMatch = 0; // characters of "begin\n" matched, 0..5
    bool endSeen = false; // the "end" line has been read; input is ignored
    quint8 endMatch = 0; // characters of "end" matched from a line start
};

class UUDecoder : public Decoder
{
public:
    explicit UUDecoder(Codec::NewlineType newline)
        : Decoder(newline)
    { }
    bool decode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

private:
    void skipToBeginLine(const char *&scursor, const char *const send);

    UUDecodeState m_state;
};

} // namespace Palvo

#endif // PALVO_UUCODEC_P_H
