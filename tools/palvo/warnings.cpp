// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Library warnings on stderr, with floods of the same message counted.
#include "command.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QVector>

namespace {

// Bad input can make the library warn once per byte or word: the first few
// show what is wrong, a count stands for the rest.
constexpr int shownRepeats = 10;
// Counting keeps memory small: a message that finds the table full, or
// that is too long to be kept, is shown every time.
constexpr int maxCounted = 512;
constexpr int maxCountedLength = 1024;

struct Counted {
    QByteArray text;
    qint64 count;
};

struct WarningFilter {
    QMutex mutex;
    bool verbose = false;
    QHash<QByteArray, int> index; // into counted
    QVector<Counted> counted; // in order of first appearance
};

WarningFilter filter;

// Whether this instance of @p text is among those shown.
bool shown(const QByteArray &text)
{
    if (filter.verbose || text.size() > maxCountedLength)
        return true;
    const QMutexLocker lock(&filter.mutex);
    const auto it = filter.index.constFind(text);
    if (it != filter.index.constEnd())
        return ++filter.counted[it.value()].count <= shownRepeats;
    if (filter.counted.size() < maxCounted) {
        filter.index.insert(text, filter.counted.size());
        filter.counted.append({text, 1});
    }
    return true;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Formatted as Qt's own handler does, QT_MESSAGE_PATTERN included.
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    if (type == QtFatalMsg || shown(text))
        writeTo(stderr, text + '\n');
}

} // namespace

void installWarningFilter(bool verbose)
{
    filter.verbose = verbose;
    qInstallMessageHandler(handleMessage);
}

void reportRepeatedWarnings()
{
    // Warnings from static destructors find the filter gone.
    qInstallMessageHandler(nullptr);
    const QMutexLocker lock(&filter.mutex);
    for (const Counted &message : qAsConst(filter.counted)) {
        if (message.count > shownRepeats)
            writeTo(stderr,
                    QStringLiteral("palvo: %1 more identical warnings (--verbose shows them): ")
                            .arg(message.count - shownRepeats)
                            .toLocal8Bit()
                        + message.text + '\n');
    }
}
