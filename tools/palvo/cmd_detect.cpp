// palvo detect [--group NAME] [--show-confidence] [--convert] [--progress]
// [FILE...]:
// guesses the encoding of files or standard input, and with --convert
// rewrites one input as UTF-8.
#include "command.h"

#include <palvo/tevcharsets.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTextCodec>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr int chunkSize = 64 * 1024;

const char usage[]
    = "usage: palvo detect [--group NAME] [--show-confidence] [--convert] [--progress] [FILE...]";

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

struct Options {
    TevEncodingProber::ProberType type = TevEncodingProber::Universal;
    bool showConfidence = false;
    bool convert = false;
    bool progress = false;
    QByteArrayList inputs; // file names as given; "-" is standard input
};

// Returns ExitOk, or the status after printing the usage error.
int parseArguments(const QStringList &args, const QByteArrayList &argBytes, Options &options)
{
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            options.inputs << argBytes.at(i);
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (arg == QLatin1String("--show-confidence")) {
            options.showConfidence = true;
        } else if (arg == QLatin1String("--convert")) {
            options.convert = true;
        } else if (arg == QLatin1String("--progress")) {
            options.progress = true;
        } else if (arg == QLatin1String("--group")) {
            if (++i == args.size())
                return fail(ExitUsage,
                            QStringLiteral("detect: --group needs a NAME; valid groups: %1")
                                .arg(groupNames().join(QLatin1String(", "))));
            const QString &name = args.at(i);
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

// Feeds @p input to @p prober until the prober decides or the input ends,
// appending what was read to @p held unless it is null. False on a read
// error.
bool probe(Input &input, TevEncodingProber &prober, char *buffer, QByteArray *held)
{
    while (prober.state() == TevEncodingProber::Undecided) {
        const int got = input.read(buffer);
        if (got == 0)
            return !input.failed();
        if (held)
            held->append(buffer, got);
        prober.feed(buffer, got);
    }
    return true;
}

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

QByteArray reportLine(const Input &input, const TevEncodingProber &prober, bool showConfidence)
{
    QByteArray line
        = input.reportName() + '\t' + prober.encoding() + '\t' + stateWord(prober.state());
    if (showConfidence)
        line += '\t' + QByteArray::number(double(prober.confidence()), 'f', 2);
    return line + '\n';
}

// The length of the byte-order mark of @p encoding that @p bytes begin
// with, 0 if none.
int byteOrderMarkLength(const QByteArray &encoding, const QByteArray &bytes)
{
    static const struct {
        const char *encoding;
        const char *mark;
        int length;
    } marks[] = {
        {"UTF-8", "\xEF\xBB\xBF", 3},        {"UTF-16BE", "\xFE\xFF", 2},
        {"UTF-16LE", "\xFF\xFE", 2},         {"UTF-32BE", "\x00\x00\xFE\xFF", 4},
        {"UTF-32LE", "\xFF\xFE\x00\x00", 4},
    };
    for (const auto &mark : marks) {
        if (encoding == mark.encoding && bytes.startsWith(QByteArray(mark.mark, mark.length)))
            return mark.length;
    }
    return 0;
}

int writeError()
{
    return fail(ExitFailure,
                QStringLiteral("detect: cannot write to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

int convert(const QByteArray &name, const Options &options)
{
    Input input(name);
    if (!input.isOpen())
        return input.reportError();
    // Converting is the long part; the probing read counts towards it.
    Progress progress(options.progress, input.file());
    TevEncodingProber prober(options.type);
    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    QByteArray held;
    if (!probe(input, prober, buffer.get(), &held))
        return input.reportError();
    progress.advance(held.size());
    const QByteArray line = reportLine(input, prober, options.showConfidence);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);

    const QByteArray encoding = prober.encoding();
    if (prober.state() == TevEncodingProber::Rejected)
        return fail(ExitFailure,
                    QStringLiteral("detect: %1 is in no encoding of the group; not converted")
                        .arg(input.displayName()));
    bool ok = false;
    QTextCodec *codec = TevCharsets::charsets()->codecForName(QString::fromLatin1(encoding), ok);
    // UCS-4-2143 is refused by name, whatever an alias table might one day
    // map it to: no codec reads that byte order.
    if (!ok || !codec || encoding == "UCS-4-2143")
        return fail(ExitFailure,
                    QStringLiteral("detect: no codec reads the encoding %1 of %2; not converted")
                        .arg(QString::fromLatin1(encoding), input.displayName()));

    // The mark is stripped here and the decoder told to leave marks alone:
    // Qt's decoders would also swallow a U+FEFF that follows the mark.
    held.remove(0, byteOrderMarkLength(encoding, held));
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder(QTextCodec::IgnoreHeader));
    if (!writeOut(decoder->toUnicode(held).toUtf8()))
        return writeError();
    held = QByteArray();
    // Past the decision the decoder carries split characters, so the rest
    // streams through in bounded memory.
    while (const int got = input.read(buffer.get())) {
        progress.advance(got);
        if (!writeOut(decoder->toUnicode(buffer.get(), got).toUtf8()))
            return writeError();
    }
    if (input.failed())
        return input.reportError();
    // A character cut off by the end of the input, as a one-shot
    // conversion would show it.
    if (decoder->needsMoreData() && !writeOut(QByteArray("\xEF\xBF\xBD")))
        return writeError();
    if (std::fflush(stdout) != 0)
        return writeError();
    progress.finish();
    return ExitOk;
}

} // namespace

namespace {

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
        return convert(options.inputs.first(), options);

    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    int status = ExitOk;
    for (const QByteArray &name : qAsConst(options.inputs)) {
        Input input(name);
        TevEncodingProber prober(options.type);
        if (!input.isOpen() || !probe(input, prober, buffer.get(), nullptr)) {
            status = input.reportError();
            continue;
        }
        if (!writeOut(reportLine(input, prober, options.showConfidence)))
            return writeError();
        if (prober.state() == TevEncodingProber::Rejected)
            status = ExitFailure;
    }
    if (std::fflush(stdout) != 0)
        return writeError();
    return status;
}
