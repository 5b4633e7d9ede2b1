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
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <benchmark/benchmark.h>

#ifdef PALVO_HAVE_GMIME
#include <gmime/gmime.h>
#endif

namespace {

struct HeaderValue {
    QByteArray encoded;
    QString text;
};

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
        const uchar b = uchar(c);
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
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (!chunk.isEmpty() && (chunk + ch).toUtf8().size() > 30) {
            words << bWord(chunk.toUtf8(), "utf-8");
            chunk.clear();
        }
        chunk += ch;
    }
    words << bWord(chunk.toUtf8(), "utf-8");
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

} // namespace

int main(int argc, char **argv)
{
#ifdef PALVO_HAVE_GMIME
    g_mime_init();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
#ifdef PALVO_HAVE_GMIME
    g_mime_shutdown();
#endif
    return 0;
}
