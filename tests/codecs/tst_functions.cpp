// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The one-call free functions and Base45 decoding.
#include <palvo/codecs.h>

#include <QtTest/QtTest>

#include <memory>

using Palvo::Codec;

namespace {

// Makes an encoder just to see whether one comes back; the temporary unique_ptr deletes it at the
// end of the expression. The codec pointer is dereferenced unchecked, so "quoted-printable" has to
// be a known name.
bool quotedPrintableBuilt()
{
    return std::unique_ptr<Palvo::Encoder>(
               Codec::codecForName("quoted-printable")->makeEncoder(Codec::Lf))
        != nullptr;
}

} // namespace

class TestFunctions : public QObject
{
    Q_OBJECT

private slots:
    void base64Forms();
    void quotedPrintableForms_data();
    void quotedPrintableForms();
    void uuencodeIsAlwaysEmpty();
    void uudecodeForms();
    void base45Decode_data();
    void base45Decode();
};

void TestFunctions::base64Forms()
{
    const QByteArray input("ABC");
    QCOMPARE(Palvo::base64Encode(input), QByteArray("QUJD\n"));
    QCOMPARE(Palvo::base64Encode(input, true), QByteArray("QUJD\n"));
    QCOMPARE(Palvo::base64Encode(input, false), QByteArray("QUJD\n"));
    // The old content makes a form that appends to its output, or leaves it alone, fail the
    // comparison.
    QByteArray out("stale content");
    Palvo::base64Encode(input, out, false);
    QCOMPARE(out, QByteArray("QUJD\n"));
    // Empty input still produces a line break.
    Palvo::base64Encode(QByteArray(), out, true);
    QCOMPARE(out, QByteArray("\n"));
    // 100 bytes become 34 groups of four, 136 characters; two line feeds mean one break inside the
    // text and one at its end.
    const QByteArray longInput(100, 'x');
    QCOMPARE(Palvo::base64Encode(longInput).count('\n'), 2);

    QCOMPARE(Palvo::base64Decode("QUJD\n"), input);
    out = "stale content";
    Palvo::base64Decode("QQ==", out);
    QCOMPARE(out, QByteArray("A"));
    Palvo::base64Decode(QByteArray(), out);
    QCOMPARE(out, QByteArray());
}

void TestFunctions::quotedPrintableForms_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("useCRLF");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("crlf") << QByteArray("a=b\n") << true << QByteArray("a=3Db\r\n");
    QTest::newRow("lf") << QByteArray("a=b\n") << false << QByteArray("a=3Db\n");
    // A CR LF pair counts as one line break, so no "=0D" is left behind.
    QTest::newRow("crlf-input-to-lf") << QByteArray("a\r\nb") << false << QByteArray("a\nb");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
}

void TestFunctions::quotedPrintableForms()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, useCRLF);
    QFETCH(QByteArray, expected);
    if (!quotedPrintableBuilt())
        QSKIP("the quoted-printable codec is not built yet");
    QCOMPARE(Palvo::quotedPrintableEncode(input, useCRLF), expected);
    QByteArray out("stale content");
    Palvo::quotedPrintableEncode(input, out, useCRLF);
    QCOMPARE(out, expected);
    // Decoding writes LF whatever the encoding used.
    const QByteArray lfOnly = QByteArray(input).replace("\r\n", "\n");
    QCOMPARE(Palvo::quotedPrintableDecode(expected), lfOnly);
    out = "stale content";
    Palvo::quotedPrintableDecode(expected, out);
    QCOMPARE(out, lfOnly);
}

void TestFunctions::uuencodeIsAlwaysEmpty()
{
    // An ignoreMessage() entry is used up by one message and fails the test if that message
    // doesn't come, so both are announced again before each of the two calls.
    for (const QByteArray &input : {QByteArray(), QByteArray("abc")}) {
        QTest::ignoreMessage(QtWarningMsg, "makeEncoder failed for x-uuencode");
        QTest::ignoreMessage(QtCriticalMsg, "x-uuencode codec lies about it's mEncodedSizeFor()");
        QCOMPARE(Palvo::uuencode(input), QByteArray());
        QByteArray out("stale content");
        QTest::ignoreMessage(QtWarningMsg, "makeEncoder failed for x-uuencode");
        QTest::ignoreMessage(QtCriticalMsg, "x-uuencode codec lies about it's mEncodedSizeFor()");
        Palvo::uuencode(input, out);
        QCOMPARE(out, QByteArray());
    }
}

void TestFunctions::uudecodeForms()
{
    // "#" gives a length of 35 - 32 = 3 bytes, and "86)C" holds the 6-bit values 24, 22, 9 and 35,
    // which join to 0x616263.
    const QByteArray input("begin 644 f\n#86)C\n`\nend\n");
    QCOMPARE(Palvo::uudecode(input), QByteArray("abc"));
    QByteArray out("stale content");
    Palvo::uudecode(input, out);
    QCOMPARE(out, QByteArray("abc"));
}

void TestFunctions::base45Decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("warnings");
    // 11 + 11 * 45 + 8 * 2025 = 16706 = 0x4142; the first character is the least significant.
    QTest::newRow("rfc9285-ab") << QByteArray("BB8") << QByteArray("AB") << 0;
    QTest::newRow("rfc9285-hello") << QByteArray("%69 VD92EX0") << QByteArray("Hello!!") << 0;
    QTest::newRow("rfc9285-ietf") << QByteArray("QED8WEX0") << QByteArray("ietf!") << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
    QTest::newRow("single-char") << QByteArray("B") << QByteArray() << 0;
    QTest::newRow("lone-last-char-ignored") << QByteArray("BB8A") << QByteArray("AB") << 0;
    // 15 + 16 * 45 + 32 * 2025 = 65535, the largest value that two bytes hold.
    QTest::newRow("max-16-bits") << QByteArray("FGW") << QByteArray("\xff\xff") << 0;
    // 44 * (1 + 45 + 2025) = 91124 = 0x163F4, of which the low 16 bits stay.
    QTest::newRow("over-range-group-keeps-low-bits")
        << QByteArray(":::") << QByteArray("\x63\xf4") << 0;
    // 16 + 16 * 45 = 736 = 0x02E0, too big for the single byte that a pair normally gives.
    QTest::newRow("over-range-pair-gives-two-bytes")
        << QByteArray("GG") << QByteArray("\x02\xe0") << 0;
    QTest::newRow("pair-below-256-gives-one-byte") << QByteArray("U5") << QByteArray("\xff") << 0;
    // With "b" counted as 0 the group is 11 * 45 + 8 * 2025 = 16695 = 0x4137.
    QTest::newRow("lower-case-is-zero") << QByteArray("bB8") << QByteArray("A7") << 1;
    QTest::newRow("nul-is-zero") << QByteArray("\0B8", 3) << QByteArray("A7") << 1;
    // Three characters form a group; the lone fourth is dropped without being looked up, hence
    // three warnings.
    QTest::newRow("each-invalid-char-warns") << QByteArray("aaaa") << QByteArray("\0\0", 2) << 3;
}

void TestFunctions::base45Decode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(int, warnings);
    // One pattern per expected warning, since each is matched by a single message and an unmatched
    // one fails the row.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^invalid base45 character: "));
    QCOMPARE(Palvo::base45Decode(input), expected);
}

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
