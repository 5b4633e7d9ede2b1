#ifndef PALVO_TOOL_COMMAND_H
#define PALVO_TOOL_COMMAND_H

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>

#include <cstdio>
#include <initializer_list>

// Exit statuses shared by every subcommand.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// A subcommand gets the arguments after its own name.
using CommandFunction = int (*)(const QStringList &args);

struct Command {
    const char *name;
    // For --help: the command's forms, one a line without the leading
    // "palvo ", then indented lines saying what it does, its options and
    // one example.
    const char *usage;
    CommandFunction run;
};

// Prints "palvo: <message>" on stderr and returns @p status.
int fail(int status, const QString &message);

// Usage errors that name the argument at fault and what would be valid;
// each returns ExitUsage. @p command is "header decode", "charset", ...
int missingValue(const char *command, const QString &option);
int unexpectedArgument(const char *command, const QString &arg, const char *usage);
// The first of @p args (none: missing) is not one of @p actions.
int badAction(const char *command, const QStringList &args,
              std::initializer_list<const char *> actions);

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

// Reports bytes done and rate on stderr while a stream is read from @p in:
// with @p always (--progress) throughout, else only on a terminal and for a
// long stream (a file over 100 MiB, or input of unknown size once 100 MiB
// have passed).
class Progress
{
public:
    explicit Progress(bool always, std::FILE *in = stdin);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void advance(qint64 bytes);
    void finish();

private:
    void report();

    QElapsedTimer m_clock;
    qint64 m_total = -1; // unknown
    qint64 m_done = 0;
    qint64 m_lastReport = -1; // milliseconds; -1 before the first report
    bool m_always;
    bool m_terminal;
    bool m_enabled = false;
    bool m_finished = false;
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
