// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/unicodegroupprober_p.h"

#include <QtTest/QtTest>

#include <cmath>
#include <iterator>
#include <random>
#include <utility>

using namespace tevencodingprober;

namespace {

// Checks a prober that decides whether bytes are UTF-8, UTF-16LE or UTF-16BE. A table of chunk
// sequences pins the state after each chunk and the final encoding and confidence, and two further
// tests pin what a reset clears and what it keeps. The last test feeds random chunks to the prober
// and to a plain model of it, and compares the two after every chunk. Chunk boundaries are part of
// the input throughout, because the first analysed chunk settles which UTF-16 orders stay
// possible.
int feedAll(UnicodeGroupProber &prober, const QByteArray &data)
{
    return int(prober.feed(data.constData(), quint32(data.size())));
}

// Writes no byte order mark, and a character outside the BMP goes out as its two surrogates.
// U+00E9 becomes 00 E9 in big-endian order and E9 00 in little-endian.
QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray out;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        if (order == QSysInfo::BigEndian)
            out.append(high).append(low);
        else
            out.append(low).append(high);
    }
    return out;
}

// The machine loop of the prober in its plain form, one byte at a time over
// every active machine, without the prober's single-machine shortcut. The
// first-chunk analysis is copied from the prober's observable behaviour.
// UTF-8 characters are counted by decoding each one the machine completes.
struct PlainUnicodeProber {
    // The order matters: the swap in feedMachines() expects the UTF-16 machines at 1 and 2, and
    // UTF-8 at 0 is stepped last, so its name wins while it is active.
    SequenceRecognizer machines[3]
        = {SequenceRecognizer(&utf8Model), SequenceRecognizer(&utf16LeModel),
           SequenceRecognizer(&utf16BeModel)};
    // Machines below this index are still running; those at or above it have been dropped.
    int activeCount = 3;
    ProbeState state = ProbeState::Searching;
    const char *candidate = "UTF-8";
    // Besides ruling out a byte order, these two record that the analysis has run, since it sets
    // at least one of them.
    bool leOut = false;
    bool beOut = false;
    quint32 utf8Characters = 0;
    // Once set it stays set. It blocks identification as UTF-8 but leaves the machine running.
    bool utf8OutOfRange = false;
    quint32 value = 0; // of the UTF-8 character being read
    quint32 remaining = 0; // its bytes still to come

    // Searches by model, because dropping a machine can move the others to a different index.
    bool utf8Active() const
    {
        for (int j = 0; j < activeCount; ++j)
            if (machines[j].model == &utf8Model)
                return true;
        return false;
    }

    // A character whose value, whatever its remaining bytes, is above
    // U+10FFFF, and a 5- or 6-byte form, rule UTF-8 out as soon as it shows.
    void countUtf8(const SequenceRecognizer &m, quint8 b)
    {
        // ASCII bytes are complete characters but prove nothing about UTF-8, so they are not
        // counted.
        if (b < 0x80)
            return;
        if (b >= 0xC0) {
            // Keeps the payload bits of the lead byte. For C3 A9, charLength is 2, the mask is 1F
            // and the value starts at 3 with one byte to come; A9 then makes it 3 * 64 + 0x29 =
            // 0xE9.
            value = b & (0x7F >> m.charLength);
            remaining = m.charLength - 1;
            if (m.charLength > 4)
                utf8OutOfRange = true;
        } else {
            value = value << 6 | (b & 0x3F);
            --remaining;
        }
        // The shift gives the smallest value the character can still reach. F4 90 holds 0x110 with
        // two bytes to come, so at least 0x110000, and is rejected there; F4 8F may still end at
        // 0x10FFFF.
        if (quint64(value) << (6 * remaining) > 0x10FFFF)
            utf8OutOfRange = true;
        else if (m.machineState == SequenceRecognizer::Initial)
            ++utf8Characters;
    }

    // UTF-8 is identified only after the whole chunk has passed, so an invalid byte later in the
    // same chunk still excludes it.
    ProbeState feed(const QByteArray &chunk)
    {
        const ProbeState s = feedMachines(chunk);
        if (s == ProbeState::Searching && utf8Active() && !utf8OutOfRange
            && candidate == utf8Model.name
            && utf8Characters >= UnicodeGroupProber::Utf8IdentifyCount)
            state = ProbeState::Identified;
        return state;
    }

    ProbeState feedMachines(const QByteArray &chunk)
    {
        const int length = chunk.size();
        // Returns before the analysis and the machines, so an empty or one-byte chunk leaves both
        // untouched, and the next longer chunk can still be the one analysed.
        if (length < 2 || activeCount == 0)
            return state = ProbeState::Excluded;
        if (!leOut && !beOut) {
            int small = 0;
            for (char c : chunk)
                small += quint8(c) <= 4;
            // A length-dependent allowance, truncated to an integer, is added to twice the count
            // of small bytes. For 100 letters it is 10 + 10 = 20, giving a ratio of 0.2; for "AB"
            // it is 1, giving 0.5.
            const auto w = quint32(std::sqrt(double(length)) + length / 10.0);
            if (length % 2 || (2.0 * small + w) / length < UnicodeGroupProber::ZeroWeightThreshold)
                leOut = beOut = true;
            // A printable byte followed by a small one looks like little-endian text. Anything
            // else counts against little-endian, even the mark FF FE, so at most one UTF-16 order
            // survives the analysis.
            if (quint8(chunk[1]) <= 4 && QChar::isPrint(uint(quint8(chunk[0]))))
                beOut = true;
            else
                leOut = true;
            if (beOut)
                --activeCount;
            // Little-endian sits before big-endian, so it must trade places to fall outside the
            // active range. With both orders out, the count drops to 1 and only UTF-8 is left.
            if (leOut) {
                std::swap(machines[1], machines[2]);
                --activeCount;
            }
        }
        for (char c : chunk) {
            // Runs downwards so that the machine swapped into a freed slot is one that has already
            // seen this byte. Going upwards would step it twice or skip it.
            for (int j = activeCount - 1; j >= 0; --j) {
                const quint32 s = machines[j].advance(quint8(c));
                if (s == SequenceRecognizer::Invalid) {
                    // The candidate is left alone here, so an excluded prober still reports the
                    // last encoding that was possible.
                    if (--activeCount == 0)
                        return state = ProbeState::Excluded;
                    if (j != activeCount)
                        std::swap(machines[j], machines[activeCount]);
                } else if (s == SequenceRecognizer::Accepted) {
                    candidate = machines[j].model->name;
                    return state = ProbeState::Identified;
                } else {
                    // After an exclusion or identification the name is frozen; only a machine that
                    // accepts can change it.
                    if (state == ProbeState::Searching)
                        candidate = machines[j].model->name;
                    if (machines[j].model == &utf8Model)
                        countUtf8(machines[j], quint8(c));
                }
            }
        }
        return state;
    }
};

// Plain integers, to match the QList<int> column and to let QCOMPARE print the values.
constexpr int Searching = int(ProbeState::Searching);
constexpr int Identified = int(ProbeState::Identified);
constexpr int Excluded = int(ProbeState::Excluded);

} // namespace

// Qt Test runs feed() once for each row that feed_data() adds; the other slots run once.
class TestUnicodeGroupProber : public QObject
{
    Q_OBJECT
private slots:
    void feed_data();
    void feed();
    void resetKeepsFirstChunkAnalysis();
    void resetClearsUtf8Count();
    void matchesPlainMachineLoop();
};

void TestUnicodeGroupProber::feed_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QList<int>>("states"); // after each chunk
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<float>("confidence");

    // The single byte excludes without using up the analysis, so the second chunk is analysed and
    // its mark accepted.
    QTest::newRow("one-byte-chunk-then-be-bom")
        << QByteArrayList {"A", QByteArray("\xFE\xFF\x00\x41", 4)}
        << QList<int> {Excluded, Identified} << QByteArray("UTF-16BE") << CertainConfidence;
    QTest::newRow("two-ascii-bytes-keep-be-possible")
        << QByteArrayList {"AB"} << QList<int> {Searching} << QByteArray("UTF-8") << 0.0f;
    // UTF-16BE survives FF, so it is the candidate when FE fails it last.
    QTest::newRow("le-bom-with-high-second-byte-excluded")
        << QByteArrayList {QByteArray("\xFF\xFE\x41\x00\x42\x00", 6)} << QList<int> {Excluded}
        << QByteArray("UTF-16BE") << 0.0f;
    QTest::newRow("be-bom") << QByteArrayList {QByteArray("\xFE\xFF\x00\x41", 4)}
                            << QList<int> {Identified} << QByteArray("UTF-16BE")
                            << CertainConfidence;
    // Valid UTF-8 identifies at the end of the chunk that completes its first
    // multi-byte character; pure ASCII and a character cut by the chunk's end
    // do not.
    QTest::newRow("utf8-multibyte-text")
        << QByteArrayList {QString::fromUtf8("Ωμέγα, Привет, 日本語, café 😀").toUtf8()}
        << QList<int> {Identified} << QByteArray("UTF-8") << CertainConfidence;
    // The first chunk ends inside é, so no character is complete yet. The second completes it, and
    // that one character is enough to identify.
    QTest::newRow("utf8-split-inside-character")
        << QByteArrayList {"caf\xC3", "\xA9 ok"} << QList<int> {Searching, Identified}
        << QByteArray("UTF-8") << CertainConfidence;
    QTest::newRow("utf8-ascii-only")
        << QByteArrayList {"plain ascii text"} << QList<int> {Searching} << QByteArray("UTF-8")
        << 0.0f;
    QTest::newRow("utf8-four-byte-max")
        << QByteArrayList {"a\xF4\x8F\xBF\xBF"} << QList<int> {Identified} << QByteArray("UTF-8")
        << CertainConfidence;
    // Forms the machine lets pass that are not UTF-8 never identify it.
    QTest::newRow("utf8-above-10ffff")
        << QByteArrayList {"a\xF4\x90\x80\x80 \xC3\xA9"} << QList<int> {Searching}
        << QByteArray("UTF-8") << 0.0f;
    // F5 alone already means at least 5 * 0x40000 = 0x140000. The valid é after it shows that the
    // flag outlasts the bad character.
    QTest::newRow("utf8-lead-f5")
        << QByteArrayList {"a\xF5\x80\x80\x80 \xC3\xA9"} << QList<int> {Searching}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("utf8-five-byte-form")
        << QByteArrayList {"a\xF8\x88\x80\x80\x80 \xC3\xA9"} << QList<int> {Searching}
        << QByteArray("UTF-8") << 0.0f;
    // E9 opens a three-byte character and the space breaks it, so the é at the end is never
    // reached.
    QTest::newRow("utf8-then-invalid")
        << QByteArrayList {"caf", "\xE9 ok \xC3\xA9"} << QList<int> {Searching, Excluded}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("utf16le-latin-text")
        << QByteArrayList {utf16(QString::fromUtf8("café"), QSysInfo::LittleEndian)}
        << QList<int> {Searching} << QByteArray("UTF-16LE") << 0.0f;
    // Needs two accented letters: UTF-8 fails only when the 00 after E9 arrives. With "café" the
    // E9 would be the last byte, and UTF-8 would remain the candidate.
    QTest::newRow("utf16be-latin-text")
        << QByteArrayList {utf16(QString::fromUtf8("caéè"), QSysInfo::BigEndian)}
        << QList<int> {Searching} << QByteArray("UTF-16BE") << 0.0f;
    QTest::newRow("odd-first-chunk-rules-out-utf16")
        << QByteArrayList {"abc", "\xFF\xFE"} << QList<int> {Searching, Excluded}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("long-ascii-chunk-rules-out-utf16")
        << QByteArrayList {QByteArray(100, 'a'), "\xFE\xFF"} << QList<int> {Searching, Excluded}
        << QByteArray("UTF-8") << 0.0f;
    // The byte is valid ASCII; its chunk is excluded for its length alone.
    QTest::newRow("later-one-byte-chunk-excludes")
        << QByteArrayList {"ab", "c"} << QList<int> {Searching, Excluded} << QByteArray("UTF-8")
        << 0.0f;
    QTest::newRow("invalid-utf8-in-ascii-text")
        << QByteArrayList {QByteArray(40, 'a') + "\xC0\xAF"} << QList<int> {Excluded}
        << QByteArray("UTF-8") << 0.0f;
    // Big-endian outlives the first FF and fails on the second. With no machine left, even a
    // proper byte order mark changes nothing.
    QTest::newRow("nothing-active-stays-excluded")
        << QByteArrayList {"\xFF\xFF", QByteArray("\xFE\xFF\x00\x41", 4)}
        << QList<int> {Excluded, Excluded} << QByteArray("UTF-16BE") << 0.0f;
}

void TestUnicodeGroupProber::feed()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QList<int>, states);
    QFETCH(QByteArray, encoding);
    QFETCH(float, confidence);

    UnicodeGroupProber prober;
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-8"));
    for (int i = 0; i < chunks.size(); ++i) {
        QCOMPARE(feedAll(prober, chunks[i]), states[i]);
        QCOMPARE(int(prober.state()), states[i]);
    }
    QCOMPARE(QByteArray(prober.encoding()), encoding);
    QCOMPARE(prober.confidence(), confidence);
}

// reset() forgets what the machines saw, not what the first chunk decided:
// the analysis does not run again and every machine is active again.
void TestUnicodeGroupProber::resetKeepsFirstChunkAnalysis()
{
    UnicodeGroupProber prober;
    QCOMPARE(feedAll(prober, QByteArray(100, 'a')), Searching); // rules out UTF-16
    // Were the little-endian machine still active, this mark would be accepted.
    QCOMPARE(feedAll(prober, "\xFF\xFE"), Excluded);
    prober.reset();
    QCOMPARE(int(prober.state()), Searching);
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-8"));
    QCOMPARE(prober.confidence(), 0.0f);
    // Had the analysis run on this chunk, it would have ruled out UTF-16 again.
    QCOMPARE(feedAll(prober, QByteArray("\xFF\xFE", 2) + QByteArray(100, 'a')), Identified);
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-16LE"));
}

// reset() clears the count of UTF-8 characters, and the flag of forms beyond
// UTF-8.
void TestUnicodeGroupProber::resetClearsUtf8Count()
{
    UnicodeGroupProber prober;
    // Leaves the machine waiting for a continuation byte. If reset() kept that, the "a" of the
    // next chunk would be invalid.
    QCOMPARE(feedAll(prober, QByteArray(40, 'a') + "\xC3"), Searching);
    prober.reset();
    QCOMPARE(prober.utf8CharacterCount(), 0u);
    QCOMPARE(feedAll(prober, "ab"), Searching);
    // Passes the machine but sets the out-of-range flag, which would stop the é below from
    // identifying if it survived the reset.
    QCOMPARE(feedAll(prober, "\xF5\x80\x80\x80"), Searching);
    prober.reset();
    QCOMPARE(feedAll(prober, "\xC3\xA9"), Identified);
}

// The prober runs a lone machine through a shortcut; over random chunk
// sequences it must agree with the plain loop after every chunk.
void TestUnicodeGroupProber::matchesPlainMachineLoop()
{
    const QString text = QString::fromUtf8("Grüße, Привет, 東京 😀 plain words\n");
    // Explicit lengths keep the zero bytes, where the constructor would otherwise stop. The lone
    // C3 and A9 can join into é across pieces or chunks, or break the text around them.
    const QByteArray pieces[] = {
        text.toUtf8(),
        utf16(text, QSysInfo::LittleEndian),
        utf16(text, QSysInfo::BigEndian),
        QByteArray("\xFE\xFF", 2),
        QByteArray("\xFF\xFE", 2),
        QByteArray("\x00\x41\x00\x42", 4),
        QByteArray("\xC3"),
        QByteArray("\xA9"),
        QByteArray("\xF0\x9F\x98\x80"),
        QByteArray(30, 'x'),
        QByteArray("\xF4\x90\x80\x80"),
        QByteArray("\xF5\x80\x80\x80"),
    };
    // A fixed seed repeats the same sequences on every run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    int identified = 0, excluded = 0, searching = 0;
    for (int round = 0; round < 3000; ++round) {
        UnicodeGroupProber prober;
        PlainUnicodeProber plain;
        const int chunks = 1 + int(random() % 4);
        for (int c = 0; c < chunks; ++c) {
            QByteArray chunk;
            // Zero parts gives an empty chunk, which exercises the length check.
            const int parts = int(random() % 4);
            for (int p = 0; p < parts; ++p) {
                QByteArray piece = pieces[random() % std::size(pieces)];
                // Cuts the end off about one piece in four, always leaving at least one byte. This
                // splits characters and shifts the UTF-16 pieces after it to odd offsets.
                if (random() % 4 == 0)
                    piece.chop(int(random() % piece.size()));
                chunk += piece;
            }
            const int state = feedAll(prober, chunk);
            QCOMPARE(state, int(plain.feed(chunk)));
            QCOMPARE(QByteArray(prober.encoding()), QByteArray(plain.candidate));
            // The plain model goes on counting after a form beyond UTF-8 and stops once its
            // machine is dropped, so the counts are compared only outside those cases.
            if (plain.utf8Active() && !plain.utf8OutOfRange)
                QCOMPARE(prober.utf8CharacterCount(), plain.utf8Characters);
        }
        const ProbeState last = prober.state();
        identified += last == ProbeState::Identified;
        excluded += last == ProbeState::Excluded;
        searching += last == ProbeState::Searching;
    }
    // Agreement would mean little if the random input kept ending the same way, so each final
    // state must occur in more than 100 of the 3000 rounds.
    QVERIFY(identified > 100 && excluded > 100 && searching > 100);
}

// No application object is created, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestUnicodeGroupProber)
#include "tst_unicodegroupprober.moc"
