// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The folding header encoder: exact output for the cases that show a rule,
// and on held-out text in every script and every catalogue charset that
// can hold it, the properties a mail program needs: the unfolded, decoded
// body is the text, no line or word is over its limit, no raw line break.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QTextCodec>
#include <QtTest/QtTest>

#include "hidingcharsets.h"

// Makes the enum a known metatype, so that longTexts can carry it through a data column and fetch
// it again with QFETCH.
Q_DECLARE_METATYPE(Palvo::Codec::NewlineType)

namespace {

// Decodes literals explicitly as UTF-8, so the test texts do not depend on the locale codec that
// initTestCase sets.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Group 1 is the charset label, group 2 the encoding letter, group 3 the payload. Only upper-case
// Q and B match, and no part may hold a question mark, so a match cannot run on into the next
// word. The pattern is compiled once, at first use.
const QRegularExpression &encodedWordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("=\\?([^?]*)\\?([QB])\\?([^?]*)\\?="));
    return pattern;
}

// What is wrong with @p folded as a field body after a name of
// @p fieldNameLength characters; empty when nothing is.
QString shapeError(const QByteArray &folded, int fieldNameLength, Palvo::Codec::NewlineType newline)
{
    const QByteArray lineBreak = newline == Palvo::Codec::CrLf ? "\r\n" : "\n";
    // Every element but the last was ended by a line break. With CrLf the CR is still at its end;
    // it is checked and cut off below, so it does not count towards the line length.
    const QList<QByteArray> lines = folded.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            if (newline == Palvo::Codec::CrLf && !line.endsWith('\r'))
                return QStringLiteral("LF without CR after line %1").arg(i);
            if (newline == Palvo::Codec::CrLf)
                line.chop(1);
        }
        // The CR of a proper CRLF is gone by now, so one that is left is raw: "a\r\r\n" still
        // fails with CrLf, and with Lf a single CR is enough.
        if (line.contains('\r'))
            return QStringLiteral("raw CR in line %1").arg(i);
        if (i > 0 && !line.startsWith(' '))
            return QStringLiteral("line %1 does not start with a space").arg(i);
        if (i > 0 && line.trimmed().isEmpty())
            return QStringLiteral("line %1 is only white space").arg(i);
        // The first line shares its space with the field name, the colon and a blank, hence the 2.
        // With "Subject" (7) the body starts after 9 characters.
        const int length = line.size() + (i == 0 ? fieldNameLength + 2 : 0);
        const QString text = QString::fromLatin1(line);
        bool hasWord = false;
        auto words = encodedWordPattern().globalMatch(text);
        while (words.hasNext()) {
            const auto match = words.next();
            hasWord = true;
            if (match.capturedLength() > 75)
                return QStringLiteral("word of %1 characters: %2")
                    .arg(match.capturedLength())
                    .arg(match.captured());
        }
        // The limit of 76 covers the whole line, field name included. On a later line it is the
        // fold's space plus a word of the full 75.
        if (hasWord && length > 76)
            return QStringLiteral("line %1 with a word has %2 characters").arg(i).arg(length);
        // A single plain word has nowhere to fold, so it may pass 78 and go up to 998. Trimming
        // first keeps the fold's own space from counting as a gap between two words.
        const bool onePlainWord = !hasWord && !line.trimmed().contains(' ');
        if (!hasWord && length > 78 && !(onePlainWord && length <= 998))
            return QStringLiteral("plain line %1 has %2 characters").arg(i).arg(length);
    }
    Q_UNUSED(lineBreak);
    return QString();
}

// The text a mail program reads back from the body: unfolded, the blank
// after the colon dropped when the body starts on a line of its own.
QString readBack(const QByteArray &folded)
{
    QByteArray unfolded = Palvo::unfoldHeader(folded);
    // Exactly one blank goes, the fold's own. For " é" after a 70-character name the body unfolds
    // to two blanks and the word; the second belongs to the text and has to survive.
    if (folded.startsWith('\n') || folded.startsWith("\r\n"))
        unfolded.remove(0, 1);
    return Palvo::decodeRFC2047String(unfolded, nullptr, "UTF-8");
}

// Checks one text; a failure message or empty.
QString check(const QString &text, const QByteArray &charset, int fieldNameLength,
              Palvo::Codec::NewlineType newline = Palvo::Codec::CrLf)
{
    // Shape is checked before content, so a badly folded body is reported as such and not as a
    // text that differs.
    const QByteArray folded = Palvo::encodeRFC2047Header(text, charset, fieldNameLength, newline);
    // The text and the result go in through one two-argument arg() call, which fills both places
    // in one pass; a "%4" inside the text is therefore not taken for a place marker.
    const QString context = QStringLiteral(" [%1, field %2]: %3 -> %4")
                                .arg(QString::fromLatin1(charset))
                                .arg(fieldNameLength)
                                .arg(text, QString::fromLatin1(folded));
    const QString error = shapeError(folded, fieldNameLength, newline);
    if (!error.isEmpty())
        return error + context;
    if (readBack(folded) != text)
        return QStringLiteral("does not read back as ") + readBack(folded) + context;
    return QString();
}

// The held-out paragraphs of every language, cut into texts of 40 to 400
// characters at code-point boundaries.
QVector<QString> heldOutTexts(int perLanguage)
{
    QVector<QString> texts;
    QDir dir(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout"));
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // The fixed seed, together with the listing sorted by name, gives the same cuts on every run
    // over the same files, so a failure can be repeated.
    QRandomGenerator random(2047);
    for (const QString &name : files) {
        if (name.count(QLatin1Char('.')) != 1 || name == QLatin1String("README.md"))
            continue; // only <lang>.txt, the UTF-8 texts
        QFile file(dir.filePath(name));
        // A file that cannot be opened adds no texts; heldOutTextRoundTrips notices a large loss
        // by its minimum count.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> paragraphs = file.readAll().split('\n');
        // The index wraps round, so a file with few paragraphs is used again with other random
        // cuts. Skipped paragraphs still use up a turn, which makes perLanguage an upper bound for
        // each file.
        for (int i = 0; i < perLanguage && !paragraphs.isEmpty(); ++i) {
            const QString paragraph = QString::fromUtf8(paragraphs.at(i % paragraphs.size()));
            if (paragraph.size() < 40 || paragraph.contains(QChar::ReplacementCharacter))
                continue;
            // The bound must be at least 1. A paragraph of 40 units gives bound 1 and so start 0;
            // one of 100 gives a start from 0 to 59, which leaves at least 41 units.
            int start = random.bounded(std::max(1, int(paragraph.size()) - 40));
            int length = 40 + random.bounded(361);
            // A start on the second half of a surrogate pair moves past it, since half a character
            // could not read back.
            if (paragraph.at(start).isLowSurrogate())
                ++start;
            length = std::min(length, int(paragraph.size()) - start);
            // If the unit after the cut is a low surrogate, its first half would be the last unit
            // of the text, so that half is dropped too. Such a text can be 39 units long. The size
            // test comes first because at() must not be called at the end of the paragraph.
            if (start + length < paragraph.size() && paragraph.at(start + length).isLowSurrogate())
                --length;
            texts << paragraph.mid(start, length);
        }
    }
    return texts;
}

// Counts what the codec itself reports as not representable, and also compares the text after a
// round trip, which catches a codec that substitutes characters without reporting it. IgnoreHeader
// keeps a byte order mark out of the bytes.
bool canHold(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    return state.invalidChars == 0 && codec->toUnicode(bytes) == text;
}

} // namespace

// Qt Test runs initTestCase first, then each test slot once per row of its _data partner if it has
// one. Only fold compares exact bytes; the larger tests go through check(), which accepts any
// folding that keeps the limits and reads back.
class TestRfc2047Header : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fold_data();
    void fold();
    void longTexts_data();
    void longTexts();
    void charactersAtWordLimits_data();
    void charactersAtWordLimits();
    void iso2022JpWordsEndInAscii();
    void heldOutTextRoundTrips();
    void charsetsThatHideText();
};

// Fixes the locale codec for all tests, so results do not vary with the machine. ISO-8859-15 lacks
// most of the scripts used here, so text that passed through it would be damaged and fail a
// comparison.
void TestRfc2047Header::initTestCase()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
}

// Expected bodies are written with CRLF; fold derives the LF form. A name length of 7 leaves 67
// characters on the first line for a body with an encoded word. In the last row the wrapping
// "=?iso-8859-1?Q?" and "?=" takes 17 characters, so 16 times "=E9" makes 9 + 17 + 48 = 74, and
// one more would make 77. Later words hold 19, again 74 characters, and the remaining 6 complete
// the 60.
void TestRfc2047Header::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<int>("fieldNameLength");
    QTest::addColumn<QByteArray>("folded");

    QTest::newRow("empty") << QString() << QByteArray("utf-8") << 7 << QByteArray();
    QTest::newRow("plain-unchanged")
        << u("Re: Meeting notes") << QByteArray("utf-8") << 7 << QByteArray("Re: Meeting notes");
    QTest::newRow("one-word-as-encodeRFC2047String")
        << u("Hello Jürgen Smith") << QByteArray("iso-8859-1") << 7
        << QByteArray("Hello =?iso-8859-1?Q?J=FCrgen?= Smith");
    // The plain "aus" goes into the word as well: one word spans everything from the first to the
    // last part that needs encoding.
    QTest::newRow("b-covers-first-to-last-special")
        << u("Grüße aus Köln") << QByteArray("utf-8") << 7
        << QByteArray("=?utf-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=");
    // Both blanks are inside the payload, 9 bytes in all and so 12 base64 characters without
    // padding.
    QTest::newRow("trailing-spaces-in-the-word")
        << u("Grüße  ") << QByteArray("utf-8") << 7 << QByteArray("=?utf-8?B?R3LDvMOfZSAg?=");
    QTest::newRow("trailing-tab-in-the-word")
        << u("é \t") << QByteArray("iso-8859-1") << 7 << QByteArray("=?iso-8859-1?Q?=E9_=09?=");
    // A decoder drops white space only between two adjacent encoded words, so blanks before plain
    // text can stay as they are.
    QTest::newRow("spaces-before-plain-text-stay")
        << u("é  x") << QByteArray("iso-8859-1") << 7 << QByteArray("=?iso-8859-1?Q?=E9?=  x");
    QTest::newRow("leading-spaces-stay")
        << u("  é") << QByteArray("iso-8859-1") << 7 << QByteArray("  =?iso-8859-1?Q?=E9?=");
    // Pure ASCII, but left plain it would look like an encoded word to a reader, so the part
    // holding "=?" is encoded.
    QTest::newRow("plain-equals-question-encoded")
        << u("a =?x?= b") << QByteArray("utf-8") << 7 << QByteArray("a =?utf-8?B?PT94Pz0=?= b");
    // Left raw, the line break would end the header line. In the payload it is the bytes 0D 0A
    // between "a" and "b".
    QTest::newRow("crlf-encoded") << u("a\r\nb") << QByteArray("utf-8") << 7
                                  << QByteArray("=?utf-8?B?YQ0KYg==?=");
    QTest::newRow("utf16-written-as-utf8")
        << u("é") << QByteArray("UTF-16") << 7 << QByteArray("=?UTF-8?B?w6k=?=");
    QTest::newRow("utf7-written-as-utf8")
        << u("é") << QByteArray("utf7") << 7 << QByteArray("=?UTF-8?B?w6k=?=");
    // ISO-8859-1 has no euro sign. The whole encoded part then changes to UTF-8, label included,
    // not just the one character.
    QTest::newRow("unrepresentable-written-as-utf8")
        << u("Grüße €") << QByteArray("iso-8859-1") << 7
        << QByteArray("=?UTF-8?B?R3LDvMOfZSDigqw=?=");
    // Qt's name matching skips punctuation, so this long label resolves.
    QTest::newRow("label-without-room-as-utf8")
        << u("é") << QByteArray("utf-8" + QByteArray(60, '-')) << 7
        << QByteArray("=?UTF-8?B?w6k=?=");
    // A word costs its label plus 7 characters. This label has 56, so with the 4 base64 characters
    // for "é" the word has 67, and after "Subject: " the line is exactly 76. The 65-character
    // label of the row before leaves 75 - 72 = 3, less than one base64 group of 4.
    QTest::newRow("label-with-room-kept")
        << u("é") << QByteArray("utf-8" + QByteArray(51, '-')) << 7
        << QByteArray("=?utf-8" + QByteArray(51, '-') + "?B?w6k=?=");
    // The blanks of the text serve as the folds' spaces, so unfolding restores it with nothing
    // added.
    QTest::newRow("long-plain-word-own-line")
        << QStringLiteral("x ") + QString(100, QLatin1Char('a')) + QStringLiteral(" y")
        << QByteArray("utf-8") << 7 << QByteArray("x\r\n " + QByteArray(100, 'a') + "\r\n y");
    // 9 + 40 + 1 + 28 is exactly 78, so the second word still fits on the first line and the third
    // does not.
    QTest::newRow("plain-folds-before-78")
        << QString(40, QLatin1Char('a')) + QLatin1Char(' ') + QString(28, QLatin1Char('b'))
            + QLatin1Char(' ') + QString(30, QLatin1Char('c'))
        << QByteArray("utf-8") << 7
        << QByteArray(QByteArray(40, 'a') + ' ' + QByteArray(28, 'b') + "\r\n "
                      + QByteArray(30, 'c'));
    // One character more than the row above: 9 + 40 + 1 + 29 = 79, so the fold comes before the
    // second word.
    QTest::newRow("plain-fold-counts-field-name")
        << QString(40, QLatin1Char('a')) + QLatin1Char(' ') + QString(29, QLatin1Char('b'))
        << QByteArray("utf-8") << 7
        << QByteArray(QByteArray(40, 'a') + "\r\n " + QByteArray(29, 'b'));
    // The name, colon and blank take 72 characters, and the 4 left up to 76 cannot hold a word.
    // The space after this line break is not part of the text, and readBack removes it.
    QTest::newRow("field-name-leaves-no-room")
        << u("é") << QByteArray("iso-8859-1") << 70 << QByteArray("\r\n =?iso-8859-1?Q?=E9?=");
    // Regression: the text's own leading space served as the fold's, and a
    // reader dropping the blank after the colon lost it.
    QTest::newRow("no-room-keeps-leading-space")
        << u(" é") << QByteArray("iso-8859-1") << 70 << QByteArray("\r\n  =?iso-8859-1?Q?=E9?=");
    // 76 characters on the first line with "Subject: ", 75 in a word after.
    QTest::newRow("split-at-76-and-75")
        << QString(60, QChar(0xE9)) << QByteArray("iso-8859-1") << 7
        << QByteArray("=?iso-8859-1?Q?" + QByteArray("=E9").repeated(16) + "?=\r\n =?iso-8859-1?Q?"
                      + QByteArray("=E9").repeated(19) + "?=\r\n =?iso-8859-1?Q?"
                      + QByteArray("=E9").repeated(19) + "?=\r\n =?iso-8859-1?Q?"
                      + QByteArray("=E9").repeated(6) + "?=");
}

void TestRfc2047Header::fold()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QFETCH(int, fieldNameLength);
    QFETCH(QByteArray, folded);
    QCOMPARE(Palvo::encodeRFC2047Header(text, charset, fieldNameLength), folded);
    // Folds must fall in the same places for both kinds of line break, since the break itself does
    // not count towards a line's length.
    QByteArray lf = folded;
    lf.replace("\r\n", "\n");
    QCOMPARE(Palvo::encodeRFC2047Header(text, charset, fieldNameLength, Palvo::Codec::Lf), lf);
    // Rows whose text holds "=?" are compared by their bytes alone.
    if (!text.isEmpty() && !text.contains(QLatin1String("=?")))
        QCOMPARE(readBack(folded), text);
}

// Texts whose shape alone is checked: long words, mixed scripts, plain
// words over 998 characters.
void TestRfc2047Header::longTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<int>("fieldNameLength");
    QTest::addColumn<Palvo::Codec::NewlineType>("newline");

    const auto crlf = Palvo::Codec::CrLf;
    const auto lf = Palvo::Codec::Lf;
    // Has no blank to fold at, so the encoder has to split inside the word.
    const QString longWord
        = u("Donaudampfschifffahrtselektrizitätenhauptbetriebswerkbauunterbeamten"
            "gesellschaftsäöüß");
    QTest::newRow("long-latin-word-q") << longWord << QByteArray("iso-8859-1") << 7 << crlf;
    QTest::newRow("long-latin-word-b") << longWord << QByteArray("utf-8") << 7 << lf;
    // Over 998 characters even without a field name, so shapeError accepts it only in encoded
    // form.
    QTest::newRow("plain-word-999")
        << QString(999, QLatin1Char('a')) << QByteArray("utf-8") << 7 << crlf;
    // On a line of its own the fold's space brings this to 998, the longest plain line allowed.
    // The next row makes 999 and has to be encoded.
    QTest::newRow("plain-word-997-after-text")
        << QStringLiteral("x ") + QString(997, QLatin1Char('a')) << QByteArray("utf-8") << 7
        << crlf;
    QTest::newRow("plain-word-998-after-text")
        << QStringLiteral("x ") + QString(998, QLatin1Char('a')) << QByteArray("utf-8") << 7
        << crlf;
    QTest::newRow("mixed-scripts")
        << u("Grüße – Привет – 你好 – こんにちは – 안녕하세요 – مرحبا – שלום – Γειά – 🎉 ")
               .repeated(3)
        << QByteArray("utf-8") << 7 << crlf;
    QTest::newRow("mixed-scripts-iso-8859-5")
        << u("Привет, мир! Hello world, again and again, Привет ещё раз. ").repeated(4)
        << QByteArray("iso-8859-5") << 12 << lf;
    QTest::newRow("plain-between-encoded")
        << u("é ") + QString(200, QLatin1Char('x')) + u(" é plain after ").repeated(8)
        << QByteArray("iso-8859-1") << 7 << crlf;
    // The blanks stand between two encoded characters, where raw white space would be dropped in
    // decoding, so they have to be carried inside the words and split over several lines.
    QTest::newRow("many-spaces") << u("é") + QString(150, QLatin1Char(' ')) + u("é")
                                 << QByteArray("iso-8859-1") << 7 << crlf;
    // A run of spaces before a word that does not fit moves to the next
    // line whole: a space left at the end of a full line takes it over.
    for (int n = 50; n <= 75; ++n)
        QTest::addRow("spaces-after-full-line-%d", n)
            << u("é ") + QString(n, QLatin1Char('a')) + u("  \tb") << QByteArray("utf-8") << 7
            << crlf;
    QTest::newRow("control-characters")
        << u("a\tb\x01 é\x0b x\x0c") << QByteArray("utf-8") << 7 << crlf;
    QTest::newRow("zero-field-name")
        << u("日本語のテキスト").repeated(10) << QByteArray("Shift_JIS") << 0 << crlf;
    // The name, colon and blank take 52 characters, which leaves 24 on the first line, 13 of them
    // for the wrapping of an EUC-JP word.
    QTest::newRow("long-field-name")
        << u("日本語のテキスト").repeated(10) << QByteArray("EUC-JP") << 50 << crlf;
}

// Through check() each row must also read back to its text, on top of keeping the line and word
// limits.
void TestRfc2047Header::longTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QFETCH(int, fieldNameLength);
    QFETCH(Palvo::Codec::NewlineType, newline);
    const QString error = check(text, charset, fieldNameLength, newline);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The characters take different numbers of bytes, so their ends fall out of step with the 3-byte
// groups of base64. In Q the characters "_", "=" and "?" cannot stand for themselves. In
// ISO-2022-JP the "a" forces an escape sequence each time the text changes between Japanese and
// ASCII.
void TestRfc2047Header::charactersAtWordLimits_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("characters");
    QTest::newRow("utf-8-four-byte") << QByteArray("utf-8") << u("🎉😀");
    QTest::newRow("utf-8-three-byte") << QByteArray("utf-8") << u("日本");
    QTest::newRow("latin1-q") << QByteArray("iso-8859-1") << u("é_=?");
    QTest::newRow("shift-jis-double-byte") << QByteArray("Shift_JIS") << u("日本ｶﾅ");
    QTest::newRow("gb18030-four-byte") << QByteArray("GB18030") << u("😀中");
    QTest::newRow("iso-2022-jp") << QByteArray("ISO-2022-JP") << u("日本a");
}

// Every position of a character against the end of a word and a line:
// each word must hold whole characters and read on its own.
void TestRfc2047Header::charactersAtWordLimits()
{
    QFETCH(QByteArray, charset);
    QFETCH(QString, characters);
    // The growing prefix moves the first special character through every column of a line. Prefix
    // 0 gives a text that starts with a blank.
    for (int prefix = 0; prefix < 80; ++prefix) {
        const QString text
            = QString(prefix, QLatin1Char('a')) + QLatin1Char(' ') + characters.repeated(40);
        const QString error = check(text, charset, 7);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray folded = Palvo::encodeRFC2047Header(text, charset, 7);
        auto words = encodedWordPattern().globalMatch(QString::fromLatin1(folded));
        while (words.hasNext()) {
            const QString word = words.next().captured();
            // Each word is decoded alone because a decoder that joins adjacent words could hide a
            // character split between two of them. A split would show here as a replacement
            // character or half a surrogate pair.
            const QString alone = Palvo::decodeRFC2047String(word.toLatin1(), nullptr, "UTF-8");
            QVERIFY2(!alone.contains(QChar::ReplacementCharacter) && !alone.isEmpty()
                         && !alone.front().isLowSurrogate() && !alone.back().isHighSurrogate(),
                     qPrintable(word));
        }
    }
}

void TestRfc2047Header::iso2022JpWordsEndInAscii()
{
    const QString text = u("日本語のテキストを ISO-2022-JP で書きます。").repeated(5);
    const QByteArray folded = Palvo::encodeRFC2047Header(text, "ISO-2022-JP", 7);
    auto words = encodedWordPattern().globalMatch(QString::fromLatin1(folded));
    int count = 0;
    while (words.hasNext()) {
        // The payload is read as base64 without a look at the encoding letter, so this test
        // depends on the encoder choosing B for this charset.
        const QByteArray bytes = QByteArray::fromBase64(words.next().captured(3).toLatin1());
        ++count;
        // Each word starts in ASCII and goes back to it by its end.
        QVERIFY2(bytes.startsWith("\x1b$B") || !bytes.startsWith('\x1b'),
                 bytes.toHex().constData());
        // Only the last escape matters for the state at the end of the word, and it must be the
        // one back to ASCII. A word without an escape is ASCII throughout.
        const int lastEscape = bytes.lastIndexOf('\x1b');
        if (lastEscape >= 0)
            QVERIFY2(bytes.mid(lastEscape, 3) == "\x1b(B", bytes.toHex().constData());
    }
    // The loop would pass without checking anything if no word matched, and a single word could
    // not show that the state is reset between words.
    QVERIFY(count > 2);
    QCOMPARE(readBack(folded), text);
}

// The property on held-out text: in UTF-8 and in every catalogue charset
// that can hold the text.
void TestRfc2047Header::heldOutTextRoundTrips()
{
    // At 25 texts per file at most, more than 800 needs at least 33 usable language files.
    const QVector<QString> texts = heldOutTexts(25);
    QVERIFY(texts.size() > 800);
    QVector<QPair<QByteArray, QTextCodec *>> charsets;
    for (const QString &name : TevCharsets::charsets()->availableEncodingNames()) {
        bool ok = false;
        QTextCodec *codec = TevCharsets::charsets()->codecForName(name, ok);
        // Qt's TSCII encoder reads past the end of what it is given
        // (AddressSanitizer stops it).
        if (ok && codec && codec->name() != "TSCII")
            charsets.append({name.toLatin1(), codec});
    }
    // Keeps the test from passing with an empty or mostly unusable catalogue.
    QVERIFY(charsets.size() >= 40);
    const int fieldNames[] = {7, 0, 12, 30};
    int checked = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        const int fieldNameLength = fieldNames[i % 4];
        // UTF-8 is checked with the default CRLF and the catalogue charsets with LF, so both kinds
        // of line break see the held-out text.
        QString error = check(text, "utf-8", fieldNameLength);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const auto &charset : qAsConst(charsets)) {
            // For a text the charset cannot hold the encoder falls back to UTF-8, which was
            // checked just above.
            if (!canHold(charset.second, text))
                continue;
            ++checked;
            error = check(text, charset.first, fieldNameLength, Palvo::Codec::Lf);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }
    // The UTF-8 pass above is not counted, so on average more than one catalogue charset per text
    // must have been able to hold it.
    QVERIFY(checked > texts.size());
}

// Charsets that write some text as 7-bit bytes or keep state between
// words, and charsets that do not write ASCII as itself.
void TestRfc2047Header::charsetsThatHideText()
{
    // One generator serves all charsets, so the texts a charset gets depend on those before it in
    // the list; reordering the list changes them. A failure message carries both text and charset.
    QRandomGenerator random(7);
    for (const QByteArray &charset : hidingCharsets) {
        for (int i = 0; i < 150; ++i) {
            const QString text = hidingText(random, 60);
            const QString error = check(text, charset, 7);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }
}

// Starts a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestRfc2047Header)
#include "tst_rfc2047header.moc"
