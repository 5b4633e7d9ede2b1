// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nshebrewprober_p.h"

#include "prober/engine/nssinglebytecharsetprober_p.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <cmath>
#include <cstring>

using namespace tevencodingprober;

namespace {

// Words as the group passes them on, separated by single spaces; the
// letters are alef and (final) kaf.
QByteArray logicalWords(int count) // end in a final form
{
    // Each word gives one logical vote, because the space after it shows that EA ended the word. A
    // count of 0 gives an empty array.
    return QByteArray("\xE0\xEA ").repeated(count);
}

QByteArray visualWords(int count) // end in a non-final form
{
    return QByteArray("\xE0\xEB ").repeated(count);
}

// The base class reference lets the same helper feed the Hebrew prober and the single-byte
// probers.
ProbeState feedAll(nsCharSetProber &prober, const QByteArray &data)
{
    return prober.feed(data.constData(), quint32(data.size()));
}

// A model prober whose answers the test sets.
class FixedProber : public nsCharSetProber
{
public:
    float fixedConfidence = 0.0f;
    ProbeState fixedState = ProbeState::Searching;

    const char *encoding() override { return "x-fixed"; }
    // The bytes are ignored, so a test can feed the Hebrew prober without changing what its model
    // probers answer.
    ProbeState feed(const char *, quint32) override { return fixedState; }
    ProbeState state() override { return fixedState; }
    void reset() override { }
    float confidence() override { return fixedConfidence; }
    void configure() override { }
};

} // namespace

// QFETCH and addColumn need the enum as a metatype. The macro specializes a Qt template, so it has
// to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(ProbeState)

class TestNsHebrewProber : public QObject
{
    Q_OBJECT
private slots:
    void votes_data();
    void votes();
    void chunkedEqualsWhole();
    void encoding_data();
    void encoding();
    void excludedWhenBothModelProbersAre_data();
    void excludedWhenBothModelProbersAre();
    void resetForgetsVotesAndLastBytes();
    void modelProbersReportTheDecision();
};

// A final form at the end of a word votes logical; a non-final form at the end, or a final form at
// the start, votes visual. Words of one letter do not vote, and an end counts once the space after
// it has been read.
void TestNsHebrewProber::votes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("visual");

    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("final-ends-word") << logicalWords(1) << 1 << 0;
    QTest::newRow("non-final-ends-word") << visualWords(1) << 0 << 1;
    QTest::newRow("every-final-form-ends-words")
        << QByteArray("\xE0\xEA \xE0\xED \xE0\xEF \xE0\xF3 \xE0\xF5 ") << 5 << 0;
    QTest::newRow("every-non-final-form-ends-words")
        << QByteArray("\xE0\xEB \xE0\xEE \xE0\xF0 \xE0\xF4 ") << 0 << 4;
    // F6 is left out of the non-final forms on purpose: at the end of a word it votes for neither
    // order.
    QTest::newRow("tsadi-ends-word") << QByteArray("\xE0\xF6 ") << 0 << 0;
    QTest::newRow("final-starts-word") << QByteArray(" \xEA\xE0 ") << 0 << 1;
    // The start of the input acts like a space before the first byte, so EA counts as the start of
    // a word.
    QTest::newRow("final-starts-input") << QByteArray("\xEA\xE0") << 0 << 1;
    QTest::newRow("non-final-starts-word") << QByteArray(" \xEB\xE0 ") << 0 << 0;
    QTest::newRow("final-inside-word") << QByteArray("\xE0\xEA\xE0 ") << 0 << 0;
    QTest::newRow("final-alone") << QByteArray(" \xEA ") << 0 << 0;
    QTest::newRow("final-alone-then-word") << QByteArray(" \xEA \xE0\xE0") << 0 << 0;
    // The second space follows a space and not a letter, so it ends no word.
    QTest::newRow("word-end-counted-once") << QByteArray("\xE0\xEA  ") << 1 << 0;
    // Both rules can apply to one word: EA at the start votes visual and EA at the end votes
    // logical, which makes two of each for two words.
    QTest::newRow("final-word-then-final-word")
        << QByteArray("\xEA\xE0\xEA \xEA\xE0\xEA ") << 2 << 2;
    QTest::newRow("latin-letters") << QByteArray("kaf mem ") << 0 << 0;
}

void TestNsHebrewProber::votes()
{
    QFETCH(QByteArray, input);
    QFETCH(int, logical);
    QFETCH(int, visual);

    nsHebrewProber prober;
    // No model probers are set in this test, so counting votes and reporting Searching must work
    // without them.
    QCOMPARE(feedAll(prober, input), ProbeState::Searching);
    QCOMPARE(prober.logicalVotes(), logical);
    QCOMPARE(prober.visualVotes(), visual);
    // The votes do not show up in the confidence, which stays at zero for each row.
    QCOMPARE(prober.confidence(), 0.0f);
}

// The last two bytes carry a word across a chunk end.
void TestNsHebrewProber::chunkedEqualsWhole()
{
    // Three of the 15 entries are spaces, which keeps words short, so that many starts and ends
    // fall near chunk borders.
    const char alphabet[] = {' ',    ' ',    ' ',    '\xE0', '\xE5', '\xEA', '\xEB', '\xED',
                             '\xEE', '\xEF', '\xF0', '\xF3', '\xF4', '\xF5', '\xF6'};
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        QByteArray input;
        const int length = rng.bounded(2000);
        for (int i = 0; i < length; ++i)
            input.append(alphabet[rng.bounded(int(sizeof(alphabet)))]);

        nsHebrewProber whole;
        feedAll(whole, input);
        nsHebrewProber chunked;
        // The step may be 0, which feeds an empty chunk and tries again at the same place. It may
        // also run past the end, where mid() returns just the bytes that are left.
        for (int at = 0; at < input.size();) {
            const int size = rng.bounded(6);
            feedAll(chunked, input.mid(at, size));
            at += size;
        }
        nsHebrewProber bytewise;
        for (char b : input)
            bytewise.feed(&b, 1);
        for (nsHebrewProber *p : {&chunked, &bytewise}) {
            QCOMPARE(p->logicalVotes(), whole.logicalVotes());
            QCOMPARE(p->visualVotes(), whole.visualVotes());
        }
    }
}

// The decision has three steps. A vote balance of five or more either way wins outright; otherwise
// a confidence difference beyond 0.01 decides; otherwise the sign of the balance does, with a tie
// going to logical order.
void TestNsHebrewProber::encoding_data()
{
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("visual");
    QTest::addColumn<float>("forward");
    QTest::addColumn<float>("backward");
    QTest::addColumn<QByteArray>("encoding");

    const QByteArray logicalName("windows-1255");
    const QByteArray visualName("ISO-8859-8");
    QTest::newRow("five-logical-overrule-models") << 5 << 0 << 0.0f << 0.9f << logicalName;
    // It is the difference that counts: 7 - 2 = 5 reaches the limit, although visual votes were
    // cast as well.
    QTest::newRow("five-more-logical-overrule-models") << 7 << 2 << 0.0f << 0.9f << logicalName;
    QTest::newRow("four-logical-defer-to-models") << 4 << 0 << 0.0f << 0.9f << visualName;
    QTest::newRow("five-visual-overrule-models") << 0 << 5 << 0.9f << 0.0f << visualName;
    QTest::newRow("four-visual-defer-to-models") << 0 << 4 << 0.9f << 0.0f << logicalName;
    // The balance is -1, too small to overrule, and 0.52 - 0.5 is beyond the margin, so the
    // forward model wins against the visual vote.
    QTest::newRow("forward-model-ahead") << 0 << 1 << 0.52f << 0.5f << logicalName;
    QTest::newRow("backward-model-ahead") << 1 << 0 << 0.5f << 0.52f << visualName;
    QTest::newRow("models-close-votes-visual") << 0 << 1 << 0.505f << 0.5f << visualName;
    QTest::newRow("models-close-votes-logical") << 1 << 0 << 0.5f << 0.505f << logicalName;
    QTest::newRow("no-data-tie-is-logical") << 0 << 0 << 0.01f << 0.01f << logicalName;
    QTest::newRow("one-visual-vote-tie") << 0 << 1 << 0.3f << 0.3f << visualName;
    QTest::newRow("difference-0.01f-is-within-margin") << 0 << 1 << 0.01f << 0.0f << visualName;
    // The exact difference is just above 0.01, but the single-precision
    // difference rounds to 0.01f, which is below it.
    const float justAbove = std::nextafter(0.01f, 1.0f);
    // Floats near 0.01 lie about 9.3e-10 apart. Taking 5e-10 from justAbove leaves it some 4.3e-10
    // over 0.01f, less than half a step, so the result rounds down to 0.01f and the visual vote
    // decides. Computing the difference in double would flip this row.
    QTest::newRow("difference-rounds-into-margin") << 0 << 1 << justAbove << 5e-10f << visualName;
    QTest::newRow("negative-difference-rounds-into-margin")
        << 1 << 0 << 5e-10f << justAbove << logicalName;
    // With nothing to subtract there is no rounding: the difference stays one step over 0.01f, and
    // the models beat the visual vote.
    QTest::newRow("difference-above-margin") << 0 << 1 << justAbove << 0.0f << logicalName;
}

void TestNsHebrewProber::encoding()
{
    QFETCH(int, logical);
    QFETCH(int, visual);
    QFETCH(float, forward);
    QFETCH(float, backward);
    QFETCH(QByteArray, encoding);

    FixedProber forwardProber;
    FixedProber backwardProber;
    forwardProber.fixedConfidence = forward;
    backwardProber.fixedConfidence = backward;
    nsHebrewProber prober;
    // The Hebrew prober reads its model probers through these pointers when asked, so they must
    // outlive their use.
    prober.setModelProbers(&forwardProber, &backwardProber);
    // Interleaved, so that only the balance of the votes can matter.
    for (int i = 0; i < qMax(logical, visual); ++i)
        feedAll(prober, logicalWords(i < logical) + visualWords(i < visual));
    // The votes are checked first, so that a wrong encoding below points to the decision and not
    // to the counting.
    QCOMPARE(prober.logicalVotes(), logical);
    QCOMPARE(prober.visualVotes(), visual);
    QCOMPARE(QByteArray(prober.encoding()), encoding);
}

void TestNsHebrewProber::excludedWhenBothModelProbersAre_data()
{
    QTest::addColumn<ProbeState>("forward");
    QTest::addColumn<ProbeState>("backward");
    QTest::addColumn<ProbeState>("state");

    const ProbeState s = ProbeState::Searching;
    const ProbeState i = ProbeState::Identified;
    const ProbeState x = ProbeState::Excluded;
    QTest::newRow("both-searching") << s << s << s;
    QTest::newRow("forward-excluded") << x << s << s;
    QTest::newRow("backward-excluded") << s << x << s;
    QTest::newRow("identified-and-excluded") << i << x << s;
    // Identified model probers do not make the Hebrew prober identified; its state is either
    // Searching or Excluded.
    QTest::newRow("both-identified") << i << i << s;
    QTest::newRow("both-excluded") << x << x << x;
}

void TestNsHebrewProber::excludedWhenBothModelProbersAre()
{
    QFETCH(ProbeState, forward);
    QFETCH(ProbeState, backward);
    QFETCH(ProbeState, state);

    FixedProber forwardProber;
    FixedProber backwardProber;
    forwardProber.fixedState = forward;
    backwardProber.fixedState = backward;
    nsHebrewProber prober;
    prober.setModelProbers(&forwardProber, &backwardProber);
    QCOMPARE(prober.state(), state);
    QCOMPARE(feedAll(prober, logicalWords(1)), state);
    // An excluded prober does not look at the bytes.
    QCOMPARE(prober.logicalVotes(), state == ProbeState::Excluded ? 0 : 1);

    // It follows its model probers, both ways.
    forwardProber.fixedState = ProbeState::Searching;
    // Nothing was fed since the change, so the state must be worked out from the model probers at
    // each call. One of them returning to Searching is enough, even in the row where both were
    // excluded.
    QCOMPARE(prober.state(), ProbeState::Searching);
    QCOMPARE(feedAll(prober, logicalWords(1)), ProbeState::Searching);
}

void TestNsHebrewProber::resetForgetsVotesAndLastBytes()
{
    nsHebrewProber prober;
    feedAll(prober, logicalWords(3) + visualWords(2));
    QCOMPARE(prober.logicalVotes(), 3);
    QCOMPARE(prober.visualVotes(), 2);
    prober.reset();
    QCOMPARE(prober.logicalVotes(), 0);
    QCOMPARE(prober.visualVotes(), 0);

    // Without the reset, each of these would vote across it.
    const QByteArray before[] = {QByteArray("\xE0\xEA"), QByteArray(" \xEA")};
    // In the first pair the space would end a word on EA and vote logical; in the second, E0 would
    // make the EA after a space a word start and vote visual.
    const QByteArray after[] = {QByteArray(" "), QByteArray("\xE0")};
    for (int i = 0; i < 2; ++i) {
        feedAll(prober, before[i]);
        prober.reset();
        feedAll(prober, after[i]);
        QCOMPARE(prober.logicalVotes() + prober.visualVotes(), 0);
    }
}

// Wired as the group wires them: two probers of one model, one reading each
// pair backwards, both taking their name from the Hebrew prober.
void TestNsHebrewProber::modelProbersReportTheDecision()
{
    // Letters 0xE0 and 0xE1 are orders 1 and 2; (1, 2) is a likely pair and
    // (2, 1) an unlikely one. So "\xE0\xE1" reads as logical order and
    // "\xE1\xE0" as visual order.
    quint8 orders[256];
    quint8 pairs[64 * 64];
    // All other bytes, the space included, get an order that lies outside the 64 rows and columns
    // of the pair table.
    std::memset(orders, 253, sizeof(orders));
    orders[0xE0] = 1;
    orders[0xE1] = 2;
    std::memset(pairs, 1, sizeof(pairs));
    // A pair is found at earlier order * 64 + later order, so (1, 2) is entry 66 and (2, 1) is
    // entry 130. Swapping the two would turn the expected result round.
    pairs[1 * 64 + 2] = 3;
    pairs[2 * 64 + 1] = 0;
    const SingleByteModel model {orders, pairs, 0.984004f, "windows-1255"};

    // The three objects refer to each other, so the Hebrew prober is built first, its address goes
    // to the two model probers, and setModelProbers() then closes the ring.
    nsHebrewProber hebrew;
    nsSingleByteCharSetProber logical(&model, false, &hebrew);
    nsSingleByteCharSetProber visual(&model, true, &hebrew);
    hebrew.setModelProbers(&logical, &visual);

    // Neither letter is a final or non-final form that votes, so the balance stays 0 and the
    // models alone decide.
    const QByteArray text = QByteArray("\xE1\xE0 ").repeated(100);
    // Each prober is fed on its own. The casts give the braced list a single element type, which
    // the loop needs.
    for (nsCharSetProber *p :
         {static_cast<nsCharSetProber *>(&hebrew), static_cast<nsCharSetProber *>(&logical),
          static_cast<nsCharSetProber *>(&visual)})
        feedAll(*p, text);
    // The gap must be well beyond the 0.01 margin, or the tied votes would decide for logical
    // order.
    QVERIFY(visual.confidence() > logical.confidence() + 0.5f);
    QCOMPARE(QByteArray(hebrew.encoding()), QByteArray("ISO-8859-8"));
    // The model itself is named windows-1255, so this answer can only come from the Hebrew prober.
    QCOMPARE(QByteArray(logical.encoding()), QByteArray("ISO-8859-8"));
    QCOMPARE(QByteArray(visual.encoding()), QByteArray("ISO-8859-8"));

    // Five more words ending in a final form overrule the models.
    feedAll(hebrew, logicalWords(5));
    // Just the Hebrew prober was fed, so the confidences are unchanged and still favour visual
    // order. The names change all the same, because the model probers ask for the decision at each
    // call and keep no copy.
    QCOMPARE(QByteArray(logical.encoding()), QByteArray("windows-1255"));
    QCOMPARE(QByteArray(visual.encoding()), QByteArray("windows-1255"));
}

QTEST_APPLESS_MAIN(TestNsHebrewProber)
#include "tst_nshebrewprober.moc"
