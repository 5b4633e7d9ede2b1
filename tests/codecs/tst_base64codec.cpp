// "base64" and "b": exact outputs, bounds, and Qt's Base64 as an oracle.
#include <palvo/codecs.h>

#include "codectestutil.h"

#include <QtTest/QtTest>

#include <memory>

using Palvo::Codec;

namespace {

// Qt's unbroken Base64 cut into lines of 76, each ended by @p lineBreak.
QByteArray wrapped(const QByteArray &base64, const QByteArray &lineBreak)
{
    QByteArray out;
    for (int i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + lineBreak;
    return out.isEmpty() ? lineBreak : out;
}

QByteArray bytes(int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += char(i * 7 + 3);
    return out;
}

} // namespace

class TestBase64Codec : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void boundsCoverWorstCase();
    void agreesWithQt();
    void groupPathsMatchBytewisePath();
};

void TestBase64Codec::encode_data()
{
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<int>("newline");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const int lf = Codec::Lf;
    const int crlf = Codec::CrLf;
    QTest::newRow("base64-empty") << QByteArray("base64") << lf << QByteArray() << QByteArray("\n");
    QTest::newRow("base64-empty-crlf")
        << QByteArray("base64") << crlf << QByteArray() << QByteArray("\r\n");
    QTest::newRow("base64-pad-two")
        << QByteArray("base64") << lf << QByteArray("A") << QByteArray("QQ==\n");
    QTest::newRow("base64-pad-one")
        << QByteArray("base64") << lf << QByteArray("AB") << QByteArray("QUI=\n");
    QTest::newRow("base64-no-pad")
        << QByteArray("base64") << lf << QByteArray("ABC") << QByteArray("QUJD\n");
    QTest::newRow("base64-57-one-full-line")
        << QByteArray("base64") << lf << bytes(57) << bytes(57).toBase64() + '\n';
    QTest::newRow("base64-58-wraps")
        << QByteArray("base64") << lf << bytes(58)
        << bytes(57).toBase64() + '\n' + bytes(58).toBase64().mid(76) + '\n';
    QTest::newRow("base64-58-wraps-crlf")
        << QByteArray("base64") << crlf << bytes(58)
        << bytes(57).toBase64() + "\r\n" + bytes(58).toBase64().mid(76) + "\r\n";
    QTest::newRow("base64-114-two-full-lines")
        << QByteArray("base64") << crlf << bytes(114) << wrapped(bytes(114).toBase64(), "\r\n");
    QTest::newRow("b-empty") << QByteArray("b") << lf << QByteArray() << QByteArray();
    QTest::newRow("b-pad-two") << QByteArray("b") << crlf << QByteArray("A") << QByteArray("QQ==");
    QTest::newRow("b-long-unbroken")
        << QByteArray("b") << crlf << bytes(1000) << bytes(1000).toBase64();
}

void TestBase64Codec::encode()
{
    QFETCH(QByteArray, codecName);
    QFETCH(int, newline);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    Codec *const codec = Codec::codecForName(codecName);
    QCOMPARE(codec->encode(input, Codec::NewlineType(newline)), expected);
}

void TestBase64Codec::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QByteArray("QUJD") << QByteArray("ABC");
    QTest::newRow("line-break") << QByteArray("QUJD\n") << QByteArray("ABC");
    QTest::newRow("blanks-and-crlf") << QByteArray("Q U\tJ\r\nD") << QByteArray("ABC");
    QTest::newRow("high-bytes-skipped") << QByteArray("\x80QU\xffJ\xc3\xa9"
                                                      "D\x80")
                                        << QByteArray("ABC");
    QTest::newRow("punctuation-skipped") << QByteArray("Q-U.J:D") << QByteArray("ABC");
    QTest::newRow("unpadded") << QByteArray("QQ") << QByteArray("A");
    QTest::newRow("single-char") << QByteArray("Q") << QByteArray();
    QTest::newRow("nothing-after-padded-end") << QByteArray("QQ==QUJD") << QByteArray("A");
    QTest::newRow("pad-first") << QByteArray("=QUJD") << QByteArray();
    QTest::newRow("one-pad-after-two") << QByteArray("QQ=") << QByteArray("A");
    QTest::newRow("pad-one") << QByteArray("QUI=") << QByteArray("AB");
    QTest::newRow("pad-after-three-ends") << QByteArray("QUI=QUJD") << QByteArray("AB");
    QTest::newRow("pads-split-by-blank") << QByteArray("QQ= =QUJD") << QByteArray("A");
    QTest::newRow("pad-after-full-group") << QByteArray("QUJD=QUJD") << QByteArray("ABC");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("lines-76") << wrapped(bytes(200).toBase64(), "\r\n") << bytes(200);
}

void TestBase64Codec::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    for (const char *name : {"base64", "b"}) {
        Codec *const codec = Codec::codecForName(name);
        QCOMPARE(codec->decode(input, Codec::Lf), expected);
        QCOMPARE(codec->decode(input, Codec::CrLf), expected);
    }
}

void TestBase64Codec::boundsCoverWorstCase()
{
    Codec *const base64 = Codec::codecForName("base64");
    Codec *const b = Codec::codecForName("b");
    QCOMPARE(base64->maxEncodedSizeFor(58, Codec::Lf), 82);
    QCOMPARE(base64->maxEncodedSizeFor(0, Codec::Lf), 1);
    QCOMPARE(b->maxEncodedSizeFor(0, Codec::Lf), 0);
    QCOMPARE(b->maxDecodedSizeFor(5, Codec::CrLf), 6);
    QCOMPARE(base64->maxDecodedSizeFor(5, Codec::CrLf), 12);
    // Huge inputs give the largest bound, not a wrapped negative one.
    QCOMPARE(base64->maxEncodedSizeFor(std::numeric_limits<int>::max(), Codec::CrLf),
             std::numeric_limits<int>::max());
    QCOMPARE(b->maxDecodedSizeFor(std::numeric_limits<int>::max(), Codec::Lf), 1610612736);

    for (int n = 0; n <= 400; ++n) {
        for (Codec::NewlineType nl : {Codec::Lf, Codec::CrLf}) {
            const QByteArray input = bytes(n);
            QVERIFY(base64->encode(input, nl).size() <= base64->maxEncodedSizeFor(n, nl));
            QVERIFY(b->encode(input, nl).size() <= b->maxEncodedSizeFor(n, nl));
            // All alphabet characters: the most output per input byte.
            const QByteArray letters(n, 'A');
            QCOMPARE(base64->decode(letters, nl).size(), n * 3 / 4);
            QVERIFY(n * 3 / 4 <= b->maxDecodedSizeFor(n, nl));
        }
    }
}

void TestBase64Codec::agreesWithQt()
{
    Codec *const base64 = Codec::codecForName("base64");
    Codec *const b = Codec::codecForName("b");
    QRandomGenerator rng(4648);
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = randomBytes(rng, int(rng.bounded(3000)));
        const QByteArray qt = input.toBase64();
        QCOMPARE(b->encode(input, Codec::Lf), qt);
        QCOMPARE(base64->encode(input, Codec::Lf), wrapped(qt, "\n"));
        QCOMPARE(base64->encode(input, Codec::CrLf), wrapped(qt, "\r\n"));
        // Arbitrary junk between the characters changes nothing.
        QByteArray noisy;
        for (char c : qt) {
            noisy += c;
            if (rng.bounded(10) == 0)
                noisy += " \t\r\n\x80\xff-"[rng.bounded(7)];
        }
        QCOMPARE(base64->decode(noisy, Codec::Lf), QByteArray::fromBase64(qt));
    }
}

// The decoder converts runs of whole groups at once; with one byte of output
// space per call it works byte by byte. Any byte value at any place inside
// such a run must give the same result both ways.
void TestBase64Codec::groupPathsMatchBytewisePath()
{
    Codec *const codec = Codec::codecForName("base64");
    const QByteArray valid = bytes(72).toBase64(); // 96 characters, no padding
    for (int c = 0; c < 256; ++c) {
        for (int at = 0; at <= 40; ++at) {
            QByteArray input = valid;
            input.insert(at, char(c));
            const QByteArray whole = codec->decode(input, Codec::Lf);
            std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(Codec::Lf));
            QByteArray bytewise(whole.size() + 8, '\0');
            const char *in = input.constData();
            const char *const inEnd = in + input.size();
            char *out = bytewise.data();
            while (
                !decoder->decode(in, inEnd, out, qMin(out + 1, bytewise.data() + bytewise.size()))
                && in != inEnd) { }
            bytewise.truncate(int(out - bytewise.data()));
            QVERIFY2(whole == bytewise, qPrintable(QStringLiteral("byte %1 at %2").arg(c).arg(at)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBase64Codec)
#include "tst_base64codec.moc"
