// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Registered before the first charsets() call, so it runs after the
// instance has been destroyed at exit: charsets() must then give null
// rather than build a new object.
void checkNullAfterDestruction()
{
    if (TevCharsets::charsets()) {
        std::fputs("FAIL: TevCharsets::charsets() is not null after destruction\n", stderr);
        // exit() must not be called again from within an atexit handler, so _Exit() ends the
        // process at once. Its status makes the run count as failed even when every test slot has
        // passed.
        std::_Exit(EXIT_FAILURE);
    }
}
// The initialiser runs during static initialisation, before main() and so before a test can ask
// for the instance. The constant exists for the sake of that call; its value is not read.
const int nullAfterDestructionCheck = std::atexit(checkNullAfterDestruction);

// Answers only the keys it knows, with the disambiguation as part of the
// key, so a wrong disambiguation shows up as an untranslated text.
class FakeTranslator : public QTranslator
{
public:
    // A null result tells Qt that this translator has no answer, and Qt then falls back to the
    // source text. That is how "Turkish" stays English while the pattern around it is translated.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // Qt passes n as -1 for texts without a plural count, so a lookup made with a count is
        // refused too.
        if (qstrcmp(context, "TevCharsets") != 0 || n != -1)
            return QString();
        const QByteArray key = QByteArray(sourceText) + '|' + QByteArray(disambiguation);
        // value() gives a null QString for a key that is not in the table, which leads to the same
        // fallback as above.
        return texts.value(key);
    }
    // The base class reports a translator without a loaded file as empty, and installTranslator()
    // returns false for an empty one.
    bool isEmpty() const override { return false; }

    // "%1 ( %2 )" stands here twice with different disambiguations and different results, so a
    // test can tell which of the two a method used. Greek and Hebrew share one translation on
    // purpose, to make two script groups collide.
    QHash<QByteArray, QString> texts {
        {"Western European|@item Text character set", QStringLiteral("Westeuropäisch")},
        {"Greek|@item Text character set", QStringLiteral("Mittelmeer")},
        {"Hebrew|@item Text character set", QStringLiteral("Mittelmeer")},
        {"%1 ( %2 )|@item Text encoding: %1 character set, %2 encoding", QStringLiteral("%2 - %1")},
        {"%1 ( %2 )|@item %1 character set, %2 encoding", QStringLiteral("%1 [%2]")},
        {"Other encoding (%1)|@item", QStringLiteral("Andere (%1)")},
    };
};

// The 46 encoding names. The order of scripts by first appearance here is the order of the groups
// below: "cp 1254" puts Turkish after South-Eastern Europe, and "ISO 8859-9", much further down,
// joins that group as its second entry.
const QStringList catalogueOrder = {
    QStringLiteral("ISO 8859-1"),
    QStringLiteral("ISO 8859-15"),
    QStringLiteral("ISO 8859-14"),
    QStringLiteral("cp 1252"),
    QStringLiteral("IBM850"),
    QStringLiteral("ISO 8859-2"),
    QStringLiteral("ISO 8859-3"),
    QStringLiteral("ISO 8859-4"),
    QStringLiteral("ISO 8859-13"),
    QStringLiteral("ISO 8859-16"),
    QStringLiteral("cp 1250"),
    QStringLiteral("cp 1254"),
    QStringLiteral("cp 1257"),
    QStringLiteral("KOI8-R"),
    QStringLiteral("ISO 8859-5"),
    QStringLiteral("cp 1251"),
    QStringLiteral("KOI8-U"),
    QStringLiteral("IBM866"),
    QStringLiteral("Big5"),
    QStringLiteral("Big5-HKSCS"),
    QStringLiteral("GB18030"),
    QStringLiteral("GBK"),
    QStringLiteral("GB2312"),
    QStringLiteral("EUC-KR"),
    QStringLiteral("windows-949"),
    QStringLiteral("sjis"),
    QStringLiteral("ISO-2022-JP"),
    QStringLiteral("EUC-JP"),
    QStringLiteral("ISO 8859-7"),
    QStringLiteral("cp 1253"),
    QStringLiteral("ISO 8859-6"),
    QStringLiteral("cp 1256"),
    QStringLiteral("ISO 8859-8"),
    QStringLiteral("ISO 8859-8-I"),
    QStringLiteral("cp 1255"),
    QStringLiteral("ISO 8859-9"),
    QStringLiteral("TIS620"),
    QStringLiteral("ISO 8859-11"),
    QStringLiteral("UTF-8"),
    QStringLiteral("UTF-16"),
    QStringLiteral("utf7"),
    QStringLiteral("ucs2"),
    QStringLiteral("ISO 10646-UCS-2"),
    QStringLiteral("windows-1258"),
    QStringLiteral("IBM874"),
    QStringLiteral("TSCII"),
};

// Each inner list starts with the script name, followed by its encodings in catalogue order. The
// comparisons are exact, so both the order of the groups and the order within them count.
const QList<QStringList> untranslatedGroups = {
    {"Western European", "ISO 8859-1", "ISO 8859-15", "ISO 8859-14", "cp 1252", "IBM850"},
    {"Central European", "ISO 8859-2", "ISO 8859-3", "cp 1250"},
    {"Baltic", "ISO 8859-4", "ISO 8859-13", "cp 1257"},
    {"South-Eastern Europe", "ISO 8859-16"},
    {"Turkish", "cp 1254", "ISO 8859-9"},
    {"Cyrillic", "KOI8-R", "ISO 8859-5", "cp 1251", "KOI8-U", "IBM866"},
    {"Chinese Traditional", "Big5", "Big5-HKSCS"},
    {"Chinese Simplified", "GB18030", "GBK", "GB2312"},
    {"Korean", "EUC-KR", "windows-949"},
    {"Japanese", "sjis", "ISO-2022-JP", "EUC-JP"},
    {"Greek", "ISO 8859-7", "cp 1253"},
    {"Arabic", "ISO 8859-6", "cp 1256"},
    {"Hebrew", "ISO 8859-8", "ISO 8859-8-I", "cp 1255"},
    {"Thai", "TIS620", "ISO 8859-11"},
    {"Unicode", "UTF-8", "UTF-16", "utf7", "ucs2", "ISO 10646-UCS-2"},
    {"Other", "windows-1258", "IBM874", "TSCII"},
};

} // namespace

// Checks the shared TevCharsets object against the tables above. Qt Test runs the slots in the
// order of their declaration, and the slots share one instance, so what one slot makes it build is
// still there for the next. The translation test therefore works on an object of its own.
class TestTevCharsets : public QObject
{
    Q_OBJECT

private:
    static TevCharsets *charsets() { return TevCharsets::charsets(); }

private Q_SLOTS:
    void instanceAndOwnership()
    {
        TevCharsets *first = TevCharsets::charsets();
        QVERIFY(first);
        QCOMPARE(TevCharsets::charsets(), first);
        TevCharsetsPrivate *d = TevCharsetsPrivate::get(first);
        QCOMPARE(d->owner, first);
        QVERIFY(d->asciiCodec);
        // This holds as long as nothing has asked the shared object for encodingsByScript(), so
        // this slot has to stay ahead of the one that does.
        QVERIFY(d->scriptGroups.isEmpty());
    }

    void availableEncodingNames()
    {
        const QStringList names = charsets()->availableEncodingNames();
        QCOMPARE(names.size(), 46);
        QCOMPARE(names.first(), QStringLiteral("Big5"));
        // Names compare character by character, not by number: "windows-1258" sorts before
        // "windows-949" because '1' is less than '9'.
        QCOMPARE(names.last(), QStringLiteral("windows-949"));
        // A name that is a prefix of another comes first.
        QVERIFY(names.indexOf(QStringLiteral("ISO 8859-1"))
                < names.indexOf(QStringLiteral("ISO 8859-11")));
        // Capitals sort before small letters by code value, 'U' before 'c'. An order that ignored
        // case would put these two the other way round.
        QVERIFY(names.indexOf(QStringLiteral("UTF-8")) < names.indexOf(QStringLiteral("cp 1250")));
        QStringList sorted = catalogueOrder;
        sorted.sort(Qt::CaseSensitive);
        QCOMPARE(names, sorted);
    }

    void descriptionForEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("description");
        QTest::newRow("latin1") << "ISO 8859-1"
                                << "Western European ( ISO 8859-1 )";
        QTest::newRow("cp1254") << "cp 1254"
                                << "Turkish ( cp 1254 )";
        // The lookup is case-sensitive. A name that is not found is shown as it was passed in, not
        // in the catalogue's spelling.
        QTest::newRow("wrong-case") << "iso 8859-1"
                                    << "Other encoding (iso 8859-1)";
        QTest::newRow("not-in-catalogue") << "us-ascii"
                                          << "Other encoding (us-ascii)";
        QTest::newRow("empty") << ""
                               << "Other encoding ()";
        // The name is inserted as plain text; a further arg() call on the result would replace the
        // markers that came in with it.
        QTest::newRow("placeholder-not-expanded") << "%1%2"
                                                  << "Other encoding (%1%2)";
        QTest::newRow("trailing-blank") << "UTF-8 "
                                        << "Other encoding (UTF-8 )";
    }
    void descriptionForEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, description);
        QCOMPARE(charsets()->descriptionForEncoding(encoding), description);
    }

    // The rows pin the parsing rule: the result is the text between the last "(" and the last ")".
    // In "a (b (c) d)" these enclose "c) d". If no ")" follows the "(", the rest is returned with
    // its blanks; without a "(" the whole text is trimmed and returned.
    void encodingForName_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("description") << "Western European ( ISO 8859-1 )"
                                     << "ISO 8859-1";
        QTest::newRow("no-parenthesis-trimmed") << "  UTF-8  "
                                                << "UTF-8";
        QTest::newRow("other-encoding") << "Other encoding (us-ascii)"
                                        << "us-ascii";
        QTest::newRow("unclosed-untrimmed") << "a ( b"
                                            << " b";
        QTest::newRow("last-open-wins") << "x (y) (z)"
                                        << "z";
        QTest::newRow("nested") << "a (b (c) d)"
                                << "c) d";
        QTest::newRow("close-before-open") << "a ) ( b"
                                           << " b";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodingForName()
    {
        QFETCH(QString, description);
        QFETCH(QString, encoding);
        QCOMPARE(charsets()->encodingForName(description), encoding);
    }

    // The round trip works because no catalogue name contains a parenthesis, so the last pair in a
    // description is the one around the name.
    void descriptionRoundTrips()
    {
        for (const QString &name : catalogueOrder)
            QCOMPARE(charsets()->encodingForName(charsets()->descriptionForEncoding(name)), name);
    }

    void descriptiveEncodingNames()
    {
        const QStringList names = charsets()->descriptiveEncodingNames();
        QCOMPARE(names.size(), 46);
        // Within one script the "ISO" names come before the "cp" names, as 'I' is less than 'c'.
        // For the same reason the last entry is a "cp" one.
        QCOMPARE(names.first(), QStringLiteral("Arabic ( ISO 8859-6 )"));
        QCOMPARE(names.last(), QStringLiteral("Western European ( cp 1252 )"));
        // Sorting a copy and comparing it checks the order without a second list of 46
        // descriptions.
        QStringList sorted = names;
        sorted.sort(Qt::CaseSensitive);
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("Japanese ( sjis )")));
    }

    void encodingsByScript()
    {
        const QList<QStringList> groups = charsets()->encodingsByScript();
        QCOMPARE(groups, untranslatedGroups);
        // After the first call the private object holds the same list, and the second call must
        // return it unchanged, not append to it.
        QCOMPARE(TevCharsetsPrivate::get(charsets())->scriptGroups, untranslatedGroups);
        QCOMPARE(charsets()->encodingsByScript(), untranslatedGroups);
    }

    void translationsFollowTranslator()
    {
        // A fresh object, so that its script groups are not built yet.
        TevCharsets own;
        FakeTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));

        QCOMPARE(own.descriptionForEncoding(QStringLiteral("ISO 8859-1")),
                 QStringLiteral("Westeuropäisch [ISO 8859-1]"));
        // The script name has no translation but the pattern has, so the two lookups are seen to
        // be independent.
        QCOMPARE(own.descriptionForEncoding(QStringLiteral("cp 1254")),
                 QStringLiteral("Turkish [cp 1254]"));
        QCOMPARE(own.descriptionForEncoding(QStringLiteral("x")), QStringLiteral("Andere (x)"));
        const QStringList descriptive = own.descriptiveEncodingNames();
        // The list uses the other "%1 ( %2 )" entry, which puts the encoding first.
        QVERIFY(descriptive.contains(QStringLiteral("cp 1252 - Westeuropäisch")));
        QVERIFY(descriptive.contains(QStringLiteral("cp 1253 - Mittelmeer")));
        // With the encoding in front the list sorts by encoding. "Big5 - " precedes "Big5-HKSCS"
        // because a blank is less than '-'.
        QCOMPARE(descriptive.first(), QStringLiteral("Big5 - Chinese Traditional"));

        // Greek and Hebrew share a translation and so fall into one group,
        // placed where Greek stood.
        const QList<QStringList> translated = own.encodingsByScript();
        // Sixteen untranslated groups less one, since Greek and Hebrew have merged.
        QCOMPARE(translated.size(), 15);
        QCOMPARE(translated.first().first(), QStringLiteral("Westeuropäisch"));
        QCOMPARE(translated.at(10),
                 (QStringList {"Mittelmeer", "ISO 8859-7", "cp 1253", "ISO 8859-8", "ISO 8859-8-I",
                               "cp 1255"}));
        // Arabic keeps index 11: the group that went away was Hebrew, which stood behind it at 12.
        QCOMPARE(translated.at(11).first(), QStringLiteral("Arabic"));

        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(own.descriptionForEncoding(QStringLiteral("ISO 8859-1")),
                 QStringLiteral("Western European ( ISO 8859-1 )"));
        // The descriptive names are translated anew on each call, so they return to English,
        // unlike the script groups compared next.
        QCOMPARE(own.descriptiveEncodingNames(), charsets()->descriptiveEncodingNames());
        QCOMPARE(own.encodingsByScript(), translated); // built once, kept
    }
};

QTEST_GUILESS_MAIN(TestTevCharsets)
#include "tst_tevcharsets.moc"
