// palvo: runs the library's capabilities on files and streams.
#include "command.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstring>

namespace {

const Command commands[] = {
    {"encode", "encode CODEC [--crlf]    encode standard input with a transfer codec", runEncode},
    {"decode", "decode CODEC             decode standard input with a transfer codec", runDecode},
    {"base45-decode", "base45-decode            decode Base45 (RFC 9285) from standard input",
     runBase45Decode},
    {"charsets", "charsets                 list the encoding catalogue by script", runCharsets},
    {"charset", "charset NAME             show the text codec a charset name resolves to",
     runCharset},
    {"entities", "entities                 resolve HTML character references in standard input",
     runEntities},
    {"header",
     "header decode [--default-charset CS] [--ignore-declared] [--show-charset]\n"
     "  header encode --charset CS\n"
     "                           RFC 2047 header values, one per line",
     runHeader},
    {"address",
     "address split | check [--list | --simple] [ADDRESS...] | normalize "
     "[--encode-idn]\n"
     "                           e-mail addresses, one list per line",
     runAddress},
    {"mailto",
     "mailto encode|decode [TEXT...]\n"
     "                           mailto URLs from arguments or lines",
     runMailto},
    {"detect",
     "detect [--group NAME] [--show-confidence] [--convert] [FILE...]\n"
     "                           guess each FILE's encoding (none or \"-\": stdin);\n"
     "                           prints FILE, ENCODING, found|rejected|undecided\n"
     "                           (undecided: ENCODING is the best guess) and with\n"
     "                           --show-confidence 0.00-1.00, separated by tabs;\n"
     "                           --convert: one input to UTF-8, the line on stderr",
     runDetect},
};

void printHelp(std::FILE *to)
{
    std::fprintf(to, "Usage: palvo COMMAND [ARGS...]\n\nCommands:\n");
    for (const Command &command : commands)
        std::fprintf(to, "  %s\n", command.usage);
    std::fprintf(to,
                 "\nCodecs: base64, quoted-printable, b, q, x-zemb-rfc2231, x-uuencode\n"
                 "Detection groups (detect --group, any case; Universal by default):\n%s\n"
                 "Exit status: 0 success, 1 failure or I/O error, 2 usage error; detect\n"
                 "fails when an input is rejected.\n",
                 detectGroupHelp().toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(stderr);
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        printHelp(stdout);
        return ExitOk;
    }
    for (const Command &command : commands) {
        if (name == QLatin1String(command.name))
            return command.run(args);
    }
    QStringList names;
    for (const Command &command : commands)
        names << QLatin1String(command.name);
    return fail(ExitUsage,
                QStringLiteral("unknown command \"%1\"; valid commands: %2")
                    .arg(name, names.join(QLatin1String(", "))));
}
