// Internal to Palvo; not installed.
#ifndef PALVO_ADDRESSPARSER_P_H
#define PALVO_ADDRESSPARSER_P_H

#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArray>
#include <QtCore/QChar>

namespace TevEmailAddress {

// The byte-level splitter behind splitAddress(), the extractors and the
// list normalisers. With takeFirstOnly a top-level "," ends the address and
// the rest is ignored; without it the comma is StrayComma. On every failure
// the outputs keep what was collected so far, untrimmed.
EmailParseResult parseAddressBytes(const QByteArray &address, QByteArray &displayName,
                                   QByteArray &addrSpec, QByteArray &comment, bool takeFirstOnly);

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
