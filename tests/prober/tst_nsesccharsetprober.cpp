// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsesccharsetprober_p.h"

#include <QtTest/QtTest>

using namespace tevencodingprober;

namespace {

// The state is returned as an int to match the "state" column, which holds plain ints.
int feedAll(nsEscCharSetProber &prober, const QByteArray &data)
{
    return int(prober.feed(data.constData(), quint32(data.size())));
}

// The prober returns a null pointer while no encoding is identified. That becomes a null array
// here, which compares equal to the "none" of the table.
QByteArray encodingOf(nsEscCharSetProber &prober)
{
    return prober.encoding() ? QByteArray(prober.encoding()) : QByteArray();
}

} // namespace

class TestNsEscCharSetProber : public QObject
{
    Q_OBJECT
private slots:
    void feed_data();
    void feed();
    // Both tests share one table, so a row added to feed_data() is also tried at each possible
    // split.
    void chunkedEqualsOneShot_data() { feed_data(); }
    void chunkedEqualsOneShot();
    void resetKeepsWorkingAfterExclusion();
};

void TestNsEscCharSetProber::feed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("encoding"); // null while none is identified

    const int searching = int(ProbeState::Searching);
    const int identified = int(ProbeState::Identified);
    const int excluded = int(ProbeState::Excluded);
    const QByteArray none;

    QTest::newRow("jp-after-text")
        << QByteArray("abc\x1B$B") << identified << QByteArray("ISO-2022-JP");
    QTest::newRow("jp-text-around")
        << QByteArray("To: \x1B$B$3$s\x1B(B ok") << identified << QByteArray("ISO-2022-JP");
    QTest::newRow("jp-jis-x-0212")
        << QByteArray("\x1B$(D") << identified << QByteArray("ISO-2022-JP");
    QTest::newRow("hz-even") << QByteArray("~{ab~}") << identified << QByteArray("HZ-GB-2312");
    // The closing "~}" is present in both HZ rows; what differs is the count of bytes between the
    // marks, two against three. An odd count does not identify the encoding, but does not exclude
    // it either.
    QTest::newRow("hz-odd-stays-searching") << QByteArray("~{abc~}") << searching << none;
    QTest::newRow("kr") << QByteArray("\x1B$)C") << identified << QByteArray("ISO-2022-KR");
    QTest::newRow("high-byte-excludes-all") << QByteArray("a\x80") << excluded << none;
    QTest::newRow("cn-gb2312")
        << QByteArray("\x1B$)A\x0E<S\x0F") << identified << QByteArray("ISO-2022-CN");
    QTest::newRow("cn-cns-plane-2") << QByteArray("\x1B$*H") << identified << QByteArray("ISO-2022-CN");
    QTest::newRow("cn-ext-excludes-all") << QByteArray("\x1B$)E") << excluded << none;
    // This prefix is shared by the Korean row (then C), the Chinese one (then A) and the excluded
    // one (then E), so the answer has to wait for the next byte.
    QTest::newRow("cn-designation-waits") << QByteArray("\x1B$)") << searching << none;
    QTest::newRow("plain-ascii") << QByteArray("Hello, world.") << searching << none;
    QTest::newRow("empty") << QByteArray() << searching << none;
    // A byte of 0x80 excludes the prober while it is searching, as in "high-byte-excludes-all",
    // but cannot undo an identification.
    QTest::newRow("bytes-after-identification-unread")
        << QByteArray("\x1B$B\x80\x80") << identified << QByteArray("ISO-2022-JP");
    QTest::newRow("nul-excludes-all") << QByteArray("a\0b", 3) << excluded << none;
}

void TestNsEscCharSetProber::feed()
{
    QFETCH(QByteArray, input);
    QFETCH(int, state);
    QFETCH(QByteArray, encoding);

    nsEscCharSetProber prober;
    QCOMPARE(feedAll(prober, input), state);
    QCOMPARE(int(prober.state()), state);
    QCOMPARE(encodingOf(prober), encoding);
    // The confidence is the same constant in each state, so callers must look at the state to
    // learn whether anything was found.
    QCOMPARE(prober.confidence(), CertainConfidence);
}

// The machines carry their state across chunks, so a split anywhere, empty
// chunks included, must not change the answer.
void TestNsEscCharSetProber::chunkedEqualsOneShot()
{
    QFETCH(QByteArray, input);
    QFETCH(int, state);
    QFETCH(QByteArray, encoding);

    // The cut runs from 0 up to and including the size, so the first or the last chunk can be
    // empty too. For "\x1B$B" that makes four splits, two of them inside the escape sequence.
    for (int cut = 0; cut <= input.size(); ++cut) {
        nsEscCharSetProber prober;
        feedAll(prober, input.left(cut));
        feedAll(prober, QByteArray());
        feedAll(prober, input.mid(cut));
        QVERIFY2(int(prober.state()) == state, qPrintable(QString::number(cut)));
        QVERIFY2(encodingOf(prober) == encoding, qPrintable(QString::number(cut)));
    }
}

// Exclusion reorders the machines; reset must bring every one of them back.
void TestNsEscCharSetProber::resetKeepsWorkingAfterExclusion()
{
    nsEscCharSetProber prober;
    QCOMPARE(feedAll(prober, QByteArray("\x1B$)E")), int(ProbeState::Excluded));
    // Each sequence leads to a different encoding, so a machine that reset left out would make its
    // own round fail.
    const QByteArray designations[] = {"~{ab~}", "\x1B$)C", "\x1B(J", "\x1B$)G"};
    const QByteArray names[] = {"HZ-GB-2312", "ISO-2022-KR", "ISO-2022-JP", "ISO-2022-CN"};
    for (int i = 0; i < 4; ++i) {
        // The first reset starts from Excluded, the later ones from the Identified state that the
        // previous round left behind, so both ways out of a final state are covered.
        prober.reset();
        QCOMPARE(int(prober.state()), int(ProbeState::Searching));
        QVERIFY(!prober.encoding());
        QCOMPARE(feedAll(prober, designations[i]), int(ProbeState::Identified));
        QCOMPARE(encodingOf(prober), names[i]);
        QCOMPARE(feedAll(prober, QByteArray("\x80")), int(ProbeState::Identified));
    }
}

QTEST_APPLESS_MAIN(TestNsEscCharSetProber)
#include "tst_nsesccharsetprober.moc"
