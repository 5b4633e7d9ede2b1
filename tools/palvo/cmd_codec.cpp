// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo encode / decode / base45-decode: files or standard input to
// standard output through the transfer codecs, in bounded memory.
#include "command.h"

#include <palvo/codecs.h>

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const char *const codecNames[]
    = {"base64", "quoted-printable", "b", "q", "x-zemb-rfc2231", "x-uuencode"};

constexpr size_t bufferSize = 64 * 1024;

QString validCodecs(bool encodersOnly)
{
    QStringList names;
    for (const char *name : codecNames) {
        if (!encodersOnly || std::strcmp(name, "x-uuencode") != 0)
            names << QLatin1String(name);
    }
    return names.join(QLatin1String(", "));
}

int ioError(const char *what)
{
    return fail(
        ExitFailure,
        QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno))));
}

// What "encode"/"decode CODEC [options] [FILE...]" asked for.
struct CodecArguments {
    Palvo::Codec *codec = nullptr;
    bool crlf = false;
    bool progress = false;
    bool strict = false;
    QByteArrayList files; // as given; "-" is standard input; none: standard input
};

// Parses the arguments of @p command: --crlf only for encode, --strict only
// for decode. On a usage error prints the message and returns ExitUsage.
int parseCodecArguments(const char *command, const QStringList &args,
                        const QByteArrayList &argBytes, CodecArguments &parsed)
{
    const bool encoding = std::strcmp(command, "encode") == 0;
    const QString usage = encoding
        ? QStringLiteral("palvo encode CODEC [--crlf] [--progress] [FILE...]")
        : QStringLiteral("palvo decode CODEC [--strict] [--progress] [FILE...]");
    const QString options
        = encoding ? QStringLiteral("--crlf, --progress") : QStringLiteral("--strict, --progress");
    QString name;
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && encoding && arg == QLatin1String("--crlf")) {
            parsed.crlf = true;
        } else if (!optionsEnd && !encoding && arg == QLatin1String("--strict")) {
            parsed.strict = true;
        } else if (!optionsEnd && arg == QLatin1String("--progress")) {
            parsed.progress = true;
        } else if (!optionsEnd && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            return fail(ExitUsage,
                        QStringLiteral("%1: unknown option \"%2\"; valid options: %3")
                            .arg(QLatin1String(command), arg, options));
        } else if (name.isEmpty()) {
            if (optionsEnd || arg == QLatin1String("-"))
                return fail(ExitUsage,
                            QStringLiteral("%1: unexpected argument \"%2\" before the codec; "
                                           "usage: %3")
                                .arg(QLatin1String(command), arg, usage));
            name = arg;
        } else {
            parsed.files << argBytes.at(i);
        }
    }
    if (name.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("%1: missing codec name; valid codecs: %2")
                        .arg(QLatin1String(command), validCodecs(false)));
    // Checked here rather than by the registry, which would log its own
    // warning for an unknown name.
    for (const char *known : codecNames) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            parsed.codec = Palvo::Codec::codecForName(known);
    }
    if (!parsed.codec)
        return fail(ExitUsage,
                    QStringLiteral("%1: unknown codec \"%2\"; valid codecs: %3")
                        .arg(QLatin1String(command), name, validCodecs(false)));
    if (parsed.strict && qstrcmp(parsed.codec->name(), "base64") != 0)
        return fail(ExitUsage,
                    QStringLiteral("decode: --strict checks Base64 only, not %1")
                        .arg(QLatin1String(parsed.codec->name())));
    if (parsed.files.isEmpty())
        parsed.files << QByteArray("-");
    return ExitOk;
}

// The bytes "decode base64 --strict" accepts: the alphabet, CR and LF, and
// "=" only as the padding of the last group. The library's decoder skips
// anything else, as MIME asks of it; a script that wants to know checks
// here.
class StrictBase64
{
public:
    // The length of the prefix of @p data that is valid after what came
    // before; @p size when all of it is.
    size_t check(const char *data, size_t size)
    {
        const auto *bytes = reinterpret_cast<const uchar *>(data);
        size_t i = 0;
        // Before any padding only the class of each byte matters; the
        // position in the group is counted once, after the run.
        if (m_padding == 0) {
            size_t alphabet = 0;
            while (i < size) {
                const Class kind = classes().of[bytes[i]];
                if (kind == Class::Alphabet)
                    ++alphabet;
                else if (kind != Class::LineBreak)
                    break;
                ++i;
            }
            m_inGroup = int((size_t(m_inGroup) + alphabet) % 4);
        }
        for (; i < size; ++i) {
            const Class kind = classes().of[bytes[i]];
            if (kind == Class::LineBreak)
                continue;
            if (kind == Class::Alphabet && m_padding == 0)
                m_inGroup = (m_inGroup + 1) % 4;
            else if (kind == Class::Equals && (m_inGroup == 2 || m_inGroup == 3)
                     && m_padding < 4 - m_inGroup)
                ++m_padding;
            else
                return i;
        }
        return size;
    }

    // After the whole input: "=" must complete its group.
    bool complete() const { return m_padding == 0 || m_inGroup + m_padding == 4; }
    // Whether a fault found is data after the padding, not a stray byte.
    bool padded() const { return m_padding > 0; }

private:
    enum class Class : quint8 { Other, Alphabet, LineBreak, Equals };
    struct Classes {
        Class of[256] = {};
        constexpr Classes()
        {
            for (int c = 'A'; c <= 'Z'; ++c)
                of[c] = of[c + 'a' - 'A'] = Class::Alphabet;
            for (int c = '0'; c <= '9'; ++c)
                of[c] = Class::Alphabet;
            of[int('+')] = of[int('/')] = Class::Alphabet;
            of[int('\r')] = of[int('\n')] = Class::LineBreak;
            of[int('=')] = Class::Equals;
        }
    };
    static const Classes &classes()
    {
        static constexpr Classes table;
        return table;
    }

    int m_inGroup = 0; // alphabet characters in the current group
    int m_padding = 0; // "=" seen; once any is, the data has ended
};

// A file operand, or standard input for "-".
struct Source {
    std::FILE *file = nullptr;
    QString displayName;
};

bool openSource(const QByteArray &name, Source &source)
{
    if (name == "-") {
        source.file = stdin;
        source.displayName = QStringLiteral("standard input");
        return true;
    }
    source.displayName = QStringLiteral("\"%1\"").arg(QFile::decodeName(name));
    source.file = std::fopen(name.constData(), "rb");
    return source.file;
}

void closeSource(Source &source)
{
    if (source.file && source.file != stdin)
        std::fclose(source.file);
    source.file = nullptr;
}

// Runs @p coder (a Palvo::Encoder or Palvo::Decoder) over the files one
// after another, as cat would join them, in chunks through a fixed output
// buffer. @p strict, if not null, checks the bytes before the coder sees
// them.
template<typename Coder, typename Step>
int stream(Coder *coder, Step step, const CodecArguments &arguments, StrictBase64 *strict)
{
    std::unique_ptr<char[]> input(new char[bufferSize]);
    std::unique_ptr<char[]> output(new char[bufferSize]);
    char *const outBegin = output.get();
    char *const outEnd = outBegin + bufferSize;
    char *out = outBegin;
    const auto flush = [&] {
        const size_t size = size_t(out - outBegin);
        out = outBegin;
        return writeOut(outBegin, size);
    };
    // Progress knows the size of one file; of several it reports the bytes.
    std::FILE *progressFile = stdin;
    Source first;
    if (arguments.files.size() == 1 && arguments.files.first() != "-") {
        if (!openSource(arguments.files.first(), first))
            return ioError(qPrintable(QStringLiteral("cannot read %1").arg(first.displayName)));
        progressFile = first.file;
    }
    const auto closeFirst = qScopeGuard([&] { closeSource(first); });
    Progress progress(arguments.progress, first.file ? first.file : progressFile);

    const auto finishCoder = [&]() {
        while (!coder->complete(out, outEnd)) {
            if (out == outBegin)
                return fail(ExitFailure, QStringLiteral("the codec made no progress"));
            if (!flush())
                return ioError("cannot write to standard output");
        }
        return int(ExitOk);
    };

    for (const QByteArray &name : arguments.files) {
        Source source = first;
        if (!source.file && !openSource(name, source))
            return ioError(qPrintable(QStringLiteral("cannot read %1").arg(source.displayName)));
        first.file = nullptr;
        const auto closeThis = qScopeGuard([&] { closeSource(source); });
        qint64 offset = 0;
        for (;;) {
            size_t got = std::fread(input.get(), 1, bufferSize, source.file);
            if (got == 0) {
                if (std::ferror(source.file))
                    return ioError(
                        qPrintable(QStringLiteral("cannot read %1").arg(source.displayName)));
                break;
            }
            progress.advance(qint64(got));
            size_t valid = got;
            if (strict)
                valid = strict->check(input.get(), got);
            const char *in = input.get();
            const char *const inEnd = in + valid;
            while (in != inEnd) {
                const char *const inBefore = in;
                char *const outBefore = out;
                const bool done = step(coder, in, inEnd, out, outEnd);
                const bool moved = in != inBefore || out != outBefore;
                if (out == outEnd && !flush())
                    return ioError("cannot write to standard output");
                // A decoder may be done before the end of its input (after
                // Base64 padding, after the uuencode "end" line).
                if (done)
                    break;
                if (!moved)
                    return fail(ExitFailure, QStringLiteral("the codec made no progress"));
            }
            if (valid < got) {
                // What decoded before the fault is written, as base64(1)
                // does.
                if (finishCoder() != ExitOk || !flush() || std::fflush(stdout) != 0)
                    return ExitFailure;
                const char bad = input[valid];
                return fail(ExitFailure,
                            QStringLiteral("decode: byte 0x%1 at offset %2 of %3 is not Base64%4")
                                .arg(uchar(bad), 2, 16, QLatin1Char('0'))
                                .arg(offset + qint64(valid))
                                .arg(source.displayName)
                                .arg(strict->padded() && bad != '='
                                         ? QStringLiteral(": the padding \"=\" before it "
                                                          "ended the data")
                                         : QString()));
            }
            offset += qint64(got);
        }
    }
    if (strict && !strict->complete()) {
        finishCoder();
        flush();
        return fail(ExitFailure,
                    QStringLiteral("decode: the input ends inside the padding of its last group"));
    }
    if (const int status = finishCoder())
        return status;
    if (!flush() || std::fflush(stdout) != 0)
        return ioError("cannot write to standard output");
    progress.finish();
    return ExitOk;
}

} // namespace

int runEncode(const QStringList &args, const QByteArrayList &argBytes)
{
    CodecArguments arguments;
    if (const int status = parseCodecArguments("encode", args, argBytes, arguments))
        return status;
    std::unique_ptr<Palvo::Encoder> encoder(
        arguments.codec->makeEncoder(arguments.crlf ? Palvo::Codec::CrLf : Palvo::Codec::Lf));
    if (!encoder)
        return fail(ExitUsage,
                    QStringLiteral("encode: the codec %1 cannot encode, only decode; "
                                   "codecs that encode: %2")
                        .arg(QLatin1String(arguments.codec->name()), validCodecs(true)));
    return stream(
        encoder.get(),
        [](Palvo::Encoder *e, const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return e->encode(in, inEnd, out, outEnd);
        },
        arguments, nullptr);
}

int runDecode(const QStringList &args, const QByteArrayList &argBytes)
{
    CodecArguments arguments;
    if (const int status = parseCodecArguments("decode", args, argBytes, arguments))
        return status;
    std::unique_ptr<Palvo::Decoder> decoder(arguments.codec->makeDecoder(Palvo::Codec::Lf));
    StrictBase64 strict;
    return stream(
        decoder.get(),
        [](Palvo::Decoder *d, const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return d->decode(in, inEnd, out, outEnd);
        },
        arguments, arguments.strict ? &strict : nullptr);
}

// Base45 has no streaming decoder, but groups of three characters decode on
// their own, so the input is decoded in pieces of whole groups. A line break
// at the very end of the input is not part of the data.
int runBase45Decode(const QStringList &args, const QByteArrayList &)
{
    if (!args.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("base45-decode: unexpected argument \"%1\"; it "
                                   "takes no arguments and reads standard input")
                        .arg(args.first()));
    QByteArray pending;
    std::unique_ptr<char[]> input(new char[bufferSize]);
    for (;;) {
        const size_t got = std::fread(input.get(), 1, bufferSize, stdin);
        if (got == 0) {
            if (std::ferror(stdin))
                return ioError("cannot read standard input");
            break;
        }
        pending.append(input.get(), int(got));
        // Keep the last two bytes back: they may be the final line break.
        const int whole = (pending.size() - 2) / 3 * 3;
        if (whole > 0) {
            if (!writeOut(Palvo::base45Decode(pending.left(whole))))
                return ioError("cannot write to standard output");
            pending.remove(0, whole);
        }
    }
    if (pending.endsWith('\n'))
        pending.chop(pending.endsWith("\r\n") ? 2 : 1);
    if (!writeOut(Palvo::base45Decode(pending)) || std::fflush(stdout) != 0)
        return ioError("cannot write to standard output");
    return ExitOk;
}
