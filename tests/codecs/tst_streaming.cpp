// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Properties that every registered codec must have: any chunking of input and
// output space gives the one-call result, and decode(encode(x)) == x.
#include <palvo/codecs.h>

#include "codectestutil.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <memory>

using Palvo::Codec;

namespace {

// Runs the codecs listed here over fixed edge cases and pseudo-random data, first through the
// one-call encode or decode, then through a new encoder or decoder object that runChunked() drives
// under each chunk schedule, and demands identical bytes. A third test encodes and decodes again
// and compares the result with the input. A schedule and a running seed together determine the
// chunk sizes of both sides, and describe() puts them into the failure message so that a failing
// case can be rebuilt. A message handler is installed around each data row, and cleanup() fails
// the row if a codec logged something unexpected.
const char *const allCodecNames[]
    = {"base64", "quoted-printable", "b", "q", "x-zemb-rfc2231", "x-uuencode"};

QList<QByteArray> encoderEdgeCases()
{
    // The runs of 74 to 77 characters stand around quoted-printable's limit of 76 per line: 74
    // plus "=" grows to 77 once "=" becomes "=3D", and 75 plus a space grows to 78 once the
    // trailing space becomes "=20". The NUL case needs its explicit length, since a plain literal
    // would end at the first NUL.
    QList<QByteArray> cases = {"",
                               "A",
                               "AB",
                               "ABC",
                               "a=b",
                               "\xe9",
                               "a \n",
                               "a b",
                               "a ",
                               "a\t",
                               "F",
                               ".",
                               "-",
                               "From here\n.\n-\n",
                               "a\r\nb",
                               "a\nb",
                               "\r",
                               "\r\r\n",
                               "x \r\n",
                               "a_b",
                               "a?b",
                               "(x)",
                               "a*b",
                               "a/b",
                               "a%b",
                               "a-b",
                               QByteArray(100, 'x'),
                               QByteArray(76, 'x') + '\n',
                               QByteArray(77, 'x') + '\n',
                               QByteArray(75, 'x') + " \n",
                               QByteArray(74, 'x') + "=\n",
                               QByteArray("\0\0\0", 3)};
    QByteArray all;
    // The counter is an int because a char could not reach 256, which would keep the loop from
    // ending.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // 57 bytes fill one Base64 line exactly (57 / 3 * 4 = 76 characters); 58 and 59 leave a group
    // of one and of two bytes behind it.
    cases << all << all.left(57) << all.left(58) << all.left(59);
    return cases;
}

QList<QByteArray> decoderEdgeCases()
{
    const QByteArray abc("abc");
    // Malformed entries need no expected result, because the test compares the chunked decode with
    // the one-call decode of the same bytes. In the last literal the first "M" announces 77 - 32 =
    // 45 bytes, which take 60 characters, yet 399 follow it on the line.
    return {"",
            // Base64
            "QUJD", "QUJD\n", "Q U\tJ\r\nD", "QU\x80JD\xff", "QQ", "Q", "QQ==QUJD", "=QUJD",
            "QQ=", "QUI=", "QQ= =QUJD", "QUJD====", "QUJ=D", "Q===",
            // quoted-printable, "q", RFC 2231
            "a=3Db", "a=3db", "abc=\ndef", "abc=\r\ndef", "a\r\nb", "a\rb", "=G1", "abc=", "abc=4",
            "==41", "=4=41", "a_b", "=4\r1", "=4\rx", "=4\r\n", "=\r\n", "=\rX", "=\r", "a\r",
            "%41", "%4", "%%41", "%4=41", "=\x80", "=4\x80", "\x7f\x01",
            // uuencode
            "begin 644 f\n#86)C\n`\nend\n", "begin 644 f\r\n#86)C\r\n`\r\nend\r\n",
            "begin 644 f\n!86)C\n`\nend\n", "#86)C\n`\nend\n", "bbegin 644 f\n#86)C\nend\n",
            "begin 644 f\n#86)C\nend\nbegin 644 g\n#86)C\nend\n", "begin\n#86)C\ne\nen\nend",
            "begin 644 f\n" + QByteArray(400, 'M') + "\nend\n", uuencodeFixture(abc, "\n")};
}

// The maxima are read only where the matching size is 0. A new fixed size must therefore differ
// from 0, or inSizes() and outSizes() take it for a random one.
struct Schedule {
    const char *name;
    int in; // fixed chunk size, ChunkSizes::unlimited, or 0 for random up to inMax
    int out; // the same for output space
    int inMax;
    int outMax;
};

// One-byte input makes the codec keep its state across every input position, and one- or two-byte
// output makes it stop in the middle of longer sequences such as "=3D". Fixed pairs like 3/5 and
// 7/4 shift the two sides against each other.
const Schedule schedules[] = {
    {"whole/whole", ChunkSizes::unlimited, ChunkSizes::unlimited, 0, 0},
    {"1/1", 1, 1, 0, 0},
    {"1/whole", 1, ChunkSizes::unlimited, 0, 0},
    {"whole/1", ChunkSizes::unlimited, 1, 0, 0},
    {"whole/2", ChunkSizes::unlimited, 2, 0, 0},
    {"3/5", 3, 5, 0, 0},
    {"7/4", 7, 4, 0, 0},
    {"random-small", 0, 0, 9, 9},
    {"random-large", 0, 0, 300, 300},
};

ChunkSizes inSizes(const Schedule &schedule, quint32 seed)
{
    // "3/5" gives ChunkSizes(3) here, while "random-small" gives ChunkSizes(seed, 9).
    return schedule.in ? ChunkSizes(schedule.in) : ChunkSizes(seed, schedule.inMax);
}

ChunkSizes outSizes(const Schedule &schedule, quint32 seed)
{
    // Both sides get the same seed from the caller. The XOR keeps them from being built with equal
    // arguments where the maxima are equal too, as in "random-small", so that input and output
    // chunks do not run in step.
    return schedule.out ? ChunkSizes(schedule.out)
                        : ChunkSizes(seed ^ 0x9e3779b9u, schedule.outMax);
}

QString describe(const QByteArray &input, const Schedule &schedule, quint32 seed)
{
    // Inputs may hold NUL and control bytes, hence the hexadecimal form. It stops after 40 bytes,
    // and the full size printed next to it shows whether something was cut off.
    return QStringLiteral("input %1 (%2 bytes), schedule %3, seed %4")
        .arg(QString::fromLatin1(input.left(40).toHex()))
        .arg(input.size())
        .arg(QLatin1String(schedule.name))
        .arg(seed);
}

} // namespace

// QtTest finds these slots by name: one ending in _data supplies the rows for the slot without
// that suffix. initTestCase() runs once, but init() and cleanup() run around each row, so a logged
// message is charged to the row that caused it.
class TestStreaming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chunkedEncodingEqualsOneCall_data();
    void chunkedEncodingEqualsOneCall();
    void chunkedDecodingEqualsOneCall_data();
    void chunkedDecodingEqualsOneCall();
    void roundTrip_data();
    void roundTrip();

private:
    QList<QByteArray> encoderInputs() const;
    QList<QByteArray> decoderInputs() const;
};

namespace {

// Decoders made for CR LF warn on every call; anything else that the codecs
// log here (a "codec lies" line) is a fault.
QStringList unexpectedMessages;

void collectUnexpected(QtMsgType, const QMessageLogContext &, const QString &text)
{
    // The comparison is exact, so rewording that warning in the library makes decoder rows for CR
    // LF fail. The message type is ignored: debug output counts as unexpected as well.
    if (text != QLatin1String("CRLF output for decoders isn't yet supported!"))
        unexpectedMessages << text;
}

// Holds the handler that init() replaced until cleanup() puts it back.
QtMessageHandler previousHandler = nullptr;

} // namespace

void TestStreaming::initTestCase()
{
    PALVO_FORCE_BASE64_PATH_FROM_ENVIRONMENT();
    PALVO_FORCE_QP_PATH_FROM_ENVIRONMENT();
}

void TestStreaming::init()
{
    // The list has file scope and would otherwise carry messages over from the row before.
    unexpectedMessages.clear();
    previousHandler = qInstallMessageHandler(collectUnexpected);
}

void TestStreaming::cleanup()
{
    // Restoring comes before the check because QCOMPARE returns from the function on failure. In
    // the other order the collector would stay installed, and the next init() would save it as the
    // previous handler.
    qInstallMessageHandler(previousHandler);
    QCOMPARE(unexpectedMessages, QStringList());
}

QList<QByteArray> TestStreaming::encoderInputs() const
{
    QList<QByteArray> inputs = encoderEdgeCases();
    // A fixed seed rather than a random one, so that a failing input comes up again in the next
    // run.
    QRandomGenerator rng(20240601);
    // Lines of 57 bytes and the wide Base64 blocks of 12, 24 and 48 bytes.
    for (int size :
         {1, 2, 3, 4, 5, 47, 48, 49, 56, 57, 58, 59, 97, 113, 114, 115, 200, 1000, 4099}) {
        inputs << randomBytes(rng, size);
        inputs << randomMailText(rng, size);
    }
    return inputs;
}

QList<QByteArray> TestStreaming::decoderInputs() const
{
    QList<QByteArray> inputs = decoderEdgeCases();
    QRandomGenerator rng(20240602);
    // What each encoder makes of binary and of text, for every decoder: real
    // encoded data for its own codec, malformed data for the others.
    for (const char *name : allCodecNames) {
        Codec *const codec = Codec::codecForName(name);
        // Made only to learn whether the codec can encode; the smart pointer frees it at the end
        // of the iteration.
        std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(Codec::CrLf));
        if (!encoder)
            continue;
        for (int size : {1, 2, 3, 48, 57, 58, 97, 300, 2000}) {
            // Binary is encoded with CR LF and text with LF, so the decoders meet both line
            // endings.
            inputs << codec->encode(randomBytes(rng, size), Codec::CrLf);
            inputs << codec->encode(randomMailText(rng, size), Codec::Lf);
        }
    }
    // 45 bytes fill one uuencode line and 46 spill a single byte into a second. The odd sizes 1
    // and 45 get CR LF, the even ones LF.
    for (int size : {0, 1, 45, 46, 500})
        inputs << uuencodeFixture(randomBytes(rng, size), size % 2 ? "\r\n" : "\n");
    for (int size : {5, 300, 2000}) {
        inputs << randomBytes(rng, size);
        inputs << randomMailText(rng, size);
    }
    return inputs;
}

static void addCodecRows()
{
    QTest::addColumn<QByteArray>("codecName");
    // The enum travels as an int, and the tests cast it back to Codec::NewlineType.
    QTest::addColumn<int>("newline");
    for (const char *name : allCodecNames) {
        QTest::addRow("%s-lf", name) << QByteArray(name) << int(Codec::Lf);
        QTest::addRow("%s-crlf", name) << QByteArray(name) << int(Codec::CrLf);
    }
}

void TestStreaming::chunkedEncodingEqualsOneCall_data()
{
    addCodecRows();
}

void TestStreaming::chunkedEncodingEqualsOneCall()
{
    QFETCH(QByteArray, codecName);
    QFETCH(int, newline);
    const auto nl = Codec::NewlineType(newline);
    Codec *const codec = Codec::codecForName(codecName);
    QVERIFY(codec);
    if (!std::unique_ptr<Palvo::Encoder>(codec->makeEncoder(nl)))
        QSKIP("this codec has no encoder");

    // Starts anew in each row and grows with every schedule, so random schedules split each input
    // differently but repeatably.
    quint32 seed = 1;
    for (const QByteArray &input : encoderInputs()) {
        const QByteArray expected = codec->encode(input, nl);
        // The bound may be larger than the real size but never smaller.
        QVERIFY(expected.size() <= codec->maxEncodedSizeFor(input.size(), nl));
        for (const Schedule &schedule : schedules) {
            ++seed;
            // A new encoder for each schedule, since state left by the previous run would alter
            // this output.
            std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(nl));
            Palvo::Encoder *const e = encoder.get();
            QString error;
            // Both position pointers are references, through which the encoder reports how much it
            // read and wrote. The second callable finishes the stream after the input is used up.
            const QByteArray output = runChunked(
                [e](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
                    return e->encode(in, inEnd, out, outEnd);
                },
                [e](char *&out, const char *outEnd) { return e->complete(out, outEnd); }, input,
                inSizes(schedule, seed), outSizes(schedule, seed), error);
            // Checked before the bytes, so that a failure in the calling sequence is reported with
            // its own reason and not as a mere mismatch.
            QVERIFY2(error.isEmpty(),
                     qPrintable(error + QLatin1String(": ") + describe(input, schedule, seed)));
            QVERIFY2(output == expected, qPrintable(describe(input, schedule, seed)));
        }
    }
}

void TestStreaming::chunkedDecodingEqualsOneCall_data()
{
    addCodecRows();
}

void TestStreaming::chunkedDecodingEqualsOneCall()
{
    QFETCH(QByteArray, codecName);
    QFETCH(int, newline);
    const auto nl = Codec::NewlineType(newline);
    Codec *const codec = Codec::codecForName(codecName);
    QVERIFY(codec);
    if (!std::unique_ptr<Palvo::Decoder>(codec->makeDecoder(nl)))
        QSKIP("this codec's decoder is not built yet");

    quint32 seed = 1;
    for (const QByteArray &input : decoderInputs()) {
        // The one-call result is the reference even for malformed input, so this test shows
        // consistency, not that the decoded bytes are right.
        const QByteArray expected = codec->decode(input, nl);
        QVERIFY(expected.size() <= codec->maxDecodedSizeFor(input.size(), nl));
        for (const Schedule &schedule : schedules) {
            ++seed;
            std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(nl));
            Palvo::Decoder *const d = decoder.get();
            QString error;
            const QByteArray output = runChunked(
                [d](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
                    return d->decode(in, inEnd, out, outEnd);
                },
                [d](char *&out, const char *outEnd) { return d->complete(out, outEnd); }, input,
                inSizes(schedule, seed), outSizes(schedule, seed), error);
            QVERIFY2(error.isEmpty(),
                     qPrintable(error + QLatin1String(": ") + describe(input, schedule, seed)));
            QVERIFY2(output == expected, qPrintable(describe(input, schedule, seed)));
        }
    }
}

void TestStreaming::roundTrip_data()
{
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<int>("newline");
    QTest::addColumn<bool>("withoutCrLf");
    for (const char *name : {"base64", "b", "q", "x-zemb-rfc2231"}) {
        QTest::addRow("%s-lf", name) << QByteArray(name) << int(Codec::Lf) << false;
        QTest::addRow("%s-crlf", name) << QByteArray(name) << int(Codec::CrLf) << false;
    }
    // Its encoder reads CR LF as a line break and decoders write LF, so
    // its inputs hold no CR directly followed by LF.
    QTest::addRow("quoted-printable-lf")
        << QByteArray("quoted-printable") << int(Codec::Lf) << true;
    QTest::addRow("quoted-printable-crlf")
        << QByteArray("quoted-printable") << int(Codec::CrLf) << true;
}

void TestStreaming::roundTrip()
{
    QFETCH(QByteArray, codecName);
    QFETCH(int, newline);
    QFETCH(bool, withoutCrLf);
    const auto nl = Codec::NewlineType(newline);
    Codec *const codec = Codec::codecForName(codecName);
    QVERIFY(codec);
    // The decoder is probed with LF whatever the row says, because the loop below decodes with LF
    // only; the row's newline applies to the encoder.
    if (!std::unique_ptr<Palvo::Encoder>(codec->makeEncoder(nl))
        || !std::unique_ptr<Palvo::Decoder>(codec->makeDecoder(Codec::Lf)))
        QSKIP("this codec is not built yet");

    QRandomGenerator rng(quint32(qHash(codecName)) + quint32(newline));
    for (int i = 0; i < 200; ++i) {
        // The first 100 rounds cover each length from 0 to 99 once; later ones draw from 0 to
        // 4999.
        const int size = i < 100 ? i : int(rng.bounded(5000));
        QByteArray input = i % 3 ? randomBytes(rng, size) : randomMailText(rng, size);
        // One pass is not enough: "\r\n\n" becomes "\r\n", which holds the pair again, and only
        // the second pass leaves "\r".
        while (withoutCrLf && input.contains("\r\n"))
            input.replace("\r\n", "\r");
        const QByteArray encoded = codec->encode(input, nl);
        QVERIFY2(codec->decode(encoded, Codec::Lf) == input,
                 qPrintable(QString::fromLatin1(input.left(60).toHex())));
    }
}

QTEST_GUILESS_MAIN(TestStreaming)
#include "tst_streaming.moc"
