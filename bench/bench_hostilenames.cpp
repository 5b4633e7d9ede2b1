// Hostile charset names: one header of N encoded-words whose charsets are
// N different spellings of "utf-8" that Qt's loose name matching resolves
// ("u-t_f.8", "u:t-f_8", ...), and N such lookups through TevCharsets. The
// time per word must stay flat as N grows (linear in the header), and so
// must the memory that the charset cache and the interned names hold. The
// counter "rss_growth_kb" is how much the peak resident size grew during
// the run, after the header was built: the decoded text and whatever the
// tables kept. The sizes run from small to large in one process, so a
// table that kept every name would show as growth at every size.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QTextCodec>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The @p n-th spelling of "utf-8": four gaps of 1 to 8 copies of one of
// five separators, 40^4 distinct names.
QByteArray looseUtf8(int n)
{
    const char separators[] = "-_.: ";
    QByteArray name;
    for (const char *letter : {"u", "t", "f", "8"}) {
        name += letter;
        const int gap = n % 40;
        n /= 40;
        name += QByteArray(gap / 5 + 1, separators[gap % 5]);
    }
    return name;
}

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every run starts from the same names, so that each size fills the tables
// itself: the names of size N are offset by the sizes run before.
int nextName = 0;

void BM_HostileHeaderDecode(benchmark::State &state)
{
    const int words = int(state.range(0));
    QByteArray header;
    for (int i = 0; i < words; ++i)
        header += "=?" + looseUtf8(nextName + i) + "?q?a?= ";
    nextName += words;
    const long before = peakRssKb();
    for (auto _ : state) {
        QByteArray used;
        const QString text = Palvo::decodeRFC2047String(header, &used, "utf-8");
        benchmark::DoNotOptimize(text.size());
        if (text.size() != words)
            state.SkipWithError("a word did not decode");
    }
    state.SetItemsProcessed(state.iterations() * words);
    state.SetBytesProcessed(state.iterations() * header.size());
    state.counters["header_kb"] = double(header.size()) / 1024;
    state.counters["rss_growth_kb"] = double(peakRssKb() - before);
    state.counters["cache_entries"] = TevCharsetsPrivate::get(TevCharsets::charsets())->cacheSize();
}
BENCHMARK(BM_HostileHeaderDecode)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_HostileLookups(benchmark::State &state)
{
    const int count = int(state.range(0));
    QByteArrayList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(looseUtf8(nextName + i));
    nextName += count;
    TevCharsets *charsets = TevCharsets::charsets();
    const long before = peakRssKb();
    for (auto _ : state) {
        for (const QByteArray &name : names) {
            if (!charsets->codecForNameOrNull(name))
                state.SkipWithError("a spelling did not resolve");
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["rss_growth_kb"] = double(peakRssKb() - before);
    state.counters["cache_entries"] = TevCharsetsPrivate::get(TevCharsets::charsets())->cacheSize();
}
BENCHMARK(BM_HostileLookups)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
