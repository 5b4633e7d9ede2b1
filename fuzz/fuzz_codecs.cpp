// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes every registered transfer codec and the free functions.
//
// Input: byte 0 picks the line-break convention, bytes 1..8 seed the chunk
// sizes, the rest is the payload. For each codec the payload is decoded in
// one call, through the cursor form into an exact-size buffer, and in random
// chunks with random output windows; all three must agree. Codecs that can
// encode are checked the same way, their output is checked for its line and
// alphabet rules, and decoding it must give the payload back. Base64 is also
// compared with Qt's encoder and with a plain scalar decoder, Base45 with a
// plain decoder.
//
// "base64" and "b" run all of that once per Base64 kernel path the CPU has,
// with the same chunking each time: every path must give the plain path's
// bytes and the same cursors and result after every streaming call. The
// quoted-printable family does the same with its paths against its baseline.
#include "fuzzutil.h"

#include "codecs/base64simd_p.h"
#include "codecs/qpcodecs_p.h"

#include <palvo/codecs.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using Palvo::Codec;

namespace {

const char *const codecNames[]
    = {"base64", "quoted-printable", "b", "q", "x-zemb-rfc2231", "x-uuencode"};

// After every call of a streaming run: the input consumed so far (-1 for
// complete), the output written so far and the result.
using Trace = std::vector<qint64>;

QByteArray streamDecode(const Codec *codec, const QByteArray &in, Codec::NewlineType nl,
                        fuzz::Rng &rng, Trace &trace)
{
    std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder(nl));
    fuzz::check(decoder != nullptr, "makeDecoder returned null");
    QByteArray result;
    auto window = std::make_unique<fuzz::ExactBuffer>(rng.window());
    char *out = window->begin();
    auto collect = [&] {
        result.append(window->begin(), int(out - window->begin()));
        window = std::make_unique<fuzz::ExactBuffer>(rng.window());
        out = window->begin();
    };

    int pos = 0;
    bool ended = false;
    while (!ended && pos < in.size()) {
        const int n = rng.chunk(in.size() - pos);
        fuzz::ExactBuffer chunk(n, in.constData() + pos);
        const char *cur = chunk.begin();
        for (;;) {
            const char *inBefore = cur;
            char *outBefore = out;
            const bool done = decoder->decode(cur, chunk.end(), out, window->end());
            fuzz::check(cur >= inBefore && cur <= chunk.end() && out >= outBefore
                            && out <= window->end(),
                        "decode moved a cursor out of its range");
            trace.insert(
                trace.end(),
                {pos + (cur - chunk.begin()), result.size() + (out - window->begin()), done});
            if (done) {
                // A decoder that is done with input left has reached the end
                // of the encoded data; the codec's own loop stops there too.
                ended = cur != chunk.end();
                break;
            }
            if (out == window->end())
                collect();
            else
                fuzz::check(cur != inBefore || out != outBefore,
                            "decode returned false without progress and with room left");
        }
        pos += n;
    }
    for (;;) {
        const bool done = decoder->complete(out, window->end());
        trace.insert(trace.end(), {-1, result.size() + (out - window->begin()), done});
        if (done)
            break;
        fuzz::check(out == window->end(), "decoder complete returned false with room left");
        collect();
    }
    result.append(window->begin(), int(out - window->begin()));
    return result;
}

QByteArray streamEncode(const Codec *codec, const QByteArray &in, Codec::NewlineType nl,
                        fuzz::Rng &rng, Trace &trace)
{
    std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(nl));
    fuzz::check(encoder != nullptr, "makeEncoder returned null");
    QByteArray result;
    auto window = std::make_unique<fuzz::ExactBuffer>(rng.window());
    char *out = window->begin();
    auto collect = [&] {
        result.append(window->begin(), int(out - window->begin()));
        window = std::make_unique<fuzz::ExactBuffer>(rng.window());
        out = window->begin();
    };

    int pos = 0;
    while (pos < in.size()) {
        const int n = rng.chunk(in.size() - pos);
        fuzz::ExactBuffer chunk(n, in.constData() + pos);
        const char *cur = chunk.begin();
        for (;;) {
            const char *inBefore = cur;
            char *outBefore = out;
            const bool done = encoder->encode(cur, chunk.end(), out, window->end());
            fuzz::check(cur >= inBefore && cur <= chunk.end() && out >= outBefore
                            && out <= window->end(),
                        "encode moved a cursor out of its range");
            trace.insert(
                trace.end(),
                {pos + (cur - chunk.begin()), result.size() + (out - window->begin()), done});
            if (done) {
                fuzz::check(cur == chunk.end(), "encode returned true with input left");
                break;
            }
            if (out == window->end())
                collect();
            else
                fuzz::check(cur != inBefore || out != outBefore,
                            "encode returned false without progress and with room left");
        }
        pos += n;
    }
    for (;;) {
        const bool done = encoder->complete(out, window->end());
        trace.insert(trace.end(), {-1, result.size() + (out - window->begin()), done});
        if (done)
            break;
        fuzz::check(out == window->end(), "encoder complete returned false with room left");
        collect();
    }
    result.append(window->begin(), int(out - window->begin()));

    // Once complete has run, input is ignored.
    const char extra[] = "xyz";
    const char *cur = extra;
    char spare[16];
    char *sp = spare;
    fuzz::check(encoder->encode(cur, extra + 3, sp, spare + sizeof spare) && sp == spare,
                "encode after complete produced output");
    return result;
}

// The one-call cursor form into a buffer of exactly the codec's bound: a
// write past the bound is caught by AddressSanitizer, not hidden by the
// spare capacity of a QByteArray.
QByteArray exactBoundDecode(const Codec *codec, const QByteArray &in, Codec::NewlineType nl)
{
    const int bound = codec->maxDecodedSizeFor(in.size(), nl);
    fuzz::check(bound >= 0, "negative decode bound");
    fuzz::ExactBuffer input(in.size(), in.constData());
    fuzz::ExactBuffer output(bound);
    const char *cur = input.begin();
    char *out = output.begin();
    fuzz::check(codec->decode(cur, input.end(), out, output.end(), nl),
                "cursor decode into the bound ran out of room");
    return QByteArray(output.begin(), int(out - output.begin()));
}

QByteArray exactBoundEncode(const Codec *codec, const QByteArray &in, Codec::NewlineType nl)
{
    const int bound = codec->maxEncodedSizeFor(in.size(), nl);
    fuzz::check(bound >= 0, "negative encode bound");
    fuzz::ExactBuffer input(in.size(), in.constData());
    fuzz::ExactBuffer output(bound);
    const char *cur = input.begin();
    char *out = output.begin();
    fuzz::check(codec->encode(cur, input.end(), out, output.end(), nl),
                "cursor encode into the bound ran out of room");
    return QByteArray(output.begin(), int(out - output.begin()));
}

// The lenient Base64 decoder written out plainly, one byte at a time.
QByteArray referenceBase64Decode(const QByteArray &in)
{
    static const char alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    int step = 0;
    quint8 partial = 0;
    bool sawPad = false;
    for (char ch : in) {
        const auto c = quint8(ch);
        const char *hit = c && c < 0x80 ? std::strchr(alphabet, c) : nullptr;
        if (hit) {
            if (sawPad)
                break;
            const quint8 v = quint8(hit - alphabet);
            switch (step) {
            case 0:
                partial = quint8(v << 2);
                break;
            case 1:
                out += char(partial | v >> 4);
                partial = quint8(v << 4);
                break;
            case 2:
                out += char(partial | v >> 2);
                partial = quint8(v << 6);
                break;
            default:
                out += char(partial | v);
                partial = 0;
                break;
            }
            step = (step + 1) % 4;
        } else if (c == '=') {
            if (step == 2) {
                step = 3;
                sawPad = true;
            } else {
                sawPad = true;
                break;
            }
        }
    }
    return out;
}

QByteArray referenceBase45Decode(const QByteArray &in)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    auto value = [](char c) -> quint32 {
        const char *hit = c ? std::strchr(alphabet, c) : nullptr;
        return hit ? quint32(hit - alphabet) : 0;
    };
    QByteArray out;
    const int n = in.size();
    for (int i = 0; i + 1 < n; i += 3) {
        quint32 v = value(in[i]) + value(in[i + 1]) * 45;
        if (i + 2 < n) {
            v += value(in[i + 2]) * 2025;
            out += char((v >> 8) & 0xFF);
            out += char(v & 0xFF);
        } else {
            if (v >> 8)
                out += char(v >> 8);
            out += char(v & 0xFF);
        }
    }
    return out;
}

QByteArray withoutLineBreaks(QByteArray s)
{
    s.replace("\r\n", "\n");
    s.replace("\n", "");
    return s;
}

// Line structure: every break in the requested form, no line over the
// limit, no byte outside the allowed set.
void checkLines(const QByteArray &encoded, Codec::NewlineType nl, int maxLine,
                bool (*allowed)(char), const char *what)
{
    int lineLength = 0;
    for (int i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '\r') {
            fuzz::check(nl == Codec::CrLf && i + 1 < encoded.size() && encoded[i + 1] == '\n', what,
                        encoded);
            continue;
        }
        if (c == '\n') {
            fuzz::check(nl == Codec::Lf || (i > 0 && encoded[i - 1] == '\r'), what, encoded);
            lineLength = 0;
            continue;
        }
        fuzz::check(allowed(c), what, encoded);
        ++lineLength;
        fuzz::check(lineLength <= maxLine, what, encoded);
    }
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/' || c == '=';
}

bool isQpChar(char c)
{
    return (c >= 0x20 && c <= 0x7E) || c == '\t';
}

bool isQSafe(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!'
        || c == '*' || c == '+' || c == '-' || c == '/';
}

bool isQChar(char c)
{
    return isQSafe(c) || c == '_' || c == '=';
}

bool isRfc2231Char(char c)
{
    return (isQSafe(c) && c != '*' && c != '/') || c == '%';
}

void checkEncodedForm(const char *name, const QByteArray &in, const QByteArray &encoded,
                      Codec::NewlineType nl)
{
    if (!std::strcmp(name, "base64")) {
        checkLines(encoded, nl, 76, isBase64Char, "base64 output breaks its line rules");
        fuzz::check(encoded.endsWith('\n'), "base64 output lacks the final line break", encoded);
        fuzz::check(withoutLineBreaks(encoded) == in.toBase64(), "base64 differs from Qt", in);
    } else if (!std::strcmp(name, "b")) {
        fuzz::check(encoded == in.toBase64(), "b differs from Qt's Base64", in);
    } else if (!std::strcmp(name, "quoted-printable")) {
        checkLines(encoded, nl, 76, isQpChar, "quoted-printable output breaks its line rules");
        // RFC 2045 6.7 (3): no line ends in white space.
        for (int i = 0; i < encoded.size(); ++i) {
            const bool lineEnd
                = i + 1 == encoded.size() || encoded[i + 1] == '\n' || encoded[i + 1] == '\r';
            if (lineEnd && (encoded[i] == ' ' || encoded[i] == '\t'))
                fuzz::fail("quoted-printable line ends in white space", in);
        }
    } else if (!std::strcmp(name, "q")) {
        checkLines(encoded, nl, INT_MAX, isQChar, "q output holds an unsafe byte");
        fuzz::check(!encoded.contains('\n'), "q output holds a line break", in);
    } else if (!std::strcmp(name, "x-zemb-rfc2231")) {
        checkLines(encoded, nl, INT_MAX, isRfc2231Char, "rfc2231 output holds an unsafe byte");
        fuzz::check(!encoded.contains('\n'), "rfc2231 output holds a line break", in);
    }
}

// What decoding the encoded payload must give back.
QByteArray expectedRoundTrip(const char *name, const QByteArray &in)
{
    if (!std::strcmp(name, "quoted-printable")) {
        // Line breaks are normalised: LF and CR LF both end a line.
        QByteArray s = in;
        s.replace("\r\n", "\n");
        return s;
    }
    return in;
}

// What one codec made of the payload, for comparing the kernel paths.
struct Outcome {
    QByteArray decoded;
    Trace decodeTrace;
    QByteArray encoded;
    Trace encodeTrace;
};

Outcome checkCodec(const char *name, const Codec *codec, const QByteArray &payload,
                   Codec::NewlineType nl, std::uint64_t seed)
{
    Outcome outcome;
    fuzz::Rng rng(seed);

    const QByteArray whole = codec->decode(payload, nl);
    fuzz::check(whole.size() <= codec->maxDecodedSizeFor(payload.size(), nl),
                "decoded output over the bound");
    fuzz::check(exactBoundDecode(codec, payload, nl) == whole, "cursor decode differs", payload);
    fuzz::check(streamDecode(codec, payload, nl, rng, outcome.decodeTrace) == whole,
                "chunked decode differs", payload);
    if (!std::strcmp(name, "base64") || !std::strcmp(name, "b"))
        fuzz::check(whole == referenceBase64Decode(payload), "base64 decode differs from scalar",
                    payload);
    outcome.decoded = whole;

    if (!std::strcmp(name, "x-uuencode"))
        return outcome;
    const QByteArray encoded = codec->encode(payload, nl);
    fuzz::check(exactBoundEncode(codec, payload, nl) == encoded, "cursor encode differs", payload);
    fuzz::check(streamEncode(codec, payload, nl, rng, outcome.encodeTrace) == encoded,
                "chunked encode differs", payload);
    checkEncodedForm(name, payload, encoded, nl);
    fuzz::check(codec->decode(encoded, Codec::Lf) == expectedRoundTrip(name, payload),
                "decode(encode(x)) != x", payload);
    outcome.encoded = encoded;
    return outcome;
}

// Fails unless @p wide, what a codec made of @p payload on the kernel path
// @p pathName, is what it made on the narrowest path, @p narrowest.
void requireSameOutcome(const char *name, const char *pathName, const Outcome &wide,
                        const Outcome &narrowest, const QByteArray &payload)
{
    const auto agree = [&](bool same, const char *what) {
        if (!same) {
            std::fprintf(stderr, "%s on the %s path:\n", name, pathName);
            fuzz::fail(what, payload);
        }
    };
    agree(wide.decoded == narrowest.decoded, "a kernel path decodes unlike the narrowest");
    agree(wide.decodeTrace == narrowest.decodeTrace,
          "a kernel path moves the decoder's cursors unlike the narrowest");
    agree(wide.encoded == narrowest.encoded, "a kernel path encodes unlike the narrowest");
    agree(wide.encodeTrace == narrowest.encodeTrace,
          "a kernel path moves the encoder's cursors unlike the narrowest");
}

constexpr Palvo::Base64Path base64Paths[]
    = {Palvo::Base64Path::Portable, Palvo::Base64Path::Ssse3, Palvo::Base64Path::Avx2,
       Palvo::Base64Path::Avx512Vbmi};

void fuzzCodec(const char *name, const QByteArray &payload, Codec::NewlineType nl,
               std::uint64_t seed)
{
    const Codec *codec = Codec::codecForName(name);
    fuzz::check(codec != nullptr && !std::strcmp(codec->name(), name), "registry lost a codec");
    // Bounds for any length, huge ones included, stay non-negative and
    // are computed without overflow (UBSan watches the arithmetic).
    const int anyLength = int(seed & 0x7FFFFFFF);
    for (Codec::NewlineType n : {Codec::Lf, Codec::CrLf}) {
        fuzz::check(codec->maxDecodedSizeFor(anyLength, n) >= 0, "negative decode bound");
        fuzz::check(codec->maxEncodedSizeFor(anyLength, n) >= 0, "negative encode bound");
    }
    {
        // A codec family that has not landed yet has no decoder at all.
        std::unique_ptr<Palvo::Decoder> probe(codec->makeDecoder(nl));
        if (!probe)
            return;
    }
    const bool qpFamily = !std::strcmp(name, "quoted-printable") || !std::strcmp(name, "q")
        || !std::strcmp(name, "x-zemb-rfc2231");
    if (qpFamily) {
        // Every path of the family against the baseline, as for Base64.
        fuzz::check(Palvo::setQpPath(Palvo::qpBaselinePath), "the QP baseline is unavailable");
        const Outcome baseline = checkCodec(name, codec, payload, nl, seed);
        for (Palvo::QpPath path :
             {Palvo::QpPath::Portable, Palvo::QpPath::Ssse3, Palvo::QpPath::Avx2,
              Palvo::QpPath::Avx512Vbmi2}) {
            if (!Palvo::setQpPath(path))
                continue;
            requireSameOutcome(name, Palvo::simdPathName(path),
                               checkCodec(name, codec, payload, nl, seed), baseline, payload);
        }
        Palvo::setQpPath(Palvo::bestQpPath());
        return;
    }
    if (std::strcmp(name, "base64") && std::strcmp(name, "b")) {
        checkCodec(name, codec, payload, nl, seed);
        return;
    }

    const Palvo::Base64Path active = Palvo::base64Path();
    fuzz::check(Palvo::setBase64Path(Palvo::Base64Path::Portable), "the plain path is unavailable");
    const Outcome plain = checkCodec(name, codec, payload, nl, seed);
    for (Palvo::Base64Path path : base64Paths) {
        if (path == Palvo::Base64Path::Portable || !Palvo::setBase64Path(path))
            continue;
        requireSameOutcome(name, Palvo::simdPathName(path),
                           checkCodec(name, codec, payload, nl, seed), plain, payload);
    }
    Palvo::setBase64Path(active);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::MessageTrap::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 9 || size > 1 << 16)
        return -1;
    const Codec::NewlineType nl = (data[0] & 1) ? Codec::CrLf : Codec::Lf;
    std::uint64_t seed;
    std::memcpy(&seed, data + 1, sizeof seed);
    const QByteArray payload(reinterpret_cast<const char *>(data) + 9, int(size - 9));

    for (const char *name : codecNames)
        fuzzCodec(name, payload, nl, seed);

    // The free functions are thin, but they are what most callers use.
    fuzz::check(Palvo::base64Decode(payload) == Codec::codecForName("base64")->decode(payload),
                "base64Decode differs from the codec");
    fuzz::check(Palvo::base64Encode(payload, true) == Palvo::base64Encode(payload),
                "base64Encode flag changed the result");
    std::unique_ptr<Palvo::Decoder> qp(Codec::codecForName("quoted-printable")->makeDecoder());
    if (qp) {
        fuzz::check(Palvo::quotedPrintableDecode(payload)
                        == Codec::codecForName("quoted-printable")->decode(payload),
                    "quotedPrintableDecode differs from the codec");
        fuzz::check(Palvo::quotedPrintableEncode(payload, nl == Codec::CrLf)
                        == Codec::codecForName("quoted-printable")->encode(payload, nl),
                    "quotedPrintableEncode differs from the codec");
    }
    fuzz::check(Palvo::uudecode(payload) == Codec::codecForName("x-uuencode")->decode(payload),
                "uudecode differs from the codec");
    fuzz::check(Palvo::base45Decode(payload) == referenceBase45Decode(payload),
                "base45Decode differs from the plain decoder", payload);
    return 0;
}
