// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Installs the library's translation catalogues into the application without
// any call from it, and installs them again when the system language changes.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>
#include <QtCore/QTranslator>

namespace {

void installTranslations(bool reload);

// Where the catalogue for @p language is, or an empty string. Qt's "assets:"
// scheme exists only on Android; elsewhere "assets:/share/..." would be
// relative to the working directory, so any folder of that name where a
// program runs could supply its texts. There the XDG data directories are
// searched instead (the user's first, then XDG_DATA_DIRS in order), absolute
// ones only: Qt drops relative XDG_DATA_DIRS entries but keeps a relative
// XDG_DATA_HOME.
QString cataloguePath(const QString &language)
{
    const QString relative
        = QLatin1String("locale/") + language + QLatin1String("/LC_MESSAGES/palvo5_qt.qm");
#if defined(Q_OS_ANDROID)
    return QLatin1String("assets:/share/") + relative;
#else
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dirs) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString path = dir + QLatin1Char('/') + relative;
        if (QFile::exists(path))
            return path;
    }
    return QString();
#endif
}

bool installCatalogue(const QString &language)
{
    const QString path = cataloguePath(language);
    if (!QFile::exists(path))
        return false;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Empty rather than null delimiters and suffix: Qt's defaults would try
    // "<path>.qm" first and, failing the file itself, names cut short at
    // "_" and ".", loading some other file than the one found.
    if (!translator->load(path, QString(), QLatin1String(""), QLatin1String(""))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// Event filter on the application object, which sees every language change.
class LanguageChangeWatcher : public QObject
{
public:
    explicit LanguageChangeWatcher(QObject *parent)
        : QObject(parent)
    { }
    ~LanguageChangeWatcher() override = default;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            const QString name = QLocale::system().name();
            if (name != currentLanguage) {
                // Stored before installing: each installed translator sends
                // the application another LanguageChange, which must find
                // nothing to do.
                currentLanguage = name;
                installTranslations(true);
            }
        }
        return QObject::eventFilter(watched, event);
    }

    QString currentLanguage;
};

// Carries the installation to the application's thread when the library was
// loaded on another one.
class Loader : public QObject
{
public:
    ~Loader() override = default;

protected:
    void timerEvent(QTimerEvent *) override
    {
        installTranslations(false);
        deleteLater();
    }
};

void installTranslations(bool reload)
{
    installCatalogue(QStringLiteral("en"));
    const QString name = QLocale::system().name();
    if (name != QLatin1String("en") && !installCatalogue(name)
        && !installCatalogue(QLocale::system().bcp47Name())) {
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore > 0)
            installCatalogue(name.left(underscore));
    }
    if (!reload) {
        QCoreApplication *app = QCoreApplication::instance();
        auto *watcher = new LanguageChangeWatcher(app);
        watcher->currentLanguage = QLocale::system().name();
        app->installEventFilter(watcher);
    }
}

// Called by Qt once the application object exists, on the thread that
// constructs it, or at once on the thread that loads the library if the
// application already exists.
void scheduleTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        installTranslations(false);
        return;
    }
    // A posted timer event needs no timer: the application's event loop
    // delivers it once, and nothing here touches state of this thread.
    auto *loader = new Loader;
    loader->moveToThread(app->thread());
    QCoreApplication::postEvent(loader, new QTimerEvent(0), Qt::HighEventPriority);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleTranslations)
