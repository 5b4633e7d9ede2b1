// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Throughput of calls that share process-wide state, on 1, 2, 4 and 8
// threads at once: a cached charset lookup, a one-call Base64 encode and the
// decoding of one encoded-word (with and without asking for the charset
// used). Every thread makes the same call on data of its own, so any loss
// of scaling comes from what the library shares.
//
// "ops_per_s" is the total rate of all threads (wall-clock time); "scaling"
// is that rate over N times the one-thread rate of the same call measured
// earlier in the same run, 1.0 when N threads are N times as fast. The
// reporter below adds it, since a benchmark sees only its own run.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void setRate(benchmark::State &state)
{
    state.counters["ops_per_s"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CachedCodecLookup(benchmark::State &state)
{
    // A name of the thread's own: callers do not share one byte array.
    const QByteArray name("utf-8");
    TevCharsets *charsets = TevCharsets::charsets();
    if (!charsets->codecForNameOrNull(name))
        state.SkipWithError("utf-8 did not resolve");
    for (auto _ : state)
        benchmark::DoNotOptimize(charsets->codecForNameOrNull(name));
    setRate(state);
}

void BM_Base64Encode27(benchmark::State &state)
{
    const QByteArray input("Grüße aus Köln, 27 bytes");
    if (input.size() != 27)
        state.SkipWithError("the input is not 27 bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(Palvo::base64Encode(input));
    setRate(state);
}

void BM_DecodeOneWord(benchmark::State &state)
{
    const QByteArray word("=?utf-8?q?Gr=C3=BC=C3=9Fe?=");
    QByteArray used;
    if (Palvo::decodeRFC2047String(word, &used) != QString::fromUtf8("Grüße"))
        state.SkipWithError("the word did not decode");
    for (auto _ : state)
        benchmark::DoNotOptimize(Palvo::decodeRFC2047String(word, &used));
    setRate(state);
}

// The same without asking for the charset used: the difference is what
// handing out the shared charset name costs.
void BM_DecodeOneWordNoCharset(benchmark::State &state)
{
    const QByteArray word("=?utf-8?q?Gr=C3=BC=C3=9Fe?=");
    for (auto _ : state)
        benchmark::DoNotOptimize(Palvo::decodeRFC2047String(word, nullptr));
    setRate(state);
}

BENCHMARK(BM_CachedCodecLookup)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_Base64Encode27)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_DecodeOneWord)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_DecodeOneWordNoCharset)->ThreadRange(1, 8)->UseRealTime();

// Adds "scaling" to each run. Thread counts of one family run in order, so
// the one-thread run of a call is reported before the others; a run whose
// one-thread run was filtered out gets no ratio.
template<class Base> class ScalingReporter : public Base
{
public:
    using Base::Base;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run> &runs) override
    {
        std::vector<benchmark::BenchmarkReporter::Run> withScaling = runs;
        for (benchmark::BenchmarkReporter::Run &run : withScaling) {
            const auto rate = run.counters.find("ops_per_s");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            const std::string key
                = run.run_name.function_name + '/' + run.run_name.args + '|' + run.aggregate_name;
            if (run.threads == 1)
                m_oneThreadRate[key] = rate->second.value;
            const auto one = m_oneThreadRate.find(key);
            if (one != m_oneThreadRate.end() && one->second > 0)
                run.counters["scaling"] = rate->second.value / (double(run.threads) * one->second);
        }
        Base::ReportRuns(withScaling);
    }

private:
    std::map<std::string, double> m_oneThreadRate;
};

// The value of "--flag=value" among the arguments, or empty.
std::string flagValue(int argc, char **argv, const char *flag)
{
    const std::string prefix = std::string(flag) + '=';
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    }
    return std::string();
}

std::unique_ptr<benchmark::BenchmarkReporter> makeReporter(const std::string &format, bool display)
{
    if (format == "json")
        return std::make_unique<ScalingReporter<benchmark::JSONReporter>>();
    const bool color = display && isatty(STDOUT_FILENO);
    return std::make_unique<ScalingReporter<benchmark::ConsoleReporter>>(
        color ? benchmark::ConsoleReporter::OO_ColorTabular
              : benchmark::ConsoleReporter::OO_Tabular);
}

} // namespace

int main(int argc, char **argv)
{
    // Read before Initialize(), which removes the flags it knows.
    const std::string format = flagValue(argc, argv, "--benchmark_format");
    const std::string out = flagValue(argc, argv, "--benchmark_out");
    std::string outFormat = flagValue(argc, argv, "--benchmark_out_format");
    if (outFormat.empty())
        outFormat = "json";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto display = makeReporter(format, true);
    // The library refuses a file reporter without --benchmark_out.
    const auto file = out.empty() ? nullptr : makeReporter(outFormat, false);
    benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
    benchmark::Shutdown();
    return 0;
}
