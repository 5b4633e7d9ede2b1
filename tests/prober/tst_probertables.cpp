// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The facts the detector's statistics must keep, whatever text they are
// rebuilt from: the generator pins them, this test holds it to them.
#include "prober/engine/chardistributiontables_p.h"
#include "prober/engine/hiraganapairs_p.h"
#include "prober/engine/langmodels_p.h"
#include "prober/engine/singlebytemodels_p.h"

#include <QtCore/QSet>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <algorithm>
#include <vector>

using namespace tevencodingprober;

namespace {

// Compares the generated statistics arrays with values written down here. Rank tables are checked
// for size, first entries and distinct ranks, and the hiragana matrix for its category counts and
// first two rows. The language maps are checked byte by byte against what Qt's codec says the byte
// is, and then across the encodings of one language. The two constant arrays below drive the table
// tests: the _data slots hand out an index into them, and the test looks the entry up.
struct RankTable {
    const char *name;
    const qint16 *ranks;
    int size;
    // The ranks of the first eight entries, in table order.
    std::vector<int> first;
    // Above size - 1 in all four tables, for example 2642 for 2352 Korean entries, so the ranks
    // are distinct but have gaps.
    int largest;
};

const RankTable allRankTables[] = {
    {"korean",
     koreanRanks,
     int(std::size(koreanRanks)),
     {13, 130, 120, 1396, 481, 1719, 1720, 328},
     2642},
    {"simplified-chinese",
     simplifiedChineseRanks,
     int(std::size(simplifiedChineseRanks)),
     {1671, 749, 1443, 2364, 3924, 3807, 2330, 3921},
     6483},
    {"traditional-chinese",
     traditionalChineseRanks,
     int(std::size(traditionalChineseRanks)),
     {1, 1801, 1506, 255, 1431, 198, 9, 82},
     5798},
    {"japanese",
     japaneseRanks,
     int(std::size(japaneseRanks)),
     {40, 1, 6, 182, 152, 180, 295, 2127},
     6189},
};

// One language in one encoding, with the arrays its model record has to point to.
struct LanguageMap {
    const char *language;
    const char *encoding; // Qt's codec name
    // Indexed by byte value, 256 entries. Values from 250 up are no letter orders.
    const quint8 *orders;
    // A 64 by 64 matrix in one run of 4096 entries, the same array for every encoding of the
    // language.
    const quint8 *pairCategories;
    const SingleByteModel *model;
};

// The six Russian maps differ in which byte holds which letter but share one pair matrix. That
// works only while a letter has the same order in all of them, which sameLetterSameOrder() checks.
const LanguageMap allLanguageMaps[] = {
    {"russian", "windows-1251", russianWindows1251Orders, russianPairCategories,
     &russianWindows1251Model},
    {"russian", "KOI8-R", russianKoi8rOrders, russianPairCategories, &russianKoi8rModel},
    {"russian", "ISO-8859-5", russianIso88595Orders, russianPairCategories, &russianIso88595Model},
    {"russian", "x-mac-cyrillic", russianMacCyrillicOrders, russianPairCategories,
     &russianMacCyrillicModel},
    {"russian", "IBM866", russianIbm866Orders, russianPairCategories, &russianIbm866Model},
    {"russian", "IBM855", russianIbm855Orders, russianPairCategories, &russianIbm855Model},
    {"greek", "ISO-8859-7", greekIso88597Orders, greekPairCategories, &greekIso88597Model},
    {"greek", "windows-1253", greekWindows1253Orders, greekPairCategories, &greekWindows1253Model},
    {"bulgarian", "ISO-8859-5", bulgarianIso88595Orders, bulgarianPairCategories,
     &bulgarianIso88595Model},
    {"bulgarian", "windows-1251", bulgarianWindows1251Orders, bulgarianPairCategories,
     &bulgarianWindows1251Model},
    {"hebrew", "windows-1255", hebrewWindows1255Orders, hebrewPairCategories,
     &hebrewWindows1255Model},
};

QString topTen(const QByteArray &language)
{
    // The position in the string gives the order: the first letter must have order 1, the tenth
    // order 10. A language not named here falls through to the Hebrew string, so a new one needs
    // its own branch.
    if (language == "russian")
        return QStringLiteral(u"оеаинтслрв");
    if (language == "greek")
        return QStringLiteral(u"ατεοινσρπμ");
    if (language == "bulgarian")
        return QStringLiteral(u"аиеотнрсвл");
    return QStringLiteral(u"יוהלתמרבאש");
}

double expectedShare(const QByteArray &language)
{
    // Falls through to the Hebrew value in the same way as topTen().
    if (language == "russian")
        return 0.976601;
    if (language == "greek")
        return 0.982851;
    if (language == "bulgarian")
        return 0.969392;
    return 0.984004;
}

// The character a byte stands for in the encoding, or a null QChar.
QChar decodeByte(QTextCodec *codec, int byte)
{
    // A new state for every byte keeps the calls independent. The flag makes an undecodable byte
    // come out as a null character.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const char c = char(byte);
    const QString s = codec->toUnicode(&c, 1, &state);
    // A failed conversion can show up as a wrong length, as a count of invalid characters or as
    // U+FFFD, so all three are tested. Byte 0 decodes to U+0000, which is a null QChar too, so
    // callers cannot tell it from an unassigned byte.
    if (s.size() != 1 || state.invalidChars || s.at(0) == QChar(0xFFFD))
        return QChar();
    return s.at(0);
}

bool isLetter(QChar ch)
{
    // windows-1255 gives the Hebrew points bytes of their own, ranked with the letters.
    return ch.isLetter()
        || (ch.category() == QChar::Mark_NonSpacing && ch.unicode() >= 0x0591
            && ch.unicode() <= 0x05C7);
}

} // namespace

class TestProberTables : public QObject
{
    Q_OBJECT
private slots:
    void rankTables_data();
    void rankTables();
    void hiraganaPairs();
    void languageMaps_data();
    void languageMaps();
    void sameLetterSameOrder();
};

void TestProberTables::rankTables_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(allRankTables)); ++i)
        QTest::newRow(allRankTables[i].name) << i;
}

void TestProberTables::rankTables()
{
    QFETCH(int, index);
    const RankTable &t = allRankTables[index];
    static const QHash<QByteArray, int> sizes {{"korean", 2352},
                                               {"simplified-chinese", 3760},
                                               {"traditional-chinese", 5376},
                                               {"japanese", 4368}};
    // A name missing from the hash gives 0, so a table added without its size fails here.
    QCOMPARE(t.size, sizes.value(t.name));
    const std::vector<qint16> ranks(t.ranks, t.ranks + t.size);
    QCOMPARE(std::vector<int>(ranks.begin(), ranks.begin() + 8), t.first);
    QCOMPARE(int(*std::max_element(ranks.begin(), ranks.end())), t.largest);
    QVERIFY(*std::min_element(ranks.begin(), ranks.end()) >= 0);
    // Together with the checks for distinct and non-negative ranks this means that each rank from
    // 0 to 511 occurs exactly once.
    QCOMPARE(std::count_if(ranks.begin(), ranks.end(), [](qint16 r) { return r < 512; }), 512);
    QCOMPARE(int(QSet<qint16>(ranks.begin(), ranks.end()).size()), t.size);
}

void TestProberTables::hiraganaPairs()
{
    int counts[6] = {};
    for (quint8 c : hiraganaPairCategory) {
        // Has to come before the increment, since the category is used as an index into six
        // counters.
        QVERIFY(c <= 5);
        ++counts[c];
    }
    // The counts add up to 6889 = 83 * 83, one category for every pair.
    QCOMPARE(std::vector<int>(counts, counts + 6),
             (std::vector<int> {2490, 769, 622, 1649, 1001, 358}));

    // Row 0 holds categories for 83 second characters. Five of them are not zero: 2 at index 3,
    // and 1 at 39, 67, 71 and 82.
    std::vector<int> row0(83, 0);
    row0[3] = 2;
    row0[39] = row0[67] = row0[71] = row0[82] = 1;
    QCOMPARE(std::vector<int>(hiraganaPairCategory, hiraganaPairCategory + 83), row0);
    const std::vector<int> row1 {2, 4, 0, 4, 0, 3, 0, 4, 0, 3, 4, 4, 4, 2, 4, 3, 3, 4, 3, 2, 3,
                                 3, 4, 2, 3, 3, 3, 2, 4, 1, 4, 3, 3, 1, 5, 4, 3, 4, 3, 4, 3, 5,
                                 3, 0, 3, 5, 4, 2, 0, 3, 1, 0, 3, 3, 0, 3, 3, 0, 1, 1, 0, 4, 3,
                                 0, 3, 3, 0, 4, 0, 2, 0, 3, 5, 5, 5, 5, 4, 0, 4, 1, 0, 3, 4};
    QCOMPARE(std::vector<int>(hiraganaPairCategory + 83, hiraganaPairCategory + 166), row1);
}

void TestProberTables::languageMaps_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(allLanguageMaps)); ++i) {
        const LanguageMap &m = allLanguageMaps[i];
        QTest::newRow(qPrintable(
            QStringLiteral("%1-%2").arg(QLatin1String(m.language), QLatin1String(m.encoding))))
            << i;
    }
}

void TestProberTables::languageMaps()
{
    QFETCH(int, index);
    const LanguageMap &m = allLanguageMaps[index];
    QTextCodec *codec = QTextCodec::codecForName(m.encoding);
    // codecForName() returns null for a name Qt does not know; the test stops here before
    // decodeByte() uses the pointer.
    QVERIFY(codec);

    // The model record ties the map to its language's shared matrix.
    QCOMPARE(m.model->byteToOrder, m.orders);
    QCOMPARE(m.model->pairCategories, m.pairCategories);
    // The cast rounds the expected value to the precision of the model's float; a double would not
    // compare equal.
    QCOMPARE(m.model->expectedLikelyShare, float(expectedShare(m.language)));

    int frequent = 0, rare = 0, digitLike = 0;
    for (int b = 0; b < 256; ++b) {
        const quint8 order = m.orders[b];
        const QChar ch = decodeByte(codec, b);
        const QByteArray where = QByteArray::number(b, 16);
        // The order of the branches matters: CR and LF are control characters as well and would
        // otherwise be asked for order 255.
        if (b == '\r' || b == '\n') {
            QVERIFY2(order == 254, where);
        } else if (b >= '0' && b <= '9') {
            // The digits share one order, which also stays apart from the letters.
            QVERIFY2(order == 252, where);
        } else if (!ch.isNull() && isLetter(ch)
                   && !(m.orders == greekWindows1253Orders && b == 0xAA)) {
            // windows-1253 leaves 0xAA unassigned, Qt reads it as U+00AA.
            QVERIFY2(order >= 1 && order <= 249, where);
        } else if (!ch.isNull() && ch.category() == QChar::Other_Control) {
            QVERIFY2(order == 255, where);
        } else {
            // Byte 0 and unassigned bytes land here too, because decodeByte() gives a null
            // character for them.
            QVERIFY2(order >= 250, where); // no letter takes an order below 250
            if (order == 252)
                ++digitLike;
            // Order 254 belongs to CR and LF, which the first branch has already taken.
            if (order == 254)
                QFAIL(where.constData());
        }
        // Adds 1 when the test holds. Orders below 64 are the ones with a row and a column in the
        // pair matrix.
        frequent += order < 64;
        rare += order == 250 || order == 251;
    }
    QVERIFY2(frequent >= 61 && frequent <= 63, QByteArray::number(frequent));
    QVERIFY(rare >= 1 && rare <= 2);
    QVERIFY(digitLike <= 1);

    const QString ten = topTen(m.language);
    for (int b = 0; b < 256; ++b) {
        // The comparison respects case, so only the lower-case Cyrillic and Greek letters are held
        // to these orders. In windows-1251 the byte 0xEE is the first Russian letter of the list,
        // at = 0, so its order must be 1.
        const int at = ten.indexOf(decodeByte(codec, b));
        if (at >= 0)
            QCOMPARE(int(m.orders[b]), at + 1);
    }

    int categories[4] = {};
    for (int i = 0; i < 64 * 64; ++i) {
        // Guards the counter index below.
        QVERIFY(m.pairCategories[i] <= 3);
        ++categories[m.pairCategories[i]];
    }
    // Categories 3 and 2 take 512 of the 4096 cells each, which leaves 3072 for categories 0 and
    // 1.
    QCOMPARE(categories[3], 512);
    QCOMPARE(categories[2], 512);
}

void TestProberTables::sameLetterSameOrder()
{
    // Letter to order for each language, gathered over all of its encodings.
    QHash<QByteArray, QHash<QChar, int>> orderOf;
    for (const LanguageMap &m : allLanguageMaps) {
        QTextCodec *codec = QTextCodec::codecForName(m.encoding);
        auto &orders = orderOf[m.language];
        for (int b = 0; b < 256; ++b) {
            const QChar ch = decodeByte(codec, b);
            if (ch.isNull() || !isLetter(ch))
                continue;
            // The first encoding that has the letter sets its order, and later ones must agree.
            // The commonest Russian letter is 0xEE in windows-1251 and 0xCF in KOI8-R, and both
            // bytes must carry order 1.
            const auto it = orders.constFind(ch);
            if (it == orders.cend())
                orders.insert(ch, m.orders[b]);
            else
                QVERIFY2(
                    *it == m.orders[b],
                    qPrintable(QStringLiteral("%1 in %2").arg(ch).arg(QLatin1String(m.encoding))));
        }
    }
    // Across a language, no two letters share an order.
    for (auto it = orderOf.cbegin(); it != orderOf.cend(); ++it) {
        // There is one value per distinct letter, so a set smaller than the list means that two
        // letters share an order.
        const QList<int> orders = it->values();
        QCOMPARE(int(QSet<int>(orders.begin(), orders.end()).size()), orders.size());
    }
}

QTEST_APPLESS_MAIN(TestProberTables)
#include "tst_probertables.moc"
