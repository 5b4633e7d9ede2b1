// Throughput of the detection engine's byte loops: the UTF-8 state machine
// on its own, and the escape-sequence and Unicode probers on whole buffers.
#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

using namespace tevencodingprober;

namespace {

constexpr int TextSize = 8 << 20;

QByteArray repeatTo(const QByteArray &sample, int size)
{
    QByteArray out;
    out.reserve(size + sample.size());
    while (out.size() < size)
        out += sample;
    return out;
}

// Mail-like text in several scripts: mostly one- and two-byte characters,
// some three-byte CJK and a few four-byte emoji.
const QByteArray &utf8Text()
{
    static const QByteArray text = repeatTo(
        QString::fromUtf8("Subject: Re: Grüße aus Zürich, café au lait à Paris.\n"
                          "Привет! Как дела? Ευχαριστώ πολύ για το μήνυμα.\n"
                          "東京で会いましょう。今日は天気がいいですね。 😀👍\n"
                          "Plain ASCII lines make up much of real mail, so here is one.\n")
            .toUtf8(),
        TextSize);
    return text;
}

// 7-bit text without ESC or '~': every escape machine stays active.
const QByteArray &asciiText()
{
    static const QByteArray text = repeatTo(
        "From: someone@example.org\nThe quick brown fox jumps over the lazy dog, 0123456789.\n",
        TextSize);
    return text;
}

const QByteArray &utf16LeText()
{
    static const QByteArray text = [] {
        const QString sample
            = QString::fromUtf8("Grüße aus Zürich, café au lait à Paris. Plain words.\n");
        return repeatTo(
            QByteArray(reinterpret_cast<const char *>(sample.utf16()), sample.size() * 2),
            TextSize);
    }();
    return text;
}

void BM_Utf8Advance(benchmark::State &state)
{
    const QByteArray &text = utf8Text();
    for (auto _ : state) {
        SequenceRecognizer machine(&utf8Model);
        for (char c : text)
            machine.advance(quint8(c));
        benchmark::DoNotOptimize(machine.charLength);
        if (machine.machineState != SequenceRecognizer::Initial)
            state.SkipWithError("sample is not valid UTF-8 to the model");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8Advance)->Unit(benchmark::kMillisecond);

template<class Prober>
void feedWhole(benchmark::State &state, const QByteArray &text, ProbeState expected)
{
    for (auto _ : state) {
        // A fresh prober each time: reset() keeps the Unicode prober's
        // first-chunk decision but reactivates every machine.
        Prober prober;
        if (prober.feed(text.constData(), quint32(text.size())) != expected)
            state.SkipWithError("unexpected probe state");
        benchmark::DoNotOptimize(prober.encoding());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_EscProberAscii(benchmark::State &state)
{
    feedWhole<nsEscCharSetProber>(state, asciiText(), ProbeState::Searching);
}
BENCHMARK(BM_EscProberAscii)->Unit(benchmark::kMillisecond);

void BM_UnicodeProberUtf8(benchmark::State &state)
{
    feedWhole<UnicodeGroupProber>(state, utf8Text(), ProbeState::Searching);
}
BENCHMARK(BM_UnicodeProberUtf8)->Unit(benchmark::kMillisecond);

// The first chunk leaves UTF-8 and UTF-16LE running; UTF-8 fails early,
// so this times the single UTF-16 machine.
void BM_UnicodeProberUtf16Le(benchmark::State &state)
{
    feedWhole<UnicodeGroupProber>(state, utf16LeText(), ProbeState::Searching);
}
BENCHMARK(BM_UnicodeProberUtf16Le)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
