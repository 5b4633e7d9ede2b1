// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "charsets/tevusasciitextcodec_p.h"

namespace {

// ConvertInvalidToNull is the sign bit of the flags word.
char replacementFor(const QTextCodec::ConverterState *state)
{
    // Without a state there are no flags to read, and "?" is used.
    return state && (state->flags & QTextCodec::ConvertInvalidToNull) ? '\0' : '?';
}

} // namespace

QByteArray TevUsAsciiTextCodec::name() const
{
    return QByteArrayLiteral("US-ASCII");
}

QList<QByteArray> TevUsAsciiTextCodec::aliases() const
{
    // The IANA aliases and the names other platforms use. "ISO_646.irv:1991"
    // stands twice on purpose: callers have relied on the list's length.
    return {QByteArrayLiteral("iso-ir-6"),
            QByteArrayLiteral("ANSI_X3.4-1968"),
            QByteArrayLiteral("ANSI_X3.4-1986"),
            QByteArrayLiteral("ISO_646.irv:1991"),
            QByteArrayLiteral("ISO646-US"),
            QByteArrayLiteral("us"),
            QByteArrayLiteral("IBM367"),
            QByteArrayLiteral("cp367"),
            QByteArrayLiteral("csASCII"),
            QByteArrayLiteral("ibm-367"),
            QByteArrayLiteral("ASCII"),
            QByteArrayLiteral("ISO_646.irv:1991"),
            QByteArrayLiteral("iso_646.irv:1983"),
            QByteArrayLiteral("ascii7"),
            QByteArrayLiteral("646"),
            QByteArrayLiteral("windows-20127")};
}

int TevUsAsciiTextCodec::mibEnum() const
{
    // The IANA MIBenum of US-ASCII, which QTextCodec::codecForMib() searches by.
    return 3;
}

// Each byte gives exactly one QChar, so nothing is carried between calls and input may be split
// anywhere.
QString TevUsAsciiTextCodec::convertToUnicode(const char *in, int length,
                                              ConverterState *state) const
{
    // Empty or negative lengths leave the state untouched.
    if (length <= 0)
        return QString();
    QString result(length, QLatin1Char(replacementFor(state)));
    QChar *out = result.data();
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        // Plain char may be signed: 0xE9 would then be negative and pass the test below.
        const uchar byte = static_cast<uchar>(in[i]);
        if (byte < 128)
            out[i] = QLatin1Char(static_cast<char>(byte));
        else
            ++invalid;
    }
    // Added, not assigned, so the count runs on over successive chunks.
    if (state)
        state->invalidChars += invalid;
    return result;
}

// Works per UTF-16 unit, so a character outside the BMP gives two replacements and counts as two
// invalid.
QByteArray TevUsAsciiTextCodec::convertFromUnicode(const QChar *in, int length,
                                                   ConverterState *state) const
{
    if (length <= 0)
        return QByteArray();
    // Prefilled as in convertToUnicode(), which keeps output and input indexes equal.
    QByteArray result(length, replacementFor(state));
    char *out = result.data();
    int invalid = 0;
    for (int i = 0; i < length; ++i) {
        const ushort unit = in[i].unicode();
        if (unit < 128)
            out[i] = static_cast<char>(unit);
        else
            ++invalid;
    }
    if (state)
        state->invalidChars += invalid;
    return result;
}
