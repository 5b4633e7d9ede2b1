// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo detect [--group NAME] [--show-confidence] [--convert] [--progress]
// [FILE...]:
// guesses the encoding of files or standard input, and with --convert
// rewrites one input as UTF-8.
#include "command.h"

#include <palvo/tevcharsets.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr int chunkSize = 64 * 1024;

const char usage[] = "usage: palvo detect [--group NAME] [--format line|json|name] "
                     "[--candidates[=N]] [--show-confidence] [-r] [--convert [--force]] "
                     "[--progress] [FILE...]";

// --candidates without a number, and the most it takes.
constexpr int defaultCandidates = 3;
constexpr int maxCandidates = 20;

struct Group {
    const char *name;
    TevEncodingProber::ProberType type;
};

// The untranslated display names. proberTypeForName() compares with the
// names translated into the user's language, which would make a script's
// --group depend on its locale. Disabled is left out: it examines nothing
// and would report every input as undecided UTF-8.
const Group groups[] = {
    {"Universal", TevEncodingProber::Universal},
    {"Arabic", TevEncodingProber::Arabic},
    {"Baltic", TevEncodingProber::Baltic},
    {"Central European", TevEncodingProber::CentralEuropean},
    {"Chinese Simplified", TevEncodingProber::ChineseSimplified},
    {"Chinese Traditional", TevEncodingProber::ChineseTraditional},
    {"Cyrillic", TevEncodingProber::Cyrillic},
    {"Greek", TevEncodingProber::Greek},
    {"Hebrew", TevEncodingProber::Hebrew},
    {"Japanese", TevEncodingProber::Japanese},
    {"Korean", TevEncodingProber::Korean},
    {"Thai", TevEncodingProber::Thai},
    {"Turkish", TevEncodingProber::Turkish},
    {"Unicode", TevEncodingProber::Unicode},
    {"Western European", TevEncodingProber::WesternEuropean},
};

QStringList groupNames()
{
    QStringList names;
    for (const Group &group : groups)
        names << QLatin1String(group.name);
    return names;
}

enum class Format { Line, Json, Name };

struct Options {
    TevEncodingProber::ProberType type = TevEncodingProber::Universal;
    Format format = Format::Line;
    int candidates = 0; // none asked for
    bool recursive = false;
    bool showConfidence = false;
    bool convert = false;
    bool force = false; // --convert: also binary input and mere guesses
    bool progress = false;
    QByteArrayList inputs; // file names as given; "-" is standard input
};

// Returns ExitOk, or the status after printing the usage error.
int parseArguments(const QStringList &args, const QByteArrayList &argBytes, Options &options)
{
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString value;
        bool missing = false;
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            options.inputs << argBytes.at(i);
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (arg == QLatin1String("--show-confidence")) {
            options.showConfidence = true;
        } else if (arg == QLatin1String("--convert")) {
            options.convert = true;
        } else if (arg == QLatin1String("--force")) {
            options.force = true;
        } else if (arg == QLatin1String("--progress")) {
            options.progress = true;
        } else if (arg == QLatin1String("-r") || arg == QLatin1String("--recursive")) {
            options.recursive = true;
        } else if (arg == QLatin1String("--candidates")) {
            options.candidates = defaultCandidates;
        } else if (arg.startsWith(QLatin1String("--candidates="))) {
            bool ok = false;
            const int count = arg.mid(13).toInt(&ok);
            if (!ok || count < 1 || count > maxCandidates)
                return fail(ExitUsage,
                            QStringLiteral("detect: bad count in \"%1\"; --candidates=N takes "
                                           "N from 1 to %2")
                                .arg(arg)
                                .arg(maxCandidates));
            options.candidates = count;
        } else if (takeOptionValue(args, argBytes, i, "--format", value, nullptr, missing)) {
            const char *const formats[] = {"line", "json", "name"};
            int match = -1;
            for (int f = 0; f < 3 && !missing; ++f) {
                if (value == QLatin1String(formats[f]))
                    match = f;
            }
            if (match < 0)
                return fail(ExitUsage,
                            QStringLiteral("detect: %1; valid formats: line, json, name")
                                .arg(missing ? QStringLiteral("--format needs a value")
                                             : QStringLiteral("unknown format \"%1\"").arg(value)));
            options.format = Format(match);
        } else if (takeOptionValue(args, argBytes, i, "--group", value, nullptr, missing)) {
            if (missing)
                return fail(ExitUsage,
                            QStringLiteral("detect: --group needs a NAME; valid groups: %1")
                                .arg(groupNames().join(QLatin1String(", "))));
            const QString &name = value;
            const Group *match = nullptr;
            for (const Group &group : groups) {
                // Unicode case folding, the same in every locale (no
                // Turkish dotless i).
                if (name.compare(QLatin1String(group.name), Qt::CaseInsensitive) == 0) {
                    match = &group;
                    break;
                }
            }
            if (!match)
                return fail(ExitUsage,
                            QStringLiteral("detect: unknown group \"%1\"; valid groups: %2")
                                .arg(name, groupNames().join(QLatin1String(", "))));
            options.type = match->type;
        } else {
            return fail(
                ExitUsage,
                QStringLiteral("detect: unknown option \"%1\"; %2").arg(arg, QLatin1String(usage)));
        }
    }
    if (options.inputs.isEmpty())
        options.inputs << QByteArray("-");
    if (options.candidates > 0 && options.format == Format::Name)
        return fail(ExitUsage,
                    QStringLiteral("detect: --candidates needs --format=line or json, "
                                   "not --format=name"));
    if (options.recursive && options.convert)
        return fail(ExitUsage,
                    QStringLiteral("detect: --recursive reports many inputs; --convert "
                                   "takes one"));
    if (options.force && !options.convert)
        return fail(ExitUsage,
                    QStringLiteral("detect: --force goes with --convert"));
    if (options.progress && !options.convert)
        return fail(ExitUsage,
                    QStringLiteral("detect: --progress reports a conversion; add --convert"));
    if (options.convert && options.inputs.size() != 1)
        return fail(ExitUsage,
                    QStringLiteral("detect: --convert takes one input, not %1; %2")
                        .arg(options.inputs.size())
                        .arg(QLatin1String(usage)));
    return ExitOk;
}

// A file, or standard input for "-", read in chunks.
class Input
{
public:
    explicit Input(const QByteArray &name)
        : m_name(name)
    {
        if (name == "-") {
            m_file = stdin;
        } else {
            m_file = std::fopen(name.constData(), "rb");
            if (!m_file) {
                m_failed = true;
                m_errno = errno;
            }
        }
    }
    ~Input()
    {
        if (m_file && m_file != stdin)
            std::fclose(m_file);
    }
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    bool isOpen() const { return m_file; }
    std::FILE *file() const { return m_file; }

    // Fills @p buffer with up to chunkSize bytes; 0 at the end of the input
    // and after a read error (failed() tells which).
    int read(char *buffer)
    {
        const size_t got = std::fread(buffer, 1, chunkSize, m_file);
        if (got == 0 && std::ferror(m_file)) {
            m_failed = true;
            m_errno = errno;
        }
        return int(got);
    }

    bool failed() const { return m_failed; }

    // The input as messages name it.
    QString displayName() const
    {
        return m_name == "-" ? QStringLiteral("standard input")
                             : QStringLiteral("\"%1\"").arg(QFile::decodeName(m_name));
    }

    // "palvo: detect: cannot read ..." on stderr; returns ExitFailure.
    int reportError() const
    {
        return fail(ExitFailure,
                    QStringLiteral("detect: cannot read %1: %2")
                        .arg(displayName(), QString::fromLocal8Bit(std::strerror(m_errno))));
    }

    QByteArray reportName() const { return m_name; }

private:
    QByteArray m_name;
    std::FILE *m_file = nullptr;
    bool m_failed = false;
    int m_errno = 0;
};

const char *stateWord(TevEncodingProber::DetectionState state)
{
    switch (state) {
    case TevEncodingProber::Found:
        return "found";
    case TevEncodingProber::Rejected:
        return "rejected";
    case TevEncodingProber::Undecided:
        break;
    }
    return "undecided";
}

int writeError()
{
    return fail(ExitFailure,
                QStringLiteral("detect: cannot write to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

namespace {

// What the bytes read show besides the detector's answer.
struct Sample {
    qint64 size = 0;
    bool hasNul = false;
    bool sevenBit = true; // no byte of 0x80 or more
    bool escaped = false; // ESC, or HZ's "~{": 7-bit data the escape prober reads
    char last = 0;

    void add(const char *data, int length)
    {
        size += length;
        for (int i = 0; i < length; ++i) {
            const char c = data[i];
            hasNul = hasNul || c == '\0';
            sevenBit = sevenBit && uchar(c) < 0x80;
            escaped = escaped || c == '\x1B' || (last == '~' && c == '{');
            last = c;
        }
    }
};

// One input's line, object or name.
struct Report {
    QByteArray name; // as given, or as met walking a directory
    TevEncodingProber::Result result;
    QList<TevEncodingProber::Candidate> candidates;
    bool empty = false;
    bool binary = false;
    bool ascii = false;
};

// Encodings whose text holds NUL bytes as a matter of course.
bool isWideUnicode(const QByteArray &encoding)
{
    return encoding.startsWith("UTF-16") || encoding.startsWith("UTF-32")
        || encoding.startsWith("UCS-4");
}

// Reads @p input until the detector decides, the input proves binary or
// it ends; false on a read error. Bytes past that are not read: the report
// speaks of what was read.
bool detectInput(Input &input, const Options &options, char *buffer, Report &report)
{
    TevEncodingProber prober(options.type);
    Sample sample;
    while (prober.state() == TevEncodingProber::Undecided) {
        const int got = input.read(buffer);
        if (got == 0) {
            if (input.failed())
                return false;
            break;
        }
        sample.add(buffer, got);
        prober.feed(buffer, got);
        // Unicode without a mark is told on the first chunk; past that a
        // NUL byte settles it, and random bytes would keep the detector
        // reading to the end.
        if (sample.hasNul && !isWideUnicode(prober.encoding()))
            break;
    }
    report.result = prober.result();
    report.empty = sample.size == 0;
    report.binary = sample.hasNul && !isWideUnicode(report.result.encoding);
    if (report.empty || report.binary) {
        report.result.encoding = report.empty ? "empty" : "binary";
        report.result.state
            = report.empty ? TevEncodingProber::Undecided : TevEncodingProber::Rejected;
        report.result.confidence = 0.0f;
        report.result.language.clear();
        report.result.decidedBy = TevEncodingProber::Decider::Engine;
        return true;
    }
    report.ascii = sample.sevenBit && !sample.escaped && report.result.encoding == "UTF-8"
        && report.result.decidedBy == TevEncodingProber::Decider::Engine;
    if (options.candidates > 0)
        report.candidates = prober.candidates().mid(0, options.candidates);
    return true;
}

// 0 to 1 with at most @p decimals decimals, trailing zeros dropped when
// @p trim.
QByteArray confidenceText(float confidence, int decimals, bool trim)
{
    const double bounded = !(confidence > 0.0f) ? 0.0 : confidence > 1.0f ? 1.0 : confidence;
    QByteArray text = QByteArray::number(bounded, 'f', decimals);
    if (trim) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

// @p name as "ls --quoting-style=c" writes it where it would break a
// tab-separated line or be read as quoted, else unchanged; bytes of 0x80
// or more stay as they are in every locale.
QByteArray quotedName(const QByteArray &name)
{
    bool quote = name.startsWith('"');
    for (const char c : name)
        quote = quote || uchar(c) < 0x20 || c == '\x7F' || c == '\\' || c == '"';
    if (!quote)
        return name;
    QByteArray out = "\"";
    for (const char c : name) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            if (uchar(c) < 0x20 || c == '\x7F') {
                out += '\\';
                out += char('0' + ((uchar(c) >> 6) & 7));
                out += char('0' + ((uchar(c) >> 3) & 7));
                out += char('0' + (uchar(c) & 7));
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

// A JSON string of @p utf8, which must be valid UTF-8.
QByteArray jsonString(const QByteArray &utf8)
{
    QByteArray out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (uchar(c) < 0x20 || c == '\x7F') {
                out += "\\u00";
                out += QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

QByteArray jsonLanguage(const QString &language)
{
    return language.isEmpty() ? QByteArray("null") : jsonString(language.toUtf8());
}

QByteArray jsonBool(bool value)
{
    return value ? "true" : "false";
}

QByteArray jsonLine(const Report &report, bool withCandidates)
{
    const TevEncodingProber::Result &result = report.result;
    // A name that is not UTF-8 cannot go into JSON as it is: the text
    // shows it with U+FFFD, the hex gives the bytes to open it by.
    const QByteArray name = fromUtf8Bytes(report.name).toUtf8();
    QByteArray out = "{\"file\":" + jsonString(name);
    if (name != report.name)
        out += ",\"file_hex\":\"" + report.name.toHex() + '"';
    out += ",\"encoding\":" + jsonString(result.encoding);
    out += ",\"state\":\"" + QByteArray(stateWord(result.state)) + '"';
    out += ",\"confidence\":" + confidenceText(result.confidence, 4, true);
    out += ",\"language\":" + jsonLanguage(result.language);
    out += ",\"bom\":" + jsonBool(result.byteOrderMark());
    out += ",\"binary\":" + jsonBool(report.binary);
    out += ",\"ascii\":" + jsonBool(report.ascii);
    if (withCandidates) {
        out += ",\"candidates\":[";
        for (int i = 0; i < report.candidates.size(); ++i) {
            const TevEncodingProber::Candidate &candidate = report.candidates.at(i);
            out += (i ? ",{\"encoding\":" : "{\"encoding\":") + jsonString(candidate.encoding)
                + ",\"confidence\":" + confidenceText(candidate.confidence, 4, true)
                + ",\"language\":" + jsonLanguage(candidate.language) + '}';
        }
        out += ']';
    }
    return out + "}\n";
}

QByteArray formatReport(const Report &report, const Options &options)
{
    const TevEncodingProber::Result &result = report.result;
    switch (options.format) {
    case Format::Name:
        return result.encoding + '\n';
    case Format::Json:
        return jsonLine(report, options.candidates > 0);
    case Format::Line:
        break;
    }
    QByteArray line
        = quotedName(report.name) + '\t' + result.encoding + '\t' + stateWord(result.state);
    if (options.showConfidence)
        line += '\t' + confidenceText(result.confidence, 2, false);
    for (const TevEncodingProber::Candidate &candidate : report.candidates)
        line += '\t' + candidate.encoding + ':' + confidenceText(candidate.confidence, 2, false);
    return line + '\n';
}

// Runs detect over inputs and directories, keeping the exit status.
class Detector
{
public:
    explicit Detector(const Options &options)
        : m_options(options)
        , m_buffer(new char[chunkSize])
    { }

    // False when standard output failed, which ends the run.
    bool operand(const QByteArray &name)
    {
        struct stat info;
        if (m_options.recursive && name != "-" && ::stat(name.constData(), &info) == 0
            && S_ISDIR(info.st_mode))
            return directory(name);
        return file(name);
    }

    int finish()
    {
        if (m_unreadable > 0 && m_options.recursive)
            fail(ExitFailure,
                 QStringLiteral("detect: %1 %2 could not be read")
                     .arg(m_unreadable)
                     .arg(m_unreadable == 1 ? QStringLiteral("entry") : QStringLiteral("entries")));
        return m_status;
    }

private:
    bool file(const QByteArray &name)
    {
        Input input(name);
        Report report;
        report.name = name;
        if (!input.isOpen() || !detectInput(input, m_options, m_buffer.get(), report)) {
            m_status = input.reportError();
            ++m_unreadable;
            return true;
        }
        if (report.result.state == TevEncodingProber::Rejected)
            m_status = ExitFailure;
        return writeOut(formatReport(report, m_options));
    }

    // Entries in byte order of their names; symbolic links inside are
    // skipped, so a walk cannot loop, and so are devices, sockets and
    // pipes, which may block or never end.
    bool directory(const QByteArray &path)
    {
        DIR *dir = ::opendir(path.constData());
        if (!dir) {
            unreadable(path);
            return true;
        }
        QByteArrayList names;
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        const bool failed = errno != 0;
        const int error = errno;
        ::closedir(dir);
        if (failed) {
            errno = error;
            unreadable(path);
            return true;
        }
        std::sort(names.begin(), names.end());
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        for (const QByteArray &name : qAsConst(names)) {
            const QByteArray child = prefix + name;
            struct stat info;
            if (::lstat(child.constData(), &info) != 0) {
                unreadable(child);
            } else if (S_ISDIR(info.st_mode)) {
                if (!directory(child))
                    return false;
            } else if (S_ISREG(info.st_mode)) {
                if (!file(child))
                    return false;
            }
        }
        return true;
    }

    void unreadable(const QByteArray &path)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        m_status = fail(
            ExitFailure,
            QStringLiteral("detect: cannot read \"%1\": %2").arg(QFile::decodeName(path), reason));
        ++m_unreadable;
    }

    const Options &m_options;
    std::unique_ptr<char[]> m_buffer;
    int m_status = ExitOk;
    int m_unreadable = 0;
};

// --convert: the one input to UTF-8 on standard output, its report line
// on standard error once the encoding is settled.
int convert(const Options &options)
{
    ConvertOptions convert;
    convert.command = "detect";
    convert.input = options.inputs.first();
    convert.group = options.type;
    convert.force = options.force;
    // Invalid bytes become U+FFFD rather than fail the conversion, and
    // UTF-8 holds every character.
    convert.replace = true;
    convert.progress = options.progress;
    convert.detected = [&](const TevEncodingProber::Result &result, bool binary, bool empty) {
        Report report;
        report.name = convert.input;
        report.result = result;
        report.empty = empty;
        report.binary = binary;
        if (empty || binary) {
            report.result.encoding = empty ? "empty" : "binary";
            report.result.state
                = empty ? TevEncodingProber::Undecided : TevEncodingProber::Rejected;
            report.result.confidence = 0.0f;
        }
        writeTo(stderr, formatReport(report, options));
    };
    return convertInput(convert);
}

// Items separated by ", ", in lines of at most 78 columns indented by two.
QString wrapped(const QStringList &items)
{
    QString help = QStringLiteral("  ");
    int column = 2;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i) + (i + 1 < items.size() ? QStringLiteral(",") : QString());
        if (column > 2 && column + 1 + item.size() > 78) {
            help += QStringLiteral("\n  ");
            column = 2;
        } else if (column > 2) {
            help += QLatin1Char(' ');
            ++column;
        }
        help += item;
        column += item.size();
    }
    return help;
}

// What each single-byte group can answer besides UTF-8 (the library's
// header lists the languages behind them).
const char *const singleByteGroupAnswers[][2] = {
    {"Arabic", "ISO-8859-6, windows-1256"},
    {"Baltic", "ISO-8859-13, windows-1257, ISO-8859-4"},
    {"Central European", "ISO-8859-2, windows-1250, ISO-8859-16, ISO-8859-3"},
    {"Cyrillic", "windows-1251, KOI8-R, KOI8-U, ISO-8859-5,\n    x-mac-cyrillic, IBM866, IBM855"},
    {"Greek", "ISO-8859-7, windows-1253"},
    {"Hebrew", "windows-1255, ISO-8859-8"},
    {"Thai", "TIS-620"},
    {"Turkish", "ISO-8859-9, windows-1254"},
    {"Western European", "windows-1252, ISO-8859-15, ISO-8859-14, IBM850"},
};

} // namespace

bool detectGroupForName(const QString &name, TevEncodingProber::ProberType &type)
{
    for (const Group &group : groups) {
        // Unicode case folding, the same in every locale (no Turkish
        // dotless i).
        if (name.compare(QLatin1String(group.name), Qt::CaseInsensitive) == 0) {
            type = group.type;
            return true;
        }
    }
    return false;
}

QString detectGroupNames()
{
    return groupNames().join(QLatin1String(", "));
}

QString detectGroupHelp()
{
    QString help = wrapped(groupNames());
    help += QStringLiteral("\nSingle-byte groups answer (and UTF-8):");
    for (const auto &row : singleByteGroupAnswers)
        help += QStringLiteral("\n  %1: %2").arg(QLatin1String(row[0]), QLatin1String(row[1]));
    help += QStringLiteral("\nUniversal answers all of these, windows-1258 (Vietnamese) and the\n"
                           "multi-byte and Unicode encodings.");
    return help;
}

int runDetect(const QStringList &args, const QByteArrayList &argBytes)
{
    Options options;
    if (const int status = parseArguments(args, argBytes, options))
        return status;
    if (options.convert)
        return convert(options);

    Detector detector(options);
    for (const QByteArray &name : qAsConst(options.inputs)) {
        if (!detector.operand(name))
            return writeError();
    }
    if (std::fflush(stdout) != 0)
        return writeError();
    return detector.finish();
}
