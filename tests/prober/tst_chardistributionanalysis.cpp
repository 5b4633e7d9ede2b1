// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/chardistributionanalysis_p.h"

#include "prober/engine/chardistributiontables_p.h"

#include <QtTest/QtTest>

#include <iterator>
#include <memory>

using namespace tevencodingprober;

namespace {

// The values double as indexes into kindNames, pastTable and noOrder, and loops run from EucKr to
// EucJp. A new kind has to be added at the same position in each array and in both switches.
enum Kind { EucKr, Gb2312, Big5, Sjis, EucJp };

const char *const kindNames[] = {"euc-kr", "gb2312", "big5", "sjis", "euc-jp"};

std::unique_ptr<CharDistributionAnalysis> makeAnalysis(int kind)
{
    switch (kind) {
    case EucKr:
        return std::make_unique<EUCKRDistributionAnalysis>();
    case Gb2312:
        return std::make_unique<GB2312DistributionAnalysis>();
    case Big5:
        return std::make_unique<Big5DistributionAnalysis>();
    case Sjis:
        return std::make_unique<SJISDistributionAnalysis>();
    default:
        return std::make_unique<EUCJPDistributionAnalysis>();
    }
}

// Borrowed view of one of the static rank arrays. The length is kept beside the pointer because it
// is lost once the array decays.
struct RankTable {
    const qint16 *ranks;
    int count;
};

// Sjis and EucJp both reach the default and share one table. That works because both encodings
// give a character the same order: 0x82A0 in Shift_JIS and 0xA4A2 in EUC-JP are the same hiragana,
// and both have order 283.
RankTable rankTableOf(int kind)
{
    switch (kind) {
    case EucKr:
        return {koreanRanks, int(std::size(koreanRanks))};
    case Gb2312:
        return {simplifiedChineseRanks, int(std::size(simplifiedChineseRanks))};
    case Big5:
        return {traditionalChineseRanks, int(std::size(traditionalChineseRanks))};
    default:
        return {japaneseRanks, int(std::size(japaneseRanks))};
    }
}

// The casts are needed because int to char is a narrowing conversion inside braces. The array has
// no terminating zero, so the length must be passed.
QByteArray bytes(int first, int second)
{
    const char pair[] = {char(first), char(second)};
    return QByteArray(pair, 2);
}

// A character with an order in the table whose rank is below 512 or not,
// looked up in the table so that the tests hold whatever its values.
QByteArray findCharacter(int kind, bool frequent)
{
    const auto analysis = makeAnalysis(kind);
    const RankTable table = rankTableOf(kind);
    // The ranges span the lead and trail bytes of all five encodings, so many pairs are not
    // characters in the given one. The order test below drops those.
    for (int first = 0x81; first <= 0xFE; ++first) {
        for (int second = 0x40; second <= 0xFE; ++second) {
            const QByteArray c = bytes(first, second);
            const int order = analysis->orderOf(c.constData());
            // The range checks must come before the table access, since an order can be negative
            // or lie past the end of the table. Comparing with the flag serves both searches: rank
            // 511 matches when frequent is true, rank 512 when it is false.
            if (order >= 0 && order < table.count && (table.ranks[order] < 512) == frequent)
                return c;
        }
    }
    // An empty array means that no pair qualified; addCharacter() checks for it before using the
    // bytes.
    return QByteArray();
}

// Passes length 2 because characters of other lengths are not counted, as the length rows of
// addCharacter_data() show.
void addCharacters(CharDistributionAnalysis &analysis, const QByteArray &c, int times)
{
    for (int i = 0; i < times; ++i)
        analysis.addCharacter(c.constData(), 2);
}

} // namespace

class TestCharDistributionAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void orderOf_data();
    void orderOf();
    void addCharacter_data();
    void addCharacter();
    void confidence_data();
    void confidence();
    void enoughSeenAndReset_data();
    void enoughSeenAndReset();
};

// The order is the position of a character when the code area is numbered row by row, starting at
// 0. Each encoding has its own first lead byte and row width, and the rows probe the edges of
// those areas. Except for one EUC-JP case, a byte pair outside the area is expected to give -1.
void TestCharDistributionAnalysis::orderOf_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("order");

    QTest::newRow("euc-kr-first") << int(EucKr) << bytes(0xB0, 0xA1) << 0;
    // Rows are 94 wide and start at 0xB0A1: one row down and one column in is 94 * 1 + 1 = 95.
    QTest::newRow("euc-kr-second-row") << int(EucKr) << bytes(0xB1, 0xA2) << 95;
    QTest::newRow("euc-kr-last") << int(EucKr) << bytes(0xFE, 0xFE) << 94 * 78 + 93;
    QTest::newRow("euc-kr-symbol-row") << int(EucKr) << bytes(0xAF, 0xA1) << -1;

    QTest::newRow("gb2312-first") << int(Gb2312) << bytes(0xB0, 0xA1) << 0;
    QTest::newRow("gb2312-second-row") << int(Gb2312) << bytes(0xB1, 0xFE) << 94 + 93;
    QTest::newRow("gb2312-symbol-row") << int(Gb2312) << bytes(0xA1, 0xA1) << -1;
    QTest::newRow("gb2312-gbk-trail") << int(Gb2312) << bytes(0xB1, 0xA0) << -1;

    QTest::newRow("big5-low-trail-first") << int(Big5) << bytes(0xA4, 0x40) << 0;
    QTest::newRow("big5-low-trail-last") << int(Big5) << bytes(0xA4, 0x7E) << 62;
    // Big5 trail bytes come in two blocks. 0x40 to 0x7E fills places 0 to 62, and 0xA1 carries on
    // at 63. With 94 more in the second block a row is 157 wide, which is the order of 0xA540
    // below.
    QTest::newRow("big5-high-trail-first") << int(Big5) << bytes(0xA4, 0xA1) << 63;
    QTest::newRow("big5-second-lead") << int(Big5) << bytes(0xA5, 0x40) << 157;
    QTest::newRow("big5-symbol-lead") << int(Big5) << bytes(0xA3, 0xFE) << -1;

    QTest::newRow("sjis-first") << int(Sjis) << bytes(0x81, 0x40) << 0;
    QTest::newRow("sjis-before-7f") << int(Sjis) << bytes(0x81, 0x7E) << 62;
    // 0x7F is not a trail byte, so trails above it move down by one: 0x80 - 0x40 - 1 = 63,
    // directly after the 62 of 0x7E.
    QTest::newRow("sjis-after-7f") << int(Sjis) << bytes(0x81, 0x80) << 63;
    QTest::newRow("sjis-hiragana") << int(Sjis) << bytes(0x82, 0xA0) << 283;
    QTest::newRow("sjis-first-range-end") << int(Sjis) << bytes(0x9F, 0xFC) << 188 * 30 + 187;
    // Lead bytes 0x81 to 0x9F make up 31 rows of 188. The second lead range continues from there,
    // so 0xE0 is row 31 and the gap between the ranges uses up no orders.
    QTest::newRow("sjis-second-range-start") << int(Sjis) << bytes(0xE0, 0x40) << 188 * 31;
    QTest::newRow("sjis-second-range-end") << int(Sjis) << bytes(0xEF, 0xFC) << 188 * 46 + 187;
    QTest::newRow("sjis-lead-80") << int(Sjis) << bytes(0x80, 0x40) << -1;
    QTest::newRow("sjis-lead-a0") << int(Sjis) << bytes(0xA0, 0x40) << -1;
    QTest::newRow("sjis-lead-f0") << int(Sjis) << bytes(0xF0, 0x40) << -1;

    QTest::newRow("euc-jp-first") << int(EucJp) << bytes(0xA1, 0xA1) << 0;
    QTest::newRow("euc-jp-hiragana") << int(EucJp) << bytes(0xA4, 0xA2) << 283;
    QTest::newRow("euc-jp-last") << int(EucJp) << bytes(0xFE, 0xFE) << 94 * 93 + 93;
    // One row before the first gives 94 * (0xA0 - 0xA1) + 0 = -94, so callers have to test for any
    // negative order and not just for -1.
    QTest::newRow("euc-jp-lead-a0-negative") << int(EucJp) << bytes(0xA0, 0xA1) << -94;
    QTest::newRow("euc-jp-kana-lead") << int(EucJp) << bytes(0x8E, 0xB1) << -1;
}

void TestCharDistributionAnalysis::orderOf()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, character);
    QFETCH(int, order);
    QCOMPARE(makeAnalysis(kind)->orderOf(character.constData()), order);
}

void TestCharDistributionAnalysis::addCharacter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("frequentCount");
    QTest::addColumn<uint>("totalCount");

    // An order past the end of the table is a rare character, not a read
    // beyond the table.
    const QByteArray pastTable[] = {bytes(0xFE, 0xFE), bytes(0xFE, 0xFE), bytes(0xFE, 0xFE),
                                    bytes(0xEF, 0xFC), bytes(0xFE, 0xFE)};
    // One character per kind, in Kind order, whose order is -1. Such a character must leave both
    // counters alone, whereas one past the table still adds to the total.
    const QByteArray noOrder[] = {bytes(0xA1, 0xA1), bytes(0xA1, 0xA1), bytes(0xA1, 0x40),
                                  bytes(0xF0, 0x40), bytes(0x8E, 0xB1)};
    for (int kind = EucKr; kind <= EucJp; ++kind) {
        const QByteArray name = kindNames[kind];
        const QByteArray frequent = findCharacter(kind, true);
        const QByteArray rare = findCharacter(kind, false);
        QTest::addRow("%s-frequent", name.data()) << kind << frequent << 2 << 1u << 1u;
        QTest::addRow("%s-rare", name.data()) << kind << rare << 2 << 0u << 1u;
        QTest::addRow("%s-past-table", name.data()) << kind << pastTable[kind] << 2 << 0u << 1u;
        QTest::addRow("%s-no-order", name.data()) << kind << noOrder[kind] << 2 << 0u << 0u;
        // Uses the frequent character on purpose: with length 2 it would raise both counters, so
        // zeros here can only come from the length.
        QTest::addRow("%s-length-1", name.data()) << kind << frequent << 1 << 0u << 0u;
        QTest::addRow("%s-length-3", name.data()) << kind << frequent << 3 << 0u << 0u;
    }
    // Guards against a check for -1 alone, as this character has order -94.
    QTest::newRow("euc-jp-negative-order") << int(EucJp) << bytes(0xA0, 0xA1) << 2 << 0u << 0u;
}

void TestCharDistributionAnalysis::addCharacter()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, character);
    QFETCH(int, length);
    QFETCH(uint, frequentCount);
    QFETCH(uint, totalCount);

    QVERIFY2(!character.isEmpty(), "the table has no character of this kind");
    const auto analysis = makeAnalysis(kind);
    analysis->addCharacter(character.constData(), quint32(length));
    QCOMPARE(analysis->frequentCount(), frequentCount);
    QCOMPARE(analysis->totalCount(), totalCount);
}

// With both sorts of character present, the expected value is frequent / (rare * ratio), capped at
// 0.99. The rows imply a ratio of 6 for EUC-KR, 0.9 for GB2312, 0.75 for Big5 and 3 for both
// Japanese encodings. For Big5, 3 frequent and 8 rare give 3 / (8 * 0.75) = 0.5.
void TestCharDistributionAnalysis::confidence_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("frequent");
    QTest::addColumn<int>("rare");
    QTest::addColumn<float>("confidence");

    QTest::newRow("no-characters") << int(EucKr) << 0 << 0 << 0.01f;
    QTest::newRow("rare-only") << int(EucKr) << 0 << 5 << 0.0f;
    // With no rare characters the quotient would divide by zero; the expected result is the cap.
    QTest::newRow("frequent-only") << int(Big5) << 7 << 0 << 0.99f;
    QTest::newRow("euc-kr-half-frequent") << int(EucKr) << 10 << 10 << 10.0f / 60;
    // 59 / 60 is about 0.983 and stays below the cap. One more frequent character makes the
    // quotient 1, which the next row expects to be cut to 0.99.
    QTest::newRow("euc-kr-just-below-cap") << int(EucKr) << 59 << 10 << 59.0f / 60;
    QTest::newRow("euc-kr-at-ratio-capped") << int(EucKr) << 60 << 10 << 0.99f;
    QTest::newRow("gb2312-ratio") << int(Gb2312) << 4 << 10 << 4.0f / 9;
    QTest::newRow("gb2312-above-ratio-capped") << int(Gb2312) << 50 << 10 << 0.99f;
    QTest::newRow("big5-ratio") << int(Big5) << 3 << 8 << 0.5f;
    QTest::newRow("sjis-ratio") << int(Sjis) << 3 << 2 << 0.5f;
    QTest::newRow("euc-jp-ratio") << int(EucJp) << 3 << 2 << 0.5f;
}

void TestCharDistributionAnalysis::confidence()
{
    QFETCH(int, kind);
    QFETCH(int, frequent);
    QFETCH(int, rare);
    QFETCH(float, confidence);

    const auto analysis = makeAnalysis(kind);
    addCharacters(*analysis, findCharacter(kind, true), frequent);
    addCharacters(*analysis, findCharacter(kind, false), rare);
    // The counters are checked first, so that a wrong count is not mistaken for a wrong formula.
    QCOMPARE(analysis->frequentCount(), quint32(frequent));
    QCOMPARE(analysis->totalCount(), quint32(frequent + rare));
    // QCOMPARE on floats allows a small relative error, which absorbs the rounding of quotients
    // such as 10 / 60. For an expected 0 that margin is nothing, so "rare-only" has to match
    // exactly.
    QCOMPARE(analysis->confidence(), confidence);
}

void TestCharDistributionAnalysis::enoughSeenAndReset_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = EucKr; kind <= EucJp; ++kind)
        QTest::newRow(kindNames[kind]) << kind;
}

// More than 256 characters, whether frequent or not, are enough.
void TestCharDistributionAnalysis::enoughSeenAndReset()
{
    QFETCH(int, kind);
    const auto analysis = makeAnalysis(kind);
    addCharacters(*analysis, findCharacter(kind, true), 200);
    // 200 + 56 = 256 sits exactly on the limit, which is not enough yet. Only the total has got
    // there; the frequent count is still 200.
    addCharacters(*analysis, findCharacter(kind, false), 56);
    QVERIFY(!analysis->enoughSeen());
    // The deciding 257th character is a rare one, which shows that the limit applies to the total.
    addCharacters(*analysis, findCharacter(kind, false), 1);
    QVERIFY(analysis->enoughSeen());

    // Reset has to bring back the state of a new object, including the small non-zero confidence
    // reported when nothing has been counted.
    analysis->reset();
    QCOMPARE(analysis->frequentCount(), 0u);
    QCOMPARE(analysis->totalCount(), 0u);
    QVERIFY(!analysis->enoughSeen());
    QCOMPARE(analysis->confidence(), NegligibleConfidence);
}

// These tests only call the analysis classes directly, so no application object is created.
QTEST_APPLESS_MAIN(TestCharDistributionAnalysis)
#include "tst_chardistributionanalysis.moc"
