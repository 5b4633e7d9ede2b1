// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// "base64" and "b": exact outputs, bounds, Qt's Base64 as an oracle, and
// every kernel path against the plain one.
#include <palvo/codecs.h>

#include "codectestutil.h"

#include <QtTest/QtTest>

#include <memory>

using Palvo::Base64Path;
using Palvo::Codec;

namespace {

// Qt's unbroken Base64 cut into lines of 76, each ended by @p lineBreak.
QByteArray wrapped(const QByteArray &base64, const QByteArray &lineBreak)
{
    QByteArray out;
    // The last line gets its break even when it is short, and a length that is a multiple of 76
    // adds no blank line: 152 characters give two lines.
    for (int i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + lineBreak;
    // The "base64" codec ends even empty output with a line break, so the expected text for no
    // input is one break, not nothing.
    return out.isEmpty() ? lineBreak : out;
}

// A fixed pattern in which a shorter result is a prefix of a longer one; the wrapping rows use
// bytes(57) as the start of bytes(58). As 7 is odd, 256 consecutive values are all different: 3,
// 10, 17 and so on, with 255 at index 36 followed by 6.
QByteArray bytes(int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += char(i * 7 + 3);
    return out;
}

// Test rows carry this as an int, and everyPathMatchesPlain() casts it back.
enum class Operation { EncodeBase64Lf, EncodeBase64CrLf, EncodeB, Decode };

const char *operationName(Operation op)
{
    switch (op) {
    case Operation::EncodeBase64Lf:
        return "encode-base64-lf";
    case Operation::EncodeBase64CrLf:
        return "encode-base64-crlf";
    case Operation::EncodeB:
        return "encode-b";
    case Operation::Decode:
        return "decode";
    }
    return "";
}

// How one conversion is cut into calls; sizes as ChunkSizes takes them,
// 0 meaning seeded random sizes up to the maximum.
struct Plan {
    QByteArray name;
    // Uses encode() or decode() of the codec itself. The sizes below are then ignored and the
    // trace stays empty.
    bool oneCall;
    // A nonzero "in", which includes ChunkSizes::unlimited, is a fixed size and may have a special
    // first chunk. With 0, inMax is the random maximum and inFirst is not used.
    int in, inMax, inFirst;
    int out, outMax, outFirst;
};

// Each set contains the one before it: 2, 6 and 344 plans. The cost of a row is this number times
// its inputs, so rows with very many inputs use Quick.
enum class Plans { Quick, Standard, Sweep };

QVector<Plan> plans(Plans which)
{
    const int all = ChunkSizes::unlimited;
    const int none = ChunkSizes::noFirst;
    QVector<Plan> list = {{"one-call", true, 0, 0, none, 0, 0, none},
                          {"whole/whole", false, all, 0, none, all, 0, none}};
    if (which == Plans::Quick)
        return list;
    // Random sizes may be 0, so these plans also make calls without input or without output space.
    list += {{"random-small", false, 0, 9, none, 0, 9, none},
             {"random-large", false, 0, 300, none, 0, 300, none},
             {"whole/random-windows", false, all, 0, none, 0, 80, none},
             {"random-chunks/whole", false, 0, 200, none, all, 0, none}};
    if (which == Plans::Standard)
        return list;
    // Every start within a line and within a wide block, and every end of
    // output space within the first lines.
    for (int k = 1; k <= 160; ++k) {
        // The first chunk has k bytes, the second has the rest. 160 reaches past two full lines
        // with CRLF, 2 * 78 = 156. An input shorter than k arrives whole.
        list += {"input-split-at-" + QByteArray::number(k), false, all, 0, k, all, 0, none};
        // The same for output: one window of k bytes, then all the space there is.
        list += {"output-split-at-" + QByteArray::number(k), false, all, 0, none, all, 0, k};
    }
    // One below, at and one above some sizes that matter: a group of 4 characters, the 12, 24 and
    // 48 bytes that 16, 32 and 64 characters decode to, a block of 64, and a line of 76 with its
    // CRLF.
    for (int w : {3, 4, 5, 11, 12, 13, 23, 24, 25, 47, 48, 49, 63, 64, 65, 77, 78, 79})
        list += {"windows-of-" + QByteArray::number(w), false, all, 0, none, w, 0, none};
    return list;
}

// What a caller sees of one conversion: the bytes, the cursors and result
// after every call (none for the one-call form), and what was logged.
struct Observed {
    QByteArray output;
    // Three numbers per call, as runChunked() appends them: input consumed so far or -1 for
    // complete(), output written so far, and the result.
    QVector<qint64> trace;
    QStringList messages;
    // A breach of the cursor contract found by runChunked(); the output is then empty.
    QString error;
};

// A Qt message handler is a plain function without a context argument, so the list to fill has to
// be reached through a global. It is null outside observe().
QStringList *capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (capturedMessages)
        *capturedMessages << text;
}

// Runs one conversion on the path active at the time and records what a caller could notice. The
// same seed gives the same chunk and window sizes, so the traces of two paths can be compared call
// by call. Decoding goes through the "base64" codec.
Observed observe(Operation op, const QByteArray &input, const Plan &plan, quint32 seed)
{
    Observed seen;
    capturedMessages = &seen.messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Codec *const codec = Codec::codecForName(op == Operation::EncodeB ? "b" : "base64");
    const Codec::NewlineType nl = op == Operation::EncodeBase64CrLf ? Codec::CrLf : Codec::Lf;
    if (plan.oneCall) {
        seen.output = op == Operation::Decode ? codec->decode(input, nl) : codec->encode(input, nl);
    } else {
        const ChunkSizes inSizes
            = plan.in ? ChunkSizes(plan.in, plan.inFirst) : ChunkSizes(seed, plan.inMax);
        // Input and output draw from different seeds; with one seed and equal maxima both would
        // get the same series of sizes.
        const ChunkSizes outSizes = plan.out ? ChunkSizes(plan.out, plan.outFirst)
                                             : ChunkSizes(seed ^ 0x9e3779b9u, plan.outMax);
        if (op == Operation::Decode) {
            // Each run gets a new decoder, so no state is carried over from the previous path or
            // input.
            std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(nl));
            Palvo::Decoder *const d = decoder.get();
            seen.output = runChunked(
                [d](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
                    return d->decode(in, inEnd, out, outEnd);
                },
                [d](char *&out, const char *outEnd) { return d->complete(out, outEnd); }, input,
                inSizes, outSizes, seen.error, &seen.trace);
        } else {
            std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(nl));
            Palvo::Encoder *const e = encoder.get();
            seen.output = runChunked(
                [e](const char *&in, const char *inEnd, char *&out, const char *outEnd) {
                    return e->encode(in, inEnd, out, outEnd);
                },
                [e](char *&out, const char *outEnd) { return e->complete(out, outEnd); }, input,
                inSizes, outSizes, seen.error, &seen.trace);
        }
    }
    qInstallMessageHandler(previous);
    // The pointer refers to a local object, so it is cleared before that object is returned.
    capturedMessages = nullptr;
    return seen;
}

// Where @p seen first departs from @p plain; empty when it does not.
QString departure(const Observed &seen, const Observed &plain)
{
    // The causes are checked before their effects. After a contract error the output is empty, and
    // a difference in the output would say less than the error text.
    if (seen.error != plain.error)
        return QStringLiteral("contract: \"%1\" where the plain path gave \"%2\"")
            .arg(seen.error, plain.error);
    if (seen.messages != plain.messages)
        return QStringLiteral("messages: %1 where the plain path logged %2")
            .arg(seen.messages.join(QLatin1String(" | ")),
                 plain.messages.join(QLatin1String(" | ")));
    // Steps over whole triples and stops at the end of the shorter trace; a difference in length
    // is reported further down. For one-call plans both traces are empty and just the messages and
    // the output decide.
    for (int i = 0; i < qMin(seen.trace.size(), plain.trace.size()); i += 3) {
        if (seen.trace.mid(i, 3) != plain.trace.mid(i, 3))
            return QStringLiteral("call %1: input at %2, output at %3, result %4 where the plain "
                                  "path gave %5, %6, %7")
                .arg(i / 3)
                .arg(seen.trace[i])
                .arg(seen.trace[i + 1])
                .arg(seen.trace[i + 2])
                .arg(plain.trace[i])
                .arg(plain.trace[i + 1])
                .arg(plain.trace[i + 2]);
    }
    if (seen.trace.size() != plain.trace.size())
        return QStringLiteral("%1 calls where the plain path made %2")
            .arg(seen.trace.size() / 3)
            .arg(plain.trace.size() / 3);
    if (seen.output != plain.output) {
        // If one output is a prefix of the other, the loop stops at the shorter length, and that
        // is the position reported.
        int at = 0;
        while (at < qMin(seen.output.size(), plain.output.size())
               && seen.output[at] == plain.output[at])
            ++at;
        return QStringLiteral("output differs from byte %1 (%2 bytes where the plain path gave %3)")
            .arg(at)
            .arg(seen.output.size())
            .arg(plain.output.size());
    }
    return QString();
}

// Base64 text of @p n seeded random bytes in the three forms the codecs write.
QList<QByteArray> encodedForms(QRandomGenerator &rng, int n)
{
    // The three forms encode the same data. Callers pick by position: first() has LF lines, at(1)
    // has CRLF lines, and the last form is unbroken.
    const QByteArray data = randomBytes(rng, n);
    return {Codec::codecForName("base64")->encode(data, Codec::Lf),
            Codec::codecForName("base64")->encode(data, Codec::CrLf), data.toBase64()};
}

} // namespace

// Tests the "base64" and "b" codecs against fixed results, against Qt and against their own
// portable path. The active kernel path is a global setting: initTestCase() may force one for the
// whole run, and the slots that switch paths hold a Base64PathRestorer, so that later slots run on
// the forced path again.
class TestBase64Codec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathChoice();
    void everyPathMatchesPlain_data();
    void everyPathMatchesPlain();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void boundsCoverWorstCase();
    void agreesWithQt();
    void groupPathsMatchBytewisePath();
};

void TestBase64Codec::initTestCase()
{
    // The macro contains checks that return from the enclosing function, so it has to be expanded
    // in the slot itself and not in a helper.
    PALVO_FORCE_BASE64_PATH_FROM_ENVIRONMENT();
}

void TestBase64Codec::pathChoice()
{
    // The checks below return early on failure; the destructor puts the path back in that case
    // too.
    Base64PathRestorer restorer;
    QVERIFY(Palvo::base64PathAvailable(Base64Path::Portable));
    for (Base64Path path : allBase64Paths) {
        const Base64Path before = Palvo::base64Path();
        if (Palvo::base64PathAvailable(path)) {
            QVERIFY(Palvo::setBase64Path(path));
            QCOMPARE(int(Palvo::base64Path()), int(path));
            // The portable path has no kernel table, which base64Kernels() shows by returning
            // null.
            QCOMPARE(Palvo::base64Kernels() != nullptr, path != Base64Path::Portable);
        } else {
            // A refused path must leave the former one active, not fall back to the portable one.
            QVERIFY(!Palvo::setBase64Path(path));
            QCOMPARE(int(Palvo::base64Path()), int(before));
        }
    }
}

// Each wide path must write the plain path's bytes with the plain path's
// cursors after every call, at every length, at every place of a line break,
// a pad or a stray byte relative to the 16-, 32- and 64-character blocks,
// and with output space that ends anywhere inside a block.
void TestBase64Codec::everyPathMatchesPlain_data()
{
    QTest::addColumn<int>("operation");
    // One row holds a whole list of inputs; a row for each would run to tens of thousands.
    QTest::addColumn<QList<QByteArray>>("inputs");
    QTest::addColumn<int>("planSet");
    // The fixed seed makes the inputs the same in every run, so a reported failure can be
    // repeated.
    QRandomGenerator rng(4648);

    QList<QByteArray> lengths;
    for (int n = 0; n <= 300; ++n)
        lengths << randomBytes(rng, n);
    QByteArray allBytes;
    for (int c = 0; c < 256; ++c)
        allBytes += char(c);
    // The second input has 4 * 256 + 100 = 1124 bytes, enough to spread the byte values over many
    // lines.
    const QList<QByteArray> byteValues = {allBytes, allBytes.repeated(4) + allBytes.left(100)};
    const QList<QByteArray> longInputs = {randomBytes(rng, 5000), randomMailText(rng, 3001)};
    for (Operation op :
         {Operation::EncodeBase64Lf, Operation::EncodeBase64CrLf, Operation::EncodeB}) {
        QTest::addRow("%s-lengths-0-300", operationName(op))
            << int(op) << lengths << int(Plans::Standard);
        QTest::addRow("%s-all-byte-values", operationName(op))
            << int(op) << byteValues << int(Plans::Standard);
        QTest::addRow("%s-long", operationName(op)) << int(op) << longInputs << int(Plans::Sweep);
    }

    const int op = int(Operation::Decode);
    QList<QByteArray> encoded;
    for (int n = 0; n <= 300; ++n)
        encoded += encodedForms(rng, n);
    QTest::newRow("decode-encoded-lengths-0-300") << op << encoded << int(Plans::Standard);

    // Two base texts: one unbroken run of 256 characters and 76-column
    // lines, the first with its characters' values in every block lane.
    const QByteArray unbroken = randomBytes(rng, 192).toBase64();
    // 150 bytes make 200 characters, so there are two full lines and one of 48.
    const QByteArray lines = encodedForms(rng, 150).first();
    QList<QByteArray> strayBytes;
    for (int c = 0; c < 256; ++c) {
        // The places 0 to 130 reach past two blocks of 64 characters. With 256 byte values this
        // makes 33536 inputs, hence the Quick plans.
        for (int at = 0; at <= 130; ++at)
            strayBytes << QByteArray(unbroken).insert(at, char(c));
    }
    QTest::newRow("decode-every-byte-at-every-place") << op << strayBytes << int(Plans::Quick);

    QList<QByteArray> inserted;
    for (const char *text : {"\n", "\r\n", "=", "==", "= =", " ", "\x80", "=\n", "\r\n\r\n", "-"}) {
        for (int at = 0; at <= 130; ++at) {
            // insert() changes the array it is called on, so each case starts from a copy.
            inserted << QByteArray(unbroken).insert(at, text);
            inserted << QByteArray(lines).insert(at, text);
        }
    }
    QTest::newRow("decode-breaks-pads-junk-at-every-place")
        << op << inserted << int(Plans::Standard);

    QList<QByteArray> truncated;
    const QByteArray crlfLines = encodedForms(rng, 300).at(1);
    // The cuts fall after each character, including inside a group of four and between a CR and
    // its LF.
    for (int n = 0; n <= crlfLines.size(); ++n)
        truncated << crlfLines.left(n);
    QTest::newRow("decode-every-truncation") << op << truncated << int(Plans::Quick);

    QList<QByteArray> noisy;
    for (int n : {3000, 10000}) {
        const QByteArray clean = encodedForms(rng, n).first();
        QByteArray text;
        for (char c : clean) {
            text += c;
            // Adds one of seven bytes outside the alphabet after about every twelfth character.
            // None of them is "=", which would end the data early.
            if (rng.bounded(12) == 0)
                text += " \t\r\n\x80\xff-"[rng.bounded(7)];
        }
        noisy << text;
    }
    // The 192 bytes behind the unbroken text encode without padding, so its 20 copies form one run
    // of 5120 characters.
    noisy << encodedForms(rng, 5000).at(1) << QByteArray(unbroken).repeated(20);
    QTest::newRow("decode-long") << op << noisy << int(Plans::Sweep);
}

// For each pair of input and plan the portable path runs first, and its record is the measure for
// the wide paths. If the portable path itself is the requested one, just its cursor contract is
// checked.
void TestBase64Codec::everyPathMatchesPlain()
{
    QFETCH(int, operation);
    QFETCH(QList<QByteArray>, inputs);
    QFETCH(int, planSet);
    const auto op = Operation(operation);
    const QVector<Plan> planList = plans(Plans(planSet));
    // A suite run that forces one path compares just that one.
    const RequestedBase64Path requested = requestedBase64Path();
    const QList<Base64Path> paths
        = requested.name.isEmpty() ? availableBase64Paths() : QList<Base64Path> {requested.path};
    Base64PathRestorer restorer;
    quint32 seed = 0;
    for (const QByteArray &input : inputs) {
        for (const Plan &plan : planList) {
            // One seed per pair, shared by all paths, and part of the failure message.
            ++seed;
            // The previous round may have left a wide path active.
            QVERIFY(Palvo::setBase64Path(Base64Path::Portable));
            const Observed plain = observe(op, input, plan, seed);
            const auto where = [&](Base64Path path) {
                return QStringLiteral("path %1, plan %2, seed %3, input of %4 bytes %5")
                    .arg(QLatin1String(Palvo::simdPathName(path)), QLatin1String(plan.name))
                    .arg(seed)
                    .arg(input.size())
                    .arg(QString::fromLatin1(input.left(48).toHex()));
            };
            // This needs a check of its own: departure() compares errors for equality, so the same
            // breach on both paths would pass as agreement.
            QVERIFY2(plain.error.isEmpty(),
                     qPrintable(plain.error + QLatin1String(": ") + where(Base64Path::Portable)));
            for (Base64Path path : paths) {
                if (path == Base64Path::Portable)
                    continue;
                QVERIFY(Palvo::setBase64Path(path));
                const QString differs = departure(observe(op, input, plan, seed), plain);
                QVERIFY2(differs.isEmpty(),
                         qPrintable(differs + QLatin1String(": ") + where(path)));
            }
        }
    }
}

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
    // The 16 bits of "AB" split into 010000, 010100 and 0010 filled up to 001000. These are 16, 20
    // and 8, or "QUI", and one pad completes the group.
    QTest::newRow("base64-pad-one")
        << QByteArray("base64") << lf << QByteArray("AB") << QByteArray("QUI=\n");
    QTest::newRow("base64-no-pad")
        << QByteArray("base64") << lf << QByteArray("ABC") << QByteArray("QUJD\n");
    // 57 bytes give exactly 76 characters. The line is ended once, without an empty line after it.
    QTest::newRow("base64-57-one-full-line")
        << QByteArray("base64") << lf << bytes(57) << bytes(57).toBase64() + '\n';
    // The 58th byte starts a second line. The unbroken text has 80 characters, and mid(76) takes
    // the last group of four.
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
    // "b" writes no line breaks, whatever the newline type: 1000 bytes give 334 groups, or 1336
    // characters, in one piece.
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
    // The literals are split where a following "D" would be read as part of the hex escape.
    QTest::newRow("high-bytes-skipped") << QByteArray("\x80QU\xffJ\xc3\xa9"
                                                      "D\x80")
                                        << QByteArray("ABC");
    QTest::newRow("punctuation-skipped") << QByteArray("Q-U.J:D") << QByteArray("ABC");
    QTest::newRow("unpadded") << QByteArray("QQ") << QByteArray("A");
    // One character carries 6 bits, too few for a byte, so it is dropped without output.
    QTest::newRow("single-char") << QByteArray("Q") << QByteArray();
    // From here on the rows show that a pad ends the data wherever it stands: at the start, in an
    // incomplete group or after a full one. The "QUJD" behind it is not decoded.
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
    // Both codecs must decode alike, and the newline type must make no difference, since line
    // breaks are skipped like other bytes outside the alphabet.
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
    // 58 bytes make 20 groups, or 80 characters, on two lines with one LF each: 82.
    QCOMPARE(base64->maxEncodedSizeFor(58, Codec::Lf), 82);
    QCOMPARE(base64->maxEncodedSizeFor(0, Codec::Lf), 1);
    QCOMPARE(b->maxEncodedSizeFor(0, Codec::Lf), 0);
    // Five characters are counted as two started groups of up to three bytes each.
    QCOMPARE(b->maxDecodedSizeFor(5, Codec::CrLf), 6);
    QCOMPARE(base64->maxDecodedSizeFor(5, Codec::CrLf), 12);
    // Huge inputs give the largest bound, not a wrapped negative one.
    QCOMPARE(base64->maxEncodedSizeFor(std::numeric_limits<int>::max(), Codec::CrLf),
             std::numeric_limits<int>::max());
    // This bound still fits into an int: 2147483647 characters round up to 536870912 groups of
    // three bytes.
    QCOMPARE(b->maxDecodedSizeFor(std::numeric_limits<int>::max(), Codec::Lf), 1610612736);

    for (int n = 0; n <= 400; ++n) {
        for (Codec::NewlineType nl : {Codec::Lf, Codec::CrLf}) {
            const QByteArray input = bytes(n);
            QVERIFY(base64->encode(input, nl).size() <= base64->maxEncodedSizeFor(n, nl));
            QVERIFY(b->encode(input, nl).size() <= b->maxEncodedSizeFor(n, nl));
            // All alphabet characters: the most output per input byte.
            const QByteArray letters(n, 'A');
            // The integer division matches the decoder's handling of an incomplete group: 5
            // characters give 15 / 4 = 3 bytes, 6 give 4 and 7 give 5.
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
        // The size is drawn from 0 to 2999, so incomplete last groups and partly filled last lines
        // both occur.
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
        // Qt decodes the text without the junk, so the expected result does not depend on how Qt
        // treats such bytes.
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
            // The 8 spare bytes leave room for a bytewise result that is too long, which then
            // shows up as a difference.
            QByteArray bytewise(whole.size() + 8, '\0');
            const char *in = input.constData();
            const char *const inEnd = in + input.size();
            char *out = bytewise.data();
            // Each call gets one byte of space, and none once the buffer is full. The loop ends
            // when the decoder reports that it is done or the input is used up.
            while (
                !decoder->decode(in, inEnd, out, qMin(out + 1, bytewise.data() + bytewise.size()))
                && in != inEnd) { }
            // Cuts the buffer to what was written, so that the zero filling does not take part in
            // the comparison.
            bytewise.truncate(int(out - bytewise.data()));
            QVERIFY2(whole == bytewise, qPrintable(QStringLiteral("byte %1 at %2").arg(c).arg(at)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBase64Codec)
#include "tst_base64codec.moc"
