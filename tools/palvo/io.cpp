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

bool LineReader::next(QByteArray &line)
{
    // getline() keeps embedded NUL bytes, which fgets() would cut off.
    const ssize_t n = ::getline(&m_buffer, &m_capacity, m_in);
    if (n < 0) {
        m_error = std::ferror(m_in) != 0;
        line.clear();
        return false;
    }
    ssize_t length = n;
    if (length > 0 && m_buffer[length - 1] == '\n') {
        --length;
        if (length > 0 && m_buffer[length - 1] == '\r')
            --length;
    }
    line = QByteArray(m_buffer, int(length));
    return true;
}

LineReader::~LineReader()
{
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
