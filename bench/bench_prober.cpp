// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Throughput of the detection engine's byte loops: the UTF-8 state machine
// on its own, the escape-sequence and Unicode probers on whole buffers, and
// every statistical prober on 1 MiB of held-out text of its language (the
// single-byte ones also report the share of likely pairs they meet there,
// next to the share their model expects).
#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/nseucjpprober_p.h"
#include "prober/engine/nseuckrprober_p.h"
#include "prober/engine/nsgb18030prober_p.h"
#include "prober/engine/nshebrewprober_p.h"
#include "prober/engine/nslatin1prober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/nssjisprober_p.h"
#include "prober/engine/sequencerecognizer_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tevencodingprober;

namespace {

// The benchmarks share one pattern: the input is built or loaded before the timed loop, each
// iteration runs a fresh or reset machine over the whole buffer, and a result is read so that the
// work is not optimised away. The synthetic texts are kept in function-local statics because the
// library may call a benchmark function several times while it settles the iteration count; the
// held-out texts are read from disk again on each such call, outside the timing. Where an end
// state is checked, a wrong one marks the row as an error.
constexpr int TextSize = 8 << 20;

// Appends whole copies only, so the result ends at the end of a sample and can be longer than
// asked: 100 bytes from a 30-byte sample give 120. The sample must not be empty, since the loop
// ends only when the text grows.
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
    // Joining whole samples keeps every character intact; BM_Utf8Advance depends on this when it
    // expects its machine back in Initial.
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
        // The bytes are QString's own UTF-16 units in host order, which is little-endian only on a
        // little-endian machine, and have no byte order mark. A sample has an even number of
        // bytes, so each copy starts on a unit boundary.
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
        // Initial after the last byte means that no character was left half read.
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
        // The whole text goes in as one chunk, so this measures the byte loop and not the cost of
        // many small calls.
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

constexpr int HeldOutSize = 1 << 20;

// The held-out paragraphs of a language in one encoding, repeated to 1 MiB.
QByteArray heldOutText(const char *language, const char *encoding)
{
    QFile file(QStringLiteral(PALVO_HELDOUT_DIR "/%1.%2.txt")
                   .arg(QLatin1String(language), QLatin1String(encoding)));
    // An empty result means that there is no text; BM_MultiByte and BM_SingleByte turn it into an
    // error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray paragraphs = file.readAll();
    paragraphs.replace("\n\n", "\n"); // lines the codec could not write
    // Cutting to exactly 1 MiB can split the last multi-byte character, so the end of the text
    // need not be valid.
    return repeatTo(paragraphs, HeldOutSize).left(HeldOutSize);
}

// Gives each prober type a function of one common signature, so that BENCHMARK_CAPTURE can pass
// the type as a plain argument. The caller owns the result.
template<class Prober> nsCharSetProber *make()
{
    return new Prober;
}

void BM_MultiByte(benchmark::State &state, nsCharSetProber *(*makeProber)(), const char *language,
                  const char *encoding)
{
    const QByteArray text = heldOutText(language, encoding);
    if (text.isEmpty()) {
        state.SkipWithError("no held-out text");
        return;
    }
    const std::unique_ptr<nsCharSetProber> prober(makeProber());
    for (auto _ : state) {
        // One prober serves all iterations, so it is reset first, or a pass would continue from
        // where the previous one ended.
        prober->reset();
        // Only Excluded is a failure; any other end state is accepted.
        if (prober->feed(text.constData(), quint32(text.size())) == ProbeState::Excluded)
            state.SkipWithError("the right prober excluded its own text");
        benchmark::DoNotOptimize(prober->confidence());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK_CAPTURE(BM_MultiByte, Shift_JIS, make<nsSJISProber>, "ja", "Shift_JIS")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MultiByte, EUC_JP, make<nsEUCJPProber>, "ja", "EUC-JP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MultiByte, gb18030, make<nsGB18030Prober>, "zh-cn", "gb18030")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MultiByte, Big5, make<nsBig5Prober>, "zh-tw", "Big5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MultiByte, EUC_KR, make<nsEUCKRProber>, "ko", "EUC-KR")
    ->Unit(benchmark::kMillisecond);

void BM_SingleByte(benchmark::State &state, const char *language, const SingleByteModel *model)
{
    // The model itself supplies the encoding part of the file name, so the registrations below
    // name only the language and the model.
    const QByteArray text = heldOutText(language, model->modelEncoding);
    if (text.isEmpty()) {
        state.SkipWithError("no held-out text");
        return;
    }
    nsSingleByteCharSetProber prober(model);
    for (auto _ : state) {
        prober.reset();
        prober.feed(text.constData(), quint32(text.size()));
        benchmark::DoNotOptimize(prober.confidence());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    const SingleByteCounters &c = prober.counters();
    // With 600 of 1,000 pairs in class 3 the share is 0.6. A total of zero reports 0.0 instead of
    // dividing by it.
    state.counters["likely_share"] = c.pairTotal ? double(c.pairCounters[3]) / c.pairTotal : 0.0;
    state.counters["expected_share"] = model->expectedLikelyShare;
}
BENCHMARK_CAPTURE(BM_SingleByte, russian_windows_1251, "ru", &russianWindows1251Model)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleByte, russian_KOI8_R, "ru", &russianKoi8rModel)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleByte, bulgarian_windows_1251, "bg", &bulgarianWindows1251Model)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleByte, greek_ISO_8859_7, "el", &greekIso88597Model)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleByte, hebrew_windows_1255, "he", &hebrewWindows1255Model)
    ->Unit(benchmark::kMillisecond);

void BM_Hebrew(benchmark::State &state)
{
    const QByteArray text = heldOutText("he", "windows-1255");
    nsHebrewProber hebrew;
    // Both probers use the same model and differ in the second argument. Each gets a pointer to
    // hebrew, and hebrew gets pointers to both, so all three must stay alive together and be
    // linked before the first feed(). Only hebrew is reset and fed below, so whatever the model
    // probers do in the loop is driven by it.
    nsSingleByteCharSetProber forward(&hebrewWindows1255Model, false, &hebrew);
    nsSingleByteCharSetProber backward(&hebrewWindows1255Model, true, &hebrew);
    hebrew.setModelProbers(&forward, &backward);
    for (auto _ : state) {
        hebrew.reset();
        hebrew.feed(text.constData(), quint32(text.size()));
        benchmark::DoNotOptimize(hebrew.encoding());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Hebrew)->Unit(benchmark::kMillisecond);

// Includes the markup filter's copy of each chunk.
void BM_Latin1(benchmark::State &state, const char *language)
{
    // Loads de.windows-1252.txt or fr.windows-1252.txt, depending on the registration.
    const QByteArray text = heldOutText(language, "windows-1252");
    nsLatin1Prober prober;
    for (auto _ : state) {
        prober.reset();
        prober.feed(text.constData(), quint32(text.size()));
        benchmark::DoNotOptimize(prober.confidence());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK_CAPTURE(BM_Latin1, german, "de")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Latin1, french, "fr")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
