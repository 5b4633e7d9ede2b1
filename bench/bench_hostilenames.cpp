// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Hostile charset names: one header of N encoded-words whose charsets are
// N different spellings of "utf-8" that Qt's loose name matching resolves
// ("u-t_f.8", "u:t-f_8", ...), and N such lookups through TevCharsets. The
// time per word must stay flat as N grows (linear in the header), and so
// must the memory that the charset cache and the interned names hold. The
// counter "rss_growth_kb" is how much the peak resident size grew during
// the run, after the header was built: the decoded text and whatever the
// tables kept. The sizes run from small to large in one process, so a
// table that kept every name would show as growth at every size. Names of
// a megabyte each, looked up and decoded one call at a time, come last.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Names of a megabyte: "u", dashes, "tf-8", which Qt's loose matching reads
// as "utf-8". Each call gets a name of a length not used before, so that
// nothing is answered from a cache; the time per call is the lookup's cost
// for such a name and the counters show what the tables kept of them:
// "rss_growth_kb" is the change in the current resident size over the 200
// calls and "heap_growth_kb" the change in heap bytes in use, after every
// name was freed again; "resolved" is the share of names that resolved.
constexpr int longNameSize = 1 << 20;
constexpr int longNameCalls = 200;
int nextLongName = 0;

// A fresh name between @p prefix and @p suffix.
QByteArray longUtf8Name(const QByteArray &prefix, const QByteArray &suffix)
{
    QByteArray name(longNameSize + nextLongName++, '-');
    name[0] = 'u';
    std::memcpy(name.data() + name.size() - 4, "tf-8", 4);
    return prefix + name + suffix;
}

long currentRssKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Runs @p call on fresh names, one per iteration, building each untimed.
template<class Call>
void timeLongNames(benchmark::State &state, const QByteArray &prefix, const QByteArray &suffix,
                   Call call)
{
    // Qt matches a loose spelling only against codecs it has made, so the
    // UTF-8 codec must exist before the first name, as in any process that
    // has read some mail.
    if (!TevCharsets::charsets()->codecForNameOrNull("utf-8"))
        state.SkipWithError("utf-8 did not resolve");
    int resolved = 0;
    const long rssBefore = currentRssKb();
    const long heapBefore = heapInUseKb();
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray name = longUtf8Name(prefix, suffix);
        state.ResumeTiming();
        resolved += call(name);
        state.PauseTiming();
        name = QByteArray();
        state.ResumeTiming();
    }
    state.counters["rss_growth_kb"] = double(currentRssKb() - rssBefore);
    state.counters["heap_growth_kb"] = double(heapInUseKb() - heapBefore);
    state.counters["resolved"] = double(resolved) / double(state.iterations());
    state.counters["cache_entries"] = TevCharsetsPrivate::get(TevCharsets::charsets())->cacheSize();
}

void BM_LongNameLookup(benchmark::State &state)
{
    TevCharsets *charsets = TevCharsets::charsets();
    timeLongNames(state, QByteArray(), QByteArray(), [charsets](const QByteArray &name) {
        return charsets->codecForNameOrNull(name) != nullptr;
    });
}
BENCHMARK(BM_LongNameLookup)->Unit(benchmark::kMillisecond)->Iterations(longNameCalls);

// The same names in encoded-words, "=?<name>?q?x?=": a name that does not
// resolve falls back to the default charset and reports it, so "resolved"
// is the share of words that report another name (their own, upper-cased).
void BM_LongNameHeaderDecode(benchmark::State &state)
{
    timeLongNames(state, "=?", "?q?x?=", [](const QByteArray &header) {
        QByteArray used;
        const QString text = Palvo::decodeRFC2047String(header, &used, "iso-8859-1");
        return text == QLatin1String("x") && used != "ISO-8859-1";
    });
}
BENCHMARK(BM_LongNameHeaderDecode)->Unit(benchmark::kMillisecond)->Iterations(longNameCalls);

} // namespace

BENCHMARK_MAIN();
