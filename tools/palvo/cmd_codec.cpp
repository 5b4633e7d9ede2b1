// palvo encode / decode / base45-decode: standard input to standard output
// through the transfer codecs, in bounded memory.
#include "command.h"

#include <palvo/codecs.h>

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

// Parses "CODEC [--crlf] [--progress]" (--crlf only when @p allowCrlf). On a
// usage error prints the message and returns null with @p status set.
Palvo::Codec *parseCodecArguments(const char *command, const QStringList &args, bool allowCrlf,
                                  bool &crlf, bool &progress, int &status)
{
    status = ExitUsage;
    QString name;
    crlf = false;
    progress = false;
    const QString options
        = allowCrlf ? QStringLiteral("--crlf, --progress") : QStringLiteral("--progress");
    for (const QString &arg : args) {
        if (allowCrlf && arg == QLatin1String("--crlf")) {
            crlf = true;
        } else if (arg == QLatin1String("--progress")) {
            progress = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            fail(ExitUsage,
                 QStringLiteral("%1: unknown option \"%2\"; valid options: %3")
                     .arg(QLatin1String(command), arg, options));
            return nullptr;
        } else if (name.isEmpty()) {
            name = arg;
        } else {
            fail(ExitUsage,
                 QStringLiteral("%1: unexpected argument \"%2\"; usage: palvo %1 CODEC%3")
                     .arg(QLatin1String(command), arg,
                          allowCrlf ? QStringLiteral(" [--crlf] [--progress]")
                                    : QStringLiteral(" [--progress]")));
            return nullptr;
        }
    }
    if (name.isEmpty()) {
        fail(ExitUsage,
             QStringLiteral("%1: missing codec name; valid codecs: %2")
                 .arg(QLatin1String(command), validCodecs(false)));
        return nullptr;
    }
    // Checked here rather than by the registry, which would log its own
    // warning for an unknown name.
    for (const char *known : codecNames) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return Palvo::Codec::codecForName(known);
    }
    fail(ExitUsage,
         QStringLiteral("%1: unknown codec \"%2\"; valid codecs: %3")
             .arg(QLatin1String(command), name, validCodecs(false)));
    return nullptr;
}

// Runs @p coder (a Palvo::Encoder or Palvo::Decoder) over standard input in
// chunks, through a fixed output buffer.
template<typename Coder, typename Step> int stream(Coder *coder, Step step, Progress &progress)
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

    for (;;) {
        const size_t got = std::fread(input.get(), 1, bufferSize, stdin);
        if (got == 0) {
            if (std::ferror(stdin))
                return ioError("cannot read standard input");
            break;
        }
        progress.advance(qint64(got));
        const char *in = input.get();
        const char *const inEnd = in + got;
        for (;;) {
            const char *const inBefore = in;
            char *const outBefore = out;
            const bool done = step(coder, in, inEnd, out, outEnd);
            const bool progress = in != inBefore || out != outBefore;
            if (out == outEnd && !flush())
                return ioError("cannot write to standard output");
            // A decoder may be done before the end of its input (after
            // Base64 padding, after the uuencode "end" line).
            if (done || in == inEnd)
                break;
            if (!progress)
                return fail(ExitFailure, QStringLiteral("the codec made no progress"));
        }
    }
    while (!coder->complete(out, outEnd)) {
        if (out == outBegin)
            return fail(ExitFailure, QStringLiteral("the codec made no progress"));
        if (!flush())
            return ioError("cannot write to standard output");
    }
    if (!flush() || std::fflush(stdout) != 0)
        return ioError("cannot write to standard output");
    progress.finish();
    return ExitOk;
}

} // namespace

int runEncode(const QStringList &args, const QByteArrayList &)
{
    bool crlf = false;
    bool showProgress = false;
    int status = ExitOk;
    Palvo::Codec *const codec
        = parseCodecArguments("encode", args, true, crlf, showProgress, status);
    if (!codec)
        return status;
    std::unique_ptr<Palvo::Encoder> encoder(
        codec->makeEncoder(crlf ? Palvo::Codec::CrLf : Palvo::Codec::Lf));
    if (!encoder)
        return fail(ExitUsage,
                    QStringLiteral("encode: the codec %1 cannot encode, only decode; "
                                   "codecs that encode: %2")
                        .arg(QLatin1String(codec->name()), validCodecs(true)));
    Progress progress(showProgress);
    return stream(
        encoder.get(),
        [](Palvo::Encoder *e, const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return e->encode(in, inEnd, out, outEnd);
        },
        progress);
}

int runDecode(const QStringList &args, const QByteArrayList &)
{
    bool crlf = false;
    bool showProgress = false;
    int status = ExitOk;
    Palvo::Codec *const codec
        = parseCodecArguments("decode", args, false, crlf, showProgress, status);
    if (!codec)
        return status;
    std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(Palvo::Codec::Lf));
    Progress progress(showProgress);
    return stream(
        decoder.get(),
        [](Palvo::Decoder *d, const char *&in, const char *inEnd, char *&out, const char *outEnd) {
            return d->decode(in, inEnd, out, outEnd);
        },
        progress);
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
