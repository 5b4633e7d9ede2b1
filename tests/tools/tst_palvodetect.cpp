// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// "palvo detect", end to end: the built tool run on held-out paragraphs and
// on small files written by the test.
#include <palvo/tevcharsets.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// status stays -1, and out and err stay empty, until the tool has both started and exited by
// itself. A failed start, a crash or a timeout can therefore not be mistaken for one of the exit
// codes 0, 1 and 2 that the tests expect.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The tool run with @p args (the command first) and @p input on stdin.
Run runTool(const QStringList &args, const QByteArray &input, const QString &locale = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty locale leaves the tool with the environment of the test itself. LC_ALL overrides
    // LANG and the single LC_ variables, so setting this one variable is enough.
    if (!locale.isEmpty())
        environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PALVO_TOOL), args);
    Run run;
    if (!process.waitForStarted())
        return run;
    // The input is only buffered here and goes out while the process is waited for. Closing the
    // channel then gives the tool its end of file; without it a tool reading stdin to the end
    // would wait until the timeout.
    process.write(input);
    process.closeWriteChannel();
    // A tool still running after 60 seconds counts as failed and is killed when process goes out
    // of scope. After a crash the exit code means nothing, so exitStatus is tested before it is
    // read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Puts the command in front, so the rows of the detect tests list only what follows it. The tests
// of "palvo convert" call runTool directly and name the command in each row.
Run runDetect(const QStringList &args, const QByteArray &input, const QString &locale = QString())
{
    return runTool(QStringList {QStringLiteral("detect")} + args, input, locale);
}

QString heldOut(const char *name)
{
    // The literals are joined by the compiler, so PALVO_TEST_DATA_DIR has to be defined as a
    // quoted string. An empty name gives the folder itself, which convertRoundTrip_data lists.
    return QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(name);
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that must tell
// the two apart compare with text that is not empty, as convertOutputAllOrNothing does for its
// target.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// UTF-16 or UTF-32 without a mark, written here: Qt's UTF-32 encoder adds
// a stray U+0000 after a surrogate pair.
QByteArray utf(const QString &text, int unitSize, bool bigEndian)
{
    QByteArray bytes;
    // Writes one unit byte by byte, independent of the byte order of the machine. For the unit
    // 0x20AC in two bytes, big-endian shifts by 8 and then 0 and gives 20 AC; little-endian shifts
    // by 0 and then 8 and gives AC 20.
    const auto put = [&](uint unit) {
        for (int i = 0; i < unitSize; ++i) {
            const int shift = 8 * (bigEndian ? unitSize - 1 - i : i);
            bytes += char((unit >> shift) & 0xFF);
        }
    };
    // A QString already holds UTF-16 units, so a surrogate pair goes out as two of them unchanged.
    // For UTF-32 the pair must first be joined: D83D DE00 becomes the single unit 0x0001F600,
    // which toUcs4 does.
    if (unitSize == 2) {
        for (const QChar c : text)
            put(c.unicode());
    } else {
        for (const uint c : text.toUcs4())
            put(c);
    }
    return bytes;
}

// A pattern for one report line of @p path.
QString line(const QString &path, const QString &rest)
{
    // The path is escaped, as its dots and other signs would otherwise act as pattern characters;
    // rest is deliberately left a pattern. The trailing newline is part of it, so the results for
    // several files can be added up to match the whole output.
    return QRegularExpression::escape(path) + QLatin1Char('\t') + rest + QLatin1Char('\n');
}

} // namespace

// Qt Test finds the private slots through the meta-object. It runs initTestCase first, and runs a
// test with a matching _data slot once for each row that slot makes. The files made in
// initTestCase are thus in place when the rows that name them are built.
class TestPalvoDetect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void convert_data();
    void convert();
    void formats_data();
    void formats();
    void usageErrors_data();
    void usageErrors();
    void json_data();
    void json();
    void lineQuoting_data();
    void lineQuoting();
    void recursive();
    void recursiveCountsUnreadable();
    void candidatesAndLanguage_data();
    void candidatesAndLanguage();
    void convertCommand_data();
    void convertCommand();
    void convertOutputAllOrNothing();
    void convertRoundTrip_data();
    void convertRoundTrip();

private:
    QString write(const char *name, const QByteArray &bytes);

    // Holds the files shared by the tests and is removed with its contents when the test object
    // goes. The three paths below point into it and are valid just as long.
    QTemporaryDir m_dir;
    QString m_junk; // excludes both Japanese probers and the Unicode one
    QString m_utf8Bom;
    // Starts with a mark for the byte order 2143, which the tool is expected to recognise and
    // name, but to refuse to convert.
    QString m_ucs4Bom;
};

// Returns the full path of the new file in m_dir, or an empty string when it could not be opened
// or took fewer bytes than given. The caller has to test for the empty string; the file is closed
// as the function returns.
QString TestPalvoDetect::write(const char *name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A failure in here makes Qt Test skip all the test functions, so a wrong tool path or data folder
// shows once and not as a failure in row after row.
void TestPalvoDetect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(PALVO_TOOL)));
    QVERIFY(QFile::exists(heldOut("ru.windows-1251.txt")));
    m_junk = write("junk.bin", QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6));
    // The literal is split before the "e" because a hex escape takes as many hex digits as follow:
    // "\x9Fe" would be read as one escape. The same split appears wherever a letter from a to f,
    // in either case, follows an escape.
    m_utf8Bom = write("bom.utf-8.txt",
                      "\xEF\xBB\xBF"
                      "Gr\xC3\xBC\xC3\x9F"
                      "e\n");
    // The length must be given, since the data starts with a NUL byte and would otherwise end
    // there, leaving an empty array. In the order 2143 the mark U+FEFF is stored as 00 00 FF FE
    // and the letter A as 00 00 41 00.
    m_ucs4Bom = write("bom.ucs-4-2143.txt", QByteArray("\x00\x00\xFF\xFE\x00\x00\x41\x00", 8));
    QVERIFY(!m_junk.isEmpty() && !m_utf8Bom.isEmpty() && !m_ucs4Bom.isEmpty());
}

// Report lines on stdout (a pattern matched against all of it), the exit
// status and a pattern that stderr must contain.
void TestPalvoDetect::report_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    const QString ru = heldOut("ru.windows-1251.txt");
    const QString ja = heldOut("ja.Shift_JIS.txt");
    // Only the name of the encoding is pinned for the held-out text; whether the detector was sure
    // of it is left open. The parentheses are needed because a bare | would split the whole
    // pattern of the row into two alternatives.
    const QString guessed = QStringLiteral("(found|undecided)");
    // Nothing creates this file. It lies in m_dir, so it is known to be absent and its path can be
    // looked for in the message.
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));

    // Standard input is reported under the name "-" whether it was named or simply used for want
    // of a file. Plain 7-bit text is reported as UTF-8 but stays undecided, since nothing in it
    // speaks for one encoding over another.
    QTest::newRow("stdin-without-file") << QStringList() << QByteArray("plain text\n") << QString()
                                        << line("-", "UTF-8\tundecided") << 0 << QString();
    QTest::newRow("dash-is-stdin-with-confidence")
        << QStringList {"--show-confidence", "-"} << QByteArray("plain text\n") << QString()
        << line("-", "UTF-8\tundecided\t0\\.99") << 0 << QString();
    // No bytes at all is not an error: the word "empty" takes the place of the encoding and the
    // exit status stays 0.
    QTest::newRow("empty-stdin") << QStringList() << QByteArray() << QString()
                                 << line("-", "empty\tundecided") << 0 << QString();
    QTest::newRow("bom-found-confidence-one")
        << QStringList {"--show-confidence", m_utf8Bom} << QByteArray() << QString()
        << line(m_utf8Bom, "UTF-8\tfound\t1\\.00") << 0 << QString();
    // The option stands between the two files, so this row also requires options to be accepted
    // after a file name and to hold for the files on both sides of it.
    QTest::newRow("files-in-order-confidence-two-decimals")
        << QStringList {ru, "--show-confidence", ja} << QByteArray() << QString()
        << line(ru, "windows-1251\t" + guessed + "\t[01]\\.\\d\\d")
            + line(ja, "Shift_JIS\t" + guessed + "\t[01]\\.\\d\\d")
        << 0 << QString();
    QTest::newRow("group-lower-case")
        << QStringList {"--group", "japanese", heldOut("ja.EUC-JP.txt")} << QByteArray()
        << QString() << line(heldOut("ja.EUC-JP.txt"), "EUC-JP\t" + guessed) << 0 << QString();
    // Upper-case I lowers to a dotless i under Turkish rules.
    QTest::newRow("group-upper-case-turkish-locale")
        << QStringList {"--group", "CHINESE SIMPLIFIED", heldOut("zh-cn.gb18030.txt")}
        << QByteArray() << QStringLiteral("tr_TR.UTF-8")
        << line(heldOut("zh-cn.gb18030.txt"), "gb18030\t" + guessed) << 0 << QString();
    // The name reported with a rejection is left open, so the pattern takes any text up to the
    // tab. The second file must still be reported, and the status 1 must survive its success.
    QTest::newRow("rejected-fails-others-still-reported")
        << QStringList {"--group", "Japanese", m_junk, ja} << QByteArray() << QString()
        << line(m_junk, "[^\t\n]+\trejected") + line(ja, "Shift_JIS\t" + guessed) << 1 << QString();
    // Two inputs fail here: one that does not exist and a folder given without -r. The dot does
    // not match a newline, so the explicit one in the pattern demands two lines on stderr, in the
    // order of the arguments.
    QTest::newRow("unreadable-fails-others-still-reported")
        << QStringList {missing, m_dir.path(), ru} << QByteArray() << QString()
        << line(ru, "windows-1251\t" + guessed) << 1
        << QRegularExpression::escape(missing) + ".*\n.*"
            + QRegularExpression::escape(m_dir.path());

    // The message for a bad group must list the groups there are, and this pattern stands for the
    // list by its beginning and its end. The four rows that use it expect status 2 and an empty
    // stdout, although ru could have been read.
    const QString groups = QStringLiteral("Universal, .*Western European");
    QTest::newRow("unknown-group") << QStringList {"--group", "Klingon", ru} << QByteArray()
                                   << QString() << QString() << 2 << "Klingon.*" + groups;
    // "Disabled" and the empty name get the same answer as an unknown group, so neither can be
    // chosen from the command line.
    QTest::newRow("disabled-group") << QStringList {"--group", "Disabled", ru} << QByteArray()
                                    << QString() << QString() << 2 << groups;
    QTest::newRow("reserved-empty-group")
        << QStringList {"--group", "", ru} << QByteArray() << QString() << QString() << 2 << groups;
    QTest::newRow("group-without-name")
        << QStringList {ru, "--group"} << QByteArray() << QString() << QString() << 2 << groups;
    QTest::newRow("unknown-option") << QStringList {"--confidence", ru} << QByteArray() << QString()
                                    << QString() << 2 << QStringLiteral("usage");
    // Converted text of two inputs would run together on stdout, so --convert takes a single one.
    // Standard input named by "-" counts as an input too, as the next row shows.
    QTest::newRow("convert-two-files") << QStringList {"--convert", ru, ja} << QByteArray()
                                       << QString() << QString() << 2 << QStringLiteral("one");
    QTest::newRow("convert-stdin-and-file") << QStringList {"-", "--convert", ru} << QByteArray()
                                            << QString() << QString() << 2 << QStringLiteral("one");
}

// Stdout must match the pattern of the row as a whole, while stderr only has to contain its
// pattern. An empty err therefore accepts any message, but an empty out demands that nothing was
// printed.
void TestPalvoDetect::report()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, locale);
    QFETCH(QString, out);
    QFETCH(int, status);
    QFETCH(QString, err);

    const Run run = runDetect(args, input, locale);
    // \z matches at the very end only, where $ would also accept a newline left over after the
    // last line.
    const QRegularExpression outPattern(QStringLiteral("\\A%1\\z").arg(out));
    QVERIFY(outPattern.isValid());
    QVERIFY2(outPattern.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    // The text shown on failure is what the tool wrote to stderr, which says more than two
    // differing numbers would.
    QVERIFY2(run.status == status, run.err.constData());
    const QRegularExpression errPattern(err);
    QVERIFY(errPattern.isValid());
    QVERIFY2(errPattern.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());
    // Status 2 is kept for wrong usage, and such a message must begin with the name of the tool
    // and of the command.
    if (status == 2)
        QVERIFY2(run.err.startsWith("palvo: detect: "), run.err.constData());
}

// --convert: the exact bytes on stdout, the exit status and a pattern that
// stderr must contain.
void TestPalvoDetect::convert_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    const QString ru = heldOut("ru.windows-1251.txt");
    const QByteArray jaText = readFile(heldOut("ja.txt"));
    const QByteArray jaBytes = readFile(heldOut("ja.Shift_JIS.txt"));
    // The text has characters that take one, two, three and four bytes in UTF-8. The last one,
    // U+1F600, is a surrogate pair in UTF-16, so the UTF-16 rows below also test that pairs are
    // joined.
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    const QByteArray utf8 = text.toUtf8();

    // With --convert stdout belongs to the converted text, so the report line that detect
    // otherwise prints there is expected on stderr.
    QTest::newRow("windows-1251-file")
        << QStringList {ru} << QByteArray() << readFile(heldOut("ru.txt")) << 0
        << line(ru, "windows-1251\t(found|undecided)");
    QTest::newRow("shift-jis-stdin-with-confidence")
        << QStringList {"--show-confidence"} << jaBytes << jaText << 0
        << line("-", "Shift_JIS\t(found|undecided)\t[01]\\.\\d\\d");
    // Past the first 64 KiB chunk the rest is converted as it is read.
    QTest::newRow("shift-jis-three-copies")
        << QStringList() << jaBytes + jaBytes + jaBytes << jaText + jaText + jaText << 0
        << QStringLiteral("Shift_JIS");
    QTest::newRow("ascii-undecided-still-converted")
        << QStringList() << QByteArray("plain\n") << QByteArray("plain\n") << 0
        << line("-", "UTF-8\tundecided");
    QTest::newRow("empty") << QStringList() << QByteArray() << QByteArray() << 0 << QString();

    QTest::newRow("utf-8-bom-stripped")
        << QStringList() << "\xEF\xBB\xBF" + utf8 << utf8 << 0 << line("-", "UTF-8\tfound");
    // One row is built from each entry: the mark followed by the text in that form, expected back
    // as UTF-8 without a mark. The UTF-32 marks need their length because they hold NUL bytes. The
    // UTF-32LE mark begins with the two bytes of the UTF-16LE mark, so the longer one has to be
    // recognised first.
    const struct {
        const char *row;
        const char *encoding;
        QByteArray mark;
        int unitSize;
        bool bigEndian;
    } marks[] = {
        {"utf-16le-bom-stripped", "UTF-16LE", QByteArray("\xFF\xFE"), 2, false},
        {"utf-16be-bom-stripped", "UTF-16BE", QByteArray("\xFE\xFF"), 2, true},
        {"utf-32le-bom-stripped", "UTF-32LE", QByteArray("\xFF\xFE\x00\x00", 4), 4, false},
        {"utf-32be-bom-stripped", "UTF-32BE", QByteArray("\x00\x00\xFE\xFF", 4), 4, true},
    };
    for (const auto &mark : marks)
        QTest::newRow(mark.row) << QStringList()
                                << mark.mark + utf(text, mark.unitSize, mark.bigEndian) << utf8 << 0
                                << line("-", QLatin1String(mark.encoding) + "\tfound");
    // Only the U+FEFF at the start is a mark. The second one is a character of the text and has to
    // come out as its three UTF-8 bytes EF BB BF.
    QTest::newRow("utf-16le-only-first-mark-stripped")
        << QStringList() << "\xFF\xFE" + utf(QChar(0xFEFF) + text, 2, false)
        << "\xEF\xBB\xBF" + utf8 << 0 << QStringLiteral("UTF-16LE");
    // The character cut by the chunk boundary is carried across it.
    const QByteArray across = QByteArray(65536 - 3 - 1, 'a') + "\xC3\xA9z\n";
    // The mark takes 3 bytes and the letters 65532, which makes 65535. C3 is thus the last byte of
    // the first 65536 and A9 the first byte of the next chunk. Decoding each chunk by itself would
    // break the character into two errors.
    QTest::newRow("utf-8-character-across-chunks")
        << QStringList() << "\xEF\xBB\xBF" + across << across << 0 << QStringLiteral("UTF-8");
    // The input ends inside a three-byte character. "detect --convert" writes one U+FFFD for it
    // and still returns 0, whereas "palvo convert" fails on such input, as the row "utf-8-cut-off"
    // of convertCommand_data expects.
    QTest::newRow("utf-8-truncated-at-end")
        << QStringList()
        << QByteArray("\xEF\xBB\xBF"
                      "abc\xE2\x82")
        << QByteArray("abc\xEF\xBF\xBD") << 0 << QStringLiteral("UTF-8");

    // The encoding has to be named twice on stderr: in the report line, which ends in a newline,
    // and again in the line after it that says why nothing was converted.
    QTest::newRow("ucs-4-2143-refused")
        << QStringList {m_ucs4Bom} << QByteArray() << QByteArray() << 1
        << line(m_ucs4Bom, "UCS-4-2143\tfound") + ".*UCS-4-2143";
    QTest::newRow("rejected-not-converted")
        << QStringList {"--group", "Japanese", m_junk} << QByteArray() << QByteArray() << 1
        << line(m_junk, "[^\t\n]+\trejected");
    QTest::newRow("unreadable") << QStringList {m_dir.filePath(QStringLiteral("missing.txt"))}
                                << QByteArray() << QByteArray() << 1
                                << QStringLiteral("cannot read .*missing\\.txt");
}

// Adds --convert in front of the arguments of the row. Stdout is compared byte for byte and not as
// text, so a stray mark or a changed line end would fail.
void TestPalvoDetect::convert()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    QFETCH(QString, err);

    const Run run = runDetect(QStringList {"--convert"} + args, input);
    QVERIFY2(run.status == status, run.err.constData());
    QCOMPARE(run.out, out);
    const QRegularExpression errPattern(err);
    QVERIFY(errPattern.isValid());
    QVERIFY2(errPattern.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());
}

// --format=name and line form with the answers of their own: one row per
// case, stdout matched as a whole.
void TestPalvoDetect::formats_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("status");

    const QString ru = heldOut("ru.windows-1251.txt");
    const QString ja = heldOut("ja.Shift_JIS.txt");
    // One candidate as it appears in a report line: a tab, the name of the encoding, a colon and
    // the confidence with two decimals. Rows repeat it with a count to say how many may follow.
    const QString candidate = QStringLiteral("\t[A-Za-z0-9_-]+:[01]\\.\\d\\d");
    // 65536 bytes, one full chunk, so whatever a row adds after it lies beyond the first read.
    const QByteArray chunk(64 * 1024, 'a');

    QTest::newRow("name-format") << QStringList {"--format=name", ru, ja} << QByteArray()
                                 << QStringLiteral("windows-1251\nShift_JIS\n") << 0;
    QTest::newRow("name-format-separate-value")
        << QStringList {"--format", "name", "-"} << QByteArray("plain\n")
        << QStringLiteral("UTF-8\n") << 0;
    // The group and the format are given here as one argument with an equals sign; other rows give
    // the value as an argument of its own. Both forms must work.
    QTest::newRow("group-equals-form")
        << QStringList {"--group=japanese", "--format=name", heldOut("ja.EUC-JP.txt")}
        << QByteArray() << QStringLiteral("EUC-JP\n") << 0;
    QTest::newRow("line-format-is-default")
        << QStringList {"--format=line"} << QByteArray("plain\n") << line("-", "UTF-8\tundecided")
        << 0;
    QTest::newRow("empty-exits-zero")
        << QStringList() << QByteArray() << line("-", "empty\tundecided") << 0;
    QTest::newRow("empty-name") << QStringList {"--format=name"} << QByteArray()
                                << QStringLiteral("empty\n") << 0;
    // The NUL byte makes the input binary although every other byte is plain ASCII. That counts as
    // a rejection with confidence 0.00 and status 1. The length 6 is given because the literal
    // holds the NUL.
    QTest::newRow("nul-in-ascii-is-binary")
        << QStringList {"--show-confidence"} << QByteArray("ab\0cd\n", 6)
        << line("-", "binary\trejected\t0\\.00") << 1;
    QTest::newRow("nul-in-high-bytes-is-binary") << QStringList {"--format=name"}
                                                 << QByteArray("\x7F"
                                                               "ELF\x02\x01\x01\0\0\0\xE9\xFF",
                                                               12)
                                                 << QStringLiteral("binary\n") << 1;
    // In UTF-16 each character of the ASCII range has a NUL as its high byte, so German text is
    // full of them. This row guards against taking NUL bytes alone as proof of binary data when no
    // mark explains them.
    QTest::newRow("utf-16le-unmarked-is-not-binary")
        << QStringList {"--format=name"}
        << utf(QString::fromUtf8(readFile(heldOut("de.txt"))), 2, false)
        << QStringLiteral("UTF-16LE\n") << 0;
    QTest::newRow("utf-32be-marked-is-not-binary")
        << QStringList {"--format=name"}
        << QByteArray("\0\0\xFE\xFF", 4) + utf(QStringLiteral("text\n"), 4, true)
        << QStringLiteral("UTF-32BE\n") << 0;
    // Decided by the mark before the NUL bytes were read.
    QTest::newRow("nul-after-decision-not-read")
        << QStringList {"--format=name"} << "\xEF\xBB\xBF" + chunk + QByteArray(16, '\0')
        << QStringLiteral("UTF-8\n") << 0;
    // The counterpart of the row before: 7-bit text without a mark is still undecided after the
    // first chunk, so reading goes on and the NUL at offset 65536 is met.
    QTest::newRow("nul-in-second-chunk-of-ascii")
        << QStringList {"--format=name"} << chunk + QByteArray("\0", 1)
        << QStringLiteral("binary\n") << 1;
    // Without a number at most three candidates are listed. The first must be the encoding
    // reported in the second field, hence its name is spelled out and the pattern allows zero to
    // two more.
    QTest::newRow("candidates-default-at-most-three")
        << QStringList {"--candidates", ru} << QByteArray()
        << line(ru,
                "windows-1251\t(found|undecided)\twindows-1251:[01]\\.\\d\\d(" + candidate
                    + "){0,2}")
        << 0;
    QTest::newRow("candidates-one-after-confidence")
        << QStringList {"--show-confidence", "--candidates=1", ja} << QByteArray()
        << line(ja, "Shift_JIS\t(found|undecided)\t[01]\\.\\d\\d\tShift_JIS:[01]\\.\\d\\d") << 0;
    // Twenty is the largest number accepted; usageErrors_data has 0 and 21, the values just
    // outside the range. Fewer may be listed, since only as many as there are can be shown.
    QTest::newRow("candidates-twenty")
        << QStringList {"--candidates=20"} << QByteArray("plain\n")
        << line("-", "UTF-8\tundecided(" + candidate + "){1,20}") << 0;
    // A binary input has no candidates, and the field is left out altogether and not printed
    // empty.
    QTest::newRow("candidates-none-for-binary")
        << QStringList {"--candidates"} << QByteArray("\0\0\0\x01", 4)
        << line("-", "binary\trejected") << 1;
}

// Unlike report(), this test demands an empty stderr in each row, also where the status is 1: a
// binary input is an answer on stdout and not an error message.
void TestPalvoDetect::formats()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(int, status);

    const Run run = runDetect(args, input);
    // anchoredPattern puts the row's pattern in a group before anchoring it at both ends, so
    // alternatives inside it cannot escape the anchors.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(out));
    QVERIFY(pattern.isValid());
    QVERIFY2(pattern.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    QVERIFY2(run.status == status, run.err.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
}

void TestPalvoDetect::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    QTest::newRow("candidates-zero") << QStringList {"--candidates=0"} << QStringLiteral("1 to 20");
    QTest::newRow("candidates-twenty-one")
        << QStringList {"--candidates=21"} << QStringLiteral("1 to 20");
    QTest::newRow("candidates-not-a-number")
        << QStringList {"--candidates=three"} << QStringLiteral("\"--candidates=three\"");
    QTest::newRow("candidates-empty") << QStringList {"--candidates="} << QStringLiteral("1 to 20");
    // The name format prints one bare name for each input and has no place for candidates, so the
    // pair is refused and neither option is silently ignored.
    QTest::newRow("candidates-with-name-format")
        << QStringList {"--candidates", "--format=name"} << QStringLiteral("--format=name");
    QTest::newRow("format-unknown")
        << QStringList {"--format=xml"} << QStringLiteral("\"xml\".*line, json, name");
    // Names of formats are matched exactly, in contrast to names of groups, where "japanese" and
    // "CHINESE SIMPLIFIED" are accepted.
    QTest::newRow("format-case-matters")
        << QStringList {"--format=JSON"} << QStringLiteral("\"JSON\"");
    QTest::newRow("format-without-value") << QStringList {"--format"} << QStringLiteral("--format");
    // An option without any value and one with an empty value are different errors: here the
    // message quotes the empty value it was given.
    QTest::newRow("format-empty-value") << QStringList {"--format="} << QStringLiteral("\"\"");
    QTest::newRow("group-equals-unknown")
        << QStringList {"--group=Klingon"} << QStringLiteral("\"Klingon\".*Cyrillic");
    QTest::newRow("group-equals-empty") << QStringList {"--group="} << QStringLiteral("Universal");
    QTest::newRow("recursive-with-convert")
        << QStringList {"-r", "--convert", "x"} << QStringLiteral("--recursive");
}

// The tool gets usable input on stdin, so an empty stdout shows that the options were refused
// before any result was printed. The message must be exactly one line, beginning with the name of
// the command.
void TestPalvoDetect::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Run run = runDetect(args, QByteArray("plain\n"));
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("palvo: detect: ") && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY2(QRegularExpression(err).match(QString::fromUtf8(run.err)).hasMatch(),
             run.err.constData());
}

// Every line a JSON object that QJsonDocument reads, with the members
// documented and their types; candidates best first without duplicates.
void TestPalvoDetect::json_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("file"); // file name to write @p input to; empty: stdin
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("state"); // a pattern
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("ascii");

    const QByteArray ru = readFile(heldOut("ru.windows-1251.txt"));
    // A file name in the row makes the test write the input to a file and walk its folder; an
    // empty name sends the input to stdin. The last three values are the expected flags bom,
    // binary and ascii.
    QTest::newRow("windows-1251") << QStringList() << ru << QByteArray("ru.txt") << "windows-1251"
                                  << "found|undecided" << false << false << false;
    QTest::newRow("ascii") << QStringList() << QByteArray("plain text\n") << QByteArray() << "UTF-8"
                           << "undecided" << false << false << true;
    // ISO-2022-JP switches character sets with escape sequences and uses bytes below 0x80 only.
    // The flag ascii must nevertheless be false, as the bytes do not stand for ASCII text.
    QTest::newRow("iso-2022-jp-not-ascii")
        << QStringList() << QByteArray("\x1B$B$3$s\x1B(B\n") << QByteArray() << "ISO-2022-JP"
        << "found" << false << false << false;
    QTest::newRow("utf-8-bom") << QStringList() << QByteArray("\xEF\xBB\xBFplain\n") << QByteArray()
                               << "UTF-8"
                               << "found" << true << false << false;
    QTest::newRow("binary") << QStringList() << QByteArray("\x01\0\x02\0\x03", 5) << QByteArray()
                            << "binary"
                            << "rejected" << false << true << false;
    QTest::newRow("empty") << QStringList() << QByteArray() << QByteArray() << "empty"
                           << "undecided" << false << false << false;
    // The tab, the newline, the quote and the backslash all have to be escaped inside a JSON
    // string. An unescaped newline would also break the rule of one object per line.
    QTest::newRow("name-with-tab-newline-quote")
        << QStringList() << ru << QByteArray("a\tb\nc\"d\\e.txt") << "windows-1251"
        << "found|undecided" << false << false << false;
    // Neither E9 before a space nor FF is valid in UTF-8, so the name cannot be given exactly as
    // JSON text. The test then expects the bytes a second time, in hex.
    QTest::newRow("name-not-utf-8")
        << QStringList() << ru << QByteArray("caf\xE9 \xFF.txt") << "windows-1251"
        << "found|undecided" << false << false << false;
    QTest::newRow("name-utf-8") << QStringList() << ru << QByteArray("caf\xC3\xA9.txt")
                                << "windows-1251"
                                << "found|undecided" << false << false << false;
}

// Runs each row twice, without and with --candidates, and checks the same members both times. Only
// the member "candidates" may differ between the runs, and it must be absent when it was not asked
// for.
void TestPalvoDetect::json()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, file);
    QFETCH(QString, encoding);
    QFETCH(QString, state);
    QFETCH(bool, bom);
    QFETCH(bool, binary);
    QFETCH(bool, ascii);

    // A file is met walking its folder, so its name reaches the tool as
    // bytes: QProcess would pass arguments through the locale.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray path = "-";
    // The file is created with fopen, since a QFile takes its name as a QString and would pass it
    // through an encoding. That could not produce the bytes E9 and FF of the odd names.
    if (!file.isEmpty()) {
        path = QFile::encodeName(dir.path()) + '/' + file;
        std::FILE *f = std::fopen(path.constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(input.constData(), 1, size_t(input.size()), f), size_t(input.size()));
        std::fclose(f);
    }
    // QTemporaryDir cannot name every byte string either.
    const auto removeFile = qScopeGuard([&] { ::unlink(path.constData()); });
    for (const bool withCandidates : {false, true}) {
        QStringList all = args;
        all << QStringLiteral("--format=json");
        if (withCandidates)
            all << QStringLiteral("--candidates=5");
        // The folder holds this one file only, so walking it must give a single line, just as
        // reading stdin does.
        const Run run = file.isEmpty()
            ? runDetect(all, input)
            : runDetect(all + QStringList {QStringLiteral("-r"), dir.path()}, QByteArray());
        QVERIFY2(run.out.endsWith('\n') && run.out.count('\n') == 1, run.out.constData());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isObject());
        const QJsonObject object = document.object();

        // Bytes that are not valid UTF-8 are read as U+FFFD. Converting back then gives other
        // bytes, for instance EF BF BD for E9, and this difference decides whether the member
        // file_hex must be present or must be absent.
        const QString fileText = QString::fromUtf8(path);
        QCOMPARE(object.value("file").toString(), fileText);
        if (fileText.toUtf8() != path)
            QCOMPARE(object.value("file_hex").toString().toLatin1(), path.toHex());
        else
            QVERIFY(!object.contains("file_hex"));
        QCOMPARE(object.value("encoding").toString(), encoding);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(state))
                     .match(object.value("state").toString())
                     .hasMatch(),
                 run.out.constData());
        QVERIFY(object.value("confidence").isDouble());
        const double confidence = object.value("confidence").toDouble();
        QVERIFY(confidence >= 0 && confidence <= 1);
        // The text itself is searched because the parsed number no longer shows how it was
        // written: a 0 or 1 with at most four decimals, followed directly by the next member or
        // the closing brace.
        QVERIFY2(QRegularExpression(QStringLiteral("\"confidence\":(0|1)(\\.\\d{1,4})?[,}]"))
                     .match(QString::fromUtf8(run.out))
                     .hasMatch(),
                 run.out.constData());
        QVERIFY(object.value("language").isNull() || object.value("language").isString());
        // toBool returns its argument when the member is missing or not a boolean. With true as
        // the default, rows that expect false fail in that case; for ascii the default is the
        // opposite of whatever the row expects.
        QCOMPARE(object.value("bom").toBool(true), bom);
        QCOMPARE(object.value("binary").toBool(true), binary);
        QCOMPARE(object.value("ascii").toBool(!ascii), ascii);
        QCOMPARE(object.contains("candidates"), withCandidates);
        if (!withCandidates)
            continue;
        const QJsonArray candidates = object.value("candidates").toArray();
        QVERIFY(candidates.size() <= 5);
        // The list may be empty for binary and for empty input, and must be so there; any other
        // answer needs at least one candidate.
        QCOMPARE(candidates.isEmpty(), binary || encoding == QLatin1String("empty"));
        QStringList names;
        // Lies above the highest confidence of 1, so it can never be the smaller of the two for
        // the first candidate.
        double previous = 2;
        for (const QJsonValue &value : candidates) {
            const QJsonObject candidate = value.toObject();
            const QString name = candidate.value("encoding").toString();
            QVERIFY2(!name.isEmpty() && !names.contains(name), run.out.constData());
            names << name;
            const double c = candidate.value("confidence").toDouble(-1);
            // The default -1 makes a missing confidence fail the range check. Equal values may
            // follow one another; only a rise is an error.
            QVERIFY2(c >= 0 && c <= 1 && (names.size() == 1 || c <= previous), run.out.constData());
            previous = c;
            QVERIFY(candidate.value("language").isNull() || candidate.value("language").isString());
        }
        // The best candidate and the answer of the object itself have to agree.
        if (!names.isEmpty())
            QCOMPARE(names.first(), encoding);
    }
}

// Line form quotes a name as ls --quoting-style=c does, and leaves every
// other byte alone whatever the locale.
void TestPalvoDetect::lineQuoting_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("plain") << QByteArray("plain.txt") << QByteArray("plain.txt");
    // A space alone does not cause quoting, as it cannot be confused with the tab or the newline
    // that structure the report.
    QTest::newRow("space-unquoted") << QByteArray("a b") << QByteArray("a b");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("\"a\\tb\"");
    QTest::newRow("newline-and-cr") << QByteArray("a\nb\rc") << QByteArray("\"a\\nb\\rc\"");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("\"a\\\\b\"");
    QTest::newRow("quote-inside") << QByteArray("a\"b") << QByteArray("\"a\\\"b\"");
    QTest::newRow("quote-first") << QByteArray("\"ab") << QByteArray("\"\\\"ab\"");
    // Controls without a short escape are written as three octal digits: 0x1B is 033 and 0x7F is
    // 177. DEL is quoted like the controls below the space.
    QTest::newRow("other-controls-octal")
        << QByteArray("a\x01\x1B\x7F") << QByteArray("\"a\\001\\033\\177\"");
    QTest::newRow("high-bytes-unchanged")
        << QByteArray("caf\xE9\xC3\xA9") << QByteArray("caf\xE9\xC3\xA9");
    // The tab causes the quotes and is escaped, but the bytes above 0x7F next to it stay as they
    // are inside the quotes.
    QTest::newRow("high-bytes-with-tab")
        << QByteArray("\xE9\t\xC3\xA9") << QByteArray("\"\xE9\\t\xC3\xA9\"");
}

// Writes one file with the name of the row and looks for that name in the line of the report. The
// whole of stdout is compared as bytes, because the names need not be valid text in any encoding.
void TestPalvoDetect::lineQuoting()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    std::FILE *f = std::fopen(path.constData(), "wb");
    QVERIFY(f);
    std::fputs("plain\n", f);
    std::fclose(f);
    // Declared after dir and so destroyed before it: the file with the odd name is gone by the
    // time the folder is removed.
    const auto removeFile = qScopeGuard([&] { ::unlink(path.constData()); });
    // Walking the folder passes the name as bytes whatever the locale.
    for (const char *locale : {"C", "C.UTF-8"}) {
        // "C" and "C.UTF-8" differ in which bytes above 0x7F count as characters. The output must
        // be the same under both.
        const Run run
            = runDetect({QStringLiteral("-r"), dir.path()}, QByteArray(), QLatin1String(locale));
        QCOMPARE(run.status, 0);
        const QByteArray prefix = QFile::encodeName(dir.path()) + '/';
        // The quotes enclose the whole path and not just the name. For the name with a tab,
        // written begins with a quote; mid(1) drops it so that it can be put before the folder
        // instead. This relies on the path of the temporary folder having nothing to escape.
        const QByteArray expected
            = (written == name ? prefix + name : '"' + prefix + written.mid(1))
            + "\tUTF-8\tundecided\n";
        QCOMPARE(run.out, expected);
    }
}

// A tree walked in byte order; links inside are skipped, a link named is
// followed; what cannot be read is reported, counted and fails the run.
void TestPalvoDetect::recursive()
{
    // The tree lies one level down so that a link to it can stand beside it, outside of what is
    // walked.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/empty-dir")));
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray ru = readFile(heldOut("ru.windows-1251.txt"));
    QVERIFY(put(root + "/b.txt", "plain\n"));
    QVERIFY(put(root + "/B.txt", ru)); // upper case sorts first in byte order
    QVERIFY(put(root + "/a-b", "plain\n")); // '-' sorts before '.'
    QVERIFY(put(root + "/a.b", "plain\n"));
    QVERIFY(put(root + "/sub/deeper/z", ru));
    // Two bytes, one of them NUL, make this file binary. It is what turns the status of the walk
    // into 1.
    QVERIFY(put(root + "/sub/y", QByteArray("\0\x01", 2)));
    QVERIFY(QFile::link(root + "/b.txt", root + "/sub/link-to-file"));
    QVERIFY(QFile::link(root, root + "/sub/link-to-root")); // would loop
    QVERIFY(QFile::link(root, dir.filePath(QStringLiteral("named-link"))));

    const Run run
        = runDetect({QStringLiteral("--format=name"), QStringLiteral("-r"), root}, QByteArray());
    // The six lines are B.txt, a-b, a.b, b.txt, sub/deeper/z and sub/y in this order. The empty
    // folder and the two links inside sub add nothing; following link-to-file would have given a
    // seventh line.
    QCOMPARE(run.out, QByteArray("windows-1251\nUTF-8\nUTF-8\nUTF-8\nwindows-1251\nbinary\n"));
    QCOMPARE(run.status, 1); // the binary file
    // Skipping a link is not a failure, so it is not mentioned either.
    QVERIFY2(run.err.isEmpty(), run.err.constData());

    // The link is named on the command line with a slash after it. It must be followed, and the
    // reported paths must start with it as typed, with neither a second slash nor the folder it
    // leads to.
    const Run lines = runDetect({QStringLiteral("--recursive"), dir.filePath("named-link") + '/'},
                                QByteArray());
    const QString named = dir.filePath(QStringLiteral("named-link")) + '/';
    const QStringList got = QString::fromUtf8(lines.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(got.size(), 6);
    QVERIFY2(got.first().startsWith(named + "B.txt\t"), qPrintable(got.first()));
    // Index 4 is the fifth line, sub/deeper/z, which shows that the prefix is kept further down in
    // the tree as well.
    QVERIFY2(got.at(4).startsWith(named + "sub/deeper/z\t"), qPrintable(got.at(4)));

    // Without -r a folder is an input that cannot be read.
    const Run flat = runDetect({root}, QByteArray());
    QCOMPARE(flat.status, 1);
    QVERIFY(flat.out.isEmpty());
}

// Names longer than a path may be cannot be opened, by root either: a
// failure every test runner meets.
void TestPalvoDetect::recursiveCountsUnreadable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray segment(200, 'd');
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    // Holds one open descriptor for each level: fds[0] is the temporary folder and fds[i] the
    // folder i levels below it. They stay open because the deepest folders can only be reached
    // through them, also for the cleanup.
    std::vector<int> fds {fd};
    // Runs on leaving the function, also when a check returns early, and before dir is removed. It
    // goes from the deepest level up to 1, since a folder must be empty to be deleted and is
    // deleted through its parent. Unlinking "f" does nothing on the levels that have no such file.
    const auto cleanUp = qScopeGuard([&] {
        for (size_t i = fds.size(); i-- > 1;) {
            ::unlinkat(fds[i], "f", 0);
            ::close(fds[i]);
            ::unlinkat(fds[i - 1], segment.constData(), AT_REMOVEDIR);
        }
        ::close(fds[0]);
    });
    // 24 names of 200 characters, each with its slash, make 4824 bytes, more than the 4096 that
    // Linux allows for a path. Each call here passes a single name relative to the last
    // descriptor, so it stays below the limit.
    for (int depth = 0; depth < 24; ++depth) {
        QVERIFY(::mkdirat(fds.back(), segment.constData(), 0700) == 0);
        fd = ::openat(fds.back(), segment.constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        fds.push_back(fd);
    }
    const int file = ::openat(fds.back(), "f", O_WRONLY | O_CREAT, 0600);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, "plain\n", 6), ssize_t(6));
    ::close(file);
    // In byte order this name comes after the folder of d's, so the walk meets the failure first
    // and must carry on to find it.
    const QString other = dir.filePath(QStringLiteral("readable.txt"));
    QFile readable(other);
    QVERIFY(readable.open(QIODevice::WriteOnly) && readable.write("plain\n") == 6);
    readable.close();

    const Run run = runDetect({QStringLiteral("-r"), QStringLiteral("--format=name"), dir.path()},
                              QByteArray());
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray("UTF-8\n")); // readable.txt; "f" is out of reach
    QVERIFY2(run.err.contains("cannot read"), run.err.constData());
    // The chain counts as one entry, however many levels lie above the point that could not be
    // opened. The count comes last, after the message about the entry itself.
    QVERIFY2(run.err.endsWith("palvo: detect: 1 entry could not be read\n"), run.err.constData());
}

// The likeliest encodings and the language of held-out paragraphs, through
// the tool.
void TestPalvoDetect::candidatesAndLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("language");

    // True for the single-byte encodings in the rows, where nearly the same bytes are also valid
    // in other encodings, so at least two candidates must be listed.
    QTest::addColumn<bool>("rivals"); // other encodings hold the bytes as well

    QTest::newRow("ru-windows-1251") << heldOut("ru.windows-1251.txt") << "windows-1251"
                                     << "ru" << true;
    QTest::newRow("el-iso-8859-7") << heldOut("el.ISO-8859-7.txt") << "ISO-8859-7"
                                   << "el" << true;
    QTest::newRow("ja-shift-jis") << heldOut("ja.Shift_JIS.txt") << "Shift_JIS"
                                  << "ja" << false;
    QTest::newRow("zh-cn-gb18030") << heldOut("zh-cn.gb18030.txt") << "gb18030"
                                   << "zh-Hans" << false;
    QTest::newRow("zh-tw-big5") << heldOut("zh-tw.Big5.txt") << "Big5"
                                << "zh-Hant" << false;
    // UTF-8 says nothing about the language. The expected empty string is what toString gives for
    // a JSON null.
    QTest::newRow("utf-8-unknown") << heldOut("ru.txt") << "UTF-8"
                                   << "" << false;
}

// Reads the answer from the JSON form and requires the first candidate to repeat both the encoding
// and the language of the object.
void TestPalvoDetect::candidatesAndLanguage()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QString, language);
    QFETCH(bool, rivals);
    // Asks for the largest number of candidates allowed, so that rivals are not cut off by a
    // smaller limit.
    const Run run = runDetect(
        {QStringLiteral("--format=json"), QStringLiteral("--candidates=20"), file}, QByteArray());
    QCOMPARE(run.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(object.value("encoding").toString(), encoding);
    QCOMPARE(object.value("language").toString(), language);
    const QJsonArray candidates = object.value("candidates").toArray();
    QVERIFY(!candidates.isEmpty());
    const QJsonObject first = candidates.first().toObject();
    QCOMPARE(first.value("encoding").toString(), encoding);
    QCOMPARE(first.value("language").toString(), language);
    if (rivals)
        QVERIFY2(candidates.size() >= 2, run.out.constData());
}


// May return null for an unknown name. The callers use the result at once without a test, so it
// must only be given names that the catalogue knows.
static QTextCodec *codecNamed(const char *name)
{
    return TevCharsets::charsets()->codecForNameOrNull(QByteArray(name));
}

// "palvo convert" and the refusals it shares with "detect --convert": the
// exact bytes on stdout, the status and a pattern that stderr must hold.
void TestPalvoDetect::convertCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    const QString ja = heldOut("ja.Shift_JIS.txt");
    const QString ru = heldOut("ru.windows-1251.txt");
    // The expected bytes are worked out with the codecs of the library, so these rows check that
    // the tool passes the text through them whole, without losing or adding anything.
    const QByteArray ruText = codecNamed("windows-1251")->toUnicode(readFile(ru)).toUtf8();
    // KOI8-R has no dashes, which the replacement stands for.
    const QByteArray ruKoi8 = codecNamed("KOI8-R")->fromUnicode(QString::fromUtf8(ruText));
    QTest::newRow("auto-shift-jis-file")
        << QStringList {"convert", ja} << QByteArray()
        << codecNamed("Shift_JIS")->toUnicode(readFile(ja)).toUtf8() << 0 << QString();
    QTest::newRow("from-to-equals-form")
        << QStringList {"convert", "--from=windows-1251", "--to=KOI8-R", "--replace", ru}
        << QByteArray() << ruKoi8 << 0 << QString();
    // The source is written "cp 1251" and the target in lower case. The output must equal that of
    // the row before, so both spellings have to lead to the same encodings.
    QTest::newRow("from-to-separate-values")
        << QStringList {"convert", "--from", "cp 1251", "--to", "koi8-r", "--replace", ru}
        << QByteArray() << ruKoi8 << 0 << QString();
    QTest::newRow("bom-utf-16le") << QStringList {"convert", "--from=UTF-8", "--to=UTF-16LE",
                                                  "--bom"}
                                  << QByteArray("a\xC3\xA9")
                                  << QByteArray("\xFF\xFE"
                                                "a\0\xE9\0",
                                                6)
                                  << 0 << QString();
    // The mark in the input is dropped in reading and is not carried over by itself. Of the two
    // contradicting options the later one decides, so none is written.
    QTest::newRow("no-bom-last-wins") << QStringList {"convert", "--bom", "--no-bom"}
                                      << QByteArray("\xEF\xBB\xBF"
                                                    "abc")
                                      << QByteArray("abc") << 0 << QString();
    // ISO-8859-1 cannot hold a mark. This is a mistake in the command, hence status 2 and not 1.
    QTest::newRow("bom-target-without-one")
        << QStringList {"convert", "--to=ISO-8859-1", "--bom"} << QByteArray("a") << QByteArray()
        << 2 << QStringLiteral("--bom");

    // Offsets are of bytes in the input: a 0, \xC3\xA9 1, the euro sign 3.
    const QByteArray latin = "a\xC3\xA9\xE2\x82\xAC!";
    QTest::newRow("unencodable-named-with-offset")
        << QStringList {"convert", "--from=UTF-8", "--to=ISO-8859-1"} << latin << QByteArray() << 1
        << QStringLiteral("U\\+20AC at byte 3 .*ISO-8859-1");
    // The replacement is counted in characters: the euro sign takes three bytes in the input and
    // gives a single question mark.
    QTest::newRow("unencodable-replaced")
        << QStringList {"convert", "--from=UTF-8", "--to=ISO-8859-1", "--replace"} << latin
        << QByteArray("a\xE9?!") << 0 << QString();
    // The bytes 93 FA are one character, U+65E5. The offset is that of its first byte in the
    // Shift_JIS input, not a position in the decoded text.
    QTest::newRow("unencodable-after-shift-jis-offset")
        << QStringList {"convert", "--from=Shift_JIS", "--to=ISO-8859-1"}
        << QByteArray("ab\x93\xFA"
                      "c")
        << QByteArray() << 1 << QStringLiteral("U\\+65E5 at byte 2 ");
    // A character cut off at the end shows after the text before it was
    // written.
    const struct {
        const char *row;
        const char *from;
        QByteArray input;
        // Where the broken sequence begins, not where it is noticed. In "ab", E2, 82, "cd" only
        // the letter c shows that the character is incomplete, at byte 4, but the offset expected
        // is 2.
        int offset;
        // What stdout holds when the run fails. It is empty where the error lies within the input,
        // and holds the text before it where the input ends inside a character.
        QByteArray written;
    } invalid[] = {
        {"invalid-utf-8", "UTF-8",
         QByteArray("ab\xFF"
                    "c"),
         2, QByteArray()},
        {"invalid-utf-8-sequence", "UTF-8",
         QByteArray("ab\xE2\x82"
                    "cd"),
         2, QByteArray()},
        {"utf-8-cut-off", "UTF-8", QByteArray("abc\xE2\x82"), 3, QByteArray("abc")},
        {"windows-1252-unassigned-byte", "windows-1252", QByteArray("ok\x81"), 2, QByteArray()},
        {"iso-8859-7-unassigned-byte", "ISO-8859-7", QByteArray("abc\xAE"), 3, QByteArray()},
        {"tis-620-unassigned-byte", "TIS-620", QByteArray("a\xDB"), 1, QByteArray()},
        {"shift-jis-cut-off", "Shift_JIS", QByteArray("ab\x93\xFA\x93"), 4,
         QByteArray("ab\xE6\x97\xA5")},
        {"euc-jp-invalid-after-kanji", "EUC-JP",
         QByteArray("\xC6\xFC\xCB\xDC\xFF"
                    "x"),
         4, QByteArray()},
        {"gb18030-four-byte-cut-off", "gb18030", QByteArray("ab\x81\x30\x81"), 2, QByteArray("ab")},
        {"utf-16le-lone-surrogate", "UTF-16LE",
         QByteArray("a\0\x3D\xD8"
                    "b\0",
                    6),
         2, QByteArray()},
    };
    // The name is used twice, for the option and in the message, so the entries must spell it as
    // the tool prints it.
    for (const auto &row : invalid)
        QTest::newRow(row.row)
            << QStringList {"convert", QStringLiteral("--from=") + row.from} << row.input
            << row.written << 1
            << QStringLiteral("byte %1 .*not valid %2").arg(row.offset).arg(row.from);
    QTest::newRow("invalid-replaced") << QStringList {"convert", "--from=UTF-8", "--replace"}
                                      << QByteArray("ab\xFF"
                                                    "c")
                                      << QByteArray("ab\xEF\xBF\xBD"
                                                    "c")
                                      << 0 << QString();
    // EF BF BD is valid UTF-8 for U+FFFD. A decoder also puts this character in place of errors,
    // so the tool must not take each one it sees in the decoded text as a sign of bad input.
    QTest::newRow("utf-8-replacement-character-is-text") << QStringList {"convert", "--from=UTF-8"}
                                                         << QByteArray("a\xEF\xBF\xBD"
                                                                       "b")
                                                         << QByteArray("a\xEF\xBF\xBD"
                                                                       "b")
                                                         << 0 << QString();

    const QByteArray guess = "abc\xE9\xE9 d\xE9"
                             "f";
    QTest::newRow("binary-refused") << QStringList {"convert"} << QByteArray("a\0b", 3)
                                    << QByteArray() << 1 << QStringLiteral("binary.*--force");
    QTest::newRow("binary-forced") << QStringList {"convert", "--force"} << QByteArray("a\0b", 3)
                                   << QByteArray("a\0b", 3) << 0 << QString();
    // The bytes above 0x7F fit the Thai encoding but are no evidence of Thai text. "palvo convert"
    // refuses such a guess with status 1 and points to --force.
    QTest::newRow("fallback-refused")
        << QStringList {"convert", "--group=Thai"} << guess << QByteArray() << 1
        << QStringLiteral("TIS-620 is only the fallback.*--force");
    // --force turns the refusal into a note: the text is converted as TIS-620 with status 0, but
    // stderr still says that the encoding is not certain.
    QTest::newRow("fallback-forced")
        << QStringList {"convert", "--group", "thai", "--force"} << guess
        << codecNamed("TIS-620")->toUnicode(guess).toUtf8() << 0 << QStringLiteral("not sure");
    QTest::newRow("undecided-converted-with-note")
        << QStringList {"convert", "--from=auto"} << QByteArray("plain\n") << QByteArray("plain\n")
        << 0 << QStringLiteral("not sure to be UTF-8 \\(confidence 0\\.99\\)");
    QTest::newRow("rejected") << QStringList {"convert", "--group=Japanese", m_junk} << QByteArray()
                              << QByteArray() << 1 << QStringLiteral("none of the encodings");
    QTest::newRow("no-codec-ucs-4-2143") << QStringList {"convert", m_ucs4Bom} << QByteArray()
                                         << QByteArray() << 1 << QStringLiteral("UCS-4-2143");
    QTest::newRow("empty") << QStringList {"convert"} << QByteArray() << QByteArray() << 0
                           << QString();
    // Undecided 7-bit text is settled on at the byte limit and streamed.
    const QByteArray long7bit = QByteArray(3 << 19, 'a') + "\n\xC3\xA9\n";
    // 3 << 19 is 1572864 bytes of plain letters, with the first character outside ASCII only after
    // them. The output must equal the input, so that late character has to be read as UTF-8 as
    // well.
    QTest::newRow("past-the-limit")
        << QStringList {"convert"} << long7bit << long7bit << 0 << QStringLiteral("not sure");
    // A surrogate pair across the third read, the first one decoded as it
    // comes, is written whole.
    QByteArray pairAcross("\xFF\xFE");
    // The mark takes 2 bytes and the letters 131068, so the high surrogate fills bytes 131070 and
    // 131071. The low one starts at 131072, twice 65536, which is where the third read begins.
    for (int i = 0; i < 65534; ++i)
        pairAcross += QByteArray("a\0", 2);
    pairAcross += QByteArray("\x3D\xD8\x00\xDE"
                             "z\0\n\0",
                             8);
    QTest::newRow("detect-convert-utf-16-pair-across-reads")
        << QStringList {"detect", "--convert"} << pairAcross
        << QByteArray(65534, 'a') + "\xF0\x9F\x98\x80z\n"
        << 0 << QStringLiteral("UTF-16LE");
    QTest::newRow("detect-convert-binary-refused")
        << QStringList {"detect", "--convert"} << QByteArray("a\0b", 3) << QByteArray() << 1
        << QStringLiteral("binary\trejected\n.*binary.*--force");
    QTest::newRow("detect-convert-binary-forced")
        << QStringList {"detect", "--convert", "--force"} << QByteArray("a\0b", 3)
        << QByteArray("a\0b", 3) << 0 << QString();
    QTest::newRow("detect-convert-fallback-refused")
        << QStringList {"detect", "--convert", "--group=Thai"} << guess << QByteArray() << 1
        << QStringLiteral("TIS-620\tundecided\n.*--force");

    // Each entry must end with status 2 and no output. The last one shows that --force means
    // something to "detect" only together with --convert.
    const QStringList usageErrors[] = {
        {"convert", "--group=Thai", "--from=UTF-8"},
        {"convert", "--to=klingon"},
        {"convert", "--from", "klingon"},
        {"convert", "--group=Klingon"},
        {"convert", "a.txt", "b.txt"},
        {"convert", "--output"},
        {"convert", "--frob"},
        {"detect", "--force"},
    };
    // The name of the row leaves out the command and joins the rest, so a failure shows the
    // options that were wrongly accepted.
    for (const QStringList &args : usageErrors)
        QTest::newRow(qPrintable("usage " + args.mid(1).join(QLatin1Char(' '))))
            << args << QByteArray("a") << QByteArray() << 2
            << QStringLiteral("^palvo: (convert|detect): ");
}

void TestPalvoDetect::convertCommand()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    QFETCH(QString, err);

    const Run run = runTool(args, input);
    QVERIFY2(run.status == status, run.err.constData());
    QCOMPARE(run.out, out);
    // The dot matches newlines too, since some patterns reach from the report line of detect to
    // the message after it. ^ still matches only at the start of all of stderr, as multi-line
    // matching is not turned on.
    const QRegularExpression errPattern(err, QRegularExpression::DotMatchesEverythingOption);
    QVERIFY(errPattern.isValid());
    QVERIFY2(errPattern.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());
}

// --output is replaced whole or left alone; standard output keeps what was
// written before the failure.
void TestPalvoDetect::convertOutputAllOrNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    // Hidden files are listed as well, so that a temporary file left behind under a name with a
    // leading dot would be noticed.
    const auto entries = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

    const QByteArray text = "Gr\xC3\xBC\xC3\x9F"
                            "e\n";
    // Gives the target a known content through a run that succeeds. The failing runs below must
    // leave exactly these bytes in place.
    Run run = runTool({"convert", "--to=ISO-8859-15", "--output=" + target}, text);
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(readFile(target),
             QByteArray("Gr\xFC\xDF"
                        "e\n"));

    // Refused before anything is written, and failing after 256 KiB were.
    const QByteArray late = QByteArray(256 * 1024, 'a') + "\xE2\x82\xAC\n";
    const struct {
        QStringList args;
        QByteArray input;
    } failures[] = {
        {{"convert", "--output", target}, QByteArray("a\0b", 3)},
        {{"convert", "--group=Thai", "--output=" + target},
         QByteArray("abc\xE9\xE9 d\xE9"
                    "f")},
        {{"convert", "--from=UTF-8", "--to=ISO-8859-1", "--output=" + target}, late},
    };
    // In the third case much of the text has been converted by the time the euro sign fails, so
    // the target can only stay intact if it is not written to directly.
    for (const auto &failure : failures) {
        run = runTool(failure.args, failure.input);
        QVERIFY2(run.status != 0, qPrintable(failure.args.join(QLatin1Char(' '))));
        QCOMPARE(readFile(target),
                 QByteArray("Gr\xFC\xDF"
                            "e\n"));
        QCOMPARE(entries(), QStringList {"out.txt"});
    }
    // Now there is no earlier file to keep. The same failure must not create the target, nor leave
    // any other file in the folder.
    QVERIFY(QFile::remove(target));
    run = runTool({"convert", "--from=UTF-8", "--to=ISO-8859-1", "--output=" + target}, late);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("nothing written"), run.err.constData());
    QVERIFY(entries().isEmpty());
    run = runTool({"convert", "--from=UTF-8", "--to=ISO-8859-1"}, late);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("U+20AC at byte 262144 "), run.err.constData());
    // How much was written before the error depends on the size of the blocks, so only a lower
    // bound is set. Whatever came out must be the beginning of the input, which is plain ASCII up
    // to the error.
    QVERIFY(run.out.size() >= 64 * 1024 && late.startsWith(run.out));
}

// Held-out paragraphs that each catalogue encoding can hold, through it and
// back.
void TestPalvoDetect::convertRoundTrip_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");

    QStringList paragraphs;
    const QStringList texts = QDir(heldOut("")).entryList({QStringLiteral("*.txt")});
    for (const QString &name : texts) {
        // A single dot marks the UTF-8 texts, such as ru.txt; an encoded copy such as
        // ru.windows-1251.txt has more than one. Each line of a text counts as a paragraph.
        if (name.count(QLatin1Char('.')) == 1 && name != QLatin1String("README.md"))
            paragraphs += QString::fromUtf8(readFile(heldOut(name.toLatin1().constData())))
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Guards against a missing or nearly empty data folder, which would leave too little text to
    // test with.
    QVERIFY(paragraphs.size() > 100);
    for (const QString &encoding : TevCharsets::charsets()->availableEncodingNames()) {
        QTextCodec *codec = TevCharsets::charsets()->codecForNameOrNull(encoding.toLatin1());
        QVERIFY2(codec, qPrintable(encoding));
        // Qt's TSCII encoder reads past the end of what it is given
        // (AddressSanitizer stops it), and reads no held-out paragraph back
        // as written.
        if (codec->name() == "TSCII")
            continue;
        QString text;
        int taken = 0;
        int nonAscii = 0;
        for (const QString &paragraph : qAsConst(paragraphs)) {
            // That the encoder accepts a paragraph does not mean that the bytes lead back to the
            // same text, so this is tried out as well. Paragraphs that fail are left out, and 60
            // are enough for one encoding.
            if (taken < 60 && codec->canEncode(paragraph)
                && codec->toUnicode(codec->fromUnicode(paragraph)) == paragraph) {
                text += paragraph + QLatin1Char('\n');
                ++taken;
                // Latin-1 and UTF-8 give the same bytes for pure ASCII only, so the comparison
                // adds 1 for each paragraph with any other character.
                nonAscii += paragraph.toLatin1() != paragraph.toUtf8();
            }
        }
        // Plain ASCII would survive in many encodings and prove little, so at least three
        // paragraphs must hold something beyond it.
        QVERIFY2(nonAscii >= 3, qPrintable(encoding));
        QTest::newRow(qPrintable(encoding)) << encoding << text;
    }
}

// Goes from UTF-8 to the encoding into a file, and from that file back to UTF-8 on stdout. The
// file in between is checked too, as two errors that cancel out would otherwise pass.
void TestPalvoDetect::convertRoundTrip()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString utf8 = dir.filePath(QStringLiteral("in.utf-8"));
    const QString encoded = dir.filePath(QStringLiteral("out.enc"));
    QFile file(utf8);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out what is still buffered, so the tool finds the whole text when it opens
    // the file.
    file.close();

    Run run = runTool({"convert", "--from=UTF-8", "--to=" + encoding, "--output=" + encoded, utf8},
                       QByteArray());
    QVERIFY2(run.status == 0, run.err.constData());
    // No byte-order mark unless asked for.
    QTextCodec *codec = TevCharsets::charsets()->codecForNameOrNull(encoding.toLatin1());
    // Without IgnoreHeader a Qt encoder puts a byte-order mark before UTF-16 and UTF-32 text, and
    // the comparison would fail for those encodings.
    QCOMPARE(readFile(encoded), QTextEncoder(codec, QTextCodec::IgnoreHeader).fromUnicode(text));
    run = runTool({"convert", "--from", encoding, encoded}, QByteArray());
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(QString::fromUtf8(run.out), text);
}

// Runs the tests with a QCoreApplication, so no display is needed. The generated file is included
// after it because a class with Q_OBJECT that is defined in a source file needs its moc output in
// the same unit.
QTEST_GUILESS_MAIN(TestPalvoDetect)
#include "tst_palvodetect.moc"
