// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// One-call conveniences over the registered codecs, and Base45 decoding.
#include <palvo/codecs.h>

#include "startup/logging_p.h"

#include <QtCore/QDebug>

namespace Palvo {

namespace {

QByteArray encodeWith(const char *codecName, const QByteArray &in, Codec::NewlineType newline)
{
    return Codec::codecForName(codecName)->encode(in, newline);
}

// Asks for LF whatever the codec, because QuotedPrintableDecoder::decode() logs a warning when it
// was made for CR LF.
QByteArray decodeWith(const char *codecName, const QByteArray &in)
{
    return Codec::codecForName(codecName)->decode(in, Codec::Lf);
}

// RFC 9285 4: the value of a character is its position.
constexpr char base45Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// The extra one is the terminating NUL. A character lost or added would shift the values after it,
// so the length is checked at compile time.
static_assert(sizeof(base45Alphabet) == 45 + 1);

// A character outside the alphabet, lowercase letters included, is logged and counts as 0, so
// decoding carries on.
int base45Value(char c)
{
    for (int i = 0; i < 45; ++i) {
        if (base45Alphabet[i] == c)
            return i;
    }
    qCWarning(PALVO_LOG) << "invalid base45 character:" << c;
    return 0;
}

} // namespace

QByteArray base64Encode(const QByteArray &in)
{
    return encodeWith("base64", in, Codec::Lf);
}

// The flag has no effect; the output is that of the one-argument overload.
QByteArray base64Encode(const QByteArray &in, bool)
{
    return base64Encode(in);
}

void base64Encode(const QByteArray &in, QByteArray &out, bool)
{
    out = base64Encode(in);
}

QByteArray base64Decode(const QByteArray &in)
{
    return decodeWith("base64", in);
}

void base64Decode(const QByteArray &in, QByteArray &out)
{
    out = base64Decode(in);
}

// The flag chooses the ending of both the hard breaks and the soft ones the encoder inserts.
QByteArray quotedPrintableEncode(const QByteArray &in, bool useCRLF)
{
    return encodeWith("quoted-printable", in, useCRLF ? Codec::CrLf : Codec::Lf);
}

void quotedPrintableEncode(const QByteArray &in, QByteArray &out, bool useCRLF)
{
    out = quotedPrintableEncode(in, useCRLF);
}

QByteArray quotedPrintableDecode(const QByteArray &in)
{
    return decodeWith("quoted-printable", in);
}

void quotedPrintableDecode(const QByteArray &in, QByteArray &out)
{
    out = quotedPrintableDecode(in);
}

QByteArray uuencode(const QByteArray &in)
{
    return encodeWith("x-uuencode", in, Codec::Lf);
}

void uuencode(const QByteArray &in, QByteArray &out)
{
    out = uuencode(in);
}

QByteArray uudecode(const QByteArray &in)
{
    return decodeWith("x-uuencode", in);
}

void uudecode(const QByteArray &in, QByteArray &out)
{
    out = uudecode(in);
}

QByteArray base45Decode(const QByteArray &in)
{
    const int n = in.size();
    QByteArray result;
    // Two bytes per full triple, plus up to two from a trailing pair.
    result.reserve(2 * (n / 3) + 2);
    // A single character left at the end is dropped without a warning, since a group needs at
    // least two.
    for (int i = 0; i + 1 < n; i += 3) {
        // One statement per character: the warnings come in input order.
        int v = base45Value(in[i]);
        v += base45Value(in[i + 1]) * 45;
        if (i + 2 < n) {
            // The least significant character comes first, the high byte goes out first: ".69" is
            // 42 + 6 * 45 + 9 * 2025 = 18537 = 0x4869, giving "Hi".
            v += base45Value(in[i + 2]) * 45 * 45;
            result.append(char((v >> 8) & 0xFF));
            result.append(char(v & 0xFF));
        } else {
            // A trailing pair gives one byte if its value fits: "72" is 7 + 2 * 45 = 97, "a".
            // Above 255 it gives two: "::" is 2024, so 0x07 0xE8.
            if (v >> 8)
                result.append(char(v >> 8));
            result.append(char(v & 0xFF));
        }
    }
    return result;
}

} // namespace Palvo
