// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The registry, the encoder base's output buffer, the one-call forms and
// every message that the codecs log.
#include <palvo/codecs.h>

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

using Palvo::Codec;

namespace {

// Exposes the operations that Encoder offers its subclasses.
class ProbeEncoder : public Palvo::Encoder
{
public:
    // The newline type passed here decides what writeCRLF() emits: CR and LF for CrLf, a lone LF
    // for Lf.
    explicit ProbeEncoder(Codec::NewlineType newline)
        : Encoder(newline)
    { }
    // encode() and complete() consume and emit nothing, so the output of a test comes only from
    // its own calls to write(), writeCRLF() and flushOutputBuffer().
    bool encode(const char *&, const char *const, char *&, const char *const) override
    {
        return true;
    }
    bool complete(char *&, const char *const) override { return true; }
    using Encoder::flushOutputBuffer;
    using Encoder::write;
    using Encoder::writeCRLF;
};

// A codec whose bounds are too small: Base64 behind bounds of one byte.
class UnderstatingCodec : public Codec
{
public:
    // One byte is less than Base64 needs for the inputs used in messages_data(), so the one-call
    // forms run out of room and have to report it.
    int maxEncodedSizeFor(int, NewlineType) const override { return 1; }
    int maxDecodedSizeFor(int, NewlineType) const override { return 1; }
    Palvo::Encoder *makeEncoder(NewlineType newline) const override
    {
        // The real work goes to the registered Base64 codec, so the bytes that do fit are correct
        // and the bound is the only thing wrong.
        return Codec::codecForName("base64")->makeEncoder(newline);
    }
    Palvo::Decoder *makeDecoder(NewlineType newline) const override
    {
        return Codec::codecForName("base64")->makeDecoder(newline);
    }
    const char *name() const override { return "understating"; }
};

// Global because a Qt message handler is a plain function and cannot carry state. messages()
// clears it before each row.
QStringList capturedMessages;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Indexed by the numeric value of QtMsgType, in which info comes last, after fatal. The order
    // of the strings must follow that enum.
    static const char *const levels[] = {"debug", "warning", "critical", "fatal", "info"};
    // All three values go into a single arg() call, which substitutes in one pass, so a percent
    // sequence inside the message text is not taken for a placeholder.
    capturedMessages << QStringLiteral("%1|%2|%3")
                            .arg(QLatin1String(levels[type]),
                                 QLatin1String(context.category ? context.category : "?"), text);
}

} // namespace

using Action = std::function<void()>;
// Lets a std::function travel through a test data column: addColumn() and QFETCH both need the
// type known to the meta-type system.
Q_DECLARE_METATYPE(Action)

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order of declaration, so this one has to stay on top. After
    // any other lookup the registry would already exist and there would be nothing to race for.
    void concurrentFirstLookup();
    void lookup_data();
    void lookup();
    void unknownNames_data();
    void unknownNames();
    void registryServesSixCodecs();
    void cursorFormStopsAtEndOfOutput();
    void writeCRLFSplitByEndOfOutput();
    void ninthWriteOverflows();
    void partialFlushKeepsOrder();
    void messages_data();
    void messages();
};

void TestCodec::concurrentFirstLookup()
{
    // Runs first, so the threads race to build the registry.
    Codec *found[8] = {};
    std::vector<std::unique_ptr<QThread>> threads;
    // Each thread writes only its own array element, so the results need no lock. They are read
    // after wait() has returned for all the threads.
    for (Codec *&slot : found)
        threads.emplace_back(QThread::create([&slot] { slot = Codec::codecForName("b"); }));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait(10000));
    for (Codec *codec : found)
        QCOMPARE(codec, Codec::codecForName("b"));
    // The comparisons above would also pass if every lookup gave null. As all eight pointers are
    // equal by now, checking one is enough.
    QVERIFY(found[0]);
}

void TestCodec::lookup_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("canonical");
    QTest::newRow("base64") << QByteArray("base64") << QByteArray("base64");
    QTest::newRow("base64-capitals") << QByteArray("BaSe64") << QByteArray("base64");
    QTest::newRow("qp-upper") << QByteArray("QUOTED-PRINTABLE") << QByteArray("quoted-printable");
    QTest::newRow("b-upper") << QByteArray("B") << QByteArray("b");
    QTest::newRow("q-upper") << QByteArray("Q") << QByteArray("q");
    QTest::newRow("rfc2231-mixed") << QByteArray("X-Zemb-RFC2231") << QByteArray("x-zemb-rfc2231");
    QTest::newRow("uu-upper") << QByteArray("X-UUENCODE") << QByteArray("x-uuencode");
}

void TestCodec::lookup()
{
    // Case must not matter, and every spelling must give the very same object, which stays with
    // the registry and is not deleted here.
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, canonical);
    Codec *const codec = Codec::codecForName(name);
    QVERIFY(codec);
    QCOMPARE(QByteArray(codec->name()), canonical);
    QCOMPARE(Codec::codecForName(canonical.constData()), codec);
    QCOMPARE(Codec::codecForName(name), codec);
}

void TestCodec::unknownNames_data()
{
    QTest::addColumn<QByteArray>("name");
    // An empty name is reported like any other unknown one, with nothing between the inner quotes.
    QTest::newRow("empty") << QByteArray();
    // Names are matched without trimming, so a blank on either side makes a known name unknown.
    QTest::newRow("leading-blank") << QByteArray(" base64");
    QTest::newRow("trailing-blank") << QByteArray("q ");
    QTest::newRow("7bit") << QByteArray("7bit");
    QTest::newRow("8bit") << QByteArray("8bit");
    QTest::newRow("x-uue") << QByteArray("x-uue");
}

void TestCodec::unknownNames()
{
    QFETCH(QByteArray, name);
    const QByteArray quoted = QByteArray("\"") + name + '"';
    const QByteArray text = "Unknown codec \" " + quoted + " \" requested!";
    // Besides silencing the warning, this makes the test fail if the warning does not come. It
    // must precede the lookup.
    QTest::ignoreMessage(QtWarningMsg, text.constData());
    QCOMPARE(Codec::codecForName(name), nullptr);
}

void TestCodec::registryServesSixCodecs()
{
    for (const char *name :
         {"base64", "quoted-printable", "b", "q", "x-zemb-rfc2231", "x-uuencode"}) {
        Codec *const codec = Codec::codecForName(name);
        QVERIFY2(codec, name);
        QCOMPARE(codec->name(), name);
        // The caller owns the decoder, hence the unique_ptr. The result is not checked, as null is
        // possible: messages() skips a row in that case.
        std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(Codec::Lf));
        Q_UNUSED(decoder);
    }
    // x-uuencode can be looked up but has no encoder. Two rows of messages_data() cover what its
    // encode() forms do then.
    QCOMPARE(
        std::unique_ptr<Palvo::Encoder>(Codec::codecForName("x-uuencode")->makeEncoder(Codec::Lf))
            .get(),
        nullptr);
}

void TestCodec::cursorFormStopsAtEndOfOutput()
{
    Codec *const codec = Codec::codecForName("base64");
    // 100 bytes need at least 136 Base64 characters, far more than the ten bytes of output, so the
    // call must stop early and return false.
    const QByteArray input(100, 'z');
    char output[10];
    const char *in = input.constData();
    char *out = output;
    QVERIFY(!codec->encode(in, in + input.size(), out, output + sizeof output, Codec::Lf));
    QVERIFY(out == output + sizeof output);

    // The one-call form sizes its own output, which yields complete Base64 for the decoding half.
    const QByteArray encoded = codec->encode(input, Codec::Lf);
    in = encoded.constData();
    out = output;
    QVERIFY(!codec->decode(in, in + encoded.size(), out, output + sizeof output, Codec::Lf));
    QVERIFY(out == output + sizeof output);
    // Ten bytes is not a multiple of three, so the decoder has to stop inside a Base64 group and
    // still deliver the exact prefix.
    QCOMPARE(QByteArray(output, sizeof output), input.left(10));
}

void TestCodec::writeCRLFSplitByEndOfOutput()
{
    ProbeEncoder encoder(Codec::CrLf);
    char output[4];
    char *out = output;
    // There is room for the CR only. The LF goes to the internal buffer, and false tells the
    // caller that something is still pending.
    QVERIFY(!encoder.writeCRLF(out, output + 1));
    QVERIFY(out == output + 1);
    QCOMPARE(output[0], '\r');
    QVERIFY(encoder.flushOutputBuffer(out, output + sizeof output));
    QCOMPARE(QByteArray(output, int(out - output)), QByteArray("\r\n"));

    ProbeEncoder lf(Codec::Lf);
    out = output;
    QVERIFY(lf.writeCRLF(out, output + sizeof output));
    QCOMPARE(QByteArray(output, int(out - output)), QByteArray("\n"));
}

void TestCodec::ninthWriteOverflows()
{
    ProbeEncoder encoder(Codec::Lf);
    char output[16];
    char *out = output;
    // Passing output as the end too leaves no room, so each character is buffered and write()
    // returns false. Eight of them fill the buffer.
    for (char c : QByteArray("12345678"))
        QVERIFY(!encoder.write(c, out, output));
    QTest::ignoreMessage(QtCriticalMsg, "Palvo::Encoder: internal buffer overflow!");
    // The ninth character is dropped with a critical message. The return value is false as before,
    // so only the message tells the loss from ordinary buffering.
    QVERIFY(!encoder.write('9', out, output));
    QVERIFY(out == output);
    QVERIFY(encoder.flushOutputBuffer(out, output + sizeof output));
    QCOMPARE(QByteArray(output, int(out - output)), QByteArray("12345678"));
    // The buffer is usable again.
    QVERIFY(!encoder.write('a', out, out));
    QVERIFY(encoder.flushOutputBuffer(out, output + sizeof output));
    QCOMPARE(QByteArray(output, int(out - output)), QByteArray("12345678a"));
}

void TestCodec::partialFlushKeepsOrder()
{
    ProbeEncoder encoder(Codec::Lf);
    char output[8];
    char *out = output;
    for (char c : QByteArray("abcdef"))
        encoder.write(c, out, output);
    // Traced through: two bytes of room take "ab", no room takes nothing, then 'g' joins the
    // pending "cdef". Room up to five takes "cde", and the last call writes "fg" and returns true.
    QVERIFY(!encoder.flushOutputBuffer(out, output + 2));
    QVERIFY(!encoder.flushOutputBuffer(out, out));
    QVERIFY(!encoder.write('g', out, out));
    QVERIFY(!encoder.flushOutputBuffer(out, output + 5));
    QVERIFY(encoder.flushOutputBuffer(out, output + sizeof output));
    QCOMPARE(QByteArray(output, int(out - output)), QByteArray("abcdefg"));
}

void TestCodec::messages_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("needsQuotedPrintable");

    QTest::newRow("unknown-codec")
        << Action([] { Codec::codecForName("Base65"); })
        << QStringList {QStringLiteral("warning|default|Unknown codec \" \"Base65\" \" requested!")}
        << false;
    // The quote inside the name appears escaped in the message, and the trailing blank is kept.
    QTest::newRow("unknown-codec-quotes-as-passed") << Action([] {
        Codec::codecForName(QByteArray("X\"Y "));
    }) << QStringList {QStringLiteral("warning|default|Unknown codec \" \"X\\\"Y \" \" requested!")}
                                                    << false;
    QTest::newRow("uuencode-cursor-form") << Action([] {
        char output[4];
        char *out = output;
        const char *in = "abc";
        const char *const start = in;
        // With no encoder to be had, the call fails before moving either cursor.
        QVERIFY(!Codec::codecForName("x-uuencode")->encode(in, in + 3, out, output + 4, Codec::Lf));
        QVERIFY(in == start);
        QVERIFY(out == output);
    }) << QStringList {QStringLiteral("warning|default|makeEncoder failed for x-uuencode")}
                                          << false;
    // Two messages, because the one-call form takes the failure of the cursor form for an output
    // that was too small.
    QTest::newRow("uuencode-one-call")
        << Action([] { QCOMPARE(Codec::codecForName("x-uuencode")->encode("abc"), QByteArray()); })
        << QStringList {QStringLiteral("warning|default|makeEncoder failed for x-uuencode"),
                        QStringLiteral(
                            "critical|default|x-uuencode codec lies about it's mEncodedSizeFor()")}
        << false;
    QTest::newRow("encode-bound-too-small")
        << Action([] { QCOMPARE(UnderstatingCodec().encode("abc"), QByteArray("Y")); })
        << QStringList {QStringLiteral(
               "critical|default|understating codec lies about it's mEncodedSizeFor()")}
        << false;
    QTest::newRow("decode-bound-too-small")
        << Action([] { QCOMPARE(UnderstatingCodec().decode("QUJD"), QByteArray("A")); })
        << QStringList {QStringLiteral(
               "critical|default|understating codec lies about it's maxDecodedSizeFor()")}
        << false;
    QTest::newRow("encoder-buffer-overflow")
        << Action([] {
               ProbeEncoder encoder(Codec::Lf);
               char *out = nullptr;
               // The null pointers are never dereferenced, since begin equals end. Eight of the
               // ten writes fit, and the last two log one message each.
               for (int i = 0; i < 10; ++i)
                   encoder.write('x', out, out);
           })
        << QStringList {QStringLiteral(
                            "critical|default|Palvo::Encoder: internal buffer overflow!"),
                        QStringLiteral(
                            "critical|default|Palvo::Encoder: internal buffer overflow!")}
        << false;
    QTest::newRow("qp-decoder-crlf-warns-per-call")
        << Action([] {
               std::unique_ptr<Palvo::Decoder> decoder(
                   Codec::codecForName("quoted-printable")->makeDecoder(Codec::CrLf));
               char output[16];
               char *out = output;
               const QByteArray input("a\r\nb");
               const char *in = input.constData();
               // The input is cut in the middle of its CRLF: this call ends with the CR and the
               // next one starts at the LF. The pair must still come out as a single LF, even
               // though CrLf was requested.
               QVERIFY(decoder->decode(in, in + 2, out, output + sizeof output));
               QVERIFY(decoder->decode(in, in + 2, out, output + sizeof output));
               QVERIFY(decoder->complete(out, output + sizeof output));
               QCOMPARE(QByteArray(output, int(out - output)), QByteArray("a\nb"));
           })
        << QStringList {QStringLiteral(
                            "warning|default|CRLF output for decoders isn't yet supported!"),
                        QStringLiteral(
                            "warning|default|CRLF output for decoders isn't yet supported!")}
        << true;
    QTest::newRow("base45-invalid-characters")
        << Action([] {
               // The explicit length keeps the embedded NUL in the input. Each invalid character
               // counts as '0', and the valid B makes the group non-zero, so its position matters
               // as well.
               QCOMPARE(Palvo::base45Decode(QByteArray("a\0B", 3)),
                        Palvo::base45Decode(QByteArray("00B")));
           })
        << QStringList {QStringLiteral("warning|lum.codecs|invalid base45 character: a"),
                        QStringLiteral("warning|lum.codecs|invalid base45 character: ") + QChar(0)}
        << false;
    QTest::newRow("base45-warnings-in-input-order")
        << Action([] { QCOMPARE(Palvo::base45Decode("xyz"), QByteArray(2, '\0')); })
        << QStringList {QStringLiteral("warning|lum.codecs|invalid base45 character: x"),
                        QStringLiteral("warning|lum.codecs|invalid base45 character: y"),
                        QStringLiteral("warning|lum.codecs|invalid base45 character: z")}
        << false;
}

void TestCodec::messages()
{
    QFETCH(Action, action);
    QFETCH(QStringList, expected);
    QFETCH(bool, needsQuotedPrintable);
    // Runs before the handler is installed, so that nothing logged by this probe can end up in the
    // captured list.
    if (needsQuotedPrintable
        && !std::unique_ptr<Palvo::Decoder>(
            Codec::codecForName("quoted-printable")->makeDecoder(Codec::Lf)))
        QSKIP("the quoted-printable decoder is not built yet");

    capturedMessages.clear();
    // The handler is in place only around the action. A failing QVERIFY inside an action returns
    // from the lambda alone, so the previous handler is still restored before the comparison
    // reports anything.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    action();
    qInstallMessageHandler(previous);
    // Compares the whole list, so a missing, additional or reordered message fails the row.
    QCOMPARE(capturedMessages, expected);
}

// A QCoreApplication is enough here. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
