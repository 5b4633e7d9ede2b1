// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// "x-uuencode": the begin line, data lines, the end line and what lies around.
#include <palvo/codecs.h>

#include "codectestutil.h"

#include <QtTest/QtTest>

using Palvo::Codec;

// Decodes hand-written uuencoded messages through both the registered codec and Palvo::uudecode(),
// so the two entry points must agree on framing as well as on data. Generated messages then check
// that the original bytes come back with either line ending. The last test pins the size bounds
// that the codec reports.
class TestUUCodec : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void decodesUuencodeOutput();
    void bounds();
};

void TestUUCodec::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // "#" announces 35 - 32 = 3 bytes. "86)C" stands for the six-bit values 24, 22, 9 and 35,
    // which join to 97, 98, 99, that is "abc".
    QTest::newRow("abc") << QByteArray("begin 644 f\n#86)C\n`\nend\n") << QByteArray("abc");
    QTest::newRow("abc-crlf") << QByteArray("begin 644 f\r\n#86)C\r\n`\r\nend\r\n")
                              << QByteArray("abc");
    // "!" announces 33 - 32 = 1 byte, so the other two bytes of the group must be dropped.
    QTest::newRow("length-announces-one")
        << QByteArray("begin 644 f\n!86)C\n`\nend\n") << QByteArray("a");
    QTest::newRow("no-begin-line") << QByteArray("#86)C\n`\nend\n") << QByteArray();
    QTest::newRow("begin-inside-word-not-at-line-start")
        << QByteArray("xbegin 644 f\n#86)C\nend\n") << QByteArray("abc");
    // Together with the row above this pins a difference: a stray "x" before "begin" is tolerated,
    // a stray "b" is not.
    QTest::newRow("bbegin-not-recognised")
        << QByteArray("bbegin 644 f\n#86)C\nend\n") << QByteArray();
    QTest::newRow("preamble-ignored")
        << QByteArray("Hi,\nthe file:\n\nbegin 600 a.txt\n#86)C\nend\n") << QByteArray("abc");
    QTest::newRow("nothing-after-end")
        << QByteArray("begin 644 f\n#86)C\nend\nbegin 644 g\n#86)C\nend\n") << QByteArray("abc");
    QTest::newRow("zero-length-line") << QByteArray("begin 644 f\n`\nend\n") << QByteArray();
    QTest::newRow("missing-end") << QByteArray("begin 644 f\n#86)C\n") << QByteArray("abc");
    QTest::newRow("trailing-blanks")
        << QByteArray("begin 644 f\n#86)C  \t\n`\nend\n") << QByteArray("abc");
    // The grave accent is 96, and 96 - 32 = 64 has its low six bits clear, so it counts as zero
    // like a space.
    QTest::newRow("grave-accent-is-zero")
        << QByteArray("begin 644 f\n#````\nend\n") << QByteArray(3, '\0');
    QTest::newRow("two-lines") << QByteArray("begin 644 f\n#86)C\n#86)C\n`\nend\n")
                               << QByteArray("abcabc");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestUUCodec::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(Codec::codecForName("x-uuencode")->decode(input, Codec::Lf), expected);
    QCOMPARE(Palvo::uudecode(input), expected);
}

void TestUUCodec::decodesUuencodeOutput()
{
    QRandomGenerator rng(1980);
    // 44, 45 and 46 surround a full line of 45 bytes; 1000 makes 22 full lines and one of 10
    // bytes.
    for (int size : {0, 1, 2, 3, 44, 45, 46, 90, 1000}) {
        const QByteArray data = randomBytes(rng, size);
        QCOMPARE(Palvo::uudecode(uuencodeFixture(data, "\n")), data);
        QCOMPARE(Palvo::uudecode(uuencodeFixture(data, "\r\n")), data);
    }
}

void TestUUCodec::bounds()
{
    Codec *const codec = Codec::codecForName("x-uuencode");
    QCOMPARE(codec->maxEncodedSizeFor(10, Codec::CrLf), 10);
    // Five characters touch two groups of four, at three bytes each. With CR LF every byte might
    // be a line feed that doubles, hence 12 below.
    QCOMPARE(codec->maxDecodedSizeFor(5, Codec::Lf), 6);
    QCOMPARE(codec->maxDecodedSizeFor(5, Codec::CrLf), 12);
    // Data characters only, without begin line: the bound still holds.
    const QByteArray input = "begin\n" + QByteArray(400, 'M');
    QVERIFY(codec->decode(input).size() <= codec->maxDecodedSizeFor(input.size()));
}

QTEST_GUILESS_MAIN(TestUUCodec)
#include "tst_uucodec.moc"
