// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_ADDRESSPARSER_P_H
#define PALVO_ADDRESSPARSER_P_H

#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QString>

namespace TevEmailAddress {

// The byte-level splitter behind splitAddress(), the extractors and the
// list normalisers. With takeFirstOnly a top-level "," ends the address and
// the rest is ignored; without it the comma is StrayComma. On every failure
// the outputs keep what was collected so far, untrimmed.
EmailParseResult parseAddressBytes(const QByteArray &address, QByteArray &displayName,
                                   QByteArray &addrSpec, QByteArray &comment, bool takeFirstOnly);

// The UTF-8 bytes as text, NUL bytes and all (Qt's QByteArray overload
// stops at the first NUL); null for null.
inline QString textOf(const QByteArray &utf8)
{
    return utf8.isNull() ? QString() : QString::fromUtf8(utf8.constData(), utf8.size());
}

// The scan of parseAddressBytes() over the units [p, end), bytes or UTF-16
// units alike: units from 0x80 up are never special, so the scan of a
// text's UTF-8 form and of the text itself put the same characters into the
// same parts. A NUL unit ends the scan as the end does. Part offers
// put(Unit) and put(QLatin1Char). Valid when the scan ended normally (at
// the end or, with takeFirstOnly, at a top-level comma), else the failure;
// the parts are left untrimmed.
inline uint addressUnitValue(char unit)
{
    return uchar(unit);
}
inline uint addressUnitValue(QChar unit)
{
    return unit.unicode();
}

template<typename Unit, typename Part>
EmailParseResult scanAddressUnits(const Unit *p, const Unit *end, Part &displayName, Part &addrSpec,
                                  Part &comment, bool takeFirstOnly)
{
    enum class Context { Outside, WithinComment, WithinAngles };
    Context context = Context::Outside;
    bool inQuotes = false;
    int commentDepth = 0;
    for (; p != end && addressUnitValue(*p) != 0; ++p) {
        const uint ch = addressUnitValue(*p);
        Part &part = context == Context::Outside
            ? displayName
            : (context == Context::WithinComment ? comment : addrSpec);
        if (ch == '\\') {
            part.put(*p);
            ++p;
            if (p == end || addressUnitValue(*p) == 0)
                return TrailingEscape;
            part.put(*p);
            continue;
        }
        switch (context) {
        case Context::Outside:
            if (inQuotes) {
                if (ch == '"')
                    inQuotes = false;
                part.put(*p);
            } else if (ch == '(') {
                context = Context::WithinComment;
                commentDepth = 1;
            } else if (ch == '<') {
                context = Context::WithinAngles;
            } else if (ch == ',') {
                // Outside and not in quotes: nothing is left open.
                return takeFirstOnly ? Valid : StrayComma;
            } else {
                if (ch == '"')
                    inQuotes = true;
                part.put(*p);
            }
            break;
        case Context::WithinComment:
            if (ch == '(') {
                ++commentDepth;
                part.put(*p);
            } else if (ch == ')') {
                if (--commentDepth == 0) {
                    part.put(QLatin1Char(' '));
                    context = Context::Outside;
                } else {
                    part.put(*p);
                }
            } else {
                part.put(*p);
            }
            break;
        case Context::WithinAngles:
            if (ch == '>' && !inQuotes) {
                context = Context::Outside;
            } else {
                if (ch == '"')
                    inQuotes = !inQuotes;
                part.put(*p);
            }
            break;
        }
    }

    if (inQuotes)
        return QuoteNotClosed;
    if (context == Context::WithinComment)
        return ParenthesisMismatch;
    if (context == Context::WithinAngles)
        return AngleNotClosed;
    return Valid;
}

// The list splitter's walk over text[0, size): calls closePiece(start, end)
// for every piece that holds at least one character, in order. An unmatched
// ")" ends the walk; a comment or quoted string still open at the end drops
// the last piece.
template<typename ClosePiece>
void scanAddressList(const QChar *text, int size, ClosePiece &&closePiece)
{
    int commentNesting = 0;
    bool inQuotes = false;
    int pieceStart = 0;
    const auto close = [&](int end) {
        if (end > pieceStart)
            closePiece(pieceStart, end);
    };
    for (int i = 0; i < size; ++i) {
        switch (text[i].unicode()) {
        case '"':
            if (commentNesting == 0)
                inQuotes = !inQuotes;
            break;
        case '(':
            if (!inQuotes)
                ++commentNesting;
            break;
        case ')':
            if (!inQuotes) {
                if (commentNesting == 0)
                    return; // closes nothing: the rest is not trusted
                --commentNesting;
            }
            break;
        case '\\':
            ++i;
            break;
        case ',':
        case ';':
            if (commentNesting == 0 && !inQuotes) {
                close(i);
                pieceStart = i + 1;
            }
            break;
        default:
            break;
        }
    }
    if (commentNesting == 0 && !inQuotes)
        close(size);
}

// Whether QString::simplified() of text[start, end) is just a slice of it,
// the piece with white space trimmed from both ends and no inner run to
// collapse; if so, narrows [start, end) to that slice. Pieces of white space
// alone answer false.
bool simplifiedRange(const QChar *text, int &start, int &end);

} // namespace TevEmailAddress

#endif // PALVO_ADDRESSPARSER_P_H
