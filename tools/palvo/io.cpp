// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "command.h"

#include <QtCore/QString>

#include <cerrno>
#include <cstring>

// Gives the subcommands their option parsing, usage errors, line input and raw output. The
// usage-error helpers end in fail(), which writes to stderr and hands back the status, so a caller
// can return the result directly. LineReader::next() looks for a line feed in one buffer and lets
// take() cut the line out or fill() read more; m_begin <= m_scanned <= m_end split the buffer into
// bytes returned, searched and still to search. An error sticks: once m_error is set, next()
// returns false from then on.
int fail(int status, const QString &message)
{
    writeTo(stderr, "palvo: " + message.toLocal8Bit() + '\n');
    return status;
}

bool takeOptionValue(const QStringList &args, const QByteArrayList &argBytes, int &i,
                     const char *name, QString &value, QByteArray *valueBytes, bool &missing)
{
    const QString &arg = args.at(i);
    const QLatin1String option(name);
    missing = false;
    if (arg == option) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        ++i;
        value = args.at(i);
        if (valueBytes)
            *valueBytes = argBytes.at(i);
        return true;
    }
    // The size test keeps at() in range, and the "=" test stops "--groups=x" from matching
    // "--group". "--group=" matches with an empty value and does not count as missing.
    if (arg.size() > option.size() && arg.startsWith(option) && arg.at(option.size()) == u'=') {
        value = arg.mid(option.size() + 1);
        if (valueBytes)
            *valueBytes = argBytes.at(i).mid(option.size() + 1);
        return true;
    }
    return false;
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

LineReader::LineReader(int fd, int maxLength)
    : m_fd(fd)
    , m_maxLength(maxLength)
{ }

bool LineReader::next(QByteArray &line)
{
    line.clear();
    while (m_error == Error::None) {
        const char *const data = m_buffer.data();
        // Before the first read the buffer is empty and its data() may be null.
        const void *lf
            = m_end > m_scanned ? std::memchr(data + m_scanned, '\n', m_end - m_scanned) : nullptr;
        if (lf)
            return take(size_t(static_cast<const char *>(lf) - data), true, line);
        m_scanned = m_end;
        // A last line without a line feed still counts: "a\nb" gives a and b, while "a\n" gives a
        // alone.
        if (m_atEnd)
            return m_begin < m_end && take(m_end, false, line);
        if (!fill())
            break;
    }
    return false;
}

// Returns the line from m_begin to @p end, or fails it for its length.
bool LineReader::take(size_t end, bool hasLineFeed, QByteArray &line)
{
    ++m_lineNumber;
    size_t length = end - m_begin;
    if (hasLineFeed && length > 0 && m_buffer[m_begin + length - 1] == '\r')
        --length;
    if (length > size_t(m_maxLength)) {
        m_error = Error::LineTooLong;
        return false;
    }
    line = QByteArray(m_buffer.data() + m_begin, int(length));
    m_begin = m_scanned = end + (hasLineFeed ? 1 : 0);
    return true;
}

// Reads more after the bytes held; false on an error.
bool LineReader::fill()
{
    // The CR of a CR LF is not part of the line.
    if (m_end - m_begin > size_t(m_maxLength) + 1) {
        // With a limit of 10, 11 pending bytes may still be ten and a CR, but 12 are too many
        // whatever follows. take() is not reached for this line, so it is counted here for the
        // message.
        ++m_lineNumber;
        m_error = Error::LineTooLong;
        return false;
    }
    // There must be room before read(): a request for zero bytes would return 0 and pass for the
    // end of input.
    if (m_end == m_buffer.size()) {
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_scanned -= m_begin;
            m_begin = 0;
        } else {
            // A full buffer holds at most the limit and a CR, so this grows.
            constexpr size_t chunk = 64 * 1024;
            // Doubles from 64 KiB up to the limit plus 2; by default the last step is from
            // 536870912 to 536870914 bytes.
            m_buffer.resize(
                qBound(chunk, m_buffer.size() * 2, qMax(chunk, size_t(m_maxLength) + 2)));
        }
    }
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_errno = errno;
        m_error = Error::Read;
        return false;
    }
    // The result is still true, so next() goes round once more and returns an unterminated last
    // line.
    if (got == 0)
        m_atEnd = true;
    m_end += size_t(got);
    return true;
}

QString LineReader::errorString() const
{
    switch (m_error) {
    case Error::None:
        break;
    case Error::Read:
        return QStringLiteral("cannot read standard input: %1")
            .arg(QString::fromLocal8Bit(std::strerror(m_errno)));
    case Error::LineTooLong:
        return QStringLiteral("line %1 of standard input is longer than %2 bytes, "
                              "the most a line may hold")
            .arg(m_lineNumber)
            .arg(m_maxLength);
    }
    return QString();
}

bool writeTo(std::FILE *to, const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to) == size_t(bytes.size());
}

bool writeOut(const char *data, size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size;
}

bool writeOut(const QByteArray &bytes)
{
    return writeTo(stdout, bytes);
}

QByteArray withoutLineBreaks(QByteArray bytes)
{
    // Each byte is replaced on its own, so a CR LF becomes two spaces and the length stays the
    // same.
    return bytes.replace('\r', ' ').replace('\n', ' ');
}
