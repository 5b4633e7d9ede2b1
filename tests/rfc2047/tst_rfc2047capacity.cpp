// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The limits of RFC 2047 decoding and encoding: the table of interned
// charset names, process-wide and never emptied, so that filling it gets an
// executable of its own; and the size arithmetic at the extremes of int.
#include <palvo/codecs.h>

#include "rfc2047/rfc2047_p.h"
#include "../charsets/looseutf8.h"

#include <QtCore/QByteArray>
#include <QtCore/QVarLengthArray>
#include <QtTest/QtTest>

#include <climits>

namespace {

QByteArray reported(const QByteArray &charset)
{
    QByteArray used;
    Palvo::decodeRFC2047String("=?" + charset + "?q?a?=", &used, "utf-8");
    return used;
}

} // namespace

class TestRfc2047Capacity : public QObject
{
    Q_OBJECT

private slots:
    void fullNameTableReportsOwnText()
    {
        const QByteArray early = reported("windows-1252");
        for (int n = 0; n < Palvo::charsetNameCapacity + 100; ++n)
            QCOMPARE(reported(looseUtf8(n)), looseUtf8(n).toUpper());

        // Kept entries are still shared; a new name reads the same as ever.
        QCOMPARE(reported("Windows-1252").constData(), early.constData());
        const QByteArray fresh = looseUtf8(Palvo::charsetNameCapacity + 200);
        QCOMPARE(reported(fresh), fresh.toUpper());
        QCOMPARE(reported(fresh), fresh.toUpper()); // and again, from the remembered names

        // The one change: names alike up to a NUL no longer share the
        // first one's text, since it was not kept.
        const QByteArray first("utf-8\0a", 7);
        const QByteArray second("utf-8\0b", 7);
        QCOMPARE(reported(first), first.toUpper());
        QCOMPARE(reported(second), second.toUpper());
    }

    // Each word of a header makes room for its text: growing the buffer only
    // to the size asked would copy the whole header once per word.
    void wordAfterWordGrowsBufferGeometrically()
    {
        QVarLengthArray<char, 1024> buffer;
        int growths = 0;
        for (int word = 0; word < 1000000; ++word) {
            const int capacity = buffer.capacity();
            Palvo::reserveGrowing(buffer, buffer.size() + 9);
            buffer.resize(buffer.size() + 6);
            growths += buffer.capacity() != capacity;
        }
        QVERIFY2(growths <= 20, QByteArray::number(growths).constData());
    }

    void manyAdjacentWordsDecodeWhole()
    {
        const QByteArray word("=?iso-8859-1?q?Gr=FC=DFe?= ");
        const int count = 50000;
        QByteArray used;
        const QString text = Palvo::decodeRFC2047String(word.repeated(count), &used, "utf-8");
        QCOMPARE(text, QString::fromUtf8("Grüße").repeated(count));
        QCOMPARE(used, QByteArray("ISO-8859-1"));
    }

    void decodedWordRoomKeepsBufferAnInt_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("room");
        QTest::newRow("small") << 10 << 20 << 20;
        QTest::newRow("empty-buffer-saturated-bound") << 0 << INT_MAX << INT_MAX;
        QTest::newRow("saturated-bound") << 1000 << INT_MAX << INT_MAX - 1000;
        QTest::newRow("sum-just-fits") << INT_MAX - 5 << 5 << 5;
        QTest::newRow("sum-one-over") << INT_MAX - 5 << 6 << 5;
        QTest::newRow("full-buffer") << INT_MAX << 1 << 0;
    }
    void decodedWordRoomKeepsBufferAnInt()
    {
        QFETCH(int, start);
        QFETCH(int, bound);
        QFETCH(int, room);
        QCOMPARE(Palvo::decodedWordRoom(start, bound), room);
    }

    void encodedHeaderSizeSaturates_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("useQ");
        QTest::addColumn<int>("size");
        // The label "utf-8" (5) and the 7 delimiter bytes come on top.
        QTest::newRow("q-small") << 3 << 4 << 2 << true << 3 + 12 + 12 + 2;
        QTest::newRow("b-small") << 0 << 4 << 0 << false << 12 + 8;
        QTest::newRow("q-region-wraps-int") << 0 << INT_MAX / 3 + 1 << 0 << true << INT_MAX;
        QTest::newRow("b-region-wraps-int") << 0 << INT_MAX << 0 << false << INT_MAX;
        QTest::newRow("b-largest-that-fits") << 0 << 1610612720 << 0 << false << 2147483640;
        QTest::newRow("plain-parts-wrap-int") << INT_MAX << 1 << INT_MAX << true << INT_MAX;
    }
    void encodedHeaderSizeSaturates()
    {
        QFETCH(int, before);
        QFETCH(int, region);
        QFETCH(int, after);
        QFETCH(bool, useQ);
        QFETCH(int, size);
        QCOMPARE(Palvo::encodedHeaderSize(before, 5, region, after, useQ), size);
    }
};

QTEST_GUILESS_MAIN(TestRfc2047Capacity)
#include "tst_rfc2047capacity.moc"
