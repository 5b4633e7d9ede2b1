// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nscharsetprober_p.h"

#include <QtTest/QtTest>

#include <random>

using namespace tevencodingprober;

namespace {

using Filter = bool (*)(const char *, quint32, char **, quint32 *);

// The filter allocates the output buffer and the caller owns it, so this helper copies the bytes
// into a QByteArray and frees the buffer. A false return becomes a marker text that equals none of
// the expected values in the tables.
QByteArray runFilter(Filter filter, const QByteArray &input)
{
    char *out = nullptr;
    quint32 outLength = 0;
    if (!filter(input.constData(), quint32(input.size()), &out, &outLength))
        return QByteArray("<allocation failed>");
    // The explicit length keeps zero bytes in the result, and the copy must be made before the
    // buffer is freed.
    const QByteArray result(out, int(outLength));
    delete[] out;
    return result;
}

} // namespace

class TestNsCharSetProber : public QObject
{
    Q_OBJECT
private slots:
    void filterHighByteWords_data();
    void filterHighByteWords();
    void filterOutMarkup_data();
    void filterOutMarkup();
    void filtersNeverOutgrowInput();
};

// A word is a run of ASCII letters and high bytes, kept if it holds at least one high byte. In the
// first row "abc" and "x" are dropped, while E9 74 E9 stays and its closing delimiter becomes a
// space.
void TestNsCharSetProber::filterHighByteWords_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("word-closed-by-delimiter")
        << QByteArray("\x61\x62\x63\x20\xE9\x74\xE9\x20\x78") << QByteArray("\xE9\x74\xE9\x20");
    // The space replaces a delimiter that was read, so a word that ends with the input gets none.
    QTest::newRow("last-word-gets-no-space")
        << QByteArray("\xE9\x20\xE9") << QByteArray("\xE9\x20\xE9");
    QTest::newRow("pure-ascii-yields-nothing")
        << QByteArray("plain ASCII, no high bytes.") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("single-high-byte") << QByteArray("\xFF") << QByteArray("\xFF");
    QTest::newRow("digits-and-punctuation-delimit")
        << QByteArray("x1\xE9y.z\xE8,") << QByteArray("\xE9y\x20z\xE8\x20");
    QTest::newRow("runs-of-delimiters-give-one-space")
        << QByteArray("\xC3\xA9  ,, \xC3\xA8") << QByteArray("\xC3\xA9\x20\xC3\xA8");
    // Without the length 3 the array would end at the zero byte and the row would test a lone E9.
    QTest::newRow("control-bytes-delimit")
        << QByteArray("\xE9\x00\xE9", 3) << QByteArray("\xE9\x20\xE9");
}

void TestNsCharSetProber::filterHighByteWords()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(runFilter(&nsCharSetProber::filterHighByteWords, input), expected);
}

void TestNsCharSetProber::filterOutMarkup_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // A '<' discards the segment before it, a '>' keeps it and adds a space. So the first "p" is
    // kept, the text before the closing tag is lost to its '<', and the second "p" is kept.
    QTest::newRow("tag-names-survive-text-before-tag-lost")
        << QByteArray("\x3C\x70\x3E\x63\x61\x66\xE9\x3C\x2F\x70\x3E")
        << QByteArray("\x70\x20\x70\x20");
    QTest::newRow("text-around-a-tag") << QByteArray("\x63\x61\x66\xE9\x20\x3C\x62\x3E\x20\x64")
                                       << QByteArray("\x63\x61\x66\xE9\x20\x62\x20\x64");
    QTest::newRow("segment-before-lt-dropped")
        << QByteArray("\x61\x3C\x62\x3E\x63") << QByteArray("\x62\x20\x63");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Inside a tag neither a space nor the end of the input saves a segment, so "cd" and "ef" are
    // both lost.
    QTest::newRow("unclosed-tag-drops-rest") << QByteArray("ab <cd ef") << QByteArray("ab ");
    QTest::newRow("tag-keeps-only-segment-before-gt")
        << QByteArray("<a href=x>caf\xE9</a>") << QByteArray("x a ");
    QTest::newRow("gt-without-lt-delimits") << QByteArray("a>b") << QByteArray("a b");
    QTest::newRow("plain-text-kept") << QByteArray("na\xEFve text") << QByteArray("na\xEFve text");
}

void TestNsCharSetProber::filterOutMarkup()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(runFilter(&nsCharSetProber::filterOutMarkup, input), expected);
}

// The output buffer has exactly the input's length; every appended segment
// plus its space must fit, whatever the mix of letters, markup and
// delimiters.
void TestNsCharSetProber::filtersNeverOutgrowInput()
{
    static const char alphabet[] = "a< >\xE9.";
    // The fixed seed makes each run test the same inputs, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 39, and the loop below fills each byte before it is read.
        QByteArray input(int(random() % 40), Qt::Uninitialized);
        for (char &c : input)
            c = alphabet[random() % (sizeof alphabet - 1)];
        for (Filter filter :
             {&nsCharSetProber::filterHighByteWords, &nsCharSetProber::filterOutMarkup}) {
            const QByteArray out = runFilter(filter, input);
            QVERIFY2(out.size() <= input.size(), input.toHex().constData());
        }
    }
}

QTEST_APPLESS_MAIN(TestNsCharSetProber)
#include "tst_nscharsetprober.moc"
