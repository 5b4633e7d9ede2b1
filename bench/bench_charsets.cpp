// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Codec lookup by name (cached, uncached through the alias table, and Qt's
// own lookup as the peer) and HTML entity resolution.
#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QStringList>
#include <QTextCodec>

#include <benchmark/benchmark.h>

namespace {

// Names as mail headers spell them; all known to Qt so both sides resolve.
const QByteArrayList &mailNames()
{
    static const QByteArrayList names
        = {"utf-8",     "UTF-8", "iso-8859-1", "ISO-8859-15", "windows-1252", "koi8-r",
           "shift_jis", "big5",  "euc-kr",     "iso-2022-jp", "gb18030",      "us-ascii"};
    return names;
}

TevCharsetsPrivate *charsetsPrivate()
{
    return TevCharsetsPrivate::get(TevCharsets::charsets());
}

void BM_CachedLookup(benchmark::State &state)
{
    TevCharsets *charsets = TevCharsets::charsets();
    const QByteArrayList &names = mailNames();
    for (const QByteArray &name : names)
        charsets->codecForNameOrNull(name); // warm the cache
    for (auto _ : state) {
        for (const QByteArray &name : names)
            benchmark::DoNotOptimize(charsets->codecForNameOrNull(name));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_CachedLookup);

// The text overload as the RFC 2047 decoder calls it: adds the Latin-1 copy.
void BM_CachedLookupString(benchmark::State &state)
{
    TevCharsetsPrivate *d = charsetsPrivate();
    QStringList names;
    for (const QByteArray &name : mailNames())
        names.append(QString::fromLatin1(name));
    bool ok;
    for (const QString &name : names)
        d->codecForName(name, ok);
    for (auto _ : state) {
        for (const QString &name : names)
            benchmark::DoNotOptimize(d->codecForName(name, ok));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_CachedLookupString);

// The peer: Qt's registry lookup for the same names (it caches too, under
// a mutex, after its own name matching).
void BM_QtCodecForName(benchmark::State &state)
{
    TevCharsets::charsets(); // same registry contents as above
    const QByteArrayList &names = mailNames();
    for (auto _ : state) {
        for (const QByteArray &name : names)
            benchmark::DoNotOptimize(QTextCodec::codecForName(name));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_QtCodecForName);

// A first lookup that Qt misses and the alias table resolves; the cache is
// emptied before each one (its cost is included).
void BM_UncachedAliasLookup(benchmark::State &state)
{
    TevCharsetsPrivate *d = charsetsPrivate();
    const QByteArray name = "koi unified";
    if (!d->lookupCodec(name)) {
        state.SkipWithError("no codec for koi8-r");
        return;
    }
    for (auto _ : state) {
        d->clearCodecCache();
        benchmark::DoNotOptimize(d->lookupCodec(name));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncachedAliasLookup);

// A first lookup after stripping "x-" (two Qt lookups).
void BM_UncachedStrippedLookup(benchmark::State &state)
{
    TevCharsetsPrivate *d = charsetsPrivate();
    const QByteArray name = "x-utf-8";
    for (auto _ : state) {
        d->clearCodecCache();
        benchmark::DoNotOptimize(d->lookupCodec(name));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncachedStrippedLookup);

// About 1 MiB of HTML-like text: markup, words and a reference every few
// words, some of them unresolvable.
QString htmlLikeText()
{
    static const char *const pieces[] = {"<p class=\"note\">",
                                         "Caf&eacute; ",
                                         "prices ",
                                         "&lt;b&gt;",
                                         "from ",
                                         "10&nbsp;",
                                         "&euro; ",
                                         "&#8212; ",
                                         "&#x2019;s ",
                                         "and ",
                                         "&amp; ",
                                         "&bogus; ",
                                         "M&uuml;nchen ",
                                         "</p>\n",
                                         "R&D; ",
                                         "&#128512; ",
                                         "text ",
                                         "&quot;quoted&quot; "};
    QString text;
    const int target = 1 << 20;
    text.reserve(target + 64);
    quint32 seed = 12345;
    while (text.size() < target) {
        seed = seed * 1103515245u + 12345u;
        text.append(QLatin1String(pieces[(seed >> 16) % (sizeof pieces / sizeof *pieces)]));
    }
    text.truncate(target);
    return text;
}

void BM_ResolveEntities(benchmark::State &state)
{
    const QString text = htmlLikeText();
    for (auto _ : state)
        benchmark::DoNotOptimize(TevCharsets::resolveEntities(text));
    state.SetBytesProcessed(state.iterations() * text.size()); // one byte per character
}
BENCHMARK(BM_ResolveEntities)->Unit(benchmark::kMillisecond);

// Text without "&": the input is returned shared.
void BM_ResolveEntitiesNoReferences(benchmark::State &state)
{
    QString text = htmlLikeText();
    text.replace(QLatin1Char('&'), QLatin1Char('+'));
    for (auto _ : state)
        benchmark::DoNotOptimize(TevCharsets::resolveEntities(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ResolveEntitiesNoReferences)->Unit(benchmark::kMillisecond);

void BM_FromEntityName(benchmark::State &state)
{
    const QStringList names
        = {QStringLiteral("amp"),   QStringLiteral("eacute"), QStringLiteral("thetasym"),
           QStringLiteral("bogus"), QStringLiteral("Amp"),    QStringLiteral("nbsp")};
    for (auto _ : state) {
        for (const QString &name : names)
            benchmark::DoNotOptimize(TevCharsets::fromEntity(name));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_FromEntityName);

} // namespace

BENCHMARK_MAIN();
