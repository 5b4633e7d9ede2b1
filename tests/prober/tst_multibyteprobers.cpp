// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/chardistributiontables_p.h"
#include "prober/engine/hiraganapairs_p.h"
#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nseucjpprober_p.h"
#include "prober/engine/nseuckrprober_p.h"
#include "prober/engine/nsgb18030prober_p.h"
#include "prober/engine/nssjisprober_p.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <iterator>
#include <memory>

using namespace tevencodingprober;

namespace {

// Checks the five multi-byte encoding probers through feed(), state(), confidence() and reset(). A
// kind number selects the prober, the reference analysers and the test bytes, and the counts a
// prober has gathered are compared with fixed rows or with analysers fed the same characters one
// by one. Characters of a wanted rank or pair category are searched for in the tables, not written
// down. The enumerators serve as array indices and loop bounds from Big5 to Sjis, so their order
// must match the name arrays.
enum Kind { Big5, EucJp, EucKr, Gb18030, Sjis };
// Indexed by Kind, so a new kind needs its entry at the same position here and in
// freshProber_data().
const char *const kindNames[] = {"big5", "euc-jp", "euc-kr", "gb18030", "sjis"};

bool isJapanese(int kind)
{
    return kind == EucJp || kind == Sjis;
}

std::unique_ptr<nsCharSetProber> makeProber(int kind)
{
    switch (kind) {
    case Big5:
        return std::make_unique<nsBig5Prober>();
    case EucJp:
        return std::make_unique<nsEUCJPProber>();
    case EucKr:
        return std::make_unique<nsEUCKRProber>();
    case Gb18030:
        return std::make_unique<nsGB18030Prober>();
    // Taking Sjis as the default gives every path a return value, kind being a plain int; any
    // number outside the enum would get this prober too.
    default:
        return std::make_unique<nsSJISProber>();
    }
}

// kind must be the one the prober was made with: static_cast does not check the real type, and a
// mismatch is undefined behaviour.
const CharDistributionAnalysis &distributionOf(int kind, nsCharSetProber &prober)
{
    switch (kind) {
    case Big5:
        return static_cast<nsBig5Prober &>(prober).distribution();
    case EucJp:
        return static_cast<nsEUCJPProber &>(prober).distribution();
    case EucKr:
        return static_cast<nsEUCKRProber &>(prober).distribution();
    case Gb18030:
        return static_cast<nsGB18030Prober &>(prober).distribution();
    default:
        return static_cast<nsSJISProber &>(prober).distribution();
    }
}

// Null for the Chinese and Korean kinds, so callers test the pointer or make sure that the kind is
// Japanese. The casts need the right kind, as in distributionOf().
const JapaneseContextAnalysis *contextOf(int kind, nsCharSetProber &prober)
{
    if (kind == EucJp)
        return &static_cast<nsEUCJPProber &>(prober).context();
    if (kind == Sjis)
        return &static_cast<nsSJISProber &>(prober).context();
    return nullptr;
}

// Analysers of the prober's kinds, fed directly as a reference.
std::unique_ptr<CharDistributionAnalysis> makeDistribution(int kind)
{
    switch (kind) {
    case Big5:
        return std::make_unique<Big5DistributionAnalysis>();
    case EucJp:
        return std::make_unique<EUCJPDistributionAnalysis>();
    case EucKr:
        return std::make_unique<EUCKRDistributionAnalysis>();
    case Gb18030:
        // The gb18030 prober counts only what the GB 2312 table covers, so its reference is the GB
        // 2312 analyser.
        return std::make_unique<GB2312DistributionAnalysis>();
    default:
        return std::make_unique<SJISDistributionAnalysis>();
    }
}

// Unlike contextOf() this returns an analyser for every kind, which lets chunkedEqualsWhole() feed
// it without asking; for a kind that is not Japanese its counts are left out of the expected
// values.
std::unique_ptr<JapaneseContextAnalysis> makeContext(int kind)
{
    if (kind == EucJp)
        return std::make_unique<EUCJPContextAnalysis>();
    return std::make_unique<SJISContextAnalysis>();
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray hiragana(int kind, int order)
{
    // Any kind but Sjis gets the A4 row. reset() feeds these bytes to the Chinese and Korean
    // probers too, where they are merely legal two-byte characters.
    return kind == Sjis ? bytes({0x82, 0x9F + order}) : bytes({0xA4, 0xA1 + order});
}

int pairCategory(int earlier, int later)
{
    // The row is that of the earlier hiragana: the pair 2-5 is at 2 * 83 + 5 = 171. A swapped call
    // would read another entry without any error.
    return hiraganaPairCategory[earlier * JapaneseContextAnalysis::HiraganaCount + later];
}

int feedAll(nsCharSetProber &prober, const QByteArray &data)
{
    // The state comes back as an int, to match the int columns that the rows use for expected
    // states.
    return int(prober.feed(data.constData(), quint32(data.size())));
}

// Everything a prober has learnt, as far as it can be seen.
struct Snapshot {
    // The defaults stand for a prober that has counted nothing. reset() changes only the
    // confidence before comparing, and so relies on Searching having the value 0.
    int state = 0;
    float confidence = 0;
    quint32 frequentCount = 0;
    quint32 totalCount = 0;
    quint32 pairCount = 0;
    quint32 categoryCounts[JapaneseContextAnalysis::CategoryCount] = {};

    bool operator==(const Snapshot &o) const
    {
        // The confidence is compared without tolerance: a prober with the same counts must arrive
        // at the very same float as the reference analysers.
        return state == o.state && confidence == o.confidence && frequentCount == o.frequentCount
            && totalCount == o.totalCount && pairCount == o.pairCount
            && std::equal(std::begin(categoryCounts), std::end(categoryCounts),
                          std::begin(o.categoryCounts));
    }
    // Nine significant digits tell any two different floats apart, so unequal confidences never
    // print alike. reset() depends on this, as it compares these texts and not the snapshots.
    QString toString() const
    {
        QString s = QStringLiteral("state %1, confidence %2, frequent %3 of %4, pairs %5 (")
                        .arg(state)
                        .arg(double(confidence), 0, 'g', 9)
                        .arg(frequentCount)
                        .arg(totalCount)
                        .arg(pairCount);
        for (quint32 c : categoryCounts)
            s += QString::number(c) + QLatin1Char(' ');
        return s.trimmed() + QLatin1Char(')');
    }
};

Snapshot snapshotOf(int kind, nsCharSetProber &prober)
{
    Snapshot s;
    s.state = int(prober.state());
    s.confidence = prober.confidence();
    const CharDistributionAnalysis &distribution = distributionOf(kind, prober);
    s.frequentCount = distribution.frequentCount();
    s.totalCount = distribution.totalCount();
    // For a kind without context the pairs and categories stay at 0, which is also what the
    // expected snapshot holds for it.
    if (const JapaneseContextAnalysis *context = contextOf(kind, prober)) {
        s.pairCount = context->pairCount();
        for (int c = 0; c < JapaneseContextAnalysis::CategoryCount; ++c)
            s.categoryCounts[c] = context->categoryCount(c);
    }
    return s;
}

// A legal two-byte character whose rank is below 512 or not, and which is no
// hiragana, looked up in the table so that the tests hold whatever its
// values. A fresh prober fed the character is the judge of legality.
QByteArray findCharacter(int kind, bool frequent)
{
    const auto distribution = makeDistribution(kind);
    const auto context = makeContext(kind);
    // Both Japanese kinds look up their orders in this one table, so it serves as the default and
    // only the other kinds replace it.
    const qint16 *ranks = japaneseRanks;
    int rankCount = int(std::size(japaneseRanks));
    if (kind == Big5) {
        ranks = traditionalChineseRanks;
        rankCount = int(std::size(traditionalChineseRanks));
    } else if (kind == EucKr) {
        ranks = koreanRanks;
        rankCount = int(std::size(koreanRanks));
    } else if (kind == Gb18030) {
        ranks = simplifiedChineseRanks;
        rankCount = int(std::size(simplifiedChineseRanks));
    }
    for (int first = 0x81; first <= 0xFE; ++first) {
        for (int second = 0x40; second <= 0xFE; ++second) {
            const QByteArray c = bytes({first, second});
            const int order = distribution->orderOf(c.constData());
            // An order below 0 or past the end has no rank, and these tests must come before
            // ranks[order] is read. Rank 511 still counts as frequent, 512 as rare.
            if (order < 0 || order >= rankCount || (ranks[order] < 512) != frequent)
                continue;
            // A hiragana repeated many times would form pairs and let the context analyser decide
            // in cases meant for the distribution alone.
            if (isJapanese(kind) && context->orderOf(c.constData()) != -1)
                continue;
            const auto prober = makeProber(kind);
            // The state alone would not do: two half-width katakana such as B1 B2 in Shift_JIS
            // also leave the prober searching, but they count as no two-byte character.
            if (feedAll(*prober, c) == int(ProbeState::Searching)
                && distributionOf(kind, *prober).totalCount() == 1)
                return c;
        }
    }
    // Nothing in the table fits; callers check for the empty array before they repeat or feed it.
    return QByteArray();
}

// Hiragana orders whose repetition makes only pairs outside category 0: one
// hiragana paired with itself, or two that pair both ways. Empty if the
// table has neither.
QVector<int> findCommonHiraganaCycle()
{
    const int n = JapaneseContextAnalysis::HiraganaCount;
    for (int a = 0; a < n; ++a) {
        if (pairCategory(a, a) != 0)
            return {a};
    }
    // Both directions are required because a run a b a b passes through the pairs a-b and b-a in
    // turn.
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            if (pairCategory(a, b) != 0 && pairCategory(b, a) != 0)
                return {a, b};
        }
    }
    return {};
}

// length counts hiragana, not pairs, so 102 of them give 101 pairs. The cycle must not be empty,
// since its size is the divisor below.
QByteArray hiraganaRun(int kind, const QVector<int> &cycle, int length)
{
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out += hiragana(kind, cycle[i % cycle.size()]);
    return out;
}

// Random legal text of one encoding, as a list of characters: ASCII, two-byte
// characters over the whole legal range, runs of hiragana for the Japanese
// encodings, and their one- and three-byte characters.
QVector<QByteArray> randomText(int kind, quint32 seed, int characters)
{
    // A fixed seed makes the text the same on each run, so a failing row can be repeated.
    QRandomGenerator rng(seed);
    // bounded() leaves out its upper end, hence the + 1 to make high a possible result.
    auto in = [&rng](int low, int high) { return int(rng.bounded(low, high + 1)); };
    // Draws evenly from several ranges joined end to end. For 40-7E and A1-FE the size is 63 + 94
    // = 157; a k of 63 is past the first range, becomes 0 after the subtraction and yields 0xA1.
    auto pick = [&rng](std::initializer_list<std::pair<int, int>> ranges) {
        int size = 0;
        for (const auto &r : ranges)
            size += r.second - r.first + 1;
        int k = int(rng.bounded(size));
        for (const auto &r : ranges) {
            if (k <= r.second - r.first)
                return r.first + k;
            k -= r.second - r.first + 1;
        }
        // k is always below the joined size, so the loop has returned by now; this only gives the
        // lambda a value on every path.
        return 0;
    };

    QVector<QByteArray> text;
    // A round may add up to five hiragana at once, so the text can end up to four characters
    // longer than asked for, never shorter.
    while (text.size() < characters) {
        const int roll = in(0, 9);
        // Three rolls in ten give ASCII, and roll 0 a line feed, so that characters are also met
        // next to single bytes.
        if (roll < 3) {
            text.append(bytes({roll == 0 ? '\n' : in(0x20, 0x7E)}));
            continue;
        }
        // The Japanese kinds spend rolls 3 and 4 on hiragana, so the switch sees 5 to 9 for them
        // and 3 to 9 for the others. Runs are needed because pairs arise only between neighbours.
        if (isJapanese(kind) && roll < 5) {
            for (int run = in(1, 5); run > 0; --run)
                text.append(hiragana(kind, in(0, 82)));
            continue;
        }
        switch (kind) {
        case Big5:
            // Elements of a braced list are evaluated from left to right, so the two draws happen
            // in a fixed order and the text stays the same for a seed.
            text.append(bytes({in(0xA1, 0xFE), pick({{0x40, 0x7E}, {0xA1, 0xFE}})}));
            break;
        case EucKr:
            // The gaps leave out lead bytes such as AD and C9, which exclude the prober according
            // to the feed rows.
            text.append(bytes({pick({{0xA1, 0xAC}, {0xB0, 0xC8}, {0xCA, 0xFE}}), in(0xA1, 0xFE)}));
            break;
        case Gb18030:
            // 0x80 stands as a character of its own here. Four-byte characters are left out on
            // purpose of this mix, as a single one would identify the prober at once.
            if (roll == 9)
                text.append(bytes({0x80}));
            else
                text.append(bytes({in(0x81, 0xFE), pick({{0x40, 0x7E}, {0x80, 0xFE}})}));
            break;
        case Sjis:
            // The lead bytes below end at EC because ED already excludes the prober. The single
            // bytes A1 to DF lie between the two lead ranges and cannot be mistaken for a lead
            // byte.
            if (roll == 9)
                text.append(bytes({in(0xA1, 0xDF)})); // half-width katakana
            else
                text.append(bytes(
                    {pick({{0x80, 0x9F}, {0xE0, 0xEC}}), pick({{0x40, 0x7E}, {0x80, 0xFC}})}));
            break;
        case EucJp:
            // The form after 8E is two bytes long like an ordinary character, but it must not be
            // counted; mixing it in checks that length 2 alone does not decide.
            if (roll == 8)
                text.append(bytes({0x8E, in(0xA1, 0xDF)}));
            else if (roll == 9)
                text.append(bytes({0x8F, in(0xA1, 0xFE), in(0xA1, 0xFE)}));
            else
                text.append(bytes({in(0xA1, 0xFE), in(0xA1, 0xFE)}));
            break;
        }
    }
    return text;
}

} // namespace

// The slots ending in _data supply the rows for their namesakes; splitCharacterCountedOnce() alone
// has none and runs a single time.
class TestMultiByteProbers : public QObject
{
    Q_OBJECT
private slots:
    void freshProber_data();
    void freshProber();
    void feed_data();
    void feed();
    void splitCharacterCountedOnce();
    void chunkedEqualsWhole_data();
    void chunkedEqualsWhole();
    void earlyIdentification_data();
    void earlyIdentification();
    void japaneseConfidenceIsTheBetterOfBoth_data();
    void japaneseConfidenceIsTheBetterOfBoth();
    void reset_data();
    void reset();
};

void TestMultiByteProbers::freshProber_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("encoding");
    // These are the names that encoding() must return, in the order of Kind; their spelling
    // differs from the row names in kindNames.
    const char *const names[] = {"Big5", "EUC-JP", "EUC-KR", "gb18030", "Shift_JIS"};
    for (int kind = Big5; kind <= Sjis; ++kind)
        QTest::newRow(kindNames[kind]) << kind << QByteArray(names[kind]);
}

void TestMultiByteProbers::freshProber()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, encoding);
    const auto prober = makeProber(kind);
    QCOMPARE(QByteArray(prober->encoding()), encoding);
    QCOMPARE(int(prober->state()), int(ProbeState::Searching));
    // This holds for the Japanese kinds too: their context analyser answers -1 without pairs, and
    // the larger of the two confidences is reported.
    QCOMPARE(prober->confidence(), NegligibleConfidence);
    // A null pointer with size 0 is a valid empty chunk and must leave the state as it is.
    QCOMPARE(int(prober->feed(nullptr, 0)), int(ProbeState::Searching));
}

void TestMultiByteProbers::feed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<uint>("characters"); // two-byte characters counted

    const int searching = int(ProbeState::Searching);
    const int identified = int(ProbeState::Identified);
    const int excluded = int(ProbeState::Excluded);

    for (int kind = Big5; kind <= Sjis; ++kind) {
        const char *name = kindNames[kind];
        QTest::addRow("%s-ascii-text", name)
            << kind << QByteArray("Dear all,\r\nthe meeting is at 10:30 (room #4).\t~") << searching
            << 0u;
        // Shift out, shift in and escape are the bytes with which encodings such as ISO-2022
        // switch character sets, so one of them in the text rules out every prober here.
        QTest::addRow("%s-shift-out", name) << kind << QByteArray("ab\x0E") << excluded << 0u;
        QTest::addRow("%s-shift-in", name) << kind << QByteArray("ab\x0F") << excluded << 0u;
        QTest::addRow("%s-escape", name) << kind << QByteArray("ab\x1B$B") << excluded << 0u;
        QTest::addRow("%s-ff", name) << kind << bytes({0x41, 0xFF}) << excluded << 0u;
    }

    // Three two-byte characters are fed but only two counted: A1 40 lies before A4 40, the first
    // entry of the Big5 table, and so has no rank.
    QTest::newRow("big5-characters-around-ascii")
        << int(Big5) << bytes({0xA4, 0x40, 'x', 0xA4, 0xA1, 0xA1, 0x40}) << searching << 2u;
    QTest::newRow("big5-80-outside-character") << int(Big5) << bytes({'a', 0x80}) << excluded << 0u;
    // The byte refused on its own in the row above is accepted after a lead byte, and the
    // character is counted.
    QTest::newRow("big5-80-as-trail") << int(Big5) << bytes({0xA4, 0x80}) << searching << 1u;
    QTest::newRow("big5-ff-as-trail") << int(Big5) << bytes({0xA4, 0xFF}) << excluded << 0u;
    QTest::newRow("big5-control-as-trail") << int(Big5) << bytes({0xA4, 0x0A}) << excluded << 0u;
    // The second A4 40 comes after the excluding byte and is no longer read, so the count stays at
    // 1.
    QTest::newRow("big5-stops-at-exclusion")
        << int(Big5) << bytes({0xA4, 0x40, 0xFF, 0xA4, 0x40}) << excluded << 1u;

    QTest::newRow("euc-kr-lead-c9") << int(EucKr) << bytes({0xC9, 0xA1}) << excluded << 0u;
    QTest::newRow("euc-kr-lead-ad") << int(EucKr) << bytes({0xAD, 0xA1}) << excluded << 0u;
    // C9 is refused only as a lead byte; in second place it completes a counted character.
    QTest::newRow("euc-kr-trail-c9") << int(EucKr) << bytes({0xB0, 0xC9}) << searching << 1u;
    QTest::newRow("euc-kr-ascii-trail") << int(EucKr) << bytes({0xB0, 0x41}) << excluded << 0u;
    QTest::newRow("euc-kr-80") << int(EucKr) << bytes({0x80}) << excluded << 0u;

    // One complete four-byte character settles the matter without any statistics, hence identified
    // with a count of 0.
    QTest::newRow("gb18030-four-byte")
        << int(Gb18030) << bytes({0x81, 0x30, 0x81, 0x30}) << identified << 0u;
    // Only the first B0 A1 is counted. The FF behind the four-byte character would exclude a
    // prober still reading, so the state also shows that feeding has stopped.
    QTest::newRow("gb18030-stops-at-four-byte")
        << int(Gb18030) << bytes({0xB0, 0xA1, 0x81, 0x30, 0x81, 0x30, 0xFF, 0xB0, 0xA1})
        << identified << 1u;
    QTest::newRow("gb18030-80-alone") << int(Gb18030) << bytes({'a', 0x80, 'b'}) << searching << 0u;
    // GBK characters are legal but outside the GB 2312 table.
    QTest::newRow("gb18030-only-gb2312-counted")
        << int(Gb18030) << bytes({0x81, 0x40, 0xB0, 0x80, 0xB0, 0xA1}) << searching << 1u;
    // A digit in second place commits the prober to a four-byte character. The letter can be
    // neither its third byte nor, in the next row, its fourth.
    QTest::newRow("gb18030-digit-then-letter")
        << int(Gb18030) << bytes({0x81, 0x30, 0x41}) << excluded << 0u;
    QTest::newRow("gb18030-four-byte-bad-end")
        << int(Gb18030) << bytes({0x81, 0x30, 0x81, 0x41}) << excluded << 0u;

    QTest::newRow("sjis-lead-ed") << int(Sjis) << bytes({0xED, 0x40}) << excluded << 0u;
    QTest::newRow("sjis-fd") << int(Sjis) << bytes({0xFD}) << excluded << 0u;
    // The trail byte is the digit 0x30, below 0x40, where the trail bytes of randomText() begin.
    QTest::newRow("sjis-control-as-trail") << int(Sjis) << bytes({0x82, 0x30}) << excluded << 0u;
    // Each of these bytes is a whole character; they are legal, but only two-byte characters enter
    // the count.
    QTest::newRow("sjis-half-width-katakana")
        << int(Sjis) << bytes({0xB1, 0xB2, 0xDF}) << searching << 0u;
    QTest::newRow("sjis-hiragana")
        << int(Sjis) << bytes({0x82, 0xA0, 0x82, 0xA2}) << searching << 2u;

    // Two bytes long and legal, yet not counted, unlike the hiragana in the last row.
    QTest::newRow("euc-jp-kana") << int(EucJp) << bytes({0x8E, 0xB1}) << searching << 0u;
    QTest::newRow("euc-jp-kana-bad-trail") << int(EucJp) << bytes({0x8E, 0xE0}) << excluded << 0u;
    QTest::newRow("euc-jp-three-byte")
        << int(EucJp) << bytes({0x8F, 0xB0, 0xA1}) << searching << 0u;
    QTest::newRow("euc-jp-three-byte-bad") << int(EucJp) << bytes({0x8F, 0x41}) << excluded << 0u;
    QTest::newRow("euc-jp-80") << int(EucJp) << bytes({0x80}) << excluded << 0u;
    QTest::newRow("euc-jp-hiragana")
        << int(EucJp) << bytes({0xA4, 0xA2, 0xA4, 0xA4}) << searching << 2u;
}

void TestMultiByteProbers::feed()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, input);
    QFETCH(int, state);
    QFETCH(uint, characters);

    const auto prober = makeProber(kind);
    QCOMPARE(feedAll(*prober, input), state);
    QCOMPARE(int(prober->state()), state);
    // The count shows how far the prober has read, so the right state reached at the wrong place
    // is noticed.
    QCOMPARE(distributionOf(kind, *prober).totalCount(), characters);
    // Once something has been counted the confidence depends on the ranks in the tables, so it is
    // checked only for inputs that count nothing.
    if (characters == 0 && state == int(ProbeState::Searching))
        QCOMPARE(prober->confidence(), NegligibleConfidence);
}

// The character lies in two chunks; the prober must pair the byte kept from
// the first chunk with the first byte of the second.
void TestMultiByteProbers::splitCharacterCountedOnce()
{
    nsBig5Prober prober;
    feedAll(prober, bytes({'a', 0xA4}));
    QCOMPARE(prober.distribution().totalCount(), 0u);
    feedAll(prober, bytes({0x40, 'b'}));
    QCOMPARE(prober.distribution().totalCount(), 1u);
    // A4 40 is entry 0 of the table, so the rank stored there says whether the character also
    // counts as frequent.
    QCOMPARE(prober.distribution().frequentCount(), traditionalChineseRanks[0] < 512 ? 1u : 0u);
}

void TestMultiByteProbers::chunkedEqualsWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("stopAt"); // character replaced by stopper, or -1
    QTest::addColumn<QByteArray>("stopper");
    QTest::addColumn<int>("state");

    const int searching = int(ProbeState::Searching);
    for (int kind = Big5; kind <= Sjis; ++kind) {
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("%s-seed-%u", kindNames[kind], seed)
                << kind << seed << -1 << QByteArray() << searching;
        }
        // The stopper takes the place of a whole character, so the FF arrives where a character
        // would begin and not as a trail byte.
        QTest::addRow("%s-excluded-midway", kindNames[kind])
            << kind << 4u << 120 << bytes({0xFF}) << int(ProbeState::Excluded);
    }
    // 81 39 FE 39 is a complete four-byte character, which identifies the prober in the middle of
    // the text.
    QTest::newRow("gb18030-identified-midway")
        << int(Gb18030) << 5u << 150 << bytes({0x81, 0x39, 0xFE, 0x39})
        << int(ProbeState::Identified);
}

// Whole, byte by byte and in seeded random chunks (empty ones among them)
// the prober must count the same characters as analysers given the
// characters one by one. The texts are too short for the early
// identification, which a check at a chunk end could make sooner. A prober
// that has stopped keeps its machine in a state that it never leaves, so
// what follows is ignored however it is chunked.
void TestMultiByteProbers::chunkedEqualsWhole()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    QFETCH(int, stopAt);
    QFETCH(QByteArray, stopper);
    QFETCH(int, state);

    QVector<QByteArray> text = randomText(kind, seed, 200);
    // randomText() returns at least the 200 characters asked for, so the positions 120 and 150
    // exist.
    if (stopAt >= 0)
        text[stopAt] = stopper;
    QByteArray input;
    for (const QByteArray &c : text)
        input += c;

    Snapshot expected;
    expected.state = state;
    const auto distribution = makeDistribution(kind);
    const auto context = makeContext(kind);
    // The reference stops before the stopper, because a prober must count neither the stopper nor
    // anything after it.
    for (int i = 0; i < (stopAt >= 0 ? stopAt : text.size()); ++i) {
        // Brings each character to two bytes: a single byte gets a space in front, and 8F B0 A1 is
        // cut to B0 A1. The true length goes along separately, so the 3 keeps that B0 A1 from
        // being taken for a two-byte character.
        const QByteArray lastTwo = text[i].rightJustified(2, ' ').right(2);
        const auto length = quint32(text[i].size());
        distribution->addCharacter(lastTwo.constData(), length);
        context->addCharacter(lastTwo.constData(), length);
    }
    // Guards the expected state: if either analyser had seen enough, a chunk end could identify
    // the prober early and the result would depend on the chunks.
    QVERIFY(!distribution->enoughSeen() && !context->enoughSeen());
    // Makes sure that the text has something to count; with next to no two-byte characters the
    // comparison below would prove little.
    QVERIFY(distribution->totalCount() > 20);
    expected.frequentCount = distribution->frequentCount();
    expected.totalCount = distribution->totalCount();
    expected.confidence = distribution->confidence();
    if (isJapanese(kind)) {
        expected.pairCount = context->pairCount();
        for (int c = 0; c < JapaneseContextAnalysis::CategoryCount; ++c)
            expected.categoryCounts[c] = context->categoryCount(c);
        // With fewer than five pairs the context gives -1, so the maximum falls back to the
        // distribution.
        expected.confidence = qMax(expected.confidence, context->confidence());
    }

    // A failing QVERIFY2 returns from this lambda only, so the test goes on and reports the other
    // ways of chunking as well.
    auto check = [&](const QString &how, const std::unique_ptr<nsCharSetProber> &prober) {
        const Snapshot got = snapshotOf(kind, *prober);
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(how, got.toString(), expected.toString())));
    };

    const auto whole = makeProber(kind);
    feedAll(*whole, input);
    check(QStringLiteral("whole"), whole);

    const auto byteByByte = makeProber(kind);
    // Single bytes split each multi-byte character at every possible place, so nothing passes here
    // unless the prober keeps a half-read character between calls.
    for (char c : input)
        byteByByte->feed(&c, 1);
    check(QStringLiteral("byte by byte"), byteByByte);

    for (quint32 chunkSeed = 1; chunkSeed <= 20; ++chunkSeed) {
        QRandomGenerator rng(chunkSeed);
        const auto chunked = makeProber(kind);
        // The loop has no step of its own: bounded(8) gives 0 to 7, and a 0 feeds an empty chunk
        // while the position stays. qMin() keeps the last chunk inside the input.
        for (int at = 0; at < input.size();) {
            const int size = qMin(int(rng.bounded(8)), input.size() - at);
            chunked->feed(input.constData() + at, quint32(size));
            at += size;
        }
        check(QStringLiteral("chunk seed %1").arg(chunkSeed), chunked);
    }
}

void TestMultiByteProbers::earlyIdentification_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("frequent"); // frequent two-byte characters, no hiragana
    QTest::addColumn<int>("rare");
    QTest::addColumn<int>("hiragana"); // a run whose pairs are all outside category 0
    QTest::addColumn<int>("state");

    const int searching = int(ProbeState::Searching);
    const int identified = int(ProbeState::Identified);
    for (int kind : {Big5, EucKr, Gb18030}) {
        const char *name = kindNames[kind];
        // All characters are frequent here, so only their number decides: 257 are enough to
        // identify and the 256 of the next row are not.
        QTest::addRow("%s-257-frequent", name) << kind << 257 << 0 << 0 << identified;
        QTest::addRow("%s-256-frequent", name) << kind << 256 << 0 << 0 << searching;
        // 300 characters are enough in number, but the confidence is too low: for Big5 it is 100 /
        // (200 * 0.75), about 0.67, against a threshold of 0.95.
        QTest::addRow("%s-300-one-third-frequent", name) << kind << 100 << 200 << 0 << searching;
    }
    // 143 / (200 * 0.75) is just above the threshold, 142 / 150 just below.
    QTest::newRow("big5-just-above-threshold") << int(Big5) << 143 << 200 << 0 << identified;
    QTest::newRow("big5-just-below-threshold") << int(Big5) << 142 << 200 << 0 << searching;
    // 171 / (200 * 0.9) comes out as 0.95 exactly in single precision, which
    // is not above the threshold; in double precision it is.
    QTest::newRow("gb18030-at-threshold-in-single-precision")
        << int(Gb18030) << 171 << 200 << 0 << searching;
    QTest::newRow("euc-kr-300-frequent") << int(EucKr) << 300 << 0 << 0 << identified;
    // Frequent kanji alone never decide a Japanese prober.
    for (int kind : {EucJp, Sjis}) {
        const char *name = kindNames[kind];
        QTest::addRow("%s-300-frequent", name) << kind << 300 << 0 << 0 << searching;
        // 102 hiragana make 101 pairs, the smallest number that decides; the 101 of the next row
        // make 100 and fall one short.
        QTest::addRow("%s-101-pairs", name) << kind << 0 << 0 << 102 << identified;
        QTest::addRow("%s-100-pairs", name) << kind << 0 << 0 << 101 << searching;
        // The rare kanji pull the distribution down, but the better of the two confidences counts,
        // so the pairs still identify the prober.
        QTest::addRow("%s-101-pairs-rare-kanji", name) << kind << 0 << 300 << 102 << identified;
    }
}

// The check runs once, at the end of each chunk; a prober so identified is
// still fed, and a bad byte then excludes it.
void TestMultiByteProbers::earlyIdentification()
{
    QFETCH(int, kind);
    QFETCH(int, frequent);
    QFETCH(int, rare);
    QFETCH(int, hiragana);
    QFETCH(int, state);

    const QByteArray frequentCharacter = findCharacter(kind, true);
    const QByteArray rareCharacter = findCharacter(kind, false);
    QVERIFY(!frequentCharacter.isEmpty() && !rareCharacter.isEmpty());
    QByteArray input("Re: ");
    // All of the input goes in as one chunk, so only the totals at its end matter, not the order
    // of the kanji. The hiragana follow in one unbroken run, so no pair is lost.
    input += frequentCharacter.repeated(frequent) + rareCharacter.repeated(rare);
    if (hiragana) {
        const QVector<int> cycle = findCommonHiraganaCycle();
        if (cycle.isEmpty())
            QSKIP("the pair table has no run of common pairs");
        input += hiraganaRun(kind, cycle, hiragana);
    }

    const auto prober = makeProber(kind);
    QCOMPARE(feedAll(*prober, input), state);
    if (state == int(ProbeState::Identified)) {
        // The threshold itself is not enough; the confidence has to exceed it.
        QVERIFY(prober->confidence() > IdentifyThreshold);
        QCOMPARE(feedAll(*prober, bytes({0xFF})), int(ProbeState::Excluded));
    }
}

void TestMultiByteProbers::japaneseConfidenceIsTheBetterOfBoth_data()
{
    // Only the two Japanese kinds have rows, as contextOf() returns null for the others and the
    // test uses its result unchecked.
    QTest::addColumn<int>("kind");
    QTest::newRow("euc-jp") << int(EucJp);
    QTest::newRow("sjis") << int(Sjis);
}

// Rare kanji give a low distribution confidence, common hiragana pairs a
// high context one; with fewer than five pairs only the distribution counts.
void TestMultiByteProbers::japaneseConfidenceIsTheBetterOfBoth()
{
    QFETCH(int, kind);
    const QVector<int> cycle = findCommonHiraganaCycle();
    if (cycle.isEmpty())
        QSKIP("the pair table has no run of common pairs");

    const QByteArray rare = findCharacter(kind, false);
    QVERIFY(!rare.isEmpty());
    const auto prober = makeProber(kind);
    feedAll(*prober, rare.repeated(50));
    // The rare character before the run is no hiragana, so no pair arises at the border and five
    // hiragana give four pairs.
    feedAll(*prober, hiraganaRun(kind, cycle, 5));
    QCOMPARE(contextOf(kind, *prober)->pairCount(), 4u);
    QCOMPARE(prober->confidence(), distributionOf(kind, *prober).confidence());
    QVERIFY(prober->confidence() < 0.5f);
    // This hiragana pairs with the last one of the previous call, so the context has to survive
    // between chunks. It makes the fifth pair, from which on the context has a say.
    feedAll(*prober, hiraganaRun(kind, cycle, 1));
    QCOMPARE(prober->confidence(), 1.0f);
    // Even the highest confidence does not identify a prober that has seen too little: five pairs
    // are far from the 101 needed.
    QCOMPARE(int(prober->state()), int(ProbeState::Searching));
}

void TestMultiByteProbers::reset_data()
{
    // The same five kinds are needed; the encoding column comes along and is simply not fetched.
    freshProber_data();
}

// reset() forgets the counts and a half-read character, and brings an
// excluded prober back.
void TestMultiByteProbers::reset()
{
    QFETCH(int, kind);
    const QByteArray frequent = findCharacter(kind, true);
    QVERIFY(!frequent.isEmpty());
    const auto prober = makeProber(kind);
    // Gives reset() something to forget: counted characters for every kind and, for the Japanese
    // ones, the pairs 1-2 and 2-3.
    feedAll(*prober,
            frequent.repeated(10) + hiragana(kind, 1) + hiragana(kind, 2) + hiragana(kind, 3));
    QCOMPARE(feedAll(*prober, bytes({0xFF})), int(ProbeState::Excluded));

    prober->reset();
    Snapshot fresh;
    fresh.confidence = NegligibleConfidence;
    // The texts are compared so that a failure prints both sets of counts.
    QCOMPARE(snapshotOf(kind, *prober).toString(), fresh.toString());

    // One byte leaves the prober in the middle of a character when it is reset.
    feedAll(*prober, frequent.left(1));
    prober->reset();
    feedAll(*prober, frequent.mid(1));
    // The second byte alone may be ASCII, a lead byte or illegal, depending on the character
    // found. So the state is not checked, only that no two-byte character was completed with the
    // forgotten first byte.
    QCOMPARE(distributionOf(kind, *prober).totalCount(), 0u);

    // The stray byte may have excluded the prober or opened a new character, so it has to be
    // cleared before the next check.
    prober->reset();
    QCOMPARE(feedAll(*prober, frequent), int(ProbeState::Searching));
    // Only the character fed since the last reset may appear; the ten from the beginning must be
    // gone.
    QCOMPARE(distributionOf(kind, *prober).frequentCount(), 1u);
    if (isJapanese(kind)) {
        feedAll(*prober, hiragana(kind, 1) + hiragana(kind, 2));
        // The character before the two hiragana is none itself, so 1-2 is the only pair.
        QCOMPARE(contextOf(kind, *prober)->pairCount(), 1u);
    }
}

// Nothing here needs an application object or an event loop. The moc file has to follow the class,
// whose definition it uses.
QTEST_APPLESS_MAIN(TestMultiByteProbers)
#include "tst_multibyteprobers.moc"
