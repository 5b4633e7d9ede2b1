// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Peak memory of the one-call conversions, Codec::encode() and decode() on
// a QByteArray: they allocate the codec's size bound once and cut the
// result to size, so the peak is the input plus the bound plus a constant.
// The peak resident size only grows within a process, so run one size at a
// time (bench/memory-peak.sh does):
//   bench_onecall --benchmark_filter='OneCallEncode/base64/268435456/'
#include <palvo/codecs.h>

#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void oneCall(benchmark::State &state, const char *codecName, bool encode)
{
    const Palvo::Codec *codec = Palvo::Codec::codecForName(codecName);
    const int size = int(state.range(0));
    QByteArray input(size, 'a');
    if (!encode)
        input = codec->encode(input).left(size); // valid encoded text of that size
    const double before = peakRssMiB();
    qint64 produced = 0;
    for (auto _ : state) {
        const QByteArray out = encode ? codec->encode(input) : codec->decode(input);
        produced = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    const int bound = encode ? codec->maxEncodedSizeFor(size) : codec->maxDecodedSizeFor(size);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["input_mib"] = double(size) / (1 << 20);
    state.counters["bound_mib"] = double(bound) / (1 << 20);
    state.counters["output_mib"] = double(produced) / (1 << 20);
    state.counters["peak_before_mib"] = before;
    state.counters["peak_mib"] = peakRssMiB();
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (qint64 size = 1 << 20; size <= (1 << 30); size *= 4)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

void BM_OneCallEncode(benchmark::State &state, const char *codecName)
{
    oneCall(state, codecName, true);
}
void BM_OneCallDecode(benchmark::State &state, const char *codecName)
{
    oneCall(state, codecName, false);
}
BENCHMARK_CAPTURE(BM_OneCallEncode, base64, "base64")->Apply(sizes);
BENCHMARK_CAPTURE(BM_OneCallDecode, base64, "base64")->Apply(sizes);
BENCHMARK_CAPTURE(BM_OneCallEncode, quoted_printable, "quoted-printable")->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
