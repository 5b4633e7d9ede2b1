// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

using namespace TevEmailAddress;

namespace {

// Answers every lookup in the "QObject" context with a marked copy of the
// source text, so that a test can see the translation being used.
class MarkingTranslator : public QTranslator
{
public:
    // Returning a null string for a foreign context tells Qt that this translator has no entry, so
    // the lookup goes on to other translators and finally to the source text. Inside the "QObject"
    // context the result is the source with a prefix: "Hello" becomes "[xx] Hello".
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        return QLatin1String("[xx] ") + QString::fromUtf8(sourceText);
    }
    // A QTranslator without a loaded catalogue reports itself as empty, and
    // QCoreApplication::installTranslator() returns false for an empty one. The test verifies that
    // return value, so this override is needed.
    bool isEmpty() const override { return false; }
};

struct LoggedMessage {
    QString category;
    QString text;
};
// A Qt message handler is a plain function pointer and can carry no object state, so the captured
// messages have to live outside the test class. The test that installs the handler clears the list
// first.
QVector<LoggedMessage> loggedMessages;

// Copies category and text into owned strings, because the context is only good for the duration
// of the call. The message is not passed on to the previous handler, so captured output does not
// reach the test log.
void recordMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    loggedMessages.append({QString::fromLatin1(context.category), text});
}

} // namespace

// QtTest pairs each slot with the _data slot of the same name and runs it once per row. The tests
// that change process-wide state, the translator and the message handler, put it back themselves.
class TestAddressValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isValidAddress_data();
    void isValidAddress();
    void isValidAddressList_data();
    void isValidAddressList();
    void messages_data();
    void messages();
    void messagesFollowTheTranslator();
    void isValidSimpleAddress_data();
    void isValidSimpleAddress();
    void debugMessagesGoToLumCodecs();
};

// Many rows come in pairs that differ in one feature, to pin down where a character counts.
// Several inputs have more than one fault, so their expected value also fixes which fault is
// reported first; keep such inputs as they are when editing.
void TestAddressValidation::isValidAddress_data()
{
    QTest::addColumn<QString>("input");
    // Results travel as int, so the enum needs no meta-type registration and out-of-range values
    // can use the same kind of column elsewhere.
    QTest::addColumn<int>("result");

    QTest::newRow("empty") << "" << int(EmptyInput);
    // The parenthesis is also unclosed, but the missing @ is reported ahead of it.
    QTest::newRow("no-at-before-anything") << "a(bc" << int(NoAtSign);
    QTest::newRow("no-local-part") << "@b.c" << int(NoLocalPart);
    QTest::newRow("no-domain") << "a@" << int(NoDomain);
    QTest::newRow("no-dot") << "a@b" << int(MissingDot);
    // One dot anywhere outside quotes is enough, even before the @. Compare "only-dot-quoted"
    // below, where the single dot is inside quotes and the result is MissingDot.
    QTest::newRow("dot-in-local-part-counts") << "a.b@c" << int(Valid);
    QTest::newRow("several-at") << "a@b@c.d" << int(SeveralAtSigns);
    QTest::newRow("quoted-at-not-counted") << "\"a@b\"@c.d" << int(Valid);
    // Unlike a quoted @, one inside a comment is counted, which makes two here.
    QTest::newRow("at-in-comment-counts") << "(a@b) c@d.e" << int(SeveralAtSigns);
    QTest::newRow("escaped-at-counted-not-scanned") << "a\\@b.c" << int(Valid);
    QTest::newRow("stray-comma") << "a@b.c, d@e.f" << int(StrayComma);
    QTest::newRow("comma-in-angles") << "<a,b@c.d>" << int(StrayComma);
    QTest::newRow("name-angle") << "Ann <a@b.c>" << int(Valid);
    QTest::newRow("angle-not-closed") << "Ann <a@b.c" << int(AngleNotClosed);
    QTest::newRow("stray-closing-angle") << "Ann a@b.c>" << int(StrayClosingAngle);
    QTest::newRow("comment-not-closed") << "(x a@b.c" << int(ParenthesisMismatch);
    QTest::newRow("close-paren-without-open") << "x) a@b.c" << int(ParenthesisMismatch);
    QTest::newRow("nested-comment") << "(x (y) z) a@b.c" << int(Valid);
    QTest::newRow("colon") << "a:b@c.d" << int(ForbiddenCharacter);
    // The same text without the angle brackets is ForbiddenCharacter in the row above; the
    // brackets lift the ban on the colon. The two rows with an address literal below differ in the
    // same way.
    QTest::newRow("colon-in-angles") << "<a:b@c.d>" << int(Valid);
    QTest::newRow("literal-outside-angles") << "a@[1.2.3.4]" << int(BadDisplayName);
    QTest::newRow("literal-inside-angles") << "<a@[1.2.3.4]>" << int(Valid);
    QTest::newRow("open-quote-skips-dot-test") << "\"a.b@c" << int(QuoteNotClosed);
    QTest::newRow("only-dot-quoted") << "\"a.b\"@z" << int(MissingDot);
    QTest::newRow("trailing-escape") << "a@b.c\\" << int(TrailingEscape);
    // Without the brackets this text is "@b.c", which gives NoLocalPart further up.
    QTest::newRow("at-position-tests-skip-angles") << "<@b.c>" << int(Valid);
    QTest::newRow("quote-in-comment-ignored") << "(\") a@b.c" << int(Valid);
    // The text does hold an @, but it is quoted and so does not count as one.
    QTest::newRow("all-at-quoted") << "\"a@b\" <x.y>" << int(NoAtSign);
    // The name contains a full-width colon, U+FF1A, outside the angle brackets. An ASCII colon
    // there would be ForbiddenCharacter, so the row fails if wide characters are matched by
    // anything less than their full value. The literal is split after \xbc because the "c" of
    // "cher" would otherwise be read as another hex digit.
    QTest::newRow("non-latin1-never-special")
        << QString::fromUtf8("J\xc3\xb6rg \xef\xbc\x9a <j@b\xc3\xbc"
                             "cher.de>")
        << int(Valid);
}

void TestAddressValidation::isValidAddress()
{
    QFETCH(QString, input);
    QFETCH(int, result);
    // The qualified name is required: inside this class the unqualified one finds the test slot,
    // which hides the function under test.
    QCOMPARE(int(TevEmailAddress::isValidAddress(input)), result);
}

// A list is Valid when no entry fails, and that includes input that yields no entry at all, such
// as a lone comma. When an entry fails, badAddress holds the first bad one: "a@, b@" reports "a@"
// and never gets to "b@".
void TestAddressValidation::isValidAddressList_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("badAddress");

    const QString untouched = QStringLiteral("untouched");
    QTest::newRow("empty") << "" << int(EmptyInput) << untouched;
    QTest::newRow("all-valid") << "Ann <a@b.c>, d@e.f" << int(Valid) << untouched;
    QTest::newRow("second-bad") << "a@b.c, d@e" << int(MissingDot) << "d@e";
    QTest::newRow("white-space-entry") << "a@b.c, " << int(EmptyInput) << "";
    QTest::newRow("only-comma") << "," << int(Valid) << untouched;
    QTest::newRow("only-close-paren") << ")" << int(Valid) << untouched;
    QTest::newRow("open-comment-drops-last") << "a@b.c, (x" << int(Valid) << untouched;
    QTest::newRow("first-of-two-bad") << "a@, b@" << int(NoDomain) << "a@";
}

void TestAddressValidation::isValidAddressList()
{
    QFETCH(QString, input);
    QFETCH(int, result);
    QFETCH(QString, badAddress);
    // Seeded with the same word the rows use, so a row expecting "untouched" fails if the call
    // writes to its output parameter.
    QString bad = QStringLiteral("untouched");
    QCOMPARE(int(TevEmailAddress::isValidAddressList(input, bad)), result);
    QCOMPARE(bad, badAddress);
    // QString compares null and empty as equal, so the comparison above cannot tell them apart;
    // this one does.
    QCOMPARE(bad.isNull(), badAddress.isNull());
}

void TestAddressValidation::messages_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("valid") << int(Valid) << "The email address you entered is valid.";
    QTest::newRow("trailing-escape")
        << int(TrailingEscape)
        << "The email address you entered is not valid because it ended unexpectedly.\nThis "
           "probably means you have used an escaping type character like a '\\' as the last "
           "character in your email address.";
    QTest::newRow("stray-comma")
        << int(StrayComma)
        << "The email address you have entered is not valid because it contains an unexpected "
           "comma.";
    QTest::newRow("no-actual-address")
        << int(NoActualAddress)
        << "The email address you entered is not valid because it does not seem to contain an "
           "actual email address, i.e. something of the form joe@example.org.";
    QTest::newRow("missing-dot")
        << int(MissingDot)
        << "The email address you entered is not valid because it does not contain a '.'.\nYou "
           "will not create valid messages if you do not change your address.";
    // The values 16, 1000 and -1 all have to end in the same fallback text, which covers both
    // sides of the valid range.
    QTest::newRow("first-out-of-range") << 16 << "Unknown problem with email address";
    QTest::newRow("far-out-of-range") << 1000 << "Unknown problem with email address";
    QTest::newRow("negative") << -1 << "Unknown problem with email address";
}

void TestAddressValidation::messages()
{
    QFETCH(int, value);
    QFETCH(QString, message);
    QCOMPARE(emailParseResultToString(EmailParseResult(value)), message);
}

void TestAddressValidation::messagesFollowTheTranslator()
{
    // Every value has its own message, and only "joe@example.org" serves as
    // the example address.
    QSet<QString> seen;
    // Relies on Valid and MissingDot being the lowest and highest results; a new enumerator
    // outside that span would not be visited.
    for (int value = Valid; value <= MissingDot; ++value) {
        const QString message = emailParseResultToString(EmailParseResult(value));
        QVERIFY2(!seen.contains(message), qPrintable(message));
        seen.insert(message);
    }
    QVERIFY(simpleEmailAddressErrorMsg().endsWith(QLatin1String("of the form joe@example.org.")));

    // Lives on the stack, so it must not stay installed past this function. It is removed
    // explicitly below, and the QTranslator destructor also unregisters it if a check returns
    // early.
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(emailParseResultToString(NoAtSign),
             QStringLiteral("[xx] The email address you entered is not valid because it does not "
                            "contain a @.\nYou will not create valid messages if you do not change "
                            "your address."));
    QCOMPARE(emailParseResultToString(EmailParseResult(99)),
             QStringLiteral("[xx] Unknown problem with email address"));
    // The same function gave the English text before the translator was installed, so this fails
    // if the message is looked up once and then cached.
    QVERIFY(simpleEmailAddressErrorMsg().startsWith(
        QLatin1String("[xx] The email address you entered is not valid.\nIt does not seem")));
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(emailParseResultToString(Valid),
             QStringLiteral("The email address you entered is valid."));
}

void TestAddressValidation::isValidSimpleAddress_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("no-at") << "a" << false;
    QTest::newRow("no-local-part") << "@b.c" << false;
    QTest::newRow("no-domain") << "a@" << false;
    QTest::newRow("name-domain-needs-no-dot") << "a@b" << true;
    QTest::newRow("empty-label") << "a@b..c" << false;
    QTest::newRow("literal") << "a@[1.2.3.4]" << true;
    // Only the shape of the literal matters, four numbers with dots between them: 999 is accepted,
    // while three parts are refused in the next row.
    QTest::newRow("literal-no-range-test") << "a@[999.1.1.1]" << true;
    QTest::newRow("literal-three-parts") << "a@[1.2.3]" << false;
    QTest::newRow("quoted-local") << "\"ab\"@c.d" << true;
    QTest::newRow("quoted-local-with-space") << "\"a b\"@c.d" << false;
    QTest::newRow("quoted-local-empty") << "\"\"@c.d" << false;
    QTest::newRow("unquoted-at-in-local") << "a@b@c.d" << false;
    QTest::newRow("specials-in-local") << "a+tag!#$%&'*/=?^_`{|}~-x@b.c" << true;
    QTest::newRow("unicode-word-characters") << QString::fromUtf8("j\xc3\xb6rg@b\xc3\xbc"
                                                                  "cher.de")
                                             << true;
    QTest::newRow("local-ends-in-dot") << "a.@b.c" << false;
    QTest::newRow("domain-hash-and-hyphen") << "a@b-#c.d" << true;
    QTest::newRow("display-name-form") << "Ann <a@b.c>" << false;
}

void TestAddressValidation::isValidSimpleAddress()
{
    QFETCH(QString, input);
    QFETCH(bool, valid);
    QCOMPARE(TevEmailAddress::isValidSimpleAddress(input), valid);
}

void TestAddressValidation::debugMessagesGoToLumCodecs()
{
    loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    QString bad;
    // The second entry lacks a dot, so this call takes the failing path, yet nothing may be logged
    // before the rules are set.
    TevEmailAddress::isValidAddressList(QStringLiteral("a@b.c, d@e"), bad);
    QVERIFY2(loggedMessages.isEmpty(), "debug output is off unless the rules enable it");

    QLoggingCategory::setFilterRules(QStringLiteral("lum.codecs.debug=true"));
    TevEmailAddress::isValidAddressList(QStringLiteral("a@b.c, d@e"), bad);
    QString error;
    extractEmailAddress(QByteArray("a@b.c, d"), error);
    // Rules and handler are restored ahead of the checks below, since a failing QCOMPARE leaves
    // the function at once.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    QCOMPARE(loggedMessages.size(), 3);
    for (const LoggedMessage &message : qAsConst(loggedMessages))
        QCOMPARE(message.category, QStringLiteral("lum.codecs"));
    QVERIFY(loggedMessages.at(0).text.contains(QLatin1String(" address")));
    QVERIFY(loggedMessages.at(1).text.contains(QLatin1String("d@e")));
    QVERIFY(loggedMessages.at(2).text.startsWith(QLatin1String("Input:")));
    QVERIFY(loggedMessages.at(2).text.contains(emailParseResultToString(StrayComma)));
}

// Creates an application object, which installTranslator() needs; the variant without one would
// make that call fail.
QTEST_MAIN(TestAddressValidation)
#include "tst_addressvalidation.moc"
