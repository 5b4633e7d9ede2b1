// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nslatin1prober_p.h"

namespace tevencodingprober {

namespace {

constexpr Latin1Class Un = Latin1Class::Undefined;
constexpr Latin1Class Ot = Latin1Class::Other;
constexpr Latin1Class Au = Latin1Class::AsciiUpper;
constexpr Latin1Class Al = Latin1Class::AsciiLower;
constexpr Latin1Class Uv = Latin1Class::AccentedUpperVowel;
constexpr Latin1Class Uo = Latin1Class::AccentedUpperOther;
constexpr Latin1Class Lv = Latin1Class::AccentedLowerVowel;
constexpr Latin1Class Lo = Latin1Class::AccentedLowerOther;

constexpr int ClassCount = int(Latin1Class::NumClasses);

// The class of every byte value in windows-1252 (Microsoft's code page 1252
// table): 80 to 9F hold its additions to ISO-8859-1, five of them undefined.
// clang-format off
inline constexpr Latin1Class latin1ByteClass[256] = {
    // 00 to 3F: controls, digits, punctuation
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // 00
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // 10
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // 20
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // 30
    Ot, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, // 40 @ A-O
    Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Au, Ot, Ot, Ot, Ot, Ot, // 50 P-Z
    Ot, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, // 60 ` a-o
    Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Al, Ot, Ot, Ot, Ot, Ot, // 70 p-z
    Ot, Un, Ot, Lo, Ot, Ot, Ot, Ot, Ot, Ot, Uo, Ot, Uo, Un, Uo, Un, // 80 f-hook S-caron OE Z-caron
    Un, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Lo, Ot, Lo, Un, Lo, Uo, // 90 s-caron oe z-caron Y-uml
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // A0
    Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, Ot, // B0
    Uv, Uv, Uv, Uv, Uv, Uv, Uo, Uo, Uv, Uv, Uv, Uv, Uv, Uv, Uv, Uv, // C0 A-grave to I-umlaut
    Uo, Uo, Uv, Uv, Uv, Uv, Uv, Ot, Uv, Uv, Uv, Uv, Uv, Uo, Uo, Uo, // D0 Eth to sharp s
    Lv, Lv, Lv, Lv, Lv, Lv, Lo, Lo, Lv, Lv, Lv, Lv, Lv, Lv, Lv, Lv, // E0 a-grave to i-umlaut
    Lo, Lo, Lv, Lv, Lv, Lv, Lv, Ot, Lv, Lv, Lv, Lv, Lv, Lo, Lo, Lo, // F0 eth to y-umlaut
};
// clang-format on
static_assert(sizeof(latin1ByteClass) / sizeof(latin1ByteClass[0]) == 256);

// How likely a byte of the column's class is after one of the row's class:
// 0 illegal, 1 very unlikely, 2 normal, 3 very likely. A lower-case letter
// or accented lower-case letter rarely runs into an accented capital.
inline constexpr quint8 latin1PairLikelihood[ClassCount][ClassCount] = {
    // Un Ot Au Al Uv Uo Lv Lo
    {0, 0, 0, 0, 0, 0, 0, 0}, // Undefined
    {0, 3, 3, 3, 3, 3, 3, 3}, // Other
    {0, 3, 3, 3, 3, 3, 3, 3}, // AsciiUpper
    {0, 3, 3, 3, 1, 1, 3, 3}, // AsciiLower
    {0, 3, 3, 3, 1, 2, 1, 2}, // AccentedUpperVowel
    {0, 3, 3, 3, 3, 3, 3, 3}, // AccentedUpperOther
    {0, 3, 1, 3, 1, 1, 1, 3}, // AccentedLowerVowel
    {0, 3, 1, 3, 1, 1, 3, 3}, // AccentedLowerOther
};
static_assert(sizeof(latin1PairLikelihood) == ClassCount * ClassCount);

} // namespace

nsLatin1Prober::nsLatin1Prober()
{
    reset();
}

nsLatin1Prober::~nsLatin1Prober() = default;

Latin1Class nsLatin1Prober::byteClass(uchar b)
{
    return latin1ByteClass[b];
}

void nsLatin1Prober::reset()
{
    m_state = ProbeState::Searching;
    m_previousClass = Latin1Class::Other;
    for (quint32 &counter : m_likelihoodCounters)
        counter = 0;
}

ProbeState nsLatin1Prober::feed(const char *data, quint32 length)
{
    // Markup is not prose: the filter drops attribute text inside angle
    // brackets and any segment glued to a following tag.
    char *filtered = nullptr;
    quint32 filteredLength = 0;
    if (filterOutMarkup(data, length, &filtered, &filteredLength))
        count(filtered, filteredLength);
    else
        count(data, length);
    delete[] filtered;
    return m_state;
}

// Exclusion stops the count within the chunk only; a later chunk goes on
// from the last legal byte.
//
// The counts go to 16-bit lanes of one register, flushed every block that
// cannot overflow them: most pairs are very likely, and incrementing the
// same counter in memory byte after byte would chain every byte to the
// store of the one before.
void nsLatin1Prober::count(const char *data, quint32 length)
{
    constexpr quint32 BlockSize = 0xFFFF;
    constexpr quint64 likelihoodIncrement[LikelihoodCount]
        = {0, quint64(1) << 16, quint64(1) << 32, quint64(1) << 48};
    Latin1Class previous = m_previousClass;
    bool excluded = false;
    for (quint32 start = 0; start < length && !excluded;) {
        const quint32 end = length - start > BlockSize ? start + BlockSize : length;
        quint64 lanes = 0;
        for (quint32 i = start; i < end; ++i) {
            const Latin1Class c = latin1ByteClass[static_cast<uchar>(data[i])];
            const quint8 likelihood = latin1PairLikelihood[int(previous)][int(c)];
            if (likelihood == 0) {
                excluded = true;
                break;
            }
            lanes += likelihoodIncrement[likelihood];
            previous = c;
        }
        for (int k = 1; k < LikelihoodCount; ++k)
            m_likelihoodCounters[k] += quint32(lanes >> (16 * k)) & 0xFFFF;
        start = end;
    }
    m_previousClass = previous;
    if (excluded)
        m_state = ProbeState::Excluded;
}

float nsLatin1Prober::confidence()
{
    if (m_state == ProbeState::Excluded)
        return NegligibleConfidence;
    const quint32 total = m_likelihoodCounters[0] + m_likelihoodCounters[1]
        + m_likelihoodCounters[2] + m_likelihoodCounters[3];
    float value = 0.0f;
    if (total != 0) {
        const float t = float(total);
        value = float(m_likelihoodCounters[3]) / t - 20.0f * float(m_likelihoodCounters[1]) / t;
    }
    // Every very unlikely pair weighs twenty very likely ones; a text with
    // too many of them is no windows-1252 at all.
    if (value < 0.0f)
        value = 0.0f;
    return value * 0.5f;
}

} // namespace tevencodingprober
