// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nssinglebytecharsetprober_p.h"

#include "prober/engine/langmodels_p.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace tevencodingprober;

namespace {

// A model small enough to reason about. Frequent letters: a b c d (orders 1
// to 4, with E0 and E1 as second byte values of a and b, like capitals) and
// e (63, the last frequent order); f (64) and x (100) are letters outside
// the pairs, y (249) the last letter order, z (250) a rare byte. Pair
// categories: aa 3, ab 3, ba 0, bb 2, cc 0, ee 3, every other pair 1.
struct TestModelTables {
    // Indexed by unsigned byte value. As the counting cases show, orders up to 249 count as
    // letters, orders below 64 also as frequent letters, and only frequent letters form pairs.
    quint8 orders[256];
    // One category from 0 to 3 for each pair of frequent orders, at index first * 64 + second. The
    // pair "ab" has orders 1 and 2, so its category is at 1 * 64 + 2 = 66, while "ba" is at 2 * 64
    // + 1 = 129.
    quint8 pairs[64 * 64];

    TestModelTables()
    {
        // The steps below go from general to specific, each overwriting what an earlier one set.
        // Whatever stays at 253 is a symbol, such as the space or the full stop.
        std::memset(orders, 253, sizeof(orders));
        for (int b = 0; b < 0x20; ++b)
            orders[b] = 255;
        for (char b = '0'; b <= '9'; ++b)
            orders[int(b)] = 252;
        // This has to come after the control range loop, which has just given both bytes 255.
        orders[int('\r')] = orders[int('\n')] = 254;
        const char letters[] = "abcdefxyz";
        const quint8 letterOrders[] = {1, 2, 3, 4, 63, 64, 100, 249, 250};
        // The two arrays run in parallel, and the loop ends at the string's terminating zero, so a
        // new letter needs its order at the same position.
        for (int i = 0; letters[i]; ++i)
            orders[int(letters[i])] = letterOrders[i];
        orders[0xE0] = 1;
        orders[0xE1] = 2;

        // Category 1 is the default because it is neither likely (3) nor one of the values that
        // the cases below look for on purpose. memset can set it because each entry is a single
        // byte.
        std::memset(pairs, 1, sizeof(pairs));
        pairs[1 * 64 + 1] = 3;
        pairs[1 * 64 + 2] = 3;
        // "ab" is 3 and "ba" is 0, so reading a pair in the wrong direction always shows up in a
        // different counter.
        pairs[2 * 64 + 1] = 0;
        pairs[2 * 64 + 2] = 2;
        pairs[3 * 64 + 3] = 0;
        // The last cell of the matrix, index 63 * 64 + 63 = 4095. It checks that order 63 still
        // takes part in pairs, next to order 64, which does not.
        pairs[63 * 64 + 63] = 3;
    }
};

const TestModelTables &testTables()
{
    // Models refer to these arrays, so the tables have to outlive every model built from them. A
    // static local is built once and lasts until the program ends.
    static const TestModelTables tables;
    return tables;
}

// The share is a parameter because the confidence is divided by it: the confidence cases choose
// shares that place the ratio just above or below the cap.
SingleByteModel testModel(float expectedLikelyShare = 0.976601f)
{
    return {testTables().orders, testTables().pairs, expectedLikelyShare, "x-test"};
}

const SingleByteModel &testModelStatic()
{
    // Data rows store a pointer to the model and the test function reads it later, so the model
    // must not be a local of the data function.
    static const SingleByteModel model = testModel();
    return model;
}

// The test model's letters a to e moved to the capitals A to E, where the
// test model has symbols, and back.
const SingleByteModel &capitalsTestModel()
{
    // Only the order map differs; the pair matrix is the test model's own. That sharing is what
    // makes the two models count as two encodings of one language.
    static const struct Capitals {
        quint8 orders[256];
        Capitals()
        {
            std::memcpy(orders, testTables().orders, sizeof(orders));
            // Swapping, rather than copying, turns the small letters into symbols: 'a' takes the
            // 253 that 'A' had, and 'A' takes order 1. The other letters, and 0xE0 and 0xE1, keep
            // their orders.
            for (char b = 'a'; b <= 'e'; ++b)
                std::swap(orders[int(b)], orders[int(b) - 'a' + 'A']);
        }
    } capitals;
    static const SingleByteModel model {capitals.orders, testTables().pairs, 0.976601f, "x-caps"};
    return model;
}

// Hands over the whole array as a single chunk. This matters because the prober judges at the end
// of each chunk.
ProbeState feedAll(nsCharSetProber &prober, const QByteArray &data)
{
    return prober.feed(data.constData(), quint32(data.size()));
}

// Puts the counters into one line of text, so that a single comparison covers them all and a
// failure shows every value on both sides.
QByteArray describe(const SingleByteCounters &c)
{
    return QByteArray("previous ") + QByteArray::number(c.previousOrder) + " pairs "
        + QByteArray::number(c.pairTotal) + " [" + QByteArray::number(c.pairCounters[0]) + ' '
        + QByteArray::number(c.pairCounters[1]) + ' ' + QByteArray::number(c.pairCounters[2]) + ' '
        + QByteArray::number(c.pairCounters[3]) + "] bytes " + QByteArray::number(c.byteTotal)
        + " frequent " + QByteArray::number(c.frequentByteTotal);
}

// Everything a prober has taken in, for comparing two of them.
QByteArray fingerprint(nsSingleByteCharSetProber &prober)
{
    const float cf = prober.confidence();
    quint32 bits;
    // The raw bits go into the text as well as the decimal digits, so two confidences match only
    // if they are the same float, with no rounding tolerance.
    std::memcpy(&bits, &cf, sizeof(bits));
    return describe(prober.counters()) + " state " + QByteArray::number(int(prober.state()))
        + " confidence " + QByteArray::number(cf, 'g', 9) + " (0x" + QByteArray::number(bits, 16)
        + ')';
}

// Reports a fixed name; nothing else about it matters here.
class NamedProber : public nsCharSetProber
{
public:
    // Public and not const, so that a test can change the name after another prober has been given
    // this one.
    const char *name = "x-named";

    const char *encoding() override { return name; }
    ProbeState feed(const char *, quint32) override { return ProbeState::Searching; }
    ProbeState state() override { return ProbeState::Searching; }
    void reset() override { }
    float confidence() override { return 0.0f; }
    void configure() override { }
};

// Byte values whose order is below 64, then the rest.
QByteArray bytesWithOrders(const SingleByteModel &model, bool frequent)
{
    QByteArray out;
    for (int b = 0; b < 256; ++b) {
        // Comparing the test with the flag lets one loop serve both halves: with false it keeps
        // exactly the bytes that true leaves out, so the two results together hold each of the 256
        // values once.
        if ((model.byteToOrder[b] < nsSingleByteCharSetProber::FrequentOrderCount) == frequent)
            out.append(char(b));
    }
    return out;
}

} // namespace

// QTest::addColumn and QFETCH carry values by meta type, so types that Qt does not know have to be
// declared before they can be used as columns.
Q_DECLARE_METATYPE(ProbeState)
Q_DECLARE_METATYPE(const SingleByteModel *)
Q_DECLARE_METATYPE(const quint8 *)

class TestNsSingleByteCharSetProber : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test and first calls the slot of the same name with
    // _data added to fill its table, so the two names have to stay in step.
    void counting_data();
    void counting();
    void readBackwards_data();
    void readBackwards();
    void confidence_data();
    void confidence();
    void decidesOnlyAfterEnoughPairs_data();
    void decidesOnlyAfterEnoughPairs();
    void decisionIsFinalButCountingGoesOn();
    void resetKeepsModelDirectionAndNameSource();
    void nameSource();
    void chunkedEqualsWhole_data();
    void chunkedEqualsWhole();
    void modelWiring_data();
    void modelWiring();
    void sameLettersCountAlikeInEveryEncoding_data();
    void sameLettersCountAlikeInEveryEncoding();
};

void TestNsSingleByteCharSetProber::counting_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("frequent");
    QTest::addColumn<QList<int>>("categories"); // pairs per category 0 to 3

    const QList<int> none {0, 0, 0, 0};
    QTest::newRow("empty") << QByteArray() << 0 << 0 << none;
    QTest::newRow("spaces-digits-newlines") << QByteArray(" 12  3 45 \r\n.") << 0 << 0 << none;
    QTest::newRow("one-letter") << QByteArray("a") << 1 << 1 << none;
    QTest::newRow("pair-ab") << QByteArray("ab") << 2 << 2 << QList<int> {0, 0, 0, 1};
    QTest::newRow("pair-ba") << QByteArray("ba") << 2 << 2 << QList<int> {1, 0, 0, 0};
    QTest::newRow("pair-ad-default") << QByteArray("ad") << 2 << 2 << QList<int> {0, 1, 0, 0};
    // The three pairs overlap: aa and ab are category 3 and bb is category 2. Each letter inside a
    // run belongs to two pairs.
    QTest::newRow("run-aabb") << QByteArray("aabb") << 4 << 4 << QList<int> {0, 0, 1, 2};
    QTest::newRow("space-breaks-chain") << QByteArray("a b") << 2 << 2 << none;
    QTest::newRow("digit-breaks-chain") << QByteArray("a1b") << 2 << 2 << none;
    QTest::newRow("newline-breaks-chain") << QByteArray("a\nb") << 2 << 2 << none;
    // The literal is split because 'b' is a hexadecimal digit and would otherwise be taken as part
    // of the escape.
    QTest::newRow("control-breaks-chain") << QByteArray("a\x01"
                                                        "b")
                                          << 2 << 2 << none;
    // x has order 100: it adds to the byte total but not to the frequent total, and it stands
    // between a and b, so neither ax nor xb nor ab is counted.
    QTest::newRow("infrequent-letter-counted-breaks-chain") << QByteArray("axb") << 3 << 2 << none;
    QTest::newRow("order-63-pairs") << QByteArray("ee") << 2 << 2 << QList<int> {0, 0, 0, 1};
    QTest::newRow("order-64-no-pair") << QByteArray("ff") << 2 << 0 << none;
    QTest::newRow("order-249-is-a-letter") << QByteArray("ayb") << 3 << 2 << none;
    // z differs from y by one order, 250 against 249, and drops out of the byte total. It still
    // breaks the chain, or ab would be counted here.
    QTest::newRow("order-250-is-not") << QByteArray("azb") << 2 << 2 << none;
    QTest::newRow("high-bytes") << QByteArray("\xE0\xE1") << 2 << 2 << QList<int> {0, 0, 0, 1};
    // 0xE1 has b's order and pairs with a as "ba", category 0. Values from 0x80 up are negative
    // where char is signed, so this also fails if a byte is used as an index without a cast. The
    // literal is split because 'a' is a hexadecimal digit.
    QTest::newRow("high-and-low-byte") << QByteArray("\xE1"
                                                     "a")
                                       << 2 << 2 << QList<int> {1, 0, 0, 0};
}

void TestNsSingleByteCharSetProber::counting()
{
    QFETCH(QByteArray, input);
    QFETCH(int, bytes);
    QFETCH(int, frequent);
    QFETCH(QList<int>, categories);

    const SingleByteModel model = testModel();
    nsSingleByteCharSetProber prober(&model);
    // All the inputs are far too short for a decision, so the state must not move whatever the
    // counts are.
    QCOMPARE(feedAll(prober, input), ProbeState::Searching);
    const SingleByteCounters &c = prober.counters();
    QCOMPARE(int(c.byteTotal), bytes);
    QCOMPARE(int(c.frequentByteTotal), frequent);
    int pairs = 0;
    for (int i = 0; i < SingleByteCounters::CategoryCount; ++i) {
        QCOMPARE(int(c.pairCounters[i]), categories[i]);
        pairs += categories[i];
    }
    // The total is kept apart from the four counters, so it is checked against their sum.
    QCOMPARE(int(c.pairTotal), pairs);
    // The previous order follows every byte, not just letters: after "ab" it is 2, after a text
    // ending in a full stop it is 253. Empty input has no last byte to look up.
    if (!input.isEmpty())
        QCOMPARE(c.previousOrder, model.byteToOrder[quint8(input.back())]);
}

void TestNsSingleByteCharSetProber::readBackwards_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("category");

    QTest::newRow("forward-ab") << QByteArray("ab") << false << 3;
    // Read backwards, the pair is looked up with its two orders exchanged, so "ab" lands in the
    // cell of "ba", which is category 0.
    QTest::newRow("backward-ab") << QByteArray("ab") << true << 0;
    QTest::newRow("forward-ba") << QByteArray("ba") << false << 0;
    QTest::newRow("backward-ba") << QByteArray("ba") << true << 3;
}

void TestNsSingleByteCharSetProber::readBackwards()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, backwards);
    QFETCH(int, category);

    const SingleByteModel model = testModel();
    nsSingleByteCharSetProber prober(&model, backwards);
    QCOMPARE(prober.readsBackwards(), backwards);
    feedAll(prober, input);
    // Checking that there is just one pair first means the category check below cannot be met by a
    // prober that counts both directions.
    QCOMPARE(prober.counters().pairTotal, 1u);
    QCOMPARE(prober.counters().pairCounters[category], 1u);
}

void TestNsSingleByteCharSetProber::confidence_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<float>("share");
    QTest::addColumn<float>("expected");

    const float share = 0.976601f;
    // Without any pair there is no share to compute, so a fixed value stands in for it. The next
    // row shows that letters alone do not change that.
    QTest::newRow("nothing") << QByteArray() << share << NegligibleConfidence;
    QTest::newRow("letters-without-pairs") << QByteArray("a b c") << share << NegligibleConfidence;
    // Two pairs, both of category 0. Once pairs exist the formula applies, and no likely pair
    // gives exactly zero rather than the fixed value above.
    QTest::newRow("pairs-none-likely") << QByteArray("ccc") << share << 0.0f;
    // Three of three pairs are likely, and 1 / 0.976601 is about 1.024. The ratio can exceed 1
    // because a text may hold a larger share of likely pairs than the model expects, hence the
    // cap.
    QTest::newRow("all-likely-capped") << QByteArray("aaaa") << share << CertainConfidence;
    // 1 of 3 pairs likely, 7 of 23 letters frequent: each step rounded to
    // single precision gives a last bit that double arithmetic, or any other
    // order of the steps, does not.
    QTest::newRow("single-precision-in-order")
        << QByteArray("aa ccc d d xxxxxxxxxxxxxxxx") << share << 0.103879973f;
    QTest::newRow("ratio-exactly-one-capped") << QByteArray("aaa") << 1.0f << CertainConfidence;
    // A ratio between the cap and 1.0 once came through uncapped and beat
    // the right model, whose ratio of 1.0 or more had been capped.
    QTest::newRow("ratio-between-cap-and-one-capped")
        << QByteArray("aa") << 1.0f / 0.995f << CertainConfidence;
    // The ratio here is about 0.985 and in the row above about 0.995, so the cap has to lie
    // between them. The expected value is written as the same float division, since the literal
    // 0.985f could differ in the last bit.
    const float belowCap = 1.0f / 0.985f;
    QTest::newRow("ratio-below-cap-kept") << QByteArray("aa") << belowCap << 1.0f / belowCap;
}

void TestNsSingleByteCharSetProber::confidence()
{
    QFETCH(QByteArray, input);
    QFETCH(float, share);
    QFETCH(float, expected);

    const SingleByteModel model = testModel(share);
    nsSingleByteCharSetProber prober(&model);
    feedAll(prober, input);
    const float got = prober.confidence();
    // QCOMPARE accepts floats that are merely close, which would hide a change in rounding. A
    // distance of zero means that no other float lies between the two.
    QVERIFY2(qFloatDistance(got, expected) == 0,
             qPrintable(QString::number(double(got), 'g', 9) + QLatin1String(" != ")
                        + QString::number(double(expected), 'g', 9)));
}

void TestNsSingleByteCharSetProber::decidesOnlyAfterEnoughPairs_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ProbeState>("state");

    // n + 1 letters in a row make n pairs.
    QTest::newRow("1024-likely-waits") << QByteArray(1025, 'a') << ProbeState::Searching;
    // One letter more than in the row above gives the 1025th pair, the first count at which the
    // prober may decide. The unlikely rows test the same limit for exclusion.
    QTest::newRow("1025-likely-identifies") << QByteArray(1026, 'a') << ProbeState::Identified;
    QTest::newRow("1024-unlikely-waits") << QByteArray(1025, 'c') << ProbeState::Searching;
    QTest::newRow("1025-unlikely-excludes") << QByteArray(1026, 'c') << ProbeState::Excluded;
    // 1026 letters alternate, giving 513 pairs "ab" of category 3 and 512 pairs "ba" of category
    // 0. The confidence is about 0.51, too low to identify and too high to exclude, so enough
    // pairs alone do not force a decision.
    QTest::newRow("1025-half-likely-waits")
        << QByteArray("ab").repeated(513) << ProbeState::Searching;
    // Each group of five letters makes 4 pairs and the last two letters make one: 256 * 4 + 1 =
    // 1025. The limit is on pairs, not on letters, of which there are 1282 here.
    QTest::newRow("1025-pairs-among-spaces-identify")
        << QByteArray("aaaaa ").repeated(256) + "aa" << ProbeState::Identified;
    // Confident after its first 1100 letters, not at the end of the chunk,
    // which is where the prober judges.
    QTest::newRow("judged-at-chunk-end")
        << QByteArray(1100, 'a') + QByteArray(30000, 'c') << ProbeState::Excluded;
}

void TestNsSingleByteCharSetProber::decidesOnlyAfterEnoughPairs()
{
    QFETCH(QByteArray, input);
    QFETCH(ProbeState, state);

    const SingleByteModel model = testModel();
    nsSingleByteCharSetProber prober(&model);
    QCOMPARE(feedAll(prober, input), state);
    // The value returned by feed() and the stored state have to agree.
    QCOMPARE(prober.state(), state);
}

void TestNsSingleByteCharSetProber::decisionIsFinalButCountingGoesOn()
{
    const SingleByteModel model = testModel();
    // Each case first forces a decision and then feeds far more evidence for the opposite one. The
    // space in front of it keeps the last letter of the first part from pairing with the first
    // letter of the second.
    const struct {
        QByteArray decide;
        ProbeState state;
        QByteArray opposite;
    } cases[] = {
        {QByteArray(1026, 'a'), ProbeState::Identified, ' ' + QByteArray(30000, 'c')},
        {QByteArray(1026, 'c'), ProbeState::Excluded, ' ' + QByteArray(30000, 'a')},
    };
    for (const auto &c : cases) {
        nsSingleByteCharSetProber prober(&model);
        QCOMPARE(feedAll(prober, c.decide), c.state);
        const float before = prober.confidence();
        QCOMPARE(feedAll(prober, c.opposite), c.state);
        // 30000 letters in a row make 29999 pairs, and the space adds neither a pair nor a letter.
        // The totals show that the second chunk was counted in full although the state was already
        // settled.
        QCOMPARE(prober.counters().pairTotal, 1025u + 29999u);
        QCOMPARE(prober.counters().byteTotal, 1026u + 30000u);
        // The confidence still follows the counters: in the first case it falls from the cap to
        // about 0.03 (1025 of 31024 pairs likely), in the second it rises from 0 to about 0.99.
        QVERIFY(qAbs(prober.confidence() - before) > 0.5f);
    }
}

void TestNsSingleByteCharSetProber::resetKeepsModelDirectionAndNameSource()
{
    const SingleByteModel model = testModel();
    NamedProber name;
    // Backwards and with a name source, both unlike the defaults, so that a reset falling back to
    // the defaults would be noticed below.
    nsSingleByteCharSetProber prober(&model, true, &name);
    // The final 'b' leaves order 2 as the previous order, which is what the check after the reset
    // needs.
    QCOMPARE(feedAll(prober, QByteArray(1026, 'a') + 'b'), ProbeState::Identified);

    prober.reset();
    QCOMPARE(prober.state(), ProbeState::Searching);
    QCOMPARE(describe(prober.counters()), describe(SingleByteCounters()));
    QCOMPARE(prober.confidence(), NegligibleConfidence);
    // The 'b' before the reset must not pair with the 'a' after it.
    QCOMPARE(feedAll(prober, QByteArray("a")), ProbeState::Searching);
    QCOMPARE(prober.counters().pairTotal, 0u);
    feedAll(prober, QByteArray("b"));
    // The pair "ab" is split over two feeds and lands in category 0. Read forward it would be in
    // category 3.
    QCOMPARE(prober.counters().pairCounters[0], 1u); // still backwards
    QCOMPARE(prober.model(), &model);
    QCOMPARE(prober.encoding(), name.name);
}

void TestNsSingleByteCharSetProber::nameSource()
{
    const SingleByteModel model = testModel();
    nsSingleByteCharSetProber own(&model);
    // With no other prober given, the name comes from the model.
    QCOMPARE(QByteArray(own.encoding()), QByteArray("x-test"));

    NamedProber name;
    nsSingleByteCharSetProber borrowing(&model, false, &name);
    QCOMPARE(QByteArray(borrowing.encoding()), QByteArray("x-named"));
    // Asked each time, not copied at construction.
    name.name = "x-renamed";
    QCOMPARE(QByteArray(borrowing.encoding()), QByteArray("x-renamed"));
}

void TestNsSingleByteCharSetProber::chunkedEqualsWhole_data()
{
    QTest::addColumn<int>("modelIndex"); // -1: the test model
    QTest::addColumn<bool>("backwards");

    QTest::newRow("test-model") << -1 << false;
    QTest::newRow("test-model-backwards") << -1 << true;
    for (int i = 0; i < SingleByteModelCount; ++i) {
        // The index keeps the row names distinct, as windows-1251 and ISO-8859-5 each occur for
        // two languages.
        const QByteArray name = QByteArray::number(i) + '-' + singleByteModels[i]->modelEncoding;
        QTest::newRow(name.constData()) << i << false;
    }
    // Relies on the Hebrew model being the last entry of singleByteModels.
    QTest::newRow("hebrew-backwards") << SingleByteModelCount - 1 << true;
}

// Everything the prober carries from chunk to chunk is in its counters,
// so where the chunks end must not matter while it stays undecided: at
// most 1025 bytes make at most 1024 pairs.
void TestNsSingleByteCharSetProber::chunkedEqualsWhole()
{
    QFETCH(int, modelIndex);
    QFETCH(bool, backwards);

    const SingleByteModel test = testModel();
    const SingleByteModel &model = modelIndex < 0 ? test : *singleByteModels[modelIndex];
    const QByteArray frequent = bytesWithOrders(model, true);
    const QByteArray others = bytesWithOrders(model, false);
    QVERIFY(!frequent.isEmpty() && !others.isEmpty());

    for (quint32 seed = 1; seed <= 20; ++seed) {
        // A fixed seed for each round and model makes a failure repeatable; the message gives the
        // seed. Adding 1 turns the test model's index of -1 into 0.
        QRandomGenerator rng(seed * 7919u + quint32(modelIndex + 1));
        // bounded() excludes its limit, so the length is 0 to 1025. A longer input could decide in
        // the middle when chunked but only at its end when whole, and the states could then differ
        // for good reason.
        const int length = rng.bounded(1026);
        QByteArray input;
        for (int i = 0; i < length; ++i) {
            // Three bytes in four are frequent letters, which gives plenty of pairs, while the
            // fourth breaks the chain often enough to test that as well.
            const QByteArray &from = rng.bounded(4) ? frequent : others;
            input.append(from.at(rng.bounded(from.size())));
        }

        nsSingleByteCharSetProber whole(&model, backwards);
        QCOMPARE(feedAll(whole, input), ProbeState::Searching);
        const QByteArray expected = fingerprint(whole);

        nsSingleByteCharSetProber chunked(&model, backwards);
        // The position may run past the end in the last round, where mid() returns just the bytes
        // that are left. A size of 0 leaves the position alone and the loop draws again.
        for (int at = 0; at < input.size();) {
            const int size = rng.bounded(17); // empty chunks too
            feedAll(chunked, input.mid(at, size));
            at += size;
        }
        QVERIFY2(fingerprint(chunked) == expected,
                 qPrintable(QString::fromLatin1("seed %1 chunked: %2 != %3")
                                .arg(seed)
                                .arg(QString::fromLatin1(fingerprint(chunked)),
                                     QString::fromLatin1(expected))));

        nsSingleByteCharSetProber bytewise(&model, backwards);
        // The hardest split: every pair crosses a chunk boundary, so each depends on the previous
        // order kept from the call before.
        for (char b : input)
            bytewise.feed(&b, 1);
        QVERIFY2(fingerprint(bytewise) == expected,
                 qPrintable(QString::fromLatin1("seed %1 byte by byte: %2 != %3")
                                .arg(seed)
                                .arg(QString::fromLatin1(fingerprint(bytewise)),
                                     QString::fromLatin1(expected))));

        // A group hands its model probers the chunk's pairs, counted once.
        nsSingleByteCharSetProber paired(&model, backwards);
        // One object serves all the chunks, and the prober is fed after each count. Pairs left
        // over from an earlier chunk would be added twice, and a pair lost between two chunks
        // would be missing, so either shows in the fingerprint.
        BytePairCounts pairs;
        for (int at = 0; at < input.size();) {
            const int size = rng.bounded(300);
            const QByteArray chunk = input.mid(at, size);
            pairs.count(chunk.constData(), quint32(chunk.size()));
            paired.feed(pairs);
            at += size;
        }
        QVERIFY2(fingerprint(paired) == expected,
                 qPrintable(QString::fromLatin1("seed %1 from pairs: %2 != %3")
                                .arg(seed)
                                .arg(QString::fromLatin1(fingerprint(paired)),
                                     QString::fromLatin1(expected))));
    }
}

void TestNsSingleByteCharSetProber::modelWiring_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<const SingleByteModel *>("model");
    QTest::addColumn<const quint8 *>("orders");
    QTest::addColumn<const quint8 *>("pairs");
    QTest::addColumn<float>("share");
    QTest::addColumn<QByteArray>("encoding");

    const float russian = 0.976601f;
    const float greek = 0.982851f;
    const float bulgarian = 0.969392f;
    // The rows have to be in the order of singleByteModels, since a row's position is used as its
    // index there. Encodings of one language share the pair matrix and the expected share and
    // differ in the order map and the name.
    const struct {
        const char *row;
        const SingleByteModel *model;
        const quint8 *orders;
        const quint8 *pairs;
        float share;
        const char *encoding;
    } rows[] = {
        {"russian-windows-1251", &russianWindows1251Model, russianWindows1251Orders,
         russianPairCategories, russian, "windows-1251"},
        {"russian-koi8-r", &russianKoi8rModel, russianKoi8rOrders, russianPairCategories, russian,
         "KOI8-R"},
        {"russian-iso-8859-5", &russianIso88595Model, russianIso88595Orders, russianPairCategories,
         russian, "ISO-8859-5"},
        {"russian-mac-cyrillic", &russianMacCyrillicModel, russianMacCyrillicOrders,
         russianPairCategories, russian, "x-mac-cyrillic"},
        {"russian-ibm866", &russianIbm866Model, russianIbm866Orders, russianPairCategories, russian,
         "IBM866"},
        {"russian-ibm855", &russianIbm855Model, russianIbm855Orders, russianPairCategories, russian,
         "IBM855"},
        {"greek-iso-8859-7", &greekIso88597Model, greekIso88597Orders, greekPairCategories, greek,
         "ISO-8859-7"},
        {"greek-windows-1253", &greekWindows1253Model, greekWindows1253Orders, greekPairCategories,
         greek, "windows-1253"},
        {"bulgarian-iso-8859-5", &bulgarianIso88595Model, bulgarianIso88595Orders,
         bulgarianPairCategories, bulgarian, "ISO-8859-5"},
        {"bulgarian-windows-1251", &bulgarianWindows1251Model, bulgarianWindows1251Orders,
         bulgarianPairCategories, bulgarian, "windows-1251"},
        {"hebrew-windows-1255", &hebrewWindows1255Model, hebrewWindows1255Orders,
         hebrewPairCategories, 0.984004f, "windows-1255"},
    };
    for (int i = 0; i < int(sizeof(rows) / sizeof(rows[0])); ++i) {
        QTest::newRow(rows[i].row) << i << rows[i].model << rows[i].orders << rows[i].pairs
                                   << rows[i].share << QByteArray(rows[i].encoding);
    }
}

// A model that borrows another's map or matrix still runs and reports
// plausible confidences, so only its wiring shows the mistake.
void TestNsSingleByteCharSetProber::modelWiring()
{
    QFETCH(int, index);
    QFETCH(const SingleByteModel *, model);
    QFETCH(const quint8 *, orders);
    QFETCH(const quint8 *, pairs);
    QFETCH(float, share);
    QFETCH(QByteArray, encoding);

    // These compare addresses, not contents: two tables with equal values would still be told
    // apart.
    QCOMPARE(singleByteModels[index], model);
    QCOMPARE(model->byteToOrder, orders);
    QCOMPARE(model->pairCategories, pairs);
    QCOMPARE(model->expectedLikelyShare, share);
    QCOMPARE(QByteArray(model->modelEncoding), encoding);
    nsSingleByteCharSetProber prober(model);
    QCOMPARE(QByteArray(prober.encoding()), encoding);
}

void TestNsSingleByteCharSetProber::sameLettersCountAlikeInEveryEncoding_data()
{
    QTest::addColumn<const SingleByteModel *>("first");
    QTest::addColumn<const SingleByteModel *>("second");

    QTest::newRow("test-model-vs-capitals") << &testModelStatic() << &capitalsTestModel();
    // The first encoding of each language against each of the others.
    for (int i = 0; i < SingleByteModelCount; ++i) {
        // Compares model i with those after it until the pair matrix changes. This needs the
        // encodings of a language to be adjacent in the array. The six Russian models give five
        // rows, Greek and Bulgarian one each, and Hebrew, with a single encoding, none.
        for (int j = i + 1; j < SingleByteModelCount; ++j) {
            const SingleByteModel *a = singleByteModels[i];
            const SingleByteModel *b = singleByteModels[j];
            if (a->pairCategories != b->pairCategories)
                break;
            const QByteArray name = QByteArray::number(i) + '-' + a->modelEncoding + "-vs-"
                + QByteArray::number(j) + '-' + b->modelEncoding;
            QTest::newRow(name.constData()) << a << b;
        }
        // Moves i to the last model of the group, so that the loop's own increment reaches the
        // next language. Without it the later encodings would be paired among themselves too.
        while (i + 1 < SingleByteModelCount
               && singleByteModels[i + 1]->pairCategories == singleByteModels[i]->pairCategories)
            ++i;
    }
}

// Two encodings of a language put the same letter at different byte values
// with the same order. The same text, written in each, must count alike in
// each encoding's prober; read through the wrong map, it reads differently.
void TestNsSingleByteCharSetProber::sameLettersCountAlikeInEveryEncoding()
{
    QFETCH(const SingleByteModel *, first);
    QFETCH(const SingleByteModel *, second);

    // The lowest byte value of each frequent order in each map, for the
    // orders that both maps have; and a symbol byte of each.
    int firstByte[64];
    // -1 marks an order that no byte value of the map has.
    int secondByte[64];
    std::fill(std::begin(firstByte), std::end(firstByte), -1);
    std::fill(std::begin(secondByte), std::end(secondByte), -1);
    int firstSymbol = -1;
    int secondSymbol = -1;
    // Counting down means that the last value written is the lowest. In the test model order 1
    // belongs to both 'a' (0x61) and 0xE0, and 0x61 is kept.
    for (int b = 255; b >= 0; --b) {
        const quint8 o1 = first->byteToOrder[b];
        const quint8 o2 = second->byteToOrder[b];
        if (o1 < 64)
            firstByte[o1] = b;
        if (o2 < 64)
            secondByte[o2] = b;
        if (o1 == 253)
            firstSymbol = b;
        if (o2 == 253)
            secondSymbol = b;
    }
    // Filled in ascending order, which the choice of letters below relies on: a low position means
    // a more frequent letter.
    QVector<int> orders;
    for (int o = 0; o < 64; ++o) {
        if (firstByte[o] >= 0 && secondByte[o] >= 0)
            orders.append(o);
    }
    QVERIFY(orders.size() >= 3);
    QVERIFY(firstSymbol >= 0 && secondSymbol >= 0);

    QRandomGenerator rng(2718);
    QByteArray inFirst;
    QByteArray inSecond;
    for (int i = 0; i < 3000; ++i) {
        // About one position in six is a symbol, in both texts at once, so the chains of letters
        // break at the same places.
        if (rng.bounded(6) == 0) {
            inFirst.append(char(firstSymbol));
            inSecond.append(char(secondSymbol));
        } else {
            // Frequent letters by falling frequency, roughly as in text.
            const int o = orders.at(qMin(rng.bounded(orders.size()), rng.bounded(orders.size())));
            inFirst.append(char(firstByte[o]));
            inSecond.append(char(secondByte[o]));
        }
    }

    nsSingleByteCharSetProber firstProber(first);
    nsSingleByteCharSetProber secondProber(second);
    feedAll(firstProber, inFirst);
    feedAll(secondProber, inSecond);
    // The byte values differ but each position has the same order in its own map, so counters,
    // state and confidence must all be identical, down to the last bit.
    QCOMPARE(fingerprint(secondProber), fingerprint(firstProber));

    // With equal texts, reading the first through the second map is no misreading, so the check
    // below would have nothing to tell apart. The comparison above has already run by then.
    if (inFirst == inSecond)
        QSKIP("both maps place these letters at the same byte values");
    // The counterpart to the match above: it proves that the maps matter. For the test model's
    // row, 'a' to 'e' are symbols in the capitals map, so no letter and no pair is counted and the
    // confidence is the negligible one.
    nsSingleByteCharSetProber misread(second);
    feedAll(misread, inFirst);
    QVERIFY2(misread.confidence() != firstProber.confidence(), fingerprint(misread).constData());
}

// The tests need no application object or event loop, so this main() creates none. The moc output
// is included below because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_APPLESS_MAIN(TestNsSingleByteCharSetProber)
#include "tst_nssinglebytecharsetprober.moc"
