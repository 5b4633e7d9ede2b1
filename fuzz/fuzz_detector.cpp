// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes the detector facade, TevEncodingProber, for every language group
// and for values outside them, over input fed in random chunks.
//
// Input: byte 0 picks the group (0..18, or one of a few values outside),
// bytes 1..8 seed the chunk sizes, the rest is the payload.
// - Every state is one of the three; encoding() is never empty unless the
//   group has no engine; confidence() lies in [0, 1].
// - The same chunking gives the same answer on a fresh prober, after
//   setProberType() and, since the answer is sticky, once more after the
//   prober has already decided.
// - A first chunk (an empty one counts) of four or more bytes that opens
//   with a byte-order mark gives Found, the mark's encoding and confidence
//   1.0.
#include "fuzzutil.h"

#include <palvo/tevencodingprober.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

struct Answer {
    TevEncodingProber::DetectionState state;
    QByteArray encoding;
    float confidence;
    bool operator==(const Answer &o) const
    {
        return state == o.state && encoding == o.encoding && confidence == o.confidence;
    }
};

Answer answerOf(const TevEncodingProber &p)
{
    return {p.state(), p.encoding(), p.confidence()};
}

// The encoding a byte-order mark announces, or nothing.
QByteArray bomEncoding(const QByteArray &first)
{
    if (first.size() < 4)
        return QByteArray();
    const auto *b = reinterpret_cast<const unsigned char *>(first.constData());
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return "UTF-8";
    if (b[0] == 0xFE && b[1] == 0xFF)
        return "UTF-16BE";
    if (b[0] == 0xFF && b[1] == 0xFE)
        return b[2] == 0 && b[3] == 0 ? "UTF-32LE" : "UTF-16LE";
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return "UTF-32BE";
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFF && b[3] == 0xFE)
        return "UCS-4-2143";
    return QByteArray();
}

// The two answers and the chunks, for the report of a broken property.
QByteArray describe(const Answer &a, const Answer &b, const QList<QByteArray> &chunks)
{
    QByteArray out;
    for (const Answer *x : {&a, &b})
        out += QByteArray::number(int(x->state)) + ' ' + x->encoding + ' '
            + QByteArray::number(double(x->confidence), 'g', 9) + "; ";
    for (const QByteArray &c : chunks)
        out += '[' + c.toHex(' ') + ']';
    return out;
}

void checkRange(const TevEncodingProber &p, TevEncodingProber::DetectionState returned,
                bool hasEngine, const QByteArray &payload)
{
    const auto s = p.state();
    fuzz::check(s == returned, "state() differs from feed()'s result", payload);
    fuzz::check(s == TevEncodingProber::Found || s == TevEncodingProber::Rejected
                    || s == TevEncodingProber::Undecided,
                "state out of range", payload);
    const float c = p.confidence();
    fuzz::check(c >= 0.0f && c <= 1.0f, "confidence outside [0, 1]", payload);
    fuzz::check(!p.encoding().isEmpty(), "empty encoding name", payload);
    if (!hasEngine) {
        fuzz::check(s == TevEncodingProber::Undecided, "no engine but decided", payload);
        fuzz::check(c == 0.0f, "no engine but a confidence", payload);
    }
}

// Queries the prober before and after every chunk. Which child leads a
// group may depend on when it was asked, so every run asks alike.
Answer run(TevEncodingProber &p, const QList<QByteArray> &chunks, bool hasEngine,
           const QByteArray &payload)
{
    checkRange(p, p.state(), hasEngine, payload);
    for (const QByteArray &chunk : chunks) {
        // An exact-size copy: a read past the chunk is a heap overflow.
        fuzz::ExactBuffer buf(chunk.size(), chunk.constData());
        const auto st = p.feed(buf.begin(), chunk.size());
        checkRange(p, st, hasEngine, payload);
    }
    return answerOf(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool trapped = (fuzz::MessageTrap::install(), true);
    (void)trapped;
    if (size < 9)
        return 0;
    static const int outside[] = {-1, 19, 64, INT_MIN, INT_MAX, 12};
    const int pick = data[0] % 25;
    const int typeValue = pick < 19 ? pick : outside[pick - 19];
    const auto type = static_cast<TevEncodingProber::ProberType>(typeValue);
    const bool hasEngine = typeValue >= 1 && typeValue <= 18;
    std::uint64_t seed;
    std::memcpy(&seed, data + 1, sizeof seed);
    const QByteArray payload(reinterpret_cast<const char *>(data + 9), int(size - 9));

    fuzz::Rng rng(seed);
    QList<QByteArray> chunks;
    for (int at = 0; at < payload.size();) {
        const int n = rng.chunk(payload.size() - at);
        chunks.append(payload.mid(at, n));
        at += n;
    }
    // Sometimes an empty chunk first: it uses up the check for a mark.
    if ((seed >> 60) == 0)
        chunks.prepend(QByteArray());

    TevEncodingProber p(type);
    fuzz::check(p.proberType() == type, "proberType() is not the type set", payload);
    fuzz::check(p.state() == TevEncodingProber::Undecided, "decided before any data", payload);
    const Answer first = run(p, chunks, hasEngine, payload);

    const QByteArray bom
        = hasEngine && !chunks.isEmpty() ? bomEncoding(chunks.first()) : QByteArray();
    if (!bom.isEmpty()) {
        fuzz::check(first.state == TevEncodingProber::Found, "mark but not Found", payload);
        fuzz::check(first.encoding == bom, "mark but another encoding", payload);
        fuzz::check(first.confidence == 1.0f, "mark but confidence below 1", payload);
    }

    // Once decided the prober ignores chunks: feeding it all again changes
    // nothing.
    if (first.state != TevEncodingProber::Undecided) {
        const Answer again = run(p, chunks, hasEngine, payload);
        fuzz::check(again == first, "decided answer changed by more data", payload);
    }

    p.setProberType(type);
    fuzz::check(p.state() == TevEncodingProber::Undecided, "setProberType() kept the state",
                payload);
    fuzz::check(run(p, chunks, hasEngine, payload) == first,
                "setProberType() then the same chunks gave another answer",
                describe(first, answerOf(p), chunks));

    TevEncodingProber fresh(type);
    fuzz::check(run(fresh, chunks, hasEngine, payload) == first,
                "a fresh prober gave another answer for the same chunks",
                describe(first, answerOf(fresh), chunks));

    // reset() keeps what the engine learnt; it only has to stay in range.
    p.reset();
    fuzz::check(p.state() == TevEncodingProber::Undecided, "reset() kept the state", payload);
    const auto st = p.feed(payload.constData(), payload.size());
    checkRange(p, st, hasEngine, payload);
    p.feed(payload.constData(), -1);
    p.feed(nullptr, 0);

    // Names map back to their groups.
    const QString name = TevEncodingProber::nameForProberType(type);
    if (hasEngine && typeValue != 12 && typeValue != 13 && typeValue != 14)
        fuzz::check(TevEncodingProber::proberTypeForName(name) == type,
                    "display name does not map back", payload);
    TevEncodingProber::proberTypeForName(QString::fromUtf8(payload));
    return 0;
}
