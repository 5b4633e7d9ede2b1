/*
 * Holds the shared input and output helpers for the commands. The error helpers build one message
 * each and end in fail(), which prints it to stderr and hands the status back, so a caller can
 * report and return in one statement. LineReader keeps one growing buffer across calls to next().
 */
#include "command.h"

#include <QtCore/QString>

#include <cstdlib>
#include <cstring>

#include <stdio.h>

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "palvo: %s\n", message.toLocal8Bit().constData());
    return status;
}

int missingValue(const char *command, const QString &option)
{
    return fail(ExitUsage,
                QStringLiteral("%1: %2 needs a value").arg(QLatin1String(command), option));
}

int unexpectedArgument(const char *command, const QString &arg, const char *usage)
{
    return fail(ExitUsage,
                QStringLiteral("%1: unexpected argument \"%2\"; usage: %3")
                    .arg(QLatin1String(command), arg, QLatin1String(usage)));
}

int badAction(const char *command, const QStringList &args,
              std::initializer_list<const char *> actions)
{
    QStringList valid;
    for (const char *action : actions)
        valid << QLatin1String(action);
    const QString list = valid.join(QLatin1String(", "));
    if (args.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("%1: missing action; valid actions: %2")
                        .arg(QLatin1String(command), list));
    return fail(ExitUsage,
                QStringLiteral("%1: unknown action \"%2\"; valid actions: %3")
                    .arg(QLatin1String(command), args.first(), list));
}

bool LineReader::next(QByteArray &line)
{
    // getline() keeps embedded NUL bytes, which fgets() would cut off.
    const ssize_t n = ::getline(&m_buffer, &m_capacity, m_in);
    // A negative count means end of input or a read error; ferror() tells them apart.
    if (n < 0) {
        m_error = std::ferror(m_in) != 0;
        line.clear();
        return false;
    }
    // "ab\r\n" gives n = 4 and length 2; a final line without a newline keeps a trailing CR.
    ssize_t length = n;
    if (length > 0 && m_buffer[length - 1] == '\n') {
        --length;
        if (length > 0 && m_buffer[length - 1] == '\r')
            --length;
    }
    // Copies the bytes, because the next getline() overwrites m_buffer.
    line = QByteArray(m_buffer, int(length));
    return true;
}

LineReader::~LineReader()
{
    // getline() allocates with malloc(), hence free().
    std::free(m_buffer);
}

bool writeOut(const char *data, size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size;
}

bool writeOut(const QByteArray &bytes)
{
    return writeOut(bytes.constData(), size_t(bytes.size()));
}
