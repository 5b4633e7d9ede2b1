// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QTextCodec>
#include <QtTest/QtTest>

#include "hidingcharsets.h"

#include <memory>

// Checks decoding and encoding of RFC 2047 encoded words with tables of exact results, with corpus
// files, and with random input compared to a simpler model or read back. The macro lets the
// decoder's charset option travel through a test table as a QVariant. Everything depends on
// initTestCase having set the locale charset, because both decoder and encoder fall back to it and
// many expected texts are written for it. The random tests use fixed seeds, so a failing input
// comes up again on the next run.
Q_DECLARE_METATYPE(Palvo::CharsetOption)

namespace {

// The locale's charset matters whenever a result is re-read; fix it to one
// that differs from every default used below.
const char localeCharset[] = "ISO-8859-15";

// An empty literal gives an empty but not null string, a difference that decode() checks. The text
// ends at the first NUL, so rows that contain one call QString::fromUtf8 with a length instead.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Each slot with a "_data" partner runs once per row of that partner's table. The other slots
// build their own input and run once.
class TestRfc2047 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void decode_data();
    void decode();
    void decodeEmptyIsNull();
    void decodeInternsCharsetNames();
    void decodeUnknownEncodingWarns();
    void decodeStringOverload_data();
    void decodeStringOverload();
    void decodeUtf8RunsAsConverted();
    void decodeManyUnclosedWordsTerminates();
    void decodeWordsAsWithNewDecoders();

    void corpus_data();
    void corpus();

    void encode_data();
    void encode();
    void encodeNeverWritesRawLineBreaks_data();
    void encodeNeverWritesRawLineBreaks();

    void roundTrip();
    void roundTripInCharsetsThatHideText();
};

// Stops with a failure if Qt lacks the codec, because otherwise the rows that expect a re-read in
// this charset would fail without a clear cause.
void TestRfc2047::initTestCase()
{
    QTextCodec *locale = QTextCodec::codecForName(localeCharset);
    QVERIFY(locale);
    QTextCodec::setCodecForLocale(locale);
}

void TestRfc2047::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("defaultCharset");
    QTest::addColumn<Palvo::CharsetOption>("option");
    QTest::addColumn<QString>("text");
    // The name that the decoder reports through its second argument, which is empty when the input
    // held no complete encoded word and was not re-read in the locale's charset.
    QTest::addColumn<QByteArray>("charset");

    const QByteArray utf8("utf-8");
    const auto prefer = Palvo::PreferDeclaredCharset;
    const auto ignore = Palvo::IgnoreDeclaredCharset;

    QTest::newRow("plain-text") << QByteArray("Hello world") << utf8 << prefer << u("Hello world")
                                << QByteArray();
    QTest::newRow("q-latin1-lower-case-name")
        << QByteArray("=?iso-8859-1?Q?a?=") << utf8 << prefer << u("a") << QByteArray("ISO-8859-1");
    QTest::newRow("q-latin1-upper-case-name")
        << QByteArray("=?ISO-8859-1?Q?a?=") << utf8 << prefer << u("a") << QByteArray("ISO-8859-1");
    QTest::newRow("b-utf8") << QByteArray("=?utf-8?b?R3LDvMOfZSBhdXMgS8O2bG4=?=") << utf8 << prefer
                            << u("Grüße aus Köln") << QByteArray("UTF-8");
    // White space between two encoded words is dropped, whether it is blanks, tabs or a folded
    // line break. The decoder handles the break itself, since decode() does not unfold the input
    // first.
    QTest::newRow("adjacent-blanks") << QByteArray("=?utf-8?q?a?=   =?utf-8?q?b?=") << utf8
                                     << prefer << u("ab") << QByteArray("UTF-8");
    QTest::newRow("adjacent-tabs") << QByteArray("=?utf-8?q?a?=\t\t=?utf-8?q?b?=") << utf8 << prefer
                                   << u("ab") << QByteArray("UTF-8");
    QTest::newRow("adjacent-line-break") << QByteArray("=?utf-8?q?a?=\r\n =?utf-8?q?b?=") << utf8
                                         << prefer << u("ab") << QByteArray("UTF-8");
    // The blank is kept because plain text follows it, not another word.
    QTest::newRow("word-blank-plain")
        << QByteArray("=?utf-8?q?a?= b") << utf8 << prefer << u("a b") << QByteArray("UTF-8");
    QTest::newRow("blank-before-first-word")
        << QByteArray(" \t=?utf-8?q?a?=") << utf8 << prefer << u(" \ta") << QByteArray("UTF-8");
    // Blanks after the last word are dropped, while those before the first word, in the row above,
    // are kept. The round-trip tests trim the end of their texts for this reason.
    QTest::newRow("blanks-after-last-word")
        << QByteArray("=?utf-8?q?a?= \t ") << utf8 << prefer << u("a") << QByteArray("UTF-8");
    QTest::newRow("glued-both-sides")
        << QByteArray("x=?utf-8?q?a?=y") << utf8 << prefer << u("xay") << QByteArray("UTF-8");
    // No single one of the two charsets describes the whole result, so UTF-8 is reported. In the
    // next row the labels differ only in case and count as one charset.
    QTest::newRow("two-charsets-report-utf8")
        << QByteArray("=?iso-8859-1?q?=E9?= =?koi8-r?b?8NLJ?=") << utf8 << prefer << u("éПри")
        << QByteArray("UTF-8");
    QTest::newRow("same-charset-different-case")
        << QByteArray("=?iso-8859-1?q?=E9?= =?ISO-8859-1?q?=E8?=") << utf8 << prefer << u("éè")
        << QByteArray("ISO-8859-1");
    // The label does not resolve, so E9 is read in the default charset, and that charset is the
    // one reported. A word with an empty label, in the next row, is treated the same way.
    QTest::newRow("unknown-charset-uses-default")
        << QByteArray("=?x-bogus-charset?q?=E9?=") << QByteArray("iso-8859-2") << prefer << u("é")
        << QByteArray("ISO-8859-2");
    QTest::newRow("empty-charset-uses-default")
        << QByteArray("=?"
                      "?q?=B1?=")
        << QByteArray("iso-8859-2") << prefer << u("ą") << QByteArray("ISO-8859-2");
    // Neither the label nor the default charset resolves, so the word is copied as it stands. The
    // name of the default is still reported, in upper case.
    QTest::newRow("nothing-resolves-copies-word")
        << QByteArray("=?x-bogus?q?a?=") << QByteArray("x-bogus-too") << prefer
        << u("=?x-bogus?q?a?=") << QByteArray("X-BOGUS-TOO");
    // The bytes C3 A9 are read as UTF-8, the default, and give "é". Under the declared ISO-8859-1
    // they would give two characters.
    QTest::newRow("ignore-declared") << QByteArray("=?iso-8859-1?q?caf=C3=A9?=") << utf8 << ignore
                                     << u("café") << QByteArray("UTF-8");
    // The option value 2 has to read E9 in the declared ISO-8859-1. Under the default UTF-8, a
    // lone E9 would be invalid.
    QTest::newRow("unknown-option-prefers-declared")
        << QByteArray("=?iso-8859-1?q?=E9?=") << utf8 << Palvo::CharsetOption(2) << u("é")
        << QByteArray("ISO-8859-1");
    QTest::newRow("no-closing") << QByteArray("=?utf-8?q?abc") << utf8 << prefer
                                << u("=?utf-8?q?abc") << QByteArray();
    QTest::newRow("lone-equals") << QByteArray("a = b =") << utf8 << prefer << u("a = b =")
                                 << QByteArray();
    QTest::newRow("opening-at-end")
        << QByteArray("abc=?") << utf8 << prefer << u("abc=?") << QByteArray();
    // The input does contain "?=", but that question mark is the one that ends the encoding field.
    // A closing "?=" counts only if it starts after the third question mark.
    QTest::newRow("third-question-is-not-closing")
        << QByteArray("=?utf-8?q?=") << utf8 << prefer << u("=?utf-8?q?=") << QByteArray();
    QTest::newRow("empty-encoded-text") << QByteArray("x=?utf-8?q?"
                                                      "?=y")
                                        << utf8 << prefer << u("xy") << QByteArray("UTF-8");
    // Only words, whose text converts to a null string: the result is null.
    QTest::newRow("empty-us-ascii-word-is-null")
        << QByteArray("=?us-ascii?q?"
                      "?= =?us-ascii?b?"
                      "?=")
        << utf8 << prefer << QString() << QByteArray("US-ASCII");
    // Qt 5's UTF-16 codec drops an odd last byte; Qt 6's reads it as
    // U+FFFD, which makes the word undecodable, so the value is re-read in
    // the locale's charset.
    if (QT_VERSION_MAJOR == 5)
        QTest::newRow("utf16-odd-byte-dropped-qt5") << QByteArray("=?utf-16le?b?6QBh?=") << utf8
                                                    << prefer << u("é") << QByteArray("UTF-16LE");
    else
        QTest::newRow("utf16-odd-byte-rereads-in-locale-qt6")
            << QByteArray("=?utf-16le?b?6QBh?=") << utf8 << prefer
            << QTextCodec::codecForName(localeCharset)->toUnicode("\xc3\xa9\xef\xbf\xbd")
            << QByteArray("UTF-8");
    // Qt 5's codecs convert no bytes to an empty string, Qt 6's to a null
    // one (the library's own US-ASCII codec gives null under both).
    const QByteArray emptyUtf8Word("=?utf-8?q?"
                                   "?=");
    const QByteArray emptyLatin1Word("=?iso-8859-1?b?"
                                     "?=");
    // The result counts as null or empty depending on the Qt version, and decode() compares
    // isNull(), so each version needs its own expected value.
    if (QT_VERSION_MAJOR == 5) {
        QTest::newRow("empty-utf8-word-is-empty-not-null-qt5")
            << emptyUtf8Word << utf8 << prefer << u("") << QByteArray("UTF-8");
        QTest::newRow("empty-latin1-word-is-empty-not-null-qt5")
            << emptyLatin1Word << utf8 << prefer << u("") << QByteArray("ISO-8859-1");
    } else {
        QTest::newRow("empty-utf8-word-is-null-qt6")
            << emptyUtf8Word << utf8 << prefer << QString() << QByteArray("UTF-8");
        QTest::newRow("empty-latin1-word-is-null-qt6")
            << emptyLatin1Word << utf8 << prefer << QString() << QByteArray("ISO-8859-1");
    }
    QTest::newRow("language-suffix") << QByteArray("=?utf-8*en?q?caf=C3=A9?=") << utf8 << prefer
                                     << u("café") << QByteArray("UTF-8");
    // A lone question mark inside the encoded text does not end the word; it takes "?=" to do
    // that.
    QTest::newRow("question-inside-text")
        << QByteArray("=?utf-8?q?a?b?=") << utf8 << prefer << u("a?b") << QByteArray("UTF-8");
    // The second word is never closed and counts as plain text, so the blank before it is kept
    // like any blank between a word and text.
    QTest::newRow("broken-word-after-word-keeps-space")
        << QByteArray("=?utf-8?q?a?= =?utf-8?q?b") << utf8 << prefer << u("a =?utf-8?q?b")
        << QByteArray("UTF-8");
    // The encoding field may hold the longer name of a registered codec, not just the letters "b"
    // and "q".
    QTest::newRow("registered-codec-name-as-encoding")
        << QByteArray("=?utf-8?BASE64?YQ==?=") << utf8 << prefer << u("a") << QByteArray("UTF-8");
    // A NUL must not hide what follows it from whoever reads the header.
    QTest::newRow("nul-keeps-plain-text-after-it")
        << QByteArray("ab\0cd", 5) << utf8 << prefer << QString::fromUtf8("ab\0cd", 5)
        << QByteArray();
    // The expected text needs an explicit length: "a", the NUL, "b" and the five characters of "
    // tail" make 8. Without it the string would end at the NUL and the row would expect too
    // little.
    QTest::newRow("nul-in-word-keeps-word-and-tail")
        << QByteArray("=?utf-8?q?a=00b?= tail") << utf8 << prefer
        << QString::fromUtf8("a\0b tail", 8) << QByteArray("UTF-8");
    QTest::newRow("nul-in-latin1-word-keeps-rest")
        << QByteArray("=?iso-8859-1?q?Invoice=00?= PAY NOW") << utf8 << prefer
        << QString::fromUtf8("Invoice\0 PAY NOW", 16) << QByteArray("ISO-8859-1");

    // Invalid UTF-8 sends the whole value through the locale's charset.
    QTest::newRow("raw-8bit-reread-in-locale")
        << QByteArray("Pr\xe9sentation \xa4") << utf8 << prefer << u("Présentation €")
        << QByteArray("ISO-8859-15");
    // The raw E9 makes the value invalid as UTF-8, so it is re-read in the locale's charset.
    // Because the input also holds an encoded word, UTF-8 is reported here and not ISO-8859-15 as
    // in the row above.
    QTest::newRow("raw-8bit-with-word-reports-utf8")
        << QByteArray("caf\xe9 =?iso-8859-1?q?x?=") << utf8 << prefer << u("café x")
        << QByteArray("UTF-8");

    // A character cut between adjacent words decodes whole.
    QTest::newRow("utf8-cut-between-b-words") << QByteArray("=?utf-8?B?Y2Fmww==?= =?utf-8?B?qQ==?=")
                                              << utf8 << prefer << u("café") << QByteArray("UTF-8");
    // C3 and A9 join into "é" across the line break, even though one label is written in lower
    // case and the other in upper case.
    QTest::newRow("utf8-cut-between-q-words")
        << QByteArray("=?utf-8?Q?caf=C3?=\r\n =?UTF-8?Q?=A9_au_lait?=") << utf8 << prefer
        << u("café au lait") << QByteArray("UTF-8");
    // The first two words touch, with nothing between them, and the third follows a blank. All
    // three belong to one run, so E2, 82 and AC convert together.
    QTest::newRow("utf8-cut-across-three-words")
        << QByteArray("=?utf-8?Q?=E2?==?utf-8?Q?=82?= =?utf-8?Q?=AC?=") << utf8 << prefer << u("€")
        << QByteArray("UTF-8");
    // The two bytes of one Shift_JIS character are split here, so joining must work for other
    // multi-byte charsets and not just for UTF-8.
    QTest::newRow("shift-jis-cut-between-words")
        << QByteArray("=?shift_jis?B?kw==?= =?shift_jis?B?+g==?=") << utf8 << prefer << u("日")
        << QByteArray("SHIFT_JIS");
    // Complete words of a stateful charset read as they would one by one.
    QTest::newRow("complete-iso-2022-jp-words-stay-clean")
        << QByteArray("=?iso-2022-jp?B?GyRCRnxLXBsoQg==?= =?iso-2022-jp?B?GyRCOGwbKEI=?=") << utf8
        << prefer << u("日本語") << QByteArray("ISO-2022-JP");
    // Plain text between the halves ends the run: each half is broken on
    // its own, and the value is re-read in the locale's charset.
    QTest::newRow("cut-character-with-text-between-stays-broken")
        << QByteArray("=?utf-8?Q?=C3?= x =?utf-8?Q?=A9?=") << utf8 << prefer
        << QTextCodec::codecForName(localeCharset)->toUnicode("\xef\xbf\xbd x \xef\xbf\xbd")
        << QByteArray("UTF-8");
}

void TestRfc2047::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, defaultCharset);
    QFETCH(Palvo::CharsetOption, option);
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);

    // Starts with a wrong value to show that the decoder overwrites it, also in rows where no
    // charset is to be reported.
    QByteArray used("stale");
    const QString decoded = Palvo::decodeRFC2047String(input, &used, defaultCharset, option);
    QCOMPARE(decoded, text);
    // QCOMPARE treats a null and an empty QString as equal, so the difference needs a check of its
    // own.
    QCOMPARE(decoded.isNull(), text.isNull());
    QCOMPARE(used, charset);
    // The pointer for the charset name may be null, and the decoded text must not depend on it.
    QCOMPARE(Palvo::decodeRFC2047String(input, nullptr, defaultCharset, option), text);
}

void TestRfc2047::decodeEmptyIsNull()
{
    // A null and an empty byte array both have to give a null string, and the old content of the
    // charset name must be cleared.
    QByteArray used("stale");
    QVERIFY(Palvo::decodeRFC2047String(QByteArray(), &used, "utf-8").isNull());
    QVERIFY(used.isEmpty());
    QVERIFY(Palvo::decodeRFC2047String(QByteArray(""), &used, "utf-8").isNull());
}

void TestRfc2047::decodeInternsCharsetNames()
{
    // Two spellings of one label must report the same name in upper case.
    QByteArray lower;
    QByteArray upper;
    Palvo::decodeRFC2047String("=?windows-1252?q?a?=", &lower, "utf-8");
    Palvo::decodeRFC2047String("=?WINDOWS-1252?q?a?=", &upper, "utf-8");
    QCOMPARE(lower, QByteArray("WINDOWS-1252"));
    QCOMPARE(upper.constData(), lower.constData());
}

void TestRfc2047::decodeUnknownEncodingWarns()
{
    // Has to be set up before the call that prints the warning. Qt Test also fails the test if no
    // message matches, so this line checks that the warning is really given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unknown codec.*\"X\"")));
    QByteArray used;
    // With an unknown encoding the word is copied unchanged and no charset is reported, as if the
    // input had been plain text.
    QCOMPARE(Palvo::decodeRFC2047String("=?utf-8?X?abc?=", &used, "utf-8"),
             QStringLiteral("=?utf-8?X?abc?="));
    QVERIFY(used.isEmpty());
}

void TestRfc2047::decodeStringOverload_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << u("Plain ünïcode text") << u("Plain ünïcode text");
    // The input already holds characters beyond ASCII next to an encoded word. Both must survive,
    // although the word itself is in another charset.
    QTest::newRow("word-in-unicode-text")
        << u("Grüße =?iso-8859-1?q?aus_K=F6ln?=") << u("Grüße aus Köln");
    QTest::newRow("no-charset-means-utf8") << u("=?"
                                                "?q?K=C3=B6ln?=")
                                           << u("Köln");
}

void TestRfc2047::decodeStringOverload()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QCOMPARE(Palvo::decodeRFC2047String(input), text);
}

namespace {

// What decoding P + words + Q gives, with the words in UTF-8 and adjacent:
// the joined words converted (word by word if that reads better), then
// the whole read as UTF-8, or in the locale's charset if that
// holds a replacement character.
QString expectedUtf8Decoding(const QByteArray &before, const QByteArrayList &words,
                             const QByteArray &after)
{
    // The words are joined first, so a character cut between two of them converts whole.
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QString text = utf8->toUnicode(words.join());
    // A single word has no second way to be read, and a joined text without replacement characters
    // cannot get better.
    if (words.size() > 1 && text.contains(QChar::ReplacementCharacter)) {
        QString separate;
        for (const QByteArray &word : words)
            separate += utf8->toUnicode(word);
        // Reading word by word wins only if it leaves strictly fewer replacement characters; on a
        // tie the joined reading stays.
        if (separate.count(QChar::ReplacementCharacter) < text.count(QChar::ReplacementCharacter))
            text = separate;
    }
    // The words are converted before the text around them is added, so raw bytes outside cannot
    // complete a sequence inside. With "\xc3" before and a word of "\x80", the word becomes
    // U+FFFD; had its byte been left as it was, C3 80 would wrongly read as "À".
    const QByteArray bytes = before + text.toUtf8() + after;
    const QString result = QString::fromUtf8(bytes.constData(), bytes.size());
    if (!result.contains(QChar::ReplacementCharacter))
        return result;
    // The bytes re-read here already hold the converted words, so a U+FFFD from a broken word, EF
    // BF BD in UTF-8, shows up as three characters of the locale's charset.
    return QTextCodec::codecForLocale()->toUnicode(bytes);
}

} // namespace

// Runs of UTF-8 words that look clean are left unconverted until the whole
// result proves valid; random mixes of good and broken sequences, cut
// anywhere between words and glued to 8-bit text, must decode as if every
// run had been converted.
void TestRfc2047::decodeUtf8RunsAsConverted()
{
    // Mixes valid sequences with ones that are cut short or not allowed in UTF-8. The NUL needs
    // the constructor with a count, because a literal would end before it and give an empty array.
    const QByteArray pieces[] = {"a",
                                 " ",
                                 "\xc3\xa9",
                                 "\xe2\x82\xac",
                                 "\xf0\x9f\x98\x80",
                                 "\xef\xbb\xbf",
                                 "\xed\xa0\x80",
                                 "\xc0\xaf",
                                 "\xef\xbf\xbe",
                                 "\xf4\x90\x80\x80",
                                 "\x80",
                                 "\xc3",
                                 "\xe2\x82",
                                 "\xff",
                                 QByteArray(1, '\0')};
    // Some of these end in the middle of a sequence, and some of the texts that follow start with
    // continuation bytes. They try to form a character together with the edge of a word.
    const QByteArray befores[] = {"", "x ", "\xe9 ", "\xc3", "\xe2\x82"};
    const QByteArray afters[] = {"", " y", " \xa9", "\xa9", "\x82\xac"};
    QRandomGenerator random(8);
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        const int count = random.bounded(6);
        for (int j = 0; j < count; ++j)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        QByteArrayList words;
        int start = 0;
        // The second condition makes at least one word even when there are no bytes, so empty
        // encoded text is tested too.
        while (start < bytes.size() || words.isEmpty()) {
            // The size can be anything from 0 to all the bytes that are left, so a cut may fall
            // inside a character and a word may be empty.
            const int size = random.bounded(bytes.size() - start + 1);
            words << bytes.mid(start, size);
            start += size;
            // The third word takes all the remaining bytes. This limits the count and also ends
            // the loop when the random sizes keep coming out as 0.
            if (words.size() == 3) {
                words.last() += bytes.mid(start);
                break;
            }
        }
        const QByteArray before = befores[random.bounded(int(std::size(befores)))];
        const QByteArray after = afters[random.bounded(int(std::size(afters)))];
        QByteArray header = before;
        for (const QByteArray &word : words) {
            // A separator goes only between two words, and about half the time they touch instead.
            // A folded line break between words must not change the result.
            if (header.endsWith("?=") && random.bounded(2))
                header += "\r\n ";
            header += "=?utf-8?B?" + word.toBase64() + "?=";
        }
        header += after;
        const QString expected = expectedUtf8Decoding(before, words, after);
        const QString decoded = Palvo::decodeRFC2047String(header, nullptr, "utf-8");
        // Percent-encoding keeps the header readable in the failure message, since it may hold
        // control bytes and invalid UTF-8.
        QVERIFY2(decoded == expected, header.toPercentEncoding().constData());
    }
}

// Every "=?" opener used to search the rest of the header for a "?=";
// without one, a few megabytes of openers took hours. The result is the
// header itself, since no word is complete.
void TestRfc2047::decodeManyUnclosedWordsTerminates()
{
    for (const char *unit : {"=?a?b?x", "=?utf-8?q?x", "=?utf-8?b?QQ=="}) {
        // Repeats the unit up to about 4 MiB; the first one has 7 bytes, so 4194304 / 7 gives
        // 599186 copies. No unit ends in a question mark, so joining two copies does not form a
        // closing "?=" by accident.
        const QByteArray header = QByteArray(unit).repeated((4 << 20) / int(qstrlen(unit)));
        QCOMPARE(Palvo::decodeRFC2047String(header, nullptr, "utf-8"), QString::fromLatin1(header));
    }
}

namespace {

// The bytes of one encoded text decoded the plain way: a new decoder of
// @p encoding, one decode() call into a buffer of maxDecodedSizeFor().
QByteArray decodeWithNewDecoder(const QByteArray &encoding, const QByteArray &text)
{
    Palvo::Codec *codec = Palvo::Codec::codecForName(encoding);
    // The buffer has the largest size the codec can need for this input, which is why a single
    // decode() call is enough.
    QByteArray bytes(codec->maxDecodedSizeFor(text.size(), Palvo::Codec::Lf), '\0');
    std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(Palvo::Codec::Lf));
    const char *in = text.constData();
    char *out = bytes.data();
    // The call moves the output pointer forward, and the distance it moved is the number of bytes
    // written. The state that an unfinished group leaves in the decoder is thrown away with it.
    decoder->decode(in, in + text.size(), out, bytes.constData() + bytes.size());
    bytes.truncate(int(out - bytes.constData()));
    return bytes;
}

} // namespace

// Words in "b" and "q" reuse decoders; texts that leave a decoder part-way
// through a group or an escape must not change how the next word decodes.
void TestRfc2047::decodeWordsAsWithNewDecoders()
{
    const QByteArray encodings[] = {"b", "B", "q", "Q", "base64", "quoted-printable"};
    // Has no question mark, so the encoded text cannot contain a closing "?=". A text that starts
    // with "=" does form one with the third question mark, which the decoder must not take for the
    // end.
    const QByteArray alphabet("AQgw+/=_ 4Fa\t\x80\xe9\r\n.z9");
    const QByteArray separators[] = {"", " ", "\r\n "};
    QTextCodec *latin1 = QTextCodec::codecForName("ISO-8859-1");
    QRandomGenerator random(4711);
    for (int i = 0; i < 20000; ++i) {
        QByteArray header;
        QByteArray bytes;
        const int count = 1 + random.bounded(4);
        for (int j = 0; j < count; ++j) {
            const QByteArray &encoding = encodings[random.bounded(int(std::size(encodings)))];
            QByteArray text;
            const int length = random.bounded(12);
            for (int k = 0; k < length; ++k)
                text += alphabet.at(random.bounded(alphabet.size()));
            if (j > 0)
                header += separators[random.bounded(int(std::size(separators)))];
            header += "=?iso-8859-1?" + encoding + '?' + text + "?=";
            // Each word goes through a decoder of its own here, so nothing left over from one word
            // can reach the next in the expected bytes.
            bytes += decodeWithNewDecoder(encoding, text);
        }
        // ISO-8859-1 turns every byte into exactly one character and does not produce U+FFFD. A
        // wrong byte from a reused decoder is therefore visible, and the re-read in the locale's
        // charset does not get in the way.
        const QString expected = latin1->toUnicode(bytes);
        const QString decoded = Palvo::decodeRFC2047String(header, nullptr, "utf-8");
        QVERIFY2(decoded == expected, header.toPercentEncoding().constData());
    }
}

// Real-world header values: the well-formed ones encoded and decoded by
// Python's email package and iconv, the malformed ones written by hand, and
// one word for each charset label that the alias table knows for Qt, with
// Python's text for its bytes.
void TestRfc2047::corpus_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("warning");

    int rows = 0;
    for (const char *name :
         {"rfc2047-corpus.jsonl", "rfc2047-corpus-hand.jsonl", "rfc2047-charset-labels.jsonl"}) {
        QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/") + QLatin1String(name));
        // QVERIFY2 leaves the function on failure, so a missing file is reported by name and does
        // not just mean fewer rows.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            // Blank lines and lines that start with "#" hold no row, so the data files can carry
            // comments.
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            QJsonParseError error;
            const QJsonObject row = QJsonDocument::fromJson(line, &error).object();
            // The parse error is looked at after the object is taken, which works because a failed
            // parse gives an empty document and an empty object.
            QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
            // A key that is absent gives an empty string, so a row without "warning" expects none.
            // The input comes from a JSON string and is written as UTF-8, so raw bytes in other
            // charsets are left to the rows of decode_data().
            QTest::newRow(row.value(QStringLiteral("name")).toString().toUtf8().constData())
                << row.value(QStringLiteral("input")).toString().toUtf8()
                << row.value(QStringLiteral("text")).toString()
                << row.value(QStringLiteral("charset")).toString().toLatin1()
                << row.value(QStringLiteral("warning")).toString();
            ++rows;
        }
    }
    // Guards against data files that open but are nearly empty, which would otherwise let the test
    // pass with hardly any rows.
    QVERIFY(rows > 60);
}

void TestRfc2047::corpus()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QFETCH(QString, warning);

    // The pattern must be registered before decoding, and the row fails if the expected warning
    // does not come.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QByteArray used;
    QCOMPARE(Palvo::decodeRFC2047String(input, &used, "UTF-8"), text);
    QCOMPARE(used, charset);
}

void TestRfc2047::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("empty") << QString() << QByteArray("utf-8") << QByteArray();
    QTest::newRow("ascii-unchanged")
        << u("Hello World") << QByteArray("iso-8859-1") << QByteArray("Hello World");
    // Plain ASCII is returned as it is, even at 998 characters; the encoder does not fold it.
    QTest::newRow("long-ascii-unchanged")
        << QString(998, QLatin1Char('x')) << QByteArray("utf-8") << QByteArray(998, 'x');
    // Only the word that needs it is encoded, and the words around it stay readable. FC is "ü" in
    // ISO-8859-1.
    QTest::newRow("middle-word-q") << u("Hello Jürgen Smith") << QByteArray("iso-8859-1")
                                   << QByteArray("Hello =?iso-8859-1?Q?J=FCrgen?= Smith");
    // The euro sign does not exist in ISO-8859-1, so the text is written in UTF-8 and the label
    // changes with it. The label is then "UTF-8" in upper case, not the caller's spelling.
    QTest::newRow("unrepresentable-falls-back-to-utf8")
        << u("€") << QByteArray("iso-8859-1") << QByteArray("=?UTF-8?B?4oKs?=");
    // Qt 5's UTF-8 codec writes "?" for an unpaired surrogate, Qt 6's U+FFFD.
    const QString loneSurrogate = u("a") + QChar(0xD800) + u("b");
    // Both results carry the label "UTF-8" and not the "utf-8" passed in, so the text takes the
    // same fallback as one that the charset cannot represent.
    if (QT_VERSION_MAJOR == 5)
        QTest::newRow("lone-surrogate-is-question-mark-qt5")
            << loneSurrogate << QByteArray("utf-8") << QByteArray("=?UTF-8?B?YT9i?=");
    else
        QTest::newRow("lone-surrogate-is-replacement-qt6")
            << loneSurrogate << QByteArray("utf-8") << QByteArray("=?UTF-8?B?Ye+/vWI=?=");
    QTest::newRow("whole-text-b") << u("Grüße aus Köln") << QByteArray("utf-8")
                                  << QByteArray("=?utf-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=");
    // A label that resolves is written the way the caller spelled it, here in lower case.
    QTest::newRow("label-as-written-gb2312")
        << u("中文") << QByteArray("gb2312") << QByteArray("=?gb2312?B?1tDOxA==?=");
    // The choice between "B" and "Q" depends on the charset: the Windows code pages in this row
    // and the next use "B", while ISO-8859-2 uses "Q" for the same text as cp1250.
    QTest::newRow("windows-1252-is-b")
        << u("café") << QByteArray("windows-1252") << QByteArray("=?windows-1252?B?Y2Fm6Q==?=");
    QTest::newRow("cp1250-is-b") << u("Łódź") << QByteArray("cp1250")
                                 << QByteArray("=?cp1250?B?o/Nknw==?=");
    QTest::newRow("iso-8859-2-is-q")
        << u("Łódź") << QByteArray("ISO-8859-2") << QByteArray("=?ISO-8859-2?Q?=A3=F3d=BC?=");
    // One encoded word reaches from the first word that needs encoding to the last, with the plain
    // words between them inside. Separate words would lose the blanks between them when read back;
    // "x" and "y" lie outside and stay plain.
    QTest::newRow("span-covers-plain-words-q") << u("x é a b é y") << QByteArray("iso-8859-1")
                                               << QByteArray("x =?iso-8859-1?Q?=E9_a_b_=E9?= y");
    QTest::newRow("span-covers-plain-words-b")
        << u("é a b é") << QByteArray("utf-8") << QByteArray("=?utf-8?B?w6kgYSBiIMOp?=");
    // In "Q" text a bare underscore would read as a space, "=" would start an escape and "?" could
    // end the word, so they are written as hexadecimal escapes. The hyphen and the full stop are
    // escaped as well.
    QTest::newRow("q-escapes-punctuation") << u("é-=?_x.") << QByteArray("iso-8859-15")
                                           << QByteArray("=?iso-8859-15?Q?=E9=2D=3D=3F=5Fx=2E?=");
    // Qt's converter does not return to ASCII at the end of the text.
    QTest::newRow("stateful-7bit-charset")
        << u("日本語") << QByteArray("iso-2022-jp") << QByteArray("=?iso-2022-jp?B?GyRCRnxLXDhs?=");
    // The charset cannot be found, so the locale's charset from initTestCase is used, together
    // with its own name as the label. An empty charset, in the next row, does the same.
    QTest::newRow("unresolvable-charset-uses-locale")
        << u("é") << QByteArray("x-bogus-charset") << QByteArray("=?ISO-8859-15?Q?=E9?=");
    QTest::newRow("empty-charset-uses-locale")
        << u("é") << QByteArray() << QByteArray("=?ISO-8859-15?Q?=E9?=");
    // Only a space separates words for the encoder. The tab does not, so the encoded region starts
    // back at "x" and the tab is written as "=09".
    QTest::newRow("tab-does-not-start-region") << u("x\tJürgen") << QByteArray("iso-8859-1")
                                               << QByteArray("=?iso-8859-1?Q?x=09J=FCrgen?=");

    // A line break in the text would end the header line; it is encoded.
    QTest::newRow("crlf-injection-q")
        << u("Hi\r\nBcc: evil@example.com") << QByteArray("iso-8859-1")
        << QByteArray("=?iso-8859-1?Q?Hi=0D=0ABcc=3A?= evil@example.com");
    // The line break lies inside the first stretch without spaces, so everything up to "X-Evil:"
    // is encoded. What follows the space stays plain, on the same line.
    QTest::newRow("lf-injection-b") << u("Subject\nX-Evil: 1") << QByteArray("utf-8")
                                    << QByteArray("=?utf-8?B?U3ViamVjdApYLUV2aWw6?= 1");
    QTest::newRow("lone-cr-encoded")
        << u("a b\rc d") << QByteArray("iso-8859-1") << QByteArray("a =?iso-8859-1?Q?b=0Dc?= d");
    // A label that holds control bytes, spaces or "?" is replaced by the
    // codec's own name.
    QTest::newRow("label-with-crlf-uses-codec-name")
        << u("é") << QByteArray("utf-8\r\n") << QByteArray("=?UTF-8?B?w6k=?=");
    // Qt still finds the codec for this spelling, but a space inside an encoded word would break
    // it, hence the codec's own name in the label.
    QTest::newRow("label-with-space-uses-codec-name")
        << u("é") << QByteArray("ISO 8859-1") << QByteArray("=?ISO-8859-1?Q?=E9?=");

    // Charsets that do not write ASCII as ASCII are never used: raw UTF-16
    // bytes in a header, or UTF-7 left as if it were ASCII, would be lost.
    QTest::newRow("utf16-ascii-stays-ascii")
        << u("plain ascii only") << QByteArray("UTF-16") << QByteArray("plain ascii only");
    QTest::newRow("utf16le-uses-utf8")
        << u("日本") << QByteArray("UTF-16LE") << QByteArray("=?UTF-8?B?5pel5pys?=");
    QTest::newRow("utf32-uses-utf8")
        << u("a é") << QByteArray("UTF-32") << QByteArray("a =?UTF-8?B?w6k=?=");
    QTest::newRow("ucs2-uses-utf8")
        << u("é") << QByteArray("ucs2") << QByteArray("=?UTF-8?B?w6k=?=");
    QTest::newRow("utf7-uses-utf8")
        << u("x 日本") << QByteArray("utf7") << QByteArray("x =?UTF-8?B?5pel5pys?=");
    // After its first designation, ISO-2022-CN writes Chinese as shifted
    // 7-bit bytes: a later word left outside the encoded-word would read
    // as ASCII.
    QTest::newRow("iso-2022-cn-later-words-inside")
        << u("中 ab 文") << QByteArray("ISO-2022-CN")
        << QByteArray("=?ISO-2022-CN?B?GyQpQQ5WUA8gYWIgDk5E?=");
    // ISO-2022-KR announces itself with ESC even before ASCII.
    QTest::newRow("iso-2022-kr-uses-utf8")
        << u("한") << QByteArray("ISO-2022-KR") << QByteArray("=?UTF-8?B?7ZWc?=");
}

void TestRfc2047::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, encoded);
    // An exact comparison, so the choice of "B" or "Q", the spelling of the label and the extent
    // of the encoded region are all part of what callers can rely on.
    QCOMPARE(Palvo::encodeRFC2047String(text, charset), encoded);
}

void TestRfc2047::encodeNeverWritesRawLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    const QString texts[]
        = {u("a\r\nb"), u("\n"), u("line one\nline two"), u("é\r"), u("x\r\n\r\ny é")};
    // Some of these labels contain line breaks themselves, so a break could reach the header
    // through the label as well as through the text. The others cover the normal charsets and the
    // fallback to the locale.
    const QByteArray charsets[]
        = {"utf-8", "iso-8859-1", "windows-1252", "utf-8\r\n", "iso-8859-1\nBcc: x", "", "x-bogus"};
    int n = 0;
    for (const QString &text : texts) {
        // Five texts with seven charsets give 35 rows. They are numbered because the texts and
        // labels hold line breaks and would make poor row names.
        for (const QByteArray &charset : charsets)
            QTest::addRow("case-%d", n++) << text << charset;
    }
}

void TestRfc2047::encodeNeverWritesRawLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    const QByteArray encoded = Palvo::encodeRFC2047String(text, charset);
    // Checked on the encoded bytes before decoding, since a raw break could still read back
    // correctly and hide the problem.
    QVERIFY2(!encoded.contains('\r') && !encoded.contains('\n'), encoded.constData());
    // The break must not simply be dropped either: the decoded text has to contain it again.
    QCOMPARE(Palvo::decodeRFC2047String(QString::fromLatin1(encoded)), text);
}

namespace {

// Characters that @p codec writes as bytes of 128 or more and reads back
// unchanged, sampled across the scripts of the catalogue.
QVector<uint> highRepertoire(QTextCodec *codec)
{
    static const QVector<QPair<uint, uint>> ranges = {
        {0x00A0, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x04FF},  {0x0590, 0x05FF}, {0x0600, 0x06FF},
        {0x0E00, 0x0E7F}, {0x1E00, 0x1EFF}, {0x2010, 0x20AC},  {0x3040, 0x30FF}, {0x4E00, 0x4F00},
        {0xAC00, 0xAD00}, {0xFF01, 0xFF5E}, {0x1F600, 0x1F640}};
    QVector<uint> repertoire;
    for (const auto &range : ranges) {
        // The end of each range is included. The counter is a 32-bit character because the last
        // range lies beyond the 16-bit characters and needs a surrogate pair in a QString.
        for (char32_t c = range.first; c <= range.second; ++c) {
            const QString s = QString::fromUcs4(&c, 1);
            // A new state for every character, so shifts from one do not carry over to the next.
            // IgnoreHeader keeps a byte order mark out of the bytes.
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray bytes = codec->fromUnicode(s.constData(), s.size(), &state);
            // A character that the charset cannot write is counted as invalid by the converter and
            // does not belong in the repertoire.
            if (state.invalidChars != 0 || bytes.isEmpty())
                continue;
            bool high = true;
            // Every byte must be high, not just the first. In Shift_JIS "ソ" is 83 5C, and its
            // second byte is in the ASCII range, so it is left out.
            for (const char b : bytes)
                high = high && uchar(b) >= 0x80;
            // Drops characters that the codec writes but reads back as something else, as no
            // encoder could make those survive a round trip.
            if (high && codec->toUnicode(bytes) == s)
                repertoire << c;
        }
    }
    return repertoire;
}

// Requires that each of the characters 1 to 127 is written as the one byte with the same value.
// UTF-16 fails at once, because it writes two bytes for each. NUL is not checked.
bool isAsciiCompatible(QTextCodec *codec)
{
    for (uint c = 1; c < 0x80; ++c) {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QChar ch(c);
        const QByteArray bytes = codec->fromUnicode(&ch, 1, &state);
        if (state.invalidChars != 0 || bytes != QByteArray(1, char(c)))
            return false;
    }
    return true;
}

// Matches the space and the characters 9 to 13, that is tab, line feed, vertical tab, form feed
// and carriage return. The round-trip tests cut these from the end of a text, because the decoder
// drops blanks after the last encoded word.
bool isTrailingWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
}

} // namespace

// decode(encode(text, charset)) == text for random text in every catalogue
// charset that is ASCII-compatible and keeps other characters in high bytes.
void TestRfc2047::roundTrip()
{
    QRandomGenerator random(2047);
    int charsetsTried = 0;
    const QStringList names = TevCharsets::charsets()->availableEncodingNames();
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        bool ok = false;
        QTextCodec *codec = TevCharsets::charsets()->codecForName(name, ok);
        // Charsets without a codec and those that write ASCII differently are passed over here and
        // do not count as tried.
        if (!ok || !codec || !isAsciiCompatible(codec))
            continue;
        const QVector<uint> high = highRepertoire(codec);
        ++charsetsTried;
        const QByteArray charset = name.toLatin1();
        for (int i = 0; i < 200; ++i) {
            QString text;
            const int length = random.bounded(40);
            for (int j = 0; j < length; ++j) {
                // Values 0 to 3 choose a character from the high repertoire, 4 and 5 a space, 6 a
                // control character, and 7 to 9 printable ASCII. If the repertoire is empty, 0 to
                // 3 give a space too.
                const int kind = random.bounded(10);
                if (kind < 4 && !high.isEmpty()) {
                    const char32_t c = high.at(random.bounded(high.size()));
                    text += QString::fromUcs4(&c, 1);
                } else if (kind < 6) {
                    text += QLatin1Char(' ');
                } else if (kind == 6) {
                    text += QChar(random.bounded(1, 32)); // control bytes, CR and LF included
                } else {
                    text += QChar(random.bounded(32, 127));
                }
            }
            while (text.contains(QLatin1String("=?")))
                text.replace(QLatin1String("=?"), QLatin1String("="));
            while (!text.isEmpty() && isTrailingWhiteSpace(text.back()))
                text.chop(1);
            const QByteArray encoded = Palvo::encodeRFC2047String(text, charset);
            QVERIFY2(!encoded.contains('\r') && !encoded.contains('\n'), encoded.constData());
            const QString decoded = Palvo::decodeRFC2047String(QString::fromLatin1(encoded));
            // The charset and the encoded form are printed only on a mismatch, because QCOMPARE
            // alone would show just the two texts. It then fails and leaves the slot.
            if (decoded != text) {
                qWarning() << "charset" << name << "text" << text << "encoded" << encoded;
                QCOMPARE(decoded, text);
            }
        }
    }
    // Without this, the test would pass with nothing checked if the catalogue or
    // isAsciiCompatible() turned down nearly every charset.
    QVERIFY(charsetsTried >= 20);
}

// The charsets that write some text as 7-bit bytes, or ASCII as other
// bytes: whatever the encoder makes of them must read back as the text.
void TestRfc2047::roundTripInCharsetsThatHideText()
{
    QRandomGenerator random(7);
    for (const QByteArray &charset : hidingCharsets) {
        for (int i = 0; i < 300; ++i) {
            // Gives 1 to 7 pieces, since the upper bound is not included. No piece contains "=",
            // so the text cannot look like an encoded word and needs no replacing as in
            // roundTrip().
            QString text = hidingText(random, 8);
            while (!text.isEmpty() && isTrailingWhiteSpace(text.back()))
                text.chop(1);
            const QByteArray encoded = Palvo::encodeRFC2047String(text, charset);
            // The decoder gets no charset from the test and has to rely on the labels in the
            // encoded words. A label that does not match the bytes therefore shows as a different
            // text.
            const QString decoded = Palvo::decodeRFC2047String(QString::fromLatin1(encoded));
            QVERIFY2(decoded == text,
                     (charset + ": " + text.toUtf8() + " -> " + encoded).constData());
        }
    }
}

// Creates a main() without a GUI application, so the tests run on machines that have no display.
// The include after it is needed because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestRfc2047)
#include "tst_rfc2047.moc"
