// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo address split | check [--list | --simple] [ADDRESS...] | normalize [--encode-idn]
// palvo mailto encode|decode [TEXT...]
#include "command.h"

#include <palvo/tevemailaddress.h>

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

namespace {

// Runs the address and mailto commands: the subcommand word picks a library call, and forEachInput
// feeds it either the arguments or standard input line by line. Each handler prints its result and
// returns whether the input passed; a failed write goes into a writeFailed flag that the caller
// owns and forEachInput reads by reference. The exit status combines the two, so check can fail
// over the content of an input, while the other subcommands fail only on usage, reading or
// writing.
const char *const parseResultNames[] = {
    "Valid",           "EmptyInput",         "TrailingEscape",    "ParenthesisMismatch",
    "NoDomain",        "AngleNotClosed",     "StrayClosingAngle", "SeveralAtSigns",
    "StrayComma",      "NoAtSign",           "NoLocalPart",       "QuoteNotClosed",
    "NoActualAddress", "ForbiddenCharacter", "BadDisplayName",    "MissingDot",
};
// A parse result is used as the index, so the names must stand in the order of the enum values.
// The assertion compares the count alone: 16 names require MissingDot to be 15, but two swapped
// names would still compile.
static_assert(sizeof(parseResultNames) / sizeof(parseResultNames[0])
                  == TevEmailAddress::MissingDot + 1,
              "one name per EmailParseResult value");

// Addresses, decoded names and messages may hold line breaks; each value
// printed keeps to one line.
bool writeLine(const QString &text)
{
    // Breaks are removed before the final '\n' is added; the other way round the line end itself
    // would be lost.
    return writeOut(withoutLineBreaks(text.toUtf8()) + '\n');
}

// Runs handle on each argument, or on each line of standard input when
// there are none. handle returns false when the input failed its check;
// writeFailed is set when output could not be written.
int forEachInput(const QStringList &inputs, const std::function<bool(const QString &)> &handle,
                 const bool &writeFailed)
{
    bool allPassed = true;
    if (!inputs.isEmpty()) {
        for (const QString &input : inputs) {
            // handle stands first in the && so that it runs even after an input has failed: of a
            // bad and then a good address both are reported, and the status is still ExitFailure.
            allPassed = handle(input) && allPassed;
            if (writeFailed)
                break;
        }
    } else {
        LineReader reader;
        QByteArray line;
        // writeFailed is tested before next(), so no further line is read once output has failed.
        // An empty line is an input too: "a\n\nb" calls handle three times, the second time with
        // an empty string.
        while (!writeFailed && reader.next(line))
            allPassed = handle(fromUtf8Bytes(line)) && allPassed;
        // next() returns false both at the end and on an error, so the two are told apart here.
        // Lines before the error have already been handled and printed.
        if (reader.error())
            return fail(ExitFailure, reader.errorString());
    }
    if (writeFailed)
        return fail(ExitFailure, QStringLiteral("cannot write to standard output"));
    return allPassed ? ExitOk : ExitFailure;
}

// Takes at most one mode option, and only as the first argument. "--list --simple" is therefore a
// usage error, and "--list" alone reads lists from standard input, since removing it leaves no
// arguments.
int runCheck(QStringList args)
{
    enum class Mode { Single, List, Simple } mode = Mode::Single;
    if (!args.isEmpty() && args.first() == QLatin1String("--list")) {
        mode = Mode::List;
        args.removeFirst();
    } else if (!args.isEmpty() && args.first() == QLatin1String("--simple")) {
        mode = Mode::Simple;
        args.removeFirst();
    }
    // One "--" is dropped and what follows it is not examined as an option: "check -- --joe"
    // checks "--joe".
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();
    else if (!args.isEmpty() && args.first().startsWith(QLatin1String("--")))
        return fail(ExitUsage,
                    QStringLiteral("address check: unknown option \"%1\"; valid options: "
                                   "--list, --simple (then \"--\" before an address that "
                                   "starts with \"--\")")
                        .arg(args.first()));

    // The handler captures this flag by reference and forEachInput takes it by reference; a copy
    // in either place would hide a failed write from the loop.
    bool writeFailed = false;
    return forEachInput(
        args,
        [mode, &writeFailed](const QString &input) {
            if (mode == Mode::Simple) {
                const bool valid = TevEmailAddress::isValidSimpleAddress(input);
                const QString text = valid
                    ? QStringLiteral("valid")
                    : QLatin1String("invalid: ") + TevEmailAddress::simpleEmailAddressErrorMsg();
                writeFailed = writeFailed || !writeLine(text);
                return valid;
            }
            QString badAddress;
            const TevEmailAddress::EmailParseResult result = mode == Mode::List
                ? TevEmailAddress::isValidAddressList(input, badAddress)
                : TevEmailAddress::isValidAddress(input);
            QString text = QLatin1String(parseResultNames[result]);
            // Only a failed list names the entry at fault, as filled in by isValidAddressList:
            // NoDomain with "joe" gives NoDomain ("joe") before the colon and the message.
            if (mode == Mode::List && result != TevEmailAddress::Valid)
                text += QStringLiteral(" (\"%1\")").arg(badAddress);
            text += QLatin1String(": ") + TevEmailAddress::emailParseResultToString(result);
            writeFailed = writeFailed || !writeLine(text);
            return result == TevEmailAddress::Valid;
        },
        writeFailed);
}

// Arguments are refused, so args reaches forEachInput empty and selects standard input. The
// handler returns true for any line, which leaves the status to reading and writing alone.
int runSplit(const QStringList &args)
{
    if (!args.isEmpty())
        return unexpectedArgument("address split", args.first(),
                                  "palvo address split < FILE (one list a line)");
    bool writeFailed = false;
    return forEachInput(
        args,
        [&writeFailed](const QString &line) {
            const QStringList addresses = TevEmailAddress::splitAddressList(line);
            // After a failed write the || skips the remaining addresses and keeps the flag set.
            for (const QString &address : addresses)
                writeFailed = writeFailed || !writeLine(address);
            return true;
        },
        writeFailed);
}

int runNormalize(const QStringList &args)
{
    bool encode = false;
    // A lone --encode-idn is the only argument accepted. The error message can use args.at(1)
    // because a first argument of --encode-idn that gets there has at least one more behind it:
    // "--encode-idn x" names "x".
    if (args.size() == 1 && args.first() == QLatin1String("--encode-idn"))
        encode = true;
    else if (!args.isEmpty())
        return fail(
            ExitUsage,
            QStringLiteral("address normalize: unknown option \"%1\"; valid options: "
                           "--encode-idn (once)")
                .arg(args.first() == QLatin1String("--encode-idn") ? args.at(1) : args.first()));
    bool writeFailed = false;
    // The empty list selects standard input; passing args instead would make "--encode-idn" itself
    // the text to normalize.
    return forEachInput(
        QStringList(),
        [encode, &writeFailed](const QString &line) {
            const QString normalized = encode
                ? TevEmailAddress::normalizeAddressesAndEncodeIdn(line)
                : TevEmailAddress::normalizeAddressesAndDecodeIdn(line);
            writeFailed = writeFailed || !writeLine(normalized);
            return true;
        },
        writeFailed);
}

} // namespace

int runAddress(const QStringList &args, const QByteArrayList &)
{
    if (args.isEmpty())
        return badAction("address", args, {"split", "check", "normalize"});
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("split"))
        return runSplit(rest);
    if (sub == QLatin1String("check"))
        return runCheck(rest);
    if (sub == QLatin1String("normalize"))
        return runNormalize(rest);
    return badAction("address", args, {"split", "check", "normalize"});
}

int runMailto(const QStringList &args, const QByteArrayList &)
{
    if (args.isEmpty())
        return badAction("mailto", args, {"encode", "decode"});
    const QString sub = args.first();
    QStringList rest = args.mid(1);
    // Dropped once, before the subcommand is looked at: "encode -- --" encodes "--", while "encode
    // --" is left without arguments and reads standard input.
    if (!rest.isEmpty() && rest.first() == QLatin1String("--"))
        rest.removeFirst();
    bool writeFailed = false;
    if (sub == QLatin1String("encode")) {
        return forEachInput(
            rest,
            [&writeFailed](const QString &mailbox) {
                const QUrl url = TevEmailAddress::encodeMailtoUrl(mailbox);
                // toEncoded() yields percent-encoded ASCII, so it needs neither the UTF-8
                // conversion nor the line break removal of writeLine. The decoded mailbox below is
                // plain text again and needs both.
                writeFailed = writeFailed || !writeOut(url.toEncoded() + '\n');
                return true;
            },
            writeFailed);
    }
    if (sub == QLatin1String("decode")) {
        return forEachInput(
            rest,
            [&writeFailed](const QString &text) {
                const QString mailbox = TevEmailAddress::decodeMailtoUrl(QUrl(text));
                writeFailed = writeFailed || !writeLine(mailbox);
                return true;
            },
            writeFailed);
    }
    return badAction("mailto", args, {"encode", "decode"});
}
