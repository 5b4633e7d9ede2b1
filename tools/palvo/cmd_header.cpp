// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo header: RFC 2047 encoded-words in header values, one per line or
// one per field of a header block, and the parameters of MIME fields.
#include "command.h"

#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QString>

namespace {

const char encodeUsage[] = "usage: palvo header encode --charset CS [--fold FIELD]";

// Puts out one finished output line; false means standard output failed, which the callers turn
// into ExitFailure at once.
bool writeLine(const QByteArray &bytes)
{
    return writeOut(bytes + '\n');
}

// "Name: decoded value" for one unfolded field of a header block.
QByteArray decodedField(const QByteArray &field, const QByteArray &defaultCharset,
                        Palvo::CharsetOption option)
{
    // Only the first colon splits name from body, so "Subject: Re: x" has its colon at 7 and the
    // body keeps "Re: x". A line without a colon is decoded whole and gets no name in front.
    const int colon = field.indexOf(':');
    QByteArray body = colon < 0 ? field : field.mid(colon + 1);
    // Leading spaces and tabs go because the return line puts back exactly one space; blanks at
    // the end of the body are kept. A field with an empty body comes out as "Name: ".
    int start = 0;
    while (start < body.size() && (body.at(start) == ' ' || body.at(start) == '\t'))
        ++start;
    body.remove(0, start);
    // Line breaks are removed after decoding, not before: an encoded word can carry one that shows
    // up only once decoded, and it would split the field over two output lines.
    const QByteArray text = withoutLineBreaks(
        Palvo::decodeRFC2047String(body, nullptr, defaultCharset, option).toUtf8());
    return colon < 0 ? text : field.left(colon).trimmed() + ": " + text;
}

// A header block: each field with its continuation lines is one output
// line; the first empty line ends the block.
int decodeFields(const QByteArray &defaultCharset, Palvo::CharsetOption option)
{
    // A field is known to be complete only when the next line does not continue it, so the loop
    // holds one field back and writes it when its successor, the empty line or the end of input
    // arrives.
    LineReader reader;
    QByteArray line;
    QByteArray field;
    bool haveField = false;
    while (reader.next(line)) {
        // This test also guards the at(0) calls below, which need a non-empty line. Leaving the
        // loop here still reaches the write of the held field.
        if (line.isEmpty())
            break;
        // Without a held field there is nothing to continue, so an indented first line starts a
        // field of its own.
        if (haveField && (line.at(0) == ' ' || line.at(0) == '\t')) {
            field += line; // unfolding keeps the space or tab
            continue;
        }
        if (haveField && !writeLine(decodedField(field, defaultCharset, option)))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
        field = line;
        haveField = true;
    }
    // Checked before the held field is written: after a read error that field may be cut short, so
    // it is dropped. Fields already written stay written.
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    if (haveField && !writeLine(decodedField(field, defaultCharset, option)))
        return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    return ExitOk;
}

// Without --fields each input line is decoded by itself, so an indented continuation line gives
// its own output line instead of joining the one before.
int runHeaderDecode(const QStringList &args)
{
    QByteArray defaultCharset("UTF-8");
    Palvo::CharsetOption option = Palvo::PreferDeclaredCharset;
    bool showCharset = false;
    bool fields = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString value;
        bool missing = false;
        // An option given without its value still enters this branch, with missing set, and so
        // gets its own message instead of "unknown option".
        if (takeOptionValue(args, {}, i, "--default-charset", value, nullptr, missing)) {
            if (missing)
                return missingValue("header decode", arg);
            defaultCharset = value.toLatin1();
        } else if (arg == QLatin1String("--ignore-declared")) {
            option = Palvo::IgnoreDeclaredCharset;
        } else if (arg == QLatin1String("--show-charset")) {
            showCharset = true;
        } else if (arg == QLatin1String("--fields")) {
            fields = true;
        } else {
            return fail(ExitUsage,
                        QStringLiteral("header decode: unknown option \"%1\"; valid options: "
                                       "--default-charset CS, --ignore-declared, --show-charset, "
                                       "--fields")
                            .arg(arg));
        }
    }
    // Tested after the loop so that the order of the two options does not matter. decodedField()
    // passes nullptr for the used charset, so that path has none to show.
    if (fields && showCharset)
        return fail(ExitUsage,
                    QStringLiteral("header decode: --show-charset works line by line, not with "
                                   "--fields"));
    if (fields)
        return decodeFields(defaultCharset, option);

    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        // Declared inside the loop, so a line never shows the charset left over from the line
        // before.
        QByteArray usedCharset;
        // Decoded words may hold line breaks; one output line per input
        // line matters more to scripts than those breaks.
        const QByteArray text = withoutLineBreaks(
            Palvo::decodeRFC2047String(line, &usedCharset, defaultCharset, option).toUtf8());
        // The charset comes first because the text may hold tabs itself; a script can split at the
        // first tab.
        QByteArray out;
        if (showCharset)
            out = usedCharset + '\t';
        out += text;
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    // next() returns false both at the end of input and on a failure; error() tells them apart.
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    return ExitOk;
}

int runHeaderEncode(const QStringList &args)
{
    QByteArray charset;
    // Kept apart from charset so that leaving the option out differs from giving an empty name,
    // which goes on to the codec lookup.
    bool haveCharset = false;
    QString foldField;
    bool fold = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        QString value;
        bool missing = false;
        if (takeOptionValue(args, {}, i, "--charset", value, nullptr, missing)) {
            if (missing)
                return missingValue("header encode", arg);
            charset = value.toLatin1();
            haveCharset = true;
        } else if (takeOptionValue(args, {}, i, "--fold", value, nullptr, missing)) {
            if (missing)
                return missingValue("header encode", arg);
            foldField = value;
            fold = true;
        } else {
            return fail(ExitUsage,
                        QStringLiteral("header encode: unknown option \"%1\"; valid options: "
                                       "--charset CS, --fold FIELD")
                            .arg(arg));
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

    // Reading starts only after both charset checks, so a wrong name fails before any output is
    // written.
    LineReader reader;
    QByteArray line;
    while (reader.next(line)) {
        // Only the length of FIELD is used, 7 for "Subject"; the name itself never reaches the
        // encoder or the output.
        QByteArray out = fold ? Palvo::encodeRFC2047Header(fromUtf8Bytes(line), charset,
                                                           foldField.size(), Palvo::Codec::Lf)
                              : Palvo::encodeRFC2047String(fromUtf8Bytes(line), charset);
        out += '\n';
        if (!writeOut(out))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    return ExitOk;
}

// Each line, with the continuation lines after it, is a Content-Type or
// Content-Disposition field body; its parameters come out one a line.
int runHeaderParams(const QStringList &args)
{
    if (!args.isEmpty())
        return unexpectedArgument("header params", args.first(), "palvo header params");
    LineReader reader;
    QByteArray line;
    QByteArray field;
    bool haveField = false;
    // Returns false only when a write fails. A body with no semicolon, such as "text/plain", has
    // no parameters: it prints nothing and counts as success.
    const auto printParameters = [](const QByteArray &body) {
        const int semicolon = body.indexOf(';');
        if (semicolon < 0)
            return true;
        // What stands before the first semicolon is dropped: "attachment; filename=a.txt" has it
        // at 10, so " filename=a.txt" is decoded. RFC 2231 can split one value over several
        // parameters, which is why the continuation lines are joined before this call.
        const auto parameters = Palvo::decodeRFC2231Parameters(body.mid(semicolon + 1));
        for (const auto &parameter : parameters) {
            if (!writeLine(parameter.first + '=' + withoutLineBreaks(parameter.second.toUtf8())))
                return false;
        }
        return true;
    };
    while (reader.next(line)) {
        // An empty line does not end the input here, unlike in decodeFields(). It closes the held
        // field and becomes an empty one that prints nothing, so bodies separated by blank lines
        // all get read.
        if (haveField && !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t')) {
            field += line;
            continue;
        }
        if (haveField && !printParameters(field))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
        field = line;
        haveField = true;
    }
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    if (haveField && !printParameters(field))
        return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    return ExitOk;
}

} // namespace

// The first argument picks the action and mid(1) hands on the rest. With no arguments none of the
// tests match, and badAction() reports the choices.
int runHeader(const QStringList &args, const QByteArrayList &)
{
    if (!args.isEmpty() && args.first() == QLatin1String("decode"))
        return runHeaderDecode(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("encode"))
        return runHeaderEncode(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("params"))
        return runHeaderParams(args.mid(1));
    return badAction("header", args, {"decode", "encode", "params"});
}
