// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo charsets | charset NAME | entities
#include "command.h"

#include <palvo/tevcharsets.h>

// Only the lookup itself knows which of its steps matched; the private
// object, an exported class, reports it.
#include "../../src/charsets/tevcharsets_p.h"

#include <QtCore/QString>
#include <QTextCodec>

namespace {

// Shows how charset names and entities are resolved. One command lists the encodings by script
// with the Qt codec found for each, another reports which codec a single name gets and by which
// lookup step, and a third copies standard input with its entities resolved. For the report,
// lookupCodec hands back the step it took through a pointer, and routeText puts it into words. A
// failed write ends each command with ExitFailure.
QString routeText(TevCharsetsPrivate::Route route)
{
    // There is no default label, so that compilers can warn of a Route value without a text. None
    // leaves the switch for the return after it.
    switch (route) {
    case TevCharsetsPrivate::Route::None:
        break;
    case TevCharsetsPrivate::Route::Cache:
        return QStringLiteral("cache");
    case TevCharsetsPrivate::Route::Locale:
        return QStringLiteral("the locale's codec (empty name)");
    case TevCharsetsPrivate::Route::AsciiCodec:
        return QStringLiteral("the built-in US-ASCII codec");
    case TevCharsetsPrivate::Route::QtUnchanged:
        return QStringLiteral("Qt, name unchanged");
    case TevCharsetsPrivate::Route::QtStripped:
        return QStringLiteral("Qt, after stripping \"_charset\" or \"x-\"");
    case TevCharsetsPrivate::Route::AliasTable:
        return QStringLiteral("alias table");
    case TevCharsetsPrivate::Route::SubstituteTable:
        return QStringLiteral("substitute table");
    }
    return QStringLiteral("none");
}

bool writeLine(const QString &text)
{
    return writeOut(text.toUtf8() + '\n');
}

} // namespace

int runCharsets(const QStringList &args, const QByteArrayList &)
{
    if (!args.isEmpty())
        return unexpectedArgument("charsets", args.first(), "palvo charsets");
    TevCharsets *charsets = TevCharsets::charsets();
    const QList<QStringList> groups = charsets->encodingsByScript();
    bool ok = true;
    for (const QStringList &group : groups) {
        // The first entry of a group is its heading and the encodings start at index 1, so a group
        // must not be empty. Once a write fails, ok stays false and the && skips later writes; the
        // error is printed once, at the end.
        ok = ok && writeLine(group.first());
        for (int i = 1; i < group.size(); ++i) {
            const QTextCodec *codec = charsets->codecForNameOrNull(group.at(i).toLatin1());
            const QString qtName = codec ? QString::fromLatin1(codec->name())
                                         : QStringLiteral("(no codec in this Qt)");
            // The width -16 pads on the right: "koi8-r" gets ten spaces, then the one in the
            // format, so the codec names line up. A longer name is not cut and shifts its codec
            // name.
            ok = ok && writeLine(QStringLiteral("  %1 %2").arg(group.at(i), -16).arg(qtName));
        }
    }
    return ok ? ExitOk : fail(ExitFailure, QStringLiteral("cannot write to standard output"));
}

int runCharset(const QStringList &args, const QByteArrayList &)
{
    if (args.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("charset: missing charset name; usage: palvo charset NAME"));
    if (args.size() > 1)
        return unexpectedArgument("charset", args.at(1), "palvo charset NAME");
    const QString name = args.first();
    TevCharsetsPrivate *d = TevCharsetsPrivate::get(TevCharsets::charsets());

    TevCharsetsPrivate::Route route = TevCharsetsPrivate::Route::None;
    // Runs before the shortcut test because that branch also reports what the lookup alone would
    // give.
    QTextCodec *lookedUp = d->lookupCodec(name.toLatin1(), &route);
    QString report;
    // Follows the answer of codecForName(), not just the lookup, so the shortcut branch overwrites
    // it.
    bool found = lookedUp;
    // The comparison is case-sensitive: "GBK" takes the ordinary branch.
    if (name == QLatin1String("gb2312") || name == QLatin1String("gbk")) {
        // codecForName() answers these before any lookup.
        QTextCodec *codec = QTextCodec::codecForName("gb18030");
        found = codec;
        report
            = QStringLiteral("codec: %1\nroute: the \"gb2312\"/\"gbk\" shortcut of codecForName\n")
                  .arg(codec ? QString::fromLatin1(codec->name()) : QStringLiteral("none"));
        if (lookedUp)
            report += QStringLiteral("without the shortcut: %1 (%2)\n")
                          .arg(QString::fromLatin1(lookedUp->name()), routeText(route));
    } else if (lookedUp) {
        report = QStringLiteral("codec: %1\nroute: %2\n")
                     .arg(QString::fromLatin1(lookedUp->name()), routeText(route));
    }
    // Tested before any output, so a name without a codec prints the error and no report.
    if (!found)
        return fail(ExitFailure, QStringLiteral("no codec for \"%1\"").arg(name));
    if (!writeOut(report.toUtf8()))
        return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    return ExitOk;
}

int runEntities(const QStringList &args, const QByteArrayList &)
{
    if (!args.isEmpty())
        return unexpectedArgument("entities", args.first(), "palvo entities < FILE");
    // Line by line, as UTF-8: a reference never spans lines here.
    LineReader reader;
    QByteArray line;
    // Line ends come out as LF: "a\r\n" is written as "a\n", and a last line without a line end
    // gains one.
    while (reader.next(line)) {
        if (!writeLine(TevCharsets::resolveEntities(fromUtf8Bytes(line))))
            return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    }
    // The loop also stops on a reader error; without this test, input cut short would end in
    // ExitOk. The lines before it are already written.
    if (reader.error())
        return fail(ExitFailure, reader.errorString());
    return ExitOk;
}
