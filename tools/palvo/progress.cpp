// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "command.h"

#include <QtCore/QString>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 longStream = qint64(100) << 20;

// Divides by 1024 up to TiB: 1536 gives "1.5 KiB", 512 gives "512 B".
QString size(double bytes)
{
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    return unit == 0
        ? QStringLiteral("%1 B").arg(qint64(bytes))
        : QStringLiteral("%1 %2").arg(bytes, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

} // namespace

Progress::Progress(bool always, std::FILE *in)
    : m_always(always)
    , m_terminal(::isatty(::fileno(stderr)) == 1)
{
    // Only a regular file has a size worth announcing; what is left of it
    // from the current offset is what will be read.
    struct stat info;
    const int fd = ::fileno(in);
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t offset = ::lseek(fd, 0, SEEK_CUR);
        m_total = qint64(info.st_size) - (offset > 0 ? qint64(offset) : 0);
    }
    // A negative m_total means the size is unknown; such input stays enabled here and advance()
    // holds it back until 100 MiB have passed.
    m_enabled = m_always || (m_terminal && (m_total < 0 || m_total > longStream));
    m_clock.start();
}

Progress::~Progress()
{
    finish();
}

void Progress::advance(qint64 bytes)
{
    m_done += bytes;
    if (!m_enabled || (!m_always && m_total < 0 && m_done < longStream))
        return;
    // A terminal line is redrawn five times a second; a log gets a line a
    // second.
    const qint64 now = m_clock.elapsed();
    if (m_lastReport >= 0 && now - m_lastReport < (m_terminal ? 200 : 1000))
        return;
    m_lastReport = now;
    report();
}

void Progress::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // No line was ever shown, so short input ends silently unless progress was requested.
    if (m_lastReport < 0 && !m_always)
        return;
    report();
    if (m_terminal)
        std::fputc('\n', stderr);
}

void Progress::report()
{
    const double seconds = qMax<qint64>(m_clock.elapsed(), 1) / 1000.0;
    QString line = QStringLiteral("palvo: ") + size(double(m_done));
    if (m_total >= 0 && m_total >= m_done)
        line += QStringLiteral(" of %1 (%2%)")
                    .arg(size(double(m_total)))
                    .arg(m_total > 0 ? m_done * 100 / m_total : 100);
    line += QStringLiteral(", %1/s").arg(size(double(m_done) / seconds));
    if (m_terminal)
        writeTo(stderr, '\r' + line.leftJustified(60).toLocal8Bit());
    else
        writeTo(stderr, line.toLocal8Bit() + '\n');
    std::fflush(stderr);
}
