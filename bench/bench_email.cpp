// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Address-list work on 10,000 realistic header values: splitting,
// validation and the decoding normaliser, next to GMime's address-list
// parser on the same lists when GMime is available. Rates are lists/s.
// GLib names a struct member "signals", which Qt defines as a keyword
// macro: GMime must come before any Qt header.
#ifdef PALVO_HAVE_GMIME
#include <gmime/gmime.h>
#endif

#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int listCount = 10000;

// A small deterministic generator, so every run times the same lists.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

QByteArray oneAddress(Lcg &rng)
{
    static const char *const first[] = {"Anna", "Jörg", "Marie", "Li", "Ólafur", "Sam", "Kai"};
    static const char *const last[] = {"Schmidt", "Lee", "Dubois", "Nakamura", "Øster", "Smith"};
    static const char *const domains[] = {"example.org", "mail.example.com", "xn--bcher-kva.de",
                                          "lists.example.net", "example.co.uk"};
    const QByteArray given = first[rng.next(7)];
    const QByteArray family = last[rng.next(6)];
    // Lower-cased as text: QByteArray::toLower() is Latin-1 and would break
    // the UTF-8 of "ö" and "Ó" before they are replaced.
    const QByteArray local
        = QString::fromUtf8(given).toLower().toUtf8().replace("ö", "oe").replace("ó", "o") + '.'
        + QByteArray::number(rng.next(1000));
    const QByteArray addrSpec = local + '@' + domains[rng.next(5)];
    switch (rng.next(6)) {
    case 0: // plain display name
        return given + ' ' + family + " <" + addrSpec + '>';
    case 1: // quoted with a comma
        return '"' + family + ", " + given + "\" <" + addrSpec + '>';
    case 2: // encoded-word
        return "=?utf-8?q?" + given.toPercentEncoding().replace('%', '=') + "_" + family + "?= <"
            + addrSpec + '>';
    case 3: // comment
        return addrSpec + " (" + given + ' ' + family + ')';
    case 4: // bare
        return addrSpec;
    default: // base64 encoded-word
        return "=?UTF-8?B?" + (given + ' ' + family).toBase64() + "?= <" + addrSpec + '>';
    }
}

const QByteArrayList &utf8Lists()
{
    static const QByteArrayList lists = [] {
        QByteArrayList result;
        Lcg rng;
        for (int i = 0; i < listCount; ++i) {
            QByteArray list;
            if (rng.next(8) == 0) { // a group
                list = "Team " + QByteArray::number(i) + ": " + oneAddress(rng) + ", "
                    + oneAddress(rng) + ';';
            } else {
                const int n = 1 + int(rng.next(4));
                for (int k = 0; k < n; ++k)
                    list += (k ? ", " : "") + oneAddress(rng);
            }
            result.append(list);
        }
        return result;
    }();
    return lists;
}

const QStringList &textLists()
{
    static const QStringList lists = [] {
        QStringList result;
        for (const QByteArray &list : utf8Lists())
            result.append(QString::fromUtf8(list));
        return result;
    }();
    return lists;
}

void BM_SplitAddressList(benchmark::State &state)
{
    const QStringList &lists = textLists();
    for (auto _ : state) {
        for (const QString &list : lists)
            benchmark::DoNotOptimize(TevEmailAddress::splitAddressList(list));
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
}
BENCHMARK(BM_SplitAddressList)->Unit(benchmark::kMillisecond);

void BM_IsValidAddressList(benchmark::State &state)
{
    const QStringList &lists = textLists();
    QString bad;
    for (auto _ : state) {
        for (const QString &list : lists)
            benchmark::DoNotOptimize(TevEmailAddress::isValidAddressList(list, bad));
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
}
BENCHMARK(BM_IsValidAddressList)->Unit(benchmark::kMillisecond);

void BM_NormalizeAddressesAndDecodeIdn(benchmark::State &state)
{
    const QStringList &lists = textLists();
    for (auto _ : state) {
        for (const QString &list : lists)
            benchmark::DoNotOptimize(TevEmailAddress::normalizeAddressesAndDecodeIdn(list));
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
}
BENCHMARK(BM_NormalizeAddressesAndDecodeIdn)->Unit(benchmark::kMillisecond);

#ifdef PALVO_HAVE_GMIME
// The peer: parse each list into address objects (names decoded).
void BM_GMimeInternetAddressListParse(benchmark::State &state)
{
    g_mime_init();
    const QByteArrayList &lists = utf8Lists();
    for (auto _ : state) {
        for (const QByteArray &list : lists) {
            InternetAddressList *parsed = internet_address_list_parse(nullptr, list.constData());
            benchmark::DoNotOptimize(parsed);
            if (parsed)
                g_object_unref(parsed);
        }
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
}
BENCHMARK(BM_GMimeInternetAddressListParse)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
