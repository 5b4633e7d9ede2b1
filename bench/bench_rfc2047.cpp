// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// RFC 2047 header decoding and encoding, in headers per second, next to
// GMime's g_mime_utils_header_decode_text / g_mime_utils_header_encode_text
// on the same values when GMime is available.
// BM_DecodeAdjacentWords times one header of many words, to show whether
// decoding stays linear in the header's size.
//
// The "correct" counter of a decoding benchmark is the number of the 10,000
// values that the library decodes to the text they were built from.
#include <palvo/codecs.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QTextCodec>
#include <QtCore/QVector>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef PALVO_HAVE_GMIME
// QFile brings QObject's "signals" keyword, a field name in GLib's headers.
#undef signals
#include <gmime/gmime.h>
#endif

namespace {

// Except for BM_DecodeAdjacentWords, the benchmarks draw on four lists of test data, each built on
// first use and kept in a static, and the GMime counterparts run on the same lists, so the rows
// compare like with like. Where decoding is measured, the list holds the expected text beside the
// encoded form, and an untimed pass counts the matches before the timed loop. main() looks at the
// output format, runs the benchmarks and has the reporter print the ratio of the two decoding
// rates last. GMime has to be initialised before the first benchmark and shut down after the last.
struct HeaderValue {
    QByteArray encoded;
    QString text;
};

// The callers index this with "% 10", so entries added here are not picked until that changes too.
const char *const subjects[] = {
    "Grüße aus Köln",
    "Réunion du comité à Genève",
    "Приглашение на собрание",
    "会议通知：明天下午三点",
    "日本語のメールです",
    "Καλημέρα από την Αθήνα",
    "Zażółć gęślą jaźń",
    "Party 🎉 tonight",
    "Ärger über Öl – bitte prüfen",
    "Smörgåsbord på fredag",
};

// Each entry must fit in ISO-8859-1, since headerValues() writes it with that codec and expects
// the same text back. The callers index with "% 5".
const char *const latinSubjects[] = {
    "Café crème", "Jürgen Müller", "Réunion à Genève", "Año nuevo", "Façade rénovée",
};

const char *const plainSubjects[] = {
    "Re: Meeting notes for Monday", "Your invoice is ready", "Fwd: quarterly report",
    "[dev] build failure on main",  "Lunch tomorrow?",
};

QByteArray bWord(const QByteArray &bytes, const char *charset)
{
    return QByteArray("=?") + charset + "?B?" + bytes.toBase64() + "?=";
}

QByteArray qWord(const QByteArray &bytes, const char *charset)
{
    QByteArray out = QByteArray("=?") + charset + "?Q?";
    for (const char c : bytes) {
        // Without the cast a byte such as 0xFC would be negative where char is signed, and would
        // not come out as two hex digits.
        const uchar b = uchar(c);
        // A space becomes "_", so a real underscore has to go through the last branch, as "=5F".
        // Escapes are padded to two upper-case digits: 0x0A gives "=0A", and "ü" gives "=C3=BC" in
        // UTF-8 but "=FC" in ISO-8859-1.
        if (b == ' ')
            out += '_';
        else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out += c;
        else
            out += '=' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    return out + "?=";
}

// Long texts split into words of at most 30 bytes at character boundaries,
// folded as mailers fold them.
QByteArray foldedBWords(const QString &text)
{
    QByteArrayList words;
    QString chunk;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken in one step, because half of it has no UTF-8 form of its own.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        // The limit is tested before adding, so 15 two-byte Cyrillic letters fill a word, or 10
        // three-byte kanji. Thirty bytes are 40 base64 characters, and 52 with "=?utf-8?B?" and
        // "?=" around them, below the 75 that RFC 2047 allows for a word.
        if (!chunk.isEmpty() && (chunk + ch).toUtf8().size() > 30) {
            words << bWord(chunk.toUtf8(), "utf-8");
            chunk.clear();
        }
        chunk += ch;
    }
    words << bWord(chunk.toUtf8(), "utf-8");
    // The fold between two encoded words is not part of the text, so a decoder must join the
    // pieces without a space.
    return words.join("\r\n ");
}

// 10,000 values: plain subjects, UTF-8 B and Q words, long folded UTF-8
// texts, ISO-8859-1 Q words, and words mixed with plain text or with a
// second charset.
const QVector<HeaderValue> &headerValues()
{
    static const QVector<HeaderValue> values = [] {
        QVector<HeaderValue> v;
        QTextCodec *latin1 = QTextCodec::codecForName("ISO-8859-1");
        for (int i = 0; i < 10000; ++i) {
            const QString number = QString::number(i);
            // The number keeps the values distinct. Subjects are chosen by i / 10 and the form by
            // i % 10; if both used i % 10, each form would meet only one subject.
            const QString subject
                = QString::fromUtf8(subjects[(i / 10) % 10]) + QLatin1Char(' ') + number;
            const QString latin
                = QString::fromUtf8(latinSubjects[(i / 10) % 5]) + QLatin1Char(' ') + number;
            const QString plain
                = QString::fromUtf8(plainSubjects[(i / 10) % 5]) + QLatin1Char(' ') + number;
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
                v.append({plain.toUtf8(), plain});
                break;
            case 3:
            case 4:
                v.append({bWord(subject.toUtf8(), "utf-8"), subject});
                break;
            case 5: {
                const QString text
                    = subject + QStringLiteral(" – ") + subject + QStringLiteral(" / ") + subject;
                v.append({foldedBWords(text), text});
                break;
            }
            case 6:
            case 7:
                v.append({qWord(subject.toUtf8(), "utf-8"), subject});
                break;
            case 8:
                v.append({qWord(latin1->fromUnicode(latin), "iso-8859-1"), latin});
                break;
            default:
                // Half of these values mix a word with plain text, where the spaces beside it are
                // kept. The other half put two charsets next to each other, where the fold
                // disappears: value 19 must decode to "Jürgen Müller 19Réunion du comité à Genève
                // 19".
                if (i % 20 == 9) {
                    v.append({"Re: " + qWord(subject.toUtf8(), "UTF-8") + " [list]",
                              QStringLiteral("Re: ") + subject + QStringLiteral(" [list]")});
                } else {
                    v.append({qWord(latin1->fromUnicode(latin), "iso-8859-1") + "\r\n "
                                  + bWord(subject.toUtf8(), "utf-8"),
                              latin + subject});
                }
                break;
            }
        }
        return v;
    }();
    return values;
}

const QVector<QString> &unicodeSubjects()
{
    static const QVector<QString> texts = [] {
        QVector<QString> v;
        for (int i = 0; i < 1000; ++i) {
            const QString number = QString::number(i);
            // One value in four is plain, one is Latin with a prefix and two come from the mixed
            // scripts. Value 1 is "Re: Jürgen Müller (1)". Indexing by i % 5 still reaches all
            // five Latin subjects, because 4 and 5 share no factor.
            if (i % 4 == 0)
                v << QString::fromUtf8(plainSubjects[(i / 10) % 5]) + QLatin1Char(' ') + number;
            else if (i % 4 == 1)
                v << QStringLiteral("Re: ") + QString::fromUtf8(latinSubjects[i % 5])
                        + QStringLiteral(" (") + number + QLatin1Char(')');
            else
                v << QString::fromUtf8(subjects[(i / 10) % 10]) + QLatin1Char(' ') + number;
        }
        return v;
    }();
    return texts;
}

void BM_DecodePalvo(benchmark::State &state)
{
    const QVector<HeaderValue> &values = headerValues();
    int correct = 0;
    for (const HeaderValue &value : values)
        correct += Palvo::decodeRFC2047String(value.encoded, nullptr, "UTF-8") == value.text;
    for (auto _ : state) {
        for (const HeaderValue &value : values) {
            // Declared inside the loop, so its construction and release are timed along with the
            // call.
            QByteArray used;
            benchmark::DoNotOptimize(Palvo::decodeRFC2047String(value.encoded, &used, "UTF-8"));
        }
    }
    state.SetItemsProcessed(state.iterations() * values.size());
    state.counters["correct"] = correct;
}
BENCHMARK(BM_DecodePalvo)->Unit(benchmark::kMillisecond);

void BM_EncodePalvo(benchmark::State &state)
{
    const QVector<QString> &texts = unicodeSubjects();
    const QByteArray charset("utf-8");
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(Palvo::encodeRFC2047String(text, charset));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_EncodePalvo)->Unit(benchmark::kMillisecond);

// One header of N adjacent words in one charset, as a hostile sender can
// write it: the run of words is converted together, and bytes/s must stay
// flat as N grows. 10^6 words is a 27 MB header.
void BM_DecodeAdjacentWords(benchmark::State &state)
{
    const int words = int(state.range(0));
    // The word is 27 bytes with its trailing space, which separates words but is not part of the
    // text. Each word gives the five characters of "Grüße", so 1,000 words must give exactly
    // 5,000.
    const QByteArray word("=?iso-8859-1?q?Gr=FC=DFe?= ");
    const QByteArray header = word.repeated(words);
    for (auto _ : state) {
        const QString text = Palvo::decodeRFC2047String(header, nullptr);
        if (text.size() != 5 * words)
            state.SkipWithError("the words did not decode");
    }
    state.SetBytesProcessed(state.iterations() * header.size());
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_DecodeAdjacentWords)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

#ifdef PALVO_HAVE_GMIME
void BM_DecodeGMime(benchmark::State &state)
{
    const QVector<HeaderValue> &values = headerValues();
    GMimeParserOptions *options = g_mime_parser_options_get_default();
    int correct = 0;
    for (const HeaderValue &value : values) {
        char *text = g_mime_utils_header_decode_text(options, value.encoded.constData());
        correct += QString::fromUtf8(text) == value.text;
        g_free(text);
    }
    for (auto _ : state) {
        for (const HeaderValue &value : values) {
            // GMime returns a new string for each call, so g_free() belongs in the timed loop,
            // just as the release of the QString is timed in BM_DecodePalvo.
            char *text = g_mime_utils_header_decode_text(options, value.encoded.constData());
            benchmark::DoNotOptimize(text);
            g_free(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * values.size());
    state.counters["correct"] = correct;
}
BENCHMARK(BM_DecodeGMime)->Unit(benchmark::kMillisecond);

void BM_EncodeGMime(benchmark::State &state)
{
    QVector<QByteArray> texts;
    // GMime takes UTF-8, so the conversion from QString is done before the timing starts.
    for (const QString &text : unicodeSubjects())
        texts << text.toUtf8();
    GMimeFormatOptions *options = g_mime_format_options_get_default();
    for (auto _ : state) {
        for (const QByteArray &text : texts) {
            char *encoded = g_mime_utils_header_encode_text(options, text.constData(), "utf-8");
            benchmark::DoNotOptimize(encoded);
            g_free(encoded);
        }
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_EncodeGMime)->Unit(benchmark::kMillisecond);
#endif

// 1,000 texts of 40 to 400 characters from the held-out paragraphs of every
// language (tests/data/heldout/<lang>.txt), cut at code-point boundaries:
// Subject lines as a mail program would fold them.
const QVector<QString> &heldOutSubjects()
{
    static const QVector<QString> texts = [] {
        QVector<QString> v;
        QDir dir(QStringLiteral(PALVO_HELDOUT_DIR));
        // Sorting by name fixes the order of the languages; together with the constant seed below,
        // each run picks the same texts from the same files.
        const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        QVector<QList<QByteArray>> languages;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            // One dot selects the UTF-8 files: "ja.txt" is taken, while "ja.Shift_JIS.txt" has two
            // and is passed over.
            if (name.count(QLatin1Char('.')) == 1 && file.open(QIODevice::ReadOnly))
                languages << file.readAll().split('\n');
        }
        QRandomGenerator random(2047);
        // The languages take turns, so after a rejected paragraph the next language is tried. The
        // isEmpty() test keeps the modulo below from dividing by zero, and the cap of 100,000
        // tries ends the loop if too few paragraphs are long enough; the list may then be shorter
        // than 1,000.
        for (int i = 0; v.size() < 1000 && !languages.isEmpty() && i < 100000; ++i) {
            const QList<QByteArray> &paragraphs = languages.at(i % languages.size());
            const QString paragraph
                = QString::fromUtf8(paragraphs.at(random.bounded(paragraphs.size())));
            if (paragraph.size() < 40)
                continue;
            // bounded() excludes its limit, so start is at most size - 40 and 40 UTF-16 units
            // remain: a paragraph of exactly 40 can start only at 0.
            int start = random.bounded(paragraph.size() - 39);
            if (paragraph.at(start).isLowSurrogate())
                ++start;
            // bounded(361) gives 0 to 360, hence 40 to 400 units, cut to what the paragraph still
            // has.
            int length = std::min(40 + int(random.bounded(361)), int(paragraph.size()) - start);
            if (start + length < paragraph.size() && paragraph.at(start + length).isLowSurrogate())
                --length;
            // Moving either end off a surrogate pair can leave 39 units; such a pick is discarded.
            if (length >= 40)
                v << paragraph.mid(start, length);
        }
        return v;
    }();
    return texts;
}

void BM_FoldPalvo(benchmark::State &state)
{
    const QVector<QString> &texts = heldOutSubjects();
    const QByteArray charset("utf-8");
    qint64 bytes = 0;
    // QString::size() counts UTF-16 units, so the UTF-8 form is measured, as in BM_FoldGMime.
    for (const QString &text : texts)
        bytes += text.toUtf8().size();
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(
                Palvo::encodeRFC2047Header(text, charset, 7, Palvo::Codec::Lf));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FoldPalvo)->Unit(benchmark::kMillisecond);

// Parameter lists after the first ";" of Content-Type and
// Content-Disposition fields, 1,000 of them in equal parts: a charset and
// format; a quoted plain filename; an RFC 2231 "utf-8''" filename; one
// split over three RFC 2231 sections (percent-encoded and quoted); a
// Latin-1 RFC 2231 title with a language; a quoted filename that holds an
// encoded-word (what many mailers write); a boundary with a name. File
// names come from the held-out texts, so every script is percent-encoded.
struct ParameterList {
    QByteArray list;
    QString filename; // the value the list is built around
};

const QVector<ParameterList> &parameterLists()
{
    static const QVector<ParameterList> lists = [] {
        QVector<ParameterList> v;
        const QVector<QString> &texts = heldOutSubjects();
        for (int i = 0; i < 1000; ++i) {
            // Takes 12 to 41 units of a held-out text; at least one must exist, because the index
            // is a modulo of their number. Trimming keeps a space from standing right before
            // ".pdf".
            const QString name = texts.at(i % texts.size()).left(12 + i % 30).trimmed()
                + QStringLiteral(".pdf");
            const QByteArray utf8 = name.toUtf8();
            const QByteArray percent = utf8.toPercentEncoding();
            switch (i % 7) {
            case 0:
                // The value here is a charset, not a file name: filename holds the value of
                // whichever parameter comes first, which is what the "correct" passes compare.
                v.append({" charset=\"utf-8\"; format=flowed; delsp=yes", QStringLiteral("utf-8")});
                break;
            case 1:
                v.append({" name=\"report " + QByteArray::number(i) + ".pdf\"",
                          QStringLiteral("report ") + QString::number(i) + QStringLiteral(".pdf")});
                break;
            case 2:
                v.append({" filename*=utf-8''" + percent + "; size=" + QByteArray::number(i), name});
                break;
            case 3: {
                const int third = percent.size() / 3;
                int a = third;
                int b = 2 * third;
                // The first loop handles a cut right after "%", the second a cut between the two
                // digits: in "ab%C3" a cut at 3 or 4 moves to 2, while 5 stays. A cut between
                // "%C3" and "%BC" is left alone, so one character may be spread over two sections.
                while (a > 0 && percent.at(a - 1) == '%') // never cut an escape
                    --a;
                while (a > 1 && percent.at(a - 2) == '%')
                    a -= 2;
                // The second cut never moves below the first, so the middle section may be empty
                // but its length cannot become negative, which mid() would read as "to the end".
                while (b > a && percent.at(b - 1) == '%')
                    --b;
                while (b > a + 1 && percent.at(b - 2) == '%')
                    b -= 2;
                v.append({"\r\n filename*0*=utf-8''" + percent.left(a) + ";\r\n filename*1*="
                              + percent.mid(a, b - a) + ";\r\n filename*2*=" + percent.mid(b),
                          name});
                break;
            }
            case 4:
                // The escapes are Latin-1 bytes, one for each accented letter: value 4 must give
                // "Grüße aus Köln 4".
                v.append({" title*=iso-8859-1'de'Gr%FC%DFe%20aus%20K%F6ln%20" + QByteArray::number(i),
                          QStringLiteral("Grüße aus Köln ") + QString::number(i)});
                break;
            case 5:
                v.append({" filename=\"=?utf-8?B?" + utf8.toBase64() + "?=\"", name});
                break;
            default:
                v.append({" boundary=\"----=_Part_" + QByteArray::number(i)
                              + "_1600000000.1600000000000\"; name=\"part\"",
                          QStringLiteral("----=_Part_") + QString::number(i)
                              + QStringLiteral("_1600000000.1600000000000")});
                break;
            }
        }
        return v;
    }();
    return lists;
}

void BM_ParamsPalvo(benchmark::State &state)
{
    const QVector<ParameterList> &lists = parameterLists();
    int correct = 0;
    for (const ParameterList &list : lists) {
        const auto parameters = Palvo::decodeRFC2231Parameters(list.list);
        // The empty test must come first, since first() needs an element.
        correct += !parameters.isEmpty() && parameters.first().second == list.filename;
    }
    for (auto _ : state) {
        for (const ParameterList &list : lists)
            benchmark::DoNotOptimize(Palvo::decodeRFC2231Parameters(list.list));
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
    state.counters["correct"] = correct;
}
BENCHMARK(BM_ParamsPalvo)->Unit(benchmark::kMillisecond);

#ifdef PALVO_HAVE_GMIME
void BM_FoldGMime(benchmark::State &state)
{
    QVector<QByteArray> texts;
    qint64 bytes = 0;
    for (const QString &text : heldOutSubjects()) {
        texts << text.toUtf8();
        bytes += texts.last().size();
    }
    GMimeParserOptions *parser = g_mime_parser_options_get_default();
    GMimeFormatOptions *format = g_mime_format_options_get_default();
    for (auto _ : state) {
        for (const QByteArray &text : texts) {
            char *encoded = g_mime_utils_header_encode_text(format, text.constData(), "utf-8");
            // Folding works on a whole field with its name, so the encoded value gets "Subject: "
            // in front; encoding, joining and folding are all timed. The closing null ends the
            // argument list of g_strconcat().
            char *field = g_strconcat("Subject: ", encoded, nullptr);
            char *folded = g_mime_utils_unstructured_header_fold(parser, format, field);
            benchmark::DoNotOptimize(folded);
            g_free(folded);
            g_free(field);
            g_free(encoded);
        }
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FoldGMime)->Unit(benchmark::kMillisecond);

void BM_ParamsGMime(benchmark::State &state)
{
    const QVector<ParameterList> &lists = parameterLists();
    GMimeParserOptions *options = g_mime_parser_options_get_default();
    int correct = 0;
    for (const ParameterList &list : lists) {
        GMimeParamList *parameters = g_mime_param_list_parse(options, list.list.constData());
        // The value belongs to the list, so it is copied into a QString and compared before the
        // list is released. An empty list fails the first test and counts as wrong.
        correct += g_mime_param_list_length(parameters) > 0
            && QString::fromUtf8(g_mime_param_get_value(
                   g_mime_param_list_get_parameter_at(parameters, 0)))
                == list.filename;
        g_object_unref(parameters);
    }
    for (auto _ : state) {
        for (const ParameterList &list : lists) {
            GMimeParamList *parameters = g_mime_param_list_parse(options, list.list.constData());
            benchmark::DoNotOptimize(parameters);
            g_object_unref(parameters);
        }
    }
    state.SetItemsProcessed(state.iterations() * lists.size());
    state.counters["correct"] = correct;
}
BENCHMARK(BM_ParamsGMime)->Unit(benchmark::kMillisecond);
#endif

// The console output as usual, and the items/s of the decoding rows kept
// (the median when the run has repetitions) for the ratio printed after it.
class DecodeRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            // With repetitions the library reports the single runs first and the aggregates after
            // them, so the median overwrites their rates under the same run name. Other
            // aggregates, such as the standard deviation, are left out, or they would overwrite it
            // in turn.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type != Run::RT_Aggregate)
                m_rates[run.run_name.str()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio() const
    {
        // Neither benchmark takes arguments, so its run name is the bare function name. If a
        // filter or a build without GMime leaves one out, nothing is printed. Rates of 300 and 200
        // items per second print as 1.500x.
        const auto palvo = m_rates.find("BM_DecodePalvo");
        const auto gmime = m_rates.find("BM_DecodeGMime");
        if (palvo != m_rates.end() && gmime != m_rates.end() && gmime->second > 0)
            std::printf("\nBM_DecodePalvo / BM_DecodeGMime, items/s: %.3fx\n",
                        palvo->second / gmime->second);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char **argv)
{
#ifdef PALVO_HAVE_GMIME
    g_mime_init();
#endif
    // The ratio needs the console reporter; JSON or CSV on stdout stay clean.
    bool console = true;
    // This has to come before Initialize(), which removes the flags it knows from argv. 19 is the
    // length of "--benchmark_format="; if the flag is given twice, the last one counts.
    for (int i = 1; i < argc; ++i) {
        if (!std::strncmp(argv[i], "--benchmark_format=", 19))
            console = !std::strcmp(argv[i] + 19, "console");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        DecodeRatioReporter reporter;
        // A reporter passed here takes the place of the one that the format flag selects, which is
        // why the other branch passes none.
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
#ifdef PALVO_HAVE_GMIME
    g_mime_shutdown();
#endif
    return 0;
}
