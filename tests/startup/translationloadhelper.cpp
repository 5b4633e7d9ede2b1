// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Loads the Palvo shared library only after the application exists, on the
// main thread or on a worker ("main" or "worker" as the argument), and
// reports which catalogues are installed at each point. Links no part of
// Palvo itself, so that loading is the moment the library starts.
#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>

#include <cstdio>

namespace {

QList<QTranslator *> translators()
{
    return QCoreApplication::instance()->findChildren<QTranslator *>(QString(),
                                                                     Qt::FindDirectChildrenOnly);
}

QString languages()
{
    static const QRegularExpression language(QStringLiteral("/locale/([^/]*)/LC_MESSAGES/"));
    QStringList names;
    for (const QTranslator *translator : translators())
        names << language.match(translator->filePath()).captured(1);
    return names.join(QLatin1Char(' '));
}

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLibrary library(QStringLiteral(PALVO_LIBRARY_FILE));
    QString whileLoading;
    const auto load = [&] {
        if (library.load())
            whileLoading = languages();
    };
    if (app.arguments().value(1) == QLatin1String("worker")) {
        // The application thread is blocked in wait() meanwhile, so reading
        // its object tree from the worker races with nothing.
        QThread *worker = QThread::create(load);
        worker->start();
        worker->wait();
        delete worker;
    } else {
        load();
    }
    if (!library.isLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    print(QLatin1String("while loading: ") + whileLoading);
    print(QLatin1String("before the event loop: ") + languages());

    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    print(QLatin1String("after the event loop: ") + languages());

    bool onAppThread = true;
    for (const QTranslator *translator : translators())
        onAppThread = onAppThread && translator->thread() == app.thread();
    print(QLatin1String("translators on the application thread: ")
          + QLatin1String(onAppThread ? "yes" : "no"));
    // The language watcher is a plain QObject child of the application.
    int watchers = 0;
    for (const QObject *child : app.children())
        watchers += child->metaObject() == &QObject::staticMetaObject;
    print(QStringLiteral("watchers: %1").arg(watchers));
    print(QLatin1String("text: ")
          + QCoreApplication::translate("TevCharsets", "Cyrillic", "@item Text character set"));
    return 0;
}
