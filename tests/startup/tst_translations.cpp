// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The library installs its catalogues once per application, from the locale
// and the data directories the process starts with. So each case runs in a
// child process (this executable again, a helper or the palvo tool) with an
// environment of its own, and the child reports what it found.
#include <palvo/tevcharsets.h>
#include <palvo/tevemailaddress.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

#ifdef PALVO_HAVE_QT_PRIVATE
#include <QtCore/private/qlocale_p.h>
#endif

#include <cstdio>

namespace {

// Used as a data directory by the cases that need the real translations, and as the source of the
// valid file copied by installsFirstCatalogueFound().
const QString catalogueRoot = QStringLiteral(PALVO_CATALOGUE_ROOT);

// Gives the path of a language's catalogue below a data directory. languagesOf() reads the
// language back out of the same layout, so the two must change together.
QString catalogue(const QString &dataDir, const QString &language)
{
    return dataDir + QLatin1String("/locale/") + language
        + QLatin1String("/LC_MESSAGES/palvo5_qt.qm");
}

// For the data rows, which give paths relative to the scratch root: "dirs1" and "de" make
// "dirs1/locale/de/LC_MESSAGES/palvo5_qt.qm".
QString catalogue(const char *dataDir, const char *language)
{
    return catalogue(QLatin1String(dataDir), QLatin1String(language));
}

// ---- Child side ---------------------------------------------------------

// Every translator the library installed, in the order it installed them:
// they are the application's children and are never removed.
QStringList installedCatalogues()
{
    QStringList paths;
    const auto translators = QCoreApplication::instance()->findChildren<QTranslator *>(
        QString(), Qt::FindDirectChildrenOnly);
    for (const QTranslator *translator : translators)
        paths << translator->filePath();
    return paths;
}

// Shortens the paths to their language directories, in the same order: an English and then a
// German catalogue give "en de". A path of another layout adds an empty name.
QString languagesOf(const QStringList &paths)
{
    static const QRegularExpression language(QStringLiteral("/locale/([^/]*)/LC_MESSAGES/"));
    QStringList languages;
    for (const QString &path : paths)
        languages << language.match(path).captured(1);
    return languages.join(QLatin1Char(' '));
}

// Writes UTF-8 whatever the child's locale is, since runChild() decodes the output as UTF-8 and
// splits it at the newlines.
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// What depends on the texts staying distinct and in their formats, checked
// in whatever language is installed.
QStringList roundTripFailures()
{
    QStringList failures;
    const TevCharsets *charsets = TevCharsets::charsets();
    // The groups are formed by script name, so two scripts translated alike would leave fewer than
    // 16.
    if (charsets->encodingsByScript().size() != 16)
        failures << QStringLiteral("two scripts share a name");
    const QStringList names = charsets->availableEncodingNames();
    for (const QString &name : names) {
        // The description is a translated text such as "Kyrillisch ( KOI8-R )", and the encoding
        // name must still be found in it.
        if (charsets->encodingForName(charsets->descriptionForEncoding(name)) != name)
            failures << charsets->descriptionForEncoding(name);
    }
    const QStringList descriptions = charsets->descriptiveEncodingNames();
    for (const QString &description : descriptions) {
        // The opposite direction: a description offered to the user must lead back to one of the
        // available names.
        if (!names.contains(charsets->encodingForName(description)))
            failures << description;
    }
    // Walks the enum by its integer values; a value without a name is passed over, and a name
    // shared by two types fails for at least one of them.
    for (int value = TevEncodingProber::Disabled; value <= TevEncodingProber::WesternEuropean;
         ++value) {
        const auto type = TevEncodingProber::ProberType(value);
        const QString name = TevEncodingProber::nameForProberType(type);
        if (!name.isNull() && TevEncodingProber::proberTypeForName(name) != type)
            failures << name;
    }
    return failures;
}

// Prints the texts in the order in which translatesPublicTexts_data() lists them, so a line added
// or moved here needs the same change in the expected lists there.
int childTexts()
{
    const TevCharsets *charsets = TevCharsets::charsets();
    print(charsets->descriptionForEncoding(QStringLiteral("ISO 8859-1")));
    // This name is expected in the "Other encoding (us-ascii)" form, so both formats of a
    // description are covered.
    print(charsets->descriptionForEncoding(QStringLiteral("us-ascii")));
    print(TevEmailAddress::emailParseResultToString(TevEmailAddress::NoAtSign));
    // The rows expect the general text about an unknown problem for the value 16.
    print(TevEmailAddress::emailParseResultToString(TevEmailAddress::EmailParseResult(16)));
    print(TevEmailAddress::simpleEmailAddressErrorMsg());
    const QString cyrillic = TevEncodingProber::nameForProberType(TevEncodingProber::Cyrillic);
    // The type is printed as a number, so the line ends in 7 for Cyrillic in every language, while
    // the name before the arrow is translated.
    print(QStringLiteral("%1 -> %2")
              .arg(cyrillic)
              .arg(TevEncodingProber::proberTypeForName(cyrillic)));
    // Looks up the English name whatever language is installed. The German, French and Russian
    // rows expect 1 here instead of 7, because names are matched against the translated ones.
    print(QStringLiteral("Cyrillic -> %1")
              .arg(TevEncodingProber::proberTypeForName(QStringLiteral("Cyrillic"))));
    const QStringList failures = roundTripFailures();
    print(failures.isEmpty()
              ? QStringLiteral("round trips: ok")
              : QLatin1String("round trips fail: ") + failures.join(QLatin1String(" | ")));
    return 0;
}

// Prints the first entry of each group, its title, for palvoPrintsTranslatedTitles() to compare
// with the output of the tool.
int childTitles()
{
    const QList<QStringList> groups = TevCharsets::charsets()->encodingsByScript();
    for (const QStringList &group : groups)
        print(group.first());
    return 0;
}

// Without Qt's private headers this prints nothing and still succeeds; followsLanguageChanges()
// skips itself in that case before starting a child.
int childLanguageChange()
{
#ifdef PALVO_HAVE_QT_PRIVATE
    // Shows both the catalogues installed so far and a text looked up through them, so a step that
    // installs the right files in the wrong order is noticed too.
    const auto report = [](const char *step) {
        print(QLatin1String(step) + QLatin1String(": ") + languagesOf(installedCatalogues())
              + QLatin1String(" | ")
              + TevCharsets::charsets()->descriptionForEncoding(QStringLiteral("KOI8-R")));
    };
    // A null name leaves the environment alone and only sends the event, which gives the "same
    // locale" step.
    const auto changeLanguage = [](const char *localeName) {
        if (localeName) {
            // LC_ALL outranks LANG, the variable through which the parent chose the first locale.
            qputenv("LC_ALL", localeName);
            // Qt reads the environment again once a system locale object
            // has come and gone.
            QSystemLocale reread;
        }
        QEvent event(QEvent::LanguageChange);
        // sendEvent() returns only after the event has been handled, so the next report needs no
        // event loop.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    };
    report("start");
    changeLanguage(nullptr);
    report("same locale");
    changeLanguage("fr_FR.UTF-8");
    report("fr_FR");
    changeLanguage("en_US.UTF-8");
    report("en_US");
#endif
    return 0;
}

// Runs one mode and returns its exit code. The application object comes first because the modes
// look for the translators among its children; no event loop is started, so the catalogues have to
// be in place once the constructor has returned.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLatin1(argv[2]);
    if (mode == QLatin1String("catalogues")) {
        for (const QString &path : installedCatalogues())
            print(path);
        return 0;
    }
    if (mode == QLatin1String("texts"))
        return childTexts();
    if (mode == QLatin1String("titles"))
        return childTitles();
    if (mode == QLatin1String("language-change"))
        return childLanguageChange();
    // An unknown mode ends with a nonzero code, which runChild() turns into a failure of the test
    // instead of an empty result.
    return 2;
}

// ---- Parent side --------------------------------------------------------

struct ChildResult {
    // Filled by runChild() only when the child succeeded; after a failure both members keep what
    // they had.
    QStringList lines;
    QByteArray errors;
};

// An environment in which only @p lang decides the system locale.
QProcessEnvironment localeEnvironment(const QString &lang, const QString &dataHome,
                                      const QString &dataDirs)
{
    // Starts from the parent's environment so that the child keeps settings such as the library
    // search path, and replaces just what decides the locale and the data directories.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    for (const QString &name : names) {
        // These variables take precedence over LANG, so one left over from the tester's session
        // would override the locale of the case.
        if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANGUAGE"))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("LANG"), lang);
    // Both variables are set, so that catalogues installed on the machine running the test are not
    // found through its own data directories.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    return environment;
}

// Returns false, with the child's standard error as a warning, when the program does not start,
// takes longer than 60 seconds, crashes or exits with a nonzero code. Callers wrap it in QVERIFY,
// so the result is not read after a failure.
bool runChild(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment, ChildResult *result,
              const QString &workingDirectory = QString())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        child.setWorkingDirectory(workingDirectory);
    child.start(program, arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << child.readAllStandardError();
        return false;
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // Drops the empty part after the last newline, but also any blank line in between. Output that
    // may be empty therefore needs a label, as in "while loading: ".
    result->lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result->errors = child.readAllStandardError();
    return true;
}

// The file path is absolute, so the child is found even when it starts in another working
// directory. The two arguments are the ones main() tests for.
bool runSelf(const char *mode, const QProcessEnvironment &environment, ChildResult *result,
             const QString &workingDirectory = QString())
{
    return runChild(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QLatin1String(mode)}, environment, result,
                    workingDirectory);
}

} // namespace

// The slots judge what child processes print and not the catalogues of this process, whose locale
// and data directories are those of the tester.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void installsFirstCatalogueFound_data();
    void installsFirstCatalogueFound();
    void followsLanguageChanges();
    void loadsOnTheApplicationThread_data();
    void loadsOnTheApplicationThread();
    void translatesPublicTexts_data();
    void translatesPublicTexts();
    void palvoPrintsTranslatedTitles();
};

void TestTranslations::installsFirstCatalogueFound_data()
{
    // Data directories under a scratch root: XDG_DATA_HOME is home,
    // XDG_DATA_DIRS is dirs1:dirs2 unless a row says otherwise, and the child
    // runs in cwd. A file marked "!broken" exists but is no catalogue.
    QTest::addColumn<QString>("lang");
    // Files to create, relative to the scratch root. Their order in the list has no bearing on
    // which one is expected.
    QTest::addColumn<QStringList>("files");
    // Settings of the form NAME=value that replace the defaults, with {root} standing for the
    // scratch root.
    QTest::addColumn<QStringList>("environment");
    // Paths in the order of installation. English comes first because Qt asks the translator
    // installed last first, so English serves the texts that the other catalogue lacks.
    QTest::addColumn<QStringList>("expected");

    const QString en = catalogue("dirs1", "en");
    // The three German candidates all exist and just the first, de_AT, is installed. The next two
    // rows take away one candidate at a time, so that de-AT and then de is reached.
    QTest::newRow("full-name-first")
        << "de_AT.UTF-8"
        << QStringList {en, catalogue("dirs1", "de_AT"), catalogue("dirs1", "de-AT"),
                        catalogue("dirs1", "de")}
        << QStringList() << QStringList {en, catalogue("dirs1", "de_AT")};
    QTest::newRow("bcp47-name-after-full-name")
        << "de_AT.UTF-8" << QStringList {en, catalogue("dirs1", "de-AT"), catalogue("dirs1", "de")}
        << QStringList() << QStringList {en, catalogue("dirs1", "de-AT")};
    QTest::newRow("bare-language-last")
        << "de_AT.UTF-8" << QStringList {en, catalogue("dirs1", "de")} << QStringList()
        << QStringList {en, catalogue("dirs1", "de")};
    // A file that exists but cannot be loaded must not end the search: de_AT is damaged, so de is
    // installed.
    QTest::newRow("broken-catalogue-skipped")
        << "de_AT.UTF-8"
        << QStringList {en, catalogue("dirs1", "de_AT") + QLatin1String("!broken"),
                        catalogue("dirs1", "de")}
        << QStringList() << QStringList {en, catalogue("dirs1", "de")};
    // A missing English catalogue does not keep the one for the locale from being installed.
    QTest::newRow("no-english-catalogue")
        << "de_AT.UTF-8" << QStringList {catalogue("dirs1", "de")} << QStringList()
        << QStringList {catalogue("dirs1", "de")};
    // The search for the locale ends at the same English file, which is installed a second time;
    // nothing looks for a catalogue that is already there.
    QTest::newRow("english-twice-for-en_US")
        << "en_US.UTF-8" << QStringList {en} << QStringList() << QStringList {en, en};
    // "C" has no "_": after "C" and its BCP 47 name "en" nothing is tried,
    // not even an empty language.
    QTest::newRow("name-without-underscore")
        << "C"
        << QStringList {catalogue("dirs1", "C") + QLatin1String("!broken"), catalogue("dirs1", "")}
        << QStringList() << QStringList();
    // Each language is searched for on its own: German is found in home, ahead of dirs1, while
    // English is not in home and so comes from dirs1, ahead of dirs2.
    QTest::newRow("user-data-directory-first")
        << "de_AT.UTF-8"
        << QStringList {catalogue("home", "de"), catalogue("dirs1", "de"), en,
                        catalogue("dirs2", "en")}
        << QStringList() << QStringList {en, catalogue("home", "de")};
    // The child runs in cwd, so "." would lead to the German catalogue there. Only the absolute
    // dirs2 entry may count, which leaves English alone.
    QTest::newRow("relative-data-directories-ignored")
        << "de_AT.UTF-8" << QStringList {catalogue("cwd", "de"), catalogue("dirs2", "en")}
        << QStringList {QStringLiteral("XDG_DATA_HOME=."),
                        QStringLiteral("XDG_DATA_DIRS=.:{root}/dirs2")}
        << QStringList {catalogue("dirs2", "en")};
    // On Android "assets:/" is Qt's prefix for packaged files. Elsewhere it is an ordinary
    // relative path, which a folder named "assets:" in the working directory would match.
    QTest::newRow("assets-folder-in-working-directory-ignored")
        << "de_AT.UTF-8"
        << QStringList {catalogue("cwd/assets:/share", "de"), catalogue("dirs2", "en")}
        << QStringList() << QStringList {catalogue("dirs2", "en")};
    // QTranslator::load() tries the name with ".qm" appended before the name itself, so a plain
    // load of palvo5_qt.qm would pick up palvo5_qt.qm.qm lying next to it.
    QTest::newRow("exactly-the-file-found")
        << "de_AT.UTF-8" << QStringList {en, en + QLatin1String(".qm")} << QStringList()
        << QStringList {en};
}

void TestTranslations::installsFirstCatalogueFound()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, files);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, expected);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // The temporary directory may be reached through a symbolic link. The resolved path goes into
    // the environment and also serves as the prefix cut off the reported paths, so the two agree.
    const QString root = QFileInfo(scratch.path()).canonicalFilePath();
    const QDir rootDir(root);
    // The directories are made even if a row puts no file in them; a child cannot be started in a
    // working directory that does not exist.
    for (const char *dir : {"home", "dirs1", "dirs2", "cwd"})
        QVERIFY(rootDir.mkpath(QLatin1String(dir)));
    // One English catalogue serves as the content for every language, since the test compares
    // paths and not texts.
    const QString validCatalogue = catalogue(catalogueRoot, QStringLiteral("en"));
    // Taken by value, because the marker is stripped from the name before the file is created.
    for (QString file : files) {
        const bool broken = file.endsWith(QLatin1String("!broken"));
        file.remove(QLatin1String("!broken"));
        const QString path = root + QLatin1Char('/') + file;
        QVERIFY(rootDir.mkpath(QFileInfo(path).path()));
        if (broken) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("not a catalogue\n");
        } else {
            // QFile::copy() does not overwrite, so a path listed twice in a row's files fails
            // here.
            QVERIFY2(QFile::copy(validCatalogue, path), qPrintable(path));
        }
    }

    QProcessEnvironment env
        = localeEnvironment(lang, root + QLatin1String("/home"),
                            root + QLatin1String("/dirs1:") + root + QLatin1String("/dirs2"));
    for (const QString &setting : environment) {
        // Split at the first equals sign: "XDG_DATA_DIRS=.:{root}/dirs2" sets XDG_DATA_DIRS to "."
        // and the dirs2 directory under the scratch root.
        const int equals = setting.indexOf(QLatin1Char('='));
        env.insert(setting.left(equals),
                   setting.mid(equals + 1).replace(QLatin1String("{root}"), root));
    }
    ChildResult child;
    QVERIFY(runSelf("catalogues", env, &child, root + QLatin1String("/cwd")));

    QStringList installed;
    for (const QString &path : child.lines) {
        const QString clean = QDir::cleanPath(path);
        // Paths under the scratch root become relative, such as
        // "dirs1/locale/en/LC_MESSAGES/palvo5_qt.qm". A catalogue from elsewhere keeps its full
        // path, so it shows up in the comparison.
        installed << (clean.startsWith(root + QLatin1Char('/')) ? clean.mid(root.size() + 1)
                                                                : clean);
    }
    // Brings the expected paths into the same form as the reported ones, which have been through
    // cleanPath().
    for (QString &path : expected)
        path = QDir::cleanPath(path);
    QCOMPARE(installed, expected);
    // Missing and broken catalogues are skipped without a word.
    QCOMPARE(child.errors, QByteArray());
}

void TestTranslations::followsLanguageChanges()
{
#ifndef PALVO_HAVE_QT_PRIVATE
    QSKIP("needs Qt's private headers to change the system locale in a running process");
#endif
    ChildResult child;
    QVERIFY(runSelf("language-change",
                    localeEnvironment(QStringLiteral("de_DE.UTF-8"),
                                      catalogueRoot + QLatin1String("/no-such-dir"), catalogueRoot),
                    &child));
    // Each change installs English and then the new language on top; the
    // English catalogue, being complete, takes over from the earlier ones.
    const QStringList expected = {
        QStringLiteral("start: en de | Kyrillisch ( KOI8-R )"),
        QStringLiteral("same locale: en de | Kyrillisch ( KOI8-R )"),
        QStringLiteral("fr_FR: en de en fr | Cyrillique ( KOI8-R )"),
        QStringLiteral("en_US: en de en fr en en | Cyrillic ( KOI8-R )"),
    };
    // An event without a change of locale adds nothing. The French step adds "en fr", and the last
    // one adds "en en", because the search for en_US ends at the English file again.
    QCOMPARE(child.lines, expected);
}

void TestTranslations::loadsOnTheApplicationThread_data()
{
    QTest::addColumn<QString>("thread");
    QTest::addColumn<QStringList>("expected");
    // The helper's last three lines, the same for both rows: on whichever thread the library was
    // loaded, the translators end up on the application's thread, with a single watcher.
    const QStringList installed = {
        QStringLiteral("translators on the application thread: yes"),
        QStringLiteral("watchers: 1"),
        QStringLiteral("text: Kyrillisch"),
    };
    // Loaded on the application's thread, the library has installed both catalogues by the time
    // load() returns.
    QTest::newRow("main-thread-installs-at-once")
        << "main"
        << QStringList {QStringLiteral("while loading: en de"),
                        QStringLiteral("before the event loop: en de"),
                        QStringLiteral("after the event loop: en de")}
            + installed;
    // Loaded on a worker, it installs nothing until the event loop runs. The labels without
    // languages keep their trailing space, which is part of the comparison.
    QTest::newRow("worker-thread-leaves-it-to-the-event-loop")
        << "worker"
        << QStringList {QStringLiteral("while loading: "),
                        QStringLiteral("before the event loop: "),
                        QStringLiteral("after the event loop: en de")}
            + installed;
}

void TestTranslations::loadsOnTheApplicationThread()
{
    QFETCH(QString, thread);
    QFETCH(QStringList, expected);
    ChildResult child;
    // The helper does not link the library, so this case cannot use runSelf(): the present
    // executable has the library loaded from its start.
    QVERIFY(
        runChild(QStringLiteral(PALVO_LOAD_HELPER), {thread},
                 localeEnvironment(QStringLiteral("de_DE.UTF-8"),
                                   catalogueRoot + QLatin1String("/no-such-dir"), catalogueRoot),
                 &child));
    QCOMPARE(child.lines, expected);
}

// Each list follows the print order of childTexts(). The texts are compared word for word, so a
// reworded translation has to be changed here as well.
void TestTranslations::translatesPublicTexts_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("expected");
    const QString roundTrips = QStringLiteral("round trips: ok");
    QTest::newRow("de_DE")
        << "de_DE.UTF-8"
        << QStringList {
               QStringLiteral("Westeuropäisch ( ISO 8859-1 )"),
               QStringLiteral("Andere Kodierung (us-ascii)"),
               QStringLiteral("Die eingegebene E-Mail-Adresse ist ungültig, weil sie kein @ "
                              "enthält.\nOhne Änderung der Adresse können Sie keine gültigen "
                              "Nachrichten erstellen."),
               QStringLiteral("Unbekanntes Problem mit der E-Mail-Adresse"),
               QStringLiteral("Die eingegebene E-Mail-Adresse ist ungültig.\nSie scheint keine "
                              "richtige E-Mail-Adresse zu enthalten, also etwas in der Form "
                              "joe@example.org."),
               QStringLiteral("Kyrillisch -> 7"),
               QStringLiteral("Cyrillic -> 1"),
               roundTrips};
    // Takes another region than the fr_FR of childLanguageChange() and expects the French texts
    // all the same.
    QTest::newRow("fr_CA")
        << "fr_CA.UTF-8"
        << QStringList {
               QStringLiteral("Europe occidentale ( ISO 8859-1 )"),
               QStringLiteral("Autre encodage (us-ascii)"),
               QStringLiteral("L'adresse électronique saisie n'est pas valide car elle ne "
                              "contient pas de @.\nVous ne pourrez pas créer de messages valides "
                              "si vous ne modifiez pas votre adresse."),
               QStringLiteral("Problème inconnu avec l'adresse électronique"),
               QStringLiteral("L'adresse électronique saisie n'est pas valide.\nElle ne semble "
                              "pas contenir de véritable adresse électronique, c'est-à-dire "
                              "quelque chose de la forme joe@example.org."),
               QStringLiteral("Cyrillique -> 7"),
               QStringLiteral("Cyrillic -> 1"),
               roundTrips};
    // Covers names outside Latin-1, which have to survive both the lookups in roundTripFailures()
    // and the way through the pipe.
    QTest::newRow("ru_RU")
        << "ru_RU.UTF-8"
        << QStringList {
               QStringLiteral("Западноевропейская ( ISO 8859-1 )"),
               QStringLiteral("Другая кодировка (us-ascii)"),
               QStringLiteral("Введённый адрес электронной почты некорректен, поскольку не "
                              "содержит символа @.\nПока адрес не исправлен, создаваемые "
                              "сообщения будут некорректными."),
               QStringLiteral("Неизвестная ошибка в адресе электронной почты"),
               QStringLiteral("Введённый адрес электронной почты некорректен.\nПохоже, в нём "
                              "нет собственно адреса электронной почты, то есть записи вида "
                              "joe@example.org."),
               QStringLiteral("Кириллица -> 7"),
               QStringLiteral("Cyrillic -> 1"),
               roundTrips};
    // The last two lookups agree here, because the translated name and the English one are the
    // same word.
    const QStringList english
        = {QStringLiteral("Western European ( ISO 8859-1 )"),
           QStringLiteral("Other encoding (us-ascii)"),
           QStringLiteral("The email address you entered is not valid because it does not contain "
                          "a @.\nYou will not create valid messages if you do not change your "
                          "address."),
           QStringLiteral("Unknown problem with email address"),
           QStringLiteral("The email address you entered is not valid.\nIt does not seem to "
                          "contain an actual email address, i.e. something of the form "
                          "joe@example.org."),
           QStringLiteral("Cyrillic -> 7"),
           QStringLiteral("Cyrillic -> 7"),
           roundTrips};
    QTest::newRow("en_GB") << "en_GB.UTF-8" << english;
    // Holds as long as there is no Japanese catalogue; once one is added, this row needs another
    // language.
    QTest::newRow("no-catalogue-for-language") << "ja_JP.UTF-8" << english;
}

void TestTranslations::translatesPublicTexts()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, expected);
    ChildResult child;
    QVERIFY(runSelf(
        "texts",
        localeEnvironment(lang, catalogueRoot + QLatin1String("/no-such-dir"), catalogueRoot),
        &child));
    // Two of the texts contain a newline, so the child's eight texts arrive as ten lines. Joining
    // both sides puts them in the same form again.
    QCOMPARE(child.lines.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

void TestTranslations::palvoPrintsTranslatedTitles()
{
#ifndef PALVO_TOOL
    QSKIP("the palvo tool is not built");
#else
    const QProcessEnvironment env
        = localeEnvironment(QStringLiteral("de_DE.UTF-8"),
                            catalogueRoot + QLatin1String("/no-such-dir"), catalogueRoot);
    ChildResult library;
    QVERIFY(runSelf("titles", env, &library));
    // Makes sure that the titles are German before they are compared; otherwise the library and
    // the tool could agree in English and pass. value(0) gives an empty string if nothing was
    // printed.
    QCOMPARE(library.lines.value(0), QStringLiteral("Westeuropäisch"));
    ChildResult tool;
    QVERIFY(runChild(QStringLiteral(PALVO_TOOL), {QStringLiteral("charsets")}, env, &tool));
    QStringList titles;
    for (const QString &line : tool.lines) {
        // The tool indents what it lists under a title, so the lines without a leading space are
        // the titles.
        if (!line.startsWith(QLatin1Char(' ')))
            titles << line;
    }
    QCOMPARE(titles, library.lines);
#endif
}

// Written out instead of using a QTest main macro, because the child mode has to be chosen before
// QtTest sees the arguments.
int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    // Created only on the parent's path: childMain() makes an application of its own, and a
    // process may have just one at a time.
    QCoreApplication app(argc, argv);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
