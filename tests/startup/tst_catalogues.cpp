// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// A text changed in the code must not fall back to English unnoticed: lupdate
// runs over the sources into a copy of each committed catalogue, and the copy
// must hold a finished translation, placeholders kept, for every text and no
// entry for a text that is gone.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QtTest>

namespace {

// Returns the numbered markers sorted and with repeats kept, so that a translation may reorder
// them but not drop, add or double one: "%1 of %2" and "%2: %1" both give %1, %2, while "%1 %1"
// and "%1" differ.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    QStringList found;
    auto matches = placeholder.globalMatch(text);
    while (matches.hasNext())
        found << matches.next().captured();
    found.sort();
    return found;
}

// One line per entry that would not be translated as the code asks.
QStringList problems(QIODevice *ts)
{
    QStringList found;
    // Works in one pass and relies on the order of elements in a TS file: a context's name comes
    // before its messages, and source and comment come before the translation, where the entry is
    // judged.
    QXmlStreamReader xml(ts);
    QString context, source, comment;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The view points into the reader and holds only until the reader moves on, so it is not
        // used again after a branch has called readElementText().
        const QStringView element = xml.name();
        if (element == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (element == QLatin1String("message")) {
            // The comment element is optional; without this reset an entry lacking one would be
            // reported with the comment of an earlier entry.
            source.clear();
            comment.clear();
        } else if (element == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (element == QLatin1String("comment")) {
            comment = xml.readElementText();
        } else if (element == QLatin1String("translation")) {
            // The attribute has to be fetched first, because readElementText() moves the reader on
            // to the end tag.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString translation = xml.readElementText();
            const QString where = QStringLiteral("%1 \"%2\" (%3)").arg(context, source, comment);
            // A finished entry has no type attribute. lupdate marks a new text "unfinished" and
            // one gone from the code "vanished" or "obsolete", so a type of whatever value is
            // reported.
            if (!type.isEmpty())
                found << where + QLatin1String(": ") + type;
            else if (translation.isEmpty())
                found << where + QLatin1String(": empty");
            else if (placeholders(translation) != placeholders(source))
                found << where + QLatin1String(": placeholders differ in \"") + translation
                        + QLatin1Char('"');
        }
    }
    // A parse error also ends the loop; without this check the entries read before it would pass
    // for the whole catalogue.
    if (xml.hasError())
        found << xml.errorString();
    return found;
}

} // namespace

// The content check takes its rows from PALVO_LANGUAGES, so everyCatalogueIsBuilt() is what keeps
// a committed catalogue outside that list from going unchecked.
class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogueIsBuilt();
    void translatesEveryTextOfTheCode_data();
    void translatesEveryTextOfTheCode();
};

void TestCatalogues::everyCatalogueIsBuilt()
{
    QStringList committed;
    const QStringList files = QDir(QStringLiteral(PALVO_TS_DIR))
                                  .entryList({QStringLiteral("palvo5_qt_*.ts")}, QDir::Files);
    // The prefix "palvo5_qt_" has 10 characters and ".ts" has 3: "palvo5_qt_de.ts" becomes "de.ts"
    // and then "de".
    for (const QString &file : files)
        committed << file.mid(10).chopped(3);
    committed.sort();
    QStringList built = QStringLiteral(PALVO_LANGUAGES).split(QLatin1Char(','));
    built.sort();
    QCOMPARE(committed, built);
}

void TestCatalogues::translatesEveryTextOfTheCode_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : QStringLiteral(PALVO_LANGUAGES).split(QLatin1Char(',')))
        QTest::newRow(qPrintable(language)) << language;
}

void TestCatalogues::translatesEveryTextOfTheCode()
{
    QFETCH(QString, language);
    const QString name = QStringLiteral("palvo5_qt_%1.ts").arg(language);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString copy = scratch.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral(PALVO_TS_DIR "/") + name, copy));
    // QFile::copy() carries the permissions over, so a copy from a read-only source tree could not
    // be updated by lupdate.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    // Without -no-obsolete, so that a text gone from the code shows up.
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(PALVO_LUPDATE),
                  QStringList {QStringLiteral("-silent"), QStringLiteral("-locations"),
                               QStringLiteral("none")}
                      + QStringLiteral(PALVO_TRANSLATED_DIRS).split(QLatin1Char(','))
                      + QStringList {QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    // The exit code means something only after a normal exit, hence the order of the two tests.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QFile ts(copy);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    const QStringList found = problems(&ts);
    QVERIFY2(found.isEmpty(),
             qPrintable(QLatin1String("run the lupdate target and translate:\n")
                        + found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestCatalogues)

#include "tst_catalogues.moc"
