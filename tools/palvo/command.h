// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TOOL_COMMAND_H
#define PALVO_TOOL_COMMAND_H

#include <palvo/tevencodingprober.h>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

#include <unistd.h>

// Exit statuses shared by every subcommand.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// A subcommand gets the arguments after its own name, as text and, index
// for index, as the bytes given. Qt decodes the text in the locale's
// charset, which cannot hold every byte string (a Latin-1 file name under a
// UTF-8 locale), so a file name is opened with its bytes.
using CommandFunction = int (*)(const QStringList &args, const QByteArrayList &argBytes);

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

// Whether args.at(i) is the option @p name ("--group") that takes a value,
// given either as "--group NAME" or as "--group=NAME". On a match the value
// goes to @p value (and its bytes, for file names, to @p valueBytes if not
// null), @p i moves to the last argument used, and the result is true;
// @p missing tells whether the value was absent (the option ended the
// arguments).
bool takeOptionValue(const QStringList &args, const QByteArrayList &argBytes, int &i,
                     const char *name, QString &value, QByteArray *valueBytes, bool &missing);

// Usage errors that name the argument at fault and what would be valid;
// each returns ExitUsage. @p command is "header decode", "charset", ...
int missingValue(const char *command, const QString &option);
int unexpectedArgument(const char *command, const QString &arg, const char *usage);
// The first of @p args (none: missing) is not one of @p actions.
int badAction(const char *command, const QStringList &args,
              std::initializer_list<const char *> actions);

// Reads a file descriptor line by line (LF or CR LF stripped), keeping NUL
// bytes. Memory follows the longest line up to the limit; a longer line
// ends the reading with an error as soon as it is seen, never cut short.
// Reads take what the descriptor has, so a terminal gets its answer line
// by line.
class LineReader
{
public:
    // Every line command turns a line into a QString and back into UTF-8,
    // which may triple it (each stray byte becomes U+FFFD); 512 MiB keeps
    // that within what a QByteArray can hold.
    static constexpr int maxLineLength = 512 << 20;

    // A smaller @p maxLength lets tests reach the limit.
    explicit LineReader(int fd = STDIN_FILENO, int maxLength = maxLineLength);
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    // False at the end of input and on an error; error() tells which.
    bool next(QByteArray &line);
    bool error() const { return m_error != Error::None; }
    // What went wrong, naming standard input, for fail().
    QString errorString() const;

private:
    enum class Error { None, Read, LineTooLong };
    bool take(size_t end, bool hasLineFeed, QByteArray &line);
    bool fill();

    int m_fd;
    int m_maxLength;
    std::vector<char> m_buffer;
    size_t m_begin = 0; // of the line not yet returned
    size_t m_scanned = 0; // up to here it holds no LF
    size_t m_end = 0; // of the bytes read
    qint64 m_lineNumber = 0;
    bool m_atEnd = false;
    Error m_error = Error::None;
    int m_errno = 0;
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

// Writes bytes to standard output, or @p to; false on an I/O error.
bool writeOut(const QByteArray &bytes);
bool writeOut(const char *data, size_t size);
bool writeTo(std::FILE *to, const QByteArray &bytes);

// All of @p utf8 as text: Qt 5's QString::fromUtf8(const QByteArray &)
// stops at the first NUL byte.
inline QString fromUtf8Bytes(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8.constData(), utf8.size());
}

// @p bytes with each CR and LF made a space: commands that answer each
// input line with one line keep to that when a decoded value holds line
// breaks.
QByteArray withoutLineBreaks(QByteArray bytes);

// Library warnings through qWarning() and the like: each distinct message
// is shown a few times, and the rest are counted for
// reportRepeatedWarnings(); with @p verbose every one is shown.
void installWarningFilter(bool verbose);
// Prints the counts of the messages not shown and gives the messages back
// to Qt's own handler.
void reportRepeatedWarnings();

// The subcommands, one file each.
int runEncode(const QStringList &args, const QByteArrayList &argBytes);
int runDecode(const QStringList &args, const QByteArrayList &argBytes);
int runBase45Decode(const QStringList &args, const QByteArrayList &argBytes);
int runCharsets(const QStringList &args, const QByteArrayList &argBytes);
int runCharset(const QStringList &args, const QByteArrayList &argBytes);
int runEntities(const QStringList &args, const QByteArrayList &argBytes);
int runHeader(const QStringList &args, const QByteArrayList &argBytes);
int runAddress(const QStringList &args, const QByteArrayList &argBytes);
int runMailto(const QStringList &args, const QByteArrayList &argBytes);
int runDetect(const QStringList &args, const QByteArrayList &argBytes);
int runConvert(const QStringList &args, const QByteArrayList &argBytes);

// The groups "palvo detect --group" takes, indented lines for --help.
QString detectGroupHelp();
// The group "--group NAME" names, in any case; false for none.
bool detectGroupForName(const QString &name, TevEncodingProber::ProberType &type);
// The group names, comma-separated, for messages.
QString detectGroupNames();

// What "palvo convert" and "palvo detect --convert" convert, and how.
struct ConvertOptions {
    const char *command = "convert"; // in messages
    QByteArray input = "-"; // a file name as given; "-" is standard input
    QByteArray output; // empty: standard output
    QByteArray from; // empty: detect
    QByteArray to = "UTF-8";
    TevEncodingProber::ProberType group = TevEncodingProber::Universal;
    bool bom = false;
    bool replace = false;
    bool force = false;
    bool progress = false;
    // With detection, called once the encoding is settled, before anything
    // is written: what was found, whether the bytes read hold NUL bytes in
    // an encoding that has none (binary) and whether the input was empty.
    std::function<void(const TevEncodingProber::Result &, bool binary, bool empty)> detected;
};
// Converts in bounded memory; refuses binary input and the detector's mere
// fallback unless forced. Returns the exit status.
int convertInput(const ConvertOptions &options);

#endif // PALVO_TOOL_COMMAND_H
