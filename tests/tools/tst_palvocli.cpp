// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The palvo tool's own interface, end to end: help, version, man page,
// usage errors, progress reports, bash completion, and what every command
// shares: whole input lines, one output line each, file names as bytes,
// library warnings and failed output.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The default status of -1 marks a run that gave no exit code: the tool did not start, did not end
// in time or crashed. The tests expect 0, 1 or 2, so such a run fails their status check. Both
// byte arrays stay empty then.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool with @p input on a pipe, or with the file @p inputFile as
// its standard input when that is given; standard output goes to
// @p outputFile when that is given.
Run runPalvo(const QStringList &args, const QByteArray &input = QByteArray(),
             const QString &inputFile = QString(), const QString &outputFile = QString())
{
    QProcess process;
    // An input file replaces the pipe, so nothing is written to the process further down and @p
    // input is ignored.
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    // Redirected output no longer passes through QProcess, so out is empty for such a run and just
    // status and err tell what happened.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(PALVO_TOOL), args);
    Run run;
    if (!process.waitForStarted())
        return run;
    // The channel is closed even when @p input is empty. The tool then sees the end of its input
    // at once; left open, a command that reads standard input would wait until the timeout.
    if (inputFile.isEmpty()) {
        // write() merely queues the bytes. They go out inside waitForFinished(), which collects
        // the tool's output at the same time, so megabytes of input and output cannot block each
        // other on full pipes.
        process.write(input);
        process.closeWriteChannel();
    }
    // The exit code of a crashed process means nothing, hence the look at exitStatus(). On a
    // timeout the process is still running when this returns, and the destructor of QProcess kills
    // it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Kept by hand: commandHelp() makes a row of each name and manPageHasEveryCommandAndOption() looks
// each one up in the man page. A new command gets both checks once it is added here.
const char *const commands[] = {"encode",   "decode", "base45-decode", "charsets", "charset",
                                "entities", "header", "address",       "mailto",   "detect",
                                "convert"};

// Every "--option" word of @p text.
QStringList optionsIn(const QString &text)
{
    // The lookbehind wants neither a word character nor a hyphen before the two hyphens, so "a--b"
    // and "---b" give nothing. A match ends at the first character that cannot be part of an
    // option: "--format=json," gives "--format". A bare "--" has no letter after it and is passed
    // over.
    QStringList options;
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*")).globalMatch(text);
    while (it.hasNext())
        options << it.next().captured();
    // Help texts name the same option in several places; the callers need to look it up just once.
    options.removeDuplicates();
    return options;
}

} // namespace

// Qt Test calls the private slots in the order declared here and runs a test once for each row of
// the slot with its name plus "_data". The slots share no fields, so a test may be moved or run
// alone. Some names state the misbehaviour that the checks rule out: fullStdoutExitsZero() demands
// status 1, and lineCutAtNulByte() demands that the text after the NUL is there.
class TestPalvoCli : public QObject
{
    Q_OBJECT

private slots:
    void commandHelp_data();
    void commandHelp();
    void helpAfterDoubleDashIsData();
    void versionAndManPageAgree();
    void manPageHasEveryCommandAndOption();
    void usageErrorNamesArgumentAndChoices_data();
    void usageErrorNamesArgumentAndChoices();
    void progress_data();
    void progress();
    void completion_data();
    void completion();
    void lineCutAtNulByte_data();
    void lineCutAtNulByte();
    void decodedLineBreakSplitsOutputLine_data();
    void decodedLineBreakSplitsOutputLine();
    void readErrorFailsLineCommand_data();
    void readErrorFailsLineCommand();
    void fileNameBytesLostToLocale_data();
    void fileNameBytesLostToLocale();
    void repeatedWarningsFloodStderr_data();
    void repeatedWarningsFloodStderr();
    void fullStdoutExitsZero_data();
    void fullStdoutExitsZero();
    void optionEqualsForm_data();
    void optionEqualsForm();
    void codecFileOperands();
    void decodeStrict_data();
    void decodeStrict();
    void headerWholeFields_data();
    void headerWholeFields();
    void manPageSections();
};

// The command is also the row's tag, so a failure report names it and a single command can be
// picked on the test's command line.
void TestPalvoCli::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : commands)
        QTest::newRow(command) << QString::fromLatin1(command);
}

// Help must not fall through to the command, which would wait for input
// or fail on the option.
void TestPalvoCli::commandHelp()
{
    QFETCH(QString, command);
    const Run whole = runPalvo({QStringLiteral("--help")});
    QCOMPARE(whole.status, 0);
    // The name must be followed by a space or a line end. Without that, the entry for "charsets"
    // would also pass for "charset".
    const QByteArray form = "\n  palvo " + command.toLatin1();
    QVERIFY(whole.out.contains(form + ' ') || whole.out.contains(form + '\n'));

    const Run one = runPalvo({command, QStringLiteral("--help")});
    QCOMPARE(one.status, 0);
    QVERIFY(one.err.isEmpty());
    // Help for one command has to open with that command's own usage, not with the general text
    // that "--help" alone gives.
    QVERIFY2(one.out.startsWith("Usage:\n  palvo " + command.toLatin1()), one.out.constData());
    QVERIFY(one.out.contains("    Example: "));
    // Everything this command's help names is in the full help as well.
    for (const QString &option : optionsIn(QString::fromUtf8(one.out)))
        QVERIFY2(whole.out.contains(option.toLatin1()), qPrintable(option));
    // Three spellings lead to the same text: "palvo CMD --help", "palvo help CMD" and "palvo CMD
    // -h x". The stray operand in the last one shows that a help request wins over the other
    // arguments instead of becoming a usage error.
    QCOMPARE(runPalvo({QStringLiteral("help"), command}).out, one.out);
    QCOMPARE(runPalvo({command, QStringLiteral("-h"), QStringLiteral("x")}).out, one.out);
}

void TestPalvoCli::helpAfterDoubleDashIsData()
{
    // The counterpart to commandHelp(): after "--" the same word is an operand, here an address to
    // put into a mailto link, and no help appears.
    const Run run = runPalvo({QStringLiteral("mailto"), QStringLiteral("encode"),
                              QStringLiteral("--"), QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("mailto:--help\n"));
}

void TestPalvoCli::versionAndManPageAgree()
{
    const Run run = runPalvo({QStringLiteral("--version")});
    QCOMPARE(run.status, 0);
    // PALVO_VERSION is a string literal set by the build and is joined to its neighbours at
    // compile time. The whole output must be this one line.
    QCOMPARE(run.out, QByteArray("palvo " PALVO_VERSION "\n"));
    QFile man(QStringLiteral(PALVO_MAN_PAGE));
    QVERIFY(man.open(QIODevice::ReadOnly));
    const QByteArray page = man.readAll();
    // The page holds the version in double quotes, as a roff argument with a space in it. Raising
    // the version in the build without editing the page fails here.
    QVERIFY(page.contains("\"palvo " PALVO_VERSION "\""));
}

// The man page is written by hand; this keeps it from falling behind.
void TestPalvoCli::manPageHasEveryCommandAndOption()
{
    QFile man(QStringLiteral(PALVO_MAN_PAGE));
    QVERIFY(man.open(QIODevice::ReadOnly));
    // roff writes a minus as "\-".
    const QString page = QString::fromUtf8(man.readAll()).remove(QLatin1Char('\\'));
    const QString help = QString::fromUtf8(runPalvo({QStringLiteral("--help")}).out);
    // An empty help text, as after a failed run, would leave the option loop below with nothing to
    // look up, and the test would pass without checking options.
    QVERIFY(!help.isEmpty());
    // Three roff spellings count as an entry, for example ".B charsets" for a bare name, ".BI
    // \"charset " where an argument in italics follows, and ".B \"header " where more bold words
    // follow. Another macro or layout in the page needs a further alternative here.
    for (const char *command : commands)
        QVERIFY2(page.contains(QLatin1String(".B") + QLatin1Char(' ') + QLatin1String(command))
                     || page.contains(QStringLiteral(".BI \"%1 ").arg(QLatin1String(command)))
                     || page.contains(QStringLiteral(".B \"%1 ").arg(QLatin1String(command))),
                 command);
    // The options come from the tool's own help, so a newly documented option is demanded of the
    // man page without a change to this test.
    for (const QString &option : optionsIn(help))
        QVERIFY2(page.contains(option), qPrintable(option));
}

// Rows that give an option to the wrong command or action list the options that would have been
// right there. Quotation marks inside a mention belong to the message: they tell the culprit as
// typed from the same letters inside another word.
void TestPalvoCli::usageErrorNamesArgumentAndChoices_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("mentions"); // the culprit first, then the choices

    // A misspelt command has to bring up the list of commands, tested by one name near its start
    // and one near its end in the table above.
    QTest::newRow("command") << QStringList {"encdoe"}
                             << QStringList {"\"encdoe\"", "encode", "detect"};
    QTest::newRow("top-option") << QStringList {"--quiet"}
                                << QStringList {"\"--quiet\"", "--help", "--version", "--verbose"};
    QTest::newRow("codec") << QStringList {"encode", "base46"}
                           << QStringList {"\"base46\"", "base64", "quoted-printable"};
    // Nothing was typed that could be quoted, so the message has to say what is missing and still
    // list the choices.
    QTest::newRow("codec-missing") << QStringList {"decode"} << QStringList {"codec", "base64"};
    // The option exists, but for encode. The answer must come from the options of decode, which
    // include "--progress".
    QTest::newRow("crlf-on-decode")
        << QStringList {"decode", "base64", "--crlf"} << QStringList {"\"--crlf\"", "--progress"};
    QTest::newRow("header-action")
        << QStringList {"header", "recode"} << QStringList {"\"recode\"", "decode, encode"};
    QTest::newRow("header-action-missing")
        << QStringList {"header"} << QStringList {"missing", "decode, encode"};
    // The quotes matter here: "--charset" is the culprit, while the choice "--default-charset"
    // contains "charset" too and could hide a message that does not name the option typed.
    QTest::newRow("header-decode-option")
        << QStringList {"header", "decode", "--charset", "x"}
        << QStringList {"\"--charset\"", "--default-charset", "--ignore-declared"};
    QTest::newRow("header-params-argument")
        << QStringList {"header", "params", "x"} << QStringList {"\"x\"", "header params"};
    // Each of the two options is valid alone. The message has to name both, since either one could
    // be dropped to mend the call.
    QTest::newRow("header-fields-with-show-charset")
        << QStringList {"header", "decode", "--fields", "--show-charset"}
        << QStringList {"--show-charset", "--fields"};
    // An option that needs a value stands last, so there is no next argument to take. The reader
    // has to stop there with a message about the value.
    QTest::newRow("header-fold-value-missing")
        << QStringList {"header", "encode", "--charset", "utf-8", "--fold"}
        << QStringList {"--fold", "value"};
    QTest::newRow("header-value-missing") << QStringList {"header", "decode", "--default-charset"}
                                          << QStringList {"--default-charset", "value"};
    QTest::newRow("header-encode-charset-missing")
        << QStringList {"header", "encode"} << QStringList {"--charset"};
    // Encoding in the locale's charset instead would label the words wrong.
    QTest::newRow("header-encode-charset-unknown")
        << QStringList {"header", "encode", "--charset", "no-such-charset"}
        << QStringList {"\"no-such-charset\"", "palvo charsets"};
    QTest::newRow("charset-extra")
        << QStringList {"charset", "utf-8", "latin1"} << QStringList {"\"latin1\"", "charset NAME"};
    QTest::newRow("charsets-extra") << QStringList {"charsets", "all"} << QStringList {"\"all\""};
    QTest::newRow("address-action") << QStringList {"address", "verify"}
                                    << QStringList {"\"verify\"", "split, check, normalize"};
    QTest::newRow("address-check-option") << QStringList {"address", "check", "--strict"}
                                          << QStringList {"\"--strict\"", "--list", "--simple"};
    // The first option is accepted, the second is not. The error must name the one that failed,
    // not the first option it meets.
    QTest::newRow("address-normalize-option")
        << QStringList {"address", "normalize", "--encode-idn", "--decode-idn"}
        << QStringList {"\"--decode-idn\"", "--encode-idn"};
    QTest::newRow("mailto-action")
        << QStringList {"mailto", "open"} << QStringList {"\"open\"", "encode, decode"};
    // On its own "--progress" is refused for detect, and the message points to "--convert", the
    // option it goes with.
    QTest::newRow("detect-progress-alone")
        << QStringList {"detect", "--progress"} << QStringList {"--progress", "--convert"};
    QTest::newRow("detect-group") << QStringList {"detect", "--group", "Klingon"}
                                  << QStringList {"\"Klingon\"", "Cyrillic"};
    QTest::newRow("detect-format")
        << QStringList {"detect", "--format=yaml"} << QStringList {"\"yaml\"", "line, json, name"};
    // Here the command accepts "--strict" but the chosen codec does not, so the message names
    // Base64. In the next row the command itself does not know the option, and the usual list of
    // options is expected.
    QTest::newRow("strict-on-other-codec")
        << QStringList {"decode", "q", "--strict"} << QStringList {"--strict", "Base64"};
    QTest::newRow("strict-on-encode")
        << QStringList {"encode", "base64", "--strict"} << QStringList {"\"--strict\"", "--crlf"};
}

void TestPalvoCli::usageErrorNamesArgumentAndChoices()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, mentions);
    const Run run = runPalvo(args);
    // Status 2 is for a wrong command line. Failures while working, such as unreadable input or a
    // full disk, give 1, so a script can tell the two apart.
    QCOMPARE(run.status, 2);
    // runPalvo() closes the empty input, so a command line that is wrongly accepted ends quickly
    // and shows up here and in the status instead of hanging the test.
    QVERIFY(run.out.isEmpty());
    // One line in all: neither the usage text nor a second message may follow the error.
    QVERIFY2(run.err.startsWith("palvo: ") && run.err.count('\n') == 1, run.err.constData());
    for (const QString &mention : mentions)
        QVERIFY2(run.err.contains(mention.toUtf8()), run.err.constData());
}

void TestPalvoCli::progress_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("fromFile");
    // The pattern is anchored at both ends in progress(), so an empty one demands that standard
    // error is empty.
    QTest::addColumn<QString>("expected"); // pattern of all of stderr

    const QString rate = QStringLiteral(", [0-9.]+ (B|KiB|MiB|GiB|TiB)/s\\n");
    // Tied to the input size in progress(): 3 << 20 is 3145728 bytes, which is 3.0 MiB. If that
    // size changes, these figures must change with it.
    const QString fileDone = QStringLiteral("palvo: 3\\.0 MiB of 3\\.0 MiB \\(100%\\)") + rate;
    // Any number of interim reports may come first, depending on the speed of the machine. What
    // counts is that the last line states the full amount.
    QTest::newRow("file-with-size") << QStringList {"encode", "base64", "--progress"} << true
                                    << QStringLiteral("(palvo: [^\\n]*\\n)*") + fileDone;
    // A pipe has no known size, so the report gives the amount and the rate without a total or a
    // percentage. The row also puts the option before the codec, which must work as well.
    QTest::newRow("pipe-without-size")
        << QStringList {"encode", "--progress", "base64"} << false
        << QStringLiteral("(palvo: [^\\n]*\\n)*palvo: 3\\.0 MiB") + rate;
    // Standard error is no terminal here: without --progress nothing shows.
    QTest::newRow("not-asked-file") << QStringList {"encode", "base64"} << true << QString();
    QTest::newRow("not-asked-pipe") << QStringList {"encode", "base64"} << false << QString();
}

void TestPalvoCli::progress()
{
    QFETCH(QStringList, args);
    QFETCH(bool, fromFile);
    QFETCH(QString, expected);
    QByteArray input(3 << 20, '\0');
    // Multiplying by 7 alone repeats every 256 bytes, so swapped blocks would go unnoticed. Adding
    // i / 4096 shifts each block of 4096 bytes by one: byte 0 is 0 and byte 4096 is 1.
    for (int i = 0; i < input.size(); ++i)
        input[i] = char(i * 7 + i / 4096);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    // Closing flushes what QFile still buffers. The tool opens the same path next and must find
    // all 3 MiB there.
    file.close();

    const Run run = fromFile ? runPalvo(args, QByteArray(), path) : runPalvo(args, input);
    QCOMPARE(run.status, 0);
    // The report must not disturb the data.
    QCOMPARE(QByteArray::fromBase64(run.out), input);
    // anchoredPattern() makes the expression cover the whole text, so a stray line before or after
    // the reports fails the match.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected));
    QVERIFY2(pattern.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());

    // Decoding reports the same way.
    const Run back = runPalvo(
        {QStringLiteral("decode"), QStringLiteral("base64"), QStringLiteral("--progress")},
        run.out);
    // This second half runs for all rows, including those that encode without a report, and feeds
    // the tool its own Base64 through a pipe.
    QCOMPARE(back.out, input);
    QVERIFY2(back.err.startsWith("palvo: ") && back.err.endsWith("/s\n"), back.err.constData());
}

void TestPalvoCli::completion_data()
{
    // Spaces separate the words, and the text after the last space is the word being completed.
    // "encode " therefore completes an empty second word, while "enc" completes the command
    // itself. A word cannot hold a space or a single quote, see completion().
    QTest::addColumn<QString>("line"); // the words typed, the last one being completed
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");

    QTest::newRow("command") << QStringLiteral("enc") << QStringList {"encode"}
                             << QStringList {"decode"};
    // Splitting an empty string gives one empty word, which is the state right after typing "palvo
    // ". Commands and global options are both offered.
    QTest::newRow("all-commands") << QString()
                                  << QStringList {"encode", "header", "detect", "--help",
                                                  "--verbose"}
                                  << QStringList();
    // The global option in front must be skipped when looking for the command; taken as the
    // command itself, it would hide the actions of header.
    QTest::newRow("after-global-option")
        << QStringLiteral("--verbose header ") << QStringList {"decode", "encode"}
        << QStringList {"--verbose"};
    QTest::newRow("action-option-after-global-option")
        << QStringLiteral("--verbose address check --") << QStringList {"--list", "--simple"}
        << QStringList {"--encode-idn"};
    // Codecs differ by direction: x-uuencode is offered for decode in the next row, but not here.
    QTest::newRow("encoders") << QStringLiteral("encode ")
                              << QStringList {"base64", "quoted-printable", "--crlf", "--progress"}
                              << QStringList {"x-uuencode"};
    QTest::newRow("decoders") << QStringLiteral("decode x-")
                              << QStringList {"x-uuencode", "x-zemb-rfc2231"}
                              << QStringList {"base64", "--crlf"};
    QTest::newRow("header-action")
        << QStringLiteral("header ") << QStringList {"decode", "encode"} << QStringList {"split"};
    // Candidates are compared as whole words, so offering "--default-charset" does not count as
    // offering "--charset".
    QTest::newRow("header-decode-option")
        << QStringLiteral("header decode --") << QStringList {"--default-charset", "--show-charset"}
        << QStringList {"--charset"};
    QTest::newRow("charset-name") << QStringLiteral("charset ISO-8859-")
                                  << QStringList {"ISO-8859-1", "ISO-8859-15"}
                                  << QStringList {"windows-1252"};
    QTest::newRow("charset-option-value")
        << QStringLiteral("header encode --charset windows-125")
        << QStringList {"windows-1251", "windows-1252"} << QStringList {"--help"};
    QTest::newRow("address-check")
        << QStringLiteral("address check --") << QStringList {"--list", "--simple"}
        << QStringList {"--encode-idn"};
    // A group name with a space has to arrive as one candidate in shell quotes. Were the list
    // split at spaces, "Central" would turn up alone, which the last column forbids. The
    // lower-case "c" also has to match capital letters.
    QTest::newRow("group-two-words-quoted")
        << QStringLiteral("detect --group c")
        << QStringList {"'Central European'", "'Chinese Simplified'", "Cyrillic"}
        << QStringList {"Central", "Greek"};
    QTest::newRow("group-any-case") << QStringLiteral("detect --group wes")
                                    << QStringList {"'Western European'"} << QStringList();
    // bash splits "--group=Gr" at the "=".
    QTest::newRow("group-after-equals") << QStringLiteral("detect --group = Gr")
                                        << QStringList {"Greek"} << QStringList {"Cyrillic"};
    // The words are "detect", "--format", "=" and an empty one. The completion has to look past
    // the "=" to find the option whose value is wanted.
    QTest::newRow("format-values")
        << QStringLiteral("detect --format = ") << QStringList {"line", "json", "name"}
        << QStringList {"--help"};
    QTest::newRow("detect-options")
        << QStringLiteral("detect --") << QStringList {"--format", "--candidates", "--recursive"}
        << QStringList {"--crlf"};
    // The candidates follow the case typed: lower case here, capitals in the row "charset-name"
    // above. Bash would otherwise replace what the user has typed so far.
    QTest::newRow("charset-lower-case")
        << QStringLiteral("header decode --default-charset iso-8859-1")
        << QStringList {"iso-8859-15", "iso-8859-1"} << QStringList {"windows-1252"};
    QTest::newRow("charset-alias")
        << QStringLiteral("charset lat") << QStringList {"latin1"} << QStringList();
    QTest::newRow("charset-after-equals") << QStringLiteral("header encode --charset = koi8")
                                          << QStringList {"koi8-r", "koi8-u"} << QStringList();
    QTest::newRow("convert-options")
        << QStringLiteral("convert --") << QStringList {"--from", "--to", "--output", "--replace"}
        << QStringList {"--format"};
    QTest::newRow("convert-from-value")
        << QStringLiteral("convert --from = au") << QStringList {"auto"} << QStringList();
    QTest::newRow("convert-to-value") << QStringLiteral("convert --to koi8")
                                      << QStringList {"koi8-r", "koi8-u"} << QStringList();
    QTest::newRow("decode-strict")
        << QStringLiteral("decode base64 --") << QStringList {"--strict", "--progress"}
        << QStringList {"--crlf"};
}

void TestPalvoCli::completion()
{
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        QSKIP("no bash");
    // The words as bash splits them; a trailing space starts an empty word.
    QStringList words = line.split(QLatin1Char(' '));
    // COMP_WORDS holds the command at index 0, so the words typed start at 1.
    words.prepend(QStringLiteral(PALVO_TOOL));
    // This stands in for an interactive shell: it loads the completion, sets the variables bash
    // would set, calls _palvo and prints the candidates one per line. For "charset lat" the array
    // is ('TOOL' 'charset' 'lat') and COMP_CWORD is 2. All steps are joined by &&, so a failing
    // step, _palvo included, gives a nonzero exit code.
    QString script = QStringLiteral("source '" PALVO_COMPLETION "' && COMP_WORDS=(");
    for (const QString &word : words)
        script += QLatin1Char('\'') + word + QLatin1String("' ");
    script += QStringLiteral(") && COMP_CWORD=%1 && _palvo && printf '%s\\n' \"${COMPREPLY[@]}\"")
                  .arg(words.size() - 1);
    QProcess process;
    process.start(bash, {QStringLiteral("--norc"), QStringLiteral("-c"), script});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // One candidate per line keeps names with spaces whole. With no candidates printf still prints
    // an empty line, which SkipEmptyParts drops.
    const QStringList got = QString::fromUtf8(process.readAllStandardOutput())
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The columns are samples, not the full list: further candidates are allowed as long as
    // notOffered does not name them.
    for (const QString &word : offered)
        QVERIFY2(got.contains(word), qPrintable(word + QLatin1String(" not in ") + got.join(' ')));
    for (const QString &word : notOffered)
        QVERIFY2(!got.contains(word), qPrintable(word));
}

void TestPalvoCli::lineCutAtNulByte_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // in standard output

    // The length is given because QByteArray would otherwise stop at the first NUL itself. It
    // counts the NUL and the line end: 11 + 1 + 2 + 3 + 1 = 18. The other literals with a NUL
    // inside work the same way and need a new length when edited.
    const QByteArray list("a@b.example\0, c@d\n", 18);
    QTest::newRow("address-split")
        << QStringList {"address", "split"} << list << QByteArray("a@b.example\0\nc@d\n", 17);
    // Cut at the NUL, the list is one valid address.
    QTest::newRow("address-check-list")
        << QStringList {"address", "check", "--list"} << list << QByteArray("MissingDot (\"c@d\")");
    // The address after the NUL is what matters here; how the one before it is printed is left
    // open.
    QTest::newRow("address-normalize")
        << QStringList {"address", "normalize"} << QByteArray("a@b.example\0, c@d.example\n", 26)
        << QByteArray("c@d.example\n");
    QTest::newRow("mailto-decode")
        << QStringList {"mailto", "decode"} << QByteArray("mailto:a@b.example\0x\n", 21)
        << QByteArray("a@b.example\0x\n", 14);
    QTest::newRow("header-decode")
        << QStringList {"header", "decode"} << QByteArray("a\0=?utf-8?q?b?=\n", 16)
        << QByteArray("a\0b\n", 4);
    // Octal escapes end after three digits, so the letter "e" can follow directly. A hex escape
    // would take it in as one more digit. The expected word encodes all nine bytes, the NUL among
    // them.
    const QByteArray greeting("Gr\303\274\303\237e\0x", 9);
    QTest::newRow("header-encode")
        << QStringList {"header", "encode", "--charset", "utf-8"} << greeting + '\n'
        << "=?utf-8?B?" + greeting.toBase64() + "?=\n";
    QTest::newRow("entities") << QStringList {"entities"} << QByteArray("&amp;\0&lt;\n", 11)
                              << QByteArray("&\0<\n", 4);
}

void TestPalvoCli::lineCutAtNulByte()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const Run run = runPalvo(args, input);
    // A plain constData() in the failure message would end at the first NUL and hide the very
    // bytes in question; percent-encoding shows it as %00.
    QVERIFY2(run.out.contains(expected), run.out.toPercentEncoding().constData());
}

void TestPalvoCli::decodedLineBreakSplitsOutputLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // the start of standard output
    QTest::addColumn<int>("lines"); // one for each input

    // Each control character becomes one space, so CR LF leaves two: "a  b". The rows with a
    // single CR or LF leave one.
    QTest::newRow("mailto-decode")
        << QStringList {"mailto", "decode"} << QByteArray("mailto:a%0D%0Ab@c.example\n")
        << QByteArray("a  b@c.example\n") << 1;
    // Operands take the place of input lines here, with one output line for each of the two.
    QTest::newRow("mailto-decode-argument")
        << QStringList {"mailto", "decode", "mailto:a%0Ab@c.example", "mailto:d@e.example"}
        << QByteArray() << QByteArray("a b@c.example\nd@e.example\n") << 2;
    // The break hides in an encoded word and appears only after decoding, so looking at the raw
    // input line would not find it.
    QTest::newRow("address-normalize")
        << QStringList {"address", "normalize"} << QByteArray("=?utf-8?q?x=0Ay?= <a@b.example>\n")
        << QByteArray("\"x y\" <a@b.example>\n") << 1;
    // One line for each address here.
    QTest::newRow("address-split")
        << QStringList {"address", "split"} << QByteArray("a\rb@c.example, d@e.example\n")
        << QByteArray("a b@c.example\nd@e.example\n") << 2;
    QTest::newRow("address-check-list")
        << QStringList {"address", "check", "--list"} << QByteArray("a\rb, c@d.example\n")
        << QByteArray("NoAtSign (\"a b\"): ") << 1;
    QTest::newRow("header-decode")
        << QStringList {"header", "decode"} << QByteArray("=?utf-8?q?a=0D=0Ab?=\n")
        << QByteArray("a  b\n") << 1;
}

// Scripts pair each output line with an input line.
void TestPalvoCli::decodedLineBreakSplitsOutputLine()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(int, lines);
    const Run run = runPalvo(args, input);
    QVERIFY2(run.out.startsWith(expected), run.out.toPercentEncoding().constData());
    // The exact count also catches a break further on, past the start that the comparison above
    // covers.
    QCOMPARE(run.out.count('\n'), lines);
}

void TestPalvoCli::readErrorFailsLineCommand_data()
{
    QTest::addColumn<QStringList>("args");
    // These commands work line by line, and each has to tell a failed read from the end of input.
    // Treated alike, a broken input would look like an empty one and give status 0.
    QTest::newRow("header-decode") << QStringList {"header", "decode"};
    QTest::newRow("header-encode") << QStringList {"header", "encode", "--charset", "utf-8"};
    QTest::newRow("address-split") << QStringList {"address", "split"};
    QTest::newRow("address-check") << QStringList {"address", "check"};
    QTest::newRow("address-normalize") << QStringList {"address", "normalize"};
    QTest::newRow("mailto-decode") << QStringList {"mailto", "decode"};
    QTest::newRow("entities") << QStringList {"entities"};
}

// A directory opens but does not read; a line too long takes the same way
// out (the reader's own test reaches it).
void TestPalvoCli::readErrorFailsLineCommand()
{
    QFETCH(QStringList, args);
    const Run run = runPalvo(args, QByteArray(), QStringLiteral("/"));
    // The command line is fine and the work failed, hence 1 and not the 2 of a usage error.
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("palvo: cannot read standard input: ") && run.err.count('\n') == 1,
             run.err.constData());
}

void TestPalvoCli::fileNameBytesLostToLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8");
}

// Qt decodes argv in the locale's charset: under C the byte 0xE9 is no
// character, under UTF-8 it starts none.
void TestPalvoCli::fileNameBytesLostToLocale()
{
    QFETCH(QString, locale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The single byte 0xE9 followed by a dot is not valid UTF-8, so neither locale below can turn
    // this name into text and back by plain decoding.
    const QByteArray name("lat\xe9.txt");
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    QFile file;
    // The plain system call takes the bytes as they are. QFile would encode a QString by its own
    // rules and could create a file with another name.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
    // QTemporaryDir cannot name the file in the test's own locale either.
    const auto removeFile = qScopeGuard([&] { ::unlink(path.constData()); });
    // AutoCloseHandle passes the descriptor to file, so the close() below both flushes the
    // contents and closes the descriptor.
    QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QVERIFY(file.write("caf\xe9\n") == 5);
    file.close();

    // The shell hands the bytes over as they are; QProcess would encode a
    // QString in the test's own locale.
    QProcess process;
    // LC_ALL overrides LANG and the other LC_ variables. It is set for the child alone; the test
    // keeps its own locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    // With the temporary directory as the current one the names can be given without a path, so
    // the output can be compared with the bare name.
    process.setWorkingDirectory(dir.path());
    // The first argument after the script becomes $0, here the path of the tool. printf turns the
    // octal \351 into the byte 0xE9, which gives one name that exists and one that does not.
    // Because of exec the exit code below is the tool's own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" detect \"$(printf 'lat\\351.txt')\" \"$(printf "
                                  "'no\\351')\""),
                   QStringLiteral(PALVO_TOOL)});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // The name has to come out byte for byte, followed by a tab. A replacement character or an
    // escape in its place fails the comparison.
    QVERIFY2(out.startsWith(name + '\t') && out.count('\n') == 1, out.constData());
    // Only the file that is not there fails.
    QVERIFY2(err.startsWith("palvo: detect: cannot read \"no") && err.count('\n') == 1,
             err.constData());
    // One failed file makes the status 1, even though the other file was reported properly.
    QCOMPARE(process.exitCode(), 1);
}

void TestPalvoCli::repeatedWarningsFloodStderr_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("one-message") << QStringList {"base45-decode"} << QByteArray(60, '!');
    // More distinct messages than are counted: those past the table are
    // shown every time, never lost.
    QByteArray words;
    // The 700 different words come round 20 times, so equal messages are far apart and comparing
    // with just the previous message would not join them. Twenty is also twice the 10 times that a
    // counted message is shown.
    for (int repeat = 0; repeat < 20; ++repeat) {
        for (int i = 0; i < 700; ++i)
            words += "=?utf-8?x" + QByteArray::number(i) + "?a?=\n";
    }
    QTest::newRow("many-messages") << QStringList {"header", "decode"} << words;
}

void TestPalvoCli::repeatedWarningsFloodStderr()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    // The verbose run is the reference: it tells how often each message really occurs. The counted
    // run must account for the same numbers.
    const Run verbose = runPalvo(QStringList {"--verbose"} + args, input);
    const Run counted = runPalvo(args, input);
    QCOMPARE(verbose.status, 0);
    QCOMPARE(counted.status, 0);
    // Holding back warnings concerns standard error alone; the decoded data must be the same in
    // both runs.
    QCOMPARE(counted.out, verbose.out);

    // Each message as many times as --verbose shows it, shown or counted.
    QHash<QByteArray, int> all;
    for (const QByteArray &line : verbose.err.split('\n'))
        ++all[line];
    QHash<QByteArray, int> shown;
    QHash<QByteArray, int> hidden;
    // Group 1 is how many warnings were held back and group 2 their text. That text serves as the
    // key into the other tables, so a summary has to repeat the warning line exactly as it is
    // shown elsewhere.
    const QRegularExpression summary(QStringLiteral(
        "^palvo: ([0-9]+) more identical warnings \\(--verbose shows them\\): (.*)$"));
    for (const QByteArray &line : counted.err.split('\n')) {
        const QRegularExpressionMatch match = summary.match(QString::fromUtf8(line));
        // Adding up allows for more than one summary of the same message.
        if (match.hasMatch())
            hidden[match.captured(2).toUtf8()] += match.captured(1).toInt();
        else
            ++shown[line];
    }
    // Splitting leaves an empty piece after the last line end, so a size of 1 would mean no
    // warning at all and nothing to compare.
    QVERIFY(all.size() > 1);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QByteArray &text = it.key();
        // For a message that --verbose shows 20 times, 10 shown and 10 counted add up. A message
        // shown all 20 times passes as well; that is the case of those past the table.
        QCOMPARE(shown.value(text) + hidden.value(text), it.value());
        if (hidden.contains(text))
            QCOMPARE(shown.value(text), 10);
    }
    // Without this a tool that counts nothing would pass, since the sums above hold for it too.
    QVERIFY(!hidden.isEmpty());
    QVERIFY(counted.err.size() < verbose.err.size());
}

// The rows cover output made by the tool's own texts as well as by commands that process input,
// since both have to notice a failed write.
void TestPalvoCli::fullStdoutExitsZero_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("version") << QStringList {"--version"} << QByteArray();
    QTest::newRow("help") << QStringList {"--help"} << QByteArray();
    QTest::newRow("command-help") << QStringList {"header", "--help"} << QByteArray();
    QTest::newRow("charsets") << QStringList {"charsets"} << QByteArray();
    QTest::newRow("charset") << QStringList {"charset", "latin1"} << QByteArray();
    QTest::newRow("entities") << QStringList {"entities"} << QByteArray("&amp;\n");
    QTest::newRow("address-check")
        << QStringList {"address", "check", "a@b.example"} << QByteArray();
}

void TestPalvoCli::fullStdoutExitsZero()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    // Writing to this device fails as on a full disk. Not all systems have it, hence the skip.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    // Output as short as this may stay in a buffer until the tool ends, so the failure may show
    // only at the last flush. That is still early enough to change the exit status.
    const Run run = runPalvo(args, input, QString(), QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 1);
    // The text tells this failure from other causes of status 1, and the count rules out one
    // message per failed write.
    QVERIFY2(run.err.contains("cannot write to standard output") && run.err.count('\n') == 1,
             run.err.constData());
}

// "--opt=value" and "--opt value" are the same request.
void TestPalvoCli::optionEqualsForm_data()
{
    QTest::addColumn<QStringList>("spaced");
    QTest::addColumn<QStringList>("joined");
    QTest::addColumn<QByteArray>("input");

    // The charset in the input is unknown, so the default decides how =E9 is read. A value lost in
    // either form would therefore change the output.
    QTest::newRow("header-decode-default-charset")
        << QStringList {"header", "decode", "--default-charset", "iso-8859-1", "--show-charset"}
        << QStringList {"header", "decode", "--default-charset=iso-8859-1", "--show-charset"}
        << QByteArray("=?x-unknown?q?caf=E9?=\n");
    QTest::newRow("header-encode-charset")
        << QStringList {"header", "encode", "--charset", "iso-8859-1"}
        << QStringList {"header", "encode", "--charset=iso-8859-1"} << QByteArray("caf\xC3\xA9\n");
    // The literal is split before "e" because the hex escape \x9F would take that letter in as a
    // digit. Nine repeats make the line long enough to need folding, so the effect of "--fold"
    // shows.
    QTest::newRow("header-encode-fold")
        << QStringList {"header", "encode", "--charset", "utf-8", "--fold", "Subject"}
        << QStringList {"header", "encode", "--charset=utf-8", "--fold=Subject"}
        << QByteArray("Gr\xC3\xBC\xC3\x9F" "e " + QByteArray("aus K\xC3\xB6ln ").repeated(9) + "\n");
    // The value after "=" may itself hold "=".
    QTest::newRow("header-value-with-equals")
        << QStringList {"header", "encode", "--charset", "utf-8=x"}
        << QStringList {"header", "encode", "--charset=utf-8=x"} << QByteArray("a\n");
    // Two options with values in one call, with "-" as the operand for standard input.
    QTest::newRow("detect-group-and-format")
        << QStringList {"detect", "--group", "cyrillic", "--format", "json", "-"}
        << QStringList {"detect", "--group=cyrillic", "--format=json", "-"}
        << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\n");
}

void TestPalvoCli::optionEqualsForm()
{
    QFETCH(QStringList, spaced);
    QFETCH(QStringList, joined);
    QFETCH(QByteArray, input);
    const Run a = runPalvo(spaced, input);
    const Run b = runPalvo(joined, input);
    // Nothing here demands success: the row with "utf-8=x" compares what both forms report for
    // that value. Equal status, output and messages are the whole claim.
    QCOMPARE(b.status, a.status);
    QCOMPARE(b.out, a.out);
    QCOMPARE(b.err, a.err);
    // Two runs that say nothing would compare equal, for example when the tool could not be
    // started at all.
    QVERIFY(!a.out.isEmpty() || !a.err.isEmpty());
}

// encode and decode read their FILE operands one after another, as cat
// joins them, "-" being standard input.
void TestPalvoCli::codecFileOperands()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 100000 is 3 * 33333 + 1, so the end of this file falls inside a Base64 group of three bytes.
    // An encoder that finished each file on its own would put padding in the middle.
    QByteArray first(100000, '\0');
    for (int i = 0; i < first.size(); ++i)
        first[i] = char(i * 13 + i / 251);
    // With these 31 bytes the total is 100031, which leaves 2 over when divided by 3, so the
    // second join falls inside a group as well.
    const QByteArray second("tail that does not fill a group");
    const QString one = dir.filePath(QStringLiteral("one"));
    const QString two = dir.filePath(QStringLiteral("two"));
    // Each QFile is closed at the end of its round, which flushes the contents before the tool
    // reads them.
    for (const auto &file : {std::make_pair(one, first), std::make_pair(two, second)}) {
        QFile out(file.first);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file.second) == file.second.size());
    }
    // The length is 200031, exactly 3 * 66677, so the right result has no "=" anywhere.
    const QByteArray whole = first + second + first;
    // The same file stands before and after standard input, so it has to be read from its start
    // again the second time.
    const Run encoded = runPalvo(
        {QStringLiteral("encode"), QStringLiteral("base64"), one, QStringLiteral("-"), one},
        second);
    QCOMPARE(encoded.status, 0);
    // The joined data through one pipe is the reference, which also compares line breaks. The
    // decoding by Qt below checks the contents independently of the tool.
    QCOMPARE(encoded.out,
             runPalvo({QStringLiteral("encode"), QStringLiteral("base64")}, whole).out);
    QCOMPARE(QByteArray::fromBase64(encoded.out), whole);

    const QString b64 = dir.filePath(QStringLiteral("whole.b64"));
    QFile out(b64);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(encoded.out) == encoded.out.size());
    // The object lives on to the end of the test, so the file is flushed by hand before the tool
    // opens it.
    out.close();
    const Run decoded = runPalvo({QStringLiteral("decode"), QStringLiteral("base64"), b64});
    QCOMPARE(decoded.status, 0);
    QCOMPARE(decoded.out, whole);
    // "--" ends the options, so a file may be named like one.
    const Run dashed = runPalvo({QStringLiteral("decode"), QStringLiteral("base64"),
                                 QStringLiteral("--strict"), QStringLiteral("--"), b64});
    QCOMPARE(dashed.out, whole);

    // The file that can be read comes first, so the failure occurs in mid-run. It must still make
    // the status 1, and the message has to name the file.
    const Run missing = runPalvo({QStringLiteral("encode"), QStringLiteral("base64"), one,
                                  dir.filePath(QStringLiteral("missing"))});
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.err.contains("missing"), missing.err.constData());
}

// decode base64 --strict: the first byte that is not Base64 and its
// offset; what came before it is still written.
void TestPalvoCli::decodeStrict_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err"); // empty: success

    // Line breaks are the one thing allowed between the characters, here CR LF inside the data and
    // LF at the end. A space is refused further down.
    QTest::newRow("padded-lines") << QByteArray("aGVs\r\nbG8=\n") << QByteArray("hello")
                                  << QString();
    QTest::newRow("two-equals") << QByteArray("aGk=\n").replace("aGk=", "aA==") << QByteArray("h")
                                << QString();
    // Seven characters are one full group and three more, which give 3 + 2 bytes. Missing padding
    // at the end of input is accepted.
    QTest::newRow("unpadded-end") << QByteArray("aGVsbG8") << QByteArray("hello") << QString();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QString();
    // Offsets count from 0 and include all input bytes: the four characters "aGVs" are 0 to 3, so
    // the star is at 4.
    QTest::newRow("star") << QByteArray("aGVs*bG8=") << QByteArray("hel")
                          << QStringLiteral("byte 0x2a at offset 4 of standard input");
    QTest::newRow("space") << QByteArray("aGVs bG8=") << QByteArray("hel")
                           << QStringLiteral("byte 0x20 at offset 4");
    // The group breaks off after two characters. They hold 12 bits, enough for one whole byte: 26
    // and 27 give 011010 011011, whose first eight bits are 0x69, "i". That byte is still expected
    // in the output.
    QTest::newRow("url-safe-alphabet")
        << QByteArray("ab-_") << QByteArray("i") << QStringLiteral("byte 0x2d at offset 2");
    QTest::newRow("nul") << QByteArray("aGVs\0", 5) << QByteArray("hel")
                         << QStringLiteral("byte 0x00 at offset 4");
    QTest::newRow("equals-first-in-group")
        << QByteArray("aGVs=") << QByteArray("hel") << QStringLiteral("byte 0x3d at offset 4");
    // One character carries six bits, less than a byte, so "=" may not follow it. Nothing of the
    // second group is written.
    QTest::newRow("equals-second-in-group")
        << QByteArray("aGVsb===") << QByteArray("hel") << QStringLiteral("byte 0x3d at offset 5");
    QTest::newRow("three-equals") << QByteArray("aA===") << QByteArray("h")
                                  << QStringLiteral("byte 0x3d at offset 4");
    // The letter itself is valid Base64; its place after the padding is the error, so the message
    // has to mention padding as well.
    QTest::newRow("data-after-padding") << QByteArray("aA==aA==") << QByteArray("h")
                                        << QStringLiteral("byte 0x61 at offset 4.*padding");
    // After "aA" two "=" are due and just one comes. The byte that is already complete is written
    // all the same.
    QTest::newRow("padding-cut-short")
        << QByteArray("aA=\n") << QByteArray("h") << QStringLiteral("padding");
    // Past the first 64 KiB read the offset counts on.
    QTest::newRow("offset-past-first-read") << QByteArray(70000, 'A')
            + '!' << QByteArray(52500, '\0') << QStringLiteral("byte 0x21 at offset 70000");
}

void TestPalvoCli::decodeStrict()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    const Run run = runPalvo(
        {QStringLiteral("decode"), QStringLiteral("base64"), QStringLiteral("--strict")}, input);
    // An empty err column means success; otherwise it is a pattern to be found anywhere in the
    // message.
    QCOMPARE(run.status, err.isEmpty() ? 0 : 1);
    // Compared on failure too: everything decodable before the bad byte must have been written. In
    // the last row 70000 characters give 70000 / 4 * 3 = 52500 zero bytes.
    QCOMPARE(run.out, out);
    if (err.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        // Tolerant decoding of valid input gives the same bytes.
        QCOMPARE(runPalvo({QStringLiteral("decode"), QStringLiteral("base64")}, input).out, out);
    } else {
        QVERIFY2(run.err.startsWith("palvo: decode: ") && run.err.count('\n') == 1,
                 run.err.constData());
        QVERIFY2(QRegularExpression(err).match(QString::fromUtf8(run.err)).hasMatch(),
                 run.err.constData());
    }
}

void TestPalvoCli::manPageSections()
{
    QFile man(QStringLiteral(PALVO_MAN_PAGE));
    QVERIFY(man.open(QIODevice::ReadOnly));
    const QByteArray page = man.readAll();
    for (const char *section :
         {".SH ENVIRONMENT", ".SH EXIT STATUS", ".SH EXAMPLES", ".SH SEE ALSO"})
        QVERIFY2(page.contains(section), section);
    // The page is searched as it stands, with its roff backslashes, unlike in
    // manPageHasEveryCommandAndOption(). A word with a hyphen added here would have to be written
    // the way the page writes it.
    for (const char *word : {"LANG", "LC_ALL", "XDG_DATA_HOME", "XDG_DATA_DIRS", ".BR iconv (1)",
                             ".BR file (1)", ".BR base64 (1)", "palvo detect", "palvo convert"})
        QVERIFY2(page.contains(word), word);
}

// The whole-field forms of "palvo header": folding for sending, a header
// block read field by field, and MIME parameters.
void TestPalvoCli::headerWholeFields_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // all of standard output

    // The field name is not printed but takes up room on the first line: "Subject: " has 9
    // characters and the first encoded word 67, together the 76 that RFC 2047 allows. One more
    // letter would not fit, so "damit" is cut after "da". A decoder drops the white space between
    // two encoded words and joins it again. The short second line stays as it is.
    QTest::newRow("encode-fold-lf-body-only")
        << QStringList {"header", "encode", "--charset", "iso-8859-1", "--fold", "Subject"}
        << QByteArray("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln und noch viel mehr Text, damit es "
                      "umbricht, Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\nplain\n")
        << QByteArray("=?iso-8859-1?Q?Gr=FC=DFe_aus_K=F6ln_und_noch_viel_mehr_Text=2C_da?=\n"
                      " =?iso-8859-1?Q?mit_es_umbricht=2C_Gr=FC=DFe_aus_K=F6ln?=\nplain\n");
    // The continuation lines join the field above. White space between two encoded words
    // disappears, giving one word, while the tab before plain text is kept. The empty line ends
    // the header, so the later "Subject: body" must not appear.
    QTest::newRow("decode-fields")
        << QStringList {"header", "decode", "--fields"}
        << QByteArray("Subject: =?utf-8?q?Gr=C3=BC?=\r\n =?utf-8?q?=C3=9Fe?= aus\r\n\tK\xC3\xB6ln\r\n"
                      "From: Ann <a@b.example>\r\n\r\nSubject: body\n")
        << QByteArray("Subject: Gr\xC3\xBC\xC3\x9F" "e aus\tK\xC3\xB6ln\nFrom: Ann <a@b.example>\n");
    // Without "--fields" a leading space has no meaning: the second line is a line of its own and
    // keeps the space.
    QTest::newRow("decode-without-fields-line-by-line")
        << QStringList {"header", "decode"} << QByteArray("a =?utf-8?q?b?=\n c\n")
        << QByteArray("a b\n c\n");
    // The filename comes in two RFC 2231 pieces, the first percent-encoded with a charset and the
    // second a plain quoted string; they are joined after decoding. The comment in parentheses is
    // dropped, and the last field has no parameters, so it prints nothing.
    QTest::newRow("params")
        << QStringList {"header", "params"}
        << QByteArray("attachment; filename*0*=utf-8''na%C3%AF;\n filename*1=\"ve.txt\"; size=3\n"
                      "text/plain; charset=us-ascii (Plain text)\ntext/plain\n")
        << QByteArray("filename=na\xC3\xAFve.txt\nsize=3\ncharset=us-ascii\n");
}

void TestPalvoCli::headerWholeFields()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const Run run = runPalvo(args, input);
    QCOMPARE(run.status, 0);
    // The whole output is compared, so extra lines, a CR left over from the input or a missing
    // line end fail the row.
    QCOMPARE(run.out, expected);
}

// The guiless form sets up a QCoreApplication, which is enough for QProcess and needs no display.
// The moc output is included after it because the class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestPalvoCli)
#include "tst_palvocli.moc"
