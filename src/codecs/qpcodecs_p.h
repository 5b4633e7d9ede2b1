// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_QPCODECS_P_H
#define PALVO_QPCODECS_P_H

#include "codecs/simd_p.h"

#include <palvo/codecs.h>

#include <QtCore/QtGlobal>

namespace Palvo {

// The widest instructions this family's encoders and decoders use: by
// default the best the CPU has. The baseline, sse2 on x86-64 and portable
// elsewhere, is always available; above it come ssse3, avx2 and avx512vbmi2.
using QpPath = SimdPath;
#ifdef __SSE2__
constexpr QpPath qpBaselinePath = SimdPath::Sse2;
#else
constexpr QpPath qpBaselinePath = SimdPath::Portable;
#endif
bool qpPathAvailable(QpPath path);
// For tests and benchmarks only, to reach the paths below the best one:
// caps the paths at @p path; false, changing nothing, if the CPU lacks it.
bool setQpPath(QpPath path);
// The best path the CPU has, and the one in use.
QpPath bestQpPath();
QpPath qpPath();

// "quoted-printable": RFC 2045 6.7.
class QuotedPrintableCodec : public Codec
{
public:
    QuotedPrintableCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "quoted-printable"; }
};

// "q": the RFC 2047 4.2 "Q" encoding.
class Rfc2047QEncodingCodec : public Codec
{
public:
    Rfc2047QEncodingCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "q"; }
};

// "x-zemb-rfc2231": RFC 2231 percent-encoding of parameter values.
class Rfc2231EncodingCodec : public Codec
{
public:
    Rfc2231EncodingCodec() = default;
    int maxEncodedSizeFor(int insize, NewlineType newline) const override;
    int maxDecodedSizeFor(int insize, NewlineType newline) const override;
    Encoder *makeEncoder(NewlineType newline) const override;
    Decoder *makeDecoder(NewlineType newline) const override;
    const char *name() const override { return "x-zemb-rfc2231"; }
};

// What a quoted-printable encoder carries between calls. Input waits in a
// small ring until it is known whether a byte ends its line, because trailing
// blanks and the soft-break column depend on that.
struct QpEncodeState {
    enum class EscapeClass : quint8 {
        Literal, // written unchanged
        AtLineStart, // escaped only as the first character of an output line
        Always // always escaped
    };
    static constexpr int ringSize = 16; // holds at most ringSize - 1 bytes

    uchar inputRing[ringSize] = {};
    quint8 lineLength = 0; // characters on the current output line
    uchar current = 0; // byte taken from the ring, about to be written
    quint8 readPos = 0; // oldest pending byte
    quint8 writePos = 0; // where the next input byte goes
    EscapeClass currentClass = EscapeClass::Literal;
    bool lineEndPending = false; // the line break after the ring's bytes has been read
    bool lastWasCR = false; // the newest ring byte is a CR that an LF may withdraw
    bool completing = false; // complete() has been called
    bool done = false; // complete() has emitted all but the output buffer

    int fill() const { return (writePos - readPos) & (ringSize - 1); }
    bool ringFull() const { return fill() == ringSize - 1; }
    void reset() { *this = QpEncodeState(); }
};

class QuotedPrintableEncoder : public Encoder
{
public:
    explicit QuotedPrintableEncoder(Codec::NewlineType newline);
    bool encode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

private:
    bool fillInputRing(const char *&scursor, const char *const send);
    bool takeNextChar();
    void emitCurrent(char *&dcursor, const char *const dend);
    void writeHardLineBreak(char *&dcursor, const char *const dend);
    void encodeKnownRuns(const char *&scursor, const char *const send, char *&dcursor,
                         const char *const dend);
    const uchar *encodeWithLookahead(const uchar *p, const uchar *end, char *&dcursor,
                                     const char *const dend);
    const uchar *encodeStaged(const uchar *p, const uchar *end, char *&dcursor,
                              const char *const dend, int minPass);

    QpEncodeState m_state;
    const bool m_crlf;
};

// What a "q" or RFC 2231 encoder carries between calls: the digits of an
// escape that did not fit.
struct QEncodeState {
    uchar current = 0; // the byte being escaped
    quint8 hexStep = 0; // 0: take input; 1: high digit due; 2: low digit due
    bool completing = false;
    void reset() { *this = QEncodeState(); }
};

class Rfc2047QEncodingEncoder : public Encoder
{
public:
    Rfc2047QEncodingEncoder(char escape, Codec::NewlineType newline);
    bool encode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

private:
    bool writeDueDigit(char *&dcursor);
    void encodeRuns(const char *&scursor, const char *const send, char *&dcursor,
                    const char *const dend);

    QEncodeState m_state;
    const uchar *const m_safe; // 1 for bytes written literally
    const char m_escape; // '=' for "q", '%' for RFC 2231
};

// What a decoder of the family carries between calls.
struct QpDecodeState {
    char brokenByte = 0; // byte that broke an escape, still to be written
    quint8 hexValue = 0; // first digit's value << 4
    char firstDigit = 0; // first digit exactly as read
    bool haveBrokenByte = false; // brokenByte is meaningful (it may be NUL)
    bool inEscape = false; // escape character read, sequence not resolved
    bool haveFirstDigit = false;
    bool flushingBroken = false; // a broken sequence is being written out literally
    bool awaitLF = false; // a CR has been read
    bool isPlain() const { return !inEscape && !haveFirstDigit && !flushingBroken && !awaitLF; }
    void reset() { *this = QpDecodeState(); }
};

class QuotedPrintableDecoder : public Decoder
{
public:
    QuotedPrintableDecoder(char escape, bool underscoreIsSpace, Codec::NewlineType newline);
    // Makes the decoder behave as a new one of its codec, for callers that
    // decode many short texts and would otherwise make a decoder for each.
    void reset() { m_state.reset(); }
    bool decode(const char *&scursor, const char *const send, char *&dcursor,
                const char *const dend) override;
    bool complete(char *&dcursor, const char *const dend) override;

private:
    void decodePlainRuns(const char *&scursor, const char *const send, char *&dcursor,
                         const char *const dend);
    void decodeStaged(const char *&scursor, const char *const send, char *&dcursor,
                      const char *const dend);
    void flushBrokenStep(char *&dcursor);
    void decodeByte(char c, char *&dcursor);
    void decodePlain(char c, char *&dcursor);

    QpDecodeState m_state;
    const uchar *const m_kind; // per-byte class in the plain state; knows "_"
    const char m_escape;
};

} // namespace Palvo

#endif // PALVO_QPCODECS_P_H
