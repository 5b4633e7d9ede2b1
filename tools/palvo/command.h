#ifndef PALVO_TOOL_COMMAND_H
#define PALVO_TOOL_COMMAND_H

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <cstdio>

// Exit statuses shared by every subcommand.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// A subcommand gets the arguments after its own name.
using CommandFunction = int (*)(const QStringList &args);

struct Command {
    const char *name;
    const char *usage; // one or more lines for --help, without the leading "palvo "
    CommandFunction run;
};

// Prints "palvo: <message>" on stderr and returns @p status.
int fail(int status, const QString &message);

// Reads standard input line by line (LF or CR LF stripped); memory follows
// the longest line. Returns false at the end of input or on a read error;
// error() tells which.
class LineReader
{
public:
    explicit LineReader(std::FILE *in = stdin)
        : m_in(in)
    { }
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    bool next(QByteArray &line);
    bool error() const { return m_error; }

private:
    std::FILE *m_in;
    char *m_buffer = nullptr;
    size_t m_capacity = 0;
    bool m_error = false;
};

// Writes bytes to standard output; false on an I/O error.
bool writeOut(const QByteArray &bytes);
bool writeOut(const char *data, size_t size);

// The subcommands, one file each.
int runEncode(const QStringList &args);
int runDecode(const QStringList &args);
int runBase45Decode(const QStringList &args);
int runCharsets(const QStringList &args);
int runCharset(const QStringList &args);
int runEntities(const QStringList &args);
int runHeader(const QStringList &args);
int runAddress(const QStringList &args);
int runMailto(const QStringList &args);
int runDetect(const QStringList &args);

// The groups "palvo detect --group" takes, indented lines for --help.
QString detectGroupHelp();

#endif // PALVO_TOOL_COMMAND_H
