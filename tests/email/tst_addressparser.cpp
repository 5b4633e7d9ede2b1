// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"

#include <QtTest/QtTest>

#include <random>

using namespace TevEmailAddress;

// Pins the grammar of the address parser: first the cutting of a list into entries, then the
// splitting of one entry into display name, addr-spec and comment. The splitting has a text
// overload, which leaves its outputs alone on failure, and a byte overload, which overwrites them
// with what it had read. One table serves both overloads where their results agree, and separate
// slots cover the differences. The last slot compares the list splitter with a plain walk over
// 50000 seeded random texts.
class TestAddressParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAddressList_data();
    void splitAddressList();
    void splitAddress_data();
    void splitAddress();
    void byteOverloadKeepsPartialOutput_data();
    void byteOverloadKeepsPartialOutput();
    void textOverloadLeavesOutputsOnFailure();
    void takeFirstOnly_data();
    void takeFirstOnly();
    void embeddedNulEndsTheScan();
    void splitAddressListAgreesWithSimplified();
};

void TestAddressParser::splitAddressList_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("comma") << "a@b.c, d@e.f" << QStringList {"a@b.c", "d@e.f"};
    QTest::newRow("semicolon") << "a@b.c;d@e.f" << QStringList {"a@b.c", "d@e.f"};
    QTest::newRow("comma-in-quoted-name")
        << "\"Lee, Ann\" <a@b.c>, d@e.f" << QStringList {"\"Lee, Ann\" <a@b.c>", "d@e.f"};
    QTest::newRow("comma-in-comment")
        << "a@b.c (Lee, Ann), d@e.f" << QStringList {"a@b.c (Lee, Ann)", "d@e.f"};
    // Inside a comment a quote does not open a quoted part, so the comma after the closing
    // parenthesis still separates. The next row is the mirror case.
    QTest::newRow("quote-in-comment-is-ordinary")
        << "a@b.c (x\"y), d@e.f" << QStringList {"a@b.c (x\"y)", "d@e.f"};
    QTest::newRow("paren-in-quotes-is-ordinary")
        << "\"x(\" <a@b.c>, d@e.f" << QStringList {"\"x(\" <a@b.c>", "d@e.f"};
    // The piece between the commas has a length, so it becomes an entry and only then shrinks to
    // nothing; two adjacent commas, as in the next row, add no entry at all.
    QTest::newRow("white-space-piece-is-empty-entry")
        << "a@b.c, ,d@e.f" << QStringList {"a@b.c", QString(), "d@e.f"};
    QTest::newRow("empty-piece-adds-nothing") << "a@b.c,,d@e.f" << QStringList {"a@b.c", "d@e.f"};
    QTest::newRow("separators-at-both-ends") << ",a@b.c;" << QStringList {"a@b.c"};
    QTest::newRow("unmatched-close-paren-ends-work")
        << "a@b.c, d)e@f.g, h@i.j" << QStringList {"a@b.c"};
    QTest::newRow("open-comment-drops-last") << "a@b.c, (x" << QStringList {"a@b.c"};
    QTest::newRow("open-quote-drops-last") << "a@b.c, \"x, y" << QStringList {"a@b.c"};
    QTest::newRow("backslash-hides-comma") << "x\\,y@z" << QStringList {"x\\,y@z"};
    // The escaped quote does not close the quoted part, which is why the comma after it is no
    // separator.
    QTest::newRow("backslash-hides-quote")
        << "\"a\\\", b\" <a@b.c>, d@e.f" << QStringList {"\"a\\\", b\" <a@b.c>", "d@e.f"};
    QTest::newRow("backslash-at-end") << "a@b.c\\" << QStringList {"a@b.c\\"};
    // White space is simplified even inside quotes, so the name itself changes.
    QTest::newRow("inner-white-space-collapsed")
        << "\"Ann   Lee\"\t <a@b.c>" << QStringList {"\"Ann Lee\" <a@b.c>"};
    // Curly quotes protect nothing, so the comma between them cuts the text in two.
    QTest::newRow("non-latin1-never-special")
        << QString::fromUtf8("\xe2\x80\x9c"
                             "a,b\xe2\x80\x9d <a@b.c>")
        << QStringList {QString::fromUtf8("\xe2\x80\x9c"
                                          "a"),
                        QString::fromUtf8("b\xe2\x80\x9d <a@b.c>")};
}

void TestAddressParser::splitAddressList()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QCOMPARE(TevEmailAddress::splitAddressList(input), expected);
}

void TestAddressParser::splitAddress_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("addrSpec");
    QTest::addColumn<QString>("comment");

    QTest::newRow("name-angle") << "Ann <a@b.c>" << int(Valid) << "Ann"
                                << "a@b.c"
                                << "";
    // Without angle brackets the text outside the comment is the address and the name stays empty;
    // a comment is not promoted to a name at this level.
    QTest::newRow("bare-with-comment") << "a@b.c (Ann)" << int(Valid) << ""
                                       << "a@b.c"
                                       << "Ann";
    QTest::newRow("quoted-name-keeps-quotes")
        << "\"Lee, Ann\" <a@b.c>" << int(Valid) << "\"Lee, Ann\""
        << "a@b.c"
        << "";
    QTest::newRow("nested-comment") << "(a(b)c) x@y" << int(Valid) << ""
                                    << "x@y"
                                    << "a(b)c";
    // Separate comments are joined with one space, while nested ones, as in the row before, keep
    // their inner parentheses.
    QTest::newRow("two-comments") << "(a) x@y (b)" << int(Valid) << ""
                                  << "x@y"
                                  << "a b";
    QTest::newRow("name-after-angle") << "<a@b.c> Ann" << int(Valid) << "Ann"
                                      << "a@b.c"
                                      << "";
    // The parser splits by delimiters and does not judge the address: a@b and c@d run together
    // into a@bc@d and still count as Valid.
    QTest::newRow("two-angles-concatenate") << "<a@b> <c@d>" << int(Valid) << ""
                                            << "a@bc@d"
                                            << "";
    QTest::newRow("escapes-kept") << "\"A \\\"B\\\"\" <a\\>b@c.d>" << int(Valid)
                                  << "\"A \\\"B\\\"\""
                                  << "a\\>b@c.d"
                                  << "";
    QTest::newRow("quoted-angle-in-angles") << "<\"a>b\"@c.d>" << int(Valid) << ""
                                            << "\"a>b\"@c.d"
                                            << "";
    QTest::newRow("comma-in-angles") << "<a,b@c.d>" << int(Valid) << ""
                                     << "a,b@c.d"
                                     << "";
    // Differs from the list splitter, which gives up at such a parenthesis.
    QTest::newRow("close-paren-outside-is-ordinary") << "a)b@c.d" << int(Valid) << ""
                                                     << "a)b@c.d"
                                                     << "";
    QTest::newRow("non-ascii") << QString::fromUtf8("J\xc3\xb6rg <j\xc3\xb6rg@b\xc3\xbc"
                                                    "cher.de>")
                               << int(Valid) << QString::fromUtf8("J\xc3\xb6rg")
                               << QString::fromUtf8("j\xc3\xb6rg@b\xc3\xbc"
                                                    "cher.de")
                               << "";
    QTest::newRow("only-comment") << "()" << int(NoActualAddress) << ""
                                  << ""
                                  << "";
    QTest::newRow("empty") << "" << int(EmptyInput) << ""
                           << ""
                           << "";
    QTest::newRow("angle-not-closed") << "Ann <a@b.c" << int(AngleNotClosed) << ""
                                      << ""
                                      << "";
    QTest::newRow("comment-not-closed") << "(note" << int(ParenthesisMismatch) << ""
                                        << ""
                                        << "";
    QTest::newRow("trailing-escape") << "a@b.c\\" << int(TrailingEscape) << ""
                                     << ""
                                     << "";
    QTest::newRow("quote-not-closed") << "\"Ann <a@b.c>" << int(QuoteNotClosed) << ""
                                      << ""
                                      << "";
    // Both the quote and the bracket are open at the end; the quote is the one reported.
    QTest::newRow("quote-checked-before-angle") << "<\"a@b.c" << int(QuoteNotClosed) << ""
                                                << ""
                                                << "";
    QTest::newRow("stray-comma") << "a@b.c, d@e.f" << int(StrayComma) << ""
                                 << ""
                                 << "";
}

void TestAddressParser::splitAddress()
{
    QFETCH(QString, input);
    QFETCH(int, result);
    QFETCH(QString, displayName);
    QFETCH(QString, addrSpec);
    QFETCH(QString, comment);

    QString name = QStringLiteral("untouched");
    QString spec = name;
    QString comm = name;
    QCOMPARE(int(TevEmailAddress::splitAddress(input, name, spec, comm)), result);
    // After a failure only the result code is compared here, because the two overloads then treat
    // their outputs differently.
    if (result == Valid) {
        QCOMPARE(name, displayName);
        QCOMPARE(spec, addrSpec);
        QCOMPARE(comm, comment);
    }

    // The byte overload gives the same result and, on success, the same parts.
    QByteArray nameBytes, specBytes, commentBytes;
    QCOMPARE(int(TevEmailAddress::splitAddress(input.toUtf8(), nameBytes, specBytes, commentBytes)),
             result);
    if (result == Valid) {
        QCOMPARE(nameBytes, displayName.toUtf8());
        QCOMPARE(specBytes, addrSpec.toUtf8());
        QCOMPARE(commentBytes, comment.toUtf8());
    }
}

void TestAddressParser::byteOverloadKeepsPartialOutput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("displayName");
    QTest::addColumn<QByteArray>("addrSpec");
    QTest::addColumn<QByteArray>("comment");

    QTest::newRow("empty") << QByteArray() << int(EmptyInput) << QByteArray() << QByteArray()
                           << QByteArray();
    // On failure the parts are raw: the blanks around Ann and after the address are still there,
    // while the bracket itself is not kept.
    QTest::newRow("angle-not-closed")
        << QByteArray(" Ann <a@b.c ") << int(AngleNotClosed) << QByteArray(" Ann ")
        << QByteArray("a@b.c ") << QByteArray();
    // A bare address is still in the display name when the comma stops the scan; only a successful
    // parse reports it as the addr-spec.
    QTest::newRow("stray-comma") << QByteArray(" a@b.c , d") << int(StrayComma)
                                 << QByteArray(" a@b.c ") << QByteArray() << QByteArray();
    // The inner pair is closed and kept in the comment; the outer parenthesis stays open and gives
    // the mismatch.
    QTest::newRow("comment-not-closed")
        << QByteArray("x (a (b) c") << int(ParenthesisMismatch) << QByteArray("x ") << QByteArray()
        << QByteArray("a (b) c");
    // The dangling backslash is kept with what was read before it.
    QTest::newRow("trailing-escape") << QByteArray("<a@b\\") << int(TrailingEscape) << QByteArray()
                                     << QByteArray("a@b\\") << QByteArray();
}

void TestAddressParser::byteOverloadKeepsPartialOutput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, result);
    QFETCH(QByteArray, displayName);
    QFETCH(QByteArray, addrSpec);
    QFETCH(QByteArray, comment);

    QByteArray name("old"), spec("old"), comm("old");
    QCOMPARE(int(TevEmailAddress::splitAddress(input, name, spec, comm)), result);
    // These comparisons accept null for empty, hence the separate null checks at the end.
    QCOMPARE(name, displayName);
    QCOMPARE(spec, addrSpec);
    QCOMPARE(comm, comment);
    // Always overwritten with non-null arrays, even on failure.
    QVERIFY(!name.isNull());
    QVERIFY(!spec.isNull());
    QVERIFY(!comm.isNull());
}

void TestAddressParser::textOverloadLeavesOutputsOnFailure()
{
    QString name = QStringLiteral("n"), spec = QStringLiteral("s"), comm = QStringLiteral("c");
    // The failure comes after a name and an address were read, so unchanged markers show that
    // nothing read so far reaches the outputs.
    QCOMPARE(TevEmailAddress::splitAddress(QStringLiteral("Ann <a@b.c"), name, spec, comm),
             AngleNotClosed);
    QCOMPARE(name, QStringLiteral("n"));
    QCOMPARE(spec, QStringLiteral("s"));
    QCOMPARE(comm, QStringLiteral("c"));
}

void TestAddressParser::takeFirstOnly_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("addrSpec");

    QTest::newRow("bare-list") << QByteArray("a@b.c, d@e.f") << int(Valid) << QByteArray("a@b.c");
    QTest::newRow("angle-list") << QByteArray("Ann <a@b.c>, d@e.f") << int(Valid)
                                << QByteArray("a@b.c");
    // The text after the first comma has an unclosed parenthesis; it is not examined, so the
    // result stays Valid.
    QTest::newRow("broken-rest-ignored")
        << QByteArray("a@b.c, (\"<") << int(Valid) << QByteArray("a@b.c");
    QTest::newRow("comma-in-quotes-does-not-cut")
        << QByteArray("\"a, b\" <a@b.c>, d") << int(Valid) << QByteArray("a@b.c");
    // The scan ends at the comma with nothing read; it does not go on to the next address.
    QTest::newRow("leading-comma") << QByteArray(", a@b.c") << int(NoActualAddress) << QByteArray();
}

void TestAddressParser::takeFirstOnly()
{
    QFETCH(QByteArray, input);
    QFETCH(int, result);
    QFETCH(QByteArray, addrSpec);
    QByteArray name, spec, comm;
    // With the last argument true, the first comma outside quotes ends the parse instead of giving
    // StrayComma.
    QCOMPARE(int(parseAddressBytes(input, name, spec, comm, true)), result);
    QCOMPARE(spec, addrSpec);
}

void TestAddressParser::embeddedNulEndsTheScan()
{
    QByteArray name, spec, comm;
    // The explicit length puts the NUL and the parenthesis into the array. Reading on past the NUL
    // would open a comment and give a mismatch instead of Valid.
    const QByteArray input("a@b.c\0(", 7);
    QCOMPARE(TevEmailAddress::splitAddress(input, name, spec, comm), Valid);
    QCOMPARE(spec, QByteArray("a@b.c"));
    // The array is not empty, so the result is NoActualAddress and not EmptyInput, although the
    // scan ends at once.
    QCOMPARE(TevEmailAddress::splitAddress(QByteArray("\0a@b.c", 6), name, spec, comm),
             NoActualAddress);
}

void TestAddressParser::splitAddressListAgreesWithSimplified()
{
    // The list walk with QString::simplified() on every piece, as the oracle
    // for the splitter's slice fast path.
    const auto plainSplit = [](const QString &text) {
        QStringList list;
        int nesting = 0;
        bool inQuotes = false;
        int start = 0;
        // Ends a piece at the given index. The strict test drops zero-length pieces, while a piece
        // of white space passes and is simplified to an empty entry.
        const auto close = [&](int end) {
            if (end > start)
                list << text.mid(start, end - start).simplified();
        };
        for (int i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            // Quotes count only outside comments and parentheses only outside quotes, so the two
            // states are never active together.
            if (ch == '"' && nesting == 0) {
                inQuotes = !inQuotes;
            } else if (ch == '(' && !inQuotes) {
                ++nesting;
            } else if (ch == ')' && !inQuotes) {
                // Returns without closing the current piece, so the text since the last separator
                // is lost.
                if (nesting == 0)
                    return list;
                --nesting;
            } else if (ch == '\\') {
                // Skips the escaped character whatever it is. At the end of the text the index
                // merely runs past the size and the loop stops.
                ++i;
            } else if ((ch == ',' || ch == ';') && nesting == 0 && !inQuotes) {
                close(i);
                start = i + 1;
            }
        }
        // An open comment or quote means that the last piece is incomplete, so it is dropped.
        if (nesting == 0 && !inQuotes)
            close(text.size());
        return list;
    };
    // The pieces mix the structural characters with white space inside and outside ASCII, since
    // the slice path must agree with simplified() on what counts as white space and when a run of
    // it has to be collapsed.
    static const QStringList pieces
        = {"a",      "Ann",    "@",      ".",      ",",    ";",   " ",      "  ",
           "\t",     "\n",     "\"",     "(",      ")",    "\\",  "\u00a0", "\u2000",
           "\u3000", "\u0085", "\u00e9", "\u4e2d", "\x1f", "\x7f"};
    std::mt19937 rng(3);
    for (int i = 0; i < 50000; ++i) {
        QString text;
        for (int n = int(rng() % 16); n > 0; --n)
            text += pieces[int(rng() % pieces.size())];
        QCOMPARE(TevEmailAddress::splitAddressList(text), plainSplit(text));
    }
}

QTEST_APPLESS_MAIN(TestAddressParser)
#include "tst_addressparser.moc"
