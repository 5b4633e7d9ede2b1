// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include <QtTest/QtTest>

using namespace TevEmailAddress;

// Data-driven tests for the functions that take an address, or an address and a name, out of a
// text, and for compareEmail. Each slot with a "_data" partner runs once per row of it; the other
// two build their inputs themselves. Two slots share their name with the function they test, so
// their bodies must qualify the call with TevEmailAddress::.
class TestAddressExtraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extractAndFirst_data();
    void extractAndFirst();
    void errorMessageRules();
    void extractEmailAddressAndName_data();
    void extractEmailAddressAndName();
    void backslashRunBeforeClosingQuote();
    void compareEmail_data();
    void compareEmail();
};

void TestAddressExtraction::extractAndFirst_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("extracted"); // null: failure
    // An int and not EmailParseResult, so that -1 can mean "no error". Rows have to cast the enum
    // value with int(), because the type streamed in must match the column.
    QTest::addColumn<int>("extractError"); // -1: no message expected
    QTest::addColumn<QString>("first");

    QTest::newRow("name-angle") << "Ann <a@b.c>"
                                << "a@b.c" << -1 << "a@b.c";
    QTest::newRow("bare-with-comment") << "a@b.c (Ann)"
                                       << "a@b.c" << -1 << "a@b.c";
    QTest::newRow("bare-list") << "a@b.c, d@e.f" << QString() << int(StrayComma) << "a@b.c";
    QTest::newRow("angle-list") << "Ann <a@b.c>, d@e.f" << QString() << int(StrayComma) << "a@b.c";
    // With nothing but a comment, both functions yield null.
    QTest::newRow("only-comment") << "()" << QString() << int(NoActualAddress) << QString();
    // Extraction does not ask for an "@": a lone word comes back as it is.
    QTest::newRow("no-at-needed") << "abc"
                                  << "abc" << -1 << "abc";
    // The space survives because it is inside the quotes, which stay part of the address.
    QTest::newRow("quoted-local-part") << "<\"a b\"@c.d>"
                                       << "\"a b\"@c.d" << -1 << "\"a b\"@c.d";
    // Unlike a stray comma, an unclosed angle bracket leaves no first address either.
    QTest::newRow("angle-not-closed")
        << "Ann <a@b.c" << QString() << int(AngleNotClosed) << QString();
    QTest::newRow("non-ascii") << QString::fromUtf8("<j\xc3\xb6rg@b\xc3\xbc"
                                                    "cher.de>")
                               << QString::fromUtf8("j\xc3\xb6rg@b\xc3\xbc"
                                                    "cher.de")
                               << -1
                               << QString::fromUtf8("j\xc3\xb6rg@b\xc3\xbc"
                                                    "cher.de");
}

// Checks that all overloads agree: with and without a message, and on QString and UTF-8
// QByteArray. The texts behind firstEmailAddress are checked in errorMessageRules().
void TestAddressExtraction::extractAndFirst()
{
    QFETCH(QString, input);
    QFETCH(QString, extracted);
    QFETCH(int, extractError);
    QFETCH(QString, first);

    // Starts with old text so that a success which fails to clear the message is noticed.
    QString error = QStringLiteral("old");
    const QString got = extractEmailAddress(input, error);
    QCOMPARE(got, extracted);
    // A null and an empty string compare equal, so a failure has to be checked by isNull().
    QCOMPARE(got.isNull(), extracted.isNull());
    // A negative value stands for success, where the message must be null. Otherwise it is cast
    // back to the enum, and the message must be exactly the text for that code.
    if (extractError < 0)
        QVERIFY(error.isNull());
    else
        QCOMPARE(error, emailParseResultToString(EmailParseResult(extractError)));
    QCOMPARE(extractEmailAddress(input), extracted);

    const QByteArray bytes = extractEmailAddress(input.toUtf8());
    QCOMPARE(bytes, extracted.toUtf8());
    // The QByteArray overload has to pass a failure on as a null array, not as an empty one.
    QCOMPARE(bytes.isNull(), extracted.isNull());

    QString firstError;
    QCOMPARE(firstEmailAddress(input, firstError), first);
    QCOMPARE(firstEmailAddress(input), first);
    QCOMPARE(firstEmailAddress(input.toUtf8()), first.toUtf8());
    QCOMPARE(firstEmailAddress(input.toUtf8()).isNull(), first.isNull());
}

// The steps share one error variable, and their order matters: "old" has to survive both empty
// inputs so that the success after them has something to clear.
void TestAddressExtraction::errorMessageRules()
{
    // Empty input fails without touching the message; success clears it.
    QString error = QStringLiteral("old");
    QVERIFY(extractEmailAddress(QString(), error).isNull());
    QCOMPARE(error, QStringLiteral("old"));
    // The argument type selects the QByteArray overload; the check above used the QString one.
    QVERIFY(firstEmailAddress(QByteArray(), error).isNull());
    QCOMPARE(error, QStringLiteral("old"));
    QCOMPARE(firstEmailAddress(QByteArray("a@b.c"), error), QByteArray("a@b.c"));
    QVERIFY(error.isNull());
    // The parenthesis is never closed, so the message, null after the success above, must now be
    // set.
    QVERIFY(firstEmailAddress(QByteArray("(x"), error).isNull());
    QCOMPARE(error, emailParseResultToString(ParenthesisMismatch));
}

// In each row the result is true exactly when both mail and name are non-empty. The inputs are C++
// literals, so two backslashes in the source are one in the text.
void TestAddressExtraction::extractEmailAddressAndName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");

    QTest::newRow("name-angle") << "Ann Lee <a@b.c>"
                                << "a@b.c"
                                << "Ann Lee" << true;
    QTest::newRow("bare-with-comment") << "a@b.c (Ann)"
                                       << "a@b.c"
                                       << "Ann" << true;
    QTest::newRow("quoted-name-with-comma") << "\"Lee, Ann\" <a@b.c>"
                                            << "a@b.c"
                                            << "Lee, Ann" << true;
    // Backslashes in a quoted name escape as read from the left.
    QTest::newRow("escaped-quote-taken-for-string-end") << "\"Ann \\\"Q\\\" Lee\" <ann@example.org>"
                                                        << "ann@example.org"
                                                        << "Ann \"Q\" Lee" << true;
    QTest::newRow("escaped-backslash-before-closing-quote") << "\"Ann \\\\\" <a@b.c>"
                                                            << "a@b.c"
                                                            << "Ann \\" << true;
    // Three backslashes stand before each inner quote: the first two make one backslash of the
    // name, and the third escapes the quote. The string therefore goes on, and the name is a \"b\"
    // c.
    QTest::newRow("escaped-backslash-then-escaped-quote") << "\"a \\\\\\\"b\\\\\\\" c\" <x@y.z>"
                                                          << "x@y.z"
                                                          << "a \\\"b\\\" c" << true;
    QTest::newRow("escaped-ordinary-character") << "\"J\\ohn \\\\ Lee\" <j@b.c>"
                                                << "j@b.c"
                                                << "John \\ Lee" << true;
    // The walk that finds the "@" once took an escaped quote for the end of
    // the string, and the "@" after it for one inside a quoted string.
    QTest::newRow("one-escaped-quote-hid-the-at") << "\"Ann \\\"Q Lee\" <a@b.c>"
                                                  << "a@b.c"
                                                  << "Ann \"Q Lee" << true;
    // Escapes are resolved in names only: a quoted local part keeps its quotes and backslash.
    QTest::newRow("escaped-quote-in-quoted-local-part") << "\"a\\\"b\"@c.d"
                                                        << "\"a\\\"b\"@c.d"
                                                        << "" << false;
    QTest::newRow("quoted-name-plain") << "\"Ann Lee\" <a@b.c>"
                                       << "a@b.c"
                                       << "Ann Lee" << true;
    // Outside quotes a backslash is an ordinary character, so it stays in the name.
    QTest::newRow("backslash-outside-quotes-kept") << "Ann\\ Lee <a@b.c>"
                                                   << "a@b.c"
                                                   << "Ann\\ Lee" << true;
    QTest::newRow("escape-dropped-in-forward-quotes") << "a@b.c> \"x\\y\""
                                                      << "a@b.c"
                                                      << "xy" << true;
    QTest::newRow("comment-first") << "(Ann) a@b.c"
                                   << "a@b.c"
                                   << "Ann" << true;
    // A comment that follows a name keeps its parentheses, whereas one that is the whole name, as
    // in "bare-with-comment", loses them.
    QTest::newRow("name-and-comment") << "Ann <a@b.c> (work)"
                                      << "a@b.c"
                                      << "Ann (work)" << true;
    // Only the outer pair of parentheses is removed.
    QTest::newRow("nested-comment-forward") << "a@b.c (x (y) z)"
                                            << "a@b.c"
                                            << "x (y) z" << true;
    QTest::newRow("bare") << "a@b.c"
                          << "a@b.c"
                          << "" << false;
    QTest::newRow("stops-at-comma") << "a@b.c, d@e.f"
                                    << "a@b.c"
                                    << "" << false;
    // The first "@" decides which address is taken. The comma after it ends the reading, so Ann
    // and her address are left out.
    QTest::newRow("comma-before-at-ends-backward") << "x@y.z, Ann <a@b.c>"
                                                   << "x@y.z"
                                                   << "" << false;
    // Without an "@" the text in angle brackets is taken as the address; without brackets, as in
    // the next row, it all becomes the name.
    QTest::newRow("no-at-angle") << "Ann <a>"
                                 << "a"
                                 << "Ann" << true;
    QTest::newRow("no-at-no-angle") << "Ann"
                                    << ""
                                    << "Ann" << false;
    // An "@" in first position does not count as a separator, so the brackets decide and "@x" is
    // the name.
    QTest::newRow("at-first-takes-no-at-path") << "@x <y>"
                                               << "y"
                                               << "@x" << true;
    // Outside brackets and quotes, spaces before the "@" are skipped and do not end the local
    // part, so three words run together.
    QTest::newRow("spaces-dropped-before-at") << "Ann a b@c.d"
                                              << "Annab@c.d"
                                              << "" << false;
    QTest::newRow("quoted-at-skipped") << "\"a@b\" <c@d.e>"
                                       << "c@d.e"
                                       << "a@b" << true;
    QTest::newRow("at-in-comment-skipped") << "(a@b) c@d.e"
                                           << "c@d.e"
                                           << "a@b" << true;
    // Nothing but a space precedes the "@", so no address results, but the name is still returned.
    QTest::newRow("empty-local-part") << "Ann < @b.c>"
                                      << ""
                                      << "Ann" << false;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << false;
    // The emoji lies outside the BMP and takes two UTF-16 code units, which must both reach the
    // name in order.
    QTest::newRow("non-ascii") << QString::fromUtf8("J\xc3\xb6rg \xf0\x9f\x98\x80 <j@b\xc3\xbc"
                                                    "cher.de>")
                               << QString::fromUtf8("j@b\xc3\xbc"
                                                    "cher.de")
                               << QString::fromUtf8("J\xc3\xb6rg \xf0\x9f\x98\x80") << true;
}

void TestAddressExtraction::extractEmailAddressAndName()
{
    QFETCH(QString, input);
    QFETCH(QString, mail);
    QFETCH(QString, name);
    QFETCH(bool, result);
    // Both outputs start with old text because they must be overwritten even when the result is
    // false: the "empty" row expects both to be empty.
    QString gotMail = QStringLiteral("old");
    QString gotName = QStringLiteral("old");
    QCOMPARE(TevEmailAddress::extractEmailAddressAndName(input, gotMail, gotName), result);
    QCOMPARE(gotMail, mail);
    QCOMPARE(gotName, name);
}

// An even run of backslashes before the closing quote is that many pairs,
// each one backslash of the name, however long the run.
void TestAddressExtraction::backslashRunBeforeClosingQuote()
{
    // 0 covers a plain closing quote. With 50000 pairs the run is 100000 backslashes long, and a
    // scan that recounted it at each character would need about five billion steps.
    for (int pairs : {0, 1, 2, 3, 50000}) {
        const QString input = QLatin1String("\"a") + QString(2 * pairs, QLatin1Char('\\'))
            + QLatin1String("\" <x@y.z>");
        QString mail;
        QString name;
        QVERIFY(TevEmailAddress::extractEmailAddressAndName(input, mail, name));
        QCOMPARE(mail, QStringLiteral("x@y.z"));
        QCOMPARE(name, QLatin1String("a") + QString(pairs, QLatin1Char('\\')));
    }
}

// sameMailAndName is never true where sameMail is false, since comparing names only adds a
// condition.
void TestAddressExtraction::compareEmail_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameMail");
    QTest::addColumn<bool>("sameMailAndName");

    QTest::newRow("name-vs-bare") << "Ann <a@b.c>"
                                  << "a@b.c" << true << false;
    // Quotes around a name are not part of it, so both names are Ann.
    QTest::newRow("same-both") << "Ann <a@b.c>"
                               << "\"Ann\" <a@b.c>" << true << true;
    QTest::newRow("case-sensitive") << "Ab@c.d"
                                    << "ab@c.d" << false << false;
    // Neither text yields an address, so two empty addresses compare equal; the texts count as
    // names, and these differ.
    QTest::newRow("no-addresses") << "x"
                                  << "y" << true << false;
    QTest::newRow("domain-ascii-case") << "Ann <a@Example.ORG>"
                                       << "Ann <a@example.org>" << true << true;
    QTest::newRow("domain-case-name-exact") << "Ann <a@Example.org>"
                                            << "ann <a@example.org>" << true << false;
    // Only ASCII letters of the domain are folded: B and b match, and the umlaut is the same on
    // both sides. In the next row the umlaut differs in case, and so do the addresses.
    QTest::newRow("domain-non-ascii-exact") << "a@BÜCHER.de"
                                            << "a@bÜcher.de" << true << true;
    QTest::newRow("domain-non-ascii-case") << "a@BÜCHER.de"
                                           << "a@bücher.de" << false << false;
    QTest::newRow("no-idn-conversion") << "a@bücher.de"
                                       << "a@xn--bcher-kva.de" << false << false;
    // The "@" inside the quotes does not start the domain. A@B belongs to the local part, which is
    // compared with its case, so only C.D may differ.
    QTest::newRow("quoted-at-in-local-part") << "\"A@B\"@c.d"
                                             << "\"a@b\"@C.D" << false << false;
    QTest::newRow("quoted-at-local-part-exact") << "\"A@B\"@c.d"
                                                << "\"A@B\"@C.D" << true << true;
    // No separating "@" (it is the first character): compared exactly.
    QTest::newRow("without-separator-exact") << "@x <y@Z>"
                                             << "@x <y@z>" << false << false;
}

void TestAddressExtraction::compareEmail()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameMail);
    QFETCH(bool, sameMailAndName);
    QCOMPARE(TevEmailAddress::compareEmail(first, second, false), sameMail);
    QCOMPARE(TevEmailAddress::compareEmail(first, second, true), sameMailAndName);
    // The arguments are swapped here: the comparison must not depend on their order.
    QCOMPARE(TevEmailAddress::compareEmail(second, first, true), sameMailAndName);
}

// Generates this program's own main(), without an application object.
QTEST_APPLESS_MAIN(TestAddressExtraction)
#include "tst_addressextraction.moc"
