// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo: runs the library's capabilities on files and streams.
#include "command.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cerrno>
#include <cstring>

namespace {

// Turns the program's arguments into one subcommand call and an exit status. main() hands the raw
// bytes to run(), which keeps them in step with their decoded text, consumes leading --verbose
// options, answers help and version requests itself and passes the rest to the matching entry of
// this table. The same table supplies the help text and the names listed for an unknown command,
// so an entry here makes a command known to all three. After run() returns, main() flushes
// standard output, which can still turn a success into a failure.
const Command commands[] = {
    {"encode",
     "encode CODEC [--crlf] [--progress] [FILE...]\n"
     "    Encode the FILEs one after another (none or \"-\": standard input) with\n"
     "    a transfer codec to standard output.\n"
     "    --crlf        write line breaks as CR LF instead of LF\n"
     "    --progress    show bytes done and rate on stderr (on a terminal: anyway\n"
     "                  for input over 100 MiB)\n"
     "    Example: palvo encode base64 < photo.jpg > photo.b64",
     runEncode},
    {"decode",
     "decode CODEC [--strict] [--progress] [FILE...]\n"
     "    Decode the FILEs (as for encode) with a transfer codec to standard output.\n"
     "    --strict      base64: fail at the first byte that is not Base64 (the\n"
     "                  alphabet, CR, LF, \"=\" padding at the end), naming its offset\n"
     "    --progress    as for encode\n"
     "    Example: palvo decode quoted-printable < body.qp > body.txt",
     runDecode},
    {"base45-decode",
     "base45-decode\n"
     "    Decode Base45 (RFC 9285) from standard input.\n"
     "    Example: printf '%%69 VD92EX0' | palvo base45-decode",
     runBase45Decode},
    {"charsets",
     "charsets\n"
     "    List the encoding catalogue by script, with the codec of each name.\n"
     "    Example: palvo charsets",
     runCharsets},
    {"charset",
     "charset NAME\n"
     "    Show the text codec a charset name resolves to, and how.\n"
     "    Example: palvo charset latin1",
     runCharset},
    {"entities",
     "entities\n"
     "    Resolve HTML character references in standard input.\n"
     "    Example: echo 'caf&eacute; &amp; cr&#232;me' | palvo entities",
     runEntities},
    {"header",
     "header decode [--default-charset CS] [--ignore-declared] [--show-charset]\n"
     "header decode --fields [--default-charset CS] [--ignore-declared]\n"
     "header encode --charset CS [--fold FIELD]\n"
     "header params\n"
     "    Decode or encode RFC 2047 header values, one per line; decode the\n"
     "    RFC 2231 parameters of Content-Type or Content-Disposition bodies.\n"
     "    --default-charset CS  for words without a known charset (default UTF-8)\n"
     "    --ignore-declared     use the default charset for every word\n"
     "    --show-charset        print the charset used and a tab first\n"
     "    --fields              read a header block up to its first empty line,\n"
     "                          one \"Name: value\" line per (folded) field\n"
     "    --charset CS          the charset to encode in (required; one that\n"
     "                          \"palvo charset CS\" resolves)\n"
     "    --fold FIELD          fold for the field FIELD, printing its body\n"
     "                          only, with LF line breaks\n"
     "    Example: echo '=?utf-8?q?Gr=C3=BC=C3=9Fe?=' | palvo header decode\n"
     "    Example: echo 'Gr\xc3\xbc\xc3\x9f"
     "e' | palvo header encode --charset utf-8\n"
     "    Example: echo \"attachment; filename*=utf-8''na%C3%AFve.txt\" | palvo header params",
     runHeader},
    {"address",
     "address split | check [--list | --simple] [ADDRESS...] | normalize [--encode-idn]\n"
     "    E-mail addresses from the arguments, or one list per line of input:\n"
     "    split a list, check addresses, or normalise a list for display.\n"
     "    --list        check a whole address list\n"
     "    --simple      check a bare addr-spec with the simple rules\n"
     "    --encode-idn  normalise for sending: domains to ACE (xn--)\n"
     "    Example: palvo address check 'Ann Lee <ann@example.org>'",
     runAddress},
    {"mailto",
     "mailto encode|decode [TEXT...]\n"
     "    Make mailto URLs from mailboxes, or read them back; from the\n"
     "    arguments or one per line of input.\n"
     "    Example: palvo mailto encode 'J\xc3\xb6rg <joerg@example.org>'",
     runMailto},
    {"detect",
     "detect [--group NAME] [--format=line|json|name] [--candidates[=N]]\n"
     "       [--show-confidence] [-r] [--convert [--force] [--progress]] [FILE...]\n"
     "    Guess each FILE's encoding (none or \"-\": standard input); prints\n"
     "    FILE, ENCODING and found|rejected|undecided (undecided: ENCODING is\n"
     "    the best guess), separated by tabs. Input with NUL bytes that is not\n"
     "    UTF-16 or UTF-32 is \"binary\" (rejected), an empty one \"empty\"\n"
     "    (undecided); pure 7-bit text stays UTF-8. A FILE with a control\n"
     "    character, \\ or \" is written in C quotes (\"a\\tb\"), as\n"
     "    ls --quoting-style=c writes it.\n"
     "    --group NAME        the language group to probe (see below)\n"
     "    --format=FORMAT     line (the default), name (the encoding alone) or\n"
     "                        json: one object a line with file, encoding, state,\n"
     "                        confidence, language (BCP 47 or null), bom, binary,\n"
     "                        ascii (true for pure 7-bit text) and candidates; a\n"
     "                        file name that is not UTF-8 has U+FFFD in file and\n"
     "                        its bytes in file_hex\n"
     "    --candidates[=N]    add up to N (1-20, default 3) likely encodings, as\n"
     "                        ENCODING:CONFIDENCE fields in line form\n"
     "    --show-confidence   add the confidence, 0.00-1.00\n"
     "    -r, --recursive     walk directories (symbolic links inside are not\n"
     "                        followed); unreadable entries are counted and fail\n"
     "    --convert           write one input as UTF-8; the line goes to stderr;\n"
     "                        refuses binary input and a mere fallback guess\n"
     "                        (confidence 0.20 or less), as convert does\n"
     "    --force             with --convert: convert those as well\n"
     "    --progress          with --convert: as for encode\n"
     "    Example: palvo detect --format=json --candidates -r mail/\n"
     "    Example: palvo detect --convert letter.txt > letter.utf-8.txt",
     runDetect},
    {"convert",
     "convert [--from=ENC|auto] [--to=ENC] [--group=NAME] [--bom|--no-bom]\n"
     "        [--replace] [--force] [--output=FILE] [--progress] [FILE]\n"
     "    Convert FILE (none or \"-\": standard input) from one encoding to\n"
     "    another, as iconv does; names as \"palvo charset NAME\" resolves them.\n"
     "    --from=ENC          the input's encoding; auto (the default) detects it,\n"
     "                        and refuses binary input and a mere fallback guess\n"
     "                        (confidence 0.20 or less); an unsure guess is\n"
     "                        converted with a note on stderr\n"
     "    --to=ENC            the output's encoding (default UTF-8)\n"
     "    --group=NAME        with auto: the language group to probe\n"
     "    --bom, --no-bom     write a byte-order mark first, or not (the default)\n"
     "    --replace           write the target's replacement for characters it\n"
     "                        cannot hold and U+FFFD for invalid input, instead\n"
     "                        of failing at the first, named with its byte offset\n"
     "    --force             with auto: convert binary input and mere guesses\n"
     "    --output=FILE       write FILE whole or not at all (standard output\n"
     "                        keeps what was written before a failure)\n"
     "    --progress          as for encode\n"
     "    Example: palvo convert --from=windows-1251 --to=koi8-r --output=out.txt in.txt\n"
     "    Example: palvo convert --output=letter.utf-8.txt letter.txt",
     runConvert},
};

// Ends in a line feed, and the format in printHelp() adds another, which makes the blank line
// before "Commands:".
const char globalOptions[]
    = "Options:\n"
      "  -h, --help       show this help; palvo COMMAND --help for one command\n"
      "  --version        show the version\n"
      "  --verbose        show every library warning (before COMMAND); else each\n"
      "                   distinct warning shows 10 times and the rest are counted\n";

void print(std::FILE *to, const QString &text)
{
    // The text leaves in the locale's charset, so a character which that charset lacks is not
    // printed as written.
    writeTo(to, text.toLocal8Bit());
}

// Prints a usage text with "  palvo " before each line that does not start with a space. "header"
// has four such lines and gets four prefixes, while the second line of "detect" is indented and
// passes as a continuation. An empty line inside a usage text would get the prefix too, so the
// texts hold none.
void printCommand(std::FILE *to, const Command &command)
{
    // The first lines are the forms of the command; each gets the prefix.
    const QStringList lines = QString::fromUtf8(command.usage).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        print(to,
              (line.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral("  palvo ")) + line
                  + QLatin1Char('\n'));
}

const char codecHelp[]
    = "Codecs: base64, quoted-printable, b, q, x-zemb-rfc2231, x-uuencode (decode only)\n";

void printGroups(std::FILE *to)
{
    print(to,
          QStringLiteral("Detection groups (detect --group, any case; Universal by default):\n")
              + detectGroupHelp() + QLatin1Char('\n'));
}

// Closes the full help with what is not tied to a single command: codecs, detection groups and
// exit statuses. The statuses repeat the values of ExitStatus in words, so a change there has to
// be made here as well.
void printTrailer(std::FILE *to)
{
    std::fprintf(to, "%s", codecHelp);
    printGroups(to);
    // This text is itself the format string, so a percent sign added to it would have to be
    // doubled.
    std::fprintf(to,
                 "Exit status: 0 success, 1 failure or I/O error, 2 usage error; detect\n"
                 "fails when an input is rejected.\n");
}

// "palvo COMMAND --help": the command's block and the choices it refers to.
void printCommandHelp(const Command &command)
{
    std::printf("Usage:\n");
    // printf() and printCommand() both write through stdio's stdout, so their output keeps its
    // order.
    printCommand(stdout, command);
    // As a QByteArray the name is compared by content; == between two char pointers would compare
    // addresses.
    const QByteArray name(command.name);
    if (name == "encode" || name == "decode") {
        std::printf("\n%s", codecHelp);
    } else if (name == "detect" || name == "convert") {
        std::printf("\n");
        printGroups(stdout);
    }
}

// Prints the whole help to stdout when the user asked for it, or to stderr when run() found no
// command.
void printHelp(std::FILE *to)
{
    std::fprintf(to,
                 "Usage: palvo [--verbose] COMMAND [ARGS...]\n\n"
                 "Runs the Palvo library on files and streams: mail transfer encodings,\n"
                 "RFC 2047 header values, charsets, e-mail addresses and encoding\n"
                 "detection.\n\n%s\nCommands:\n",
                 globalOptions);
    for (const Command &command : commands) {
        printCommand(to, command);
        std::fputc('\n', to);
    }
    printTrailer(to);
}

// --help or -h among a command's arguments, before a "--" that ends options.
bool asksForHelp(const QStringList &args)
{
    // The first match decides: "base64 --help" asks for help, but "base64 -- --help" does not, so
    // a file of that name can still be given.
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return true;
    }
    return false;
}

// Looks for an exact, case-sensitive match. The result points into the static table, so it stays
// valid and nobody frees it; it is null for an unknown name, which callers must check before use.
const Command *findCommand(const QString &name)
{
    for (const Command &command : commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

int unknownCommand(const QString &name)
{
    QStringList names;
    for (const Command &command : commands)
        names << QLatin1String(command.name);
    // Both values go in with one arg() call. In chained calls, a "%2" typed by the user as part of
    // the name would be taken for a placeholder.
    return fail(ExitUsage,
                QStringLiteral("unknown command \"%1\"; valid commands: %2")
                    .arg(name, names.join(QLatin1String(", "))));
}

// Runs the command that @p argBytes (argv after the program name) name.
int run(QByteArrayList argBytes)
{
    // Decoded one for one from argBytes, so the same index means the same argument in both lists.
    // Commands rely on this when they open a file by its bytes.
    QStringList args;
    for (const QByteArray &arg : qAsConst(argBytes))
        args << QString::fromLocal8Bit(arg.constData(), arg.size());
    // Removes the first argument from both lists and returns its text. Taking it from args alone
    // would shift the indexes, and a command would then open the wrong file name. Both lists must
    // be non-empty, which each caller has checked.
    const auto takeFirst = [&] {
        argBytes.removeFirst();
        return args.takeFirst();
    };
    bool verbose = false;
    // Repeating the option does no harm, but only those before the command are consumed; a later
    // "--verbose" reaches the command as an ordinary argument.
    while (!args.isEmpty() && args.first() == QLatin1String("--verbose")) {
        takeFirst();
        verbose = true;
    }
    // Comes after the loop because it needs the final value of verbose, and before the first
    // return, so that reportRepeatedWarnings() in main() has a matching install on every path.
    installWarningFilter(verbose);
    if (args.isEmpty()) {
        // A missing command is a usage error, so the help goes to stderr and a pipe reading stdout
        // gets nothing.
        printHelp(stderr);
        return ExitUsage;
    }
    // From here on both lists hold just what follows the command's name, as CommandFunction
    // expects.
    const QString name = takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printHelp(stdout);
        return ExitOk;
    }
    if (name == QLatin1String("--version")) {
        // PALVO_VERSION must be a string literal for the three pieces to join at compile time. The
        // result is a format string, so the version may not hold a percent sign.
        std::printf("palvo " PALVO_VERSION "\n");
        return ExitOk;
    }
    if (name == QLatin1String("help")) {
        if (args.isEmpty()) {
            printHelp(stdout);
            return ExitOk;
        }
        // "palvo help convert" prints the same as "palvo convert --help". Arguments after the
        // first are ignored, and "help" itself is not in the table, so "palvo help help" ends as
        // an unknown command.
        const Command *command = findCommand(args.first());
        if (!command)
            return unknownCommand(args.first());
        printCommandHelp(*command);
        return ExitOk;
    }
    // Must follow the tests for --help, -h and --version, which also start with a dash. A lone "-"
    // ends here too, since standard input can be named only after a command.
    if (name.startsWith(QLatin1Char('-')))
        return fail(ExitUsage,
                    QStringLiteral("unknown option \"%1\"; valid options: --help, -h, "
                                   "--version, --verbose (before the command)")
                        .arg(name));
    const Command *command = findCommand(name);
    if (!command)
        return unknownCommand(name);
    // Checked before the command runs, so "palvo decode base64 --help" prints help without waiting
    // for input, and no command has to handle the option itself.
    if (asksForHelp(args)) {
        printCommandHelp(*command);
        return ExitOk;
    }
    return command->run(args, argBytes);
}

} // namespace

int main(int argc, char **argv)
{
    // Constructed before the arguments are decoded: on Unix, Qt sets up the system locale here,
    // and the fromLocal8Bit() calls in run() depend on it.
    QCoreApplication app(argc, argv);
    // argc and argv as QCoreApplication left them, the arguments() of Qt.
    QByteArrayList argBytes;
    for (int i = 1; i < argc; ++i)
        argBytes << QByteArray(argv[i]);
    int status = run(argBytes);
    // Most output sits in stdio's buffer until here, so this is where a
    // full disk shows.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Saved at once, because building and printing the message may change errno.
        const int error = errno;
        // A status other than success is kept, so a usage error still exits with 2 and is not
        // replaced by the write failure.
        if (status == ExitOk)
            status = fail(ExitFailure,
                          QStringLiteral("cannot write to standard output: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    // Called after the command and the flush, so the counts cover the whole run and come last on
    // stderr.
    reportRepeatedWarnings();
    return status;
}
