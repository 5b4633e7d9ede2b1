// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_QPTABLES_P_H
#define PALVO_QPTABLES_P_H

#include <QtCore/QtGlobal>

#include <array>
#include <cstring>

namespace Palvo {

// The quoted-printable family's byte tables that both the codecs and their
// kernels read.
namespace Qp {

inline constexpr char upperHexDigits[] = "0123456789ABCDEF";
inline constexpr uchar notHex = 0xFF;

constexpr std::array<uchar, 256> makeHexValues()
{
    std::array<uchar, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = notHex;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = uchar(i);
    for (int i = 0; i < 6; ++i) {
        t['A' + i] = uchar(10 + i);
        t['a' + i] = uchar(10 + i);
    }
    return t;
}
inline constexpr std::array<uchar, 256> hexValues = makeHexValues();

// The byte classes of the quoted-printable encoder. Whether a blank is
// escaped depends on whether it ends its line, so blanks get a class of
// their own; CR and LF are line-break candidates.
enum QpKind : uchar { QpLiteral, QpBlank, QpLineStart, QpEscaped, QpCR, QpLF };

constexpr std::array<uchar, 256> makeQpKinds()
{
    std::array<uchar, 256> t {};
    for (int c = 0; c < 256; ++c) {
        if (c == '\n')
            t[c] = QpLF;
        else if (c == '\r')
            t[c] = QpCR;
        else if (c >= 0x7F || c == '=' || (c < 0x20 && c != '\t'))
            t[c] = QpEscaped;
        else if (c == ' ' || c == '\t')
            t[c] = QpBlank; // RFC 2045 6.7 (3): trailing white space is encoded
        else if (c == '-' || c == '.' || c == 'F')
            t[c] = QpLineStart; // "-", "." and "From " are risky at a line start
        else
            t[c] = QpLiteral;
    }
    return t;
}
inline constexpr std::array<uchar, 256> qpKinds = makeQpKinds();

// What one byte becomes: its characters, then their count in the last
// slot, so that one four-byte copy writes it whole and the count says how
// much of that to keep. The fast loops write these unconditionally, which
// is why they only run while the output has room for the widest unit.
struct Unit {
    char bytes[4];
    int width() const { return uchar(bytes[3]); }
};

constexpr Unit literalUnit(int c)
{
    return Unit {{char(c), 0, 0, 1}};
}

constexpr Unit escapeUnit(char escape, int c)
{
    return Unit {{escape, upperHexDigits[c >> 4], upperHexDigits[c & 0xF], 3}};
}

inline char *putUnit(char *o, const Unit &u)
{
    std::memcpy(o, u.bytes, sizeof u.bytes);
    return o + u.width();
}

// The quoted-printable encoder's units in the middle of a line, where only
// the byte's value counts. Blanks before a line end, line breaks and the
// first byte of a line are decided around this table.
constexpr std::array<Unit, 256> makeQpUnits()
{
    std::array<Unit, 256> t {};
    for (int c = 0; c < 256; ++c) {
        const uchar kind = qpKinds[c];
        t[c] = kind == QpEscaped || kind == QpCR || kind == QpLF ? escapeUnit('=', c)
                                                                 : literalUnit(c);
    }
    return t;
}
inline constexpr std::array<Unit, 256> qpUnits = makeQpUnits();

} // namespace Qp

} // namespace Palvo

#endif // PALVO_QPTABLES_P_H
