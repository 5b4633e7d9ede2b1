// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Long hostile inputs through every address function. Each function must
// give its ordinary result in one linear pass; the CTest timeout of this
// test is far below what a quadratic path needs for 1 MiB.
#include <palvo/tevemailaddress.h>

#include <QtTest/QtTest>

using namespace TevEmailAddress;

namespace {

constexpr int mebibyte = 1 << 20;

} // namespace

class TestAddressReliability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileInput_data();
    void hostileInput();
};

void TestAddressReliability::hostileInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("listIsInput"); // else the list is empty
    QTest::addColumn<int>("splitResult");
    QTest::addColumn<int>("validResult");
    QTest::addColumn<int>("listResult");
    QTest::addColumn<bool>("simpleValid");
    QTest::addColumn<bool>("extracted"); // extractEmailAddress returns the input
    QTest::addColumn<bool>("firstExtracted");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("fromIdn");

    const auto run = [](char ch) { return QString(mebibyte, QLatin1Char(ch)); };
    const auto quoted = [](const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); };

    const QString parens = run('(');
    QTest::newRow("nested-parentheses")
        << parens << false << int(ParenthesisMismatch) << int(NoAtSign) << int(Valid) << false
        << false << false << quoted(parens) << parens;

    // An even number of quotes: every quoted string is closed.
    const QString quotes = run('"');
    QString escapedInner;
    for (int i = 0; i < mebibyte - 2; ++i)
        escapedInner += QLatin1String("\\\"");
    QTest::newRow("quotes") << quotes << true << int(Valid) << int(NoAtSign) << int(NoAtSign)
                            << false << true << true << quoted(escapedInner) << quotes;

    // An even number of backslashes: every one is escaped, none trails.
    const QString backslashes = run('\\');
    QTest::newRow("backslashes") << backslashes << true << int(Valid) << int(NoAtSign)
                                 << int(NoAtSign) << false << true << true << quoted(backslashes)
                                 << backslashes;

    const QString commas = run(',');
    QTest::newRow("commas") << commas << false << int(StrayComma) << int(NoAtSign) << int(Valid)
                            << false << false << false << quoted(commas) << commas;

    // fromIdn: the domain after the last "@" is empty and does not decode.
    const QString ats = run('@');
    QTest::newRow("at-signs") << ats << true << int(Valid) << int(NoLocalPart) << int(NoLocalPart)
                              << false << true << true << quoted(ats) << QString();

    const QString letters = run('a') + QLatin1String("@b.c");
    QTest::newRow("letters-then-domain")
        << letters << true << int(Valid) << int(Valid) << int(Valid) << true << true << true
        << quoted(letters) << letters;
}

void TestAddressReliability::hostileInput()
{
    QFETCH(QString, input);
    QFETCH(bool, listIsInput);
    QFETCH(int, splitResult);
    QFETCH(int, validResult);
    QFETCH(int, listResult);
    QFETCH(bool, simpleValid);
    QFETCH(bool, extracted);
    QFETCH(bool, firstExtracted);
    QFETCH(QString, quoted);
    QFETCH(QString, fromIdn);

    const QStringList list = splitAddressList(input);
    QCOMPARE(list, listIsInput ? QStringList {input} : QStringList());

    QString name, spec, comment;
    QCOMPARE(int(splitAddress(input, name, spec, comment)), splitResult);
    if (splitResult == Valid) {
        QVERIFY(name.isEmpty());
        QCOMPARE(spec, input);
    }
    QByteArray nameBytes, specBytes, commentBytes;
    QCOMPARE(int(splitAddress(input.toUtf8(), nameBytes, specBytes, commentBytes)), splitResult);

    QCOMPARE(int(isValidAddress(input)), validResult);
    QString bad = QStringLiteral("untouched");
    QCOMPARE(int(isValidAddressList(input, bad)), listResult);
    QCOMPARE(bad, listResult == Valid ? QStringLiteral("untouched") : input);
    QCOMPARE(isValidSimpleAddress(input), simpleValid);

    QString error;
    QCOMPARE(extractEmailAddress(input, error), extracted ? input : QString());
    QCOMPARE(error.isNull(), extracted);
    QCOMPARE(extractEmailAddress(input.toUtf8()).isNull(), !extracted);
    QCOMPARE(firstEmailAddress(input), firstExtracted ? input : QString());

    // Without a usable "@" the whole text is the name; with one, all of it
    // before the "@" is the local part.
    QString mail, person;
    QVERIFY(!extractEmailAddressAndName(input, mail, person));
    const bool hasSeparatingAt = input.endsWith(QLatin1String("@b.c"));
    QCOMPARE(mail, hasSeparatingAt ? input : QString());
    QCOMPARE(person, hasSeparatingAt ? QString() : input.simplified());
    QVERIFY(compareEmail(input, input, true));

    QCOMPARE(quoteNameIfNecessary(input), quoted);
    QCOMPARE(normalizedAddress(QString(), input, QString()), input);
    const QString idn = TevEmailAddress::fromIdn(input);
    QCOMPARE(idn, fromIdn);
    QCOMPARE(idn.isNull(), fromIdn.isNull());
    QCOMPARE(toIdn(input), input);
    QCOMPARE(normalizeAddressesAndEncodeIdn(input), listIsInput ? input : QString());
    // No encoded-words, no name, and an addr-spec kept as written even where
    // its domain does not decode: the same text as the encoding direction.
    QCOMPARE(normalizeAddressesAndDecodeIdn(input), listIsInput ? input : QString());
    QCOMPARE(decodeMailtoUrl(encodeMailtoUrl(input)), input);
}

QTEST_APPLESS_MAIN(TestAddressReliability)
#include "tst_addressreliability.moc"
