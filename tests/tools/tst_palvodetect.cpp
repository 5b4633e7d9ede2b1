// "palvo detect", end to end: the built tool run on held-out paragraphs and
// on small files written by the test.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Runs "palvo detect" in a child process on paragraphs of known encoding and on small inputs made
// here, and checks its report and its converted text. initTestCase writes the shared files first,
// because the tables name their paths, and the members keep those paths for the later slots.
// report matches both output streams against patterns, since the confidence and the found or
// undecided state may differ; convert compares the output byte for byte and looks for the report
// line on standard error, because standard output carries the text. runDetect launches the tool
// for both and returns a Run.
struct Run {
    // -1 stands for a run that did not start, crashed or timed out; the tables expect 0, 1 or 2.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run runDetect(const QStringList &args, const QByteArray &input, const QString &locale = QString())
{
    QProcess process;
    // Starts from the inherited environment, so that only LC_ALL changes, which overrides the
    // other locale variables. An empty locale leaves it as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!locale.isEmpty())
        environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PALVO_TOOL), QStringList {QStringLiteral("detect")} + args);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// In this directory LANGUAGE.ENCODING.txt is the encoded form and LANGUAGE.txt the same text in
// UTF-8; convert_data pairs them as input and expected output.
QString heldOut(const char *name)
{
    return QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(name);
}

// An unreadable file looks like an empty one. The rows built from it still fail then, because the
// output or the reported encoding no longer fits.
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
    const auto put = [&](uint unit) {
        for (int i = 0; i < unitSize; ++i) {
            // Big-endian sends the high byte first: for U+20AC in two bytes the shifts are 8 and
            // 0, giving 20 AC; little-endian takes 0 and 8, giving AC 20.
            const int shift = 8 * (bigEndian ? unitSize - 1 - i : i);
            bytes += char((unit >> shift) & 0xFF);
        }
    };
    // QChar values are UTF-16 units already, so a surrogate pair becomes two of them; toUcs4 joins
    // the pair into one value. U+1F600 takes four bytes either way, but as two units or as one.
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
    // The path is literal and may hold dots, hence the escape; rest is used as a pattern, so a
    // literal dot in it needs a backslash.
    return QRegularExpression::escape(path) + QLatin1Char('\t') + rest + QLatin1Char('\n');
}

} // namespace

class TestPalvoDetect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void convert_data();
    void convert();

private:
    QString write(const char *name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_junk; // excludes both Japanese probers and the Unicode one
    QString m_utf8Bom;
    QString m_ucs4Bom;
};

// Returns the full path, or a null string when the file could not be written whole, which
// initTestCase turns into a failure. The file is closed on return, before the tool opens it.
QString TestPalvoDetect::write(const char *name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestPalvoDetect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(PALVO_TOOL)));
    QVERIFY(QFile::exists(heldOut("ru.windows-1251.txt")));
    m_junk = write("junk.bin", QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6));
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x9F"
    // directly before "e" would read as one longer value.
    m_utf8Bom = write("bom.utf-8.txt",
                      "\xEF\xBB\xBF"
                      "Gr\xC3\xBC\xC3\x9F"
                      "e\n");
    // The explicit length is needed because the data starts with zero bytes, at which a plain C
    // string would end.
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
    // How sure the detector is about a paragraph may vary; these rows fix only the encoding.
    const QString guessed = QStringLiteral("(found|undecided)");
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));

    QTest::newRow("stdin-without-file") << QStringList() << QByteArray("plain text\n") << QString()
                                        << line("-", "UTF-8\tundecided") << 0 << QString();
    QTest::newRow("dash-is-stdin-with-confidence")
        << QStringList {"--show-confidence", "-"} << QByteArray("plain text\n") << QString()
        << line("-", "UTF-8\tundecided\t0\\.99") << 0 << QString();
    QTest::newRow("empty-stdin") << QStringList() << QByteArray() << QString()
                                 << line("-", "UTF-8\tundecided") << 0 << QString();
    QTest::newRow("bom-found-confidence-one")
        << QStringList {"--show-confidence", m_utf8Bom} << QByteArray() << QString()
        << line(m_utf8Bom, "UTF-8\tfound\t1\\.00") << 0 << QString();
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
    // The first file fails the run with status 1, but the second is still examined and reported.
    // What encoding is named for rejected input is left open.
    QTest::newRow("rejected-fails-others-still-reported")
        << QStringList {"--group", "Japanese", m_junk, ja} << QByteArray() << QString()
        << line(m_junk, "[^\t\n]+\trejected") + line(ja, "Shift_JIS\t" + guessed) << 1 << QString();
    // A missing file and a directory are both unreadable. A dot does not match a line break, so
    // the two messages must stand on neighbouring lines in argument order.
    QTest::newRow("unreadable-fails-others-still-reported")
        << QStringList {missing, m_dir.path(), ru} << QByteArray() << QString()
        << line(ru, "windows-1251\t" + guessed) << 1
        << QRegularExpression::escape(missing) + ".*\n.*"
            + QRegularExpression::escape(m_dir.path());

    const QString groups = QStringLiteral("Universal, .*Western European");
    QTest::newRow("unknown-group") << QStringList {"--group", "Klingon", ru} << QByteArray()
                                   << QString() << QString() << 2 << "Klingon.*" + groups;
    // "Disabled" and the empty name are refused just like an unknown one, with the list of groups
    // to choose from.
    QTest::newRow("disabled-group") << QStringList {"--group", "Disabled", ru} << QByteArray()
                                    << QString() << QString() << 2 << groups;
    QTest::newRow("reserved-empty-group")
        << QStringList {"--group", "", ru} << QByteArray() << QString() << QString() << 2 << groups;
    QTest::newRow("group-without-name")
        << QStringList {ru, "--group"} << QByteArray() << QString() << QString() << 2 << groups;
    QTest::newRow("unknown-option") << QStringList {"--confidence", ru} << QByteArray() << QString()
                                    << QString() << 2 << QStringLiteral("usage");
    QTest::newRow("convert-two-files") << QStringList {"--convert", ru, ja} << QByteArray()
                                       << QString() << QString() << 2 << QStringLiteral("one");
    QTest::newRow("convert-stdin-and-file") << QStringList {"-", "--convert", ru} << QByteArray()
                                            << QString() << QString() << 2 << QStringLiteral("one");
}

void TestPalvoDetect::report()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, locale);
    QFETCH(QString, out);
    QFETCH(int, status);
    QFETCH(QString, err);

    const Run run = runDetect(args, input, locale);
    // The anchors make the pattern cover all of stdout, so an empty one demands no output. An
    // alternation needs its own parentheses, as in guessed, or each anchor would bind to one
    // branch only.
    const QRegularExpression outPattern(QStringLiteral("\\A%1\\z").arg(out));
    QVERIFY(outPattern.isValid());
    QVERIFY2(outPattern.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    QVERIFY2(run.status == status, run.err.constData());
    // Not anchored: it may match anywhere in stderr, and an empty pattern accepts any text.
    const QRegularExpression errPattern(err);
    QVERIFY(errPattern.isValid());
    QVERIFY2(errPattern.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());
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
    // Holds characters of one, two, three and four UTF-8 bytes; the last kind needs a surrogate
    // pair in UTF-16.
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    const QByteArray utf8 = text.toUtf8();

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
    // Two marks go in. The first is the signature and is dropped; the second is text, so it comes
    // out as U+FEFF in UTF-8, EF BB BF.
    QTest::newRow("utf-16le-only-first-mark-stripped")
        << QStringList() << "\xFF\xFE" + utf(QChar(0xFEFF) + text, 2, false)
        << "\xEF\xBB\xBF" + utf8 << 0 << QStringLiteral("UTF-16LE");
    // The character cut by the chunk boundary is carried across it.
    const QByteArray across = QByteArray(65536 - 3 - 1, 'a') + "\xC3\xA9z\n";
    // The mark's 3 bytes and 65532 letters fill 65535, so C3 is the last byte of the first 64 KiB
    // and A9 the first of the next.
    QTest::newRow("utf-8-character-across-chunks")
        << QStringList() << "\xEF\xBB\xBF" + across << across << 0 << QStringLiteral("UTF-8");
    // The input ends after two bytes of a three-byte character; together they become one
    // replacement character, U+FFFD.
    QTest::newRow("utf-8-truncated-at-end")
        << QStringList()
        << QByteArray("\xEF\xBB\xBF"
                      "abc\xE2\x82")
        << QByteArray("abc\xEF\xBF\xBD") << 0 << QStringLiteral("UTF-8");

    // The encoding is recognised but not converted: the report line is followed by a message
    // naming it again, stdout stays empty and the status is 1.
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

QTEST_GUILESS_MAIN(TestPalvoDetect)
#include "tst_palvodetect.moc"
