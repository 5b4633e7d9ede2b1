#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"
#include "charsets/tevusasciitextcodec_p.h"

#include <QtCore/QFile>
#include <QtCore/QTextCodec>
#include <QtTest/QtTest>

// Names that no codec registry knows; tests that need Qt to fail use them.
static const QByteArray unknownName = "palvo-test-no-such-charset";

class TestCodecLookup : public QObject
{
    Q_OBJECT

private:
    TevCharsets *charsets() { return TevCharsets::charsets(); }
    TevCharsetsPrivate *d() { return TevCharsetsPrivate::get(TevCharsets::charsets()); }
    static QTextCodec *qt(const char *name) { return QTextCodec::codecForName(name); }
    // Skips when this Qt build knows @p name itself, which would hide the
    // step under test.
    static bool qtKnows(const QByteArray &name) { return QTextCodec::codecForName(name); }

private Q_SLOTS:
    void init() { d()->clearCodecCache(); }

    void sameInstance()
    {
        QVERIFY(charsets());
        QCOMPARE(TevCharsets::charsets(), charsets());
        QCOMPARE(d()->owner, charsets());
    }

    void emptyNameGivesLocaleCodec()
    {
        bool ok = false;
        QCOMPARE(charsets()->codecForName(QString(), ok), QTextCodec::codecForLocale());
        QVERIFY(ok);
        QVERIFY(d()->isCached("->locale<-"));
        ok = false;
        QCOMPARE(charsets()->codecForName(QStringLiteral(""), ok), QTextCodec::codecForLocale());
        QVERIFY(ok);
        QCOMPARE(charsets()->codecForNameOrNull(QByteArray()), QTextCodec::codecForLocale());
        QCOMPARE(d()->codecCache.size(), 1);
    }

    void gbShortcutBypassesCache_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gb2312") << QStringLiteral("gb2312");
        QTest::newRow("gbk") << QStringLiteral("gbk");
    }
    void gbShortcutBypassesCache()
    {
        QFETCH(QString, name);
        bool ok = false;
        QCOMPARE(charsets()->codecForName(name, ok), qt("gb18030"));
        QVERIFY(ok);
        QVERIFY(d()->codecCache.isEmpty());
    }

    void upperCaseGb2312TakesOrdinaryPath()
    {
        // Relies on Qt knowing "GB2312" (Qt maps it to GBK, not GB18030).
        bool ok = false;
        QTextCodec *codec = charsets()->codecForName(QStringLiteral("GB2312"), ok);
        QVERIFY(ok);
        QCOMPARE(codec, qt("GB2312"));
        QVERIFY(d()->isCached("GB2312"));
    }

    void unknownNameFallsBackUncached_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << unknownName;
        QTest::newRow("x-prefixed") << QByteArray("x-" + unknownName);
        QTest::newRow("charset-suffixed") << QByteArray(unknownName + "_charset");
        QTest::newRow("x-alone") << QByteArray("x-");
        QTest::newRow("X-alone") << QByteArray("X-");
        QTest::newRow("charset-suffix-alone") << QByteArray("_charset");
        QTest::newRow("x-and-suffix-alone") << QByteArray("x-_charset");
    }
    void unknownNameFallsBackUncached()
    {
        QFETCH(QByteArray, name);
        QVERIFY(!qtKnows(name));
        bool ok = true;
        QCOMPARE(charsets()->codecForName(QString::fromLatin1(name), ok), qt("iso-8859-1"));
        QVERIFY(!ok);
        QCOMPARE(charsets()->codecForName(QString::fromLatin1(name)), qt("iso-8859-1"));
        QCOMPARE(charsets()->codecForNameOrNull(name), nullptr);
        QVERIFY(d()->codecCache.isEmpty());
    }

    void asciiNamesGiveBuiltInCodec_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("canonical") << QByteArray("US-ASCII");
        QTest::newRow("lower-case") << QByteArray("us-ascii");
        QTest::newRow("alias-ascii7") << QByteArray("ascii7");
        QTest::newRow("alias-upper-ASCII") << QByteArray("ASCII");
        QTest::newRow("alias-mixed-case") << QByteArray("Windows-20127");
        QTest::newRow("alias-iso646") << QByteArray("iso_646.IRV:1991");
    }
    void asciiNamesGiveBuiltInCodec()
    {
        QFETCH(QByteArray, name);
        QVERIFY(d()->isAsciiName(name));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), static_cast<QTextCodec *>(d()->asciiCodec));
        QCOMPARE(route, TevCharsetsPrivate::Route::AsciiCodec);
        QVERIFY(d()->isCached(name));
    }

    void asciiNameMatchIsWholeString_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("usascii") << QByteArray("usascii");
        QTest::newRow("prefix-us-asc") << QByteArray("us-asc");
        QTest::newRow("longer-us-ascii-x") << QByteArray("us-asciix");
        QTest::newRow("empty") << QByteArray("");
    }
    void asciiNameMatchIsWholeString()
    {
        QFETCH(QByteArray, name);
        QVERIFY(!d()->isAsciiName(name));
    }

    void usasciiIsOfferedToQtFirst()
    {
        // Not an ASCII name: Qt sees it unchanged. Qt's loose name matching
        // finds a US-ASCII codec for it, so the alias row never applies here.
        TevCharsetsPrivate::Route route;
        QTextCodec *codec = d()->lookupCodec("usascii", &route);
        if (!qtKnows("usascii")) {
            QCOMPARE(codec, qt("iso 8859-1"));
            QCOMPARE(route, TevCharsetsPrivate::Route::AliasTable);
        } else {
            QCOMPARE(codec, qt("usascii"));
            QCOMPARE(route, TevCharsetsPrivate::Route::QtUnchanged);
        }
    }

    // Relies on Qt knowing "utf-8" and "koi8-r".
    void strippedNameAskedAgain_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("qtName");
        QTest::newRow("charset-suffix") << QByteArray("UTF-8_charset") << QByteArray("utf-8");
        QTest::newRow("x-prefix") << QByteArray("x-UTF-8") << QByteArray("utf-8");
        QTest::newRow("X-prefix-upper") << QByteArray("X-koi8-r") << QByteArray("koi8-r");
        QTest::newRow("both-suffix-first") << QByteArray("X-Utf-8_Charset") << QByteArray("utf-8");
    }
    void strippedNameAskedAgain()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, qtName);
        QVERIFY(!qtKnows(name));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(qtName));
        QCOMPARE(route, TevCharsetsPrivate::Route::QtStripped);
        QVERIFY(d()->isCached(name));
        QCOMPARE(d()->codecCache.size(), 1); // under the request, never the stripped form
    }

    void prefixInsideSuffixIsNotStripped()
    {
        // The suffix goes first; "x-" is then checked on what remains.
        QVERIFY(!qtKnows("_charsetx-utf-8"));
        QCOMPARE(charsets()->codecForNameOrNull("_charsetx-utf-8"), nullptr);
    }

    void aliasTable_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("koi-unified") << QByteArray("koi unified") << QByteArray("koi8-r");
        QTest::newRow("iso-ir-111-upper") << QByteArray("ISO-IR-111") << QByteArray("koi8-r");
        QTest::newRow("gbk-0") << QByteArray("gbk-0") << QByteArray("gbk");
        QTest::newRow("big5-0") << QByteArray("Big5-0") << QByteArray("big5");
        QTest::newRow("iso10646-1") << QByteArray("iso10646-1") << QByteArray("iso-10646-ucs-2");
        QTest::newRow("cp-949") << QByteArray("cp 949") << QByteArray("windows-949");
        QTest::newRow("x-then-alias") << QByteArray("x-koi unified") << QByteArray("koi8-r");
    }
    void aliasTable()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, replacement);
        if (qtKnows(name) || qtKnows(name.toLower()))
            QSKIP("this Qt knows the name itself");
        QVERIFY(qtKnows(replacement));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(replacement));
        QCOMPARE(route, TevCharsetsPrivate::Route::AliasTable);
        QVERIFY(d()->isCached(name));
    }

    void substituteTable_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("substitute");
        QTest::newRow("paratype-154") << QByteArray("paratype-154") << QByteArray("windows-1251");
        QTest::newRow("pt-154-upper") << QByteArray("PT-154") << QByteArray("windows-1251");
    }
    void substituteTable()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, substitute);
        if (qtKnows(name) || qtKnows(name.toLower()))
            QSKIP("this Qt knows the name itself");
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(substitute));
        QCOMPARE(route, TevCharsetsPrivate::Route::SubstituteTable);
    }

    // The names of the web's and of Python's charset tables and of our own,
    // with what each resolved to before the rows for labels Qt lacks were
    // added: a name that found a codec keeps it.
    void namesKeepTheirCodec_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("codecName");
        QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/charset-names-before.tsv"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        int resolved = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            if (line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.chopped(1).split('\t');
            QCOMPARE(fields.size(), 3);
            QTest::newRow(fields.at(0).constData()) << fields.at(0) << fields.at(1);
            resolved += fields.at(1) != "-";
        }
        QVERIFY(resolved > 500);
    }
    void namesKeepTheirCodec()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, codecName);
        const QTextCodec *codec = charsets()->codecForNameOrNull(name);
        QCOMPARE(codec ? codec->name() : QByteArray("-"), codecName);
    }

    void cacheKeyIsExactRequest()
    {
        // Relies on Qt knowing "UTF-8" under any case.
        QCOMPARE(charsets()->codecForNameOrNull("UTF-8"), qt("UTF-8"));
        QCOMPARE(charsets()->codecForNameOrNull("utf-8"), qt("UTF-8"));
        QCOMPARE(d()->codecCache.size(), 2);
        QVERIFY(d()->isCached("UTF-8"));
        QVERIFY(d()->isCached("utf-8"));
        QVERIFY(!d()->isCached("Utf-8"));
    }

    void cacheAnswersRepeatedRequest()
    {
        // A planted entry shows that the second request never reaches Qt.
        QTextCodec *planted = qt("ISO-8859-2");
        QCOMPARE(charsets()->codecForNameOrNull("utf-8"), qt("utf-8"));
        d()->codecCache.insert("utf-8", planted);
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec("utf-8", &route), planted);
        QCOMPARE(route, TevCharsetsPrivate::Route::Cache);
        bool ok = false;
        QCOMPARE(charsets()->codecForName(QStringLiteral("utf-8"), ok), planted);
        QVERIFY(ok);
    }

    void localeCodecFixedAtFirstRequest()
    {
        QTextCodec *planted = qt("ISO-8859-2");
        QCOMPARE(charsets()->codecForNameOrNull(""), QTextCodec::codecForLocale());
        d()->codecCache.insert("->locale<-", planted);
        QCOMPARE(charsets()->codecForNameOrNull(""), planted);
    }

    void stringOverloadsUseLatin1()
    {
        // A planted entry under the Latin-1 bytes of "café" is found; the
        // UTF-8 bytes would miss it.
        QTextCodec *planted = qt("ISO-8859-2");
        d()->codecCache.insert(QByteArray("caf\xe9"), planted);
        bool ok = false;
        QCOMPARE(charsets()->codecForName(QString::fromUtf8("caf\xc3\xa9"), ok), planted);
        QVERIFY(ok);
        QCOMPARE(charsets()->codecForName(QStringLiteral("koi8-r")), qt("koi8-r"));
        QVERIFY(d()->isCached("koi8-r"));
    }
};

QTEST_GUILESS_MAIN(TestCodecLookup)
#include "tst_codeclookup.moc"
