// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Shared by the libFuzzer harnesses: chunk-size choices, exact-size copies
// that let AddressSanitizer see a read or write one byte past a cursor end,
// and a message handler that turns a broken contract into a crash.
#ifndef PALVO_FUZZUTIL_H
#define PALVO_FUZZUTIL_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {

// Aborts with a message: libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char *what, const QByteArray &detail = QByteArray())
{
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toHex(' ').constData());
    std::abort();
}

inline void check(bool ok, const char *what, const QByteArray &detail = QByteArray())
{
    if (!ok)
        fail(what, detail);
}

// Chunk sizes come from a small generator seeded by the input, so that the
// fuzzer controls them without spending payload bytes on every choice.
class Rng
{
public:
    explicit Rng(std::uint64_t seed)
        : m_state(seed ^ 0x9E3779B97F4A7C15ull)
    { }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Mostly tiny pieces (0 included), sometimes larger ones, so both the
    // byte-at-a-time paths and the block paths meet chunk boundaries.
    int chunk(int rest)
    {
        const std::uint64_t r = next();
        int n;
        switch (r & 3) {
        case 0:
            n = int((r >> 8) % 4);
            break;
        case 1:
            n = int((r >> 8) % 24);
            break;
        case 2:
            n = int((r >> 8) % 200);
            break;
        default:
            n = rest;
            break;
        }
        return n < rest ? n : rest;
    }
    // Output windows are never empty; a zero window would only stall.
    int window() { return 1 + chunk(300); }

private:
    std::uint64_t m_state;
};

// A heap block of exactly n bytes: one byte past its end is a redzone.
class ExactBuffer
{
public:
    explicit ExactBuffer(int n, const char *from = nullptr)
        : m_data(static_cast<char *>(std::malloc(n ? size_t(n) : 1)))
        , m_size(n)
    {
        if (from && n)
            std::memcpy(m_data, from, size_t(n));
    }
    ~ExactBuffer() { std::free(m_data); }
    ExactBuffer(const ExactBuffer &) = delete;
    ExactBuffer &operator=(const ExactBuffer &) = delete;
    char *begin() { return m_data; }
    char *end() { return m_data + m_size; }

private:
    char *m_data;
    int m_size;
};

// Counts Qt messages of the library and aborts on the critical ones, which
// the library writes only when a size bound or buffer invariant is broken.
struct MessageTrap {
    static inline int criticals = 0;
    static inline bool criticalIsFatal = true;
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            ++criticals;
            if (criticalIsFatal || type == QtFatalMsg) {
                std::fprintf(stderr, "unexpected critical message: %s\n", qPrintable(msg));
                std::abort();
            }
        }
    }
    static void install() { qInstallMessageHandler(handler); }
};

// Lets one call log a critical line that it is documented to log.
class ExpectCritical
{
public:
    ExpectCritical() { MessageTrap::criticalIsFatal = false; }
    ~ExpectCritical() { MessageTrap::criticalIsFatal = true; }
};

// What the decoder gives back for @p encoded, the result of encoding @p text
// (which holds no "=?") as "utf-8": the text itself, except that white space
// which follows the one encoded-word at the very end of the header is
// dropped. The word's Base64 holds no "?", so its first "?=" closes it.
inline QString expectedAfterUtf8RoundTrip(const QString &text, const QByteArray &encoded)
{
    const int open = encoded.indexOf("=?");
    if (open < 0)
        return text;
    const int b = encoded.indexOf("?B?", open);
    const int close = b < 0 ? -1 : encoded.indexOf("?=", b + 3);
    if (close < 0)
        return text;
    const QByteArray tail = encoded.mid(close + 2);
    for (char c : tail) {
        if (c != ' ' && (c < 9 || c > 13))
            return text;
    }
    return text.left(text.size() - tail.size());
}

} // namespace fuzz

#endif // PALVO_FUZZUTIL_H
