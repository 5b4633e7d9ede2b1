#include "command.h"

#include <QtCore/QString>

#include <cstring>

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "palvo: %s\n", message.toLocal8Bit().constData());
    return status;
}

bool LineReader::next(QByteArray &line)
{
    line.clear();
    char buffer[4096];
    bool any = false;
    while (std::fgets(buffer, sizeof buffer, m_in)) {
        any = true;
        const size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] == '\n') {
            line.append(buffer, int(n - 1));
            if (line.endsWith('\r'))
                line.chop(1);
            return true;
        }
        line.append(buffer, int(n));
    }
    if (std::ferror(m_in))
        m_error = true;
    return any && !m_error;
}

bool writeOut(const char *data, size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size;
}

bool writeOut(const QByteArray &bytes)
{
    return writeOut(bytes.constData(), size_t(bytes.size()));
}
