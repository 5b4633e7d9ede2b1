// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// End to end: the exported detector on paragraphs held out of the corpora
// its tables were counted on (tests/data/heldout/, provenance in its
// README.md), each written in every encoding of its language. An answer is
// right when it names the paragraph's encoding or one that reads the same
// bytes as the same characters.
#include <palvo/tevencodingprober.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <algorithm>
#include <iterator>

namespace {

using Prober = TevEncodingProber;

// The group a caller who knows the language would pick; Universal serves
// the languages without one.
const QList<QPair<QString, Prober::ProberType>> languageGroups = {
    {QStringLiteral("ru"), Prober::Cyrillic},
    {QStringLiteral("bg"), Prober::Cyrillic},
    {QStringLiteral("el"), Prober::Greek},
    {QStringLiteral("he"), Prober::Hebrew},
    {QStringLiteral("ja"), Prober::Japanese},
    {QStringLiteral("zh-cn"), Prober::ChineseSimplified},
    {QStringLiteral("zh-tw"), Prober::ChineseTraditional},
    {QStringLiteral("ko"), Prober::Korean},
    {QStringLiteral("de"), Prober::WesternEuropean},
    {QStringLiteral("fr"), Prober::WesternEuropean},
    {QStringLiteral("es"), Prober::WesternEuropean},
    {QStringLiteral("pt"), Prober::WesternEuropean},
    {QStringLiteral("it"), Prober::WesternEuropean},
    {QStringLiteral("nl"), Prober::WesternEuropean},
    {QStringLiteral("da"), Prober::WesternEuropean},
    {QStringLiteral("sv"), Prober::WesternEuropean},
    {QStringLiteral("fi"), Prober::WesternEuropean},
    {QStringLiteral("nb"), Prober::WesternEuropean},
    {QStringLiteral("pl"), Prober::CentralEuropean},
    {QStringLiteral("cs"), Prober::CentralEuropean},
    {QStringLiteral("sk"), Prober::CentralEuropean},
    {QStringLiteral("hu"), Prober::CentralEuropean},
    {QStringLiteral("sl"), Prober::CentralEuropean},
    {QStringLiteral("hr"), Prober::CentralEuropean},
    {QStringLiteral("ro"), Prober::CentralEuropean},
    {QStringLiteral("lt"), Prober::Baltic},
    {QStringLiteral("lv"), Prober::Baltic},
    {QStringLiteral("et"), Prober::Baltic},
    {QStringLiteral("tr"), Prober::Turkish},
    {QStringLiteral("ar"), Prober::Arabic},
    {QStringLiteral("fa"), Prober::Arabic},
    {QStringLiteral("th"), Prober::Thai},
    {QStringLiteral("uk"), Prober::Cyrillic},
    {QStringLiteral("sr"), Prober::Cyrillic},
    {QStringLiteral("mk"), Prober::Cyrillic},
    {QStringLiteral("be"), Prober::Cyrillic},
    {QStringLiteral("vi"), Prober::Universal},
};

// The languages with held-out text.
const QStringList languages = [] {
    QStringList present;
    for (const auto &entry : languageGroups) {
        if (QFile::exists(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + entry.first
                          + QStringLiteral(".txt")))
            present << entry.first;
    }
    return present;
}();

// The languages the detector was first made with, German and French
// through the Universal detector's Latin-1 prober (which has no IBM850).
bool isFirstLanguage(const QString &language, const QString &encoding)
{
    static const QStringList made = {
        QStringLiteral("ru"),    QStringLiteral("bg"), QStringLiteral("el"),
        QStringLiteral("he"),    QStringLiteral("ja"), QStringLiteral("zh-cn"),
        QStringLiteral("zh-tw"), QStringLiteral("ko"),
    };
    if (language == QLatin1String("de") || language == QLatin1String("fr"))
        return encoding != QLatin1String("IBM850");
    return made.contains(language);
}

Prober::ProberType ownGroup(const QString &language)
{
    for (const auto &entry : languageGroups) {
        if (entry.first == language)
            return entry.second;
    }
    return Prober::Universal;
}

QString heldOutPath(const QString &name)
{
    return QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/") + name;
}

// One line a paragraph; an empty line where the encoding cannot write it.
QList<QByteArray> linesOf(const QString &name)
{
    QFile file(heldOutPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The encodings a language's paragraphs are written in, from the file names.
QStringList encodingsOf(const QString &language)
{
    QStringList encodings;
    const QStringList files
        = QDir(heldOutPath(QString())).entryList({language + QStringLiteral(".*.txt")});
    for (const QString &file : files)
        encodings << file.mid(language.size() + 1).chopped(4);
    return encodings;
}

QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Visual Hebrew is the logical text with each line reversed.
QList<QByteArray> paragraphs(const QString &language, const QString &encoding, bool visual)
{
    QList<QByteArray> texts
        = linesOf(language + QLatin1Char('.') + encoding + QStringLiteral(".txt"));
    if (visual)
        std::transform(texts.begin(), texts.end(), texts.begin(), reversed);
    return texts;
}

QByteArray joined(const QList<QByteArray> &paragraphs)
{
    QByteArrayList written;
    for (const QByteArray &p : paragraphs)
        if (!p.isEmpty())
            written << p;
    return written.join('\n');
}

struct Reading {
    Prober::DetectionState state;
    QByteArray encoding;
    float confidence;
    bool operator==(const Reading &o) const
    {
        return state == o.state && encoding == o.encoding && confidence == o.confidence;
    }
    bool operator!=(const Reading &o) const { return !(*this == o); }
};

Reading detect(Prober &prober, Prober::ProberType group, const QByteArray &text,
               int chunkSize = INT_MAX)
{
    prober.setProberType(group);
    for (int at = 0; at < text.size();) {
        const int length = std::min(chunkSize, int(text.size()) - at);
        prober.feed(text.constData() + at, length);
        at += length;
    }
    return {prober.state(), prober.encoding(), prober.confidence()};
}

Reading detect(Prober::ProberType group, const QByteArray &text, int chunkSize = INT_MAX)
{
    Prober prober(Prober::Disabled);
    return detect(prober, group, text, chunkSize);
}

// What makes an answer right for a row of the tables below.
struct Judge {
    QByteArray encoding; // what the text is written in
    QByteArray expected; // the name a right answer gives
    QByteArray wrongOrder; // for Hebrew: the name of the other order

    bool isRight(const QByteArray &answer, const QByteArray &text) const
    {
        if (answer == wrongOrder)
            return false;
        if (answer == expected)
            return true;
        QTextCodec *theirs = QTextCodec::codecForName(answer);
        QTextCodec *ours = QTextCodec::codecForName(encoding);
        return theirs && ours && theirs->toUnicode(text) == ours->toUnicode(text);
    }
};

Judge judgeFor(const QString &language, const QString &encoding, bool visual)
{
    Judge judge {encoding.toLatin1(), encoding.toLatin1(), QByteArray()};
    if (language == QLatin1String("he")) {
        judge.expected = visual ? "ISO-8859-8" : "windows-1255";
        judge.wrongOrder = visual ? "windows-1255" : "ISO-8859-8";
    }
    return judge;
}

// Every language and encoding with Universal and with the language's own
// group; Hebrew also in visual order.
void addDetectionRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("visual");
    QTest::addColumn<int>("group");
    for (const QString &language : languages) {
        for (const QString &encoding : encodingsOf(language)) {
            QList<Prober::ProberType> groups = {Prober::Universal};
            if (ownGroup(language) != Prober::Universal)
                groups << ownGroup(language);
            for (bool visual : {false, true}) {
                if (visual && language != QLatin1String("he"))
                    continue;
                for (Prober::ProberType group : groups)
                    QTest::addRow("%s.%s%s/%s", qPrintable(language), qPrintable(encoding),
                                  visual ? "-visual" : "",
                                  qPrintable(Prober::nameForProberType(group)))
                        << language << encoding << visual << int(group);
            }
        }
    }
}

} // namespace

class TestDetection : public QObject
{
    Q_OBJECT
private slots:
    void heldOutTextIsComplete();
    void everyParagraph_data() { addDetectionRows(); }
    void everyParagraph();
    void wholeFileInChunks_data() { addDetectionRows(); }
    void wholeFileInChunks();
    void sameChunkingSameAnswer_data() { addDetectionRows(); }
    void sameChunkingSameAnswer();
    void unicodeWithoutMark_data();
    void unicodeWithoutMark();
    void longUtf8InLargeChunks();
    void noFalseUnicode();
    void germanGreetingIsUtf8();
    void iso2022CnIsIdentified();
    void languageOfParagraphs_data();
    void languageOfParagraphs();
};

// Guards the oracle: every language has text, and Qt's codec of each file
// reads it as the UTF-8 original, so that comparing decoded text is fair.
void TestDetection::heldOutTextIsComplete()
{
    for (const QString &language : languages) {
        const QList<QByteArray> originals = linesOf(language + QStringLiteral(".txt"));
        QVERIFY2(!originals.isEmpty(), qPrintable(language));
        const QStringList encodings = encodingsOf(language);
        QVERIFY2(!encodings.isEmpty(), qPrintable(language));
        for (const QString &encoding : encodings) {
            QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
            QVERIFY2(codec, qPrintable(encoding));
            const QList<QByteArray> texts = paragraphs(language, encoding, false);
            QCOMPARE(texts.size(), originals.size());
            for (int i = 0; i < texts.size(); ++i) {
                // windows-1258 writes Vietnamese tone marks as characters of
                // their own.
                if (!texts.at(i).isEmpty())
                    QVERIFY2(codec->toUnicode(texts.at(i)).normalized(QString::NormalizationForm_C)
                                 == QString::fromUtf8(originals.at(i)),
                             qPrintable(QStringLiteral("%1.%2 paragraph %3")
                                            .arg(language, encoding)
                                            .arg(i + 1)));
            }
        }
    }
}

// Every paragraph alone, in one call.
void TestDetection::everyParagraph()
{
    QFETCH(QString, language);
    QFETCH(QString, encoding);
    QFETCH(bool, visual);
    QFETCH(int, group);
    const QList<QByteArray> texts = paragraphs(language, encoding, visual);
    QVERIFY(!texts.isEmpty());
    const Judge judge = judgeFor(language, encoding, visual);

    // For the languages the detector was made with, every paragraph, the
    // look-alike encodings (x-mac-cyrillic beside windows-1251, windows-1253
    // beside ISO-8859-7) included, must come right. The counted languages'
    // paragraphs are shorter in evidence: many Western European ones hold a
    // lone "è" or "à" and no pair of letters to judge, and the group then
    // answers its first model with NegligibleConfidence, a default rather
    // than a finding. Of the paragraphs they decide, 85 % must come right,
    // the accuracy benchmark's target at 200 bytes.
    const bool counted = !isFirstLanguage(language, encoding)
        || (group != Prober::Universal && ownGroup(language) == Prober::WesternEuropean);
    int tested = 0;
    int undecided = 0;
    QStringList misses;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        ++tested;
        const Reading r = detect(Prober::ProberType(group), texts.at(i));
        if (judge.isRight(r.encoding, texts.at(i)))
            continue;
        if (counted && r.confidence <= 0.01f) {
            ++undecided;
            continue;
        }
        const QString miss = QStringLiteral("paragraph %1: %2 (%3)")
                                 .arg(i + 1)
                                 .arg(QLatin1String(r.encoding))
                                 .arg(double(r.confidence));
        misses << miss;
    }
    qInfo("%d of %d right, %d without evidence", tested - int(misses.size()) - undecided, tested,
          undecided);
    if (group == Prober::Universal && language == QLatin1String("it")
        && encoding == QLatin1String("IBM850"))
        QEXPECT_FAIL("",
                     "most Italian paragraphs' only high-byte word is a lone \"è\": "
                     "no pair for a model, so the Latin-1 prober answers",
                     Continue);
    if (counted)
        QVERIFY2(misses.size() <= (tested - undecided) * 15 / 100,
                 qPrintable(misses.join(QStringLiteral("; "))));
    else
        QVERIFY2(misses.isEmpty(), qPrintable(misses.join(QStringLiteral("; "))));
}

// A file's paragraphs as one text: fed in one call it must be detected
// right; fed in 4 KiB chunks, right for the chunks it was decided on. (A
// look-alike answer decided on a first chunk that both encodings read alike
// is right for that chunk; the decision is final.)
void TestDetection::wholeFileInChunks()
{
    QFETCH(QString, language);
    QFETCH(QString, encoding);
    QFETCH(bool, visual);
    QFETCH(int, group);
    const QByteArray text = joined(paragraphs(language, encoding, visual));
    QVERIFY(text.size() > 4096);
    const Judge judge = judgeFor(language, encoding, visual);

    const Reading whole = detect(Prober::ProberType(group), text);
    const Reading chunked = detect(Prober::ProberType(group), text, 4096);
    if (chunked.encoding != whole.encoding)
        qInfo().noquote() << QStringLiteral("%1 bytes: one call %2 (%3), 4 KiB chunks %4 (%5)")
                                 .arg(text.size())
                                 .arg(QLatin1String(whole.encoding))
                                 .arg(double(whole.confidence))
                                 .arg(QLatin1String(chunked.encoding))
                                 .arg(double(chunked.confidence));
    QVERIFY2(judge.isRight(whole.encoding, text), whole.encoding.constData());
    if (judge.isRight(chunked.encoding, text))
        return;
    Prober prober {Prober::ProberType(group)};
    int decidedOn = 0;
    while (decidedOn < text.size() && prober.state() == Prober::Undecided) {
        prober.feed(text.mid(decidedOn, 4096));
        decidedOn += 4096;
    }
    QVERIFY2(prober.state() == Prober::Found, chunked.encoding.constData());
    QVERIFY2(judge.isRight(chunked.encoding, text.left(decidedOn)), chunked.encoding.constData());
}

// No state survives setProberType(), and nothing depends on more than the
// bytes and their chunking.
void TestDetection::sameChunkingSameAnswer()
{
    QFETCH(QString, language);
    QFETCH(QString, encoding);
    QFETCH(bool, visual);
    QFETCH(int, group);
    const auto type = Prober::ProberType(group);
    QList<QByteArray> texts = paragraphs(language, encoding, visual);
    texts << joined(texts);

    Prober reused(Prober::Universal);
    for (int chunkSize : {INT_MAX, 4096, 97}) {
        for (int i = 0; i < texts.size(); ++i) {
            const Reading first = detect(type, texts.at(i), chunkSize);
            const QString where = QStringLiteral("text %1, chunks of %2").arg(i + 1).arg(chunkSize);
            QVERIFY2(detect(type, texts.at(i), chunkSize) == first, qPrintable(where));
            QVERIFY2(detect(reused, type, texts.at(i), chunkSize) == first, qPrintable(where));
        }
    }
}

namespace {

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return out;
}

QByteArray utf32(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (const uint u : text.toUcs4())
        for (int k = 0; k < 4; ++k)
            out += char(u >> (bigEndian ? 24 - 8 * k : 8 * k));
    return out;
}

QByteArray inForm(const QString &text, const QByteArray &form)
{
    if (form == "UTF-8")
        return text.toUtf8();
    if (form.startsWith("UTF-16"))
        return utf16(text, form.endsWith("BE"));
    return utf32(text, form.endsWith("BE"));
}

} // namespace

// Every language in UTF-8, UTF-16 and UTF-32 without a mark, with Universal
// and its own group, fed whole and in chunks (UTF-8 also in 97-byte ones:
// the UTF-16 and UTF-32 check reads the first chunk only).
void TestDetection::unicodeWithoutMark_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("group");
    for (const QString &language : languages) {
        for (const char *form : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
            for (Prober::ProberType group : {Prober::Universal, ownGroup(language)}) {
                QTest::addRow("%s.%s/%s", qPrintable(language), form,
                              qPrintable(Prober::nameForProberType(group)))
                    << language << QByteArray(form) << int(group);
                if (ownGroup(language) == Prober::Universal)
                    break;
            }
        }
    }
}

void TestDetection::unicodeWithoutMark()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, form);
    QFETCH(int, group);
    const QList<QByteArray> originals = linesOf(language + QStringLiteral(".txt"));
    QByteArrayList texts;
    for (const QByteArray &p : originals)
        texts << inForm(QString::fromUtf8(p), form);
    QList<int> chunkSizes {INT_MAX, 4096, 1024};
    if (form == "UTF-8")
        chunkSizes << 97;
    for (int chunkSize : chunkSizes) {
        QStringList wrong;
        for (int i = 0; i < texts.size(); ++i) {
            const Reading r = detect(Prober::ProberType(group), texts.at(i), chunkSize);
            // Pure ASCII is answered "UTF-8" without being identified.
            const bool ascii = std::all_of(texts.at(i).begin(), texts.at(i).end(),
                                           [](char c) { return uchar(c) < 0x80; });
            // A language group answers pure ASCII with its first model.
            QTextCodec *answered = QTextCodec::codecForName(r.encoding);
            const bool sameText = ascii && answered
                && answered->toUnicode(texts.at(i)) == QString::fromLatin1(texts.at(i));
            if ((r.encoding != form && !sameText) || (r.state != Prober::Found && !ascii))
                wrong
                    << QStringLiteral("paragraph %1: %2").arg(i + 1).arg(QLatin1String(r.encoding));
        }
        const QByteArray newline = inForm(QStringLiteral("\n"), form);
        const Reading all = detect(Prober::ProberType(group), texts.join(newline), chunkSize);
        if (all.encoding != form)
            wrong << QStringLiteral("all: %1").arg(QLatin1String(all.encoding));
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("chunks of %1: ").arg(chunkSize)
                            + wrong.join(QStringLiteral("; "))));
    }
}

// An identification by valid UTF-8 stands however far into a long text the
// chunks go.
void TestDetection::longUtf8InLargeChunks()
{
    QByteArray text;
    while (text.size() <= 64 * 1024) {
        for (const QString &language : languages)
            text += joined(linesOf(language + QStringLiteral(".txt"))) + '\n';
    }
    QCOMPARE(detect(Prober::Universal, text, 64 * 1024).encoding, QByteArray("UTF-8"));
    QCOMPARE(detect(Prober::Cyrillic, text, 64 * 1024).encoding, QByteArray("UTF-8"));
}

// No held-out legacy paragraph with a high byte is taken for UTF-8, and none,
// nor ASCII text, for UTF-16 or UTF-32.
void TestDetection::noFalseUnicode()
{
    QStringList wrong;
    int tested = 0;
    for (const QString &language : languages) {
        for (const QString &encoding : encodingsOf(language)) {
            const QList<QByteArray> texts = paragraphs(language, encoding, false);
            for (int i = 0; i < texts.size(); ++i) {
                if (texts.at(i).isEmpty())
                    continue;
                ++tested;
                const QByteArray answer = detect(Prober::Universal, texts.at(i)).encoding;
                // 0xA0 alone reads as a no-break space in 7-bit text.
                const bool high = std::any_of(texts.at(i).begin(), texts.at(i).end(), [](char c) {
                    return uchar(c) >= 0x80 && uchar(c) != 0xA0;
                });
                if ((high && answer == "UTF-8") || answer.startsWith("UTF-16")
                    || answer.startsWith("UTF-32"))
                    wrong << QStringLiteral("%1.%2 paragraph %3: %4")
                                 .arg(language, encoding)
                                 .arg(i + 1)
                                 .arg(QLatin1String(answer));
            }
        }
        for (const QByteArray &p : linesOf(language + QStringLiteral(".txt"))) {
            QByteArray ascii;
            for (char c : p)
                if (uchar(c) < 0x80)
                    ascii += c;
            const QByteArray answer = detect(Prober::Universal, ascii).encoding;
            if (answer.startsWith("UTF-16") || answer.startsWith("UTF-32"))
                wrong << QStringLiteral("ASCII of %1: %2").arg(language, QLatin1String(answer));
        }
    }
    QVERIFY(tested > 500);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

// Once "gb18030" at 0.99: the double-byte probers read the umlauts as three
// frequent hanzi.
void TestDetection::germanGreetingIsUtf8()
{
    Prober prober(Prober::Universal);
    prober.feed(QString::fromUtf8("Grüße aus Köln").toUtf8());
    QCOMPARE(prober.encoding(), QByteArray("UTF-8"));
    QCOMPARE(prober.state(), Prober::Found);
}

// Qt's codec writes the GB 2312 designation, which identifies the text.
void TestDetection::iso2022CnIsIdentified()
{
    QTextCodec *codec = QTextCodec::codecForName("ISO-2022-CN");
    QVERIFY(codec);
    int tested = 0;
    for (const QByteArray &p : linesOf(QStringLiteral("zh-cn.txt"))) {
        const QByteArray bytes = codec->fromUnicode(QString::fromUtf8(p));
        if (codec->toUnicode(bytes) != QString::fromUtf8(p))
            continue;
        ++tested;
        const Reading r = detect(Prober::Universal, bytes);
        QCOMPARE(r.state, Prober::Found);
        QCOMPARE(r.encoding, QByteArray("ISO-2022-CN"));
    }
    QVERIFY(tested > 20);
}

namespace {

// The held-out files name Chinese by region; the detector by script.
QString languageCode(const QString &language)
{
    if (language == QLatin1String("zh-cn"))
        return QStringLiteral("zh-Hans");
    if (language == QLatin1String("zh-tw"))
        return QStringLiteral("zh-Hant");
    return language;
}

} // namespace

void TestDetection::languageOfParagraphs_data()
{
    QTest::addColumn<bool>("ownGroup");
    QTest::newRow("universal") << false;
    QTest::newRow("own-group") << true;
}

// Where language() names one, it must be the paragraph's: at least 95 % of
// them, over every language, encoding and paragraph. Ties between languages
// that read the text alike leave it empty instead.
void TestDetection::languageOfParagraphs()
{
    QFETCH(bool, ownGroup);
    int tested = 0;
    int named = 0;
    QStringList wrong;
    QStringList perLanguage;
    for (const QString &language : languages) {
        const Prober::ProberType group = ownGroup ? ::ownGroup(language) : Prober::Universal;
        const QString expected = languageCode(language);
        int languageTested = 0;
        int languageRight = 0;
        for (const QString &encoding : encodingsOf(language)) {
            for (bool visual : {false, true}) {
                if (visual && language != QLatin1String("he"))
                    continue;
                const QList<QByteArray> texts = paragraphs(language, encoding, visual);
                for (int i = 0; i < texts.size(); ++i) {
                    if (texts.at(i).isEmpty())
                        continue;
                    ++tested;
                    ++languageTested;
                    const Prober::Result r = Prober::detect(texts.at(i), group);
                    if (r.language.isEmpty())
                        continue;
                    ++named;
                    if (r.language == expected)
                        ++languageRight;
                    else
                        wrong << QStringLiteral("%1.%2%3 paragraph %4: %5 (%6)")
                                     .arg(language, encoding,
                                          visual ? QStringLiteral("-visual") : QString())
                                     .arg(i + 1)
                                     .arg(r.language, QLatin1String(r.encoding));
                }
            }
        }
        perLanguage
            << QStringLiteral("%1 %2/%3").arg(language).arg(languageRight).arg(languageTested);
    }
    qInfo().noquote() << QStringLiteral("%1 of %2 paragraphs named a language, %3 wrongly; right "
                                        "of tested: %4")
                             .arg(named)
                             .arg(tested)
                             .arg(wrong.size())
                             .arg(perLanguage.join(QStringLiteral(", ")));
    QVERIFY(tested > 500);
    // Guards against a tie rule so wide that hardly any answer is left.
    QVERIFY2(named * 3 >= tested * 2, qPrintable(QString::number(named)));
    QVERIFY2(wrong.size() * 100 <= named * 5, qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_APPLESS_MAIN(TestDetection)
#include "tst_detection.moc"
