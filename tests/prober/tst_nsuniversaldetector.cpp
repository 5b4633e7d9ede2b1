// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsuniversaldetector_p.h"

#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/nslatin1prober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <memory>

using namespace tevencodingprober;

// Feeds byte chunks to nsUniversalDetector and checks which probers it brings in and whose answer
// it gives. Plain 7-bit data is answered by the detector itself, an escape sequence or an HZ
// opener brings in the escape prober, and the first high byte brings in the children: multi-byte
// group, single-byte group and Latin-1 prober. Chunk boundaries matter, because a new prober
// starts at the chunk that made it and sees nothing earlier. Where a confidence depends on the
// statistics, the expected value is read from the child probers instead of being written down.
Q_DECLARE_METATYPE(ProbeState)
Q_DECLARE_METATYPE(nsUniversalDetector::InputKind)

namespace {

using Chunks = QList<QByteArray>;
using InputKind = nsUniversalDetector::InputKind;

ProbeState feedAll(nsCharSetProber &prober, const QByteArray &data)
{
    // The detector is fed through its nsCharSetProber base, so the same helper serves it and the
    // single probers. The returned state is the one after the whole chunk.
    return prober.feed(data.constData(), quint32(data.size()));
}

void feedChunks(nsCharSetProber &prober, const Chunks &chunks)
{
    // The returned states are dropped, and chunks after an identification are still fed, so
    // callers look at the final state only.
    for (const QByteArray &chunk : chunks)
        feedAll(prober, chunk);
}

QByteArray heldOut(const char *name, int count)
{
    // The sample directory is a macro from the build. A missing file ends the whole run through
    // qFatal, so a test never goes on with empty input.
    QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/%1.txt").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<QByteArray> lines = file.readAll().split('\n');
    // A null QByteArray compares equal to an empty one, so this drops the blank lines, including
    // the one after a final newline. They would otherwise use up part of count.
    lines.removeAll(QByteArray());
    // mid() stops at the end of the list, so a file with fewer lines gives all it has. The joined
    // text has no trailing newline.
    return lines.mid(0, count).join('\n');
}

// Russian text too short for any prober to be sure of it.
QByteArray cyrillic()
{
    // Cutting at 300 bytes cannot split a character, since windows-1251 uses one byte for each.
    return heldOut("ru.windows-1251", 1).left(300);
}

// Holds neither an escape byte nor a "~", so feeding it keeps the detector in PlainSevenBit.
const QByteArray ascii("Plain 7-bit text, nothing to see here.");

} // namespace

// QtTest runs the slots in this order and calls a slot once per row of the _data slot named after
// it. The slots build their own detectors, so no state passes from one test to the next.
class TestNsUniversalDetector : public QObject
{
    Q_OBJECT
private slots:
    void sevenBitData_data();
    void sevenBitData();
    void highByteSwitchesToChildren();
    void weakChildrenAnswerUtf8();
    void tieGoesToTheEarlierChild();
    void laterIdentificationStands();
    void staleUtf8AfterAsciiChunk_data();
    void staleUtf8AfterAsciiChunk();
    void childrenSeeChunksFromTheFirstHighByte_data();
    void childrenSeeChunksFromTheFirstHighByte();
    void markupFilterWorksPerChunk();
    void identifiedIsFinal();
    void resetKeepsProbers();
    void sameChunkingSameAnswer_data();
    void sameChunkingSameAnswer();
};

void TestNsUniversalDetector::sevenBitData_data()
{
    // QFETCH finds the columns by these names, while the rows fill them by position, so names and
    // order both have to stay in step.
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<InputKind>("kind");
    QTest::addColumn<ProbeState>("state");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<float>("confidence");

    // UTF-8 with this confidence means "no real evidence". The same name with CertainConfidence is
    // the answer to non-empty plain 7-bit data.
    const float provisional = nsUniversalDetector::MinimumAnswerConfidence;
    QTest::newRow("nothing-fed") << Chunks() << InputKind::PlainSevenBit << ProbeState::Searching
                                 << QByteArray("UTF-8") << provisional;
    // An empty chunk is no evidence: the answer stays provisional, as if nothing had been fed.
    QTest::newRow("empty-chunk") << Chunks {""} << InputKind::PlainSevenBit << ProbeState::Searching
                                 << QByteArray("UTF-8") << provisional;
    QTest::newRow("ascii") << Chunks {ascii} << InputKind::PlainSevenBit << ProbeState::Searching
                           << QByteArray("UTF-8") << CertainConfidence;
    // The empty chunk in the middle must not take back the certainty that the first one gave.
    QTest::newRow("ascii-chunks") << Chunks {ascii, "", ascii} << InputKind::PlainSevenBit
                                  << ProbeState::Searching << QByteArray("UTF-8")
                                  << CertainConfidence;
    // 0xA0 has its top bit set and still counts as 7-bit here: it neither creates the children nor
    // lowers the confidence.
    QTest::newRow("no-break-space-is-no-high-byte")
        << Chunks {"a\xA0\xA0 b"} << InputKind::PlainSevenBit << ProbeState::Searching
        << QByteArray("UTF-8") << CertainConfidence;

    // The three bytes ESC $ B are enough to identify, and the letters before them do not get in
    // the way.
    QTest::newRow("iso-2022-jp") << Chunks {"abc\x1B$B"} << InputKind::EscapedSevenBit
                                 << ProbeState::Identified << QByteArray("ISO-2022-JP")
                                 << CertainConfidence;
    // The escape comes after a chunk already answered as plain UTF-8, so the kind has to change in
    // the middle of the stream.
    QTest::newRow("iso-2022-kr-after-ascii")
        << Chunks {ascii, "\x1B$)C"} << InputKind::EscapedSevenBit << ProbeState::Identified
        << QByteArray("ISO-2022-KR") << CertainConfidence;
    // An opener, one pair of bytes and the closer: the shortest HZ text with content.
    QTest::newRow("hz") << Chunks {"~{ab~}"} << InputKind::EscapedSevenBit << ProbeState::Identified
                        << QByteArray("HZ-GB-2312") << CertainConfidence;
    // The escape prober starts at the chunk that made it: here after the
    // "~" that opened the sequence.
    QTest::newRow("hz-opener-split") << Chunks {"x~", "{ab~}"} << InputKind::EscapedSevenBit
                                     << ProbeState::Searching << QByteArray("UTF-8") << provisional;
    // The 0xA0 stands between "~" and "{", so no opener is seen and the data stays plain, with
    // full confidence.
    QTest::newRow("no-break-space-splits-hz-opener")
        << Chunks {"~\xA0{ab~}"} << InputKind::PlainSevenBit << ProbeState::Searching
        << QByteArray("UTF-8") << CertainConfidence;
    // An escape byte changes the kind even when no escape encoding claims the sequence. The data
    // is then no longer plain, so the answer drops from certain to provisional.
    QTest::newRow("escape-not-identified")
        << Chunks {"a\x1B(Zb"} << InputKind::EscapedSevenBit << ProbeState::Searching
        << QByteArray("UTF-8") << provisional;
    // An empty chunk after the escape must not bring back the plain 7-bit answer.
    QTest::newRow("escaped-empty-chunk")
        << Chunks {"a\x1B(Zb", ""} << InputKind::EscapedSevenBit << ProbeState::Searching
        << QByteArray("UTF-8") << provisional;
}

void TestNsUniversalDetector::sevenBitData()
{
    QFETCH(Chunks, chunks);
    QFETCH(InputKind, kind);
    QFETCH(ProbeState, state);
    QFETCH(QByteArray, encoding);
    QFETCH(float, confidence);

    nsUniversalDetector detector;
    feedChunks(detector, chunks);
    QCOMPARE(detector.inputKind(), kind);
    QCOMPARE(detector.state(), state);
    // The wrapper turns the returned C string into the type of the fetched column, and the
    // comparison is by content.
    QCOMPARE(QByteArray(detector.encoding()), encoding);
    QCOMPARE(detector.confidence(), confidence);
    // The children do not exist before the first high byte, and child() then returns null. Callers
    // have to look at inputKind() before using one.
    QCOMPARE(detector.child(nsUniversalDetector::MultiByteIndex), nullptr);
    // This equivalence holds for a detector that was never reset. After a reset an escape prober
    // can exist while the kind is PlainSevenBit, see resetKeepsProbers().
    QCOMPARE(detector.escapeProber() != nullptr, kind == InputKind::EscapedSevenBit);
}

void TestNsUniversalDetector::highByteSwitchesToChildren()
{
    nsUniversalDetector detector;
    feedAll(detector, "a\x1B(Z");
    QVERIFY(detector.escapeProber());
    // Past a high byte the HZ opener is text like any other.
    feedAll(detector, "\xE9~{ab~}");
    // The same chunk without its leading 0xE9 would have been identified as HZ.
    QCOMPARE(detector.inputKind(), InputKind::EightBit);
    // The switch also takes the escape prober away: escapeProber() is null again although the
    // chunk before had created it.
    QCOMPARE(detector.escapeProber(), nullptr);
    // One high byte creates the children together, not one by one as they are needed.
    for (int i = 0; i < nsUniversalDetector::ChildCount; ++i)
        QVERIFY(detector.child(i));
    QCOMPARE(detector.state(), ProbeState::Searching);

    // EightBit is not left by later data: this sequence identifies ISO-2022-JP in a 7-bit stream,
    // but here it goes to the children as text.
    feedAll(detector, "\x1B$B");
    QCOMPARE(detector.inputKind(), InputKind::EightBit);
    QCOMPARE(detector.escapeProber(), nullptr);
}

// 0x81 is undefined in windows-1252 and one byte is no evidence for the
// groups: nobody rises above 0.2.
void TestNsUniversalDetector::weakChildrenAnswerUtf8()
{
    nsUniversalDetector detector;
    feedAll(detector, "\x81");
    QCOMPARE(detector.inputKind(), InputKind::EightBit);
    QCOMPARE(detector.child(nsUniversalDetector::Latin1Index)->state(), ProbeState::Excluded);
    // This is the condition for the fallback answer. A child exactly at the minimum does not count
    // as an answer either, hence "<=".
    for (int i = 0; i < nsUniversalDetector::ChildCount; ++i)
        QVERIFY(detector.child(i)->confidence() <= nsUniversalDetector::MinimumAnswerConfidence);
    QCOMPARE(detector.encoding(), "UTF-8");
    // The detector gives the minimum itself here and not the highest confidence among its
    // children, which may be lower.
    QCOMPARE(detector.confidence(), nsUniversalDetector::MinimumAnswerConfidence);
}

// Two high bytes can be a frequent double-byte character and a common pair
// of letters at once, and both groups then claim 0.99.
void TestNsUniversalDetector::tieGoesToTheEarlierChild()
{
    // The pair is searched for, not fixed, because which pairs tie depends on the statistics
    // tables. At most 128 * 128 = 16384 pairs are tried, each on a new detector.
    for (int first = 0x80; first < 0x100; ++first) {
        for (int second = 0x80; second < 0x100; ++second) {
            const char pair[] = {char(first), char(second)};
            nsUniversalDetector detector;
            // The array has no terminating zero, so the length is passed explicitly.
            detector.feed(pair, 2);
            nsCharSetProber *multiByte = detector.child(nsUniversalDetector::MultiByteIndex);
            nsCharSetProber *singleByte = detector.child(nsUniversalDetector::SingleByteIndex);
            const float confidence = multiByte->confidence();
            // A pair is useful only if both groups claim the same confidence, above the minimum,
            // for different encodings; with equal names the winner could not be told. The
            // QByteArray wrapper makes the last test compare text and not pointers.
            if (confidence <= nsUniversalDetector::MinimumAnswerConfidence
                || singleByte->confidence() != confidence
                || QByteArray(multiByte->encoding()) == singleByte->encoding())
                continue;
            QCOMPARE(detector.state(), ProbeState::Searching);
            QCOMPARE(detector.encoding(), multiByte->encoding());
            QCOMPARE(detector.confidence(), confidence);
            // The first tie found is enough. Running through both loops without one fails the test
            // below, so it cannot pass without having checked anything.
            return;
        }
    }
    QFAIL("no pair of bytes on which both groups tie");
}

// Both groups identify in one chunk: the multi-byte group by the UTF-16
// byte-order mark, the single-byte group by the Russian words after it.
// Single zeros between the words keep the chunk whole for the multi-byte
// group and even in length, as UTF-16 must be.
void TestNsUniversalDetector::laterIdentificationStands()
{
    // The byte-order mark makes back() valid from the start and is not a zero, so a leading space
    // in the sample still adds its zero.
    QByteArray chunk("\xFE\xFF", 2);
    // High bytes are copied and every run of 7-bit bytes shrinks to one zero. The bytes CF F0 2C
    // 20 E8 become CF F0 00 E8: the comma adds the zero, and the space finds it there and adds
    // nothing.
    for (char c : heldOut("ru.windows-1251", 6)) {
        if (uchar(c) >= 0x80)
            chunk.append(c);
        else if (chunk.back() != '\0')
            chunk.append('\0');
    }
    // The filler is a high byte, again a Russian letter in windows-1251, so the padding adds no
    // second zero.
    if (chunk.size() % 2)
        chunk.append('\xE9');

    nsUniversalDetector detector;
    // Everything has to arrive in one chunk. An identified detector ignores later chunks, so split
    // data would never let the second group identify.
    feedAll(detector, chunk);
    QCOMPARE(detector.child(nsUniversalDetector::MultiByteIndex)->state(), ProbeState::Identified);
    QCOMPARE(detector.child(nsUniversalDetector::MultiByteIndex)->encoding(), "UTF-16BE");
    QCOMPARE(detector.child(nsUniversalDetector::SingleByteIndex)->state(), ProbeState::Identified);
    QCOMPARE(detector.state(), ProbeState::Identified);
    // Here the later child wins, the reverse of a tie between mere confidences, where the earlier
    // child keeps the answer.
    QCOMPARE(detector.encoding(), detector.child(nsUniversalDetector::SingleByteIndex)->encoding());
    QCOMPARE(detector.confidence(), CertainConfidence);
}

void TestNsUniversalDetector::staleUtf8AfterAsciiChunk_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<ProbeState>("state");
    QTest::addColumn<QByteArray>("encoding");
    // The child whose answer the detector gives, or -1 for its own answer
    // with the confidence given.
    QTest::addColumn<int>("answeredBy");
    QTest::addColumn<float>("confidence");

    const int singleByte = nsUniversalDetector::SingleByteIndex;
    // The 0.0f only fills the column: the confidence is not read when a child gives the answer.
    QTest::newRow("ascii-then-cyrillic") << Chunks {ascii, cyrillic()} << ProbeState::Searching
                                         << QByteArray("windows-1251") << singleByte << 0.0f;
    // A 7-bit chunk after the high bytes must not bring the plain UTF-8 answer back.
    QTest::newRow("cyrillic-then-ascii") << Chunks {cyrillic(), ascii} << ProbeState::Searching
                                         << QByteArray("windows-1251") << singleByte << 0.0f;
    QTest::newRow("ascii-then-unknown-escape")
        << Chunks {ascii, "\x1B(Z"} << ProbeState::Searching << QByteArray("UTF-8") << -1
        << nsUniversalDetector::MinimumAnswerConfidence;
    // The escape prober is not one of the numbered children, so its answers use -1 and a written
    // confidence as well.
    QTest::newRow("ascii-then-hz") << Chunks {ascii, "~{ab~}"} << ProbeState::Identified
                                   << QByteArray("HZ-GB-2312") << -1 << CertainConfidence;
    // HZ is identified in the second chunk, so the high bytes of the third neither create children
    // nor change the name.
    QTest::newRow("ascii-then-hz-then-cyrillic")
        << Chunks {ascii, "~{ab~}", cyrillic()} << ProbeState::Identified
        << QByteArray("HZ-GB-2312") << -1 << CertainConfidence;
    QTest::newRow("ascii-only") << Chunks {ascii, ascii} << ProbeState::Searching
                                << QByteArray("UTF-8") << -1 << CertainConfidence;
}

// "UTF-8" with full confidence is the answer to pure 7-bit data only; it
// once outlived the first high byte and named Cyrillic text UTF-8.
void TestNsUniversalDetector::staleUtf8AfterAsciiChunk()
{
    QFETCH(Chunks, chunks);
    QFETCH(ProbeState, state);
    QFETCH(QByteArray, encoding);
    QFETCH(int, answeredBy);
    QFETCH(float, confidence);

    nsUniversalDetector detector;
    feedChunks(detector, chunks);
    QCOMPARE(detector.state(), state);
    QCOMPARE(QByteArray(detector.encoding()), encoding);
    // The child's own figures are the reference, which keeps the test valid when the statistics
    // are rebuilt and the confidences shift.
    if (answeredBy >= 0) {
        nsCharSetProber *child = detector.child(answeredBy);
        QCOMPARE(detector.encoding(), child->encoding());
        QCOMPARE(detector.confidence(), child->confidence());
    } else {
        QCOMPARE(detector.confidence(), confidence);
    }
}

void TestNsUniversalDetector::childrenSeeChunksFromTheFirstHighByte_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<int>("firstSeen"); // index of the chunk that made the children

    QTest::newRow("cyrillic-only") << Chunks {cyrillic()} << 0;
    QTest::newRow("ascii-then-cyrillic") << Chunks {ascii, cyrillic()} << 1;
    // The escape chunk goes to the escape prober alone; the children created by the next chunk
    // never see it.
    QTest::newRow("escape-then-cyrillic") << Chunks {"\x1B(Z", cyrillic()} << 1;
    QTest::newRow("cyrillic-then-ascii") << Chunks {cyrillic(), ascii} << 0;
    // The Latin-1 prober would count the ASCII pairs of the first chunk.
    QTest::newRow("ascii-then-latin-1") << Chunks {ascii, "caf\xE9 cr\xE8me"} << 1;
    QTest::newRow("ascii-then-mark") << Chunks {ascii, "\xFE\xFF\x00\xE9\x00\xE9"} << 1;
}

// Each child holds what a fresh one holds after the chunks from the one
// with the first high byte on.
void TestNsUniversalDetector::childrenSeeChunksFromTheFirstHighByte()
{
    QFETCH(Chunks, chunks);
    QFETCH(int, firstSeen);

    nsUniversalDetector detector;
    feedChunks(detector, chunks);
    // The order has to match the detector's child indexes, since the loop below compares fresh[i]
    // with child(i).
    std::unique_ptr<nsCharSetProber> fresh[nsUniversalDetector::ChildCount]
        = {std::make_unique<nsMBCSGroupProber>(), std::make_unique<nsSBCSGroupProber>(),
           std::make_unique<nsLatin1Prober>()};
    for (int i = 0; i < nsUniversalDetector::ChildCount; ++i) {
        // For {ascii, cyrillic()} with firstSeen 1 the fresh probers get the Cyrillic chunk alone,
        // from its first byte and not from its first high byte.
        feedChunks(*fresh[i], chunks.mid(firstSeen));
        nsCharSetProber *child = detector.child(i);
        QCOMPARE(child->state(), fresh[i]->state());
        QCOMPARE(child->confidence(), fresh[i]->confidence());
        QCOMPARE(QByteArray(child->encoding()), QByteArray(fresh[i]->encoding()));
    }
    // The casts rely on index 2 being the Latin-1 prober in both arrays. Its counters are compared
    // directly, so that a pair counted from an earlier chunk shows up even where state and
    // confidence agree.
    const auto *latin1 = static_cast<nsLatin1Prober *>(detector.child(2));
    const auto *freshLatin1 = static_cast<nsLatin1Prober *>(fresh[2].get());
    for (int f = 1; f < nsLatin1Prober::LikelihoodCount; ++f)
        QCOMPARE(latin1->likelihoodCount(f), freshLatin1->likelihoodCount(f));
}

// The Latin-1 prober's markup filter starts every chunk outside a tag.
void TestNsUniversalDetector::markupFilterWorksPerChunk()
{
    // The 0xE9 brings in the children with the first chunk, so the Latin-1 prober sees the tag
    // open. 0x81 would exclude that prober, but inside a tag it is filtered out.
    const QByteArray text("caf\xE9 <a title=\x81 lang=fr>");
    nsUniversalDetector whole;
    feedAll(whole, text);
    QCOMPARE(whole.child(nsUniversalDetector::Latin1Index)->state(), ProbeState::Searching);

    nsUniversalDetector chunked;
    // The cut at offset 14 leaves the opening "<a title=" in the first chunk. The second starts
    // with 0x81, which now counts as text outside a tag and excludes the prober.
    const int cut = text.indexOf('\x81');
    feedChunks(chunked, {text.left(cut), text.mid(cut)});
    QCOMPARE(chunked.child(nsUniversalDetector::Latin1Index)->state(), ProbeState::Excluded);
}

void TestNsUniversalDetector::identifiedIsFinal()
{
    nsUniversalDetector detector;
    QCOMPARE(feedAll(detector, "\x1B$B"), ProbeState::Identified);
    // The Cyrillic chunk has high bytes, yet the kind stays EscapedSevenBit and no child appears:
    // an identified detector returns its state without looking at the data.
    QCOMPARE(feedAll(detector, cyrillic()), ProbeState::Identified);
    QCOMPARE(detector.inputKind(), InputKind::EscapedSevenBit);
    QCOMPARE(detector.child(nsUniversalDetector::MultiByteIndex), nullptr);
    QCOMPARE(detector.encoding(), "ISO-2022-JP");

    // Sure of the Korean text once the multi-byte group is; later chunks
    // change nothing.
    nsUniversalDetector korean;
    feedAll(korean, heldOut("ko.EUC-KR", 3));
    QCOMPARE(korean.state(), ProbeState::Identified);
    QCOMPARE(feedAll(korean, cyrillic()), ProbeState::Identified);
    QCOMPARE(korean.encoding(), "EUC-KR");
    QCOMPARE(korean.confidence(), CertainConfidence);
}

void TestNsUniversalDetector::resetKeepsProbers()
{
    nsUniversalDetector detector;
    feedAll(detector, "a\x1B(Z");
    nsEscCharSetProber *escape = detector.escapeProber();
    detector.reset();
    // reset() keeps the prober object and clears its state, so a pointer from escapeProber() stays
    // good across a reset. The kind returns to PlainSevenBit all the same, so a non-null escape
    // prober does not mean that an escape was seen.
    QCOMPARE(detector.escapeProber(), escape);
    QCOMPARE(detector.inputKind(), InputKind::PlainSevenBit);
    QCOMPARE(detector.encoding(), "UTF-8");
    QCOMPARE(detector.confidence(), nsUniversalDetector::MinimumAnswerConfidence);
    // Shows that the kept prober was reset too: the unknown sequence fed before the reset no
    // longer counts.
    QCOMPARE(feedAll(detector, "\x1B$B"), ProbeState::Identified);
    QCOMPARE(detector.escapeProber(), escape);

    detector.reset();
    QCOMPARE(detector.state(), ProbeState::Searching);
    // The first stream ended in an escape encoding; the detector has to be able to take the 8-bit
    // path next.
    feedAll(detector, heldOut("ko.EUC-KR", 3));
    QCOMPARE(detector.encoding(), "EUC-KR");
    nsCharSetProber *multiByte = detector.child(nsUniversalDetector::MultiByteIndex);

    // The children stay, reset; pure 7-bit data reaches none of them.
    detector.reset();
    // child() may therefore return a prober while the kind is PlainSevenBit, unlike on a new
    // detector.
    QCOMPARE(detector.child(nsUniversalDetector::MultiByteIndex), multiByte);
    QCOMPARE(multiByte->state(), ProbeState::Searching);
    QCOMPARE(detector.inputKind(), InputKind::PlainSevenBit);
    QCOMPARE(feedAll(detector, ascii), ProbeState::Searching);
    QCOMPARE(detector.encoding(), "UTF-8");
    QCOMPARE(detector.confidence(), CertainConfidence);
    QCOMPARE(multiByte->state(), ProbeState::Searching);
    // Six members are active after the reset, and the ASCII chunk, which did not reach the group,
    // has excluded none of them.
    QCOMPARE(static_cast<GroupProber *>(multiByte)->activeCount(), 6);
}

void TestNsUniversalDetector::sameChunkingSameAnswer_data()
{
    QTest::addColumn<QByteArray>("input");

    for (const char *name : {"ja.Shift_JIS", "zh-cn.gb18030", "ru.IBM866", "el.ISO-8859-7",
                             "he.windows-1255", "fr.windows-1252", "ja"}) {
        QTest::newRow(name) << heldOut(name, 6);
    }
}

// Two detectors fed the same chunks agree, and so does a detector that is
// reset and fed them again.
void TestNsUniversalDetector::sameChunkingSameAnswer()
{
    QFETCH(QByteArray, input);

    // The fixed seed gives the same cuts on every run, so a failing round can be repeated.
    QRandomGenerator random(7411);
    for (int round = 0; round < 20; ++round) {
        Chunks chunks;
        for (int at = 0; at < input.size();) {
            // The upper bound is exclusive, so sizes run from 1 to 299. mid() shortens the last
            // chunk: an input of 500 bytes cut at 299 and 299 gives 299 and 201.
            const int size = random.bounded(1, 300);
            chunks << input.mid(at, size);
            at += size;
        }
        nsUniversalDetector first;
        nsUniversalDetector second;
        feedChunks(first, chunks);
        // Both detectors get the very same cuts, because the answer may depend on them, as
        // markupFilterWorksPerChunk() shows.
        feedChunks(second, chunks);
        QCOMPARE(second.state(), first.state());
        QCOMPARE(second.confidence(), first.confidence());
        QCOMPARE(QByteArray(second.encoding()), QByteArray(first.encoding()));

        // The second detector is left as it is and serves as the reference for the one that is
        // reset and fed again.
        first.reset();
        feedChunks(first, chunks);
        QCOMPARE(first.state(), second.state());
        QCOMPARE(first.confidence(), second.confidence());
        QCOMPARE(QByteArray(first.encoding()), QByteArray(second.encoding()));
    }
}

QTEST_APPLESS_MAIN(TestNsUniversalDetector)
#include "tst_nsuniversaldetector.moc"
