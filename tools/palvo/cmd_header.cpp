// palvo header: RFC 2047 encoded-words in header values, one per line.
#include "command.h"

#include <palvo/codecs.h>

#include <QtCore/QString>

namespace {

// Converts header values from standard input line by line, either decoding encoded-words to UTF-8
// text or encoding UTF-8 text with a given charset. runHeader() picks the direction from the first
// argument and passes on the rest. Both directions parse all their options before the first read,
// so a usage error consumes no input. A failed write ends the loop at once, and a read error is
// looked for after it.
const char encodeUsage[] = "usage: palvo header encode --charset CS";

// The line goes to the decoder as raw bytes, not through QString first. CR and LF are replaced one
// by one, so a decoded CR LF leaves two spaces.
int runHeaderDecode(const QStringList &args)
{
    QByteArray defaultCharset("UTF-8");
    Palvo::CharsetOption option = Palvo::PreferDeclaredCharset;
    bool showCharset = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--default-charset")) {
            // Keeps args.at(++i) in range. Whatever follows is taken as the value, even if it
            // looks like an option; a repeated option overrides the earlier one.
            if (i + 1 == args.size())
                return missingValue("header decode", arg);
            defaultCharset = args.at(++i).toLatin1();
        } else if (arg == QLatin1String("--ignore-declared")) {
            option = Palvo::IgnoreDeclaredCharset;
        } else if (arg == QLatin1String("--show-charset")) {
            showCharset = true;
        } else {
            // Plain words end up here too, since the values come from standard input.
            return fail(ExitUsage,
                        QStringLiteral("header decode: unknown option \"%1\"; valid options: "
                                       "--default-charset CS, --ignore-declared, --show-charset")
                            .arg(arg));
        }
    }

    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        // Declared inside the loop so that no line shows the charset of the one before.
        QByteArray usedCharset;
        QByteArray text
            = Palvo::decodeRFC2047String(line, &usedCharset, defaultCharset, option).toUtf8();
        // Decoded words may hold line breaks; one output line per input
        // line matters more to scripts than those breaks.
        text.replace('\r', ' ').replace('\n', ' ');
        QByteArray out;
        if (showCharset)
            out = usedCharset + '\t';
        out += text;
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    if (reader.error())
        return fail(ExitFailure, QStringLiteral("cannot read standard input"));
    return ExitOk;
}

int runHeaderEncode(const QStringList &args)
{
    QByteArray charset;
    // Tells a missing option from an empty value: --charset "" passes the check below.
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

    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        // Input is read as UTF-8 whatever the charset option says; malformed bytes become U+FFFD
        // before encoding.
        QByteArray out = Palvo::encodeRFC2047String(QString::fromUtf8(line), charset);
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    if (reader.error())
        return fail(ExitFailure, QStringLiteral("cannot read standard input"));
    return ExitOk;
}

} // namespace

int runHeader(const QStringList &args)
{
    if (!args.isEmpty() && args.first() == QLatin1String("decode"))
        return runHeaderDecode(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("encode"))
        return runHeaderEncode(args.mid(1));
    // Handles both a missing and an unknown action. The isEmpty() tests above keep first() off an
    // empty list.
    return badAction("header", args, {"decode", "encode"});
}
