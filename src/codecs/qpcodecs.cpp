// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "codecs/qpcodecs_p.h"

#include "codecs/codecutil_p.h"
#include "codecs/qpsimd_p.h"
#include "codecs/qptables_p.h"
#include "codecs/simd_p.h"

#include <QtCore/QDebug>
#include <QtCore/QtAlgorithms>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace Palvo {

using namespace Qp;

namespace {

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

// -1 until first use; then the widest path allowed.
std::atomic<int> activeQpPath {-1};

const QpKernels &activeKernels()
{
    return qpKernels(qpPath());
}

// The fast loops store whole words and may write up to 15 bytes past the
// end they are given. They work in a stack buffer with that much slack and
// copy out only what they kept, so that nothing at or past the caller's
// output end is touched.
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
    case SimdPath::Portable:
        return true;
#ifdef __SSE2__
    case SimdPath::Sse2:
        return true;
#endif
#ifdef PALVO_HAVE_X86_INTRINSICS
    case SimdPath::Ssse3:
    case SimdPath::Avx2:
    case SimdPath::Avx512Vbmi2:
        return cpuHasSimdPath(path);
#endif
    default:
        return false;
    }
}

QpPath bestQpPath()
{
    for (QpPath path : {SimdPath::Avx512Vbmi2, SimdPath::Avx2, SimdPath::Ssse3}) {
        if (qpPathAvailable(path))
            return path;
    }
    return qpBaselinePath;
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
    const QpKernels &kernels = activeKernels();
    for (;;) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(end - p - 2, (dend - o) / maxUnit);
        // Short passes for want of room only pay when the room is all the
        // caller has.
        if (n <= 0 || (n < minPass && n < end - p - 2))
            break;
        const uchar *const stop = p + n;
        while (p < stop) {
            if (kernels.encodeLinesWide && stop - p >= kernels.wideWindowBytes) {
                p = kernels.encodeLinesWide(p, stop, o, len, m_crlf);
                // It stops short only at a byte for the byte-wise rules.
                if (stop - p >= kernels.wideWindowBytes)
                    p += anyByte(p);
                continue;
            }
            if (kernels.encodeLines && stop - p >= kernels.windowBytes) {
                p = kernels.encodeLines(p, stop, o, len, m_crlf);
                if (stop - p >= kernels.windowBytes)
                    p += anyByte(p);
                continue;
            }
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
                           room > stageSize ? 384 : 1);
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
    const QpKernels &kernels = activeKernels();
    while (scursor != send) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(
            send - scursor, std::min<std::ptrdiff_t>(stageSize, dend - dcursor) / 3);
        if (n <= 0)
            return;
        const uchar *p = reinterpret_cast<const uchar *>(scursor);
        const uchar *const stop = p + n;
        char *o = stage;
        if (kernels.encodeQRunsWide)
            kernels.encodeQRunsWide(p, stop, o, units, percent);
        if (kernels.encodeQRuns)
            kernels.encodeQRuns(p, stop, o, units, percent);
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
    // Whole 64-byte blocks while a block, an escape straddling its end and
    // the word copies stay inside the input and the output.
    const QpKernels &kernels = activeKernels();
    const bool underscoreIsSpace = kind[uchar('_')] == PlainSpace;
    const std::ptrdiff_t blocks = std::min(end - p, dend - o) - qpBlockMargin;
    if (blocks > 0 && kernels.decodeMixedBlocks) {
        const auto wideBlocks
            = m_escape == '=' && underscoreIsSpace ? kernels.decodeBlocksQ : kernels.decodeBlocks;
        kernels.decodeMixedBlocks(p, p + blocks, o, m_escape, underscoreIsSpace, wideBlocks);
    }
    const bool copiesRuns = kernels.copiesPlainRuns;
    while (p < stop) {
#ifdef __SSE2__
        // Copy up to the next byte that needs a look.
        if (copiesRuns && stop - p >= 16) {
            const int run = copyPlainRunSse2(p, o, m_escape, underscoreIsSpace);
            o += run;
            p += run;
            if (run == 16)
                continue;
        }
#else
        Q_UNUSED(copiesRuns);
        Q_UNUSED(underscoreIsSpace);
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
            bool byteWise = false;
            do {
                if (end - p < 3) {
                    byteWise = true;
                    break;
                }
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
                    byteWise = true;
                    break;
                }
            } while (p < stop && kind[*p] == PlainEscape);
            if (byteWise)
                break;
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
