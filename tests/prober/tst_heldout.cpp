// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The probers on real text they were not built from: paragraphs held out of
// the corpora the tables were counted on (tests/data/heldout/, provenance in
// its README.md), each written in every encoding of its language. The right
// prober must stay in the race and come out on top.
#include "prober/engine/countedmodels_p.h"
#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nseucjpprober_p.h"
#include "prober/engine/nseuckrprober_p.h"
#include "prober/engine/nsgb18030prober_p.h"
#include "prober/engine/nshebrewprober_p.h"
#include "prober/engine/nslatin1prober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/nssjisprober_p.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QTextCodec>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tevencodingprober;

namespace {

// One line a paragraph; an empty line where the encoding cannot write it.
QList<QByteArray> paragraphs(const QString &language, const QString &encoding)
{
    // The encoding goes into the file name as spelled, so "ru" with "KOI8-R" reads
    // heldout/ru.KOI8-R.txt.
    QFile file(QStringLiteral(PALVO_TEST_DATA_DIR "/heldout/%1.%2.txt").arg(language, encoding));
    // A file that cannot be opened gives an empty list, which the callers refuse with QVERIFY.
    // Missing data thus fails the row instead of passing with nothing tested.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // split() returns an empty item after a final newline; that one is no paragraph and goes.
    // Empty lines further up stay, so that index + 1 remains the line number in the file:
    // "a\n\nb\n" becomes "a", "", "b", and b is still reported as paragraph 3.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

using Probers = std::vector<std::unique_ptr<nsCharSetProber>>;

// The caller owns the probers. They may serve many paragraphs, since judge() resets each one
// before feeding it.
Probers multiByteProbers()
{
    Probers probers;
    probers.emplace_back(new nsBig5Prober);
    probers.emplace_back(new nsEUCJPProber);
    probers.emplace_back(new nsEUCKRProber);
    probers.emplace_back(new nsGB18030Prober);
    probers.emplace_back(new nsSJISProber);
    return probers;
}

// The models a language's text is tried against. An empty list makes rightProberWins() fall back
// on the multi-byte probers, so a single-byte language missing here would compete among the wrong
// ones. The pointers are borrowed; no caller deletes the models.
std::vector<const SingleByteModel *> modelsOf(const QString &language)
{
    if (language == QLatin1String("ru"))
        return {&russianWindows1251Model, &russianKoi8rModel,  &russianIso88595Model,
                &russianMacCyrillicModel, &russianIbm866Model, &russianIbm855Model};
    if (language == QLatin1String("bg"))
        return {&bulgarianIso88595Model, &bulgarianWindows1251Model};
    if (language == QLatin1String("el"))
        return {&greekIso88597Model, &greekWindows1253Model};
    return {};
}

// Encodings that place most letters of their language at the same bytes, so
// that text in one reads almost as well in the other.
bool areTwins(const QByteArray &a, const QByteArray &b)
{
    // Tries both orders, so each pair is listed once. The relation does not chain by itself:
    // ISO-8859-4, ISO-8859-13 and windows-1257 need all three of their pairs spelled out. Names
    // must match exactly, case included.
    const auto pair
        = [&](const char *x, const char *y) { return (a == x && b == y) || (a == y && b == x); };
    return pair("windows-1251", "x-mac-cyrillic") || pair("ISO-8859-7", "windows-1253")
        || pair("ISO-8859-2", "windows-1250") || pair("ISO-8859-13", "windows-1257")
        || pair("ISO-8859-4", "windows-1257") || pair("ISO-8859-4", "ISO-8859-13")
        || pair("ISO-8859-9", "windows-1254") || pair("windows-1252", "ISO-8859-15");
}

// The tally of one data row. Failures are collected as text rather than asserted on the spot, so
// that one run names all the paragraphs that went wrong.
struct Outcome {
    int tested = 0;
    int leftOut = 0; // the strict codec could not write the paragraph
    int ties = 0; // right and a wrong prober both at the cap
    QList<int> twinLosses; // paragraphs where a twin encoding came out (slightly) ahead
    qint64 bytes = 0;
    QStringList failures;
};

// Feeds one paragraph to every prober and judges the one named `right`.
void judge(Probers &probers, const QByteArray &text, const QByteArray &right, int line,
           Outcome &outcome)
{
    // The right prober is found by the name it reports while all are being fed; comparing has to
    // wait for a second pass, when each prober has seen the paragraph. The reset keeps the
    // paragraph before from counting towards this one.
    nsCharSetProber *rightProber = nullptr;
    for (auto &p : probers) {
        p->reset();
        p->feed(text.constData(), quint32(text.size()));
        if (p->encoding() == right)
            rightProber = p.get();
    }
    Q_ASSERT(rightProber);
    const QString where = QStringLiteral("paragraph %1").arg(line + 1);
    // An excluded right prober is one failure and ends the judging; its confidence is not compared
    // with the others.
    if (rightProber->state() == ProbeState::Excluded) {
        outcome.failures << where + QStringLiteral(": excluded");
        return;
    }
    const float ours = rightProber->confidence();
    for (auto &p : probers) {
        if (p.get() == rightProber || p->state() == ProbeState::Excluded)
            continue;
        const float theirs = p->confidence();
        // A twin may lead by a little: with ours at 0.90, a twin at 0.91 is only noted as a loss,
        // while one at 0.95 is noted and also fails. A twin that draws level is recorded nowhere,
        // not even among the ties.
        if (areTwins(right, p->encoding())) {
            if (theirs > ours) {
                outcome.twinLosses << line + 1;
                if (theirs - ours > 0.02f)
                    outcome.failures << where
                            + QStringLiteral(": %1 %2 > %3 by more than 0.02")
                                  .arg(QLatin1String(p->encoding()))
                                  .arg(theirs)
                                  .arg(ours);
            }
        } else if (ours == CertainConfidence && theirs == CertainConfidence) {
            // Two probers at the cap cannot be told apart by confidence, so this is counted but
            // not held against the right one.
            ++outcome.ties;
        } else if (!(ours > theirs)) {
            // Below the cap the right prober needs a strict lead: 0.5 against 0.5 is a failure.
            outcome.failures << where
                    + QStringLiteral(": %1 %2 >= %3")
                          .arg(QLatin1String(p->encoding()))
                          .arg(theirs)
                          .arg(ours);
        }
    }
}

// One line for the log. The average is a whole number, 1000 bytes over 3 paragraphs giving 333,
// and is 0 when none was tested, which avoids dividing by zero.
QString summary(const Outcome &o)
{
    return QStringLiteral("%1 paragraphs (%2 bytes on average), %3 left out, %4 ties at the cap, "
                          "lost to a twin encoding: %5")
        .arg(o.tested)
        .arg(o.tested ? o.bytes / o.tested : 0)
        .arg(o.leftOut)
        .arg(o.ties)
        .arg(o.twinLosses.isEmpty() ? QStringLiteral("none") : [&] {
            QStringList lines;
            for (int line : o.twinLosses)
                lines << QString::number(line);
            return QStringLiteral("paragraphs ") + lines.join(QLatin1Char(','));
        }());
}

// Takes its argument by value, so the caller's paragraph stays as it was. Turning the bytes round
// reverses the letters only because the text passed in has one byte to a character.
QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

class TestHeldOut : public QObject
{
    Q_OBJECT
private slots:
    void rightProberWins_data();
    void rightProberWins();
    void countedLanguageModelWins_data();
    void countedLanguageModelWins();
    void hebrewOrder_data();
    void hebrewOrder();
    void latin1ReadsWesternText_data();
    void latin1ReadsWesternText();
};

void TestHeldOut::rightProberWins_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("encoding");
    // The encoding serves twice: as part of the file name and as the name judge() looks for among
    // the probers, so it must match both.
    const char *const rows[][2] = {
        {"ja", "Shift_JIS"},    {"ja", "EUC-JP"},     {"zh-cn", "gb18030"},
        {"zh-tw", "Big5"},      {"ko", "EUC-KR"},     {"ru", "windows-1251"},
        {"ru", "KOI8-R"},       {"ru", "ISO-8859-5"}, {"ru", "x-mac-cyrillic"},
        {"ru", "IBM866"},       {"ru", "IBM855"},     {"bg", "ISO-8859-5"},
        {"bg", "windows-1251"}, {"el", "ISO-8859-7"}, {"el", "windows-1253"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s-%s", row[0], row[1])
            << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestHeldOut::rightProberWins()
{
    QFETCH(QString, language);
    QFETCH(QString, encoding);
    const QList<QByteArray> texts = paragraphs(language, encoding);
    QVERIFY(!texts.isEmpty());

    Probers probers;
    const std::vector<const SingleByteModel *> models = modelsOf(language);
    if (models.empty()) {
        // Multi-byte text is judged against all five multi-byte probers, single-byte text only
        // against the models of its own language.
        probers = multiByteProbers();
    } else {
        for (const SingleByteModel *model : models)
            probers.emplace_back(new nsSingleByteCharSetProber(model));
    }

    Outcome outcome;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty()) {
            ++outcome.leftOut;
            continue;
        }
        ++outcome.tested;
        outcome.bytes += texts.at(i).size();
        judge(probers, texts.at(i), encoding.toLatin1(), i, outcome);
    }
    // Logged before the check, so the figures show for a failing row too.
    qInfo().noquote() << summary(outcome);
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QStringLiteral("; "))));
}

void TestHeldOut::countedLanguageModelWins_data()
{
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<int>("modelIndex");
    // QSKIP in a data function skips the test itself, which could not fetch its columns without a
    // row.
    if (countedLanguages.empty())
        QSKIP("no counted languages");
    for (int i = 0; i < int(countedLanguages.size()); ++i) {
        for (int m = 0; m < countedLanguages[size_t(i)].modelCount; ++m)
            QTest::addRow("%s-%s", countedLanguages[size_t(i)].code,
                          countedLanguages[size_t(i)].models[m]->modelEncoding)
                << i << m;
    }
}

// As the group shows them: the words that hold a high byte. The right model
// is never ruled out; a wrong model of the language may come out ahead
// where its encoding reads the paragraph as the same text, or as a
// look-alike by at most 0.02 (the group's tie rule then decides), and
// otherwise on at most 15 % of the paragraphs: those of 200 bytes or so
// hold few letters that the encodings tell apart (the accuracy benchmark
// asks 85 % at that size).
void TestHeldOut::countedLanguageModelWins()
{
    QFETCH(int, languageIndex);
    QFETCH(int, modelIndex);
    const CountedLanguage &language = countedLanguages[size_t(languageIndex)];
    // The model's own name for its encoding picks the data file and the codec as well.
    const QByteArray right = language.models[modelIndex]->modelEncoding;
    const QList<QByteArray> texts
        = paragraphs(QLatin1String(language.code), QString::fromLatin1(right));
    QVERIFY(!texts.isEmpty());
    QTextCodec *rightCodec = QTextCodec::codecForName(right);
    QVERIFY(rightCodec);

    Outcome outcome;
    QStringList excluded;
    QSet<int> lost; // paragraphs where a wrong model came out ahead
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty()) {
            ++outcome.leftOut;
            continue;
        }
        ++outcome.tested;
        char *words = nullptr;
        quint32 wordsLength = 0;
        QVERIFY(nsCharSetProber::filterHighByteWords(
            texts.at(i).constData(), quint32(texts.at(i).size()), &words, &wordsLength));
        // The filter hands over an array the caller must free with delete[]. QByteArray copies the
        // bytes, so the array can go before the probers are fed.
        const QByteArray filtered(words, int(wordsLength));
        delete[] words;
        outcome.bytes += filtered.size();

        // Built in the order of the language's models, so modelIndex finds the right prober
        // without a search by name.
        Probers probers;
        for (int m = 0; m < language.modelCount; ++m)
            probers.emplace_back(new nsSingleByteCharSetProber(language.models[m]));
        nsCharSetProber *rightProber = probers[size_t(modelIndex)].get();
        for (auto &p : probers)
            p->feed(filtered.constData(), quint32(filtered.size()));
        const QString where = QStringLiteral("paragraph %1").arg(i + 1);
        // Kept apart from the other failures: a single exclusion fails the row, whereas the 15 %
        // allowance covers only paragraphs lost on confidence.
        if (rightProber->state() == ProbeState::Excluded) {
            excluded << where;
            continue;
        }
        // Decoded from the whole paragraph, not from the filtered words, as is the rival reading
        // it is compared with below.
        const QString text = rightCodec->toUnicode(texts.at(i));
        const float ours = rightProber->confidence();
        for (auto &p : probers) {
            const float theirs = p->confidence();
            if (p.get() == rightProber || p->state() == ProbeState::Excluded || theirs < ours)
                continue;
            if (QTextCodec::codecForName(p->encoding())->toUnicode(texts.at(i)) == text)
                continue; // the same letters: either answer is right
            // Unlike in judge(), equal scores count as a tie at any height. Beyond that, with ours
            // at 0.90, a twin at 0.91 is a twin loss; a twin at 0.95, or any other encoding ahead,
            // loses the paragraph.
            if (theirs == ours) {
                ++outcome.ties; // the group's tie rule decides
            } else if (areTwins(right, p->encoding()) && theirs - ours <= 0.02f) {
                outcome.twinLosses << i + 1;
            } else {
                outcome.failures << where
                        + QStringLiteral(": %1 %2 > %3")
                              .arg(QLatin1String(p->encoding()))
                              .arg(theirs)
                              .arg(ours);
                // A set, so a paragraph lost to two models counts once against the allowance
                // although it leaves two failure messages.
                lost.insert(i);
            }
        }
    }
    qInfo().noquote() << summary(outcome);
    QVERIFY2(excluded.isEmpty(), qPrintable(excluded.join(QStringLiteral("; "))));
    // Whole-number division rounds the allowance down: 40 paragraphs may lose 6, and fewer than 7
    // may lose none.
    QVERIFY2(lost.size() <= outcome.tested * 15 / 100,
             qPrintable(outcome.failures.join(QStringLiteral("; "))));
}

void TestHeldOut::hebrewOrder_data()
{
    QTest::addColumn<bool>("visual");
    // Both rows read the same file; the visual one turns each paragraph round in memory.
    QTest::newRow("logical-windows-1255") << false;
    QTest::newRow("visual-reversed-lines") << true;
}

void TestHeldOut::hebrewOrder()
{
    QFETCH(bool, visual);
    const QList<QByteArray> texts
        = paragraphs(QStringLiteral("he"), QStringLiteral("windows-1255"));
    QVERIFY(!texts.isEmpty());

    nsHebrewProber hebrew;
    // The two model probers share one model and differ only in the direction flag. Each is given
    // the address of the Hebrew prober, which must therefore exist first and learns of them
    // afterwards through setModelProbers().
    nsSingleByteCharSetProber forward(&hebrewWindows1255Model, false, &hebrew);
    nsSingleByteCharSetProber backward(&hebrewWindows1255Model, true, &hebrew);
    hebrew.setModelProbers(&forward, &backward);

    Outcome outcome;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty()) {
            ++outcome.leftOut;
            continue;
        }
        ++outcome.tested;
        const QByteArray text = visual ? reversed(texts.at(i)) : texts.at(i);
        outcome.bytes += text.size();

        char *filtered = nullptr;
        quint32 filteredLength = 0;
        QVERIFY(nsCharSetProber::filterHighByteWords(text.constData(), quint32(text.size()),
                                                     &filtered, &filteredLength));
        // All three get the same filtered bytes before any is asked for a result, so the array is
        // freed only after the loop. The casts give the braced list the single element type it
        // needs.
        for (nsCharSetProber *p :
             {static_cast<nsCharSetProber *>(&hebrew), static_cast<nsCharSetProber *>(&forward),
              static_cast<nsCharSetProber *>(&backward)}) {
            p->reset();
            p->feed(filtered, filteredLength);
        }
        delete[] filtered;

        const QString where = QStringLiteral("paragraph %1").arg(i + 1);
        const float logical = forward.confidence();
        const float reverse = backward.confidence();
        // The right direction leads, unless both stand at the cap; the final
        // letters then decide.
        if (logical == CertainConfidence && reverse == CertainConfidence)
            ++outcome.ties;
        else if (visual ? !(reverse > logical) : !(logical > reverse))
            outcome.failures << where
                    + QStringLiteral(": forward %1, backward %2").arg(logical).arg(reverse);
        // Checked for ties as well, and independently of the scores, so one paragraph can leave
        // two failure messages.
        const QByteArray expected = visual ? "ISO-8859-8" : "windows-1255";
        if (hebrew.encoding() != expected)
            outcome.failures << where
                    + QStringLiteral(": answered %1").arg(QLatin1String(hebrew.encoding()));
    }
    qInfo().noquote() << summary(outcome);
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QStringLiteral("; "))));
}

void TestHeldOut::latin1ReadsWesternText_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("german") << QStringLiteral("de");
    QTest::newRow("french") << QStringLiteral("fr");
}

// windows-1252 text of the languages it was made for is never ruled out and
// reads as plausible.
void TestHeldOut::latin1ReadsWesternText()
{
    QFETCH(QString, language);
    const QList<QByteArray> texts = paragraphs(language, QStringLiteral("windows-1252"));
    QVERIFY(!texts.isEmpty());
    nsLatin1Prober prober;
    QStringList failures;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        // One prober serves the whole file, so it must forget the paragraph before.
        prober.reset();
        prober.feed(texts.at(i).constData(), quint32(texts.at(i).size()));
        // The bound itself is not enough: a confidence of exactly 0.25 fails.
        if (prober.state() == ProbeState::Excluded || !(prober.confidence() > 0.25f))
            failures << QStringLiteral("paragraph %1: %2").arg(i + 1).arg(prober.confidence());
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// Supplies a main() that creates no application object; nothing in these tests needs an event
// loop.
QTEST_APPLESS_MAIN(TestHeldOut)
#include "tst_heldout.moc"
