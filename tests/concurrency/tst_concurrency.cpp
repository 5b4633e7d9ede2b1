// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Many threads at once through the shared state: the charset cache and its
// locale entry, the interned charset names, the RFC 2047 fast paths, the
// codec registry, the address functions and separate probers. Every
// thread's results must equal the same work done on one thread. Run under
// ThreadSanitizer it also shows that the shared state is locked.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>
#include <palvo/tevemailaddress.h>
#include <palvo/tevencodingprober.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QTextCodec>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int threadCount = 16;
constexpr int rounds = 60;

// A spelling of "utf-8" that Qt's loose matching resolves and that no
// other thread or round uses, so that every call fills the caches anew.
QByteArray looseUtf8(int thread, int round)
{
    const char separators[] = "-_.: ";
    QByteArray name("u");
    int n = thread * rounds + round;
    for (const char *letter : {"t", "f", "8"}) {
        const int gap = n % 20;
        n /= 20;
        name += QByteArray(gap / 5 + 1, separators[gap % 5]);
        name += letter;
    }
    return name;
}

QByteArray codecName(QTextCodec *codec)
{
    return codec ? codec->name() : QByteArray("(none)");
}

// Everything one thread does in round @p round, as lines to compare.
QStringList work(int thread, int round)
{
    QStringList out;
    TevCharsets *charsets = TevCharsets::charsets();
    const QByteArray fresh
        = "u-t_f." + QByteArray(thread + 1, '-') + QByteArray(round + 1, '_') + '8';
    for (const QByteArray &name :
         {QByteArray("utf-8"), QByteArray("ISO-8859-1"), QByteArray("x-koi8-r"),
          QByteArray("latin2"), QByteArray("no-such-charset"), QByteArray(), fresh,
          looseUtf8(thread, round)}) {
        bool ok = false;
        out << QString::fromLatin1(codecName(charsets->codecForNameOrNull(name)))
            << QString::fromLatin1(codecName(charsets->codecForName(QString::fromLatin1(name), ok)))
            << QString::number(ok);
    }

    // The same charsets inside encoded-words, each header twice so that the
    // remembered names of the fast path answer the second time.
    const QByteArray headers[] = {
        "=?utf-8?q?Gr=C3=BC=C3=9Fe?= =?UTF-8?B?w6k=?=",
        "=?" + fresh + "?B?w6nDqA==?= plain",
        "=?iso-8859-1?q?caf=E9?= and =?koi8-r?b?8NLJ18XU?=",
        "=?" + looseUtf8(thread, round) + "?Q?=E2=82=AC?=",
        "=?no-such?Q?x?= =?x-unknown?B?YWJj?=",
    };
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (const QByteArray &header : headers) {
            QByteArray used;
            out << Palvo::decodeRFC2047String(header, &used, "iso-8859-2")
                << QString::fromLatin1(used);
        }
    }
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u20ac %1").arg(thread * rounds + round);
    for (const QByteArray &charset :
         {QByteArray("utf-8"), QByteArray("iso-8859-15"), fresh, QByteArray("no-such-charset")})
        out << QString::fromLatin1(Palvo::encodeRFC2047String(text, charset));
    out << QString::fromLatin1(Palvo::Codec::codecForName("base64")->encode(text.toUtf8()));

    // Addresses, IDN, mailto, entities.
    const QString list = QStringLiteral("\"M\u00fcller, A\" <a%1@b\u00fccher.example>, "
                                        "=?utf-8?q?J=C3=B6rg?= <j@xn--bcher-kva.example>")
                             .arg(round);
    QString bad;
    out << QString::number(TevEmailAddress::isValidAddressList(list, bad)) << bad
        << TevEmailAddress::normalizeAddressesAndDecodeIdn(list)
        << TevEmailAddress::normalizeAddressesAndEncodeIdn(list)
        << TevEmailAddress::splitAddressList(list).join(QLatin1Char('|'));
    const QUrl mailto = TevEmailAddress::encodeMailtoUrl(
        QStringLiteral("J\u00f6rg %1 <j@example.org>").arg(thread));
    out << mailto.toString() << TevEmailAddress::decodeMailtoUrl(mailto);
    out << TevCharsets::resolveEntities(QStringLiteral("&eacute;&#%1;&amp;&bogus;").arg(round + 65))
        << QString(TevCharsets::fromEntity(QStringLiteral("nbsp")));

    // Each thread its own prober.
    const QByteArray samples[] = {
        QByteArray("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x90\xa2\x8a\x45", 14),
        QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2! \xeb\xc1\xcb \xc4\xc5\xcc\xc1?"),
        text.toUtf8(),
    };
    TevEncodingProber prober(TevEncodingProber::ProberType(1 + (thread + round) % 18));
    for (const QByteArray &sample : samples) {
        prober.setProberType(prober.proberType());
        for (int i = 0; i < 8; ++i)
            prober.feed(sample);
        out << QString::fromLatin1(prober.encoding()) << QString::number(prober.confidence())
            << QString::number(prober.state());
    }
    return out;
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void sixteenThreadsMatchOneThread()
    {
        // Cold caches: the threads race to fill them.
        TevCharsetsPrivate::get(TevCharsets::charsets())->clearCodecCache();
        std::vector<std::vector<QStringList>> results(threadCount);
        std::atomic<int> ready {0};
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([t, &results, &ready] {
                ++ready;
                while (ready.load() < threadCount) { } // start together
                for (int r = 0; r < rounds; ++r)
                    results[size_t(t)].push_back(work(t, r));
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        // The same work on one thread, from cold caches again.
        TevCharsetsPrivate::get(TevCharsets::charsets())->clearCodecCache();
        for (int t = 0; t < threadCount; ++t) {
            for (int r = 0; r < rounds; ++r)
                QCOMPARE(results[size_t(t)][size_t(r)], work(t, r));
        }
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
