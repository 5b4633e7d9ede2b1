// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The streaming detecting decoder: any chunking gives the text of one
// chunk, a character cut off at the end becomes U+FFFD in every encoding,
// and when it settles, on what, and when it fails.
#include <palvo/tevdetectingdecoder.h>

#include <palvo/tevcharsets.h>

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace {

using Prober = TevEncodingProber;

// A file that cannot be opened gives an empty array, not an error, so a missing file shows up only
// in the checks of the tests; chunkedEqualsOneShot() refuses empty input for this reason.
QByteArray heldOut(const char *name)
{
    QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one run of decode() leaves behind. The two texts hold the same output, but utf8 also
// depends on where the pieces end, so comparing both catches more than comparing text alone.
struct Decoded {
    QString text;
    QByteArray utf8; // each piece converted on its own, as a caller would
    QByteArray encoding;
    bool early = false;
    bool failed = false;
};

// Feeds @p input in the pieces @p cuts gives for each call (the size of the
// next piece; an empty one is fed as such), then finishes.
Decoded decode(const QByteArray &input, const std::function<int(int)> &cuts,
               Prober::ProberType type = Prober::Universal,
               qint64 limit = TevDetectingDecoder::DefaultByteLimit)
{
    TevDetectingDecoder decoder(type, limit);
    Decoded out;
    // Only at decides when the loop ends. An empty piece moves call on but not at, so cuts must
    // give a positive size sooner or later or the loop never finishes. Empty input skips feed()
    // and goes straight to finish().
    for (int at = 0, call = 0; at < input.size(); ++call) {
        // Clamped to what is left, so cuts may answer with the whole input size to mean "the
        // rest".
        const int size = qMin(cuts(call), input.size() - at);
        const QString piece = decoder.feed(input.mid(at, size));
        out.text += piece;
        // A surrogate pair split between two returned pieces would still join up in text, but each
        // half converted alone comes out wrong here. This makes a decoder that returns half a pair
        // fail the comparison.
        out.utf8 += piece.toUtf8();
        at += size;
    }
    // Input that never settled during feed() comes out here, as does the U+FFFD for a character
    // cut off at the end. The result and flags below are read afterwards because finish() can
    // still settle the decoder.
    const QString last = decoder.finish();
    out.text += last;
    out.utf8 += last.toUtf8();
    out.encoding = decoder.result().encoding;
    out.early = decoder.settledEarly();
    out.failed = decoder.hasFailed();
    return out;
}

Decoded decodeWhole(const QByteArray &input, Prober::ProberType type = Prober::Universal,
                    qint64 limit = TevDetectingDecoder::DefaultByteLimit)
{
    // The first piece takes everything, so this is one feed() and one finish(), the reference the
    // chunked runs are compared with.
    return decode(
        input, [&](int) { return input.size(); }, type, limit);
}

// Writes each UTF-16 unit low byte first, without a mark. U+20AC becomes AC 20, and U+1F600, being
// the units D83D DE00, becomes 3D D8 00 DE.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    return bytes;
}

// Goes through toUcs4() so that a surrogate pair becomes one four-byte value: U+1F600 gives 00 01
// F6 00. No mark is written.
QByteArray utf32be(const QString &text)
{
    QByteArray bytes;
    for (const uint c : text.toUcs4())
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((c >> shift) & 0xFF);
    return bytes;
}

// The name has to be one that TevCharsets knows, as the codec is used at once.
QByteArray encoded(const char *encoding, const QString &text)
{
    return TevCharsets::charsets()->codecForName(QLatin1String(encoding))->fromUnicode(text);
}

// What the rows for cut-off input expect in place of the unfinished character, once however many
// of its bytes were present.
const QString replacement(QChar::ReplacementCharacter);

} // namespace

class TestTevDetectingDecoder : public QObject
{
    Q_OBJECT

private slots:
    void chunkedEqualsOneShot_data();
    void chunkedEqualsOneShot();
    void cutOffAtEnd_data();
    void cutOffAtEnd();
    void settling_data();
    void settling();
    void failure_data();
    void failure();
    void holdsNoMoreThanTheLimit();
    void emptyChunkKeepsCarriedCharacter();
};

// A row gives the input, the group, the byte limit and, where the encoding
// is sure, the text and encoding every chunking must give.
void TestTevDetectingDecoder::chunkedEqualsOneShot_data()
{
    QTest::addColumn<QByteArray>("input");
    // The group travels as an int and is cast back in the test. Each value streamed into a row
    // must have exactly its column's type, hence the int() and qint64() casts in the rows.
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");

    const auto file = [](const char *lang, const char *encoding) {
        // Builds names such as "ja.Shift_JIS.txt", so the encoding in the table below serves as
        // part of the file name, as the codec name and as the expected result.
        return heldOut((QByteArray(lang) + '.' + encoding + ".txt").constData());
    };
    // A small limit settles early, so the rest streams through the
    // stateful decoder and characters are cut between chunks.
    const struct {
        const char *lang;
        const char *encoding;
        Prober::ProberType type;
    } files[] = {
        {"ja", "Shift_JIS", Prober::Universal},  {"ja", "EUC-JP", Prober::Japanese},
        {"zh-cn", "gb18030", Prober::Universal}, {"zh-tw", "Big5", Prober::ChineseTraditional},
        {"ko", "EUC-KR", Prober::Korean},        {"ru", "windows-1251", Prober::Cyrillic},
    };
    // The oracle is Qt's codec on the whole file (its Big5 differs from the
    // Python codec that wrote the files in a few characters).
    for (const auto &f : files)
        QTest::addRow("%s-%s", f.lang, f.encoding)
            << file(f.lang, f.encoding) << int(f.type) << qint64(4096)
            << QTextCodec::codecForName(f.encoding)->toUnicode(file(f.lang, f.encoding))
            << QByteArray(f.encoding);

    // One line has characters of one, two, three and four UTF-8 bytes, 21 bytes in all and 840
    // after repeating, so cuts fall inside every length. The literal is split before the "e"
    // because the compiler would otherwise read it as another hex digit of \x9F.
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE6\x97\xA5\n")
                             .repeated(40);
    // The mark is part of the input but not of the expected text.
    QTest::newRow("utf-8-bom") << "\xEF\xBB\xBF" + text.toUtf8() << int(Prober::Universal)
                               << qint64(16) << text << QByteArray("UTF-8");
    // Surrogate pairs cut between chunks; U+FEFF after the mark is text.
    QTest::newRow("utf-16le-bom-pairs-and-feff")
        << "\xFF\xFE" + utf16le(QChar(0xFEFF) + text) << int(Prober::Universal) << qint64(16)
        << QChar(0xFEFF) + text << QByteArray("UTF-16LE");
    // The length is given because the mark starts with zero bytes, which would end a plain C
    // string at once.
    QTest::newRow("utf-32be-bom") << QByteArray("\x00\x00\xFE\xFF", 4) + utf32be(text)
                                  << int(Prober::Universal) << qint64(16) << text
                                  << QByteArray("UTF-32BE");
    QTest::newRow("utf-8-no-bom") << text.toUtf8() << int(Prober::Universal)
                                  << TevDetectingDecoder::DefaultByteLimit << text
                                  << QByteArray("UTF-8");
    // Whatever it settles on, the chunking does not change it.
    QTest::newRow("random-bytes-small-limit") <<
        [] {
            // The fixed seed gives the same bytes on every run, so a failure can be repeated. The
            // row leaves text and encoding empty, which makes the test compare the chunkings only
            // with the one-chunk run.
            QByteArray bytes(20000, Qt::Uninitialized);
            QRandomGenerator random(7);
            for (char &c : bytes)
                c = char(random.bounded(256));
            return bytes;
        }() << int(Prober::Universal) << qint64(100)
                                              << QString() << QByteArray();
    // The only character that is not ASCII starts at byte 65537, beyond the first 64 KiB. The
    // input is 65539 bytes long, just short enough for the byte-by-byte run in the test.
    QTest::newRow("ascii-past-the-block")
        << QByteArray(64 * 1024 + 1, 'a') + "\xC3\xA9" << int(Prober::Universal)
        << TevDetectingDecoder::DefaultByteLimit
        << QString(64 * 1024 + 1, QLatin1Char('a')) + QChar(0xE9) << QByteArray("UTF-8");
}

void TestTevDetectingDecoder::chunkedEqualsOneShot()
{
    QFETCH(QByteArray, input);
    QFETCH(int, type);
    QFETCH(qint64, limit);
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    QVERIFY(!input.isEmpty());
    const auto group = Prober::ProberType(type);

    // The reference for every comparison below. Where the row names an encoding, the reference
    // itself is checked first, so that all chunkings agreeing on a wrong text still fails.
    const Decoded whole = decodeWhole(input, group, limit);
    QVERIFY(!whole.failed);
    if (!encoding.isEmpty()) {
        QCOMPARE(whole.encoding, encoding);
        QCOMPARE(whole.text, text);
    }
    // Gives an empty string when a run matches the reference, otherwise a message with the
    // encoding, the early flag and both text lengths. It returns the message instead of checking,
    // because a QVERIFY inside a lambda would leave only the lambda and let the test run on.
    const auto same = [&](const Decoded &d, const char *how, int n) {
        return d.text == whole.text && d.utf8 == whole.utf8 && d.encoding == whole.encoding
                && d.early == whole.early
            ? QString()
            : QStringLiteral("%1 %2: %3 %4 (%5 %6)")
                  .arg(QLatin1String(how))
                  .arg(n)
                  .arg(QString::fromLatin1(d.encoding))
                  .arg(d.early)
                  .arg(d.text.size())
                  .arg(whole.text.size());
    };
    // Two chunks at a spread of cuts, among them each byte of the first
    // characters and the neighbours of the limit.
    QList<int> cuts;
    // Cut 0 feeds an empty chunk first. For the UTF-8 row with a mark, cuts 0 to 23 reach through
    // the 3 bytes of the mark and the 21 bytes of the first line.
    for (int cut = 0; cut < qMin(input.size(), 24); ++cut)
        cuts << cut;
    // With a limit of 16 these are cuts 13 to 19, so the first chunk ends just below, at and just
    // above the limit. Cuts outside the input are skipped in the loop below.
    for (int cut = int(limit) - 3; cut <= int(limit) + 3; ++cut)
        cuts << cut;
    // Roughly a hundred cuts spread over the rest, whatever the size: 20000 bytes give a step of
    // 206. qMax keeps the step from being 0 for inputs under 97 bytes, which would never end.
    for (int cut = 24; cut < input.size(); cut += qMax(1, input.size() / 97))
        cuts << cut;
    for (const int cut : qAsConst(cuts)) {
        // A cut equal to the input size is allowed and puts everything in the first chunk. Cuts
        // that occur twice in the list only repeat a run.
        if (cut < 0 || cut > input.size())
            continue;
        const Decoded d = decode(
            input, [&](int call) { return call == 0 ? cut : input.size(); }, group, limit);
        const QString why = same(d, "cut at", cut);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    // Small pieces, empty ones among them.
    for (const int seed : {1, 2, 3}) {
        // Pieces are 0 to 11 bytes long. The fixed seeds make the sequence repeatable, and the
        // seed is named in the failure message.
        QRandomGenerator random(seed);
        const Decoded d = decode(
            input, [&](int) { return int(random.bounded(12)); }, group, limit);
        const QString why = same(d, "random pieces, seed", seed);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    // One feed() per byte is slow, so longer inputs are left out. The bound of 65544 is chosen to
    // admit the row that passes the 64 KiB block with 65539 bytes.
    if (input.size() <= 64 * 1024 + 8) {
        const Decoded d = decode(
            input, [](int) { return 1; }, group, limit);
        const QString why = same(d, "byte by byte", 1);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
}

// The input ends inside a character; the encoding is made sure by a mark
// or by enough text before it.
void TestTevDetectingDecoder::cutOffAtEnd_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");

    const QString jaText = QString::fromUtf8(heldOut("ja.txt"));
    const struct {
        const char *row;
        const char *file;
        const char *encoding;
        Prober::ProberType type;
        const char *character; // in UTF-8
    } rows[] = {
        {"shift-jis", "ja.Shift_JIS.txt", "Shift_JIS", Prober::Japanese, "\xE6\x97\xA5"},
        {"euc-jp-three-byte", "ja.EUC-JP.txt", "EUC-JP", Prober::Japanese, "\xE4\xB8\x82"},
        {"gb18030-four-byte", "zh-cn.gb18030.txt", "gb18030", Prober::ChineseSimplified,
         "\xF0\x9F\x98\x80"},
        {"big5", "zh-tw.Big5.txt", "Big5", Prober::ChineseTraditional, "\xE6\x97\xA5"},
        {"euc-kr", "ko.EUC-KR.txt", "EUC-KR", Prober::Korean, "\xEA\xB0\x80"},
    };
    for (const auto &r : rows) {
        const QByteArray body = heldOut(r.file);
        const QString bodyText = QTextCodec::codecForName(r.encoding)->toUnicode(body);
        const QByteArray character = encoded(r.encoding, QString::fromUtf8(r.character));
        // With a one-byte character the loop below would add no rows, and the cut would go
        // untested without notice.
        QVERIFY(character.size() >= 2);
        // One row for each unfinished length: a four-byte gb18030 character gives rows keeping 1,
        // 2 and 3 bytes, each expecting a single U+FFFD after the body.
        for (int keep = 1; keep < character.size(); ++keep)
            QTest::addRow("%s-%d-of-%d", r.row, keep, int(character.size()))
                << body + character.left(keep) << int(r.type) << bodyText + replacement
                << QByteArray(r.encoding);
        // The counterpart with the character complete, which shows that the U+FFFD in the other
        // rows comes from the cut and not from the character.
        QTest::addRow("%s-whole", r.row)
            << body + character << int(r.type) << bodyText + QString::fromUtf8(r.character)
            << QByteArray(r.encoding);
    }

    const QString abc = QStringLiteral("abc");
    // The bytes 3D D8 00 DE. The first two are a full high surrogate, and the third is half of the
    // low one.
    const QByteArray pair = utf16le(QString::fromUtf8("\xF0\x9F\x98\x80"));
    // The literal is split after the mark because "abc" are hex digits and would be taken into
    // \xBF.
    QTest::newRow("utf-8-two-of-three")
        << QByteArray("\xEF\xBB\xBF"
                      "abc\xE2\x82")
        << int(Prober::Universal) << abc + replacement << QByteArray("UTF-8");
    QTest::newRow("utf-16le-half-unit")
        << "\xFF\xFE" + utf16le(abc) + "\x41" << int(Prober::Universal) << abc + replacement
        << QByteArray("UTF-16LE");
    QTest::newRow("utf-16le-high-surrogate-alone")
        << "\xFF\xFE" + utf16le(abc) + pair.left(2) << int(Prober::Universal) << abc + replacement
        << QByteArray("UTF-16LE");
    // A lone surrogate and a stray byte are both left over here, yet they belong to one character
    // and must give one U+FFFD, not two.
    QTest::newRow("utf-16le-three-of-four")
        << "\xFF\xFE" + utf16le(abc) + pair.left(3) << int(Prober::Universal) << abc + replacement
        << QByteArray("UTF-16LE");
    QTest::newRow("utf-32be-three-of-four")
        << QByteArray("\x00\x00\xFE\xFF", 4) + utf32be(abc) + QByteArray("\x00\x00\x00", 3)
        << int(Prober::Universal) << abc + replacement << QByteArray("UTF-32BE");
    // Ending in the two-byte set without a return to ASCII is no cut.
    const QByteArray jis = encoded("ISO-2022-JP", jaText);
    // ESC $ B switches to the two-byte set and 46 is only the first byte of a pair, so one U+FFFD
    // is expected.
    QTest::newRow("iso-2022-jp-half-pair") << jis + "\x1B$B\x46" << int(Prober::Universal)
                                           << jaText + replacement << QByteArray("ISO-2022-JP");
    // The pair 46 7C is complete and stands for U+65E5. The decoder is still in the two-byte set
    // at the end, which must not add a U+FFFD.
    QTest::newRow("iso-2022-jp-ends-shifted")
        << jis + "\x1B$B\x46\x7C" << int(Prober::Universal)
        << jaText + QString::fromUtf8("\xE6\x97\xA5") << QByteArray("ISO-2022-JP");
}

void TestTevDetectingDecoder::cutOffAtEnd()
{
    QFETCH(QByteArray, input);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);

    const Decoded whole = decodeWhole(input, Prober::ProberType(type));
    QCOMPARE(whole.encoding, encoding);
    QCOMPARE(whole.text, text);
    // Settled long before the end, the last bytes come through the
    // stateful decoder in their own chunk.
    const Decoded streamed = decode(
        input, [&](int call) { return call == 0 ? input.size() - 1 : 1; }, Prober::ProberType(type),
        input.size() / 2);
    QCOMPARE(streamed.text, text);
}

// After each chunk of @p input: whether the decoder is settled and what it
// holds; at the end whether it settled early and on what.
void TestTevDetectingDecoder::settling_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QList<qint64>>("held"); // after each chunk; -1: settled
    QTest::addColumn<bool>("early");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("decidedBy");

    const QByteArray ascii(1000, 'a');
    const auto engine = int(Prober::Decider::Engine);
    // All-ASCII input leaves the prober undecided, so everything is held and finish() settles on
    // UTF-8. That counts as early, because the prober had not reached a decision.
    QTest::newRow("ascii-below-limit-held-to-end")
        << QByteArrayList {ascii, ascii} << int(Prober::Universal)
        << TevDetectingDecoder::DefaultByteLimit << QList<qint64> {1000, 2000} << true
        << QByteArray("UTF-8") << engine;
    // The first 1000 bytes stay below 1500; the second chunk brings the total to 2000 and settles
    // the decoder within that call.
    QTest::newRow("ascii-settles-at-limit")
        << QByteArrayList {ascii, ascii, ascii} << int(Prober::Universal) << qint64(1500)
        << QList<qint64> {1000, -1, -1} << true << QByteArray("UTF-8") << engine;
    // A limit of 1 acts as 16: 15 bytes are still held, and the sixteenth settles.
    QTest::newRow("limit-below-minimum-counts-as-it")
        << QByteArrayList {"abcdefghijklmno", "p", "q"} << int(Prober::Universal) << qint64(1)
        << QList<qint64> {15, -1, -1} << true << QByteArray("UTF-8") << engine;
    // These three bytes are not valid UTF-8, yet with probing disabled the encoding is still
    // UTF-8. The bytes are held until finish() like any undecided input.
    QTest::newRow("disabled-settles-on-utf-8")
        << QByteArrayList {"\xE9t\xE9"} << int(Prober::Disabled)
        << TevDetectingDecoder::DefaultByteLimit << QList<qint64> {3} << true << QByteArray("UTF-8")
        << engine;
    // No feed() takes place, so finish() alone has to settle the decoder.
    QTest::newRow("empty-input") << QByteArrayList {} << int(Prober::Universal)
                                 << TevDetectingDecoder::DefaultByteLimit << QList<qint64> {}
                                 << true << QByteArray("UTF-8") << engine;
    // The mark is seen in the first block, whatever the chunks.
    QTest::newRow("bom-split-across-chunks")
        << QByteArrayList {"\xEF", "\xBB\xBF", "text that follows"} << int(Prober::Universal)
        << qint64(16) << QList<qint64> {1, 3, -1} << false << QByteArray("UTF-8")
        << int(Prober::Decider::ByteOrderMark);
    // The first chunk stays within a 64 KiB block, the second fills it.
    const QByteArray sjis = heldOut("ja.Shift_JIS.txt");
    // The row depends on the size of the data file: it must be under 64 KiB, while three times its
    // size must reach 64 KiB, so at least 21846 bytes. A replacement file outside that range
    // changes what is held after each chunk.
    QTest::newRow("shift-jis-decided-in-first-block")
        << QByteArrayList {sjis, sjis.repeated(2), sjis} << int(Prober::Universal)
        << TevDetectingDecoder::DefaultByteLimit << QList<qint64> {sjis.size(), -1, -1} << false
        << QByteArray("Shift_JIS") << engine;
}

void TestTevDetectingDecoder::settling()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, type);
    QFETCH(qint64, limit);
    QFETCH(QList<qint64>, held);
    QFETCH(bool, early);
    QFETCH(QByteArray, encoding);
    QFETCH(int, decidedBy);

    TevDetectingDecoder decoder(Prober::ProberType(type), limit);
    QString text;
    for (int i = 0; i < chunks.size(); ++i) {
        text += decoder.feed(chunks.at(i));
        // held needs one entry per chunk. An entry of -1 means settled and becomes 0 in the next
        // check, since a settled decoder holds nothing.
        QCOMPARE(decoder.isSettled(), held.at(i) < 0);
        QCOMPARE(decoder.heldBytes(), qMax<qint64>(held.at(i), 0));
        // Text returned before the encoding is settled would have been decoded on a guess, so
        // nothing may come out until then.
        if (!decoder.isSettled())
            QVERIFY(text.isEmpty());
    }
    text += decoder.finish();
    QVERIFY(decoder.isSettled());
    QVERIFY(!decoder.hasFailed());
    QVERIFY(decoder.errorString().isEmpty());
    QCOMPARE(decoder.heldBytes(), qint64(0));
    QCOMPARE(decoder.settledEarly(), early);
    QCOMPARE(decoder.result().encoding, encoding);
    QCOMPARE(int(decoder.result().decidedBy), decidedBy);
    // Settling early and the prober still being undecided must go together; a decision by the
    // engine or by a mark is not early.
    QCOMPARE(decoder.result().state == Prober::Undecided, early);
    // Nothing comes after finish().
    QVERIFY(decoder.feed("more").isEmpty());
    QVERIFY(decoder.finish().isEmpty());
}

void TestTevDetectingDecoder::failure_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("error");

    // The encoding column stays empty for rejected input, which tells the test to check the state
    // instead of a name.
    QTest::newRow("rejected") << QByteArray(200, '\xFF') << int(Prober::Japanese)
                              << TevDetectingDecoder::DefaultByteLimit << QByteArray()
                              << QStringLiteral("none of the encodings");
    // The first chunk of 200 bytes already passes the limit of 64, so the rejection comes up on
    // the way and not in finish().
    QTest::newRow("rejected-at-limit")
        << QByteArray(200, '\xFF') << int(Prober::Japanese) << qint64(64) << QByteArray()
        << QStringLiteral("none of the encodings");
    // Here detection succeeds, and the mark gives an encoding name, but there is no codec to
    // decode it. The error has to contain that name. The length of 8 is needed because of the zero
    // bytes.
    QTest::newRow("ucs-4-2143-no-codec")
        << QByteArray("\x00\x00\xFF\xFE\x00\x00\x41\x00", 8) << int(Prober::Universal)
        << TevDetectingDecoder::DefaultByteLimit << QByteArray("UCS-4-2143")
        << QStringLiteral("UCS-4-2143");
}

void TestTevDetectingDecoder::failure()
{
    QFETCH(QByteArray, input);
    QFETCH(int, type);
    QFETCH(qint64, limit);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, error);

    TevDetectingDecoder decoder(Prober::ProberType(type), limit);
    QString text = decoder.feed(input);
    // The second feed() covers a decoder that has already failed as well as one still collecting;
    // neither may return text.
    text += decoder.feed(input);
    text += decoder.finish();
    QVERIFY(text.isEmpty());
    QVERIFY(decoder.hasFailed());
    QVERIFY2(decoder.errorString().contains(error), qPrintable(decoder.errorString()));
    // A failed decoder must also let go of the bytes it collected.
    QCOMPARE(decoder.heldBytes(), qint64(0));
    if (!encoding.isEmpty())
        QCOMPARE(decoder.result().encoding, encoding);
    else
        QCOMPARE(decoder.result().state, Prober::Rejected);
}

// Undecided input is held up to the limit and one chunk, then streamed.
void TestTevDetectingDecoder::holdsNoMoreThanTheLimit()
{
    const qint64 limit = 256 * 1024;
    TevDetectingDecoder decoder(Prober::Universal, limit);
    // ASCII never decides the prober, so only the limit ends the holding. 26 chunks make 260000
    // bytes, under the limit of 262144, and the 27th passes it.
    const QByteArray chunk(10000, 'x');
    qint64 most = 0;
    int out = 0;
    for (int i = 0; i < 100; ++i) {
        out += decoder.feed(chunk).size();
        // Measured between calls, so the chunk that crosses the limit is already decoded and gone
        // by then. That is why the check below can ask for strictly less than the limit.
        most = qMax(most, decoder.heldBytes());
    }
    out += decoder.finish().size();
    QVERIFY(most < limit);
    QVERIFY(decoder.isSettled());
    QVERIFY(decoder.settledEarly());
    // One character per ASCII byte, 1000000 in all, which shows that nothing was lost or doubled
    // when holding changed to streaming.
    QCOMPARE(out, 100 * chunk.size());
}

// Qt's UTF-8 decoder, called with no bytes, forgets the start of a
// character it carries.
void TestTevDetectingDecoder::emptyChunkKeepsCarriedCharacter()
{
    TevDetectingDecoder decoder(Prober::Universal, 16);
    // This chunk is 21 bytes, past the limit of 16, so it settles at once and leaves F0 9F, half
    // of a four-byte character, with the stateful decoder.
    QString text = decoder.feed("\xEF\xBB\xBF"
                                "0123456789abcdef\xF0\x9F");
    // Needed for the test to mean anything: an unsettled decoder would merely hold the bytes, and
    // no half character would be carried over the empty chunks.
    QVERIFY(decoder.isSettled());
    for (const QByteArray &chunk :
         {QByteArray(), QByteArray("\x98"), QByteArray(), QByteArray("\x80")})
        text += decoder.feed(chunk);
    text += decoder.finish();
    // The last two bytes arrive one at a time with an empty chunk before each, and must still
    // complete U+1F600 without any U+FFFD.
    QCOMPARE(text, QString::fromUtf8("0123456789abcdef\xF0\x9F\x98\x80"));
}

// The tests need no GUI, so a core application is enough. The moc include below has to stay,
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTevDetectingDecoder)
#include "tst_tevdetectingdecoder.moc"
