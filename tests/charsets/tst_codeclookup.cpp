// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevcharsets.h>

#include "charsets/codecnametables_p.h"
#include "charsets/tevcharsets_p.h"
#include "charsets/tevusasciitextcodec_p.h"
#include "looseutf8.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <cstring>

// Names that no codec registry knows; tests that need Qt to fail use them.
static const QByteArray unknownName = "palvo-test-no-such-charset";

// "81 83-85" for the hexadecimal bytes 81, 83, 84, 85, in order.
QByteArray ranges(const QList<QByteArray> &hexBytes)
{
    QByteArray out;
    for (int i = 0; i < hexBytes.size();) {
        // j walks to the last byte of a run of consecutive values. The parsed numbers are
        // compared, not the text, so "8f" and "90" join as "8f-90" because 0x8f + 1 is 0x90.
        int j = i;
        while (j + 1 < hexBytes.size()
               && hexBytes.at(j + 1).toInt(nullptr, 16) == hexBytes.at(j).toInt(nullptr, 16) + 1)
            ++j;
        if (!out.isEmpty())
            out += ' ';
        out += hexBytes.at(i);
        if (j > i)
            out += '-' + hexBytes.at(j);
        // Goes on after the run just written. As j is never below i, each pass consumes at least
        // one byte, and an empty list gives an empty string.
        i = j + 1;
    }
    return out;
}

// Tests of the codec lookup, made both through the public TevCharsets object and through its
// private part, whose lookupCodec() also reports the route that led to the codec. Checking the
// route matters because several steps can end at the same codec, so the codec alone would not show
// which step found it. Codecs are mostly compared by pointer with what Qt itself returns for a
// name. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestCodecLookup : public QObject
{
    Q_OBJECT

private:
    // The tests all work on this one shared object, so whatever one of them caches or plants would
    // be seen by the next if init() did not clear it.
    TevCharsets *charsets() { return TevCharsets::charsets(); }
    TevCharsetsPrivate *d() { return TevCharsetsPrivate::get(TevCharsets::charsets()); }
    // Gives the expected codec straight from Qt, past the code under test. It is null for a name
    // Qt does not know, and a comparison of two nulls would pass, so a test that depends on the
    // codec existing has to check that separately.
    static QTextCodec *qt(const char *name) { return QTextCodec::codecForName(name); }
    // Skips when this Qt build knows @p name itself, which would hide the
    // step under test.
    static bool qtKnows(const QByteArray &name) { return QTextCodec::codecForName(name); }
    static bool hasLabelRow(const QByteArray &name)
    {
        // Brings the request into the form in which the label rows are stored: lower case and
        // without "x-". "X-Mac-Ukrainian" is thus compared as "mac-ukrainian".
        // labelRowsAreReachable() checks that the rows keep to this form.
        QByteArray form = name.toLower();
        if (form.startsWith("x-"))
            form.remove(0, 2);
        for (const auto &row : charsets::labelAliases) {
            if (form == row[0])
                return true;
        }
        return false;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so the cache
    // sizes expected below count from zero.
    void init() { d()->clearCodecCache(); }

    void sameInstance()
    {
        QVERIFY(charsets());
        QCOMPARE(TevCharsets::charsets(), charsets());
        // The private part must point back to the object it was obtained from.
        QCOMPARE(d()->owner, charsets());
    }

    void emptyNameGivesLocaleCodec()
    {
        // Preset to the opposite of the expected result, so that the check on ok passes only if
        // the call writes to it.
        bool ok = false;
        QCOMPARE(charsets()->codecForName(QString(), ok), QTextCodec::codecForLocale());
        QVERIFY(ok);
        // The locale's codec is stored under a made-up key instead of the empty name.
        QVERIFY(d()->isCached("->locale<-"));
        ok = false;
        QCOMPARE(charsets()->codecForName(QStringLiteral(""), ok), QTextCodec::codecForLocale());
        QVERIFY(ok);
        QCOMPARE(charsets()->codecForNameOrNull(QByteArray()), QTextCodec::codecForLocale());
        // A null QString, an empty QString and a null QByteArray are all the same request, so
        // three calls leave a single entry.
        QCOMPARE(d()->cacheSize(), 1);
    }

    void cacheStopsGrowingAtCapacity()
    {
        const int capacity = TevCharsetsPrivate::codecCacheCapacity;
        // The first capacity names fill the cache, and the last ten must still get their codec
        // although there is no room to store them. This needs distinct names, which looseUtf8()
        // promises only below 8000, so capacity + 10 must not go beyond that.
        for (int n = 0; n < capacity + 10; ++n)
            QCOMPARE(charsets()->codecForNameOrNull(looseUtf8(n)), qt("UTF-8"));
        QCOMPARE(d()->cacheSize(), capacity);
        // The names are numbered from 0, so the one numbered capacity is the first that found the
        // cache full.
        QVERIFY(!d()->isCached(looseUtf8(capacity)));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(looseUtf8(capacity), &route), qt("UTF-8"));
        QCOMPARE(route, TevCharsetsPrivate::Route::QtUnchanged); // resolved anew
        // The oldest entry is still there: a full cache turns new names away and evicts nothing to
        // make room for them.
        QCOMPARE(d()->lookupCodec(looseUtf8(0), &route), qt("UTF-8"));
        QCOMPARE(route, TevCharsetsPrivate::Route::Cache);

        // The locale's entry always has room.
        QCOMPARE(charsets()->codecForNameOrNull(QByteArray()), QTextCodec::codecForLocale());
        QVERIFY(d()->isCached("->locale<-"));
        // One more than the capacity, because the limit holds for requested names and the locale's
        // entry comes on top of it.
        QCOMPARE(d()->cacheSize(), capacity + 1);
    }

    void gbShortcutBypassesCache_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gb2312") << QStringLiteral("gb2312");
        QTest::newRow("gbk") << QStringLiteral("gbk");
    }
    // These two lower-case names get the GB18030 codec, whose repertoire includes that of the
    // other two encodings. The answer comes without leaving an entry, hence the expected size of
    // 0.
    void gbShortcutBypassesCache()
    {
        QFETCH(QString, name);
        bool ok = false;
        QCOMPARE(charsets()->codecForName(name, ok), qt("gb18030"));
        QVERIFY(ok);
        QCOMPARE(d()->cacheSize(), 0);
    }

    void upperCaseGb2312TakesOrdinaryPath()
    {
        // Relies on Qt knowing "GB2312" (Qt maps it to GBK, not GB18030).
        bool ok = false;
        // The shortcut for "gb2312" matches the exact lower-case spelling only, so this request
        // goes through the normal lookup and, unlike the shortcut, leaves an entry in the cache.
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
        // This row and the three after it have nothing left once prefix and suffix are stripped.
        // They must count as unknown and must not turn into the empty name, which would give the
        // locale's codec and set ok.
        QTest::newRow("x-alone") << QByteArray("x-");
        QTest::newRow("X-alone") << QByteArray("X-");
        QTest::newRow("charset-suffix-alone") << QByteArray("_charset");
        QTest::newRow("x-and-suffix-alone") << QByteArray("x-_charset");
    }
    void unknownNameFallsBackUncached()
    {
        QFETCH(QByteArray, name);
        // Were the name known to Qt, the fallback would never be reached and the checks below
        // would fail for an unrelated reason.
        QVERIFY(!qtKnows(name));
        // Starts as true, so that the call has to clear it.
        bool ok = true;
        QCOMPARE(charsets()->codecForName(QString::fromLatin1(name), ok), qt("iso-8859-1"));
        QVERIFY(!ok);
        QCOMPARE(charsets()->codecForName(QString::fromLatin1(name)), qt("iso-8859-1"));
        // The same failure has two forms: codecForName() falls back to Latin-1, with or without
        // the ok argument, while codecForNameOrNull() returns null and leaves the choice to the
        // caller.
        QCOMPARE(charsets()->codecForNameOrNull(name), nullptr);
        // Failures are not remembered, so unknown names take up no room in the cache however many
        // are asked for.
        QCOMPARE(d()->cacheSize(), 0);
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
        // The alias rows show that the match ignores case and covers more names than the canonical
        // one.
        QVERIFY(d()->isAsciiName(name));
        TevCharsetsPrivate::Route route;
        // QCOMPARE wants both sides to have the same type, so the pointer to the built-in codec's
        // own class is converted to its base class.
        QCOMPARE(d()->lookupCodec(name, &route), static_cast<QTextCodec *>(d()->asciiCodec));
        QCOMPARE(route, TevCharsetsPrivate::Route::AsciiCodec);
        QVERIFY(d()->isCached(name));
    }

    void asciiNameMatchIsWholeString_data()
    {
        QTest::addColumn<QByteArray>("name");
        // A missing hyphen, a shortened name, a lengthened one and an empty one: a comparison by
        // prefix, or one limited to the length of either string, would let some of these through.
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
        // Which branch runs depends on the codecs of this Qt build. The alias row would lead to
        // Latin-1, which agrees with ASCII on the first 128 values, and not to the built-in ASCII
        // codec.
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
        // Traced through the lookup, "X-Utf-8_Charset" loses its suffix and becomes "X-Utf-8",
        // then loses its prefix and becomes "Utf-8", which Qt knows. Both are recognised in any
        // case.
        QTest::newRow("both-suffix-first") << QByteArray("X-Utf-8_Charset") << QByteArray("utf-8");
    }
    void strippedNameAskedAgain()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, qtName);
        // If Qt accepted the full name, nothing would be stripped and the route would be a
        // different one.
        QVERIFY(!qtKnows(name));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(qtName));
        QCOMPARE(route, TevCharsetsPrivate::Route::QtStripped);
        QVERIFY(d()->isCached(name));
        QCOMPARE(d()->cacheSize(), 1); // under the request, never the stripped form
    }

    void prefixInsideSuffixIsNotStripped()
    {
        // The suffix goes first; "x-" is then checked on what remains.
        QVERIFY(!qtKnows("_charsetx-utf-8"));
        // The name neither ends in "_charset" nor begins with "x-", so nothing is removed.
        // Stripping the suffix text from the front would wrongly arrive at "utf-8".
        QCOMPARE(charsets()->codecForNameOrNull("_charsetx-utf-8"), nullptr);
    }

    void aliasTable_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("qtName"); // a name of the codec expected
        QTest::newRow("koi-unified") << QByteArray("koi unified") << QByteArray("koi8-r");
        QTest::newRow("iso-ir-111-upper") << QByteArray("ISO-IR-111") << QByteArray("koi8-r");
        QTest::newRow("gbk-0") << QByteArray("gbk-0") << QByteArray("gbk");
        QTest::newRow("big5-0") << QByteArray("Big5-0") << QByteArray("big5");
        QTest::newRow("iso10646-1") << QByteArray("iso10646-1") << QByteArray("iso-10646-ucs-2");
        QTest::newRow("cp-949") << QByteArray("cp 949") << QByteArray("windows-949");
        // The tables are searched with the stripped name, so this finds the same row as "koi
        // unified".
        QTest::newRow("x-then-alias") << QByteArray("x-koi unified") << QByteArray("koi8-r");

        // Labels of the web and names Python writes, as they are written,
        // with the name of the codec Qt gives for their encoding.
        QTest::newRow("label-cn-big5") << QByteArray("cn-big5") << QByteArray("Big5");
        QTest::newRow("label-csiso88596e") << QByteArray("csiso88596e") << QByteArray("ISO-8859-6");
        QTest::newRow("label-csiso88596i") << QByteArray("csiso88596i") << QByteArray("ISO-8859-6");
        QTest::newRow("label-csiso88598e") << QByteArray("csiso88598e") << QByteArray("ISO-8859-8");
        // The labels for visual and for logical order lead to the same codec here, so the order
        // named by the label cannot be told from the result.
        QTest::newRow("label-visual") << QByteArray("visual") << QByteArray("ISO-8859-8");
        QTest::newRow("label-csiso88598i") << QByteArray("csiso88598i") << QByteArray("ISO-8859-8");
        QTest::newRow("label-logical") << QByteArray("logical") << QByteArray("ISO-8859-8");
        QTest::newRow("label-koi") << QByteArray("koi") << QByteArray("KOI8-R");
        QTest::newRow("label-koi8-ru") << QByteArray("koi8-ru") << QByteArray("KOI8-U");
        QTest::newRow("label-unicodefffe") << QByteArray("unicodefffe") << QByteArray("UTF-16BE");
        QTest::newRow("label-unicodefeff") << QByteArray("unicodefeff") << QByteArray("UTF-16LE");
        QTest::newRow("label-dos-874") << QByteArray("dos-874") << QByteArray("TIS-620");
        QTest::newRow("label-iso-8859-11") << QByteArray("iso-8859-11") << QByteArray("TIS-620");
        QTest::newRow("label-iso8859-11") << QByteArray("iso8859-11") << QByteArray("TIS-620");
        QTest::newRow("label-iso885911") << QByteArray("iso885911") << QByteArray("TIS-620");
        // The request loses its "x-" before the search and so matches a row without it. The x_mac_
        // names further down begin with "x_", which is not the prefix, and are searched for whole.
        QTest::newRow("label-x-mac-ukrainian")
            << QByteArray("x-mac-ukrainian") << QByteArray("x-mac-cyrillic");
        QTest::newRow("label-1250") << QByteArray("1250") << QByteArray("windows-1250");
        QTest::newRow("label-1251") << QByteArray("1251") << QByteArray("windows-1251");
        QTest::newRow("label-1252") << QByteArray("1252") << QByteArray("windows-1252");
        QTest::newRow("label-1253") << QByteArray("1253") << QByteArray("windows-1253");
        QTest::newRow("label-1254") << QByteArray("1254") << QByteArray("windows-1254");
        QTest::newRow("label-1255") << QByteArray("1255") << QByteArray("windows-1255");
        QTest::newRow("label-1256") << QByteArray("1256") << QByteArray("windows-1256");
        QTest::newRow("label-1257") << QByteArray("1257") << QByteArray("windows-1257");
        QTest::newRow("label-1258") << QByteArray("1258") << QByteArray("windows-1258");
        QTest::newRow("label-8859") << QByteArray("8859") << QByteArray("ISO-8859-1");
        QTest::newRow("label-936") << QByteArray("936") << QByteArray("GBK");
        QTest::newRow("label-949") << QByteArray("949") << QByteArray("windows-949");
        QTest::newRow("label-big5_tw") << QByteArray("big5_tw") << QByteArray("Big5");
        QTest::newRow("label-cp65001") << QByteArray("cp65001") << QByteArray("UTF-8");
        QTest::newRow("label-cp949") << QByteArray("cp949") << QByteArray("windows-949");
        QTest::newRow("label-eucgb2312_cn") << QByteArray("eucgb2312_cn") << QByteArray("GBK");
        QTest::newRow("label-gb18030_2000") << QByteArray("gb18030_2000") << QByteArray("GB18030");
        QTest::newRow("label-hkscs") << QByteArray("hkscs") << QByteArray("Big5-HKSCS");
        QTest::newRow("label-iso8859") << QByteArray("iso8859") << QByteArray("ISO-8859-1");
        QTest::newRow("label-iso8859_11") << QByteArray("iso8859_11") << QByteArray("TIS-620");
        QTest::newRow("label-iso_8859_11") << QByteArray("iso_8859_11") << QByteArray("TIS-620");
        QTest::newRow("label-iso_8859_11_2001")
            << QByteArray("iso_8859_11_2001") << QByteArray("TIS-620");
        QTest::newRow("label-iso_ir_166") << QByteArray("iso_ir_166") << QByteArray("TIS-620");
        QTest::newRow("label-ks_x_1001") << QByteArray("ks_x_1001") << QByteArray("windows-949");
        QTest::newRow("label-ksx1001") << QByteArray("ksx1001") << QByteArray("windows-949");
        QTest::newRow("label-l7") << QByteArray("l7") << QByteArray("ISO-8859-13");
        QTest::newRow("label-latin") << QByteArray("latin") << QByteArray("ISO-8859-1");
        QTest::newRow("label-latin-7") << QByteArray("latin-7") << QByteArray("ISO-8859-13");
        QTest::newRow("label-latin7") << QByteArray("latin7") << QByteArray("ISO-8859-13");
        QTest::newRow("label-latin_7") << QByteArray("latin_7") << QByteArray("ISO-8859-13");
        QTest::newRow("label-thai") << QByteArray("thai") << QByteArray("TIS-620");
        QTest::newRow("label-tis_620_0") << QByteArray("tis_620_0") << QByteArray("TIS-620");
        QTest::newRow("label-tis_620_2529_0")
            << QByteArray("tis_620_2529_0") << QByteArray("TIS-620");
        QTest::newRow("label-tis_620_2529_1")
            << QByteArray("tis_620_2529_1") << QByteArray("TIS-620");
        QTest::newRow("label-u16") << QByteArray("u16") << QByteArray("UTF-16");
        QTest::newRow("label-u7") << QByteArray("u7") << QByteArray("UTF-7");
        QTest::newRow("label-u8") << QByteArray("u8") << QByteArray("UTF-8");
        QTest::newRow("label-uhc") << QByteArray("uhc") << QByteArray("windows-949");
        QTest::newRow("label-utf") << QByteArray("utf") << QByteArray("UTF-8");
        QTest::newRow("label-utf8_ucs2") << QByteArray("utf8_ucs2") << QByteArray("UTF-8");
        QTest::newRow("label-utf8_ucs4") << QByteArray("utf8_ucs4") << QByteArray("UTF-8");
        QTest::newRow("label-x_mac_japanese")
            << QByteArray("x_mac_japanese") << QByteArray("Shift_JIS");
        QTest::newRow("label-x_mac_korean")
            << QByteArray("x_mac_korean") << QByteArray("windows-949");
        QTest::newRow("label-x_mac_simp_chinese")
            << QByteArray("x_mac_simp_chinese") << QByteArray("GBK");
        QTest::newRow("label-x_mac_trad_chinese")
            << QByteArray("x_mac_trad_chinese") << QByteArray("Big5");
        // The rows are stored in lower case, so the request has to be lowered before it is
        // compared with them.
        QTest::newRow("label-upper-case") << QByteArray("Big5_TW") << QByteArray("Big5");
        QTest::newRow("label-x-upper-case")
            << QByteArray("X-Mac-Ukrainian") << QByteArray("x-mac-cyrillic");
    }
    void aliasTable()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, qtName);
        // Qt is asked before the tables, so on a build that knows the name the alias row is never
        // used and the route could not be AliasTable.
        if (qtKnows(name) || qtKnows(name.toLower()))
            QSKIP("this Qt knows the name itself");
        // Without this, a Qt that lacks the expected codec would make both sides of the next
        // comparison null, and it would pass.
        QVERIFY(qtKnows(qtName));
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(qtName));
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
        // As in aliasTable(), a name that Qt knows is answered before the table is reached.
        if (qtKnows(name) || qtKnows(name.toLower()))
            QSKIP("this Qt knows the name itself");
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec(name, &route), qt(substitute));
        QCOMPARE(route, TevCharsetsPrivate::Route::SubstituteTable);
    }

    // The names of the web's and of Python's charset tables and of our own,
    // with what each resolved to before the rows for labels Qt lacks were
    // added: a name that found a codec keeps it, and one that found none
    // finds one only through a label row.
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
            // The last character is cut off as the line end, so each line of the data, the last
            // one too, has to end in a newline. The three fields are split at tabs. The first is
            // the name, the second the codec's name or "-" for none, and the third is not used
            // here.
            const QList<QByteArray> fields = line.chopped(1).split('\t');
            QCOMPARE(fields.size(), 3);
            QTest::newRow(fields.at(0).constData()) << fields.at(0) << fields.at(1);
            // The comparison adds 1 for a name that had a codec and 0 for one marked "-".
            resolved += fields.at(1) != "-";
        }
        // Guards against a data file that is cut short or nearly empty, with which the test would
        // pass while checking next to nothing.
        QVERIFY(resolved > 500);
    }
    void namesKeepTheirCodec()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, codecName);
        TevCharsetsPrivate::Route route;
        const QTextCodec *codec = d()->lookupCodec(name, &route);
        // The one change allowed: a name that used to find nothing may find a codec now, but only
        // if it has a label row and only by way of the alias table.
        if (codecName == "-" && hasLabelRow(name)) {
            QVERIFY(codec);
            QCOMPARE(route, TevCharsetsPrivate::Route::AliasTable);
            return;
        }
        // Null is turned into "-", the mark the data file uses, so that a name expected to stay
        // unknown is checked by the same comparison.
        QCOMPARE(codec ? codec->name() : QByteArray("-"), codecName);
    }

    // A label row that repeats a name of the tables before it is never
    // reached; one that is not in the form the table is searched with
    // (lower case, no "x-" prefix, no "_charset" suffix) neither.
    void labelRowsAreReachable()
    {
        // A generic lambda, because the two tables it is called with may be arrays of different
        // lengths and so of different types. strcmp compares the text; comparing the pointers
        // would not find equal names stored in two places.
        const auto inTable = [](const char *name, const auto &table) {
            for (const charsets::NamePair &row : table) {
                if (std::strcmp(row.name, name) == 0)
                    return true;
            }
            return false;
        };
        QSet<QByteArray> seen;
        for (const auto &row : charsets::labelAliases) {
            const QByteArray name(row[0]);
            QVERIFY2(!inTable(row[0], charsets::mailAndFontAliases), row[0]);
            QVERIFY2(!inTable(row[0], charsets::codecSubstitutes), row[0]);
            QVERIFY2(!seen.contains(name), row[0]);
            seen.insert(name);
            QVERIFY2(name == name.toLower() && !name.startsWith("x-") && !name.endsWith("_charset"),
                     row[0]);
        }
        // Each row has passed the check for repeats by now, so the set is as large as the table,
        // and labelAliasCount has to agree with the number of rows.
        QCOMPARE(seen.size(), charsets::labelAliasCount);
    }

    // Each single-byte encoding that a label row leads to, byte by byte
    // against Python's codec, with the bytes where the two are known to
    // differ.
    void labelCodecsDecodeAsPython_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QJsonArray>("pythonText");
        QTest::addColumn<QByteArray>("differing");

        // Qt's Windows code pages read a byte that Microsoft leaves undefined
        // as the C1 control of the same value; its one Thai codec is
        // Windows-874, which has punctuation at 80-97 and the private-use
        // area at DB-DE and FC-FF where TIS-620 and ISO 8859-11 have nothing.
        const QHash<QByteArray, QByteArray> differing {
            {"cp874", "81-84 86-90 98-9f db-de fc-ff"},
            {"tis_620", "80 85 91-97 a0 db-de fc-ff"},
            {"iso8859_11", "80 85 91-97 db-de fc-ff"},
            {"cp1250", "81 83 88 90 98"},
            {"cp1251", "98"},
            {"cp1252", "81 8d 8f-90 9d"},
            {"cp1253", "81 88 8a 8c-90 98 9a 9c-9f aa"},
            {"cp1254", "81 8d-90 9d-9e"},
            {"cp1255", "81 8a 8c-90 9a 9c-9f"},
            {"cp1257", "81 83 88 8a 8c 90 98 9a 9c 9f"},
            {"cp1258", "81 8a 8d-90 9a 9d-9e"},
        };
        // Each line that is not a comment is a JSON object with the name of Python's codec, the
        // labels that lead to that encoding, and the text Python gives for each byte. Every label
        // gets a test row of its own.
        QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/charset-label-bytes.jsonl"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            if (line.startsWith('#'))
                continue;
            const QJsonObject row = QJsonDocument::fromJson(line).object();
            const QByteArray python = row.value(QLatin1String("python")).toString().toLatin1();
            for (const QJsonValue &name : row.value(QLatin1String("names")).toArray()) {
                // The expected differences are looked up by Python's codec name, so the labels of
                // one encoding share them. A codec missing from the table gets an empty value,
                // which means that no byte may differ.
                QTest::newRow(qPrintable(name.toString() + QLatin1Char('-') + python))
                    << name.toString().toLatin1() << row.value(QLatin1String("bytes")).toArray()
                    << differing.value(python);
            }
        }
    }
    void labelCodecsDecodeAsPython()
    {
        QFETCH(QByteArray, name);
        QFETCH(QJsonArray, pythonText);
        QFETCH(QByteArray, differing);
        // The loop below reads one entry for each byte value, so a shorter list would silently be
        // compared as undefined values.
        QCOMPARE(pythonText.size(), 256);
        QTextCodec *codec = charsets()->codecForNameOrNull(name);
        QVERIFY(codec);

        QList<QByteArray> disagree;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // Each byte is decoded by a call of its own with no converter state passed, so no byte
            // can affect the result of the next.
            const QString qtText = codec->toUnicode(&byte, 1);
            const QJsonValue python = pythonText.at(b);
            // Both leave the byte undefined, each in its own way.
            const bool agree = python.isNull() ? qtText == QString(QChar::ReplacementCharacter)
                                               : qtText == python.toString();
            if (!agree)
                disagree.append(QByteArray::number(b, 16));
        }
        // The comparison is exact both ways: a new difference fails, and so does a listed one that
        // has gone. For cp1252 the bytes 81, 8d, 8f, 90 and 9d disagree, which ranges() writes as
        // "81 8d 8f-90 9d". The listed text must therefore use lower-case digits and join
        // neighbouring bytes.
        QCOMPARE(ranges(disagree), differing);
    }

    // A byte that Qt 6's codec (from Core5Compat) reads otherwise than Qt 5's.
    void codecDiffersByQtVersion_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Only the row for the Qt version being compiled against is added, and its tag tells which
        // expectation was in force.
        if (QT_VERSION_MAJOR == 5)
            QTest::newRow("tscii-fc-rra-anusvara-qt5")
                << QByteArray("tscii") << QByteArray("\xfc") << QString::fromUtf8("\u0BB1\u0B82");
        else
            QTest::newRow("tscii-fc-rra-virama-qt6")
                << QByteArray("tscii") << QByteArray("\xfc") << QString::fromUtf8("\u0BB1\u0BCD");
    }
    void codecDiffersByQtVersion()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTextCodec *codec = charsets()->codecForNameOrNull(name);
        QVERIFY(codec);
        QCOMPARE(codec->toUnicode(bytes), text);
    }

    void cacheKeyIsExactRequest()
    {
        // Relies on Qt knowing "UTF-8" under any case.
        QCOMPARE(charsets()->codecForNameOrNull("UTF-8"), qt("UTF-8"));
        QCOMPARE(charsets()->codecForNameOrNull("utf-8"), qt("UTF-8"));
        // Two spellings of one codec make two entries, since the key is the request as it came.
        // "Utf-8" was never asked for and so is not there, although Qt would match it.
        QCOMPARE(d()->cacheSize(), 2);
        QVERIFY(d()->isCached("UTF-8"));
        QVERIFY(d()->isCached("utf-8"));
        QVERIFY(!d()->isCached("Utf-8"));
    }

    void cacheAnswersRepeatedRequest()
    {
        // A planted entry shows that the second request never reaches Qt.
        QTextCodec *planted = qt("ISO-8859-2");
        QCOMPARE(charsets()->codecForNameOrNull("utf-8"), qt("utf-8"));
        // Replaces the entry just made with a codec that a real lookup of "utf-8" could not give,
        // so getting it back proves that the cache answered.
        d()->plantCached("utf-8", planted);
        TevCharsetsPrivate::Route route;
        QCOMPARE(d()->lookupCodec("utf-8", &route), planted);
        QCOMPARE(route, TevCharsetsPrivate::Route::Cache);
        bool ok = false;
        // The public overload reads the same entry and has to report success for a cached answer
        // as well.
        QCOMPARE(charsets()->codecForName(QStringLiteral("utf-8"), ok), planted);
        QVERIFY(ok);
    }

    void localeCodecFixedAtFirstRequest()
    {
        QTextCodec *planted = qt("ISO-8859-2");
        QCOMPARE(charsets()->codecForNameOrNull(""), QTextCodec::codecForLocale());
        // Once the entry exists it is what answers, and Qt is not asked again for the locale's
        // codec until the cache is cleared.
        d()->plantCached("->locale<-", planted);
        QCOMPARE(charsets()->codecForNameOrNull(""), planted);
    }

    void cacheStopsGrowingAtByteCapacity()
    {
        const int size = TevCharsetsPrivate::maxCharsetNameSize;
        // The number of longest names that fit into the byte limit, rounded down. With a limit of
        // 1000 bytes and names of 64, for example, it would be 15, and the 40 bytes left over
        // would stay unused.
        const int fit = int(TevCharsetsPrivate::codecCacheBytesCapacity / size);
        // The byte limit has to be the one reached first; otherwise this test would only measure
        // the limit on the number of entries again.
        QVERIFY(fit < TevCharsetsPrivate::codecCacheCapacity);
        for (int n = 0; n < fit + 10; ++n)
            QCOMPARE(charsets()->codecForNameOrNull(looseUtf8(n, size)), qt("UTF-8"));
        QCOMPARE(d()->cacheSize(), fit);
    }

    // Qt keeps every spelling it matched loosely; spellings alike in the
    // forms Qt and ICU compare reach it once, and get Qt's answer.
    void qtSeesEachLooseSpellingOnce()
    {
        // Only the increase is compared at the end, because the count may already include queries
        // made by earlier tests.
        const int before = d()->qtQueryCount();
        for (int n = 0; n < 3000; ++n) {
            // An unpadded name has at most 16 bytes: four letters and three gaps of up to four
            // separators. Each size is therefore met exactly, and all 12000 names differ, so the
            // cache of exact requests never answers and cannot be what keeps the count low.
            for (const int size : {16, 40, 100, TevCharsetsPrivate::maxCharsetNameSize}) {
                const QByteArray name = looseUtf8(n, size);
                QTextCodec *codec = charsets()->codecForNameOrNull(name);
                // Qt is asked directly for only six values of n, at each of the four sizes,
                // because it would keep every spelling given to it. These calls bypass the
                // counter.
                if (n % 500 == 0)
                    QCOMPARE(codec, QTextCodec::codecForName(name));
                QCOMPARE(codec, qt("UTF-8"));
            }
        }
        // Short names are asked of ICU first, long ones are not: two forms.
        QCOMPARE(d()->qtQueryCount() - before, 2);
    }

    // ICU drops a zero that starts a number, Qt does not: such spellings
    // are not taken for one another, whichever comes first.
    void zeroSpellingsKeepTheirOwnAnswers()
    {
        const QByteArrayList names = {
            "iso-8859-01", "iso-8859-0-1", "iso8859-1",       "ISO-8859-1", "IBM00858", "IBM0-0858",
            "ibm-0858",    "windows-1250", "windows-1-2-5-0", "utf-08",     "utf0-8"};
        QList<QTextCodec *> forward;
        for (const QByteArray &name : names)
            forward << d()->lookupCodec(name);
        // The second pass must start from nothing, or it would merely read back the answers of the
        // first.
        d()->clearCodecCache();
        QList<QTextCodec *> backward;
        // The names are asked for in reverse order but each answer is put in front, so both lists
        // follow the order of names and can be compared entry by entry. A spelling wrongly taken
        // for an earlier one would get a different codec in one of the passes.
        for (auto name = names.crbegin(); name != names.crend(); ++name)
            backward.prepend(d()->lookupCodec(*name));
        QCOMPARE(backward, forward);
        // Ties the result to a real codec, since two lists holding nothing but nulls would be
        // equal too.
        QCOMPARE(forward.first(), qt("ISO-8859-1"));
    }

    void stringOverloadsUseLatin1()
    {
        // A planted entry under the Latin-1 bytes of "café" is found; the
        // UTF-8 bytes would miss it.
        QTextCodec *planted = qt("ISO-8859-2");
        d()->plantCached(QByteArray("caf\xe9"), planted);
        bool ok = false;
        // The UTF-8 bytes c3 a9 become the single character U+00E9, which is the byte e9 in
        // Latin-1 and so matches the planted key.
        QCOMPARE(charsets()->codecForName(QString::fromUtf8("caf\xc3\xa9"), ok), planted);
        QVERIFY(ok);
        QCOMPARE(charsets()->codecForName(QStringLiteral("koi8-r")), qt("koi8-r"));
        QVERIFY(d()->isCached("koi8-r"));
    }
};

// The tests need an application object but no GUI, so this main creates a QCoreApplication. The
// include after it brings in the code moc generates for the class, which is needed here because a
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCodecLookup)
#include "tst_codeclookup.moc"
