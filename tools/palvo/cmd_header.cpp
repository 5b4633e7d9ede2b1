// palvo header: RFC 2047 encoded-words in header values, one per line.
#include "command.h"

#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QString>

namespace {

const char encodeUsage[] = "usage: palvo header encode --charset CS";

int runHeaderDecode(const QStringList &args)
{
    QByteArray defaultCharset("UTF-8");
    Palvo::CharsetOption option = Palvo::PreferDeclaredCharset;
    bool showCharset = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--default-charset")) {
            if (i + 1 == args.size())
                return missingValue("header decode", arg);
            defaultCharset = args.at(++i).toLatin1();
        } else if (arg == QLatin1String("--ignore-declared")) {
            option = Palvo::IgnoreDeclaredCharset;
        } else if (arg == QLatin1String("--show-charset")) {
            showCharset = true;
        } else {
            return fail(ExitUsage,
                        QStringLiteral("header decode: unknown option \"%1\"; valid options: "
                                       "--default-charset CS, --ignore-declared, --show-charset")
                            .arg(arg));
        }
    }

    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        QByteArray usedCharset;
        // Decoded words may hold line breaks; one output line per input
        // line matters more to scripts than those breaks.
        const QByteArray text = withoutLineBreaks(
            Palvo::decodeRFC2047String(line, &usedCharset, defaultCharset, option).toUtf8());
        QByteArray out;
        if (showCharset)
            out = usedCharset + '\t';
        out += text;
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    return ExitOk;
}

int runHeaderEncode(const QStringList &args)
{
    QByteArray charset;
    bool haveCharset = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--charset")) {
            if (i + 1 == args.size())
                return missingValue("header encode", args.at(i));
            charset = args.at(++i).toLatin1();
            haveCharset = true;
        } else {
            return fail(ExitUsage,
                        QStringLiteral("header encode: unknown option \"%1\"; valid options: "
                                       "--charset CS")
                            .arg(args.at(i)));
        }
    }
    if (!haveCharset)
        return fail(ExitUsage,
                    QStringLiteral("header encode: --charset CS is required; %1")
                        .arg(QLatin1String(encodeUsage)));
    // The library would fall back to the locale's charset and label the
    // words with it: not what was asked for.
    if (!TevCharsets::charsets()->codecForNameOrNull(charset))
        return fail(ExitUsage,
                    QStringLiteral("header encode: unknown charset \"%1\", no codec resolves "
                                   "it; see palvo charsets")
                        .arg(QString::fromLatin1(charset.constData(), charset.size())));

    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        QByteArray out = Palvo::encodeRFC2047String(fromUtf8Bytes(line), charset);
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    return ExitOk;
}

} // namespace

int runHeader(const QStringList &args, const QByteArrayList &)
{
    if (!args.isEmpty() && args.first() == QLatin1String("decode"))
        return runHeaderDecode(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("encode"))
        return runHeaderEncode(args.mid(1));
    return badAction("header", args, {"decode", "encode"});
}
