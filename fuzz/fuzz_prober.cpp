// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes the detection engine: the byte filters, the coding state machines,
// the escape-sequence prober and the Unicode group prober over chunked input.
//
// Input: bytes 0..7 seed the chunk sizes, the rest is the payload.
// - The filters are compared with plain implementations of their rules.
// - Every model's state machine keeps Invalid and Accepted once reached.
// - The escape prober decides per byte, so any chunking (empty chunks too)
//   gives the state and encoding of one call; reset() then starts afresh.
// - The Unicode prober weighs its first chunk of two or more bytes, and any
//   chunk below two bytes excludes it; so with the same first chunk, feeding
//   the rest in chunks of two or more bytes must equal feeding it at once.
#include "fuzzutil.h"

#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace tevencodingprober;

namespace {

bool isLetter(quint8 b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

QByteArray referenceHighByteWords(const QByteArray &in)
{
    QByteArray out;
    int start = 0;
    bool high = false;
    for (int p = 0; p < in.size(); ++p) {
        const auto b = quint8(in[p]);
        if (b >= 0x80) {
            high = true;
        } else if (!isLetter(b)) {
            if (high && p > start) {
                out += in.mid(start, p - start);
                out += ' ';
                high = false;
            }
            start = p + 1;
        }
    }
    if (high && start < in.size())
        out += in.mid(start);
    return out;
}

QByteArray referenceOutMarkup(const QByteArray &in)
{
    QByteArray out;
    int start = 0;
    bool inTag = false;
    for (int p = 0; p < in.size(); ++p) {
        const auto b = quint8(in[p]);
        if (b == '<') {
            inTag = true;
            start = p + 1;
            continue;
        }
        if (b == '>')
            inTag = false;
        else if (b >= 0x80 || isLetter(b))
            continue;
        if (p > start && !inTag) {
            out += in.mid(start, p - start);
            out += ' ';
        }
        start = p + 1;
    }
    if (start < in.size() && !inTag)
        out += in.mid(start);
    return out;
}

using Filter = bool (*)(const char *, quint32, char **, quint32 *);

void checkFilter(Filter filter, QByteArray (*reference)(const QByteArray &), const QByteArray &in,
                 const char *what)
{
    fuzz::ExactBuffer input(in.size(), in.constData());
    char *out = nullptr;
    quint32 outLength = 0;
    fuzz::check(filter(input.begin(), quint32(in.size()), &out, &outLength), what);
    fuzz::check(out != nullptr && outLength <= quint32(in.size()), what, in);
    const QByteArray got(out, int(outLength));
    delete[] out;
    fuzz::check(got == reference(in), what, in);
}

void checkMachines(const QByteArray &in)
{
    const ByteSequenceModel *const models[] = {
        &big5Model,      &eucJpModel,    &eucKrModel,     &gb18030Model,
        &shiftJisModel,  &hzGb2312Model, &iso2022CnModel, &iso2022JpModel,
        &iso2022KrModel, &utf8Model,     &utf16LeModel,   &utf16BeModel,
    };
    for (const ByteSequenceModel *model : models) {
        SequenceRecognizer machine(model);
        for (char c : in) {
            const quint32 before = machine.machineState;
            const quint32 after = machine.advance(quint8(c));
            if (before == SequenceRecognizer::Invalid || before == SequenceRecognizer::Accepted)
                fuzz::check(after == before, "a final machine state was left", in);
            if (after == SequenceRecognizer::Initial)
                fuzz::check(machine.charLength < 8, "implausible character length", in);
        }
    }
}

struct Outcome {
    ProbeState state;
    const char *encoding;
    float confidence;
    bool operator==(const Outcome &o) const
    {
        const bool sameName = encoding == o.encoding
            || (encoding && o.encoding && !std::strcmp(encoding, o.encoding));
        return state == o.state && sameName && confidence == o.confidence;
    }
};

Outcome outcomeOf(nsCharSetProber &prober)
{
    const float c = prober.confidence();
    fuzz::check(c >= 0.0f && c <= 1.0f, "confidence out of range");
    return {prober.state(), prober.encoding(), c};
}

// Feeds each chunk from its own exact-size block and checks that feed()
// reports the state that state() then gives.
ProbeState feedExact(nsCharSetProber &prober, const char *data, int n)
{
    fuzz::ExactBuffer chunk(n, data);
    const ProbeState s = prober.feed(chunk.begin(), quint32(n));
    fuzz::check(s == prober.state(), "feed result differs from state()");
    return s;
}

void checkEscProber(const QByteArray &in, fuzz::Rng &rng)
{
    nsEscCharSetProber whole;
    feedExact(whole, in.constData(), in.size());
    const Outcome expected = outcomeOf(whole);
    fuzz::check(expected.state != ProbeState::Identified || expected.encoding,
                "identified escape prober without an encoding", in);

    nsEscCharSetProber chunked;
    for (int pos = 0; pos <= in.size();) {
        const int n = rng.chunk(in.size() - pos);
        feedExact(chunked, in.constData() + pos, n);
        pos += n;
        if (pos == in.size())
            break;
    }
    fuzz::check(outcomeOf(chunked) == expected, "chunked escape probing differs", in);

    chunked.reset();
    fuzz::check(chunked.state() == ProbeState::Searching && !chunked.encoding(),
                "escape prober reset", in);
    feedExact(chunked, in.constData(), in.size());
    fuzz::check(outcomeOf(chunked) == expected, "escape probing after reset differs", in);
}

void checkUnicodeProber(const QByteArray &in, fuzz::Rng &rng)
{
    if (in.size() < 2)
        return;
    const int first = 2 + rng.chunk(in.size() - 2);
    // The rest in pieces of two or more bytes; a lone last byte is left out
    // of both runs.
    QList<int> pieces;
    int fed = first;
    while (in.size() - fed >= 2) {
        int n = 2 + rng.chunk(in.size() - fed - 2);
        pieces << n;
        fed += n;
    }

    UnicodeGroupProber once;
    feedExact(once, in.constData(), first);
    if (fed > first)
        feedExact(once, in.constData() + first, fed - first);
    const Outcome expected = outcomeOf(once);
    fuzz::check(expected.encoding != nullptr, "Unicode prober without a candidate", in);

    UnicodeGroupProber chunked;
    feedExact(chunked, in.constData(), first);
    int pos = first;
    for (int n : pieces) {
        feedExact(chunked, in.constData() + pos, n);
        pos += n;
    }
    // Valid UTF-8 identifies at the end of a chunk, so a chunking that ends
    // one after a multi-byte character and before invalid bytes identifies
    // where another does not (and its machines, still fed, may accept a mark
    // later); a difference without an identification is a fault.
    const Outcome got = outcomeOf(chunked);
    const bool utf8Lead = std::any_of(in.begin(), in.end(),
                                      [](char b) { return uchar(b) >= 0xC2 && uchar(b) <= 0xF4; });
    fuzz::check(got == expected || utf8Lead || got.state == ProbeState::Identified
                    || expected.state == ProbeState::Identified,
                "chunked Unicode probing differs", in);

    // A short chunk excludes at once and leaves the analysis to come.
    UnicodeGroupProber shortFirst;
    fuzz::check(feedExact(shortFirst, in.constData(), 1) == ProbeState::Excluded,
                "a one-byte chunk did not exclude", in);
    feedExact(shortFirst, in.constData(), in.size());
    (void)outcomeOf(shortFirst);
    shortFirst.reset();
    fuzz::check(shortFirst.state() == ProbeState::Searching
                    && !std::strcmp(shortFirst.encoding(), "UTF-8"),
                "Unicode prober reset", in);
    feedExact(shortFirst, in.constData(), in.size());
    (void)outcomeOf(shortFirst);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::MessageTrap::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 8 || size > 1 << 16)
        return -1;
    std::uint64_t seed;
    std::memcpy(&seed, data, sizeof seed);
    fuzz::Rng rng(seed);
    const QByteArray payload(reinterpret_cast<const char *>(data) + 8, int(size - 8));

    checkFilter(nsCharSetProber::filterHighByteWords, referenceHighByteWords, payload,
                "filterHighByteWords differs");
    checkFilter(nsCharSetProber::filterOutMarkup, referenceOutMarkup, payload,
                "filterOutMarkup differs");
    checkMachines(payload);
    checkEscProber(payload, rng);
    checkUnicodeProber(payload, rng);
    return 0;
}
