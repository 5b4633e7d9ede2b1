// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/japanesecontextanalysis_p.h"

#include "prober/engine/hiraganapairs_p.h"

#include <QtTest/QtTest>

#include <memory>

using namespace tevencodingprober;

namespace {

// Checks the analysers that judge text by which hiragana follow one another, in Shift_JIS and
// EUC-JP. The tests name characters by hiragana order or by short words, helpers turn these into
// bytes of the encoding at hand and pass them to addCharacter(), and the counts and the confidence
// are then read back. Expected categories are looked up in hiraganaPairCategory, so the tests hold
// no copy of its values. An analyser carries its previous character and its counts from call to
// call, so the order of calls matters and each case starts from a new or reset object.
constexpr int Hiragana = JapaneseContextAnalysis::HiraganaCount;

enum Kind { Sjis, EucJp };

std::unique_ptr<JapaneseContextAnalysis> makeAnalysis(int kind)
{
    if (kind == Sjis)
        return std::make_unique<SJISContextAnalysis>();
    return std::make_unique<EUCJPContextAnalysis>();
}

QByteArray bytes(int first, int second)
{
    const char pair[] = {char(first), char(second)};
    // The array has no terminating null, so the length must be given; it also keeps a second byte
    // of 0 from ending the string.
    return QByteArray(pair, 2);
}

QByteArray hiragana(int kind, int order)
{
    // The hiragana fill consecutive trail bytes, so the order is simply added: order 1 is 82 A0 in
    // Shift_JIS and A4 A2 in EUC-JP. The order must lie in 0 to 82; 83 would give 82 F2 or A4 F4,
    // which orderOfOthers() expects to be no hiragana.
    return kind == Sjis ? bytes(0x82, 0x9F + order) : bytes(0xA4, 0xA1 + order);
}

int categoryOf(int earlier, int later)
{
    // The table is flat, with a row of 83 entries for each earlier hiragana: the pair 1-2 is at 1
    // * 83 + 2 = 85. Neither order is checked here, so both must lie in 0 to 82.
    return hiraganaPairCategory[earlier * Hiragana + later];
}

// A character as the prober hands it over: its last two bytes and its length.
struct Character {
    QByteArray bytes;
    // Kept apart from the bytes so that a sequence can give hiragana bytes a length other than 2.
    quint32 length;
};

// Reads a sequence written as words: "h<n>" the hiragana of order n, "h<n>/<len>"
// the same bytes with another length, "kanji", "katakana" and "ascii".
QVector<Character> parseSequence(int kind, const QString &sequence)
{
    QVector<Character> characters;
    for (const QString &word : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('h'))) {
            // "h2/3" becomes the parts "2" and "3", so order 2 with length 3; "h2" leaves a single
            // part and gets length 2.
            const QStringList parts = word.mid(1).split(QLatin1Char('/'));
            const quint32 length = parts.size() > 1 ? parts[1].toUInt() : 2;
            characters.append({hiragana(kind, parts[0].toInt()), length});
        } else if (word == QLatin1String("kanji")) {
            characters.append({kind == Sjis ? bytes(0x88, 0x9F) : bytes(0xB0, 0xA1), 2});
        } else if (word == QLatin1String("katakana")) {
            characters.append({kind == Sjis ? bytes(0x83, 0x40) : bytes(0xA5, 0xA1), 2});
        } else {
            // Whatever matched no word above ends here, a misspelt word included. Two bytes are
            // supplied although the length is 1, since the analyser is handed the last two bytes
            // read.
            characters.append({QByteArray("ab"), 1});
        }
    }
    return characters;
}

void addAll(JapaneseContextAnalysis &analysis, const QVector<Character> &characters)
{
    for (const Character &c : characters)
        analysis.addCharacter(c.bytes.constData(), c.length);
}

// Feeds one unbroken run: on a fresh analyser n times give n - 1 pairs, but if the previous
// character was already a hiragana they give n.
void addHiragana(JapaneseContextAnalysis &analysis, int kind, int order, int times)
{
    const QByteArray c = hiragana(kind, order);
    for (int i = 0; i < times; ++i)
        analysis.addCharacter(c.constData(), 2);
}

// Orders of -1 mark a search without result. found() may look at one of them alone because
// findPair() sets both or neither.
struct Pair {
    int earlier = -1;
    int later = -1;
    bool found() const { return earlier >= 0; }
};

// Goes through the pairs row by row and returns the first one that wanted accepts. Callers must
// ask found() before using the orders, as -1 is no valid index.
template<class Wanted> Pair findPair(Wanted wanted)
{
    for (int a = 0; a < Hiragana; ++a) {
        for (int b = 0; b < Hiragana; ++b) {
            if (wanted(a, b))
                return {a, b};
        }
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot of the same name without the ending, which then runs once for each row.
class TestJapaneseContextAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void orderOfHiragana();
    void orderOfOthers_data();
    void orderOfOthers();
    void pairs_data();
    void pairs();
    void pairCategoryIsReadEarlierThenLater();
    void confidence_data();
    void confidence();
    void enoughSeen();
    void freezesAfterMaxPairs();
    void resetForgetsPreviousCharacter();
};

// Both encodings number the same 83 hiragana in the same order.
void TestJapaneseContextAnalysis::orderOfHiragana()
{
    SJISContextAnalysis sjis;
    EUCJPContextAnalysis eucJp;
    for (int order = 0; order < Hiragana; ++order) {
        QCOMPARE(sjis.orderOf(hiragana(Sjis, order).constData()), order);
        QCOMPARE(eucJp.orderOf(hiragana(EucJp, order).constData()), order);
    }
    // The loop takes its bytes from hiragana(), so the last code is also spelt out here: 0x9F + 82
    // = 0xF1 and 0xA1 + 82 = 0xF3.
    QCOMPARE(sjis.orderOf(bytes(0x82, 0xF1).constData()), 82);
    QCOMPARE(eucJp.orderOf(bytes(0xA4, 0xF3).constData()), 82);
}

void TestJapaneseContextAnalysis::orderOfOthers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("character");

    // One step outside the range on either side: the first hiragana has the trail byte 0x9F and
    // the last 0xF1.
    QTest::newRow("sjis-before-hiragana") << int(Sjis) << bytes(0x82, 0x9E);
    QTest::newRow("sjis-after-hiragana") << int(Sjis) << bytes(0x82, 0xF2);
    QTest::newRow("sjis-katakana") << int(Sjis) << bytes(0x83, 0x40);
    // The trail byte is that of the first hiragana, so only the lead byte can tell that this is
    // none.
    QTest::newRow("sjis-other-lead") << int(Sjis) << bytes(0x81, 0x9F);
    QTest::newRow("sjis-euc-jp-hiragana") << int(Sjis) << bytes(0xA4, 0xA2);
    QTest::newRow("euc-jp-before-hiragana") << int(EucJp) << bytes(0xA4, 0xA0);
    QTest::newRow("euc-jp-after-hiragana") << int(EucJp) << bytes(0xA4, 0xF4);
    QTest::newRow("euc-jp-katakana") << int(EucJp) << bytes(0xA5, 0xA1);
    QTest::newRow("euc-jp-sjis-hiragana") << int(EucJp) << bytes(0x82, 0xA0);
}

void TestJapaneseContextAnalysis::orderOfOthers()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, character);
    QCOMPARE(makeAnalysis(kind)->orderOf(character.constData()), -1);
}

void TestJapaneseContextAnalysis::pairs_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("pairs"); // earlier-later orders of the pairs counted

    QTest::newRow("four-hiragana") << "h1 h2 h3 h4"
                                   << "1-2 2-3 3-4";
    // Inner hiragana serve twice, first as the later and then as the earlier one, so six in a row
    // give five pairs.
    QTest::newRow("six-hiragana") << "h10 h20 h30 h40 h50 h60"
                                  << "10-20 20-30 30-40 40-50 50-60";
    QTest::newRow("first-and-last") << "h0 h82 h0"
                                    << "0-82 82-0";
    QTest::newRow("repeated") << "h5 h5 h5"
                              << "5-5 5-5";
    QTest::newRow("kanji-between") << "h1 kanji h2"
                                   << "";
    QTest::newRow("katakana-between") << "h1 katakana h2"
                                      << "";
    // The ASCII character breaks the link to h1, so h2 completes nothing, but it still opens the
    // pair 2-3.
    QTest::newRow("ascii-between") << "h1 ascii h2 h3"
                                   << "2-3";
    // With a length other than 2 the middle character neither ends a pair nor begins one, which
    // leaves h3 without a partner as well.
    QTest::newRow("hiragana-bytes-length-1") << "h1 h2/1 h3"
                                             << "";
    QTest::newRow("hiragana-bytes-length-3") << "h1 h2/3 h3"
                                             << "";
    QTest::newRow("no-hiragana") << "kanji kanji katakana ascii"
                                 << "";
}

void TestJapaneseContextAnalysis::pairs()
{
    QFETCH(QString, sequence);
    QFETCH(QString, pairs);

    quint32 expected[JapaneseContextAnalysis::CategoryCount] = {};
    quint32 expectedPairs = 0;
    for (const QString &pair : pairs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList orders = pair.split(QLatin1Char('-'));
        ++expected[categoryOf(orders[0].toInt(), orders[1].toInt())];
        ++expectedPairs;
    }

    for (int kind : {Sjis, EucJp}) {
        const auto analysis = makeAnalysis(kind);
        addAll(*analysis, parseSequence(kind, sequence));
        QCOMPARE(analysis->pairCount(), expectedPairs);
        // Categories expected to stay at 0 are compared too, so a pair filed in the wrong place is
        // noticed even when the total is right.
        for (int category = 0; category < JapaneseContextAnalysis::CategoryCount; ++category)
            QCOMPARE(analysis->categoryCount(category), expected[category]);
        // Too few pairs give -1 in place of a share; the rows of confidence_data() put the edge
        // between 4 and 5 pairs.
        if (expectedPairs < JapaneseContextAnalysis::MinimumPairs)
            QCOMPARE(analysis->confidence(), -1.0f);
    }
}

void TestJapaneseContextAnalysis::pairCategoryIsReadEarlierThenLater()
{
    // Only a pair whose category changes with the direction can show that the two indices were
    // swapped; in a symmetric table either reading would pass.
    const Pair pair = findPair([](int a, int b) { return categoryOf(a, b) != categoryOf(b, a); });
    if (!pair.found())
        QSKIP("the pair table is symmetric");
    SJISContextAnalysis analysis;
    addHiragana(analysis, Sjis, pair.earlier, 1);
    addHiragana(analysis, Sjis, pair.later, 1);
    QCOMPARE(analysis.categoryCount(categoryOf(pair.earlier, pair.later)), 1u);
}

void TestJapaneseContextAnalysis::confidence_data()
{
    QTest::addColumn<int>("rarePairs"); // pairs of category 0
    QTest::addColumn<int>("commonPairs"); // pairs of any other category
    QTest::addColumn<float>("confidence");

    // Four pairs are one short of a verdict, even though all of them are common.
    QTest::newRow("four-common-too-few") << 0 << 4 << -1.0f;
    QTest::newRow("five-common") << 0 << 5 << 1.0f;
    QTest::newRow("all-rare") << 5 << 0 << 0.0f;
    // The confidence is the share of pairs outside category 0, here (5 - 2) / 5 = 0.6.
    QTest::newRow("two-of-five-rare") << 2 << 3 << 0.6f;
    QTest::newRow("one-of-seven-rare") << 1 << 6 << 6.0f / 7;
}

// Each pair is made of two hiragana closed by a kanji, so that exactly the
// pairs asked for are counted.
void TestJapaneseContextAnalysis::confidence()
{
    QFETCH(int, rarePairs);
    QFETCH(int, commonPairs);
    QFETCH(float, confidence);

    const Pair rare = findPair([](int a, int b) { return categoryOf(a, b) == 0; });
    const Pair common = findPair([](int a, int b) { return categoryOf(a, b) != 0; });
    // A row asking for one kind of pair only still runs when the table lacks the other kind.
    if ((rarePairs > 0 && !rare.found()) || (commonPairs > 0 && !common.found()))
        QSKIP("the pair table has no pair of the category needed");

    for (int kind : {Sjis, EucJp}) {
        const auto analysis = makeAnalysis(kind);
        const QVector<Character> breaker = parseSequence(kind, "kanji");
        // Without the closing kanji the later hiragana would also pair with the first one of the
        // next round, and five rounds would count 9 pairs, not 5.
        for (int i = 0; i < rarePairs + commonPairs; ++i) {
            const Pair &pair = i < rarePairs ? rare : common;
            addHiragana(*analysis, kind, pair.earlier, 1);
            addHiragana(*analysis, kind, pair.later, 1);
            addAll(*analysis, breaker);
        }
        QCOMPARE(analysis->pairCount(), quint32(rarePairs + commonPairs));
        QCOMPARE(analysis->confidence(), confidence);
    }
}

void TestJapaneseContextAnalysis::enoughSeen()
{
    SJISContextAnalysis analysis;
    // 101 hiragana make 100 pairs, which is not yet enough; the one added below pairs with the
    // last of this run and tips the balance at 101.
    addHiragana(analysis, Sjis, 7, 101);
    QCOMPARE(analysis.pairCount(), 100u);
    QVERIFY(!analysis.enoughSeen());
    addHiragana(analysis, Sjis, 7, 1);
    QVERIFY(analysis.enoughSeen());
}

// The pair that takes the count past 1000 is counted; the call after it
// freezes the analyser until reset, whatever it is given.
void TestJapaneseContextAnalysis::freezesAfterMaxPairs()
{
    EUCJPContextAnalysis analysis;
    // Reaching 1000 pairs exactly must not stop the counting, so the next hiragana still adds a
    // pair.
    addHiragana(analysis, EucJp, 3, 1001);
    QCOMPARE(analysis.pairCount(), 1000u);
    addHiragana(analysis, EucJp, 3, 1);
    QCOMPARE(analysis.pairCount(), 1001u);
    QVERIFY(!analysis.finished());

    const quint32 category = quint32(categoryOf(3, 3));
    QCOMPARE(analysis.categoryCount(int(category)), 1001u);
    addAll(analysis, parseSequence(EucJp, "kanji"));
    QVERIFY(analysis.finished());
    // The kanji has broken the run, so an analyser still counting would gain 49 pairs here;
    // neither the total nor the category may move.
    addHiragana(analysis, EucJp, 3, 50);
    QCOMPARE(analysis.pairCount(), 1001u);
    QCOMPARE(analysis.categoryCount(int(category)), 1001u);

    analysis.reset();
    QVERIFY(!analysis.finished());
    QCOMPARE(analysis.pairCount(), 0u);
    QCOMPARE(analysis.categoryCount(int(category)), 0u);
    QCOMPARE(analysis.confidence(), -1.0f);
    // Two hiragana give one pair, which shows that counting works again after the freeze.
    addHiragana(analysis, EucJp, 3, 2);
    QCOMPARE(analysis.pairCount(), 1u);
}

void TestJapaneseContextAnalysis::resetForgetsPreviousCharacter()
{
    SJISContextAnalysis analysis;
    addHiragana(analysis, Sjis, 1, 1);
    analysis.reset();
    addHiragana(analysis, Sjis, 2, 1);
    // Had reset() kept the hiragana 1, the 2 would have completed the pair 1-2 and the count would
    // be 1.
    QCOMPARE(analysis.pairCount(), 0u);
}

// Makes a main() without an application object, as nothing here needs an event loop. The moc file
// must be included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestJapaneseContextAnalysis)
#include "tst_japanesecontextanalysis.moc"
