// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The quoted-printable, "q" and RFC 2231 codecs: their exact output, the
// shape of quoted-printable lines, chunk splits at every position around
// the bytes that the encoders and decoders look ahead at, and Qt's percent
// encoding as an oracle where the alphabets agree.
#include <palvo/codecs.h>

#include "codecs/qpcodecs_p.h"
#include "codectestutil.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <memory>

using Palvo::Codec;

namespace {

// The tests use the result without a null check, so a name passed here must belong to a known
// codec.
Codec *codec(const char *name)
{
    return Codec::codecForName(name);
}

// Shared by the message handler and the fixture: init() empties it before a test, collectMessage()
// adds to it, and cleanup() requires that it is still empty.
QStringList loggedMessages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    loggedMessages << text;
}

// Encodes with the input cut into two chunks at @p inCut and the output space
// cut at @p outCut (the first call gets that many bytes of room).
QByteArray encodeSplit(const char *name, Codec::NewlineType newline, const QByteArray &input,
                       int inCut, int outCut)
{
    std::unique_ptr<Palvo::Encoder> encoder(codec(name)->makeEncoder(newline));
    // Four bytes per input byte cover a three-character escape and its share of the soft breaks.
    // The size matters: the retry loops below end only when the encoder has had enough room.
    QByteArray buffer(4 * input.size() + 64, '\0');
    char *out = buffer.data();
    const char *const bufferEnd = buffer.constData() + buffer.size();
    // The clamp lets callers pass a huge outCut, such as 1 << 20, to mean "no cut in the output".
    const char *outEnd = out + qMin(outCut, buffer.size());
    const char *in = input.constData();
    // The list is built once, before the loop moves "in", so in + inCut is counted from the start
    // of the input. A cut at 0 or at the full size makes one of the chunks empty.
    for (const char *chunkEnd : {in + inCut, input.constData() + input.size()}) {
        // encode() moves "in" and "out" along and returns false when the room is used up. The
        // first such return opens the rest of the buffer, and the next call must carry on exactly
        // where the last one stopped.
        while (!encoder->encode(in, chunkEnd, out, outEnd))
            outEnd = bufferEnd;
    }
    // Output can still be pending here: whether a blank at the end of "a " becomes "=20" is known
    // only once the input is over. The cut may therefore be reached for the first time in
    // complete().
    while (!encoder->complete(out, outEnd))
        outEnd = bufferEnd;
    return buffer.left(int(out - buffer.constData()));
}

// The decoding counterpart of encodeSplit(), with the same cuts and the same retry. The buffer can
// be smaller because decoding doesn't lengthen the text: escapes and CR LF shrink, and broken
// escapes come out at most as long as they were.
QByteArray decodeSplit(const char *name, const QByteArray &input, int inCut, int outCut)
{
    std::unique_ptr<Palvo::Decoder> decoder(codec(name)->makeDecoder(Codec::Lf));
    QByteArray buffer(input.size() + 64, '\0');
    char *out = buffer.data();
    const char *const bufferEnd = buffer.constData() + buffer.size();
    const char *outEnd = out + qMin(outCut, buffer.size());
    const char *in = input.constData();
    for (const char *chunkEnd : {in + inCut, input.constData() + input.size()}) {
        while (!decoder->decode(in, chunkEnd, out, outEnd))
            outEnd = bufferEnd;
    }
    while (!decoder->complete(out, outEnd))
        outEnd = bufferEnd;
    return buffer.left(int(out - buffer.constData()));
}

// One byte of input and one byte of room per call: the byte-wise state
// machines alone, without any of the run-at-a-time paths.
// Every path of the family that the CPU has, the widest first.
QVector<Palvo::QpPath> qpPaths()
{
    QVector<Palvo::QpPath> paths;
    for (auto path : {Palvo::QpPath::Avx512Vbmi2, Palvo::QpPath::Avx2, Palvo::QpPath::Ssse3,
                      Palvo::QpPath::Sse2, Palvo::QpPath::Portable}) {
        // Callers insist that setQpPath() succeeds for each path returned, so the ones this CPU
        // lacks have to be left out here.
        if (Palvo::qpPathAvailable(path))
            paths << path;
    }
    return paths;
}

// Puts the path back that was in use when it was made, also when a test
// fails.
class QpPathRestorer
{
public:
    // Needed because declaring the copy constructor, even as deleted, suppresses the implicit
    // default constructor.
    QpPathRestorer() = default;
    // A copy would set the path a second time, at the end of its own lifetime.
    QpPathRestorer(const QpPathRestorer &) = delete;
    QpPathRestorer &operator=(const QpPathRestorer &) = delete;
    ~QpPathRestorer() { Palvo::setQpPath(m_saved); }

private:
    // Read during construction, so a restorer has to be declared before the first setQpPath() call
    // in its scope.
    const Palvo::QpPath m_saved = Palvo::qpPath();
};

// The reference that encoderWindowEdges() compares the paths with. It returns the same text as a
// one-call encode, gathered from calls that each see a single input byte.
QByteArray encodeByteWise(const char *name, Codec::NewlineType newline, const QByteArray &input)
{
    std::unique_ptr<Palvo::Encoder> encoder(codec(name)->makeEncoder(newline));
    QByteArray buffer(4 * input.size() + 64, '\0');
    char *out = buffer.data();
    // There is no increment because encode() itself advances "in".
    for (const char *in = input.constData(); in != input.constData() + input.size();) {
        const char *const chunkEnd = in + 1;
        // out + 1 is worked out anew for each call, so the room is one byte each time. A byte such
        // as 0xE9, which becomes "=E9", takes several calls before the chunk counts as done.
        while (!encoder->encode(in, chunkEnd, out, out + 1)) { }
    }
    while (!encoder->complete(out, out + 1)) { }
    return buffer.left(int(out - buffer.constData()));
}

// The reference for decoderBlockEdges(). With one byte per chunk, an escape such as "=C3" is
// spread over three chunks, so the decoder has to carry its state between calls.
QByteArray decodeByteWise(const char *name, const QByteArray &input)
{
    std::unique_ptr<Palvo::Decoder> decoder(codec(name)->makeDecoder(Codec::Lf));
    QByteArray buffer(input.size() + 64, '\0');
    char *out = buffer.data();
    for (const char *in = input.constData(); in != input.constData() + input.size();) {
        const char *const chunkEnd = in + 1;
        while (!decoder->decode(in, chunkEnd, out, out + 1)) { }
    }
    while (!decoder->complete(out, out + 1)) { }
    return buffer.left(int(out - buffer.constData()));
}

} // namespace

// Qt Test runs a _data slot first and then the slot of the same name once per row, with init() and
// cleanup() around each row. The check for logged messages in cleanup() therefore covers all the
// tests here, also those that look only at output.
class TestQpCodecs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void quotedPrintableLineShape_data();
    void quotedPrintableLineShape();
    void encoderSplitsAnywhere_data();
    void encoderSplitsAnywhere();
    void decoderSplitsAnywhere_data();
    void decoderSplitsAnywhere();
    void boundsHoldForWorstCase_data();
    void boundsHoldForWorstCase();
    void decoderNeverGivesUp_data();
    void decoderNeverGivesUp();
    void encoderIgnoresInputAfterComplete_data();
    void encoderIgnoresInputAfterComplete();
    void encoderWindowEdges_data();
    void encoderWindowEdges();
    void decoderBlockEdges_data();
    void decoderBlockEdges();
    void matchesQtPercentEncoding_data();
    void matchesQtPercentEncoding();
    void matchesQtPercentDecoding();
};

// Nothing in here should make the codecs log: decoders are made for LF, and
// the one-call bounds are never too small.
void TestQpCodecs::initTestCase()
{
    // Runs once, before the first init(), so the message collector isn't installed yet. The path
    // in use after this is also the one that a QpPathRestorer finds and puts back.
    PALVO_FORCE_QP_PATH_FROM_ENVIRONMENT();
}

void TestQpCodecs::init()
{
    // Emptied first, so that messages from a failed row don't make the next one fail too.
    loggedMessages.clear();
    qInstallMessageHandler(collectMessage);
}

void TestQpCodecs::cleanup()
{
    // Comes before the comparison because QCOMPARE returns on failure, which would leave the
    // collector installed.
    qInstallMessageHandler(nullptr);
    QCOMPARE(loggedMessages, QStringList());
}

void TestQpCodecs::encode_data()
{
    QTest::addColumn<QByteArray>("name");
    // 0 is LF and 1 is CR LF; encode() casts the value to Codec::NewlineType. An int can be a test
    // column without declaring a meta-type.
    QTest::addColumn<int>("newline");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray qp = "quoted-printable";
    const QByteArray x76(76, 'x');
    // 75 characters and the "=" of a soft break fill a 76-character line, so this is the longest
    // plain start of a broken line.
    const QByteArray x75(75, 'x');

    QTest::newRow("qp-equals") << qp << 0 << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("qp-high-byte") << qp << 0 << QByteArray("\xe9") << QByteArray("=E9");
    // The explicit length keeps the NUL; built from the literal alone, the array would end before
    // it.
    QTest::newRow("qp-control-bytes")
        << qp << 0 << QByteArray("\x7f\x01\0", 3) << QByteArray("=7F=01=00");
    QTest::newRow("qp-tab-inside") << qp << 0 << QByteArray("a\tb") << QByteArray("a\tb");
    // A blank is escaped only where it would end a line. The encoder has to see the next bytes to
    // know, and in the CR LF row below it needs two of them.
    QTest::newRow("qp-blank-before-break") << qp << 0 << QByteArray("a \n") << QByteArray("a=20\n");
    QTest::newRow("qp-tab-before-crlf")
        << qp << 1 << QByteArray("a\t\r\n") << QByteArray("a=09\r\n");
    QTest::newRow("qp-blank-inside") << qp << 0 << QByteArray("a b") << QByteArray("a b");
    QTest::newRow("qp-blank-at-end") << qp << 0 << QByteArray("a ") << QByteArray("a=20");
    // Only the last blank ends the line, so the one before it stays as it is.
    QTest::newRow("qp-two-blanks-at-end") << qp << 0 << QByteArray("a  ") << QByteArray("a =20");
    QTest::newRow("qp-empty") << qp << 0 << QByteArray() << QByteArray();
    // "F", "." and "-" are escaped as the first character of a line and left alone further in, as
    // "xF.-" shows.
    QTest::newRow("qp-risky-line-starts")
        << qp << 0 << QByteArray("F\n.\n-\nxF.-") << QByteArray("=46\n=2E\n=2D\nxF.-");
    QTest::newRow("qp-from-line") << qp << 0 << QByteArray("From me\n")
                                  << QByteArray("=46rom me\n");
    // The 77 characters don't fit, so the line breaks after 75. That puts the "." at the start of
    // a line, where it has to be escaped: a soft break counts as a line start too.
    QTest::newRow("qp-risky-after-soft-break") << qp << 0 << x75 + ".x" << x75 + "=\n=2Ex";
    QTest::newRow("qp-crlf-to-lf") << qp << 0 << QByteArray("a\r\nb") << QByteArray("a\nb");
    QTest::newRow("qp-lf-to-lf") << qp << 0 << QByteArray("a\nb") << QByteArray("a\nb");
    QTest::newRow("qp-crlf-to-crlf") << qp << 1 << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("qp-lf-to-crlf") << qp << 1 << QByteArray("a\nb") << QByteArray("a\r\nb");
    // A CR is part of a line break only directly before LF; otherwise it is data and becomes
    // "=0D". In the row below, the first CR is data and the second belongs to the break.
    QTest::newRow("qp-lone-cr") << qp << 0 << QByteArray("a\rb") << QByteArray("a=0Db");
    QTest::newRow("qp-cr-cr-lf") << qp << 0 << QByteArray("a\r\r\n") << QByteArray("a=0D\n");
    QTest::newRow("qp-no-break-appended")
        << qp << 1 << QByteArray("a\n\n") << QByteArray("a\r\n\r\n");
    QTest::newRow("qp-100-x") << qp << 0 << QByteArray(100, 'x')
                              << x75 + "=\n" + QByteArray(25, 'x');
    // A line may use all 76 columns if a hard break follows, because it then needs no "=". The two
    // rows after the next one show the contrast: without a break behind them, 76 characters are
    // split into 75 and 1.
    QTest::newRow("qp-76-x-fits") << qp << 0 << x76 + '\n' << x76 + '\n';
    QTest::newRow("qp-77-x-breaks") << qp << 0 << x76 + "x\n" << x75 + "=\nxx\n";
    QTest::newRow("qp-76-x-at-end-breaks") << qp << 0 << x76 << x75 + "=\nx";
    QTest::newRow("qp-soft-break-crlf") << qp << 1 << x76 + "x" << x75 + "=\r\nxx";
    // 73 + 3 = 76, and the hard break that follows means no column has to be kept for a soft
    // break.
    QTest::newRow("qp-escape-ends-at-76") << qp << 0 << QByteArray(73, 'x') + "=\n"
                                          << QByteArray(73, 'x') + "=3D\n";
    // 74 + 3 = 77 is too long. An escape isn't split, so the soft break goes before all of it and
    // the first line ends at 75.
    QTest::newRow("qp-escape-would-pass-76") << qp << 0 << QByteArray(74, 'x') + "=\n"
                                             << QByteArray(74, 'x') + "=\n=3D\n";
    // The escape would end at column 76 as in the "=\n" case, but more text follows and the "=" of
    // the soft break would have no column left. The whole escape moves to the next line.
    QTest::newRow("qp-escape-mid-line-at-73")
        << qp << 0 << QByteArray(73, 'x') + "=y" << QByteArray(73, 'x') + "=\n=3Dy";
    // 72 + 3 = 75 leaves exactly one column for the "=" of the soft break, so the escape stays.
    QTest::newRow("qp-escape-mid-line-at-72")
        << qp << 0 << QByteArray(72, 'x') + "=y" << QByteArray(72, 'x') + "=3D=\ny";
    // The escaped blank ends at 76 and fits because a hard break follows; the "F" then starts a
    // line.
    QTest::newRow("qp-blank-ends-line-at-76")
        << qp << 0 << QByteArray(73, 'x') + " \nF" << QByteArray(73, 'x') + "=20\n=46";
    // The escaped blank would end at 77, so it moves to a line of its own.
    QTest::newRow("qp-blank-ends-long-line") << qp << 0 << QByteArray(74, 'x') + " \n"
                                             << QByteArray(74, 'x') + "=\n=20\n";

    QTest::newRow("q-space") << QByteArray("q") << 0 << QByteArray("a b") << QByteArray("a_b");
    // A literal "_" has to be escaped, since a bare one stands for a space in this encoding.
    QTest::newRow("q-underscore") << QByteArray("q") << 0 << QByteArray("a_b")
                                  << QByteArray("a=5Fb");
    QTest::newRow("q-question") << QByteArray("q") << 0 << QByteArray("a?b") << QByteArray("a=3Fb");
    QTest::newRow("q-equals") << QByteArray("q") << 0 << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("q-parens") << QByteArray("q") << 0 << QByteArray("(x)") << QByteArray("=28x=29");
    QTest::newRow("q-safe") << QByteArray("q") << 0 << QByteArray("azAZ09!*+-/")
                            << QByteArray("azAZ09!*+-/");
    // CR and LF are plain data here and are escaped one by one; asking for CR LF line ends changes
    // nothing.
    QTest::newRow("q-no-line-structure")
        << QByteArray("q") << 1 << QByteArray("a\r\n\xff") << QByteArray("a=0D=0A=FF");
    QTest::newRow("q-long-input-unbroken")
        << QByteArray("q") << 0 << QByteArray(200, 'x') << QByteArray(200, 'x');

    const QByteArray rfc2231 = "x-zemb-rfc2231";
    QTest::newRow("rfc2231-space") << rfc2231 << 0 << QByteArray("a b") << QByteArray("a%20b");
    // "*" and "/" pass unchanged in "q" but are escaped here.
    QTest::newRow("rfc2231-star") << rfc2231 << 0 << QByteArray("a*b") << QByteArray("a%2Ab");
    QTest::newRow("rfc2231-slash") << rfc2231 << 0 << QByteArray("a/b") << QByteArray("a%2Fb");
    QTest::newRow("rfc2231-percent") << rfc2231 << 0 << QByteArray("a%b") << QByteArray("a%25b");
    QTest::newRow("rfc2231-dash") << rfc2231 << 0 << QByteArray("a-b") << QByteArray("a-b");
    // "_" can't stay bare because this codec's decoder reads it as a space.
    QTest::newRow("rfc2231-equals-underscore")
        << rfc2231 << 0 << QByteArray("=_") << QByteArray("%3D%5F");
}

// The one-call form and a split run (one byte of room, then plenty) agree
// with the expected text.
void TestQpCodecs::encode()
{
    QFETCH(QByteArray, name);
    QFETCH(int, newline);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const auto type = Codec::NewlineType(newline);
    QCOMPARE(codec(name)->encode(input, type), expected);
    // The input is cut in half and the first call gets one byte of room. A three-character escape
    // at the start therefore has to survive being interrupted after its first character.
    QCOMPARE(encodeSplit(name, type, input, input.size() / 2, 1), expected);
}

void TestQpCodecs::decode_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray qp = "quoted-printable";

    QTest::newRow("qp-upper-hex") << qp << QByteArray("a=3Db") << QByteArray("a=b");
    QTest::newRow("qp-lower-hex") << qp << QByteArray("a=3db") << QByteArray("a=b");
    QTest::newRow("qp-soft-break-lf") << qp << QByteArray("abc=\ndef") << QByteArray("abcdef");
    QTest::newRow("qp-soft-break-crlf") << qp << QByteArray("abc=\r\ndef") << QByteArray("abcdef");
    QTest::newRow("qp-crlf") << qp << QByteArray("a\r\nb") << QByteArray("a\nb");
    // A CR without LF leaves no trace in the output, unlike in the encoder, which keeps it as
    // "=0D".
    QTest::newRow("qp-lone-cr-dropped") << qp << QByteArray("a\rb") << QByteArray("ab");
    // A broken escape isn't an error: its characters come out as they were read.
    QTest::newRow("qp-bad-digit") << qp << QByteArray("=G1") << QByteArray("=G1");
    // The held-back "=" comes out at the end of the input, so nothing that was read gets lost.
    QTest::newRow("qp-ends-in-escape") << qp << QByteArray("abc=") << QByteArray("abc=");
    QTest::newRow("qp-ends-in-first-digit") << qp << QByteArray("abc=4") << QByteArray("abc=4");
    // The second "=" breaks the first escape and at once starts one of its own.
    QTest::newRow("qp-escape-then-escape") << qp << QByteArray("==41") << QByteArray("=A");
    QTest::newRow("qp-digit-then-escape") << qp << QByteArray("=4=41") << QByteArray("=4A");
    QTest::newRow("qp-digit-then-lf") << qp << QByteArray("=4\nx") << QByteArray("=4\nx");
    QTest::newRow("qp-digit-then-crlf") << qp << QByteArray("=4\r\nx") << QByteArray("=4\nx");
    QTest::newRow("qp-underscore-literal") << qp << QByteArray("a_b") << QByteArray("a_b");
    QTest::newRow("qp-high-bytes-pass")
        << qp << QByteArray("\x80\xff\x01\x7f") << QByteArray("\x80\xff\x01\x7f");
    // "=" and CR vanish together even though no LF follows, and the "b" after them is kept.
    QTest::newRow("qp-escape-cr-other") << qp << QByteArray("a=\rb") << QByteArray("ab");
    // A CR that breaks an escape after its first digit: the sequence comes out
    // as read, minus the CR, and nothing is lost or reordered.
    QTest::newRow("qp-digit-cr-other") << qp << QByteArray("=4\rxy") << QByteArray("=4xy");
    // A first digit with the value zero has to be told apart from having no digit yet. The escape
    // after it checks that the decoder is back in its normal state.
    QTest::newRow("qp-zero-digit-cr-other-then-escape")
        << qp << QByteArray("=0\rx=41") << QByteArray("=0xA");
    QTest::newRow("qp-digit-cr-escape") << qp << QByteArray("=4\r=41") << QByteArray("=4A");
    QTest::newRow("qp-digit-cr-cr-lf") << qp << QByteArray("=4\r\r\nx") << QByteArray("=4\nx");
    QTest::newRow("qp-digit-cr-at-end") << qp << QByteArray("=4\r") << QByteArray("=4");
    // A NUL that breaks an escape is data like any other byte.
    QTest::newRow("qp-escape-nul") << qp << QByteArray("=\0x", 3) << QByteArray("=\0x", 3);
    QTest::newRow("qp-digit-nul") << qp << QByteArray("=4\0", 3) << QByteArray("=4\0", 3);

    QTest::newRow("q-underscore-space")
        << QByteArray("q") << QByteArray("a_b") << QByteArray("a b");
    QTest::newRow("q-escape") << QByteArray("q") << QByteArray("=3F") << QByteArray("?");
    QTest::newRow("q-escaped-underscore")
        << QByteArray("q") << QByteArray("=5F_") << QByteArray("_ ");
    // The "_" that breaks the escape comes out as itself, not as the space it would otherwise
    // stand for.
    QTest::newRow("q-broken-then-underscore")
        << QByteArray("q") << QByteArray("=4_") << QByteArray("=4_");

    const QByteArray rfc2231 = "x-zemb-rfc2231";
    QTest::newRow("rfc2231-escape") << rfc2231 << QByteArray("%41") << QByteArray("A");
    QTest::newRow("rfc2231-underscore") << rfc2231 << QByteArray("a_b") << QByteArray("a b");
    QTest::newRow("rfc2231-equals-literal") << rfc2231 << QByteArray("a=b") << QByteArray("a=b");
    QTest::newRow("rfc2231-equals-41-literal") << rfc2231 << QByteArray("=41") << QByteArray("=41");
    // The soft break uses the codec's own escape character, here "%" in place of "=".
    QTest::newRow("rfc2231-soft-break") << rfc2231 << QByteArray("a%\nb") << QByteArray("ab");
    // After a broken sequence the next escape is the codec's own: an "="
    // stays an "=" in RFC 2231 text.
    QTest::newRow("rfc2231-digit-then-equals")
        << rfc2231 << QByteArray("%4=41") << QByteArray("%4=41");
    QTest::newRow("rfc2231-digit-then-equals-bad")
        << rfc2231 << QByteArray("%4=G") << QByteArray("%4=G");
    QTest::newRow("rfc2231-digit-then-equals-at-end")
        << rfc2231 << QByteArray("%4=") << QByteArray("%4=");
    QTest::newRow("rfc2231-digit-then-percent")
        << rfc2231 << QByteArray("%4%41") << QByteArray("%4A");
}

void TestQpCodecs::decode()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(codec(name)->decode(input, Codec::Lf), expected);
    // The halved input often cuts an escape: "a=3Db" is split after "a=", so the digits arrive in
    // a later chunk than their "=".
    QCOMPARE(decodeSplit(name, input, input.size() / 2, 1), expected);
}

void TestQpCodecs::quotedPrintableLineShape_data()
{
    QTest::addColumn<QByteArray>("input");
    // A fixed seed repeats the same inputs on each run, so a failing row can be run again.
    QRandomGenerator rng(2045);
    for (int i = 0; i < 8; ++i)
        QTest::addRow("mail-text-%d", i) << randomMailText(rng, 3000);
    for (int i = 0; i < 4; ++i)
        QTest::addRow("random-bytes-%d", i) << randomBytes(rng, 3000);
    // Here soft breaks have to fall inside runs of blanks, and the tabs end the input without a
    // line break.
    QTest::newRow("long-blank-run") << QByteArray(300, ' ') + "\n" + QByteArray(200, '\t');
    // With nothing but risky characters, whichever one follows a soft break has to be escaped.
    QTest::newRow("long-risky-run") << QByteArray(300, '.') + QByteArray(300, 'F');
}

// Every output line is at most 76 characters of printable ASCII, ends in
// neither blank nor tab, and does not start with a risky character; the
// text decodes back to the input (with CR LF read as a line break).
void TestQpCodecs::quotedPrintableLineShape()
{
    QFETCH(QByteArray, input);
    for (auto newline : {Codec::Lf, Codec::CrLf}) {
        const QByteArray encoded = codec("quoted-printable")->encode(input, newline);
        const QByteArray lineBreak = newline == Codec::CrLf ? "\r\n" : "\n";
        QByteArray body = encoded;
        // Once the CR LF pairs are removed, a remaining CR would be one that stands outside a line
        // break.
        if (newline == Codec::CrLf)
            QVERIFY(!body.replace("\r\n", "").contains('\r'));
        const QList<QByteArray> lines = encoded.split('\n');
        // Each line is a copy, so dropping the CR doesn't touch the list. A soft break's "=" stays
        // on and counts towards the 76.
        for (QByteArray line : lines) {
            if (newline == Codec::CrLf && line.endsWith('\r'))
                line.chop(1);
            QVERIFY2(line.size() <= 76, line.constData());
            QVERIFY2(!line.endsWith(' ') && !line.endsWith('\t'), line.constData());
            QVERIFY2(!line.startsWith('.') && !line.startsWith('-') && !line.startsWith('F'),
                     line.constData());
            // Bytes from 0x80 up fail this check whether char is signed or not: they are either
            // negative or above 0x7E.
            for (char c : line)
                QVERIFY2((c >= 0x20 && c < 0x7F) || c == '\t', line.constData());
        }
        // Only CR LF pairs are normalised in the expected text. Lone CRs were written as "=0D" and
        // have to come back.
        QCOMPARE(codec("quoted-printable")->decode(encoded, Codec::Lf),
                 QByteArray(input).replace("\r\n", "\n"));
    }
}

void TestQpCodecs::encoderSplitsAnywhere_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("newline");
    QTest::addColumn<QByteArray>("input");
    const QByteArray qp = "quoted-printable";
    // Line ends, CR LF pairs and trailing blanks at every distance from a cut,
    // on lines long enough to break.
    QByteArray text;
    // The runs of "x" are 60 to 95 long, so the line ends after them fall before, near and past
    // column 76.
    for (int i = 0; i < 6; ++i)
        text += QByteArray(60 + 7 * i, 'x') + " \r\n" + "F.-=\xe9 \t\r" + "\n\r\r\n";
    QTest::newRow("qp-line-ends-lf") << qp << 0 << text;
    QTest::newRow("qp-line-ends-crlf") << qp << 1 << text;
    QTest::newRow("qp-long-line") << qp << 0 << QByteArray(170, 'y') + " " + QByteArray(90, 'z');
    QTest::newRow("qp-escapes-near-column-76")
        << qp << 1 << QByteArray(70, 'x') + "=====\xff\xfe" + QByteArray(70, 'x') + "= \n";
    QRandomGenerator rng(76);
    QTest::newRow("qp-mail-text") << qp << 0 << randomMailText(rng, 400);
    // The 60 bytes taken from text are all "x", which puts a long plain run behind the characters
    // that need escaping.
    QTest::newRow("q-mixed") << QByteArray("q") << 0
                             << QByteArray("a b=c_d\xe9(e)") + text.left(60);
    QTest::newRow("rfc2231-mixed")
        << QByteArray("x-zemb-rfc2231") << 0 << QByteArray("a b%c*d/\xe9") + text.left(60);
}

// A cut anywhere in the input, and separately anywhere in the output space,
// gives the one-call result: the look-ahead and the run-at-a-time paths meet
// the byte-wise state at every position.
void TestQpCodecs::encoderSplitsAnywhere()
{
    QFETCH(QByteArray, name);
    QFETCH(int, newline);
    QFETCH(QByteArray, input);
    const auto type = Codec::NewlineType(newline);
    // The one-call result is the yardstick here; whether it is right by itself is the business of
    // encode().
    const QByteArray whole = codec(name)->encode(input, type);
    // Only the input is cut in this loop. Both ends are included, so an empty first chunk and an
    // empty second one are tried as well.
    for (int cut = 0; cut <= input.size(); ++cut)
        QVERIFY2(encodeSplit(name, type, input, cut, 1 << 20) == whole,
                 qPrintable(QString::number(cut)));
    // Only the output is cut here. The last value gives exactly as much room as the result needs.
    for (int cut = 0; cut <= whole.size(); ++cut)
        QVERIFY2(encodeSplit(name, type, input, input.size(), cut) == whole,
                 qPrintable(QString::number(cut)));
}

void TestQpCodecs::decoderSplitsAnywhere_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("input");
    // The piece ends in a lone "=", so in the repeated text it runs into the "x" of the next round
    // and is a broken escape there; the last one is cut off by the end of the input.
    const QByteArray tricky = "ab=3Dc=\r\nd=\ne=4\r\nf=\rg=4\rh==41=4=41\r\n\r=G1_x=e9=E9"
                              "\r\r\n=";
    QByteArray text;
    // Plain runs of 20, 29, 38 and 47 characters place the piece differently against any fixed
    // block size.
    for (int i = 0; i < 4; ++i)
        text += QByteArray(20 + 9 * i, 'x') + tricky;
    QTest::newRow("qp") << QByteArray("quoted-printable") << text;
    QTest::newRow("q") << QByteArray("q") << text;
    // Changing "=" to "%" turns the same cases into escapes of this codec. The row below keeps
    // "=", which is literal text there.
    QTest::newRow("rfc2231") << QByteArray("x-zemb-rfc2231") << QByteArray(text).replace('=', '%');
    QTest::newRow("rfc2231-mixed-escapes") << QByteArray("x-zemb-rfc2231") << text;
}

// Chunk boundaries inside "=\r\n", between escape digits and after a CR.
void TestQpCodecs::decoderSplitsAnywhere()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, input);
    const QByteArray whole = codec(name)->decode(input, Codec::Lf);
    for (int cut = 0; cut <= input.size(); ++cut)
        QVERIFY2(decodeSplit(name, input, cut, 1 << 20) == whole, qPrintable(QString::number(cut)));
    for (int cut = 0; cut <= whole.size(); ++cut)
        QVERIFY2(decodeSplit(name, input, input.size(), cut) == whole,
                 qPrintable(QString::number(cut)));
}

void TestQpCodecs::boundsHoldForWorstCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("newline");
    QTest::addColumn<char>("fill");
    for (const char *name : {"quoted-printable", "q", "x-zemb-rfc2231"}) {
        QTest::addRow("%s-escapes-lf", name) << QByteArray(name) << 0 << '\xe9';
        QTest::addRow("%s-escapes-crlf", name) << QByteArray(name) << 1 << '=';
    }
    // Each LF doubles to CR LF, which is the growth case that comes from line breaks and not from
    // escapes.
    QTest::newRow("quoted-printable-line-feeds-crlf")
        << QByteArray("quoted-printable") << 1 << '\n';
}

// The worst inputs fill the one-call buffer exactly; that must not count as
// running out of room (no "codec lies" message, checked in cleanup()).
void TestQpCodecs::boundsHoldForWorstCase()
{
    QFETCH(QByteArray, name);
    QFETCH(int, newline);
    QFETCH(char, fill);
    const auto type = Codec::NewlineType(newline);
    // A quoted-printable line holds 25 escapes and a soft break, 75 + 1 characters, so 130 bytes
    // run over five full lines and pass several points where one more break is needed.
    for (int n = 0; n <= 130; ++n) {
        const QByteArray input(n, fill);
        const QByteArray encoded = codec(name)->encode(input, type);
        QVERIFY(encoded.size() <= codec(name)->maxEncodedSizeFor(n, type));
        // Each input byte has to show up as one escape. Soft breaks don't disturb the count
        // because they contain no hex digits, and line feeds are left out because they aren't
        // escaped.
        if (fill != '\n')
            QCOMPARE(encoded.count(fill == '=' ? "3D" : "E9"), n);
        // Both branches come to LF, in keeping with the other decoders made in these tests.
        QVERIFY(codec(name)->decode(encoded, type == Codec::CrLf ? Codec::Lf : type).size()
                <= codec(name)->maxDecodedSizeFor(encoded.size(), Codec::Lf));
    }
}

void TestQpCodecs::decoderNeverGivesUp_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("input");
    // The CR comes after the first hex digit, so the decoder has to give back what it held and go
    // on with the rest.
    QTest::newRow("qp-digit-cr-other") << QByteArray("quoted-printable") << QByteArray("=4\rxyz");
    QTest::newRow("qp-zero-digit-cr-other")
        << QByteArray("quoted-printable") << QByteArray("=0\rxyz");
    QTest::newRow("q-digit-cr-other") << QByteArray("q") << QByteArray("a=F\r_b=41");
    QTest::newRow("rfc2231-digit-cr-other")
        << QByteArray("x-zemb-rfc2231") << QByteArray("%4\rxyz");
}

// Callers such as the RFC 2047 word decoder make one decode() call and take
// false for a full buffer: malformed input must not stop it early.
void TestQpCodecs::decoderNeverGivesUp()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, input);
    std::unique_ptr<Palvo::Decoder> decoder(codec(name)->makeDecoder(Codec::Lf));
    // Sized to the codec's own bound, so a false from decode() can't be put down to a buffer that
    // the caller made too small.
    QByteArray buffer(codec(name)->maxDecodedSizeFor(input.size(), Codec::Lf), '\0');
    const char *in = input.constData();
    char *out = buffer.data();
    // A single call with no retry loop, as a retry would hide an early stop.
    QVERIFY(decoder->decode(in, input.constData() + input.size(), out,
                            buffer.constData() + buffer.size()));
    // Returning true isn't enough: the input also has to be used up.
    QCOMPARE(in, input.constData() + input.size());
}

void TestQpCodecs::encoderIgnoresInputAfterComplete_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"quoted-printable", "q", "x-zemb-rfc2231"})
        QTest::newRow(name) << QByteArray(name);
}

void TestQpCodecs::encoderIgnoresInputAfterComplete()
{
    QFETCH(QByteArray, name);
    std::unique_ptr<Palvo::Encoder> encoder(codec(name)->makeEncoder(Codec::Lf));
    char buffer[16];
    char *out = buffer;
    const QByteArray input("a=");
    const char *in = input.constData();
    // Only the "a" is passed in; the "=" stays in reserve for the call after complete().
    QVERIFY(encoder->encode(in, in + 1, out, buffer + sizeof buffer));
    QVERIFY(encoder->complete(out, buffer + sizeof buffer));
    // After complete() the encoder reports success yet takes nothing. "in" still points at the
    // "=", and the output remains "a".
    QVERIFY(encoder->encode(in, input.constData() + input.size(), out, buffer + sizeof buffer));
    QCOMPARE(in, input.constData() + 1);
    QCOMPARE(QByteArray(buffer, int(out - buffer)), QByteArray("a"));
}

void TestQpCodecs::encoderWindowEdges_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("piece");
    const QByteArray qp = "quoted-printable";
    // The rows are named by the percent-encoded piece, which keeps control and high bytes out of
    // the names.
    for (const char *piece : {" \n", "\t\r\n", " \r\r\n", "\r\n", "\r", "=", "\xe9\xff", "F", ".",
                              " ", "=\n", "\n.", "\nF",
                              "\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9"
                              "\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9"})
        QTest::addRow("qp-%s", QByteArray(piece).toPercentEncoding().constData())
            << qp << QByteArray(piece);
    QTest::newRow("q-mixed") << QByteArray("q") << QByteArray("\xe9 (_?=");
    QTest::newRow("rfc2231-mixed") << QByteArray("x-zemb-rfc2231") << QByteArray("\xe9 %*/");
}

// A piece that is decided differently from plain text (an escape, a blank
// before a line break, a line break, a risky line start, a run of escapes
// longer than a line) at every offset from the start of the 16- and 64-byte
// windows and at every column, the same piece twice after it, and text on
// to past the next window: every path agrees with the byte-wise one.
void TestQpCodecs::encoderWindowEdges()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, piece);
    // QVERIFY2 leaves the function at the first mismatch, and the destructor then still puts the
    // old path back.
    const QpPathRestorer restorer;
    for (Palvo::QpPath path : qpPaths()) {
        QVERIFY(Palvo::setQpPath(path));
        for (auto newline : {Codec::Lf, Codec::CrLf}) {
            // 140 goes past the second 64-byte boundary at 128 and well past column 76.
            for (int offset = 0; offset <= 140; ++offset) {
                // The gaps vary with the offset, from 0 to 16 "y" and from 0 to 4 blanks. At
                // offset 0 the three pieces touch; at offset 4 four blanks stand right before the
                // last piece, so a line break there makes the final one a trailing blank.
                const QByteArray input = QByteArray(offset, 'x') + piece
                    + QByteArray(offset % 17, 'y') + piece + QByteArray(offset % 5, ' ') + piece
                    + QByteArray(90, 'z');
                // A row covers hundreds of combinations, so the message names the offset and the
                // path.
                QVERIFY2(codec(name)->encode(input, newline)
                             == encodeByteWise(name, newline, input),
                         qPrintable(QString("offset %1, path %2").arg(offset).arg(int(path))));
            }
        }
    }
}

void TestQpCodecs::decoderBlockEdges_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("piece");
    for (const char *name : {"quoted-printable", "q"}) {
        // Some pieces are whole escapes or breaks, others stop short, such as "=", "=3" and "=4",
        // and depend on what comes after them.
        for (const char *piece : {"=C3=a9", "=\n", "=\r\n", "\r\n", "_", "\r", "=4", "=G1", "==41",
                                  "=\r=41", "=", "=3"})
            QTest::addRow("%s-%s", name, QByteArray(piece).toPercentEncoding().constData())
                << QByteArray(name) << QByteArray(piece);
    }
    for (const char *piece : {"%C3%a9", "%\r\n", "=41", "%4"})
        QTest::addRow("rfc2231-%s", QByteArray(piece).toPercentEncoding().constData())
            << QByteArray("x-zemb-rfc2231") << QByteArray(piece);
}

// A piece at every offset around the ends of the decoders' 64-byte blocks,
// so that an escape or CR LF straddles the block end, on every path: all
// agree with the byte-wise decoder.
void TestQpCodecs::decoderBlockEdges()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, piece);
    const QpPathRestorer restorer;
    for (Palvo::QpPath path : qpPaths()) {
        QVERIFY(Palvo::setQpPath(path));
        for (int offset = 0; offset <= 140; ++offset) {
            // "b" and "c" are hex digits, so the text behind a short piece can complete it: "=4"
            // followed by "c" decodes to 0x4C. When offset % 7 is 0, the second piece directly
            // follows the first and breaks it instead.
            const QByteArray input = QByteArray(offset, 'a') + piece + QByteArray(offset % 7, 'b')
                + piece + QByteArray(150, 'c');
            QVERIFY2(codec(name)->decode(input, Codec::Lf) == decodeByteWise(name, input),
                     qPrintable(QString("offset %1, path %2").arg(offset).arg(int(path))));
        }
    }
}

void TestQpCodecs::matchesQtPercentEncoding_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed-%d", seed) << seed;
}

// RFC 2231 writes what Qt's percent encoding writes when "!" and "+" are
// kept and ".", "_" and "~" escaped; "q" is the same with "=", with "*" and
// "/" kept and space written as "_".
void TestQpCodecs::matchesQtPercentEncoding()
{
    QFETCH(int, seed);
    QRandomGenerator rng {quint32(seed)};
    // Odd seeds give arbitrary bytes and even ones text like that in mails.
    const QByteArray input = seed % 2 ? randomBytes(rng, 2000) : randomMailText(rng, 2000);
    QCOMPARE(codec("x-zemb-rfc2231")->encode(input, Codec::Lf),
             input.toPercentEncoding("!+", "._~"));
    // Replacing "=20" afterwards is unambiguous: an "=" from the input is already "=3D", so "=20"
    // can only come from a space.
    QCOMPARE(codec("q")->encode(input, Codec::Lf),
             input.toPercentEncoding("!*+/", "._~", '=').replace("=20", "_"));
}

// On well-formed input without "_" and CR, which the codecs treat specially,
// decoding agrees with Qt's.
void TestQpCodecs::matchesQtPercentDecoding()
{
    QRandomGenerator rng(2231);
    QByteArray input = randomBytes(rng, 4000);
    // Qt leaves "_" bare, and both decoders would read it as a space. The replacements are single
    // letters, so the length stays the same.
    input.replace('_', 'u').replace('\r', 'r');
    // The second form also escapes "-", "." and "~", which the first leaves bare; both have to
    // decode to the same input.
    for (const QByteArray &encoded :
         {input.toPercentEncoding(), input.toPercentEncoding(QByteArray(), "-.~")}) {
        QCOMPARE(codec("x-zemb-rfc2231")->decode(encoded, Codec::Lf), input);
        QCOMPARE(codec("x-zemb-rfc2231")->decode(encoded, Codec::Lf),
                 QByteArray::fromPercentEncoding(encoded));
    }
    // With "=" as the escape character, Qt writes an "=" in the input as "=3D", so each "=" in
    // this text starts a proper escape.
    const QByteArray qEncoded = input.toPercentEncoding(QByteArray(), QByteArray(), '=');
    QCOMPARE(codec("q")->decode(qEncoded, Codec::Lf),
             QByteArray::fromPercentEncoding(qEncoded, '='));
    // The same text works for quoted-printable because it has no bare "_", the character that the
    // two decoders treat differently, and its line feeds are written as "=0A".
    QCOMPARE(codec("quoted-printable")->decode(qEncoded, Codec::Lf), input);
}

// The codecs need no GUI, so a main() with a core application is enough. The .moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQpCodecs)
#include "tst_qpcodecs.moc"
