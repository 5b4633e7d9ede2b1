// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_BASE64CODEC_P_H
#define PALVO_BASE64CODEC_P_H

#include <palvo/codecs.h>

namespace Palvo {

// "base64": RFC 2045 6.8 body encoding, lines of 76 characters.
class Base64Codec : public Codec
{
public:
    Base64Codec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "base64"; }
};

// "b": the RFC 2047 4.1 "B" encoding, one unbroken run without line breaks.
class Rfc2047BEncodingCodec : public Base64Codec
{
public:
    Rfc2047BEncodingCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    const char *name() const override { return "b"; }
};

// What a Base64 encoder carries between calls.
struct Base64EncodeState {
    int step = 0; // position of the next input byte in its 3-byte group
    int groupsOnLine = 0; // 4-character groups on the current line ("base64" only)
    quint8 pendingBits = 0; // low bits of the previous byte, shifted into place
    bool completing = false; // complete() has started; input is ignored
};

class Base64Encoder : public Encoder
{
public:
    explicit Base64Encoder(Codec::NewlineType newline)
        : Base64Encoder(newline, true)
    { }
    bool encode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

protected:
    Base64Encoder(Codec::NewlineType newline, bool lineBreaks)
        : Encoder(newline)
        , m_lineBreaks(lineBreaks)
    { }

private:
    bool completeGroup(char *&dcursor, const char *const dend, bool lineBreakAtEnd);
    void encodeGroups(const char *&scursor, const char *const send, char *&dcursor,
                      const char *const dend);

    Base64EncodeState m_state;
    const bool m_lineBreaks; // "base64" breaks lines and ends with one; "b" never
};

class Rfc2047BEncodingEncoder : public Base64Encoder
{
public:
    explicit Rfc2047BEncodingEncoder(Codec::NewlineType newline)
        : Base64Encoder(newline, false)
    { }
};

// What a Base64 decoder carries between calls.
struct Base64DecodeState {
    int step = 0; // position of the next alphabet character in its group
    quint8 partialByte = 0; // high bits of the next output byte
    bool sawPad = false; // "=" seen: the next alphabet character ends decoding
};

class Base64Decoder : public Decoder
{
public:
    explicit Base64Decoder(Codec::NewlineType newline)
        : Decoder(newline)
    { }
    // Makes the decoder behave as a new one of its codec, for callers that
    // decode many short texts and would otherwise make a decoder for each.
    void reset() { m_state = Base64DecodeState(); }
    bool decode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

private:
    Base64DecodeState m_state;
};

} // namespace Palvo

#endif // PALVO_BASE64CODEC_P_H
