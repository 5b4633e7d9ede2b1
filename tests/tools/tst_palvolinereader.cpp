// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The palvo tool's line reader: line ends, NUL bytes, lines across reads,
// and the length limit, reached here with small limits.
#include "command.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <QtTest/QtTest>

#include <fcntl.h>
#include <unistd.h>

class TestPalvoLineReader : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
};

void TestPalvoLineReader::lines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArrayList>("lines"); // read before the end or the error
    QTest::addColumn<int>("tooLongLine"); // its number; 0: none
    QTest::addColumn<bool>("stopsEarly"); // leaves most of the input unread

    const int limit = LineReader::maxLineLength;
    QTest::newRow("empty") << QByteArray() << limit << QByteArrayList() << 0 << false;
    QTest::newRow("lf-crlf-and-last-without-lf")
        << QByteArray("a\nb\r\n\nc") << limit << QByteArrayList {"a", "b", "", "c"} << 0 << false;
    QTest::newRow("cr-kept-unless-before-lf")
        << QByteArray("a\rb\r\nc\r") << limit << QByteArrayList {"a\rb", "c\r"} << 0 << false;
    QTest::newRow("nul-bytes-kept")
        << QByteArray("a\0b\n\0\n", 6) << limit
        << QByteArrayList {QByteArray("a\0b", 3), QByteArray(1, '\0')} << 0 << false;

    // Lines longer than a read, after short ones, so that a line is both
    // moved to the front and grown.
    QByteArray input;
    QByteArrayList lines;
    for (int length : {5, 70000, 3, 300000, 65535, 65536, 0, 131073}) {
        QByteArray line(length, '\0');
        for (int i = 0; i < length; ++i)
            line[i] = char('a' + (i + length) % 26);
        input += line + (length % 2 ? "\r\n" : "\n");
        lines << line;
    }
    QTest::newRow("lines-across-reads") << input << limit << lines << 0 << false;

    QTest::newRow("at-limit") << QByteArray("abcd\nabcd\r\nabcd") << 4
                              << QByteArrayList {"abcd", "abcd", "abcd"} << 0 << false;
    QTest::newRow("over-limit") << QByteArray("abc\nabcde\nabc\n") << 4 << QByteArrayList {"abc"}
                                << 2 << false;
    QTest::newRow("over-limit-last-line")
        << QByteArray("abcde") << 4 << QByteArrayList() << 1 << false;
    QTest::newRow("over-limit-cr-without-lf")
        << QByteArray("abcd\r") << 4 << QByteArrayList() << 1 << false;
    // Memory stays near the limit, however long the line.
    QTest::newRow("over-limit-across-reads") << QByteArray(1 << 20, 'x') + "\nok\n"
                                             << 100000 << QByteArrayList() << 1 << true;
}

void TestPalvoLineReader::lines()
{
    QFETCH(QByteArray, input);
    QFETCH(int, maxLength);
    QFETCH(QByteArrayList, lines);
    QFETCH(int, tooLongLine);
    QFETCH(bool, stopsEarly);
    QTemporaryFile file;
    QVERIFY(file.open() && file.write(input) == input.size() && file.flush());
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
    QVERIFY(fd >= 0);

    LineReader reader(fd, maxLength);
    QByteArrayList got;
    QByteArray line;
    while (reader.next(line))
        got << line;
    QCOMPARE(got, lines);
    QVERIFY(line.isEmpty());
    QCOMPARE(reader.error(), tooLongLine != 0);
    if (tooLongLine)
        QVERIFY2(reader.errorString().startsWith(
                     QStringLiteral("line %1 of standard input is longer than %2 bytes")
                         .arg(tooLongLine)
                         .arg(maxLength)),
                 qPrintable(reader.errorString()));
    // The end and an error both stay.
    QVERIFY(!reader.next(line));
    QCOMPARE(reader.error(), tooLongLine != 0);
    const qint64 unread = input.size() - qint64(::lseek(fd, 0, SEEK_CUR));
    QVERIFY2(stopsEarly ? unread > input.size() / 2 : unread == 0,
             qPrintable(QString::number(unread)));
    ::close(fd);
}

QTEST_GUILESS_MAIN(TestPalvoLineReader)
#include "tst_palvolinereader.moc"
