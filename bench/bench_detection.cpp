// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Time to an answer: TevEncodingProber(Universal), a new prober per input
// fed in 64 KiB chunks until it has found the encoding, next to ICU's
// ucsdet_setText() + ucsdet_detect() on the same bytes. Inputs are held-out
// text repeated to 4 KiB, 64 KiB and 1 MiB; the counter "chunk" is the
// chunk in which the prober found the encoding (0: never, so it read every
// byte and answered from its confidences).
//
// Where the answer comes later than the first chunk, or never, the three
// children of the universal detector (the multi-byte group, the single-byte
// group and the Latin-1 prober) and the Unicode prober are timed on their
// own over the same chunks: they add up to the detector's time.
#include <palvo/tevencodingprober.h>

#include "prober/engine/nslatin1prober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#ifdef PALVO_HAVE_ICU
#include <unicode/ucsdet.h>
#endif

#include <string>
#include <vector>

namespace {

constexpr int ChunkSize = 64 << 10;

QStringList readParagraphs(const QString &language)
{
    QFile file(QStringLiteral(PALVO_HELDOUT_DIR "/%1.txt").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString readDocuments(const QString &language)
{
    QFile file(QStringLiteral(PALVO_BENCH_DATA_DIR "/%1-documents.txt").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).remove(QLatin1Char('\f'));
}

// The documents, then the paragraphs, of a language in an encoding; text
// the encoding cannot write is left out.
QByteArray heldOut(const char *language, const char *encoding)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    if (!codec)
        return {};
    QStringList parts = readDocuments(QLatin1String(language)).split(QLatin1Char('\n'));
    parts += readParagraphs(QLatin1String(language));
    QByteArray out;
    for (const QString &part : parts) {
        // IgnoreHeader: Qt's UTF-8 codec would begin each part with a mark.
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull
                                         | QTextCodec::IgnoreHeader);
        const QByteArray bytes = codec->fromUnicode(part.constData(), part.size(), &state);
        if (state.invalidChars == 0)
            out += bytes + '\n';
    }
    return out;
}

// Mail-like UTF-8: a paragraph of each language in turn, so that even
// 4 KiB holds several scripts.
QByteArray mixedUtf8()
{
    const char *const languages[]
        = {"ru", "bg", "el", "he", "ja", "zh-cn", "zh-tw", "ko", "de", "fr"};
    std::vector<QStringList> paragraphs;
    for (const char *language : languages)
        paragraphs.push_back(readParagraphs(QLatin1String(language)));
    QByteArray out;
    for (int i = 0;; ++i) {
        bool any = false;
        for (const QStringList &p : paragraphs) {
            if (i < p.size()) {
                out += p[i].toUtf8() + '\n';
                any = true;
            }
        }
        if (!any)
            return out;
    }
}

QByteArray repeatTo(const QByteArray &sample, int size)
{
    if (sample.isEmpty())
        return {};
    QByteArray out;
    out.reserve(size + sample.size());
    while (out.size() < size)
        out += sample;
    out.truncate(size);
    return out;
}

struct Input {
    const char *name;
    QByteArray source;
};

// The chunk (from 1) in which the prober found the encoding, 0 if none.
int detect(const QByteArray &text, QByteArray *encoding,
           TevEncodingProber::ProberType group = TevEncodingProber::Universal)
{
    TevEncodingProber prober(group);
    int chunk = 0;
    int found = 0;
    for (int pos = 0; pos < text.size(); pos += ChunkSize) {
        ++chunk;
        if (prober.feed(text.constData() + pos, qMin(ChunkSize, text.size() - pos))
            == TevEncodingProber::Found) {
            found = chunk;
            break;
        }
    }
    *encoding = prober.encoding();
    return found;
}

void palvo(benchmark::State &state, const QByteArray &text)
{
    QByteArray encoding;
    int chunk = 0;
    for (auto _ : state) {
        chunk = detect(text, &encoding);
        benchmark::DoNotOptimize(encoding.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["chunk"] = chunk;
    state.SetLabel(encoding.toStdString());
}

// A language group on text of one of its languages, to the answer.
void groupDetect(benchmark::State &state, const QByteArray &text, int group)
{
    QByteArray encoding;
    int chunk = 0;
    for (auto _ : state) {
        chunk = detect(text, &encoding, TevEncodingProber::ProberType(group));
        benchmark::DoNotOptimize(encoding.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["chunk"] = chunk;
    state.SetLabel(encoding.toStdString());
}

#ifdef PALVO_HAVE_ICU
void icuDetect(benchmark::State &state, const QByteArray &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    const char *name = "";
    for (auto _ : state) {
        ucsdet_setText(detector, text.constData(), text.size(), &status);
        const UCharsetMatch *match = ucsdet_detect(detector, &status);
        name = match ? ucsdet_getName(match, &status) : "";
        benchmark::DoNotOptimize(name);
    }
    if (U_FAILURE(status))
        state.SkipWithError(u_errorName(status));
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetLabel(name);
    ucsdet_close(detector);
}
#endif

// One family over the chunks the detector hands it: every chunk up to the
// one in which the detector found the encoding, or all of them. The
// detector feeds its children whatever their own state.
template<class Prober> void family(benchmark::State &state, const QByteArray &text, int chunks)
{
    for (auto _ : state) {
        Prober prober;
        for (int c = 0, pos = 0; c < chunks; ++c, pos += ChunkSize)
            prober.feed(text.constData() + pos, quint32(qMin(ChunkSize, text.size() - pos)));
        benchmark::DoNotOptimize(prober.confidence());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Built once, kept until exit: the benchmarks hold references.
    static std::vector<Input> inputs = {
        {"ru_windows-1251", heldOut("ru", "windows-1251")},
        {"ja_Shift_JIS", heldOut("ja", "Shift_JIS")},
        {"mixed_UTF-8", mixedUtf8()},
        {"zh-cn_GB18030", heldOut("zh-cn", "GB18030")},
        {"ru_UTF-8", heldOut("ru", "UTF-8")},
        {"ja_UTF-8", heldOut("ja", "UTF-8")},
    };
    static std::vector<QByteArray> texts;
    const int sizes[] = {4 << 10, 64 << 10, 1 << 20};
    texts.reserve(inputs.size() * 3);
    for (const Input &input : inputs) {
        for (const int size : sizes) {
            texts.push_back(repeatTo(input.source, size));
            const QByteArray &text = texts.back();
            const std::string suffix
                = std::string(input.name) + "/" + std::to_string(size >> 10) + "KiB";
            if (text.isEmpty()) {
                std::fprintf(stderr, "no held-out text for %s\n", input.name);
                continue;
            }
            benchmark::RegisterBenchmark(("Palvo/" + suffix).c_str(), palvo, text)
                ->Unit(benchmark::kMicrosecond);
#ifdef PALVO_HAVE_ICU
            benchmark::RegisterBenchmark(("ICU/" + suffix).c_str(), icuDetect, text)
                ->Unit(benchmark::kMicrosecond);
#endif
            QByteArray encoding;
            const int found = detect(text, &encoding);
            // What reading valid UTF-8 costs the Unicode prober, over all
            // of it: the detector itself stops at the first chunk.
            if (std::string(input.name).find("UTF-8") != std::string::npos)
                benchmark::RegisterBenchmark(("Family/Unicode-whole/" + suffix).c_str(),
                                             family<tevencodingprober::UnicodeGroupProber>, text,
                                             (text.size() + ChunkSize - 1) / ChunkSize)
                    ->Unit(benchmark::kMicrosecond);
            if (found == 1)
                continue;
            const int chunks = found ? found : (text.size() + ChunkSize - 1) / ChunkSize;
            benchmark::RegisterBenchmark(("Family/MBCSGroup/" + suffix).c_str(),
                                         family<tevencodingprober::nsMBCSGroupProber>, text, chunks)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Family/SBCSGroup/" + suffix).c_str(),
                                         family<tevencodingprober::nsSBCSGroupProber>, text, chunks)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Family/Latin1/" + suffix).c_str(),
                                         family<tevencodingprober::nsLatin1Prober>, text, chunks)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Family/Unicode/" + suffix).c_str(),
                                         family<tevencodingprober::UnicodeGroupProber>, text,
                                         chunks)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // The language groups, each with as many models as its languages and
    // their encodings need (the default group of Universal runs eleven).
    struct GroupInput {
        const char *name;
        TevEncodingProber::ProberType group;
        QByteArray source;
    };
    static std::vector<GroupInput> groupInputs = {
        {"CentralEuropean/pl_ISO-8859-2", TevEncodingProber::CentralEuropean,
         heldOut("pl", "ISO-8859-2")},
        {"WesternEuropean/fr_windows-1252", TevEncodingProber::WesternEuropean,
         heldOut("fr", "windows-1252")},
        {"Baltic/lt_windows-1257", TevEncodingProber::Baltic, heldOut("lt", "windows-1257")},
        {"Cyrillic/uk_windows-1251", TevEncodingProber::Cyrillic, heldOut("uk", "windows-1251")},
        {"Turkish/tr_ISO-8859-9", TevEncodingProber::Turkish, heldOut("tr", "ISO-8859-9")},
        {"Arabic/ar_windows-1256", TevEncodingProber::Arabic, heldOut("ar", "windows-1256")},
    };
    for (const GroupInput &input : groupInputs) {
        for (const int size : {4 << 10, 64 << 10}) {
            texts.push_back(repeatTo(input.source, size));
            const QByteArray &text = texts.back();
            if (text.isEmpty())
                continue;
            const std::string suffix
                = std::string(input.name) + "/" + std::to_string(size >> 10) + "KiB";
            benchmark::RegisterBenchmark(("Group/" + suffix).c_str(), groupDetect, text,
                                         int(input.group))
                ->Unit(benchmark::kMicrosecond);
#ifdef PALVO_HAVE_ICU
            benchmark::RegisterBenchmark(("ICU/" + suffix).c_str(), icuDetect, text)
                ->Unit(benchmark::kMicrosecond);
#endif
        }
    }
#ifndef PALVO_HAVE_ICU
    std::fprintf(stderr, "ICU was not found at configure time: no ICU rows\n");
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
