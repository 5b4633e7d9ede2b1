// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Throughput of every registered encoder and decoder, one call and in 4 KiB
// chunks, on 8 MiB of random bytes and of two mail-like texts ("dense" with
// many escapes, "sparse" prose with few); "base64" and "b" once per Base64
// kernel path the CPU has (rows "Palvo/base64@avx2/..."), the
// quoted-printable family once per path of its own ("Palvo/q@ssse3/...");
// memcpy, Qt's Base64 and GMime's step functions on the same inputs in the
// same run. After the run a summary relates each Base64 path to memcpy,
// each quoted-printable path to GMime's and to the SSE2 baseline.
//
// Bytes processed are the bytes handed to the function: raw data for the
// encoders, the encoded form (76-column lines with LF) for the decoders.
#include "codecs/base64simd_p.h"
#include "codecs/qpcodecs_p.h"

#include <palvo/codecs.h>

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>

#include <benchmark/benchmark.h>

#ifdef PALVO_HAVE_GMIME
#include <gmime/gmime.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <string>
#include <vector>

using Palvo::Base64Path;
using Palvo::Codec;

namespace {

constexpr int dataSize = 8 << 20;

constexpr Palvo::QpPath allQpPaths[]
    = {Palvo::QpPath::Avx512Vbmi2, Palvo::QpPath::Avx2, Palvo::QpPath::Ssse3, Palvo::QpPath::Sse2,
       Palvo::QpPath::Portable};
constexpr int chunkSize = 4096;

// These pointers are handed to the registered rows and used again when the rows run, so the names
// need static storage. Whether a codec gets encode rows, decode rows or both is found out in
// registerAll().
const char *const allCodecNames[]
    = {"base64", "quoted-printable", "b", "q", "x-zemb-rfc2231", "x-uuencode"};

enum class Input { Random, Dense, Sparse };
constexpr Input allInputs[] = {Input::Random, Input::Dense, Input::Sparse};
const char *const allInputNames[] = {"random", "dense", "sparse"};

const char *inputName(Input input)
{
    return allInputNames[int(input)];
}

QByteArray makeRandom()
{
    // The fixed seed gives the same bytes in each run, which keeps results of different runs
    // comparable.
    QRandomGenerator rng(8);
    // The array may start uninitialized because fillRange() below overwrites all of it.
    QByteArray data(dataSize, Qt::Uninitialized);
    quint32 *words = reinterpret_cast<quint32 *>(data.data());
    rng.fillRange(words, dataSize / 4);
    return data;
}

// Mostly ASCII prose in lines of up to 76 characters with LF breaks, many
// UTF-8 words, quoted lines, "=" signs and the odd trailing blank.
QByteArray makeDenseText()
{
    static const char *const words[]
        = {"the",    "mail",   "message", "Grüße",   "from",     "Köln", "and",    "a",
           "header", "=",      "value",   "naïve",   "café",     "of",   "to",     "is",
           "price:", "€100",   "which",   "Subject", "attached", "file", "please", "reply,",
           "thanks", "Zürich", "über",    "--",      "50%",      "x=y",  "line.",  "From"};
    QRandomGenerator rng(2045);
    QByteArray text;
    text.reserve(dataSize + 128);
    QByteArray line;
    while (text.size() < dataSize) {
        if (line.isEmpty() && rng.bounded(6) == 0)
            line = "> ";
        const QByteArray word = words[rng.bounded(int(sizeof words / sizeof words[0]))];
        if (line.size() + word.size() + 1 > 72 || rng.bounded(40) == 0) {
            if (rng.bounded(20) == 0)
                line += ' ';
            text += line + '\n';
            if (rng.bounded(8) == 0)
                text += '\n';
            line.clear();
        }
        if (!line.isEmpty() && !line.endsWith(' '))
            line += ' ';
        line += word;
    }
    text.truncate(dataSize);
    return text;
}

// Prose as most mail carries it: UTF-8 lines of at most 76 bytes with LF
// breaks, about 1.3 % of the bytes at or above 0x80 (accented letters in
// mostly English text) and the odd "="; its quoted-printable form has one
// "=" per 50 bytes or so, escapes and soft line breaks together.
QByteArray makeSparseText()
{
    static const char *const words[]
        = {"the",     "message", "of",     "and",    "to",       "a",      "in",     "that",
           "is",      "for",     "it",     "with",   "as",       "was",    "on",     "be",
           "at",      "by",      "this",   "we",     "you",      "from",   "or",     "have",
           "an",      "they",    "which",  "one",    "would",    "all",    "will",   "there",
           "meeting", "Monday",  "agenda", "report", "attached", "please", "thanks", "regards",
           "project", "draft",   "review", "notes,", "budget.",  "team",   "next",   "week."};
    static const char *const accented[] = {"café", "naïve", "Zürich", "Müller", "résumé", "déjà"};
    QRandomGenerator rng(2231);
    QByteArray text;
    text.reserve(dataSize + 128);
    QByteArray line;
    int width = 60 + int(rng.bounded(17));
    while (text.size() < dataSize) {
        const int pick = int(rng.bounded(1000));
        const QByteArray word = pick < 25 ? accented[rng.bounded(6)]
            : pick < 56                   ? "a=b"
                                          : words[rng.bounded(int(sizeof words / sizeof words[0]))];
        if (line.size() + word.size() + 1 > width) {
            text += line + '\n';
            line.clear();
            width = 60 + int(rng.bounded(17));
        }
        if (!line.isEmpty())
            line += ' ';
        line += word;
    }
    text.truncate(dataSize);
    return text;
}

const QByteArray &input(Input which)
{
    static const QByteArray random = makeRandom();
    static const QByteArray dense = makeDenseText();
    static const QByteArray sparse = makeSparseText();
    return which == Input::Random ? random : which == Input::Dense ? dense : sparse;
}

// uuencode(1) style lines; the library itself cannot uuencode.
QByteArray uuencoded(const QByteArray &data)
{
    QByteArray out = "begin 644 data.bin\n";
    // A full line of 45 bytes takes 62: the length character, 60 characters of data and LF. For
    // 8388608 bytes there are 186413 full lines and 23 bytes left, which take 34. With 19 for the
    // begin line and 6 for the trailer that makes 59, within the extra 64.
    out.reserve(data.size() / 45 * 62 + 64);
    // Maps a 6-bit value to its character. Zero becomes a backquote (0x60) instead of a blank
    // (0x20), so no line ends in blanks that could get lost.
    const auto put = [&out](int v) { out += char(v ? 0x20 + v : 0x60); };
    for (int i = 0; i < data.size(); i += 45) {
        const int n = qMin(45, data.size() - i);
        // The length character counts raw bytes: 45 gives "M", a last line of 23 gives "7". As n
        // is at least 1 here, no data line can look like the zero-length line that ends the data.
        out += char(0x20 + n);
        for (int j = 0; j < n; j += 3) {
            // The uchar casts keep bytes from 0x80 up from being sign-extended into the shifts
            // below. Bytes missing from the last group count as zero; a decoder drops them by
            // means of the length character.
            const uchar a = uchar(data[i + j]);
            const uchar b = j + 1 < n ? uchar(data[i + j + 1]) : 0;
            const uchar c = j + 2 < n ? uchar(data[i + j + 2]) : 0;
            // Three bytes become four 6-bit values. "Cat" (0x43 0x61 0x74) gives 16, 54, 5 and 52,
            // written as "0V%T".
            put(a >> 2);
            put((a << 4 | b >> 4) & 0x3F);
            put((b << 2 | c >> 6) & 0x3F);
            put(c & 0x3F);
        }
        out += '\n';
    }
    return out + "`\nend\n";
}

// The encoded form of an input, as its decoder's benchmark reads it.
const QByteArray &encoded(const char *codecName, Input which)
{
    // A form is built once and shared by the rows that read it. Inserting into a std::map does not
    // move existing elements, so references returned earlier stay valid. There is no lock: rows
    // must not call this from several threads.
    static std::map<std::string, QByteArray> cache;
    // The key is built from the text of the name, so equal names at different addresses share one
    // entry.
    const std::string key = std::string(codecName) + '/' + inputName(which);
    auto it = cache.find(key);
    if (it == cache.end()) {
        Codec *const codec = Codec::codecForName(codecName);
        // Made only to ask whether the codec can encode. Without an encoder the input goes through
        // uuencoded(), whatever the codec is, so a further decode-only codec would need its own
        // branch here.
        std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(Codec::Lf));
        const QByteArray form
            = encoder ? codec->encode(input(which), Codec::Lf) : uuencoded(input(which));
        it = cache.emplace(key, form).first;
    }
    return it->second;
}

// "base64" and "b" rows force their path; for the other codecs it is moot.
void usePath(benchmark::State &state, Base64Path path)
{
    // The path is a global setting that stays in force after the row, so each codec row sets it
    // again instead of relying on the row before it.
    if (!Palvo::setBase64Path(path))
        state.SkipWithError("Base64 path not available");
}

// Both the codec lookup and the input are settled before the loop. Each timed call covers the
// conversion plus allocating and freeing its result.
void oneCallEncode(benchmark::State &state, const char *codecName, Input which, Base64Path path)
{
    usePath(state, path);
    Codec *const codec = Codec::codecForName(codecName);
    const QByteArray &in = input(which);
    for (auto _ : state) {
        const QByteArray out = codec->encode(in, Codec::Lf);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

void oneCallDecode(benchmark::State &state, const char *codecName, Input which, Base64Path path)
{
    usePath(state, path);
    Codec *const codec = Codec::codecForName(codecName);
    const QByteArray &in = encoded(codecName, which);
    for (auto _ : state) {
        const QByteArray out = codec->decode(in, Codec::Lf);
        benchmark::DoNotOptimize(out.constData());
    }
    // The encoded size is the larger one: Base64 turns 57 raw bytes into 76 characters and an LF,
    // 77 bytes. Decode rates therefore do not compare directly with encode rates per byte of raw
    // data.
    state.SetBytesProcessed(state.iterations() * in.size());
}

// Feeds 4 KiB chunks and drains a 16 KiB output buffer whenever it fills,
// as a streaming caller writing to a file would.
template<typename Coder, typename Step, typename Complete>
void runChunked(Coder *coder, const QByteArray &in, Step step, Complete complete)
{
    char buffer[4 * chunkSize];
    char *const bufferEnd = buffer + sizeof buffer;
    // The write position carries over from chunk to chunk, so the buffer is drained when it is
    // full and not after each chunk.
    char *out = buffer;
    const char *const end = in.constData() + in.size();
    for (const char *chunk = in.constData(); chunk < end; chunk += chunkSize) {
        // The step advances this cursor. It is set outside the inner loop so that a call repeated
        // after a drain goes on where the last one stopped instead of converting the chunk again.
        const char *cursor = chunk;
        const char *const chunkEnd = qMin(chunk + chunkSize, end);
        // False means that the output filled up before the chunk was used up. Draining is just
        // resetting the write position, as the contents are not needed.
        while (!step(coder, cursor, chunkEnd, out, bufferEnd)) {
            benchmark::DoNotOptimize(buffer[0]);
            out = buffer;
        }
    }
    // The coder may still hold back input or closing output after the last chunk. This can fill
    // the buffer as well, hence the same retry.
    while (!complete(coder, out, bufferEnd))
        out = buffer;
    benchmark::DoNotOptimize(buffer[0]);
}

// The encoder keeps state between chunks and is finished by complete(), so each iteration makes a
// new one. That cost is timed but spread over 2048 chunks. The lambdas take the positions by
// reference, which is how the encoder's progress gets back to runChunked().
void chunkedEncode(benchmark::State &state, const char *codecName, Input which, Base64Path path)
{
    usePath(state, path);
    Codec *const codec = Codec::codecForName(codecName);
    const QByteArray &in = input(which);
    for (auto _ : state) {
        std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(Codec::Lf));
        runChunked(
            encoder.get(), in,
            [](Palvo::Encoder *e, const char *&s, const char *se, char *&d, const char *de) {
                return e->encode(s, se, d, de);
            },
            [](Palvo::Encoder *e, char *&d, const char *de) { return e->complete(d, de); });
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

// Mirrors chunkedEncode() on the encoded form. The decoder is not tested for null: registerAll()
// adds these rows only for codecs that have one.
void chunkedDecode(benchmark::State &state, const char *codecName, Input which, Base64Path path)
{
    usePath(state, path);
    Codec *const codec = Codec::codecForName(codecName);
    const QByteArray &in = encoded(codecName, which);
    for (auto _ : state) {
        std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(Codec::Lf));
        runChunked(
            decoder.get(), in,
            [](Palvo::Decoder *d, const char *&s, const char *se, char *&o, const char *oe) {
                return d->decode(s, se, o, oe);
            },
            [](Palvo::Decoder *d, char *&o, const char *oe) { return d->complete(o, oe); });
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

// The quoted-printable family's rows once for each path the CPU has, the
// narrower ones as on a CPU without the wider ones ("Palvo/q@ssse3/...";
// the baseline is SSE2 on x86-64).
template<void (*Run)(benchmark::State &, const char *, Input, Base64Path)>
void onQpPath(benchmark::State &state, const char *codecName, Input which, Base64Path path,
              Palvo::QpPath qpPath)
{
    // Run is one of the four row functions above, used unchanged. The path is set before it and
    // put back to the best one after it, because the rows without an "@" suffix rely on the best
    // path being in force. registerAll() has already checked that the path is available.
    Palvo::setQpPath(qpPath);
    Run(state, codecName, which, path);
    Palvo::setQpPath(Palvo::bestQpPath());
}

// The floor for any conversion of the same 8 MiB: std::memcpy of the random
// input into a destination allocated and written once before the timing
// loop, so that neither allocation nor first-touch page faults are timed
// (the one-call codec rows do pay for allocating their result).
void copyMemory(benchmark::State &state)
{
    const QByteArray &in = input(Input::Random);
    QByteArray destination(in.size(), '\0');
    char *const to = destination.data();
    for (auto _ : state) {
        // The destination is never read. DoNotOptimize() lets its address escape and
        // ClobberMemory() makes the compiler assume that its contents are used; without them the
        // copy could be removed.
        std::memcpy(to, in.constData(), size_t(in.size()));
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

// Qt writes one unbroken line, whereas Palvo's rows also insert an LF after every 76 columns, so
// the two do slightly different work.
void qtToBase64(benchmark::State &state, Input which)
{
    const QByteArray &in = input(which);
    for (auto _ : state) {
        const QByteArray out = in.toBase64();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

void qtFromBase64(benchmark::State &state, Input which)
{
    const QByteArray &in = encoded("base64", which);
    for (auto _ : state) {
        // By default Qt skips characters outside the Base64 alphabet, so the LFs of the shared
        // 76-column form are accepted.
        const QByteArray out = QByteArray::fromBase64(in);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}

#ifdef PALVO_HAVE_GMIME
using GMimeStep = size_t (*)(const unsigned char *, size_t, unsigned char *, int *, guint32 *);

// One step over @p in (whole or in 4 KiB chunks) and the closing call, into
// a buffer of @p outSize bytes allocated per iteration like the one-call forms.
void gmimeRun(benchmark::State &state, const QByteArray &in, GMimeStep step, GMimeStep close,
              size_t outSize, int initialState, bool chunked)
{
    const auto *const data = reinterpret_cast<const unsigned char *>(in.constData());
    const size_t size = size_t(in.size());
    for (auto _ : state) {
        // Plain new[] leaves the bytes uninitialized, so no clearing is added to the timed work.
        std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
        // These two carry partial groups from one step to the next. They are kept across the
        // chunks of one pass and must start afresh for each iteration.
        int st = initialState;
        guint32 save = 0;
        size_t written = 0;
        // For the one-call form the piece is the whole input, so the loop below runs once.
        const size_t piece = chunked ? chunkSize : size;
        for (size_t pos = 0; pos < size; pos += piece)
            written += step(data + pos, qMin(piece, size - pos), out.get() + written, &st, &save);
        // The encoders need this call to write what the last step held back; the decoders pass
        // null for it.
        if (close)
            written += close(nullptr, 0, out.get() + written, &st, &save);
        benchmark::DoNotOptimize(out[0]);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * qint64(size));
}

void gmimeBase64Encode(benchmark::State &state, Input which, bool chunked)
{
    const QByteArray &in = input(which);
    gmimeRun(state, in, g_mime_encoding_base64_encode_step, g_mime_encoding_base64_encode_close,
             GMIME_BASE64_ENCODE_LEN(size_t(in.size())), 0, chunked);
}

void gmimeBase64Decode(benchmark::State &state, Input which, bool chunked)
{
    const QByteArray &in = encoded("base64", which);
    gmimeRun(state, in, g_mime_encoding_base64_decode_step, nullptr, size_t(in.size()) + 3, 0,
             chunked);
}

void gmimeQuotedEncode(benchmark::State &state, Input which, bool chunked)
{
    const QByteArray &in = input(which);
    // The encoder keeps a pending byte in its state, so it has to start from -1, which is no byte
    // value; 0 would stand for a NUL byte.
    gmimeRun(state, in, g_mime_encoding_quoted_encode_step, g_mime_encoding_quoted_encode_close,
             GMIME_QP_ENCODE_LEN(size_t(in.size())), -1, chunked);
}

void gmimeQuotedDecode(benchmark::State &state, Input which, bool chunked)
{
    const QByteArray &in = encoded("quoted-printable", which);
    gmimeRun(state, in, g_mime_encoding_quoted_decode_step, nullptr, size_t(in.size()) + 3, 0,
             chunked);
}

void gmimeUudecode(benchmark::State &state, Input which, bool chunked)
{
    // GMime's step expects the begin line to be gone already.
    const QByteArray &full = encoded("x-uuencode", which);
    // Drops the 19 bytes of the begin line. The copy is made ahead of the timing, and the bytes
    // reported are those of the shortened text. The starting state passed below tells GMime that
    // the begin line has been seen.
    const QByteArray in = full.mid(full.indexOf('\n') + 1);
    gmimeRun(state, in, g_mime_encoding_uudecode_step, nullptr, size_t(in.size()),
             GMIME_UUDECODE_STATE_BEGIN, chunked);
}
#endif

void registerAll()
{
    const auto add = [](const std::string &name, auto &&fn, auto... args) {
        benchmark::RegisterBenchmark(name.c_str(), fn, args...)->Unit(benchmark::kMillisecond);
    };
    const Base64Path best = Palvo::base64Path();
    const Base64Path paths[]
        = {Base64Path::Portable, Base64Path::Ssse3, Base64Path::Avx2, Base64Path::Avx512Vbmi};
    for (Base64Path path : paths) {
        if (!Palvo::base64PathAvailable(path))
            std::fprintf(stderr,
                         "Base64 path %s: not available on this CPU, its rows are skipped.\n",
                         Palvo::simdPathName(path));
    }
    add("memcpy/8MiB", copyMemory);
    for (Input which : allInputs) {
        const std::string suffix = std::string("/") + inputName(which);
        for (const char *name : allCodecNames) {
            Codec *const codec = Codec::codecForName(name);
            const bool canEncode
                = std::unique_ptr<Palvo::Encoder>(codec->makeEncoder(Codec::Lf)) != nullptr;
            const bool canDecode
                = std::unique_ptr<Palvo::Decoder>(codec->makeDecoder(Codec::Lf)) != nullptr;
            const bool base64 = !std::strcmp(name, "base64") || !std::strcmp(name, "b");
            const bool qpFamily = !std::strcmp(name, "quoted-printable") || !std::strcmp(name, "q")
                || !std::strcmp(name, "x-zemb-rfc2231");
            for (Base64Path path : paths) {
                if (qpFamily || (base64 ? !Palvo::base64PathAvailable(path) : path != best))
                    continue;
                const std::string row = std::string("Palvo/") + name
                    + (base64 ? std::string("@") + Palvo::simdPathName(path) : std::string());
                if (canEncode) {
                    add(row + "/encode/one-call" + suffix, oneCallEncode, name, which, path);
                    add(row + "/encode/4KiB" + suffix, chunkedEncode, name, which, path);
                }
                if (canDecode) {
                    add(row + "/decode/one-call" + suffix, oneCallDecode, name, which, path);
                    add(row + "/decode/4KiB" + suffix, chunkedDecode, name, which, path);
                }
            }
            for (Palvo::QpPath qpPath : allQpPaths) {
                if (!qpFamily || !Palvo::qpPathAvailable(qpPath))
                    continue;
                const std::string row
                    = std::string("Palvo/") + name + "@" + Palvo::simdPathName(qpPath);
                add(row + "/encode/one-call" + suffix, onQpPath<oneCallEncode>, name, which, best,
                    qpPath);
                add(row + "/encode/4KiB" + suffix, onQpPath<chunkedEncode>, name, which, best,
                    qpPath);
                add(row + "/decode/one-call" + suffix, onQpPath<oneCallDecode>, name, which, best,
                    qpPath);
                add(row + "/decode/4KiB" + suffix, onQpPath<chunkedDecode>, name, which, best,
                    qpPath);
            }
        }
        add("Qt/toBase64" + suffix, qtToBase64, which);
        add("Qt/fromBase64" + suffix, qtFromBase64, which);
#ifdef PALVO_HAVE_GMIME
        for (bool chunked : {false, true}) {
            const std::string form = chunked ? "/4KiB" : "/one-call";
            add("GMime/base64/encode" + form + suffix, gmimeBase64Encode, which, chunked);
            add("GMime/base64/decode" + form + suffix, gmimeBase64Decode, which, chunked);
            add("GMime/quoted-printable/encode" + form + suffix, gmimeQuotedEncode, which, chunked);
            add("GMime/quoted-printable/decode" + form + suffix, gmimeQuotedDecode, which, chunked);
            add("GMime/uu/decode" + form + suffix, gmimeUudecode, which, chunked);
        }
#endif
    }
}

// The console output as usual, and each row's throughput kept for the
// summary: the median when the run has repetitions, else the one result.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            // A failed row is kept out of the summary, where it later shows as "-". It still
            // reaches the console through the base class call below.
            if (run.error_occurred || rate == run.counters.end())
                continue;
            // This name lacks the suffix that the console adds to aggregates, so the median and
            // the single results of a row share one key.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = rate->second.value;
            } else {
                // With repetitions the last one overwrites the others, which does no harm as
                // rate() prefers the median.
                m_singles[name] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Bytes per second of @p name; 0 when it did not run.
    double rate(const std::string &name) const
    {
        const auto median = m_medians.find(name);
        if (median != m_medians.end())
            return median->second;
        const auto single = m_singles.find(name);
        return single != m_singles.end() ? single->second : 0;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
};

void printSummary(const SummaryReporter &reporter)
{
    constexpr double mib = 1 << 20;
    const double copy = reporter.rate("memcpy/8MiB");
    const auto cell = [](double rate, double base) {
        char text[32];
        if (rate <= 0)
            std::snprintf(text, sizeof text, "%15s", "-");
        else if (base <= 0)
            std::snprintf(text, sizeof text, "%8.0f       ", rate / mib);
        else
            std::snprintf(text, sizeof text, "%8.0f %5.3fx", rate / mib, rate / base);
        return std::string(text);
    };
    std::printf("\nSummary, MiB/s of input consumed; \"x\" relates a row to memcpy (%.0f MiB/s)\n"
                "or to GMime. Decoding reads the 76-column LF text of \"base64\".\n\n",
                copy / mib);
    for (Input which : {Input::Dense, Input::Sparse}) {
        const QByteArray &text = input(which);
        const QByteArray &form = encoded("quoted-printable", which);
        const qint64 high
            = std::count_if(text.begin(), text.end(), [](char c) { return uchar(c) >= 0x80; });
        std::printf("Input %s: %.1f %% of bytes at or above 0x80; its quoted-printable form has "
                    "one \"=\" per %.0f bytes.\n",
                    inputName(which), 100.0 * double(high) / text.size(),
                    double(form.size()) / double(std::max<qint64>(form.count('='), 1)));
    }
    std::printf("\n%-22s", "base64, one call");
    for (const char *in : allInputNames)
        std::printf(" %-15s %-15s", (std::string("encode ") + in).c_str(),
                    (std::string("decode ") + in).c_str());
    std::printf("\n");
    for (Base64Path path :
         {Base64Path::Portable, Base64Path::Ssse3, Base64Path::Avx2, Base64Path::Avx512Vbmi}) {
        if (!Palvo::base64PathAvailable(path))
            continue;
        const std::string row = std::string("Palvo/base64@") + Palvo::simdPathName(path);
        std::printf("%-22s", Palvo::simdPathName(path));
        for (const char *in : allInputNames) {
            std::printf(" %s", cell(reporter.rate(row + "/encode/one-call/" + in), copy).c_str());
            std::printf(" %s", cell(reporter.rate(row + "/decode/one-call/" + in), copy).c_str());
        }
        std::printf("\n");
    }
    const char *const ops[] = {"encode/one-call", "decode/one-call", "encode/4KiB", "decode/4KiB"};
    std::printf("\n%-28s", "quoted-printable vs GMime");
    for (const char *in : allInputNames)
        std::printf(" %-15s", (std::string("Palvo ") + in).c_str());
    for (const char *in : allInputNames)
        std::printf(" %-15s", (std::string("GMime ") + in).c_str());
    std::printf("\n");
    for (Palvo::QpPath path : allQpPaths) {
        if (!Palvo::qpPathAvailable(path))
            continue;
        const std::string variant = std::string("@") + Palvo::simdPathName(path);
        for (const char *op : ops) {
            std::printf("%-28s", (variant.substr(1) + " " + op).c_str());
            for (const char *in : allInputNames) {
                const std::string tail = std::string("/") + op + "/" + in;
                std::printf(" %s",
                            cell(reporter.rate("Palvo/quoted-printable" + variant + tail),
                                 reporter.rate("GMime/quoted-printable" + tail))
                                .c_str());
            }
            for (const char *in : allInputNames)
                std::printf(
                    " %s",
                    cell(reporter.rate(std::string("GMime/quoted-printable/") + op + "/" + in), 0)
                        .c_str());
            std::printf("\n");
        }
    }
    // Each path against the baseline, for the choice among them: a path
    // below 0.95x here is not worth choosing for that direction.
    std::printf("\n%-40s", "vs the baseline (SSE2)");
    for (const char *in : allInputNames)
        std::printf(" %-15s", in);
    std::printf("\n");
    const char *const baseline = Palvo::simdPathName(Palvo::qpBaselinePath);
    for (const char *name : {"quoted-printable", "q", "x-zemb-rfc2231"}) {
        for (Palvo::QpPath path : allQpPaths) {
            if (path == Palvo::qpBaselinePath || !Palvo::qpPathAvailable(path))
                continue;
            for (const char *op : ops) {
                std::printf(
                    "%-40s",
                    (std::string(name) + "@" + Palvo::simdPathName(path) + " " + op).c_str());
                for (const char *in : allInputNames) {
                    const std::string tail = std::string("/") + op + "/" + in;
                    const std::string row = std::string("Palvo/") + name + "@";
                    std::printf(" %s",
                                cell(reporter.rate(row + Palvo::simdPathName(path) + tail),
                                     reporter.rate(row + baseline + tail))
                                    .c_str());
                }
                std::printf("\n");
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Keep freed memory in the heap, as a long-running program's allocator
    // would: otherwise glibc's moving thresholds hand some rows fresh pages
    // on every iteration, depending on which rows ran before them, and the
    // page faults then outweigh the conversion.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // The value is 2^30, which still fits the int parameter; doubling it would not.
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
#endif
#ifdef PALVO_HAVE_GMIME
    // GMime has to be initialized before the rows use it.
    g_mime_init();
#else
    std::fprintf(stderr,
                 "GMime (libgmime-3.0-dev) not found at build time: "
                 "the GMime comparison rows are skipped.\n");
#endif
    // The summary needs the console reporter; JSON or CSV on stdout stay clean.
    bool console = true;
    // The arguments are read before Initialize(), which removes the flags it recognizes from argv.
    // If the format is given more than once, the last one counts. The prefix compared is 19
    // characters long.
    for (int i = 1; i < argc; ++i) {
        if (!std::strncmp(argv[i], "--benchmark_format=", 19))
            console = !std::strcmp(argv[i] + 19, "console");
    }
    benchmark::Initialize(&argc, argv);
    // Whatever Initialize() left over is unknown, so a mistyped flag ends the program before the
    // inputs are built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    if (console) {
        SummaryReporter reporter;
        // Passing the reporter replaces the library's own display reporter. It must outlive the
        // run, because the summary is printed from the rates it has gathered.
        benchmark::RunSpecifiedBenchmarks(&reporter);
        printSummary(reporter);
    } else {
        std::fprintf(stderr, "The summary table is printed with the console format only.\n");
        // With no reporter given, the library picks the one for the requested format.
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
