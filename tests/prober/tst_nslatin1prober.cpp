// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nslatin1prober_p.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <iterator>

using namespace tevencodingprober;

namespace {

ProbeState feedAll(nsLatin1Prober &prober, const QByteArray &data)
{
    return prober.feed(data.constData(), quint32(data.size()));
}

// One byte of each class, all of them letters or high bytes, which the
// markup filter passes through unchanged.
const char representative[] = {'\x81', '\xA0', 'A', 'a', '\xC0', '\xC6', '\xE0', '\xE6'};

QList<int> likelihoodCounts(const nsLatin1Prober &prober)
{
    return {int(prober.likelihoodCount(1)), int(prober.likelihoodCount(2)),
            int(prober.likelihoodCount(3))};
}

} // namespace

Q_DECLARE_METATYPE(ProbeState)

class TestNsLatin1Prober : public QObject
{
    Q_OBJECT
private slots:
    void byteClasses();
    void pairLikelihoods();
    void confidence_data();
    void confidence();
    void undefinedByteExcludes_data();
    void undefinedByteExcludes();
    void markup_data();
    void markup();
};

// The classes as windows-1252 groups its bytes, written as ranges: a second
// hand-made copy that a slip in the 256-entry table cannot match.
void TestNsLatin1Prober::byteClasses()
{
    const char *const ranges[int(Latin1Class::NumClasses)] = {
        "81 8D 8F 90 9D",
        "00-40 5B-60 7B-80 82 84-89 8B 91-99 9B A0-BF D7 F7",
        "41-5A",
        "61-7A",
        "C0-C5 C8-CF D2-D6 D8-DC",
        "8A 8C 8E 9F C6-C7 D0-D1 DD-DF",
        "E0-E5 E8-EF F2-F6 F8-FC",
        "83 9A 9C 9E E6-E7 F0-F1 FD-FF",
    };
    int expected[256];
    std::fill(std::begin(expected), std::end(expected), -1);
    for (int c = 0; c < int(Latin1Class::NumClasses); ++c) {
        for (const QByteArray &range : QByteArray(ranges[c]).split(' ')) {
            const QList<QByteArray> ends = range.split('-');
            const int first = ends.first().toInt(nullptr, 16);
            const int last = ends.last().toInt(nullptr, 16);
            for (int b = first; b <= last; ++b) {
                QVERIFY2(expected[b] == -1, qPrintable(QString::number(b, 16)));
                expected[b] = c;
            }
        }
    }
    for (int b = 0; b < 256; ++b) {
        QVERIFY2(expected[b] != -1, qPrintable(QString::number(b, 16)));
        QVERIFY2(int(nsLatin1Prober::byteClass(uchar(b))) == expected[b],
                 qPrintable(QString::number(b, 16)));
    }
}

// Fed two bytes, the prober counts the pair (Other, first), which is very
// likely, and then (first, second): row = earlier class, column = later.
void TestNsLatin1Prober::pairLikelihoods()
{
    const char *const expected[int(Latin1Class::NumClasses)] = {
        "00000000", // Undefined: never a previous class, it excludes
        "03333333", // Other
        "03333333", // AsciiUpper
        "03331133", // AsciiLower
        "03331212", // AccentedUpperVowel
        "03333333", // AccentedUpperOther
        "03131113", // AccentedLowerVowel
        "03131133", // AccentedLowerOther
    };
    for (int row = 1; row < int(Latin1Class::NumClasses); ++row) {
        for (int column = 0; column < int(Latin1Class::NumClasses); ++column) {
            const int likelihood = expected[row][column] - '0';
            const char pair[] = {representative[row], representative[column]};
            const QByteArray input(pair, 2);
            const QString where = QString::fromLatin1("row %1 column %2").arg(row).arg(column);

            nsLatin1Prober prober;
            const ProbeState state = feedAll(prober, input);
            QVERIFY2(state == (likelihood ? ProbeState::Searching : ProbeState::Excluded),
                     qPrintable(where));
            const QList<int> want {likelihood == 1, likelihood == 2, 1 + (likelihood == 3)};
            QVERIFY2(likelihoodCounts(prober) == want, qPrintable(where));
        }
    }
}

void TestNsLatin1Prober::confidence_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("counts"); // likelihoods 1, 2, 3
    QTest::addColumn<float>("confidence");

    // A lower-case letter and then an accented capital vowel is a very
    // unlikely pair, and the letter after the capital a very likely one.
    const QByteArray unlikely("a\xC0");
    QTest::newRow("empty") << QByteArray() << QList<int> {0, 0, 0} << 0.0f;
    QTest::newRow("plain-ascii") << QByteArray("The quick brown fox") << QList<int> {0, 0, 19}
                                 << 0.5f;
    QTest::newRow("normal-pair-counts-in-total")
        << QByteArray("\xC0\xC6") << QList<int> {0, 1, 1} << 0.25f;
    QTest::newRow("90-likely-10-unlikely-is-negative")
        << unlikely.repeated(10) + QByteArray(80, 'a') << QList<int> {10, 0, 90} << 0.0f;
    QTest::newRow("1000-likely-10-unlikely")
        << unlikely.repeated(10) + QByteArray(990, 'a') << QList<int> {10, 0, 1000}
        << (1000.0f - 200.0f) / 1010.0f * 0.5f;
}

void TestNsLatin1Prober::confidence()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, counts);
    QFETCH(float, confidence);

    nsLatin1Prober prober;
    QCOMPARE(feedAll(prober, input), ProbeState::Searching);
    QCOMPARE(likelihoodCounts(prober), counts);
    QCOMPARE(prober.likelihoodCount(0), 0u);
    QCOMPARE(prober.confidence(), confidence);
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("windows-1252"));
}

void TestNsLatin1Prober::undefinedByteExcludes_data()
{
    QTest::addColumn<char>("undefined");

    for (char b : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        QTest::newRow(qPrintable(QString::number(uchar(b), 16))) << b;
}

void TestNsLatin1Prober::undefinedByteExcludes()
{
    QFETCH(char, undefined);

    nsLatin1Prober prober;
    QCOMPARE(feedAll(prober, QByteArray("abc") + undefined + "def"), ProbeState::Excluded);
    QCOMPARE(likelihoodCounts(prober), (QList<int> {0, 0, 3})); // the rest of the chunk is not read
    QCOMPARE(prober.confidence(), NegligibleConfidence);

    // Later chunks are still counted, but nothing brings the prober back.
    QCOMPARE(feedAll(prober, QByteArray("gh")), ProbeState::Excluded);
    QCOMPARE(likelihoodCounts(prober), (QList<int> {0, 0, 5}));
    QCOMPARE(prober.state(), ProbeState::Excluded);
    QCOMPARE(prober.confidence(), NegligibleConfidence);

    prober.reset();
    QCOMPARE(prober.state(), ProbeState::Searching);
    QCOMPARE(likelihoodCounts(prober), (QList<int> {0, 0, 0}));
    QCOMPARE(prober.confidence(), 0.0f);
    // Reset puts the previous class back to Other: after 'c', an accented
    // capital would be very unlikely.
    QCOMPARE(feedAll(prober, QByteArray("\xC0")), ProbeState::Searching);
    QCOMPARE(likelihoodCounts(prober), (QList<int> {0, 0, 1}));
}

void TestNsLatin1Prober::markup_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ProbeState>("state");
    QTest::addColumn<QList<int>>("counts"); // likelihoods 1, 2, 3

    QTest::newRow("undefined-in-text")
        << QByteArray("caf\x81 <b>x</b>") << ProbeState::Excluded << QList<int> {0, 0, 3};
    QTest::newRow("undefined-in-attribute") << QByteArray("<p title=\x81\x8D class=x> caf\xE9")
                                            << ProbeState::Searching << QList<int> {0, 0, 6};
    QTest::newRow("undefined-glued-to-tag")
        << QByteArray("\x81<b>") << ProbeState::Searching << QList<int> {0, 0, 2};
    // The filter keeps the segment that a '>' closes, as it keeps tag names.
    QTest::newRow("undefined-closing-tag")
        << QByteArray("<p title=\x81>") << ProbeState::Excluded << QList<int> {0, 0, 0};
    QTest::newRow("unlikely-pairs-in-attribute-unread")
        << QByteArray("<img alt=a\xC0"
                      "a\xC0 src=x>ok")
        << ProbeState::Searching << QList<int> {0, 0, 4};
}

void TestNsLatin1Prober::markup()
{
    QFETCH(QByteArray, input);
    QFETCH(ProbeState, state);
    QFETCH(QList<int>, counts);

    nsLatin1Prober prober;
    QCOMPARE(feedAll(prober, input), state);
    QCOMPARE(likelihoodCounts(prober), counts);
}

QTEST_APPLESS_MAIN(TestNsLatin1Prober)
#include "tst_nslatin1prober.moc"
