// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Test inputs, a streaming driver and the Base64 path choice shared by the
// codec tests.
#ifndef PALVO_CODECTESTUTIL_H
#define PALVO_CODECTESTUTIL_H

#include "codecs/base64simd_p.h"
#include "codecs/qpcodecs_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// ---------------------------------------------------------------- paths

constexpr Palvo::Base64Path allBase64Paths[]
    = {Palvo::Base64Path::Portable, Palvo::Base64Path::Ssse3, Palvo::Base64Path::Avx2,
       Palvo::Base64Path::Avx512Vbmi};

inline QList<Palvo::Base64Path> availableBase64Paths()
{
    QList<Palvo::Base64Path> paths;
    for (Palvo::Base64Path path : allBase64Paths) {
        if (Palvo::base64PathAvailable(path))
            paths << path;
    }
    return paths;
}

// Puts the path back that was active when it was made.
class Base64PathRestorer
{
public:
    Base64PathRestorer() = default;
    ~Base64PathRestorer() { Palvo::setBase64Path(m_saved); }
    Base64PathRestorer(const Base64PathRestorer &) = delete;
    Base64PathRestorer &operator=(const Base64PathRestorer &) = delete;

private:
    const Palvo::Base64Path m_saved = Palvo::base64Path();
};

// CTest runs the Base64 suites once per path with PALVO_BASE64_PATH set to
// its name; unset or empty means the library's own choice, the best path.
struct RequestedBase64Path {
    QByteArray name; // empty: nothing requested
    bool known = false;
    Palvo::Base64Path path = Palvo::Base64Path::Portable;
};

inline RequestedBase64Path requestedBase64Path()
{
    RequestedBase64Path requested;
    requested.name = qgetenv("PALVO_BASE64_PATH");
    for (Palvo::Base64Path path : allBase64Paths) {
        if (requested.name == Palvo::simdPathName(path)) {
            requested.known = true;
            requested.path = path;
        }
    }
    return requested;
}

} // namespace

// For initTestCase(): forces the path that PALVO_BASE64_PATH names. An
// unknown name fails the suite; a path this CPU lacks skips all of it, with
// the message that the CTest registration reads as "skipped".
#define PALVO_FORCE_BASE64_PATH_FROM_ENVIRONMENT()                                                 \
    do {                                                                                           \
        const RequestedBase64Path requested_ = requestedBase64Path();                              \
        if (!requested_.name.isEmpty()) {                                                          \
            QVERIFY2(requested_.known,                                                             \
                     ("PALVO_BASE64_PATH names no Base64 path: " + requested_.name).constData());  \
            if (!Palvo::base64PathAvailable(requested_.path))                                      \
                QSKIP(("Base64 path " + requested_.name + " is not available on this CPU")         \
                          .constData());                                                           \
            QVERIFY(Palvo::setBase64Path(requested_.path));                                        \
            QCOMPARE(QByteArray(Palvo::simdPathName(Palvo::base64Path())), requested_.name);       \
        }                                                                                          \
        qInfo("Base64 path: %s", Palvo::simdPathName(Palvo::base64Path()));                        \
    } while (false)

// The same for the quoted-printable family and PALVO_QP_PATH.
#define PALVO_FORCE_QP_PATH_FROM_ENVIRONMENT()                                                     \
    do {                                                                                           \
        const QByteArray name_ = qgetenv("PALVO_QP_PATH");                                         \
        if (!name_.isEmpty()) {                                                                    \
            const Palvo::QpPath paths_[]                                                           \
                = {Palvo::SimdPath::Portable, Palvo::SimdPath::Sse2, Palvo::SimdPath::Ssse3,       \
                   Palvo::SimdPath::Avx2, Palvo::SimdPath::Avx512Vbmi2};                           \
            const Palvo::QpPath *path_                                                             \
                = std::find_if(std::begin(paths_), std::end(paths_),                               \
                               [&](Palvo::QpPath p) { return name_ == Palvo::simdPathName(p); });  \
            QVERIFY2(path_ != std::end(paths_),                                                    \
                     ("PALVO_QP_PATH names no quoted-printable path: " + name_).constData());      \
            if (!Palvo::qpPathAvailable(*path_))                                                   \
                QSKIP(("Quoted-printable path " + name_ + " is not available on this CPU")         \
                          .constData());                                                           \
            QVERIFY(Palvo::setQpPath(*path_));                                                     \
        }                                                                                          \
        qInfo("Quoted-printable path: %s", Palvo::simdPathName(Palvo::qpPath()));                  \
    } while (false)

namespace {

// ---------------------------------------------------------------- inputs

inline QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// Text with the bytes that steer line-oriented codecs: blanks before line
// breaks, lone CRs, "=", "F" and "." at line starts, long lines.
inline QByteArray randomMailText(QRandomGenerator &rng, int size)
{
    static const char pieces[][8]
        = {"From ", "F",   ".", "-", " ", "\t",  "\n",  "\r\n",     "\r",
           "=",     "=3D", "_", "?", "%", "abc", "xyz", "\xc3\xa9", "\xff"};
    QByteArray text;
    while (text.size() < size) {
        if (rng.bounded(8) == 0)
            text.append(QByteArray(int(rng.bounded(90)), 'x'));
        else
            text.append(pieces[rng.bounded(int(sizeof pieces / sizeof pieces[0]))]);
    }
    text.truncate(size);
    return text;
}

// The library cannot uuencode; this writes lines of 45 bytes as uuencode(1)
// does, ending with the grave-accent line, "end" and text after it.
inline QByteArray uuencodeFixture(const QByteArray &data, const char *lineBreak)
{
    QByteArray out = QByteArray("begin 644 data.bin") + lineBreak;
    for (int i = 0; i < data.size(); i += 45) {
        const QByteArray line = data.mid(i, 45);
        out += char(0x20 + line.size());
        for (int j = 0; j < line.size(); j += 3) {
            const uchar a = uchar(line[j]);
            const uchar b = j + 1 < line.size() ? uchar(line[j + 1]) : 0;
            const uchar c = j + 2 < line.size() ? uchar(line[j + 2]) : 0;
            const uchar v[4] = {uchar(a >> 2), uchar((a << 4 | b >> 4) & 0x3F),
                                uchar((b << 2 | c >> 6) & 0x3F), uchar(c & 0x3F)};
            for (uchar x : v)
                out += char(x ? 0x20 + x : 0x60);
        }
        out += lineBreak;
    }
    return out + "`" + lineBreak + "end" + lineBreak + "trailing text\n";
}

// ---------------------------------------------------------------- driver

// Input chunk sizes or output space handed out per call: an optional first
// size, then a fixed size, everything left, or seeded random sizes.
class ChunkSizes
{
public:
    static constexpr int unlimited = -1;
    static constexpr int noFirst = -2;
    explicit ChunkSizes(int fixed, int first = noFirst)
        : m_first(first)
        , m_fixed(fixed)
    { }
    ChunkSizes(quint32 seed, int max)
        : m_rng(seed)
        , m_max(max)
    { }

    int next(int rest)
    {
        if (m_first != noFirst) {
            const int first = m_first == unlimited ? rest : qMin(m_first, rest);
            m_first = noFirst;
            return first;
        }
        if (m_fixed == unlimited)
            return rest;
        if (m_fixed > 0)
            return qMin(m_fixed, rest);
        return qMin(int(m_rng.bounded(m_max + 1)), rest);
    }

private:
    int m_first = noFirst;
    int m_fixed = 0;
    QRandomGenerator m_rng;
    int m_max = 0;
};

using StepFunction = std::function<bool(const char *&, const char *, char *&, const char *)>;
using CompleteFunction = std::function<bool(char *&, const char *)>;

// Drives one encoder or decoder like a streaming caller would, checking the
// cursor contract after every call. Returns the output, or sets @p error.
// With @p trace, appends after every call the input consumed so far (-1 for
// complete()), the output written so far and the result.
inline QByteArray runChunked(const StepFunction &step, const CompleteFunction &complete,
                             const QByteArray &input, ChunkSizes inSizes, ChunkSizes outSizes,
                             QString &error, QVector<qint64> *trace = nullptr)
{
    constexpr char canary = char(0xA5);
    constexpr int guard = 32;
    const int capacity = 4 * input.size() + 256;
    QByteArray buffer(capacity + guard, canary);
    char *out = buffer.data();
    char *const bufferEnd = buffer.data() + capacity;
    int calls = 0;
    const int maxCalls = 8 * capacity + 1000;

    // Checks one call: cursors within their ranges, nothing written at or
    // past the output end, and progress when there was room. The bytes
    // between the output cursor and the end are the codec's scratch; they
    // get the canary again for the next call's check.
    const auto checkCall = [&](const char *inBefore, const char *inCursor, const char *inEnd,
                               const char *outBefore, const char *outEnd, bool done) {
        if (inCursor < inBefore || inCursor > inEnd)
            error = QStringLiteral("input cursor left its range");
        else if (out < outBefore || out > outEnd)
            error = QStringLiteral("output cursor left its range");
        for (const char *p = outEnd; error.isEmpty() && p < outEnd + guard; ++p) {
            if (*p != canary)
                error = QStringLiteral("wrote past the output end");
        }
        if (error.isEmpty())
            std::memset(out, canary, size_t(outEnd - out));
        if (error.isEmpty() && !done && outEnd != outBefore && inCursor == inBefore
            && out == outBefore)
            error = QStringLiteral("returned false without progress");
        if (error.isEmpty() && ++calls > maxCalls)
            error = QStringLiteral("too many calls");
        return error.isEmpty();
    };

    int pos = 0;
    bool first = true;
    while (pos < input.size() || first) {
        first = false;
        const int size = inSizes.next(input.size() - pos);
        // Each chunk in its own allocation of exactly its size, so that a
        // read past its end is caught by the sanitizers.
        std::unique_ptr<char[]> chunk(new char[size_t(qMax(size, 1))]);
        std::memcpy(chunk.get(), input.constData() + pos, size_t(size));
        const char *in = chunk.get();
        const char *const inEnd = in + size;
        for (;;) {
            const char *const outEnd = out + outSizes.next(int(bufferEnd - out));
            const char *const inBefore = in;
            char *const outBefore = out;
            const bool done = step(in, inEnd, out, outEnd);
            if (!checkCall(inBefore, in, inEnd, outBefore, outEnd, done))
                return QByteArray();
            if (trace)
                *trace << pos + (in - chunk.get()) << out - buffer.data() << done;
            if (done)
                break;
        }
        pos += size;
    }
    for (;;) {
        const char *const outEnd = out + outSizes.next(int(bufferEnd - out));
        char *const outBefore = out;
        const char *none = nullptr;
        const bool done = complete(out, outEnd);
        if (!checkCall(none, none, none, outBefore, outEnd, done))
            return QByteArray();
        if (trace)
            *trace << -1 << out - buffer.data() << done;
        if (done)
            break;
    }
    return buffer.left(int(out - buffer.data()));
}

} // namespace

#endif // PALVO_CODECTESTUTIL_H
