// The wide Base64 kernels and the choice among them.
#include "codecs/base64simd_p.h"

#include <QtCore/QtAlgorithms>

#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PALVO_BASE64_X86 1
#include <immintrin.h>
#endif

namespace Palvo {

namespace {

#ifdef PALVO_BASE64_X86

// ---------------------------------------------------------------- SSSE3
// 12 bytes to 16 characters and back, with the bit layout of the scalar
// paths. The decoder's block accepts only 16 alphabet characters; anything
// else goes to the scalar paths.

// Encodes the four groups in the first 12 of 16 readable bytes.
__attribute__((target("ssse3"))) inline __m128i encodeBlockSsse3(const uchar *from)
{
    const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
    const __m128i shiftLut
        = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    // Each 32-bit lane gets the bytes b a c b of its group, from which
    // two multiplications move the four 6-bit fields into byte places.
    const __m128i v
        = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)), spread);
    const __m128i hi
        = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i lo
        = _mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    const __m128i indices = _mm_or_si128(hi, lo);
    // Offset from index to character, chosen by index range.
    __m128i range = _mm_subs_epu8(indices, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), indices);
    range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
    return _mm_add_epi8(indices, _mm_shuffle_epi8(shiftLut, range));
}

// Encodes blocks of 4 groups while @p groups allows and 16 bytes are readable.
__attribute__((target("ssse3"))) void encodeBlocksSsse3(const uchar *&in, const uchar *inEnd,
                                                        qptrdiff &groups, char *&out)
{
    while (groups >= 4 && inEnd - in >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), encodeBlockSsse3(in));
        in += 12;
        out += 16;
        groups -= 4;
    }
    // The last one to three groups of a line, while 16 bytes are readable.
    if (groups > 0 && inEnd - in >= 16) {
        alignas(16) char chars[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(chars), encodeBlockSsse3(in));
        std::memcpy(out, chars, size_t(groups * 4));
        in += groups * 3;
        out += groups * 4;
        groups = 0;
    }
}

// Writes whole "base64" lines, each after the line break that ends the full
// line before it, while 64 bytes are readable and the line fits.
__attribute__((target("ssse3"))) void encodeLinesSsse3(const uchar *&in, const uchar *inEnd,
                                                       char *&out, const char *outEnd, bool crlf)
{
    const qptrdiff need = 76 + (crlf ? 2 : 1);
    while (inEnd - in >= 64 && outEnd - out >= need) {
        if (crlf)
            *out++ = '\r';
        *out++ = '\n';
        for (int block = 0; block < 4; ++block) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), encodeBlockSsse3(in));
            in += 12;
            out += 16;
        }
        // The last three groups: 12 of the 16 characters.
        const __m128i tail = encodeBlockSsse3(in);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), tail);
        const quint32 last = quint32(_mm_cvtsi128_si32(_mm_srli_si128(tail, 8)));
        std::memcpy(out + 8, &last, 4);
        in += 9;
        out += 12;
    }
}

// Decodes whole groups of alphabet characters, 16 characters at a time,
// while 16 are readable and 12 bytes of output fit; stops at "=" and at
// anything outside the alphabet that falls inside a group.
__attribute__((target("ssse3"))) void decodeBlocksSsse3(const uchar *&in, const uchar *inEnd,
                                                        uchar *&out, const uchar *outEnd)
{
    // A character is valid when the classes of its high and low nibble
    // share no bit.
    const __m128i loClasses = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i hiClasses = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i roll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i gather = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    while (inEnd - in >= 16 && outEnd - out >= 12) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(chars, 4), nibble);
        const __m128i loNibbles = _mm_and_si128(chars, nibble);
        const __m128i clash = _mm_and_si128(_mm_shuffle_epi8(loClasses, loNibbles),
                                            _mm_shuffle_epi8(hiClasses, hiNibbles));
        const unsigned valid
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(clash, _mm_setzero_si128())));
        // Whole groups before the first character outside the alphabet.
        const int lead = valid == 0xFFFF ? 16 : qCountTrailingZeroBits(~valid);
        const int groups = lead / 4;
        // A byte outside the alphabet between whole groups (a line break)
        // is skipped here as the byte-wise path skips it; "=" and a byte
        // inside a group are left to that path.
        if (groups == 0) {
            if (lead != 0 || *in == '=')
                break;
            ++in;
            continue;
        }
        const __m128i isSlash = _mm_cmpeq_epi8(chars, _mm_set1_epi8('/'));
        const __m128i values
            = _mm_add_epi8(chars, _mm_shuffle_epi8(roll, _mm_add_epi8(isSlash, hiNibbles)));
        const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
        const __m128i lanes = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(lanes, gather);
        if (groups < 4) {
            alignas(16) uchar decoded[16];
            _mm_store_si128(reinterpret_cast<__m128i *>(decoded), bytes);
            std::memcpy(out, decoded, size_t(groups * 3));
            in += groups * 4;
            out += groups * 3;
            if (lead % 4 != 0 || *in == '=')
                break;
            ++in;
            continue;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), bytes);
        const quint32 tail = quint32(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(out + 8, &tail, 4);
        in += 16;
        out += 12;
    }
}

constexpr Base64Kernels ssse3Kernels = {encodeBlocksSsse3, encodeLinesSsse3, decodeBlocksSsse3};

#endif // PALVO_BASE64_X86

// ---------------------------------------------------------------- choice

constexpr int pathCount = int(Base64Path::Avx512Vbmi) + 1;

const Base64Kernels *kernelsOf(Base64Path path)
{
    switch (path) {
#ifdef PALVO_BASE64_X86
    case Base64Path::Ssse3:
        return &ssse3Kernels;
#endif
    default:
        return nullptr;
    }
}

bool cpuHas(Base64Path path)
{
#ifdef PALVO_BASE64_X86
    // The explicit init makes the query safe from static constructors too.
    __builtin_cpu_init();
    switch (path) {
    case Base64Path::Plain:
        return true;
    case Base64Path::Ssse3:
        return __builtin_cpu_supports("ssse3");
    default:
        return false;
    }
#else
    return path == Base64Path::Plain;
#endif
}

struct PathSupport {
    bool has[pathCount];
    Base64Path best = Base64Path::Plain;
    PathSupport()
    {
        for (int p = 0; p < pathCount; ++p) {
            has[p] = cpuHas(Base64Path(p)) && (p == 0 || kernelsOf(Base64Path(p)));
            if (has[p])
                best = Base64Path(p);
        }
    }
};

const PathSupport &support()
{
    static const PathSupport s;
    return s;
}

// -1 until first use; then the active path.
std::atomic<int> activePath {-1};

} // namespace

const Base64Kernels *base64Kernels()
{
    return kernelsOf(base64Path());
}

Base64Path base64Path()
{
    int path = activePath.load(std::memory_order_relaxed);
    if (path < 0) {
        const int best = int(support().best);
        activePath.compare_exchange_strong(path, best, std::memory_order_relaxed);
        path = activePath.load(std::memory_order_relaxed);
    }
    return Base64Path(path);
}

bool base64PathAvailable(Base64Path path)
{
    const int p = int(path);
    return p >= 0 && p < pathCount && support().has[p];
}

bool setBase64Path(Base64Path path)
{
    if (!base64PathAvailable(path))
        return false;
    activePath.store(int(path), std::memory_order_relaxed);
    return true;
}

const char *base64PathName(Base64Path path)
{
    switch (path) {
    case Base64Path::Plain:
        return "plain";
    case Base64Path::Ssse3:
        return "ssse3";
    case Base64Path::Avx2:
        return "avx2";
    case Base64Path::Avx512Vbmi:
        return "avx512vbmi";
    }
    return "unknown";
}

} // namespace Palvo
