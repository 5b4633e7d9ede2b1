// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Whole header fields: unfolding (with the RFC 2047 examples read as a mail
// program reads them) and RFC 2231 parameters.
#include <palvo/codecs.h>

#include <QTextCodec>
#include <QtTest/QtTest>

using Parameters = QVector<QPair<QByteArray, QString>>;
Q_DECLARE_METATYPE(Parameters)

namespace {

// Reads the bytes as UTF-8 whatever the locale codec is, which matters because initTestCase
// replaces that codec. The literal ends at its first NUL.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// "name=value" lines, for readable failures.
QStringList lines(const Parameters &parameters)
{
    QStringList out;
    // The order of the list is kept, so comparing two results also checks the order in which the
    // parameters come back, not just their names and values.
    for (const auto &parameter : parameters)
        out << QString::fromLatin1(parameter.first) + QLatin1Char('=') + parameter.second;
    return out;
}

} // namespace

// Qt Test runs initTestCase once, then calls each test slot once per row of the "_data" slot with
// the same name. A row's column names must match the QFETCH names in the test slot.
class TestHeaderFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void unfold_data();
    void unfold();
    void rfc2047Examples_data();
    void rfc2047Examples();

    void parameters_data();
    void parameters();
    void parametersManySectionsInReverse();
};

// The codec set here holds for the whole process. As an example of what would show, the bytes C3
// A4 are "ä" in UTF-8 but read "Ã€" in ISO-8859-15.
void TestHeaderFields::initTestCase()
{
    // A locale charset that no row uses, so that a stray re-read shows.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
}

void TestHeaderFields::unfold_data()
{
    QTest::addColumn<QByteArray>("folded");
    QTest::addColumn<QByteArray>("unfolded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no-fold") << QByteArray("a b") << QByteArray("a b");
    QTest::newRow("crlf-space") << QByteArray("a\r\n b") << QByteArray("a b");
    QTest::newRow("lf-tab") << QByteArray("a\n\tb") << QByteArray("a\tb");
    // Only the line break goes; the white space on both sides stays. One space before the break
    // and two after it give three spaces between "a" and "b".
    QTest::newRow("keeps-all-white-space") << QByteArray("a \r\n  b") << QByteArray("a   b");
    QTest::newRow("several-folds") << QByteArray("a\r\n b\n c\r\n\td") << QByteArray("a b c\td");
    // A break counts as a fold only if a space or tab follows it. Here "b" follows, in the next
    // row nothing does, and a CR without LF is no break at all, so these three inputs come back
    // unchanged.
    QTest::newRow("break-without-white-space-stays")
        << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("trailing-break-stays") << QByteArray("a\r\n") << QByteArray("a\r\n");
    QTest::newRow("lone-cr-stays") << QByteArray("a\r b") << QByteArray("a\r b");
    QTest::newRow("fold-first") << QByteArray("\r\n a") << QByteArray(" a");
}

void TestHeaderFields::unfold()
{
    QFETCH(QByteArray, folded);
    QFETCH(QByteArray, unfolded);
    QCOMPARE(Palvo::unfoldHeader(folded), unfolded);
}

// RFC 2047 section 8, and RFC 2231 section 5 (a language in a word), as a
// mail program reads the fields: unfolded, then decoded.
void TestHeaderFields::rfc2047Examples_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("from-us-ascii") << QByteArray("=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>")
                                   << u("Keith Moore <moore@cs.utk.edu>");
    QTest::newRow("to-latin1") << QByteArray(
        "=?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>")
                               << u("Keld Jørn Simonsen <keld@dkuug.dk>");
    QTest::newRow("cc-word-then-text")
        << QByteArray("=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>")
        << u("André Pirard <PIRARD@vm1.ulg.ac.be>");
    // Unfolding leaves four spaces between the two words, and decoding drops them because they
    // stand between encoded words. The first word ends in "yo" and the second starts with "u", so
    // a space kept there would split "you".
    QTest::newRow("subject-folded-two-charsets")
        << QByteArray("=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n"
                      "    =?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=")
        << u("If you can read this you understand the example.");
    QTest::newRow("from-latin1") << QByteArray(
        "=?ISO-8859-1?Q?Olle_J=E4rnefors?= <ojarnef@admin.kth.se>")
                                 << u("Olle Järnefors <ojarnef@admin.kth.se>");
    // The four spaces left by the fold survive here, since they stand between plain text and not
    // between two encoded words. The Hebrew characters come out in the order of their bytes,
    // without any reordering for display.
    QTest::newRow("hebrew-comment")
        << QByteArray("Nathaniel Borenstein <nsb@thumper.bellcore.com>\r\n"
                      "    (=?iso-8859-8?b?7eXs+SDv4SDp7Oj08A==?=)")
        << u("Nathaniel Borenstein <nsb@thumper.bellcore.com>    (םולש ןב ילטפנ)");
    QTest::newRow("one-word") << QByteArray("(=?ISO-8859-1?Q?a?=)") << u("(a)");
    QTest::newRow("word-space-text") << QByteArray("(=?ISO-8859-1?Q?a?= b)") << u("(a b)");
    QTest::newRow("two-words-space")
        << QByteArray("(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)") << u("(ab)");
    QTest::newRow("two-words-two-spaces")
        << QByteArray("(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)") << u("(ab)");
    QTest::newRow("two-words-folded")
        << QByteArray("(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)") << u("(ab)");
    QTest::newRow("underscore-space") << QByteArray("(=?ISO-8859-1?Q?a_b?=)") << u("(a b)");
    // The space between the words is dropped, but the underscore inside the second word is itself
    // a space in "Q" encoding. That is how a sender keeps a visible gap between two encoded words.
    QTest::newRow("space-in-second-charset")
        << QByteArray("(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)") << u("(a b)");
    QTest::newRow("rfc2231-language")
        << QByteArray("=?US-ASCII*EN?Q?Keith_Moore?=") << u("Keith Moore");
}

void TestHeaderFields::rfc2047Examples()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // Unfolding has to come first, as in a mail program. The null pointer says that the charset
    // used is not wanted, and "UTF-8" is the default charset.
    QCOMPARE(Palvo::decodeRFC2047String(Palvo::unfoldHeader(body), nullptr, "UTF-8"), text);
}

void TestHeaderFields::parameters_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    // RFC 2231 sections 3, 4 and 4.1: the part after "message/external-body;"
    // and "application/x-stuff;".
    QTest::newRow("rfc2231-3-continuations")
        << QByteArray(" access-type=URL;\r\n         URL*0=\"ftp://\";\r\n"
                      "         URL*1=\"cs.utk.edu/pub/moore/bulk-mailer/bulk-mailer.tar\"")
        << QStringList {u("access-type=URL"),
                        u("url=ftp://cs.utk.edu/pub/moore/bulk-mailer/bulk-mailer.tar")};
    QTest::newRow("rfc2231-4-charset-language")
        << QByteArray("\r\n         title*=us-ascii'en-us'This%20is%20%2A%2A%2Afun%2A%2A%2A")
        << QStringList {u("title=This is ***fun***")};
    // Sections 0 and 1 end in "*" and are percent-decoded, while section 2 is a quoted string
    // taken as it stands. The apostrophe in "isn't" is therefore text and not a charset delimiter.
    QTest::newRow("rfc2231-4.1-mixed-sections")
        << QByteArray("\r\n    title*0*=us-ascii'en'This%20is%20even%20more%20;\r\n"
                      "    title*1*=%2A%2A%2Afun%2A%2A%2A%20;\r\n    title*2=\"isn't it!\"")
        << QStringList {u("title=This is even more ***fun*** isn't it!")};

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("plain-token-and-quoted")
        << QByteArray(" charset=us-ascii; Name=\"a \\\"b\\\" c\"")
        << QStringList {u("charset=us-ascii"), u("name=a \"b\" c")};
    QTest::newRow("names-lower-cased")
        << QByteArray("FileName*=UTF-8''%C3%A9") << QStringList {u("filename=é")};
    // Sections join by number and not by position: 0 gives "ä", 1 gives "b" and 2 gives "c". Just
    // the section marked with "*" is percent-decoded.
    QTest::newRow("sections-out-of-order")
        << QByteArray("n*2=c; n*0*=utf-8''%C3%A4; n*1=b") << QStringList {u("n=äbc")};
    // C3 and A4 are each invalid UTF-8 alone, so the bytes of the sections must be joined before
    // they are converted.
    QTest::newRow("utf8-cut-between-sections")
        << QByteArray("n*0*=utf-8''%C3; n*1*=%A4") << QStringList {u("n=ä")};
    // Section 2 is absent, so joining stops after "ab" and section 3 is dropped. The two rows
    // after this one start at section 1, which gives no value at all for that name.
    QTest::newRow("gap-ends-join") << QByteArray("n*0=a; n*1=b; n*3=d") << QStringList {u("n=ab")};
    QTest::newRow("no-section-zero-keeps-plain")
        << QByteArray("n*1=b; n=plain") << QStringList {u("n=plain")};
    QTest::newRow("no-section-zero-nothing") << QByteArray("n*1=b; m=1") << QStringList {u("m=1")};
    QTest::newRow("duplicate-section-first-wins")
        << QByteArray("n*0=a; n*0=x; n*1=b") << QStringList {u("n=ab")};
    QTest::newRow("duplicate-plain-first-wins") << QByteArray("a=1; A=2") << QStringList {u("a=1")};
    // The "filename*" value replaces the plain one but takes over its position, so "filename"
    // still comes before "size" although its final value was read last.
    QTest::newRow("rfc2231-wins-at-first-place")
        << QByteArray("filename=\"plain.txt\"; size=3; filename*=utf-8''na%C3%AFve.txt")
        << QStringList {u("filename=naïve.txt"), u("size=3")};
    // A charset prefix counts in section 0 alone. In section 1 the characters "utf-8''" are plain
    // text, and its E9 is still read as ISO-8859-1.
    QTest::newRow("charset-from-section-zero-only")
        << QByteArray("n*0*=iso-8859-1''%E9; n*1*=utf-8''%E9") << QStringList {u("n=éutf-8''é")};
    QTest::newRow("charset-resolved-by-alias")
        << QByteArray("n*=koi8-r''%F0%D2%C9") << QStringList {u("n=При")};
    // With an unknown charset each byte becomes one Latin-1 character, so C3 A9 gives two. An
    // empty charset, in the next two rows, tries UTF-8 first and falls back to Latin-1 when the
    // bytes are invalid.
    QTest::newRow("unknown-charset-latin1")
        << QByteArray("n*=x-no-such''%E9%C3%A9") << QStringList {u("n=éÃ©")};
    QTest::newRow("no-charset-utf8") << QByteArray("n*=''%C3%A9") << QStringList {u("n=é")};
    QTest::newRow("no-charset-not-utf8-latin1") << QByteArray("n*=''%E9") << QStringList {u("n=é")};
    QTest::newRow("no-quotes-all-text") << QByteArray("n*=a%20b") << QStringList {u("n=a b")};
    // "%G1" has a digit that is not hexadecimal and "%4" ends too early, so both stay as written
    // instead of being dropped.
    QTest::newRow("malformed-percent-kept")
        << QByteArray("n*=''%G1%4") << QStringList {u("n=%G1%4")};
    QTest::newRow("underscore-stays") << QByteArray("n*=''a_b") << QStringList {u("n=a_b")};
    QTest::newRow("raw-utf8-plain")
        << QByteArray("filename=\"na\xc3\xafve.txt\"") << QStringList {u("filename=naïve.txt")};
    QTest::newRow("raw-latin1-plain")
        << QByteArray("filename=\"na\xefve.txt\"") << QStringList {u("filename=naïve.txt")};
    // Encoded words are decoded inside a quoted value, but the same form in an unquoted token, as
    // in the next row, stays as text.
    QTest::newRow("quoted-encoded-word") << QByteArray("filename=\"=?utf-8?B?bmHDr3ZlLnR4dA==?=\"")
                                         << QStringList {u("filename=naïve.txt")};
    QTest::newRow("token-encoded-word-stays")
        << QByteArray("n==?utf-8?Q?a?=") << QStringList {u("n==?utf-8?Q?a?=")};
    QTest::newRow("comments-skipped")
        << QByteArray(" (c1) charset = us-ascii (Plain text) ; (x) format=flowed")
        << QStringList {u("charset=us-ascii"), u("format=flowed")};
    QTest::newRow("parenthesis-inside-token")
        << QByteArray("filename=file(1).txt") << QStringList {u("filename=file(1).txt")};
    QTest::newRow("pieces-without-value-skipped")
        << QByteArray("junk; =x; ;; a=1") << QStringList {u("a=1")};
    // The opening quote is not closed, so the value runs to the end of the input. The semicolon
    // and "b=y" become part of it and no second parameter appears.
    QTest::newRow("unclosed-quote-ends-with-input")
        << QByteArray("a=\"x; b=y") << QStringList {u("a=x; b=y")};
    QTest::newRow("leading-zero-is-no-section")
        << QByteArray("n*01=a; n*0=b") << QStringList {u("n*01=a"), u("n=b")};
    // The number is too large to count as a section, so "n*123456" is kept as an ordinary name.
    // Numbers up to 19999 must still work, as the last test shows.
    QTest::newRow("huge-section-number-is-no-section")
        << QByteArray("n*123456=a") << QStringList {u("n*123456=a")};
    QTest::newRow("empty-value") << QByteArray("a=; b=\"\"") << QStringList {u("a="), u("b=")};
}

void TestHeaderFields::parameters()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(Palvo::decodeRFC2231Parameters(input)), expected);
    // Folded or not, a field gives the same parameters.
    QCOMPARE(lines(Palvo::decodeRFC2231Parameters(Palvo::unfoldHeader(input))), expected);
}

// Sections given last to first, as a hostile sender might, still join.
void TestHeaderFields::parametersManySectionsInReverse()
{
    QByteArray input;
    const int count = 20000;
    // Writes "n*19999=x;" down to "n*0=x;", so section 0 comes last. The semicolon at the end
    // leaves an empty piece, which must not become a parameter.
    for (int i = count - 1; i >= 0; --i)
        input += "n*" + QByteArray::number(i) + "=x;";
    const Parameters parameters = Palvo::decodeRFC2231Parameters(input);
    // Must come before first(), which needs a list that is not empty; a failed QCOMPARE leaves the
    // slot.
    QCOMPARE(parameters.size(), 1);
    QCOMPARE(parameters.first().second, QString(count, QLatin1Char('x')));
}

QTEST_GUILESS_MAIN(TestHeaderFields)
#include "tst_headerfields.moc"
