// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevcharsets.h>

#include "charsets/entitytable_p.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QtTest>

namespace {

// Debian's w3c-sgml-lib installs the HTML 4.01 entity sets here.
const QString entitySetDir
    = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/");

// One name and code point pair, in the form tableAgreesWithEntitySets() compares with the
// library's table rows. The same type holds pairs parsed from the entity sets and the fixed list
// below.
struct Entity {
    QString name;
    int codePoint;
};

// The 29 rows expected after the 252 standard ones, which gives the 281 checked below. Order
// matters, since tableAgreesWithEntitySets() compares row by row. The spellings "supl", "Eague"
// and "eague" are expected as they stand, so correcting one here makes the comparison fail.
const QList<Entity> extraEntities = {
    {"QUOT", 34},    {"dol", 36},     {"dollar", 36},   {"percnt", 37},   {"AMP", 38},
    {"apos", 39},    {"LT", 60},      {"GT", 62},       {"supl", 185},    {"Eague", 201},
    {"eague", 233},  {"Ccaron", 268}, {"ccaron", 269},  {"Dcaron", 270},  {"dcaron", 271},
    {"Ecaron", 282}, {"ecaron", 283}, {"Ncaron", 327},  {"ncaron", 328},  {"Rcaron", 344},
    {"rcaron", 345}, {"Tcaron", 356}, {"tcaron", 357},  {"Uring", 366},   {"uring", 367},
    {"Zcaron", 381}, {"zcaron", 382}, {"endash", 8211}, {"emdash", 8212},
};

// The code point of a numeric reference body ("#65", "#x1F600"), or -1.
qint64 numericValue(const QString &body)
{
    // At least one character must follow the "#", so that at(1) below is in range.
    if (body.size() < 2 || body.at(0) != QLatin1Char('#'))
        return -1;
    const bool hex = body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X');
    bool ok = false;
    const int value = body.mid(hex ? 2 : 1).toInt(&ok, hex ? 16 : 10);
    // toInt() clears ok when there are no digits, on trailing characters and on int overflow, so
    // "#x" and "#99999999999" both give -1. A negative number does parse: "#-65471" returns
    // -65471, so callers must test a range and not just compare with -1.
    return ok ? value : -1;
}

// resolveEntities as a plain in-place scan, to check the library's
// single-pass version against.
QString referenceResolve(QString s)
{
    // Index of the latest "&" not yet closed by a ";", or -1 when there is none.
    int amp = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('&')) {
            // A later "&" replaces an earlier one, so in "&a&amp;" only "&amp;" is tried and "&a"
            // stays as text. A body therefore never contains an ampersand.
            amp = i;
        } else if (s.at(i) == QLatin1Char(';') && amp >= 0) {
            const int start = amp;
            // Cleared before any outcome is known, so a failed reference is not tried again at a
            // later ";".
            amp = -1;
            // "&;" has an empty body and stays as it is.
            if (i - start < 2)
                continue;
            const QString body = s.mid(start + 1, i - start - 1);
            QString replacement;
            // The lookup is the library's own, so comparing with this function checks the scanning
            // and replacing, not the table. A QChar holds 16 bits, so code points above 0xFFFF
            // come back null and are handled through numericValue().
            const QChar c = TevCharsets::fromEntity(body);
            const qint64 value = numericValue(body);
            if (!c.isNull())
                replacement = c;
            else if (value >= 0x10000 && value <= 0x10FFFF) {
                // fromUcs4() turns the code point into a surrogate pair, so the replacement is two
                // units long: 0x1F600 becomes D83D DE00.
                const char32_t codePoint = char32_t(value);
                replacement = QString::fromUcs4(&codePoint, 1);
            }
            // Unknown names, "#0", negative numbers and values above 0x10FFFF end up here and
            // leave the source text untouched.
            if (replacement.isEmpty())
                continue;
            s.replace(start, i - start + 1, replacement);
            // Moves to the last unit of the replacement, so the loop goes on just after it and
            // never reads an inserted "&" as a new start. With "&amp;lt;" the text becomes "&lt;"
            // and i becomes 0; the scan resumes at "l" with no open ampersand, and the result
            // stays "&lt;".
            i = start + replacement.size() - 1;
        }
    }
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after. The column names there must match the QFETCH names.
class TestEntities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableAgreesWithEntitySets()
    {
        // The order of the files is part of the check, because the parsed entities are compared
        // with the table by index.
        const char *files[] = {"HTMLlat1.ent", "HTMLsymbol.ent", "HTMLspecial.ent"};
        // Requires a letter right after the white space, so parameter entities, written "<!ENTITY
        // % name", are passed over.
        const QRegularExpression declaration(
            QStringLiteral("<!ENTITY\\s+([A-Za-z][A-Za-z0-9]*)\\s+CDATA\\s+\"&#(\\d+);\""));
        QList<Entity> standard;
        for (const char *file : files) {
            QFile f(entitySetDir + QLatin1String(file));
            if (!f.open(QIODevice::ReadOnly))
                QSKIP(qPrintable(QStringLiteral("%1 not found; install Debian's w3c-sgml-lib")
                                     .arg(f.fileName())));
            const QString text = QString::fromLatin1(f.readAll());
            auto it = declaration.globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                standard.append({m.captured(1), m.captured(2).toInt()});
            }
        }
        QCOMPARE(standard.size(), 252);
        QCOMPARE(entities::standardEntityCount, 252);

        const QList<Entity> expected = standard + extraEntities;
        // Has to pass before the loop, which indexes entityTable by positions in expected.
        // QCOMPARE returns from the test on failure, so no index goes past the table.
        QCOMPARE(int(std::size(entities::entityTable)), 281);
        QSet<QString> names;
        for (int i = 0; i < expected.size(); ++i) {
            const entities::EntityRow &row = entities::entityTable[i];
            const QString name = QString::fromLatin1(row.name);
            QCOMPARE(name, expected.at(i).name);
            QCOMPARE(int(row.codePoint), expected.at(i).codePoint);
            QCOMPARE(int(row.length), name.size());
            names.insert(name);
            QCOMPARE(TevCharsets::fromEntity(name), QChar(expected.at(i).codePoint));
        }
        // A set drops duplicates, so 281 entries prove that all names differ when case counts.
        QCOMPARE(names.size(), 281);
    }

    void lookupIsExact()
    {
        // Every case variant of every name either is a row itself or finds
        // nothing; prefixes and extensions of names find nothing either.
        QHash<QString, int> table;
        for (const entities::EntityRow &row : entities::entityTable)
            table.insert(QString::fromLatin1(row.name), row.codePoint);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QString &name = it.key();
            const QStringList variants = {name.toUpper(),
                                          name.toLower(),
                                          name.left(1).toUpper() + name.mid(1).toLower(),
                                          name.chopped(1),
                                          name + QLatin1Char('x'),
                                          QLatin1Char('&') + name,
                                          name + QLatin1Char(';')};
            // The expectation comes from the table itself, with 0 for a miss. A variant that
            // happens to be another name must find that row: "amp" in upper case is the row "AMP"
            // (38), while "Amp" has none and must give a null QChar.
            for (const QString &v : variants)
                QCOMPARE(TevCharsets::fromEntity(v), QChar(table.value(v, 0)));
        }
    }

    // An expected 0 stands for the null QChar, which is the result for a miss. A leading "&" is
    // accepted before a number but not before a name.
    void fromEntity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("amp") << "amp" << 38;
        QTest::newRow("AMP-extra-row") << "AMP" << 38;
        QTest::newRow("Amp-no-row") << "Amp" << 0;
        QTest::newRow("ampersand-kept-for-names") << "&amp" << 0;
        QTest::newRow("semicolon-kept") << "amp;" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("decimal") << "#65" << 65;
        QTest::newRow("decimal-after-ampersand") << "&#65" << 65;
        QTest::newRow("hex-lower-x") << "#x41" << 65;
        QTest::newRow("hex-upper-X") << "#X41" << 65;
        QTest::newRow("decimal-with-semicolon") << "#65;" << 0;
        QTest::newRow("hash-alone") << "#" << 0;
        QTest::newRow("ampersand-hash-alone") << "&#" << 0;
        QTest::newRow("x-without-digits") << "#x" << 0;
        QTest::newRow("zero") << "#0" << 0;
        QTest::newRow("highest-bmp") << "#xFFFF" << 0xFFFF;
        // A single surrogate is passed through, which lets two references in a row form a pair in
        // resolveEntities().
        QTest::newRow("lone-surrogate-kept") << "#xD83D" << 0xD83D;
        // Cut to 16 bits, 128512 would become 0xF600 instead of a miss.
        QTest::newRow("beyond-bmp-no-wrap") << "#128512" << 0;
        QTest::newRow("beyond-bmp-low-bits-zero") << "#65536" << 0;
        // -65471 + 65536 is 65, so cutting the value to 16 bits would wrongly give "A".
        QTest::newRow("negative-no-wrap") << "&#-65471" << 0;
        QTest::newRow("int-overflow") << "#99999999999" << 0;
        QTest::newRow("euro") << "euro" << 0x20AC;
        QTest::newRow("Ccaron") << "Ccaron" << 0x010C;
        QTest::newRow("thetasym-longest") << "thetasym" << 0x03D1;
        QTest::newRow("misspelt-eague") << "eague" << 0xE9;
        QTest::newRow("supl-beside-sup1") << "supl" << 185;
        QTest::newRow("non-latin1") << QString::fromUtf8("\xe2\x82\xac") << 0;
        QTest::newRow("nine-characters") << "thetasymx" << 0;
    }
    void fromEntity()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(TevCharsets::fromEntity(text), QChar(expected));
    }

    // Rows for the overload that matches the start of a text and reports how many characters it
    // used, with length 0 for a miss.
    void fromEntityLongestPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("length");
        QTest::newRow("name-then-text") << "amp;rest" << 38 << 3;
        QTest::newRow("decimal-then-semicolon") << "#65;" << 65 << 3;
        QTest::newRow("ampersand-lt") << "&lt;" << 0 << 0;
        QTest::newRow("lt-then-text") << "lt;x" << 60 << 2;
        // "not" is a name too, so this fails if the search stops at the shortest match.
        QTest::newRow("longest-name-wins") << "notin" << 0x2209 << 5;
        QTest::newRow("shorter-name") << "nots" << 0xAC << 3;
        QTest::newRow("eight-characters-max") << "thetasymbol" << 0x03D1 << 8;
        QTest::newRow("short-text-true-length") << "amp" << 38 << 3;
        QTest::newRow("short-number-true-length") << "#65" << 65 << 3;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("nothing") << "zzzz" << 0 << 0;
        // The prefix "#12851" would fit in 16 bits, but a number that is too large must be a miss
        // and not a shorter, different character.
        QTest::newRow("beyond-bmp-tries-no-shorter") << "#128512" << 0 << 0;
        QTest::newRow("beyond-bmp-hex") << "#x1F600;" << 0 << 0;
        QTest::newRow("negative-tries-no-shorter") << "#-65471" << 0 << 0;
        QTest::newRow("bmp-number-prefix") << "#1285x" << 1285 << 5;
        QTest::newRow("overflow-then-big-prefix") << "#99999999999" << 0 << 0;
    }
    void fromEntityLongestPrefix()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(int, length);
        // Starts at a value no row expects, so a call that leaves len unset on a miss fails the
        // comparison with 0.
        int len = -1;
        QCOMPARE(TevCharsets::fromEntity(text, len), QChar(expected));
        QCOMPARE(len, length);
    }

    void toEntity_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("entity");
        QTest::newRow("A") << 0x41 << "&#x41;";
        QTest::newRow("euro") << 0x20AC << "&#x20ac;";
        // Also passes the read-back in toEntity(), because the null QChar returned for "#x0"
        // equals QChar(0).
        QTest::newRow("nul") << 0 << "&#x0;";
        QTest::newRow("ffff") << 0xFFFF << "&#xffff;";
    }
    void toEntity()
    {
        QFETCH(int, unit);
        QFETCH(QString, entity);
        QCOMPARE(TevCharsets::toEntity(QChar(unit)), entity);
        // The inner part is what fromEntity() reads.
        QCOMPARE(TevCharsets::fromEntity(entity.mid(1, entity.size() - 2)), QChar(unit));
    }

    // Regression: the reference was written "&#0x41;", which neither HTML
    // parsers nor resolveEntities() read as "A".
    void toEntityReadsBack()
    {
        // Starts at 1 because resolveEntities() leaves a reference to zero unchanged. The counter
        // is an int, since a 16-bit one would wrap after 0xFFFF and never end the loop.
        for (int unit = 1; unit <= 0xFFFF; ++unit) {
            const QChar c = QChar(ushort(unit));
            if (TevCharsets::resolveEntities(TevCharsets::toEntity(c)) != QString(c))
                QFAIL(qPrintable(QString::asprintf("U+%04X does not read back", unit)));
        }
    }

    // Each row is checked against both the library and referenceResolve(), so the expected text
    // also pins down the scan used in the random test.
    void resolveEntities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("names") << "a &lt; b &amp;&amp; c"
                               << "a < b && c";
        QTest::newRow("numeric-both-forms") << "&#72;&#x69;"
                                            << "Hi";
        QTest::newRow("unresolved-unchanged") << "&bogus; & ;"
                                              << "&bogus; & ;";
        QTest::newRow("replacement-not-reread") << "&amp;lt;"
                                                << "&lt;";
        QTest::newRow("empty-reference") << "&;"
                                         << "&;";
        QTest::newRow("zero") << "&#0;"
                              << "&#0;";
        QTest::newRow("later-ampersand-wins") << "&a&amp;"
                                              << "&a&";
        QTest::newRow("unclosed-at-end") << "x &amp"
                                         << "x &amp";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("astral-decimal") << "&#128512;" << QString::fromUtf8("\xf0\x9f\x98\x80");
        // The literal is split because "A" is a hex digit and would otherwise be read as part of
        // the \x80 escape.
        QTest::newRow("astral-hex-then-text") << "&#x1F600;&#x41;"
                                              << QString::fromUtf8("\xf0\x9f\x98\x80"
                                                                   "A");
        QTest::newRow("highest-code-point")
            << "&#x10FFFF;" << QString::fromUtf8("\xf4\x8f\xbf\xbf");
        QTest::newRow("beyond-unicode") << "&#x110000;"
                                        << "&#x110000;";
        QTest::newRow("negative") << "&#-65471;"
                                  << "&#-65471;";
        // Each reference yields one surrogate, and side by side they encode U+1F600, the same text
        // as "&#128512;" gives.
        QTest::newRow("pair-as-two-references")
            << "&#xD83D;&#xDE00;" << QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("astral-named-lookalike-no") << "&#x1F600x;"
                                                   << "&#x1F600x;";
    }
    void resolveEntities()
    {
        QFETCH(QString, text);
        QFETCH(QString, resolved);
        QCOMPARE(TevCharsets::resolveEntities(text), resolved);
        QCOMPARE(referenceResolve(text), resolved);
    }

    // The angle brackets around each reference show that neighbouring text survives and that
    // exactly the reference is replaced.
    void resolveEntitiesResolvesEveryRow()
    {
        for (const entities::EntityRow &row : entities::entityTable) {
            const QString name = QString::fromLatin1(row.name);
            QCOMPARE(TevCharsets::resolveEntities(QStringLiteral("<&%1;>").arg(name)),
                     QStringLiteral("<%1>").arg(QChar(row.codePoint)));
        }
    }

    void resolveEntitiesMatchesInPlaceScan()
    {
        // Fragments chosen to join into whole, broken and nested references: "&#", "65", ";" gives
        // a valid one, and "&", "#", "x", "1F600", ";" one beyond 16 bits.
        const QStringList pieces
            = {"&",     ";",    "#",    "x",       "amp", "lt",   "Amp",
               "1F600", "65",   "a",    " ",       "&#",  "euro", QString::fromUtf8("\xc3\xa9"),
               "-",     "D83D", "DE00", "thetasym"};
        // The fixed seed makes every run build the same texts, so a failure can be repeated.
        QRandomGenerator random(20240513);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // Gives 0 to 11 pieces, so empty texts are covered as well.
            const int count = random.bounded(12);
            for (int i = 0; i < count; ++i)
                text += pieces.at(random.bounded(pieces.size()));
            QCOMPARE(TevCharsets::resolveEntities(text), referenceResolve(text));
        }
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The class is defined in this
// source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(TestEntities)
#include "tst_entities.moc"
