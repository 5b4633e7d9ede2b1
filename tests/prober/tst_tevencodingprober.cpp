// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The exported detector: which engine stands behind each group, the
// byte-order-mark shortcut, the states, reset() against setProberType(),
// and the translated group names. Where the facade only passes an engine's
// answer on, a bare engine fed the same chunks is the oracle.
#include <palvo/tevencodingprober.h>

#include "prober/engine/chinesegroupprober_p.h"
#include "prober/engine/countedmodels_p.h"
#include "prober/engine/japanesegroupprober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"
#include "prober/tevencodingprober_p.h"
#include "prober/engine/nsuniversaldetector_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QTextCodec>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

using namespace tevencodingprober;

namespace {

using Prober = TevEncodingProber;

// Picks which engine makeEngine() builds as the oracle for a group. None stands for groups that
// run no engine: makeEngine() then returns null and the tests expect the idle reading, Undecided
// with UTF-8 at confidence 0.
enum class Engine { None, Universal, SingleByte, Chinese, Japanese, MultiByte, Unicode };

// Builds a new engine that has seen no bytes; the caller owns it. The type matters for SingleByte
// alone, where it chooses the list of models. The default, Reserved12, is the group that
// candidatesKeepBestChild_data() labels as having every single-byte model.
std::unique_ptr<nsCharSetProber> makeEngine(Engine engine,
                                            Prober::ProberType type = Prober::Reserved12)
{
    switch (engine) {
    case Engine::None:
        break;
    case Engine::Universal:
        return std::make_unique<nsUniversalDetector>();
    case Engine::SingleByte:
        // The result of singleByteGroupModels() is dereferenced without a check, so a row that
        // pairs a type with SingleByte must name a type that has a model list.
        return std::make_unique<nsSBCSGroupProber>(*singleByteGroupModels(type));
    case Engine::Chinese:
        return std::make_unique<ChineseGroupProber>();
    case Engine::Japanese:
        return std::make_unique<JapaneseGroupProber>();
    case Engine::MultiByte:
        return std::make_unique<nsMBCSGroupProber>();
    case Engine::Unicode:
        return std::make_unique<UnicodeGroupProber>();
    }
    // Reached by None. The switch has no default, so a compiler that warns about unhandled
    // enumerators will point here when one is added to Engine.
    return nullptr;
}

// What a caller can read back from a detector.
struct Reading {
    Prober::DetectionState state;
    QByteArray encoding;
    float confidence;

    // Confidence is compared exactly, with no tolerance. That works because both sides of a
    // comparison come from the same computation over the same chunks; the slightest difference
    // means the facade fed the engine something else or altered its answer.
    bool operator==(const Reading &o) const
    {
        return state == o.state && encoding == o.encoding && confidence == o.confidence;
    }
    // Used in failure messages, and by fixturesTellEnginesApart() as the value compared. The
    // confidence is printed with QString's default of six significant digits, so two readings that
    // differ beyond those print alike even though operator== tells them apart.
    QString toString() const
    {
        return QStringLiteral("state %1, %2, confidence %3")
            .arg(int(state))
            .arg(QLatin1String(encoding))
            .arg(double(confidence));
    }
};

// The members of a braced list are evaluated from left to right, so encoding() is read before
// confidence(). The overload for engines keeps the same order. This matters because a group names
// the leader that its last confidence() found, so swapping the reads on one side could make equal
// detectors read differently.
Reading readingOf(const Prober &prober)
{
    return {prober.state(), prober.encoding(), prober.confidence()};
}

// Gives an engine's answer in the facade's terms. The parameter is not const because the engine's
// queries may update the leader it remembers, so reading an engine is not without effect on later
// reads.
Reading readingOf(nsCharSetProber &engine)
{
    // Undecided is the starting value, and an engine state other than Identified or Excluded keeps
    // it. An engine can therefore be Undecided with a high confidence, as the KOI8-R row of
    // decidedBy_data() shows with 0.99.
    Prober::DetectionState state = Prober::Undecided;
    if (engine.state() == ProbeState::Identified)
        state = Prober::Found;
    else if (engine.state() == ProbeState::Excluded)
        state = Prober::Rejected;
    return {state, QByteArray(engine.encoding()), engine.confidence()};
}

void feed(nsCharSetProber &engine, const QByteArray &chunk)
{
    // The length is passed along with the pointer, so NUL bytes inside a chunk, as in UTF-16 text,
    // count as data and do not end it.
    engine.feed(chunk.constData(), quint32(chunk.size()));
}

// A macro rather than a function, so that a failure is reported at the caller's line and returns
// from the caller, which must therefore return void. Each of the first two arguments appears twice
// and may be evaluated twice, so they must be expressions that give the same reading again. An
// argument with commas in braces needs its own parentheses, or the preprocessor splits it.
#define COMPARE_READINGS(actual, expected, where)                                                  \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(QStringLiteral("%1: got %2, expected %3")                                  \
                            .arg(where, (actual).toString(), (expected).toString())))

// Paragraph @p line (from 0) of a held-out file.
QByteArray heldOut(const char *file, int line = 0)
{
    QFile f(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(file));
    // A file that cannot be opened gives an empty array and no error. fixturesTellEnginesApart()
    // is where an empty fixture is caught and named, so a missing data file shows up there by
    // name.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray text;
    for (int i = 0; i <= line && !f.atEnd(); ++i)
        text = f.readLine();
    return text.trimmed();
}

// Unlike heldOut(), this returns the whole file with its line breaks and outer whitespace. It too
// gives an empty array when the file cannot be opened.
QByteArray heldOutFile(const char *file)
{
    QFile f(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes each UTF-16 code unit with its low byte first and adds no byte-order mark. For example
// U+041B becomes 1B 04. A character outside the basic plane is already two QChars, so its
// surrogate pair comes out as two units, four bytes.
QByteArray utf16Le(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// Texts on which the engine kinds answer differently, so that a group wired
// to the wrong engine shows.
QList<QPair<QString, QByteArray>> fixtures()
{
    // Built on the first call and kept for the whole run, so the files are read once. Later calls
    // hand out a copy of the list, which a caller may extend, as detectIsOneFeed() does, without
    // changing what other tests see.
    static const QList<QPair<QString, QByteArray>> texts = [] {
        QList<QPair<QString, QByteArray>> t;
        // The second text switches to a two-byte Japanese character set with ESC $ B, holds two
        // characters in four printable bytes, and returns to ASCII with ESC ( B. It has no high
        // byte, so the escape sequence is the sole evidence in it.
        t << qMakePair(QStringLiteral("ascii"), QByteArray("Plain ASCII, nothing else."))
          << qMakePair(QStringLiteral("iso-2022-jp"), QByteArray("ab\x1b$B$3$s\x1b(B"))
          // A C0 control keeps the facade's check for UTF-16 without a mark
          // from answering for the engine.
          << qMakePair(QStringLiteral("utf-16le"),
                       QByteArray("\x01\x00", 2) + utf16Le(QString::fromUtf8(heldOut("ru.txt"))));
        // The file names give the language and then the encoding; a name without an encoding, such
        // as ru.txt, is the UTF-8 text. Just the first paragraph of each file is used.
        for (const char *file :
             {"ru.txt", "ru.KOI8-R.txt", "el.ISO-8859-7.txt", "he.windows-1255.txt",
              "de.windows-1252.txt", "ja.Shift_JIS.txt", "ja.EUC-JP.txt", "zh-cn.gb18030.txt",
              "zh-tw.Big5.txt", "ko.EUC-KR.txt"})
            t << qMakePair(QString::fromLatin1(file), heldOut(file));
        return t;
    }();
    return texts;
}

// QByteArrayLiteral takes its size from the literal, so the 00 byte is kept and the array has four
// bytes: the big-endian mark and the letter A. Built from a plain char pointer it would end before
// the 00 with two bytes, and two bytes are too few to be taken as a mark.
const QByteArray markText = QByteArrayLiteral("\xFE\xFF\x00\x41");

// An encoding for which Qt has no codec gives an empty array. The rows that use this run in the
// Universal group, which answers UTF-8 on no data, so they then fail on the encoding they expect
// rather than pass by accident.
QByteArray encoded(const char *encoding, const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    return codec ? codec->fromUnicode(text) : QByteArray();
}

// Reverses byte by byte, which equals reversing the characters just where each takes one byte. It
// turns Hebrew stored in reading order into Hebrew stored in visual order. The parameter is a
// copy, so the caller's text keeps its order.
QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The groups the facade's own additions are checked in: one of each engine
// shape, and one without an engine.
const QList<Prober::ProberType> queryGroups = {
    Prober::Universal,  Prober::Cyrillic, Prober::WesternEuropean, Prober::Hebrew,
    Prober::Reserved12, Prober::Japanese, Prober::Korean,          Prober::ChineseSimplified,
    Prober::Unicode,    Prober::Disabled,
};

// A label for rows and messages. Reserved12 has no display name, so it would give an empty label;
// its number, 12, is used instead.
QString groupName(Prober::ProberType type)
{
    const QString name = Prober::nameForProberType(type);
    return name.isEmpty() ? QString::number(int(type)) : name;
}

// Joins the list as encoding:confidence:language, separated by spaces, so that a failed check on
// one entry prints the complete ranking. No test compares this text.
QString candidatesText(const QList<Prober::Candidate> &candidates)
{
    QStringList parts;
    for (const Prober::Candidate &c : candidates)
        parts << QStringLiteral("%1:%2:%3")
                     .arg(QLatin1String(c.encoding))
                     .arg(double(c.confidence))
                     .arg(c.language);
    return parts.join(QLatin1Char(' '));
}

// Looks at the context, the disambiguation and the count, so that names
// looked up with any other key stay untranslated.
class BracketTranslator : public QTranslator
{
public:
    // A QTranslator that has loaded no file reports itself empty, and
    // QCoreApplication::installTranslator() then returns false, which would fail the QVERIFY in
    // namesFollowTranslator().
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // The value -1 is what a lookup without a plural count passes. A null QString means that
        // this translator has no entry, and Qt falls back to the source text. A name looked up
        // with another context or disambiguation thus comes back without brackets and is caught by
        // the test.
        if (qstrcmp(context, "TevEncodingProber") != 0
            || qstrcmp(disambiguation, "@item Text character set") != 0 || n != -1)
            return QString();
        const QString source = QString::fromUtf8(sourceText);
        // Gives both Chinese groups the same translated name on purpose, so that the reverse
        // lookup has a tie to break. Other names stay distinct: Greek becomes [Greek].
        if (source.startsWith(QLatin1String("Chinese")))
            return QStringLiteral("Chinesisch");
        return QLatin1Char('[') + source + QLatin1Char(']');
    }
};

} // namespace

// Needed for Engine to be a column type of the data tables and to be read back with QFETCH. The
// macro specialises a template and has to stand outside any namespace, after the type is declared.
Q_DECLARE_METATYPE(Engine)

class TestTevEncodingProber : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds its tests among the private slots and runs them in this order. A slot whose
    // name ends in _data is called to fill the table for the slot of the same name without the
    // suffix, so the two must be kept in step; a test that is not listed here does not run.
    void fixturesTellEnginesApart();
    void groupRunsItsEngine_data();
    void groupRunsItsEngine();
    void withoutEngine_data();
    void withoutEngine();
    void byteOrderMark_data();
    void byteOrderMark();
    void chunkSequence_data();
    void chunkSequence();
    void markedChunkNeverReachesEngine();
    void unicodeWithoutMark_data();
    void unicodeWithoutMark();
    void unicodeCheckOnlyAfterSetProberType();
    void resetKeepsEngineStatistics();
    void resetAndSetProberTypeForgetMark();
    void stateMapping_data();
    void stateMapping();
    void negativeLengthIsEmptyChunk_data();
    void negativeLengthIsEmptyChunk();
    void displayNames_data();
    void displayNames();
    void proberTypeForName_data();
    void proberTypeForName();
    void namesFollowTranslator();
    void detectIsOneFeed_data();
    void detectIsOneFeed();
    void decidedBy_data();
    void decidedBy();
    void deciderForgottenOnReset();
    void everyModelHasLanguage();
    void language_data();
    void language();
    void queriesLeaveAnswerAlone_data();
    void queriesLeaveAnswerAlone();
    void candidates_data();
    void candidates();
    void candidatesAreRankedOnce_data();
    void candidatesAreRankedOnce();
    void candidatesKeepBestChild_data();
    void candidatesKeepBestChild();
    void detectAndDecode_data();
    void detectAndDecode();
    void detectAndDecodeReadsAsQt();
};

// Guards groupRunsItsEngine: it can only tell engines apart that answer
// differently on at least one fixture.
void TestTevEncodingProber::fixturesTellEnginesApart()
{
    const Engine engines[] = {Engine::Universal, Engine::SingleByte, Engine::Chinese,
                              Engine::Japanese,  Engine::MultiByte,  Engine::Unicode};
    // Holds one list of readings per engine, in the order of the engines array, so an index into
    // one is valid for the other. The message further down relies on this.
    QList<QList<QString>> answers;
    for (Engine engine : engines) {
        QList<QString> readings;
        for (const auto &fixture : fixtures()) {
            QVERIFY2(!fixture.second.isEmpty(), qPrintable(fixture.first));
            // A new engine for each fixture, because an engine keeps statistics and state between
            // chunks and would otherwise answer for several texts together.
            const auto e = makeEngine(engine);
            feed(*e, fixture.second);
            readings << readingOf(*e).toString();
        }
        answers << readings;
    }
    // Compares each pair of engines once, which makes 15 pairs for the six kinds. Two engines may
    // agree on some fixtures; the test fails when they agree on the complete list, since a group
    // wired to one instead of the other would then go unnoticed.
    for (int a = 0; a < answers.size(); ++a)
        for (int b = a + 1; b < answers.size(); ++b)
            QVERIFY2(
                answers.at(a) != answers.at(b),
                qPrintable(QStringLiteral("%1 and %2").arg(int(engines[a])).arg(int(engines[b]))));
}

void TestTevEncodingProber::groupRunsItsEngine_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<Engine>("engine");
    // The type is an int because some rows hold values that are not enumerators: 19, one past the
    // last group, then 25 and -1. They are expected to behave as groups without an engine.
    const struct {
        const char *name;
        int type;
        Engine engine;
    } rows[] = {
        {"disabled", Prober::Disabled, Engine::None},
        {"universal", Prober::Universal, Engine::Universal},
        {"arabic", Prober::Arabic, Engine::SingleByte},
        {"baltic", Prober::Baltic, Engine::SingleByte},
        {"central-european", Prober::CentralEuropean, Engine::SingleByte},
        {"chinese-simplified", Prober::ChineseSimplified, Engine::Chinese},
        {"chinese-traditional", Prober::ChineseTraditional, Engine::Chinese},
        {"cyrillic", Prober::Cyrillic, Engine::SingleByte},
        {"greek", Prober::Greek, Engine::SingleByte},
        {"hebrew", Prober::Hebrew, Engine::SingleByte},
        {"japanese", Prober::Japanese, Engine::Japanese},
        {"korean-runs-all-multi-byte", Prober::Korean, Engine::MultiByte},
        {"reserved-12", Prober::Reserved12, Engine::SingleByte},
        {"reserved-13", Prober::Reserved13, Engine::SingleByte},
        {"reserved-14", Prober::Reserved14, Engine::SingleByte},
        {"thai", Prober::Thai, Engine::SingleByte},
        {"turkish", Prober::Turkish, Engine::SingleByte},
        {"unicode", Prober::Unicode, Engine::Unicode},
        {"western-european", Prober::WesternEuropean, Engine::SingleByte},
        {"just-past-the-end-19", 19, Engine::None},
        {"out-of-range-25", 25, Engine::None},
        {"negative", -1, Engine::None},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.type << row.engine;
}

void TestTevEncodingProber::groupRunsItsEngine()
{
    QFETCH(int, proberType);
    QFETCH(Engine, engine);
    const auto type = Prober::ProberType(proberType);
    // One detector is switched through the same work as the fresh ones and starts in another
    // group. From the second fixture on, setProberType() is called with the type already set, so
    // it must start over even when nothing changes; otherwise the statistics of the previous
    // fixture would show in the reading.
    Prober reused(Prober::Japanese);
    for (const auto &fixture : fixtures()) {
        Prober fresh(type);
        fresh.feed(fixture.second);
        reused.setProberType(type);
        reused.feed(fixture.second);
        // proberType() gives back the number it was set to, also for values outside the
        // enumeration: 25 is not turned into Disabled.
        QCOMPARE(int(fresh.proberType()), proberType);
        QCOMPARE(int(reused.proberType()), proberType);

        // The answer of a group without an engine. It stays as it is when makeEngine() returns
        // null; otherwise the bare engine's reading replaces it.
        Reading expected {Prober::Undecided, "UTF-8", 0.0f};
        if (const auto e = makeEngine(engine, type)) {
            feed(*e, fixture.second);
            expected = readingOf(*e);
        }
        COMPARE_READINGS(readingOf(fresh), expected, fixture.first);
        COMPARE_READINGS(readingOf(reused), expected, fixture.first + QLatin1String(" (reused)"));
    }
}

void TestTevEncodingProber::withoutEngine_data()
{
    QTest::addColumn<int>("proberType");
    QTest::newRow("disabled") << int(Prober::Disabled);
    QTest::newRow("just-past-the-end-19") << 19;
    QTest::newRow("out-of-range-25") << 25;
    QTest::newRow("negative") << -1;
}

// Nothing is examined, not even a byte-order mark, and a group without an
// engine also clears what the previous one had found.
void TestTevEncodingProber::withoutEngine()
{
    QFETCH(int, proberType);
    const auto type = Prober::ProberType(proberType);
    const Reading idle {Prober::Undecided, "UTF-8", 0.0f};

    Prober fresh(type);
    Prober switched(Prober::Universal);
    // Brings the detector to Found first, so that the switch below has a real answer to clear.
    // Without this step the idle reading could be a leftover of the starting state.
    QCOMPARE(switched.feed(QByteArray("\x1b$B")), Prober::Found);
    switched.setProberType(type);
    for (Prober *prober : {&fresh, &switched}) {
        QCOMPARE(int(prober->proberType()), proberType);
        COMPARE_READINGS(readingOf(*prober), idle, QStringLiteral("before feeding"));
        // Chunks that would settle the matter elsewhere: a mark followed by text, the bytes of a
        // UTF-8 mark, an escape sequence, and a paragraph of high bytes. The reading is checked
        // after each, so a chunk that is examined by mistake is named in hex.
        for (const QByteArray &chunk : {markText, QByteArray("\xEF\xBB\xBF"), QByteArray("\x1b$B"),
                                        heldOut("ru.KOI8-R.txt")}) {
            QCOMPARE(prober->feed(chunk), Prober::Undecided);
            COMPARE_READINGS(readingOf(*prober), idle, QString::fromLatin1(chunk.toHex()));
        }
        // In a group with an engine reset() arms the mark check again. Here it must not make the
        // mark count.
        prober->reset();
        QCOMPARE(prober->feed(markText), Prober::Undecided);
    }
}

static QByteArray utf16Be(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return out;
}

// Works on code points, not code units: toUcs4() joins a surrogate pair into one value. The shift
// runs 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 otherwise, and the cast keeps the low byte.
// U+1F600 thus becomes 00 01 F6 00 or 00 F6 01 00.
static QByteArray utf32(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (uint u : text.toUcs4())
        for (int k = 0; k < 4; ++k)
            out += char(u >> (bigEndian ? 24 - 8 * k : 8 * k));
    return out;
}

// UTF-16 and UTF-32 without a mark, recognised on the first chunk by rules
// that text in other encodings cannot meet; everything else goes on to the
// engine.
void TestTevEncodingProber::unicodeWithoutMark_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("announced"); // empty: not recognised

    // Thirty ASCII letters, spaces and signs, so 60 bytes as UTF-16 and 120 as UTF-32. The
    // variants below append a few bytes to it, so that the added bytes alone explain a different
    // outcome.
    const QString latin = QStringLiteral("Plain words, and more of them.");
    const QString cyrillic = QString::fromUtf8("Лето в деревне, и ЛЛЛ");
    const QString cjk = QString::fromUtf8("日本語のテキスト (text) です。😀");
    QTest::newRow("utf-16le-latin") << utf16Le(latin) << QByteArray("UTF-16LE");
    QTest::newRow("utf-16be-latin") << utf16Be(latin) << QByteArray("UTF-16BE");
    // Л is U+041B: an ESC byte in every other code unit.
    QTest::newRow("utf-16le-cyrillic") << utf16Le(cyrillic) << QByteArray("UTF-16LE");
    QTest::newRow("utf-16be-cjk-surrogates") << utf16Be(cjk) << QByteArray("UTF-16BE");
    // Three NUL units at the end are accepted as padding. The row with NUL inside puts text after
    // the NUL, and that one is refused.
    QTest::newRow("utf-16le-trailing-nul-units")
        << utf16Le(latin) + QByteArray(6, '\0') << QByteArray("UTF-16LE");
    // A chunk may end in the middle of a code unit. The 61st byte must not keep the first 30 units
    // from being recognised.
    QTest::newRow("utf-16le-odd-last-byte") << utf16Le(latin) + 'x' << QByteArray("UTF-16LE");
    // The bytes 3D D8 are the unit D83D, the first half of a surrogate pair. At the very end its
    // other half may still come in the next chunk, so it is accepted; the row with the unpaired
    // one has it followed by a letter, where no other half can come.
    QTest::newRow("utf-16le-high-surrogate-last")
        << utf16Le(latin) + QByteArray("\x3D\xD8", 2) << QByteArray("UTF-16LE");
    QTest::newRow("utf-32le") << utf32(cjk, false) << QByteArray("UTF-32LE");
    QTest::newRow("utf-32be") << utf32(latin, true) << QByteArray("UTF-32BE");
    QTest::newRow("utf-32le-trailing-nul-units")
        << utf32(latin, false) + QByteArray(8, '\0') << QByteArray("UTF-32LE");

    // From here on the second column is empty: the chunk must not be recognised, and the test
    // compares with a bare engine. Most of these rows take the accepted text and add one thing
    // that breaks a rule.
    QTest::newRow("ascii") << latin.toLatin1() << QByteArray();
    QTest::newRow("windows-1251") << heldOut("ru.windows-1251.txt") << QByteArray();
    QTest::newRow("utf-16le-c0-control")
        << utf16Le(latin) + utf16Le(QStringLiteral("\x01")) << QByteArray();
    QTest::newRow("utf-16le-nul-inside")
        << utf16Le(latin) + QByteArray(2, '\0') + utf16Le(latin) << QByteArray();
    QTest::newRow("utf-16le-private-use") << utf16Le(latin + QChar(0xE000)) << QByteArray();
    QTest::newRow("utf-16le-noncharacter") << utf16Le(latin + QChar(0xFFFE)) << QByteArray();
    QTest::newRow("utf-16le-unassigned") << utf16Le(latin + QChar(0x0378)) << QByteArray();
    QTest::newRow("utf-16le-lone-low-surrogate") << utf16Le(latin + QChar(0xDC00)) << QByteArray();
    QTest::newRow("utf-16le-unpaired-high-surrogate")
        << utf16Le(QChar(0xD83D) + latin) << QByteArray();
    QTest::newRow("utf-16le-c1-controls")
        << utf16Le(latin + QChar(0x85) + QChar(0x85)) << QByteArray();
    // Read as a little-endian unit, 00 00 11 00 is 110000 in hexadecimal, the first value past the
    // last Unicode code point, 10FFFF.
    QTest::newRow("utf-32le-beyond-10ffff")
        << utf32(latin, false) + QByteArray("\x00\x00\x11\x00", 4) << QByteArray();
    // Eight characters make 16 bytes, cut here to 14, or seven whole code units. The text is valid
    // as UTF-16LE, so it is the length alone that keeps it from being recognised.
    QTest::newRow("too-short") << utf16Le(QStringLiteral("Hi there")).left(14) << QByteArray();
    // Binary data with many zero bytes, which may look like UTF-16. The literal is split after
    // \x7F because a hex escape takes as many hex digits as follow, and the E of ELF would be read
    // as one. The length, 24, is given since the data contains NUL bytes.
    QTest::newRow("elf-header") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00"
                                              "\x00\x00\x03\x00\x3E\x00\x01\x00\x00\x00",
                                              24)
                                << QByteArray();
}

void TestTevEncodingProber::unicodeWithoutMark()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, announced);
    // One group each with the universal, the Unicode and a single-byte engine, to show that the
    // check stands in front of the engine and does not depend on the group.
    const QPair<Prober::ProberType, Engine> groups[] = {{Prober::Universal, Engine::Universal},
                                                        {Prober::Unicode, Engine::Unicode},
                                                        {Prober::Cyrillic, Engine::SingleByte}};
    for (const auto &group : groups) {
        const Prober::ProberType type = group.first;
        Prober prober(type);
        const Prober::DetectionState state = prober.feed(chunk);
        // The facade must then read exactly as the engine does, whatever that answer is. For
        // UTF-16 text with a flaw the engine's opinion may well be odd; the test just requires
        // that it is passed on.
        if (announced.isEmpty()) {
            // Not recognised: the engine has the chunk.
            const auto e = makeEngine(group.second, type);
            feed(*e, chunk);
            COMPARE_READINGS(readingOf(prober), readingOf(*e), QString::number(int(type)));
            continue;
        }
        QCOMPARE(state, Prober::Found);
        QCOMPARE(prober.encoding(), announced);
        // Below the 1.0 of a real mark, so a caller can see from the confidence as well that the
        // encoding was inferred and not announced.
        QCOMPARE(prober.confidence(), 0.99f);
        // The mark-less check is the first chunk's alone.
        Prober late(type);
        late.feed("some ASCII text first");
        // Fails just when the detector is Found and also names the announced encoding. Either half
        // alone is allowed, because the engine has now seen both chunks and is free to reach an
        // answer of its own.
        QVERIFY(late.feed(chunk) != Prober::Found || late.encoding() != announced);
    }
}

// reset() arms the check for a mark only: the engine keeps its statistics,
// and the first chunk has been looked at already.
void TestTevEncodingProber::unicodeCheckOnlyAfterSetProberType()
{
    const QByteArray text = utf16Le(QStringLiteral("Plain words, and more of them."));
    Prober prober(Prober::Universal);
    // Four bytes are the two units P and l. They are passed over as too short, yet they count as
    // the first chunk, so the complete text that follows on the next line is no longer looked at
    // by this check.
    QCOMPARE(prober.feed(text.left(4)), Prober::Undecided); // too short: spends the check
    QCOMPARE(prober.feed(text), Prober::Undecided);
    prober.reset();
    // Were the check armed again by reset(), this chunk would be Found as UTF-16LE. The same chunk
    // is Found once setProberType() has been called, even though the group stays the same.
    QCOMPARE(prober.feed(text), Prober::Undecided);
    QCOMPARE(prober.encoding(), QByteArray("UTF-8"));
    prober.setProberType(Prober::Universal);
    QCOMPARE(prober.feed(text), Prober::Found);
    QCOMPARE(prober.encoding(), QByteArray("UTF-16LE"));
    // The same holds after a successful recognition: reset() drops the answer but leaves the check
    // spent, so the text goes to the engine this time.
    prober.reset();
    QCOMPARE(prober.feed(text), Prober::Undecided);
}

void TestTevEncodingProber::byteOrderMark_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("announced"); // empty: not a mark

    // Lengths are passed explicitly in the rows whose chunk contains a NUL byte, because the
    // constructor would otherwise stop there and the row would test a shorter chunk.
    QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF\x41") << QByteArray("UTF-8");
    QTest::newRow("utf-8-before-text") << QByteArray("\xEF\xBB\xBFHello") << QByteArray("UTF-8");
    QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\x00\x41", 4) << QByteArray("UTF-16BE");
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x41\x00", 4) << QByteArray("UTF-16LE");
    // The third byte is zero as in a UTF-32LE mark, but the fourth is 4E, so this is a UTF-16LE
    // mark followed by U+4E00. Deciding on three bytes would name the wrong encoding; the next row
    // has both bytes zero and is UTF-32LE.
    QTest::newRow("utf-16le-cjk-character")
        << QByteArray("\xFF\xFE\x00\x4E", 4) << QByteArray("UTF-16LE");
    QTest::newRow("utf-32le") << QByteArray("\xFF\xFE\x00\x00", 4) << QByteArray("UTF-32LE");
    QTest::newRow("utf-32le-long")
        << QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8) << QByteArray("UTF-32LE");
    QTest::newRow("utf-32be") << QByteArray("\x00\x00\xFE\xFF", 4) << QByteArray("UTF-32BE");
    QTest::newRow("ucs-4-2143") << QByteArray("\x00\x00\xFF\xFE", 4) << QByteArray("UCS-4-2143");

    // The rows from here on are not marks. This one, FF FE 41 and the bare FE FF show that at
    // least four bytes are needed, even where the mark itself is shorter; the others have four
    // bytes with one of them wrong, or a mark that does not start at the first byte.
    QTest::newRow("utf-8-mark-alone") << QByteArray("\xEF\xBB\xBF") << QByteArray();
    QTest::newRow("utf-16le-three-bytes") << QByteArray("\xFF\xFE\x41") << QByteArray();
    QTest::newRow("utf-16be-mark-alone") << QByteArray("\xFE\xFF") << QByteArray();
    QTest::newRow("00-00-00-fe") << QByteArray("\x00\x00\x00\xFE", 4) << QByteArray();
    QTest::newRow("00-00-fe-fe") << QByteArray("\x00\x00\xFE\xFE", 4) << QByteArray();
    QTest::newRow("ef-bb-be") << QByteArray("\xEF\xBB\xBE\x41") << QByteArray();
    QTest::newRow("mark-after-one-byte") << QByteArray("A\xEF\xBB\xBF") << QByteArray();
    QTest::newRow("fe-fe") << QByteArray("\xFE\xFE\x00\x41", 4) << QByteArray();
}

// A mark gives Found with the encoding it announces, in every group with an
// engine; anything else reaches the engine as text.
void TestTevEncodingProber::byteOrderMark()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, announced);
    // Makes sure that a caller can look up a Qt codec under the announced name. UCS-4-2143 is
    // exempt, as detectAndDecode_data() has a row in which that encoding cannot be decoded.
    if (!announced.isEmpty() && announced != "UCS-4-2143")
        QVERIFY2(QTextCodec::codecForName(announced), announced.constData());

    // One group for each kind of engine, each paired with the engine that serves as its oracle.
    // The pairs must match the table in groupRunsItsEngine_data().
    const QList<QPair<Prober::ProberType, Engine>> groups = {
        {Prober::Universal, Engine::Universal}, {Prober::Unicode, Engine::Unicode},
        {Prober::Cyrillic, Engine::SingleByte}, {Prober::Japanese, Engine::Japanese},
        {Prober::Korean, Engine::MultiByte},    {Prober::ChineseSimplified, Engine::Chinese},
    };
    for (const auto &group : groups) {
        const QString where = Prober::nameForProberType(group.first);
        Prober prober(group.first);
        const Prober::DetectionState result = prober.feed(chunk);
        if (announced.isEmpty()) {
            const auto engine = makeEngine(group.second, group.first);
            feed(*engine, chunk);
            QCOMPARE(result, readingOf(*engine).state);
            COMPARE_READINGS(readingOf(prober), readingOf(*engine), where);
        } else {
            QCOMPARE(result, Prober::Found);
            // The inner parentheses keep the commas of the braced reading from being taken as
            // separators of macro arguments.
            COMPARE_READINGS(readingOf(prober), (Reading {Prober::Found, announced, 1.0f}), where);
        }
    }
}

void TestTevEncodingProber::chunkSequence_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArray>("announced"); // by a mark in the first chunk
    QTest::addColumn<QList<int>>("fedToEngine"); // indexes into chunks

    const QByteArray utf8Mark("\xEF\xBB\xBF\x41");
    const QByteArray koi8r = heldOut("ru.KOI8-R.txt");

    // The index list is empty because nothing may reach the engine: neither the chunk with the
    // mark nor those after it, not even a second mark that announces something else.
    QTest::newRow("mark-then-chunks-ignored")
        << int(Prober::Universal) << QByteArrayList {utf8Mark, koi8r, markText}
        << QByteArray("UTF-8") << QList<int>();
    QTest::newRow("mark-in-second-chunk-is-text")
        << int(Prober::Universal) << QByteArrayList {"abc", utf8Mark} << QByteArray()
        << QList<int> {0, 1};
    // Three bytes of a mark are too few, and the first chunk is the one that is checked. The
    // complete mark in the second chunk is then ordinary text, so the engine receives both.
    QTest::newRow("short-first-chunk-spends-check")
        << int(Prober::Universal) << QByteArrayList {"\xEF\xBB\xBF", utf8Mark} << QByteArray()
        << QList<int> {0, 1};
    // An empty chunk also counts as the first one. A caller that starts with an empty read
    // therefore loses the recognition of a mark.
    QTest::newRow("empty-first-chunk-spends-check")
        << int(Prober::Universal) << QByteArrayList {"", utf8Mark} << QByteArray()
        << QList<int> {0, 1};
    // FE in one chunk and FF 00 41 in the next are not put together: the facade leaves both to the
    // engine, which does its own reading of the bytes.
    QTest::newRow("mark-split-across-chunks")
        << int(Prober::Unicode) << QByteArrayList {"\xFE", QByteArray("\xFF\x00\x41", 3)}
        << QByteArray() << QList<int> {0, 1};
    // Once the engine has answered Found, later chunks are dropped, so the oracle gets the first
    // chunk alone. The row after this shows the same for Rejected, where even a chunk with a mark
    // changes nothing.
    QTest::newRow("engine-found-then-chunks-ignored")
        << int(Prober::Universal) << QByteArrayList {"ab\x1b$B", koi8r} << QByteArray()
        << QList<int> {0};
    QTest::newRow("engine-rejected-then-chunks-ignored")
        << int(Prober::Unicode) << QByteArrayList {"ab\xFF", markText, "ab"} << QByteArray()
        << QList<int> {0};
    // Splits the text at byte 100, so that the second part starts wherever that happens to fall.
    // The oracle is fed the same two parts, not the joined text.
    QTest::newRow("text-in-chunks")
        << int(Prober::Cyrillic) << QByteArrayList {koi8r.left(100), koi8r.mid(100)} << QByteArray()
        << QList<int> {0, 1};
}

// After every chunk the facade reads as a bare engine that has seen exactly
// the chunks passed on, or as the mark's encoding.
void TestTevEncodingProber::chunkSequence()
{
    QFETCH(int, proberType);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArray, announced);
    QFETCH(QList<int>, fedToEngine);

    // The braces are needed. With parentheses this line would declare a function that takes a
    // parameter named proberType, and the calls below would not compile.
    Prober prober {Prober::ProberType(proberType)};
    std::unique_ptr<nsCharSetProber> engine;
    switch (proberType) {
    case Prober::Universal:
        engine = makeEngine(Engine::Universal);
        break;
    case Prober::Unicode:
        engine = makeEngine(Engine::Unicode);
        break;
    default:
        engine = makeEngine(Engine::SingleByte, Prober::ProberType(proberType));
        break;
    }
    for (int i = 0; i < chunks.size(); ++i) {
        const Prober::DetectionState result = prober.feed(chunks.at(i));
        // A chunk that is not in the list is kept from the oracle, whose reading then stays as it
        // was. The comparison below thus proves both that listed chunks are passed on and that the
        // others leave no trace.
        if (fedToEngine.contains(i))
            feed(*engine, chunks.at(i));
        const Reading expected
            = announced.isEmpty() ? readingOf(*engine) : Reading {Prober::Found, announced, 1.0f};
        QCOMPARE(result, expected.state);
        COMPARE_READINGS(readingOf(prober), expected, QStringLiteral("chunk %1").arg(i));
    }
}

// The Unicode engine identifies FE FF 00 41 as UTF-16BE; after the facade has
// taken it as a mark (and ignored it as a second chunk), the engine must
// still be untouched.
void TestTevEncodingProber::markedChunkNeverReachesEngine()
{
    Prober prober(Prober::Unicode);
    QCOMPARE(prober.feed(markText), Prober::Found);
    // After a mark the facade no longer looks at chunks. The same bytes are fed again to show that
    // this second copy does not slip through to the engine either.
    QCOMPARE(prober.feed(markText), Prober::Found);
    prober.reset();
    // reset() keeps the engine's statistics, so an engine that had seen the marked chunk would
    // still be Identified and the answer would be Found. Undecided, together with the equal
    // reading below, shows that it had seen nothing.
    QCOMPARE(prober.feed(QByteArray("ab")), Prober::Undecided);
    UnicodeGroupProber engine;
    feed(engine, "ab");
    COMPARE_READINGS(readingOf(prober), readingOf(engine), QStringLiteral("after reset"));

    // Proves the premise of the test: if this engine did not identify the marked chunk, the checks
    // above would pass even when the chunk had reached it.
    UnicodeGroupProber seesMark;
    feed(seesMark, markText);
    QCOMPARE(seesMark.state(), ProbeState::Identified);
}

void TestTevEncodingProber::resetKeepsEngineStatistics()
{
    Prober prober(Prober::Universal);
    QCOMPARE(prober.feed(QByteArray("ab\x1b$B")), Prober::Found);
    QCOMPARE(prober.encoding(), QByteArray("ISO-2022-JP"));

    prober.reset();
    QCOMPARE(prober.state(), Prober::Undecided);
    // reset() has cleared the facade's state, which was just read as Undecided, but the engine
    // still remembers the escape sequence. Plain text is therefore enough to bring the earlier
    // answer back. A caller that starts on an unrelated text needs setProberType().
    QCOMPARE(prober.feed(QByteArray("plain text")), Prober::Found);
    QCOMPARE(prober.encoding(), QByteArray("ISO-2022-JP"));
    QCOMPARE(prober.confidence(), CertainConfidence);

    prober.setProberType(Prober::Universal);
    QCOMPARE(prober.state(), Prober::Undecided);
    // The same text gives Undecided after setProberType(), since that call leaves no trace of the
    // escape sequence.
    QCOMPARE(prober.feed(QByteArray("plain text")), Prober::Undecided);
    QCOMPARE(prober.encoding(), QByteArray("UTF-8"));
}

void TestTevEncodingProber::resetAndSetProberTypeForgetMark()
{
    Prober prober(Prober::Universal);
    QCOMPARE(prober.feed(markText), Prober::Found);
    prober.reset();
    // The marked chunk did not go to the engine, so after reset() the reading equals that of an
    // engine that has seen nothing. After text that did reach the engine this would not hold, as
    // resetKeepsEngineStatistics() shows.
    COMPARE_READINGS(readingOf(prober), readingOf(*makeEngine(Engine::Universal)),
                     QStringLiteral("after reset"));
    // reset() does arm the check for a mark, unlike the check for UTF-16 without one. A different
    // mark from the first is used, so that a remembered answer cannot pass for a new one.
    QCOMPARE(prober.feed(QByteArray("\xFF\xFE\x41\x00", 4)), Prober::Found);
    QCOMPARE(prober.encoding(), QByteArray("UTF-16LE"));

    prober.setProberType(Prober::Cyrillic);
    COMPARE_READINGS(readingOf(prober),
                     readingOf(*makeEngine(Engine::SingleByte, Prober::Cyrillic)),
                     QStringLiteral("after setProberType"));
    QCOMPARE(prober.feed(QByteArray("\xEF\xBB\xBF\x41")), Prober::Found);
    QCOMPARE(prober.encoding(), QByteArray("UTF-8"));
    QCOMPARE(prober.confidence(), 1.0f);
}

void TestTevEncodingProber::stateMapping_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("expected");

    QTest::newRow("universal-ascii-undecided")
        << int(Prober::Universal) << QByteArray("plain text") << int(Prober::Undecided);
    QTest::newRow("universal-escape-found")
        << int(Prober::Universal) << QByteArray("ab\x1b$B") << int(Prober::Found);
    QTest::newRow("universal-high-bytes-undecided")
        << int(Prober::Universal) << heldOut("ru.KOI8-R.txt") << int(Prober::Undecided);
    // A single byte is rejected while two letters, in a row below, leave the Unicode engine
    // undecided.
    QTest::newRow("unicode-one-byte-rejected")
        << int(Prober::Unicode) << QByteArray("a") << int(Prober::Rejected);
    QTest::newRow("unicode-invalid-utf-8-rejected")
        << int(Prober::Unicode) << QByteArray("ab\xFF") << int(Prober::Rejected);
    QTest::newRow("unicode-two-letters-undecided")
        << int(Prober::Unicode) << QByteArray("ab") << int(Prober::Undecided);
    // Two bytes are too few for the facade's own mark check, so Found comes from the engine here
    // and goes through the mapping of engine states that this table is about.
    QTest::newRow("japanese-two-byte-utf-16-mark-found")
        << int(Prober::Japanese) << QByteArray("\xFE\xFF") << int(Prober::Found);
    QTest::newRow("japanese-invalid-everywhere-rejected")
        << int(Prober::Japanese) << QByteArray("\xFF\xFF\xFF") << int(Prober::Rejected);
    QTest::newRow("japanese-shift-jis-undecided")
        << int(Prober::Japanese) << heldOut("ja.Shift_JIS.txt") << int(Prober::Undecided);
}

void TestTevEncodingProber::stateMapping()
{
    QFETCH(int, proberType);
    QFETCH(QByteArray, chunk);
    QFETCH(int, expected);
    Prober prober {Prober::ProberType(proberType)};
    // Checks the value feed() returns and then state(), as a caller may rely on either.
    QCOMPARE(int(prober.feed(chunk)), expected);
    QCOMPARE(int(prober.state()), expected);
}

void TestTevEncodingProber::negativeLengthIsEmptyChunk_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<int>("length");
    // As an unsigned 32-bit number -1 is 4294967295 and INT_MIN is 2147483648, so a length handed
    // on unchecked would make an engine read far past the buffer. INT_MIN also has no positive
    // counterpart in an int.
    for (Prober::ProberType type :
         {Prober::Universal, Prober::Unicode, Prober::Cyrillic, Prober::Japanese, Prober::Korean})
        for (int length : {-1, INT_MIN})
            QTest::addRow("%s-%d", qPrintable(Prober::nameForProberType(type)), length)
                << int(type) << length;
}

// Like an empty chunk, a negative length spends the mark check and reaches
// the engine as no bytes (which the Unicode engine rejects).
void TestTevEncodingProber::negativeLengthIsEmptyChunk()
{
    QFETCH(int, proberType);
    QFETCH(int, length);
    const auto type = Prober::ProberType(proberType);
    // The buffer starts with a complete mark and goes on with Japanese text. If a negative length
    // were taken as an invitation to read the buffer, the first feed would answer Found.
    const QByteArray text = markText + heldOut("ja.EUC-JP.txt");
    Prober negative(type);
    Prober empty(type);
    QCOMPARE(negative.feed(text.constData(), length), empty.feed(text.constData(), 0));
    COMPARE_READINGS(readingOf(negative), readingOf(empty), QStringLiteral("first chunk"));
    // With no bytes to read the pointer is not to be used, so null is allowed with a negative
    // length as well as with zero.
    QCOMPARE(negative.feed(nullptr, length), empty.feed(nullptr, 0));
    // The check for a mark was spent by the first call, so the mark at the front of the text is
    // not recognised now. Both detectors must still agree on what follows.
    QCOMPARE(negative.feed(text), empty.feed(text));
    COMPARE_READINGS(readingOf(negative), readingOf(empty), QStringLiteral("then text"));
}

void TestTevEncodingProber::displayNames_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QString>("name"); // null: none
    const struct {
        int type;
        const char *name;
    } rows[] = {
        {Prober::Disabled, "Disabled"},
        {Prober::Universal, "Universal"},
        {Prober::Arabic, "Arabic"},
        {Prober::Baltic, "Baltic"},
        {Prober::CentralEuropean, "Central European"},
        {Prober::ChineseSimplified, "Chinese Simplified"},
        {Prober::ChineseTraditional, "Chinese Traditional"},
        {Prober::Cyrillic, "Cyrillic"},
        {Prober::Greek, "Greek"},
        {Prober::Hebrew, "Hebrew"},
        {Prober::Japanese, "Japanese"},
        {Prober::Korean, "Korean"},
        {Prober::Reserved12, nullptr},
        {Prober::Reserved13, nullptr},
        {Prober::Reserved14, nullptr},
        {Prober::Thai, "Thai"},
        {Prober::Turkish, "Turkish"},
        {Prober::Unicode, "Unicode"},
        {Prober::WesternEuropean, "Western European"},
        {19, nullptr},
        {25, nullptr},
        {-1, nullptr},
    };
    // The label joins the name and the number, because several rows have no name and would
    // otherwise share the label none. QString::fromLatin1() turns a null pointer into a null
    // string, which is how such a row says that no name is expected.
    for (const auto &row : rows)
        QTest::addRow("%s-%d", row.name ? row.name : "none", row.type)
            << row.type << QString::fromLatin1(row.name);
}

// Untranslated, each name maps back to its group.
void TestTevEncodingProber::displayNames()
{
    QFETCH(int, proberType);
    QFETCH(QString, name);
    const QString actual = Prober::nameForProberType(Prober::ProberType(proberType));
    QCOMPARE(actual, name);
    // QCOMPARE treats a null and an empty QString as equal, so the comparison above would accept
    // an empty name where none is expected.
    QCOMPARE(actual.isNull(), name.isNull());
    if (!name.isNull())
        QCOMPARE(int(Prober::proberTypeForName(name)), proberType);
}

void TestTevEncodingProber::proberTypeForName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    // Universal is the answer to any name that is not found. A caller cannot tell a wrong name
    // from the name Universal by the result.
    QTest::newRow("null") << QString() << int(Prober::Universal);
    QTest::newRow("empty") << QStringLiteral("") << int(Prober::Universal);
    QTest::newRow("western-european")
        << QStringLiteral("Western European") << int(Prober::WesternEuropean);
    // The lookup is exact: a different case, a trailing space, or the enumerator's spelling
    // without the space between the words is an unknown name.
    QTest::newRow("lower-case") << QStringLiteral("western european") << int(Prober::Universal);
    QTest::newRow("trailing-space") << QStringLiteral("Greek ") << int(Prober::Universal);
    QTest::newRow("unknown") << QStringLiteral("Klingon") << int(Prober::Universal);
    QTest::newRow("enumerator-name")
        << QStringLiteral("ChineseSimplified") << int(Prober::Universal);
}

void TestTevEncodingProber::proberTypeForName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(int(Prober::proberTypeForName(name)), expected);
}

// Both directions follow the installed translation; where two translations
// coincide the earlier group in the lookup order wins.
void TestTevEncodingProber::namesFollowTranslator()
{
    {
        BracketTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Declared after the translator and therefore destroyed before it, so the application
        // never holds a pointer to a translator that is gone. It also runs when a failed check
        // returns early from the test.
        const auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

        // Walks through the enumeration by number, from 0 up to WesternEuropean as the last value.
        // A group added behind that one is not covered until the bound is moved.
        for (int t = 0; t <= Prober::WesternEuropean; ++t) {
            const auto type = Prober::ProberType(t);
            const QString name = Prober::nameForProberType(type);
            if (type >= Prober::Reserved12 && type <= Prober::Reserved14) {
                QVERIFY(name.isNull());
                continue;
            }
            QVERIFY2(name.startsWith(QLatin1Char('[')) || name == QLatin1String("Chinesisch"),
                     qPrintable(name));
            // Both Chinese groups are called Chinesisch here, and ChineseTraditional comes first
            // in the lookup, so ChineseSimplified does not map back to itself. This is the one
            // group whose name makes no round trip under this translator.
            QCOMPARE(Prober::proberTypeForName(name),
                     type == Prober::ChineseSimplified ? Prober::ChineseTraditional : type);
        }
        QCOMPARE(Prober::nameForProberType(Prober::WesternEuropean),
                 QStringLiteral("[Western European]"));
        // While a translation is installed the untranslated name is unknown and gives the default,
        // Universal.
        QCOMPARE(Prober::proberTypeForName(QStringLiteral("Western European")), Prober::Universal);
        QCOMPARE(Prober::proberTypeForName(QStringLiteral("[Disabled]")), Prober::Disabled);
    }
    // The translator was removed when the block ended, so the source name works again. This shows
    // that names are looked up on each call and not kept from an earlier language.
    QCOMPARE(Prober::proberTypeForName(QStringLiteral("Western European")),
             Prober::WesternEuropean);
}

void TestTevEncodingProber::detectIsOneFeed_data()
{
    QTest::addColumn<int>("proberType");
    for (Prober::ProberType type : queryGroups)
        QTest::newRow(qPrintable(groupName(type))) << int(type);
    QTest::newRow("out-of-range-25") << 25;
}

// detect() reads as a prober fed the buffer in one chunk, for every field.
void TestTevEncodingProber::detectIsOneFeed()
{
    QFETCH(int, proberType);
    const auto type = Prober::ProberType(proberType);
    QList<QPair<QString, QByteArray>> texts = fixtures();
    texts << qMakePair(QStringLiteral("empty"), QByteArray())
          << qMakePair(QStringLiteral("mark"), markText)
          << qMakePair(QStringLiteral("utf-16le-without-mark"),
                       utf16Le(QStringLiteral("Plain words, and more of them.")));
    for (const auto &text : texts) {
        Prober prober(type);
        prober.feed(text.second);
        // The values are given in the order of the members of Result. For encoding, confidence,
        // state and language there are getters to compare with; what decided is taken from
        // result(), so for that field the check is that detect() and result() agree.
        const Prober::Result expected {prober.encoding(), prober.confidence(), prober.state(),
                                       prober.result().decidedBy, prober.language()};
        const Prober::Result r = Prober::detect(text.second, type);
        QVERIFY2(r.encoding == expected.encoding && r.confidence == expected.confidence
                     && r.state == expected.state && r.decidedBy == expected.decidedBy
                     && r.language == expected.language,
                 qPrintable(text.first));
        // Asks a second time after the getters and the first result() have run, to show that
        // asking for a result does not change the next one.
        const Prober::Result again = prober.result();
        QVERIFY2(again.encoding == r.encoding && again.confidence == r.confidence
                     && again.language == r.language,
                 qPrintable(text.first));
    }
}

void TestTevEncodingProber::decidedBy_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("decider");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<float>("confidence");
    QTest::addColumn<int>("state");
    using D = Prober::Decider;
    const QByteArray koi8r = heldOut("ru.KOI8-R.txt");
    const QByteArray utf16 = utf16Le(QStringLiteral("Plain words, and more of them."));

    QTest::newRow("utf-8-mark") << int(Prober::Universal) << QByteArray("\xEF\xBB\xBFHi")
                                << int(D::ByteOrderMark) << QByteArray("UTF-8") << 1.0f
                                << int(Prober::Found);
    // A mark is recognised in a group that cannot produce this encoding on its own, so the group
    // limits the engine's answers but not those of the mark check.
    QTest::newRow("ucs-4-2143-mark-in-cyrillic")
        << int(Prober::Cyrillic) << QByteArray("\x00\x00\xFF\xFE", 4) << int(D::ByteOrderMark)
        << QByteArray("UCS-4-2143") << 1.0f << int(Prober::Found);
    QTest::newRow("utf-16le-without-mark")
        << int(Prober::Universal) << utf16 << int(D::UnmarkedUnicode) << QByteArray("UTF-16LE")
        << 0.99f << int(Prober::Found);
    QTest::newRow("utf-32be-without-mark-in-japanese")
        << int(Prober::Japanese) << utf32(QStringLiteral("Plain words."), true)
        << int(D::UnmarkedUnicode) << QByteArray("UTF-32BE") << 0.99f << int(Prober::Found);
    QTest::newRow("koi8-r") << int(Prober::Universal) << koi8r << int(D::Engine)
                            << QByteArray("KOI8-R") << 0.99f << int(Prober::Undecided);
    QTest::newRow("iso-2022-jp") << int(Prober::Universal) << QByteArray("ab\x1b$B$3$s\x1b(B")
                                 << int(D::Engine) << QByteArray("ISO-2022-JP") << 0.99f
                                 << int(Prober::Found);
    QTest::newRow("ascii") << int(Prober::Universal) << QByteArray("plain text") << int(D::Engine)
                           << QByteArray("UTF-8") << 0.99f << int(Prober::Undecided);
    // With no data the confidence is 0.2, lower than the 0.99 for plain ASCII although both name
    // UTF-8. The confidence is what lets a caller tell the two apart.
    QTest::newRow("empty") << int(Prober::Universal) << QByteArray() << int(D::Engine)
                           << QByteArray("UTF-8") << 0.2f << int(Prober::Undecided);
    QTest::newRow("unicode-rejects-invalid-utf-8")
        << int(Prober::Unicode) << QByteArray("ab\xFF") << int(D::Engine) << QByteArray("UTF-8")
        << 0.0f << int(Prober::Rejected);
    // The mark is not examined in this group. Engine is also what is reported when no engine ran,
    // so that value alone does not mean that the data was looked at; the confidence of 0 does
    // tell.
    QTest::newRow("disabled-sees-no-mark") << int(Prober::Disabled) << markText << int(D::Engine)
                                           << QByteArray("UTF-8") << 0.0f << int(Prober::Undecided);
}

void TestTevEncodingProber::decidedBy()
{
    QFETCH(int, proberType);
    QFETCH(QByteArray, data);
    QFETCH(int, decider);
    QFETCH(QByteArray, encoding);
    QFETCH(float, confidence);
    QFETCH(int, state);
    const Prober::Result r = Prober::detect(data, Prober::ProberType(proberType));
    QCOMPARE(int(r.decidedBy), decider);
    // byteOrderMark() is true for a real mark alone. UTF-16 recognised without one must give
    // false, since there are no mark bytes to skip.
    QCOMPARE(r.byteOrderMark(), decider == int(Prober::Decider::ByteOrderMark));
    QCOMPARE(r.encoding, encoding);
    // QCOMPARE allows floats a small relative difference. Next to zero that allowance is itself
    // zero, so the rows with 0.0 require exactly 0.
    QCOMPARE(r.confidence, confidence);
    QCOMPARE(int(r.state), state);
}

// What decided goes with the answer: reset() and setProberType() forget a
// mark, and the engine decides again.
void TestTevEncodingProber::deciderForgottenOnReset()
{
    Prober prober(Prober::Universal);
    prober.feed(markText);
    QCOMPARE(prober.result().decidedBy, Prober::Decider::ByteOrderMark);
    // The detector reports Engine as soon as the mark is forgotten, before the next chunk arrives.
    prober.reset();
    QCOMPARE(prober.result().decidedBy, Prober::Decider::Engine);
    prober.feed(heldOut("ru.KOI8-R.txt"));
    QCOMPARE(prober.result().decidedBy, Prober::Decider::Engine);
    QCOMPARE(prober.result().encoding, QByteArray("KOI8-R"));

    // setProberType() is needed here rather than reset(), because it alone arms the check for
    // UTF-16 without a mark that the next feed depends on.
    prober.setProberType(Prober::Universal);
    prober.feed(utf16Le(QStringLiteral("Plain words, and more of them.")));
    QCOMPARE(prober.result().decidedBy, Prober::Decider::UnmarkedUnicode);
    prober.setProberType(Prober::Cyrillic);
    QCOMPARE(prober.result().decidedBy, Prober::Decider::Engine);
}

// A model added without a language would leave language() silently empty.
// The codes are those of the held-out files, which name Norwegian "nb".
void TestTevEncodingProber::everyModelHasLanguage()
{
    QSet<QString> codes;
    for (const SingleByteModel *model : everySingleByteModel()) {
        const char *code = languageOfModel(model);
        // languageOfModel() returns a null pointer for a model without a language. The message
        // then names the model's encoding, the best hint at which entry lacks its language.
        QVERIFY2(code, model->modelEncoding);
        QVERIFY2(QFile::exists(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + QLatin1String(code)
                               + QStringLiteral(".txt")),
                 code);
        codes.insert(QLatin1String(code));
    }
    // Models may share a language, so the set counts distinct codes, not models. The total must be
    // the number of counted languages plus four, so a change to the languages of the remaining
    // models needs this number adjusted as well.
    QCOMPARE(codes.size(), 4 + int(countedLanguages.size()));
    QVERIFY(!languageOfModel(nullptr));
}

void TestTevEncodingProber::language_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("encoding"); // the answer the language goes with
    const QString ja = QString::fromUtf8(heldOut("ja.txt"));
    const QString zhHans = QString::fromUtf8(heldOut("zh-cn.txt"));
    const QString ko = QString::fromUtf8(heldOut("ko.txt"));
    // Used twice below: as it stands, in reading order, and reversed, in visual order. The two
    // must be named as different encodings with the same language.
    const QByteArray hebrew = heldOut("he.windows-1255.txt");
    // Each row gives the language together with the encoding it goes with. The rows with an empty
    // language come last; they cover answers that say nothing about a language, such as Unicode,
    // plain ASCII, no data, a tie between languages, and a group in which each model was excluded.
    const struct {
        const char *name;
        int type;
        QByteArray data;
        const char *language;
        const char *encoding;
    } rows[] = {
        {"koi8-r/universal", Prober::Universal, heldOut("ru.KOI8-R.txt"), "ru", "KOI8-R"},
        {"koi8-r/cyrillic", Prober::Cyrillic, heldOut("ru.KOI8-R.txt"), "ru", "KOI8-R"},
        {"bulgarian/cyrillic", Prober::Cyrillic, heldOut("bg.windows-1251.txt"), "bg",
         "windows-1251"},
        {"greek/greek", Prober::Greek, heldOut("el.ISO-8859-7.txt"), "el", "ISO-8859-7"},
        {"hebrew-logical/hebrew", Prober::Hebrew, hebrew, "he", "windows-1255"},
        {"hebrew-visual/universal", Prober::Universal, reversed(hebrew), "he", "ISO-8859-8"},
        {"german/western-european", Prober::WesternEuropean, heldOut("de.windows-1252.txt"), "de",
         "windows-1252"},
        {"vietnamese/universal", Prober::Universal, heldOut("vi.windows-1258.txt"), "vi",
         "windows-1258"},
        {"thai/thai", Prober::Thai, heldOut("th.TIS-620.txt"), "th", "TIS-620"},
        {"shift-jis/japanese", Prober::Japanese, heldOut("ja.Shift_JIS.txt"), "ja", "Shift_JIS"},
        {"euc-jp/universal", Prober::Universal, heldOut("ja.EUC-JP.txt"), "ja", "EUC-JP"},
        {"iso-2022-jp/universal", Prober::Universal, encoded("ISO-2022-JP", ja), "ja",
         "ISO-2022-JP"},
        {"gb18030/universal", Prober::Universal, heldOut("zh-cn.gb18030.txt"), "zh-Hans",
         "gb18030"},
        {"hz/universal", Prober::Universal, encoded("HZ-GB-2312", zhHans), "zh-Hans", "HZ-GB-2312"},
        {"big5/chinese-traditional", Prober::ChineseTraditional, heldOut("zh-tw.Big5.txt"),
         "zh-Hant", "Big5"},
        {"iso-2022-cn/universal", Prober::Universal, encoded("ISO-2022-CN", zhHans), "zh",
         "ISO-2022-CN"},
        {"euc-kr/korean", Prober::Korean, heldOut("ko.EUC-KR.txt"), "ko", "EUC-KR"},
        {"iso-2022-kr/universal", Prober::Universal, encoded("ISO-2022-KR", ko), "ko",
         "ISO-2022-KR"},

        {"utf-8/universal", Prober::Universal, heldOut("ru.txt"), "", "UTF-8"},
        {"utf-8/cyrillic", Prober::Cyrillic, heldOut("ru.txt"), "", "UTF-8"},
        {"mark", Prober::Cyrillic, QByteArray("\xEF\xBB\xBF") + heldOut("ru.txt"), "", "UTF-8"},
        {"utf-16le-without-mark", Prober::Universal, utf16Le(QString::fromUtf8(heldOut("ru.txt"))),
         "", "UTF-16LE"},
        {"ascii/universal", Prober::Universal, "plain text", "", "UTF-8"},
        // A group's first model answers 7-bit text at 0.01: a default, not
        // evidence, even where every model is of one language.
        {"ascii/western-european", Prober::WesternEuropean, "plain text", "", "windows-1252"},
        {"ascii/greek", Prober::Greek, "plain text", "", "ISO-8859-7"},
        {"no-data/japanese", Prober::Japanese, QByteArray(), "", "Shift_JIS"},
        // A lone high-byte word gives the models no pair: the Latin-1
        // prober answers.
        {"latin-1-prober/universal", Prober::Universal,
         encoded("windows-1252", QString::fromUtf8("Questa è una prova del sistema")), "",
         "windows-1252"},
        // Macedonian, Serbian and Russian read this windows-1251 alike.
        {"tie-between-languages/cyrillic", Prober::Cyrillic, heldOut("mk.windows-1251.txt"), "",
         "windows-1251"},
        // Every Greek model excluded: the group still names its first.
        {"rejected/greek", Prober::Greek, heldOutFile("ru.KOI8-R.txt"), "", "ISO-8859-7"},
        {"disabled", Prober::Disabled, heldOut("ru.KOI8-R.txt"), "", "UTF-8"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.type << row.data << QString::fromLatin1(row.language)
                                << QByteArray(row.encoding);
}

void TestTevEncodingProber::language()
{
    QFETCH(int, proberType);
    QFETCH(QByteArray, data);
    QFETCH(QString, language);
    QFETCH(QByteArray, encoding);
    Prober prober {Prober::ProberType(proberType)};
    prober.feed(data);
    // The encoding is checked first. If detection itself goes wrong, the failure says so, and is
    // not reported as a wrong language.
    QCOMPARE(prober.encoding(), encoding);
    QCOMPARE(prober.language(), language);
    QCOMPARE(prober.result().language, language);
    // The language has to agree in the three places a caller can read it from. constFirst()
    // requires a list that is not empty; an answer is expected there even when the group has
    // rejected the text or runs no engine.
    QCOMPARE(prober.candidates().constFirst().language, language);
}

void TestTevEncodingProber::queriesLeaveAnswerAlone_data()
{
    QTest::addColumn<int>("proberType");
    for (Prober::ProberType type : queryGroups)
        QTest::newRow(qPrintable(groupName(type))) << int(type);
}

// A group names the leader its last confidence() found, and candidates(),
// language() and result() ask every child: afterwards encoding() and
// confidence() must read as if they had not been called, also while a
// leader is stale (encoding() read after one chunk, more chunks fed).
void TestTevEncodingProber::queriesLeaveAnswerAlone()
{
    QFETCH(int, proberType);
    const auto type = Prober::ProberType(proberType);
    for (const auto &fixture : fixtures()) {
        const QByteArray &text = fixture.second;
        Prober plain(type);
        Prober asked(type);
        // Cuts the text into at most three chunks of size / 3 + 1 bytes: 26 bytes give chunks of
        // 9, 9 and 8. The added 1 keeps the step above zero for texts of one or two bytes, where
        // the loop would otherwise not end. The cuts may fall inside a character.
        for (int at = 0, step = 0; at < text.size(); at += text.size() / 3 + 1, ++step) {
            const QByteArray chunk = text.mid(at, text.size() / 3 + 1);
            plain.feed(chunk);
            asked.feed(chunk);
            const QString where = QStringLiteral("%1, chunk %2").arg(fixture.first).arg(step);
            if (step == 0) {
                // Both detectors are asked for the encoding after the first chunk, so that both
                // remember a leader. The chunks that follow can then make that leader out of date,
                // which is the state the queries below must not disturb.
                plain.encoding();
                asked.encoding();
                continue;
            }
            // These calls are made on one detector alone; the other serves as the reference. Their
            // results are not needed, just their possible side effects on the readings that
            // follow.
            asked.candidates();
            asked.language();
            asked.result();
            const Reading expected = readingOf(plain);
            const Reading actual = readingOf(asked);
            COMPARE_READINGS(actual, expected, where);
        }
    }
}

void TestTevEncodingProber::candidates_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArrayList>("encodings"); // the first ones offered
    QTest::addColumn<QStringList>("languages"); // theirs
    QTest::addColumn<bool>("only"); // nothing else is offered

    const QByteArray utf16 = utf16Le(QStringLiteral("Plain words, and more of them."));
    // In the first rows just the start of the list is fixed: the expected encodings, in order,
    // with their languages at the same positions. The last column is false there, so further
    // candidates may follow and a new model further down the ranking does not break the row.
    QTest::newRow("look-alike-second/universal")
        << int(Prober::Universal) << heldOut("ru.windows-1251.txt")
        << QByteArrayList {"windows-1251", "x-mac-cyrillic"} << QStringList {"ru", "ru"} << false;
    QTest::newRow("look-alike-second/cyrillic")
        << int(Prober::Cyrillic) << heldOut("ru.x-mac-cyrillic.txt")
        << QByteArrayList {"x-mac-cyrillic", "windows-1251"} << QStringList {"ru", "ru"} << false;
    QTest::newRow("koi8-u-after-koi8-r")
        << int(Prober::Cyrillic) << heldOut("ru.KOI8-R.txt") << QByteArrayList {"KOI8-R", "KOI8-U"}
        << QStringList {"ru", "uk"} << false;
    QTest::newRow("multi-byte-languages/korean")
        << int(Prober::Korean) << heldOut("ja.EUC-JP.txt")
        << QByteArrayList {"EUC-JP", "Big5", "gb18030"} << QStringList {"ja", "zh-Hant", "zh-Hans"}
        << true;
    QTest::newRow("german-in-three-encodings")
        << int(Prober::WesternEuropean) << heldOut("de.windows-1252.txt")
        << QByteArrayList {"windows-1252", "ISO-8859-15", "IBM850"}
        << QStringList {"de", "de", "de"} << false;
    // An answer from a mark stands alone: no alternatives are offered beside it. The same goes for
    // the other rows marked as complete that end in a single encoding, such as those for an escape
    // sequence, plain ASCII and a rejection.
    QTest::newRow("mark-only") << int(Prober::Universal) << markText << QByteArrayList {"UTF-16BE"}
                               << QStringList {""} << true;
    QTest::newRow("utf-16-without-mark-only")
        << int(Prober::Cyrillic) << utf16 << QByteArrayList {"UTF-16LE"} << QStringList {""}
        << true;
    QTest::newRow("escape-sequence-only")
        << int(Prober::Universal) << QByteArray("ab\x1b$B$3$s\x1b(B")
        << QByteArrayList {"ISO-2022-JP"} << QStringList {"ja"} << true;
    QTest::newRow("ascii-only") << int(Prober::Universal) << QByteArray("plain text")
                                << QByteArrayList {"UTF-8"} << QStringList {""} << true;
    QTest::newRow("rejected-only") << int(Prober::Unicode) << QByteArray("ab\xFF")
                                   << QByteArrayList {"UTF-8"} << QStringList {""} << true;
    QTest::newRow("every-multi-byte-prober-excluded")
        << int(Prober::Korean) << heldOut("ru.KOI8-R.txt") << QByteArrayList {"UTF-8"}
        << QStringList {""} << true;
    QTest::newRow("no-data-only") << int(Prober::Japanese) << QByteArray()
                                  << QByteArrayList {"Shift_JIS"} << QStringList {""} << true;
    QTest::newRow("disabled-only") << int(Prober::Disabled) << heldOut("ru.KOI8-R.txt")
                                   << QByteArrayList {"UTF-8"} << QStringList {""} << true;
}

void TestTevEncodingProber::candidates()
{
    QFETCH(int, proberType);
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, encodings);
    QFETCH(QStringList, languages);
    QFETCH(bool, only);
    Prober prober {Prober::ProberType(proberType)};
    prober.feed(data);
    const QList<Prober::Candidate> list = prober.candidates();
    const QString all = candidatesText(list);
    // Must come before the loop, which reads as many entries as the row has encodings and would
    // otherwise go past the end of a shorter list.
    QVERIFY2(list.size() >= encodings.size(), qPrintable(all));
    if (only)
        QVERIFY2(list.size() == encodings.size(), qPrintable(all));
    for (int i = 0; i < encodings.size(); ++i) {
        QVERIFY2(list.at(i).encoding == encodings.at(i), qPrintable(all));
        QVERIFY2(list.at(i).language == languages.at(i), qPrintable(all));
    }
}

void TestTevEncodingProber::candidatesAreRankedOnce_data()
{
    // Uses the same groups as queriesLeaveAnswerAlone(), so a group added to queryGroups is
    // covered by both tests.
    queriesLeaveAnswerAlone_data();
}

// The answer first, as encoding(), confidence() and language() give it;
// then each name once, by confidence, every one above 0.01.
void TestTevEncodingProber::candidatesAreRankedOnce()
{
    QFETCH(int, proberType);
    const auto type = Prober::ProberType(proberType);
    for (const auto &fixture : fixtures()) {
        Prober prober(type);
        prober.feed(fixture.second);
        const QList<Prober::Candidate> list = prober.candidates();
        const QString all = fixture.first + QLatin1String(": ") + candidatesText(list);
        QVERIFY2(!list.isEmpty(), qPrintable(all));
        QVERIFY2(list.constFirst().encoding == prober.encoding()
                     && list.constFirst().confidence == prober.confidence()
                     && list.constFirst().language == prober.language(),
                 qPrintable(all));
        QSet<QByteArray> names;
        for (int i = 0; i < list.size(); ++i) {
            QVERIFY2(!names.contains(list.at(i).encoding), qPrintable(all));
            names.insert(list.at(i).encoding);
            // Holds for these fixtures, none of which starts with a byte-order mark; a caller can
            // pass each name offered for them to Qt.
            QVERIFY2(QTextCodec::codecForName(list.at(i).encoding), qPrintable(all));
            // The answer itself is exempt from the threshold. A group may have to answer with its
            // default at 0.01 or lower, and the answer is offered even then.
            if (i == 0)
                continue;
            QVERIFY2(list.at(i).confidence > 0.01f, qPrintable(all));
            // The order is checked from the third entry on. The first entry leads because it is
            // the answer, so the second is not compared with its confidence.
            if (i > 1)
                QVERIFY2(list.at(i).confidence <= list.at(i - 1).confidence, qPrintable(all));
        }
    }
}

void TestTevEncodingProber::candidatesKeepBestChild_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<Engine>("engine");
    QTest::newRow("cyrillic") << int(Prober::Cyrillic) << Engine::SingleByte;
    QTest::newRow("western-european") << int(Prober::WesternEuropean) << Engine::SingleByte;
    QTest::newRow("every-single-byte-model") << int(Prober::Reserved12) << Engine::SingleByte;
    QTest::newRow("korean") << int(Prober::Korean) << Engine::MultiByte;
    QTest::newRow("japanese") << int(Prober::Japanese) << Engine::Japanese;
}

// A bare group fed the same text is the oracle: each encoding that one of
// its children offers above 0.01, and has not been excluded, appears once,
// with the best such child's confidence.
void TestTevEncodingProber::candidatesKeepBestChild()
{
    QFETCH(int, proberType);
    QFETCH(Engine, engine);
    const auto type = Prober::ProberType(proberType);
    for (const auto &fixture : fixtures()) {
        const auto bare = makeEngine(engine, type);
        feed(*bare, fixture.second);
        // The cast is not checked at run time, so the rows may name just those engines that are
        // group probers. The pointer is a second view of the engine; ownership stays with bare.
        auto *group = static_cast<GroupProber *>(bare.get());
        std::map<QByteArray, float> best;
        for (int i = 0; i < group->childCount(); ++i) {
            nsCharSetProber *child = group->child(i);
            const float c = child->confidence();
            // Leaves out children the group has switched off, those that have excluded themselves,
            // and those at or below 0.01. The confidence is read before the state is tested, so
            // each child is asked, whether it counts or not.
            if (!group->isEnabled(i) || child->state() == ProbeState::Excluded || c <= 0.01f)
                continue;
            // A new entry starts at 0, below any confidence that gets this far. Where several
            // models share an encoding name the larger value stays: 0.40 followed by 0.55 leaves
            // 0.55, and so does the reverse order.
            float &kept = best[QByteArray(child->encoding())];
            kept = std::max(kept, c);
        }
        Prober prober(type);
        prober.feed(fixture.second);
        const QList<Prober::Candidate> list = prober.candidates();
        const QString all = fixture.first + QLatin1String(": ") + candidatesText(list);
        // The first candidate is the answer and follows its own rules, so its name is taken out of
        // the expected set. Erasing a name that is not there does nothing, which covers an answer
        // that did not pass the threshold.
        best.erase(list.constFirst().encoding);
        // With the counts equal, and each further candidate found in the map below, nothing can be
        // missing unless a name is offered twice; candidatesAreRankedOnce() rules that out.
        QVERIFY2(int(best.size()) == list.size() - 1, qPrintable(all));
        for (int i = 1; i < list.size(); ++i) {
            const auto it = best.find(list.at(i).encoding);
            QVERIFY2(it != best.end() && it->second == list.at(i).confidence, qPrintable(all));
        }
    }
}

void TestTevEncodingProber::detectAndDecode_data()
{
    QTest::addColumn<int>("proberType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text"); // null: fails
    QTest::addColumn<QByteArray>("encoding");

    const QString russian = QString::fromUtf8(heldOut("ru.txt"));
    const QString japanese = QString::fromUtf8(heldOut("ja.txt"));
    const QString words = QStringLiteral("Plain words, and more of them.");
    // U+FFFD, which a decoder puts in place of bytes it cannot read. The rows for cut-off text
    // expect exactly one at the end.
    const QString fffd(QChar::ReplacementCharacter);
    const QByteArray sjis = heldOut("ja.Shift_JIS.txt");
    const QByteArray utf8Mark("\xEF\xBB\xBF");

    QTest::newRow("koi8-r") << int(Prober::Universal) << heldOut("ru.KOI8-R.txt") << russian
                            << QByteArray("KOI8-R");
    QTest::newRow("shift-jis") << int(Prober::Japanese) << sjis << japanese
                               << QByteArray("Shift_JIS");
    QTest::newRow("utf-8-mark-stripped")
        << int(Prober::Universal) << utf8Mark + russian.toUtf8() << russian << QByteArray("UTF-8");
    // One mark is removed and no more. The second is kept as the character U+FEFF in front of the
    // text.
    QTest::newRow("second-mark-is-text")
        << int(Prober::Universal) << utf8Mark + utf8Mark + QByteArray("Hi")
        << QString(QChar(0xFEFF)) + QStringLiteral("Hi") << QByteArray("UTF-8");
    // markText brings both the mark and the letter A, which is why the expected text starts with
    // an A that is not in the Russian paragraph.
    QTest::newRow("utf-16be-mark-stripped")
        << int(Prober::Cyrillic) << markText + utf16Be(russian) << QStringLiteral("A") + russian
        << QByteArray("UTF-16BE");
    QTest::newRow("utf-16le-mark-stripped")
        << int(Prober::Universal) << QByteArray("\xFF\xFE") + utf16Le(words) << words
        << QByteArray("UTF-16LE");
    QTest::newRow("utf-32le-mark-stripped")
        << int(Prober::Universal) << QByteArray("\xFF\xFE\x00\x00", 4) + utf32(japanese, false)
        << japanese << QByteArray("UTF-32LE");
    QTest::newRow("utf-32be-mark-stripped")
        << int(Prober::Universal) << QByteArray("\x00\x00\xFE\xFF", 4) + utf32(words, true) << words
        << QByteArray("UTF-32BE");
    QTest::newRow("utf-16le-without-mark")
        << int(Prober::Universal) << utf16Le(russian) << russian << QByteArray("UTF-16LE");
    QTest::newRow("ascii") << int(Prober::Universal) << words.toLatin1() << words
                           << QByteArray("UTF-8");
    // A null string is the sign of failure, so empty input must give a string that is empty but
    // not null.
    QTest::newRow("empty-is-not-null")
        << int(Prober::Universal) << QByteArray() << QStringLiteral("") << QByteArray("UTF-8");
    // No engine ran, so the state is Undecided and not Rejected, and decoding as UTF-8 goes ahead
    // with a replacement for the bad byte. The literal is split because c and d are hex digits and
    // would become part of the escape.
    QTest::newRow("invalid-utf-8-without-engine")
        << int(Prober::Disabled)
        << QByteArray("ab\xFF"
                      "cd")
        << QStringLiteral("ab") + fffd + QStringLiteral("cd") << QByteArray("UTF-8");
    // Cut-off characters at the end: Qt's UTF codecs hold them back, the
    // multi-byte ones drop them.
    QTest::newRow("utf-8-cut-off") << int(Prober::Unicode) << russian.toUtf8() + "\xD0"
                                   << russian + fffd << QByteArray("UTF-8");
    // The single byte left over is not dropped silently: it becomes one replacement character, so
    // a reader can see that the data was cut.
    QTest::newRow("utf-16le-odd-byte")
        << int(Prober::Universal) << utf16Le(words) + 'x' << words + fffd << QByteArray("UTF-16LE");
    QTest::newRow("shift-jis-cut-off")
        << int(Prober::Japanese) << sjis + "\x82" << japanese + fffd << QByteArray("Shift_JIS");
    QTest::newRow("euc-kr-cut-off")
        << int(Prober::Korean) << heldOut("ko.EUC-KR.txt") + "\xB0"
        << QString::fromUtf8(heldOut("ko.txt")) + fffd << QByteArray("EUC-KR");

    // The same kind of bytes as in the row without an engine, but here the engine has rejected
    // them, and that makes the decoding fail. The encoding is still reported.
    QTest::newRow("rejected") << int(Prober::Unicode) << QByteArray("ab\xFF") << QString()
                              << QByteArray("UTF-8");
    // The detection succeeds with a mark, yet there is no codec to decode with, so the text is
    // null while the encoding is reported.
    QTest::newRow("ucs-4-2143-has-no-codec")
        << int(Prober::Universal) << QByteArray("\x00\x00\xFF\xFE\x00\x00\x41\x00", 8) << QString()
        << QByteArray("UCS-4-2143");
}

void TestTevEncodingProber::detectAndDecode()
{
    QFETCH(int, proberType);
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    // Both outputs start with a value that no row expects. They must be written in every case: the
    // encoding also on failure, and the reason set to empty on success.
    QByteArray used = "unset";
    QString why = QStringLiteral("unset");
    const QString decoded
        = Prober::detectAndDecode(data, Prober::ProberType(proberType), &used, &why);
    QCOMPARE(used, encoding);
    // Needed beside the comparison below, since QCOMPARE takes null and empty as equal and could
    // not tell a failure from empty text.
    QCOMPARE(decoded.isNull(), text.isNull());
    QCOMPARE(decoded, text);
    QCOMPARE(why.isEmpty(), !text.isNull());
    // Without the two pointers the text must be the same, so both outputs are optional.
    QCOMPARE(Prober::detectAndDecode(data, Prober::ProberType(proberType)), text);
}

// On whole text in the encoding it names, the decoded text is Qt's codec's.
void TestTevEncodingProber::detectAndDecodeReadsAsQt()
{
    for (Prober::ProberType type : queryGroups) {
        for (const auto &fixture : fixtures()) {
            QByteArray used;
            const QString decoded = Prober::detectAndDecode(fixture.second, type, &used);
            QCOMPARE(used, Prober::detect(fixture.second, type).encoding);
            // The fixtures have no byte-order mark, so there is no mark to strip and the codec's
            // plain conversion of the whole text is a fair reference.
            QTextCodec *codec = QTextCodec::codecForName(used);
            QVERIFY2(codec, used.constData());
            const QString where = fixture.first + QLatin1Char('/') + groupName(type);
            // A rejected text must give a null string even though a codec for the named encoding
            // exists and could produce something.
            if (Prober::detect(fixture.second, type).state == Prober::Rejected)
                QVERIFY2(decoded.isNull(), qPrintable(where));
            else
                QVERIFY2(decoded == codec->toUnicode(fixture.second), qPrintable(where));
        }
    }
}

// Creates a QCoreApplication without a GUI. An application object is needed, since
// namesFollowTranslator() installs a translator in it.
QTEST_GUILESS_MAIN(TestTevEncodingProber)
#include "tst_tevencodingprober.moc"
