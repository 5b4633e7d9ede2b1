// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/chinesegroupprober_p.h"
#include "prober/engine/japanesegroupprober_p.h"
#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

using namespace tevencodingprober;

Q_DECLARE_METATYPE(ProbeState)

namespace {

using Chunks = QList<QByteArray>;

std::unique_ptr<GroupProber> makeGroup(const QString &name)
{
    if (name == QLatin1String("mbcs"))
        return std::make_unique<nsMBCSGroupProber>();
    if (name == QLatin1String("chinese"))
        return std::make_unique<ChineseGroupProber>();
    if (name == QLatin1String("japanese"))
        return std::make_unique<JapaneseGroupProber>();
    Q_ASSERT(name == QLatin1String("sbcs"));
    return std::make_unique<nsSBCSGroupProber>();
}

ProbeState feedAll(nsCharSetProber &prober, const QByteArray &data)
{
    return prober.feed(data.constData(), quint32(data.size()));
}

void feedChunks(nsCharSetProber &prober, const Chunks &chunks)
{
    for (const QByteArray &chunk : chunks)
        feedAll(prober, chunk);
}

// Held-out paragraphs, one a line; the empty lines stand for paragraphs the
// encoding cannot write.
QList<QByteArray> paragraphs(const char *name)
{
    QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/%1.txt").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray heldOut(const char *name, int count = -1)
{
    return paragraphs(name).mid(0, count).join('\n');
}

// A form the UTF-8 machine lets pass but that is beyond U+10FFFF: the
// Unicode child keeps UTF-8 as its candidate, at 0.0, and never identifies.
QByteArray withoutUtf8Claim(const QByteArray &text)
{
    return QByteArray("\xF4\x90\x80\x80 ") + text;
}

// A byte-order mark the Unicode child identifies, on a chunk the multi-byte
// groups keep whole: each zero follows a high byte.
const QByteArray utf16BeMark("\xFE\xFF\x00\xE9\x00\xE9", 6);

} // namespace

class TestGroupProbers : public QObject
{
    Q_OBJECT
private slots:
    void answerWithoutEvidence_data();
    void answerWithoutEvidence();
    void identifiedChildStopsTheChunk();
    void excludedChildrenAreDropped_data();
    void excludedChildrenAreDropped();
    void leaderStandsUntilConfidence();
    void leaderNotClearedWhenAllFallToZero();
    void hebrewTieGoesToForwardModel();
    void validUtf8WinsEveryGroup_data();
    void validUtf8WinsEveryGroup();
    void lookAlikeTieRule_data();
    void lookAlikeTieRule();
    void everyChildSeesTheChunk();
    void chunking_data();
    void chunking();
    void chunkStartKeepsTrailByte();
    void highByteWordFilterWorksPerChunk();
    void sameChunkingSameAnswer_data();
    void sameChunkingSameAnswer();
    void resetReenablesChildren();
    void rightEncodingOnHeldOutText_data();
    void rightEncodingOnHeldOutText();
};

void TestGroupProbers::answerWithoutEvidence_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<float>("confidence");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("leader");
    QTest::addColumn<int>("activeCount");

    // The Unicode child reports 0.0 and the others 0.01, so the first child
    // after it leads.
    QTest::newRow("japanese-no-data")
        << "japanese" << Chunks() << 0.01f << QByteArray("Shift_JIS") << 1 << 3;
    QTest::newRow("chinese-no-data")
        << "chinese" << Chunks() << 0.01f << QByteArray("gb18030") << 1 << 3;
    QTest::newRow("mbcs-no-data") << "mbcs" << Chunks() << 0.01f << QByteArray("Shift_JIS") << 1
                                  << 6;
    // ASCII shrinks to its first byte, too short for the Unicode child.
    QTest::newRow("mbcs-printable-ascii")
        << "mbcs" << Chunks {"Hello, world!"} << 0.01f << QByteArray("Shift_JIS") << 1 << 5;
    QTest::newRow("mbcs-empty-chunk")
        << "mbcs" << Chunks {""} << 0.01f << QByteArray("Shift_JIS") << 1 << 5;
    // No word with a high byte: no child is fed, Unicode included (-1:
    // every child stays active).
    QTest::newRow("sbcs-printable-ascii")
        << "sbcs" << Chunks {"Hello, world!"} << 0.01f << QByteArray("windows-1251") << 0 << -1;
}

void TestGroupProbers::answerWithoutEvidence()
{
    QFETCH(QString, group);
    QFETCH(Chunks, chunks);
    QFETCH(float, confidence);
    QFETCH(QByteArray, encoding);
    QFETCH(int, leader);
    QFETCH(int, activeCount);

    const auto prober = makeGroup(group);
    feedChunks(*prober, chunks);
    QCOMPARE(prober->state(), ProbeState::Searching);
    QCOMPARE(prober->activeCount(), activeCount < 0 ? prober->childCount() : activeCount);
    QCOMPARE(prober->leaderIndex(), -1);
    QCOMPARE(prober->confidence(), confidence);
    QCOMPARE(prober->leaderIndex(), leader);
    QCOMPARE(QByteArray(prober->encoding()), encoding);
}

void TestGroupProbers::identifiedChildStopsTheChunk()
{
    // The Big5 prober would exclude itself on FE FF, had it seen them.
    nsBig5Prober big5;
    QCOMPARE(feedAll(big5, utf16BeMark), ProbeState::Excluded);

    nsMBCSGroupProber group;
    QCOMPARE(feedAll(group, utf16BeMark), ProbeState::Identified);
    QCOMPARE(group.leaderIndex(), 0);
    QCOMPARE(group.confidence(), CertainConfidence);
    QCOMPARE(group.encoding(), "UTF-16BE");
    for (int i = 1; i < group.childCount(); ++i) {
        QVERIFY2(group.isEnabled(i), group.child(i)->encoding());
        QVERIFY2(group.child(i)->state() == ProbeState::Searching, group.child(i)->encoding());
    }
}

void TestGroupProbers::excludedChildrenAreDropped_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ProbeState>("state");
    QTest::addColumn<int>("activeCount");
    QTest::addColumn<float>("confidence");

    // Only the Unicode child is left, and it claims nothing: no leader, so
    // the fallback, child 0, names its candidate.
    QTest::newRow("utf-8-excludes-the-double-byte-children")
        << withoutUtf8Claim(heldOut("ru")) << ProbeState::Searching << 1 << 0.0f;
    QTest::newRow("windows-1251-excludes-all")
        << heldOut("ru.windows-1251") << ProbeState::Excluded << 0 << NegligibleConfidence;
}

void TestGroupProbers::excludedChildrenAreDropped()
{
    QFETCH(QByteArray, input);
    QFETCH(ProbeState, state);
    QFETCH(int, activeCount);
    QFETCH(float, confidence);

    nsMBCSGroupProber group;
    QCOMPARE(feedAll(group, input), state);
    QCOMPARE(group.activeCount(), activeCount);
    for (int i = 1; i < group.childCount(); ++i)
        QVERIFY2(!group.isEnabled(i), group.child(i)->encoding());
    QCOMPARE(group.confidence(), confidence);
    QCOMPARE(group.leaderIndex(), -1);
    QCOMPARE(group.encoding(), "UTF-8");
    QCOMPARE(group.leaderIndex(), 0);

    // A dropped child is fed no more: its state stays as it was.
    nsCharSetProber *big5 = group.child(group.childCount() - 1);
    const float before = big5->confidence();
    feedAll(group, heldOut("zh-tw.Big5", 3));
    QCOMPARE(big5->confidence(), before);
}

void TestGroupProbers::leaderStandsUntilConfidence()
{
    // Too few characters for the Big5 prober to identify, enough to lead.
    const QByteArray big5Text = heldOut("zh-tw.Big5", 1).left(120);

    ChineseGroupProber group;
    QCOMPARE(group.encoding(), "gb18030");
    QCOMPARE(feedAll(group, big5Text), ProbeState::Searching);
    QCOMPARE(group.encoding(), "gb18030");
    QVERIFY(group.confidence() > NegligibleConfidence);
    QCOMPARE(group.encoding(), "Big5");
}

// When every child still enabled reports 0.0, the last leader is kept even
// though it has been dropped since.
void TestGroupProbers::leaderNotClearedWhenAllFallToZero()
{
    nsMBCSGroupProber group;
    QCOMPARE(group.encoding(), "Shift_JIS");
    feedAll(group, withoutUtf8Claim(heldOut("ru")));
    QCOMPARE(group.activeCount(), 1);
    QCOMPARE(group.confidence(), 0.0f);
    QCOMPARE(group.leaderIndex(), 1);
    QCOMPARE(group.encoding(), "Shift_JIS");
}

// Logical-order text reads better forwards. Text followed by its own
// reverse holds every letter pair as often forwards as backwards, so there
// both Hebrew model probers score alike.
void TestGroupProbers::hebrewTieGoesToForwardModel()
{
    const QByteArray text = heldOut("he.windows-1255", 1);
    nsSBCSGroupProber logicalText;
    feedAll(logicalText, text);
    QVERIFY(logicalText.child(logicalText.logicalHebrewIndex())->confidence()
            > logicalText.child(logicalText.visualHebrewIndex())->confidence());

    QByteArray palindrome = text;
    std::reverse(palindrome.begin(), palindrome.end());
    palindrome.prepend(text);

    nsSBCSGroupProber group;
    QCOMPARE(feedAll(group, palindrome), ProbeState::Searching);
    nsCharSetProber *logical = group.child(group.logicalHebrewIndex());
    nsCharSetProber *visual = group.child(group.visualHebrewIndex());
    QCOMPARE(logical->confidence(), visual->confidence());
    QCOMPARE(group.confidence(), logical->confidence());
    QCOMPARE(group.leaderIndex(), group.logicalHebrewIndex());
    QCOMPARE(group.encoding(), group.child(group.hebrewIndex())->encoding());
}

// Valid UTF-8 identifies as soon as a chunk completes a multi-byte
// character; the double-byte probers read German umlauts as frequent
// characters and reach the cap on them, and lose.
void TestGroupProbers::validUtf8WinsEveryGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("text");
    const QByteArray german = QString::fromUtf8("Grüße aus Köln").toUtf8();
    for (const char *group : {"mbcs", "chinese", "japanese", "sbcs"}) {
        QTest::addRow("%s-german", group) << group << german;
        QTest::addRow("%s-russian", group) << group << heldOut("ru", 3);
        QTest::addRow("%s-japanese", group) << group << heldOut("ja", 3);
    }
}

void TestGroupProbers::validUtf8WinsEveryGroup()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, text);
    const auto prober = makeGroup(group);
    QCOMPARE(feedAll(*prober, text), ProbeState::Identified);
    QCOMPARE(prober->leaderIndex(), prober->unicodeIndex());
    QCOMPARE(QByteArray(prober->encoding()), QByteArray("UTF-8"));
    QCOMPARE(prober->confidence(), CertainConfidence);
}

// Two encodings of one language that read the text as the same letters but
// for a few both reach the cap: the one that reads fewer bytes as controls
// or unassigned codes, or else more letters, is right. Paragraphs fed whole
// and paragraph by paragraph.
void TestGroupProbers::lookAlikeTieRule_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("x-mac-cyrillic")
        << QByteArray("ru.x-mac-cyrillic") << QByteArray("x-mac-cyrillic");
    QTest::newRow("windows-1251") << QByteArray("ru.windows-1251") << QByteArray("windows-1251");
    QTest::newRow("windows-1253") << QByteArray("el.windows-1253") << QByteArray("windows-1253");
    QTest::newRow("iso-8859-7") << QByteArray("el.ISO-8859-7") << QByteArray("ISO-8859-7");
}

void TestGroupProbers::lookAlikeTieRule()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, encoding);
    nsSBCSGroupProber whole;
    QCOMPARE(feedAll(whole, heldOut(file.constData())), ProbeState::Identified);
    QCOMPARE(QByteArray(whole.encoding()), encoding);

    QTextCodec *codec = QTextCodec::codecForName(encoding);
    QTextCodec *other = QTextCodec::codecForName(encoding == "windows-1251" ? "x-mac-cyrillic"
                                                     : encoding == "x-mac-cyrillic" ? "windows-1251"
                                                     : encoding == "windows-1253"   ? "ISO-8859-7"
                                                                                  : "windows-1253");
    int tested = 0;
    for (const QByteArray &p : paragraphs(file.constData())) {
        // Where the two read the same, either answer is right.
        if (codec->toUnicode(p) == other->toUnicode(p))
            continue;
        ++tested;
        nsSBCSGroupProber group;
        feedAll(group, p);
        group.confidence();
        QVERIFY2(QByteArray(group.encoding()) == encoding, p.left(60).toHex().constData());
    }
    QVERIFY(tested > 0);
}

// A child that identifies does not hide the chunk from the children after
// it, which may identify on it too and win the tie.
void TestGroupProbers::everyChildSeesTheChunk()
{
    nsSBCSGroupProber group;
    QCOMPARE(feedAll(group, heldOut("ru.x-mac-cyrillic")), ProbeState::Identified);
    for (int i = 0; i < group.unicodeIndex(); ++i) {
        if (i != group.hebrewIndex())
            QVERIFY2(static_cast<nsSingleByteCharSetProber *>(group.child(i))->counters().pairTotal
                         > 0,
                     group.child(i)->encoding());
    }
    QCOMPARE(group.child(0)->state(), ProbeState::Identified); // windows-1251, before it
    QCOMPARE(group.leaderIndex(), 3);
    QCOMPARE(group.encoding(), "x-mac-cyrillic");
}

void TestGroupProbers::chunking_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<ProbeState>("state");
    QTest::addColumn<QByteArray>("encoding"); // unchecked when empty

    QTest::newRow("mark-in-first-chunk")
        << "mbcs" << Chunks {utf16BeMark} << ProbeState::Identified << QByteArray("UTF-16BE");
    // A chunk of ASCII shrinks to one byte, which drops the Unicode child.
    QTest::newRow("mark-after-ascii-chunk") << "mbcs" << Chunks {"plain text", utf16BeMark}
                                            << ProbeState::Excluded << QByteArray("UTF-8");
    QTest::newRow("mark-after-empty-chunk")
        << "mbcs" << Chunks {"", utf16BeMark} << ProbeState::Excluded << QByteArray("UTF-8");
    // The Unicode child weighs its first chunk of two or more bytes only:
    // an odd one rules UTF-16 out for good.
    QTest::newRow("mark-after-odd-utf-8-chunk") << "mbcs" << Chunks {"\xC3\xA9!", utf16BeMark}
                                                << ProbeState::Excluded << QByteArray("UTF-8");
    QTest::newRow("japanese-mark-after-ascii-chunk")
        << "japanese" << Chunks {"plain text", utf16BeMark} << ProbeState::Excluded
        << QByteArray("Shift_JIS");

    // A model prober decides at the end of a chunk once it has seen enough
    // pairs: on the Russian text alone it is sure; the KOI8-R text after it
    // in the same chunk spoils its score before it can decide.
    const QList<QByteArray> windows1251 = paragraphs("ru.windows-1251");
    const QList<QByteArray> koi8r = paragraphs("ru.KOI8-R");
    const QByteArray sure = windows1251.mid(0, 5).join('\n');
    const QByteArray spoiler = koi8r.mid(10, 5).join('\n');
    QTest::newRow("decided-at-chunk-end")
        << "sbcs" << Chunks {sure, spoiler} << ProbeState::Identified << QByteArray("windows-1251");
    QTest::newRow("undecided-in-one-chunk")
        << "sbcs" << Chunks {sure + '\n' + spoiler} << ProbeState::Searching << QByteArray();
}

void TestGroupProbers::chunking()
{
    QFETCH(QString, group);
    QFETCH(Chunks, chunks);
    QFETCH(ProbeState, state);
    QFETCH(QByteArray, encoding);

    const auto prober = makeGroup(group);
    feedChunks(*prober, chunks);
    QCOMPARE(prober->state(), state);
    prober->confidence();
    if (!encoding.isEmpty())
        QCOMPARE(QByteArray(prober->encoding()), encoding);
}

// A chunk's first byte is kept even below 0x80: it may end a double-byte
// character begun in the chunk before.
void TestGroupProbers::chunkStartKeepsTrailByte()
{
    ChineseGroupProber group;
    feedChunks(group, {"\xA4", "@"}); // U+4E00 in Big5
    const auto *big5 = static_cast<const nsBig5Prober *>(group.child(2));
    QCOMPARE(big5->distribution().totalCount(), 1u);
}

// The filter keeps the words that hold a high byte, looking at one chunk at
// a time: the ASCII start of a word cut off by a chunk end is lost.
void TestGroupProbers::highByteWordFilterWorksPerChunk()
{
    const auto byteTotal = [](const nsSBCSGroupProber &group) {
        return static_cast<const nsSingleByteCharSetProber *>(group.child(0))->counters().byteTotal;
    };
    nsSBCSGroupProber whole;
    feedAll(whole, "ab\xE9");
    QCOMPARE(byteTotal(whole), 3u);

    nsSBCSGroupProber chunked;
    feedChunks(chunked, {"ab", "\xE9"});
    QCOMPARE(byteTotal(chunked), 1u);
}

void TestGroupProbers::sameChunkingSameAnswer_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("mbcs-euc-kr") << "mbcs" << heldOut("ko.EUC-KR", 4);
    QTest::newRow("mbcs-utf-8") << "mbcs" << heldOut("ja", 4);
    QTest::newRow("chinese-big5") << "chinese" << heldOut("zh-tw.Big5", 4);
    QTest::newRow("japanese-euc-jp") << "japanese" << heldOut("ja.EUC-JP", 4);
    QTest::newRow("sbcs-koi8-r") << "sbcs" << heldOut("ru.KOI8-R", 8);
    QTest::newRow("sbcs-windows-1255") << "sbcs" << heldOut("he.windows-1255", 8);
}

// Two groups fed the same chunks agree on everything they report, and so
// does a group that is reset and fed them again.
void TestGroupProbers::sameChunkingSameAnswer()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, input);

    QRandomGenerator random(20240611);
    for (int round = 0; round < 20; ++round) {
        Chunks chunks;
        for (int at = 0; at < input.size();) {
            const int size = random.bounded(1, 200);
            chunks << input.mid(at, size);
            at += size;
        }
        const auto first = makeGroup(group);
        const auto second = makeGroup(group);
        feedChunks(*first, chunks);
        feedChunks(*second, chunks);
        QCOMPARE(second->state(), first->state());
        QCOMPARE(second->confidence(), first->confidence());
        QCOMPARE(QByteArray(second->encoding()), QByteArray(first->encoding()));

        first->reset();
        feedChunks(*first, chunks);
        QCOMPARE(first->state(), second->state());
        QCOMPARE(first->confidence(), second->confidence());
        QCOMPARE(QByteArray(first->encoding()), QByteArray(second->encoding()));
    }
}

void TestGroupProbers::resetReenablesChildren()
{
    nsMBCSGroupProber group;
    QCOMPARE(feedAll(group, heldOut("ru.windows-1251", 2)), ProbeState::Excluded);
    QCOMPARE(group.encoding(), "UTF-8");
    QCOMPARE(group.leaderIndex(), 0);

    group.reset();
    QCOMPARE(group.state(), ProbeState::Searching);
    QCOMPARE(group.activeCount(), group.childCount());
    QCOMPARE(group.leaderIndex(), -1);
    for (int i = 0; i < group.childCount(); ++i) {
        QVERIFY(group.isEnabled(i));
        QCOMPARE(group.child(i)->state(), ProbeState::Searching);
    }
    QCOMPARE(feedAll(group, heldOut("ko.EUC-KR", 3)), ProbeState::Identified);
    QCOMPARE(group.encoding(), "EUC-KR");
}

void TestGroupProbers::rightEncodingOnHeldOutText_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("input");
    // Either name is right: twin encodings place most letters alike, and the
    // first of them to be sure stops the others from seeing the chunk.
    QTest::addColumn<QByteArrayList>("encodings");

    const struct {
        const char *group;
        const char *file;
        QByteArrayList encodings;
    } rows[] = {
        {"japanese", "ja.Shift_JIS", {"Shift_JIS"}},
        {"japanese", "ja.EUC-JP", {"EUC-JP"}},
        {"chinese", "zh-cn.gb18030", {"gb18030"}},
        {"chinese", "zh-tw.Big5", {"Big5"}},
        {"mbcs", "ja.Shift_JIS", {"Shift_JIS"}},
        {"mbcs", "ja.EUC-JP", {"EUC-JP"}},
        {"mbcs", "zh-cn.gb18030", {"gb18030"}},
        {"mbcs", "zh-tw.Big5", {"Big5"}},
        {"mbcs", "ko.EUC-KR", {"EUC-KR"}},
        {"sbcs", "ru.windows-1251", {"windows-1251", "x-mac-cyrillic"}},
        {"sbcs", "ru.KOI8-R", {"KOI8-R"}},
        {"sbcs", "ru.ISO-8859-5", {"ISO-8859-5"}},
        {"sbcs", "ru.x-mac-cyrillic", {"windows-1251", "x-mac-cyrillic"}},
        {"sbcs", "ru.IBM866", {"IBM866"}},
        {"sbcs", "ru.IBM855", {"IBM855"}},
        {"sbcs", "el.ISO-8859-7", {"ISO-8859-7", "windows-1253"}},
        {"sbcs", "el.windows-1253", {"ISO-8859-7", "windows-1253"}},
        {"sbcs", "bg.ISO-8859-5", {"ISO-8859-5"}},
        {"sbcs", "bg.windows-1251", {"windows-1251", "x-mac-cyrillic"}},
        {"sbcs", "he.windows-1255", {"windows-1255"}},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s-%s", row.group, row.file)
            << QString::fromLatin1(row.group) << heldOut(row.file) << row.encodings;
    }
}

void TestGroupProbers::rightEncodingOnHeldOutText()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, encodings);

    const auto prober = makeGroup(group);
    feedAll(*prober, input);
    QVERIFY(prober->state() != ProbeState::Excluded);
    prober->confidence();
    QVERIFY2(encodings.contains(prober->encoding()), prober->encoding());
}

QTEST_APPLESS_MAIN(TestGroupProbers)
#include "tst_groupprobers.moc"
