// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Whole header fields: unfolding, and the RFC 2231 parameters of MIME
// fields.
#include <palvo/codecs.h>

#include <palvo/tevcharsets.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QTextCodec>
#include <QtCore/QVarLengthArray>
#include <QtCore/QVector>

#include <algorithm>
#include <cstring>

namespace Palvo {

QByteArray unfoldHeader(const QByteArray &header)
{
    const char *const begin = header.constData();
    const char *const end = begin + header.size();
    const char *lf = static_cast<const char *>(std::memchr(begin, '\n', size_t(end - begin)));
    if (!lf)
        return header;
    QByteArray out;
    const char *copied = begin;
    for (; lf; lf = static_cast<const char *>(std::memchr(lf + 1, '\n', size_t(end - lf - 1)))) {
        if (lf + 1 == end)
            break;
        if (lf[1] != ' ' && lf[1] != '\t')
            continue;
        if (copied == begin)
            out.reserve(header.size());
        const char *lineEnd = lf > copied && lf[-1] == '\r' ? lf - 1 : lf;
        out.append(copied, int(lineEnd - copied));
        copied = lf + 1;
    }
    if (copied == begin)
        return header;
    out.append(copied, int(end - copied));
    return out;
}

namespace {

inline bool isFoldingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Skips white space and comments (nested, with backslash escapes).
const char *skipSpaceAndComments(const char *p, const char *end)
{
    while (p != end) {
        if (isFoldingSpace(*p)) {
            ++p;
        } else if (*p == '(') {
            int depth = 0;
            for (; p != end; ++p) {
                if (*p == '\\' && p + 1 != end)
                    ++p;
                else if (*p == '(')
                    ++depth;
                else if (*p == ')' && --depth == 0) {
                    ++p;
                    break;
                }
            }
        } else {
            break;
        }
    }
    return p;
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RFC 2231 percent-encoding. The library's "x-zemb-rfc2231" decoder also
// reads "_" as a space, which parameter values do not mean by it.
void appendPercentDecoded(QByteArray &out, const char *p, int size)
{
    const char *const end = p + size;
    for (; p != end; ++p) {
        if (*p == '%' && end - p >= 3) {
            const int high = hexValue(p[1]);
            const int low = hexValue(p[2]);
            if (high >= 0 && low >= 0) {
                out += char(high << 4 | low);
                p += 2;
                continue;
            }
        }
        out += *p;
    }
}

// Bytes that declare no charset: UTF-8 as today's mailers write it, else
// Latin-1, which reads every byte.
QString undeclaredText(const char *bytes, int size)
{
    int ascii = 0;
    while (ascii < size && uchar(bytes[ascii]) < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes, size);
    if (QTextCodec *const utf8 = QTextCodec::codecForMib(106)) {
        QTextCodec::ConverterState state;
        QString text = utf8->toUnicode(bytes, size, &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return text;
    }
    return QString::fromLatin1(bytes, size);
}

QString undeclaredText(const QByteArray &bytes)
{
    return undeclaredText(bytes.constData(), bytes.size());
}

QString declaredText(const QByteArray &bytes, const QByteArray &charset)
{
    if (charset.isEmpty())
        return undeclaredText(bytes);
    TevCharsets *const charsets = TevCharsets::charsets();
    QTextCodec *const codec = charsets ? charsets->codecForNameOrNull(charset) : nullptr;
    if (!codec)
        return QString::fromLatin1(bytes.constData(), bytes.size());
    return codec->toUnicode(bytes.constData(), bytes.size());
}

// One name=value piece of the field, as written.
struct Piece {
    QByteArray name; // lower case, without its section
    QByteArray value; // unquoted
    int section = -1; // -1: the plain form
    int position = 0; // in the field
    bool extended = false; // percent-encoded
    bool quoted = false;
};

constexpr int maxSectionDigits = 5;

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Splits "name*3*" into its name, its section and whether it is
// percent-encoded. A malformed section number leaves the name whole.
void splitName(Piece &piece)
{
    QByteArray &name = piece.name;
    const int size = name.size();
    const bool star = size > 1 && name.endsWith('*');
    const int rest = star ? size - 1 : size;
    int mark = rest;
    while (mark > 0 && isAsciiDigit(name.at(mark - 1)))
        --mark;
    const int digits = rest - mark;
    if (mark > 1 && digits > 0 && name.at(mark - 1) == '*' && digits <= maxSectionDigits
        && (digits == 1 || name.at(mark) != '0')) {
        piece.section = name.mid(mark, digits).toInt();
        piece.extended = star;
        name.truncate(mark - 1);
    } else if (star && name.at(rest - 1) != '*') {
        piece.section = 0;
        piece.extended = true;
        name.truncate(rest);
    }
}

// The sections of one name, sorted by number and then by position, joined
// from 0 up to the first missing number; the first of duplicates counts.
QString joinedValue(const Piece *const *sections, int count)
{
    QByteArray bytes;
    QByteArray charset;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const Piece &section = *sections[i];
        if (section.section < expected)
            continue; // a duplicate
        if (section.section > expected)
            break; // a gap
        ++expected;
        if (!section.extended) {
            bytes += section.value;
            continue;
        }
        const QByteArray &value = section.value;
        int textStart = 0;
        if (section.section == 0) {
            // charset'language'text; without both quotes all of it is text.
            const int first = value.indexOf('\'');
            const int second = first < 0 ? -1 : value.indexOf('\'', first + 1);
            if (second >= 0) {
                charset = value.left(first).trimmed();
                textStart = second + 1;
            }
        }
        appendPercentDecoded(bytes, value.constData() + textStart, value.size() - textStart);
    }
    return declaredText(bytes, charset);
}

// Reads the next piece at @p p; false when there is none before @p end.
bool readPiece(const char *&p, const char *const end, Piece &piece)
{
    while (p != end) {
        p = skipSpaceAndComments(p, end);
        if (p == end)
            return false;
        if (*p == ';') {
            ++p;
            continue;
        }
        const char *nameBegin = p;
        while (p != end && *p != '=' && *p != ';')
            ++p;
        const char *nameEnd = p;
        while (nameEnd != nameBegin && isFoldingSpace(nameEnd[-1]))
            --nameEnd;
        if (p == end || *p == ';' || nameEnd == nameBegin) {
            // No "=" or no name: not a parameter. Skip up to the next ";".
            while (p != end && *p != ';')
                ++p;
            continue;
        }
        piece.name = QByteArray(nameBegin, int(nameEnd - nameBegin));
        for (char &c : piece.name) {
            if (c >= 'A' && c <= 'Z')
                c = char(c + 0x20);
        }
        ++p; // "="
        p = skipSpaceAndComments(p, end);
        if (p != end && *p == '"') {
            piece.quoted = true;
            const char *closing = ++p;
            while (closing != end && *closing != '"' && *closing != '\\')
                ++closing;
            piece.value = QByteArray(p, int(closing - p));
            p = closing;
            for (; p != end && *p != '"'; ++p) {
                if (*p == '\\' && p + 1 != end)
                    ++p;
                piece.value += *p;
            }
            while (p != end && *p != ';') // anything after the quoted string
                ++p;
        } else {
            const char *valueBegin = p;
            const char *valueEnd = p;
            for (; p != end && *p != ';'; ++p) {
                // A comment after the value, as in "us-ascii (Plain text)".
                if (*p == '(' && p != valueBegin && isFoldingSpace(p[-1])) {
                    while (p != end && *p != ';')
                        ++p;
                    break;
                }
                if (!isFoldingSpace(*p))
                    valueEnd = p + 1;
            }
            piece.value = QByteArray(valueBegin, int(valueEnd - valueBegin));
        }
        splitName(piece);
        return true;
    }
    return false;
}

} // namespace

QVector<QPair<QByteArray, QString>> decodeRFC2231Parameters(const QByteArray &parameters)
{
    QVarLengthArray<Piece, 8> pieces;
    const char *p = parameters.constData();
    const char *const end = p + parameters.size();
    for (Piece piece; readPiece(p, end, piece); piece = Piece()) {
        piece.position = pieces.size();
        pieces.append(std::move(piece));
    }

    // By name, then plain form before sections in number order, each in
    // the order written: one pass then finds every name's value.
    QVarLengthArray<const Piece *, 8> order;
    for (const Piece &piece : pieces)
        order.append(&piece);
    std::sort(order.begin(), order.end(), [](const Piece *a, const Piece *b) {
        if (a->name != b->name)
            return a->name < b->name;
        if (a->section != b->section)
            return a->section < b->section;
        return a->position < b->position;
    });

    struct Found {
        int position; // of the name's first piece
        QPair<QByteArray, QString> parameter;
    };
    QVarLengthArray<Found, 8> found;
    for (int i = 0; i < order.size();) {
        int groupEnd = i + 1;
        int first = order[i]->position;
        while (groupEnd < order.size() && order[groupEnd]->name == order[i]->name) {
            first = std::min(first, order[groupEnd]->position);
            ++groupEnd;
        }
        const Piece *plain = order[i]->section < 0 ? order[i] : nullptr;
        int sections = plain ? i + 1 : i;
        while (sections < groupEnd && order[sections]->section < 0)
            ++sections;
        if (sections < groupEnd && order[sections]->section == 0) {
            found.append(
                {first,
                 {order[i]->name, joinedValue(order.constData() + sections, groupEnd - sections)}});
        } else if (plain) {
            const QByteArray &value = plain->value;
            found.append({first,
                          {plain->name,
                           plain->quoted && value.contains("=?")
                               ? decodeRFC2047String(value, nullptr, QByteArrayLiteral("UTF-8"))
                               : undeclaredText(value)}});
        }
        i = groupEnd;
    }
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.position < b.position; });
    QVector<QPair<QByteArray, QString>> result;
    result.reserve(found.size());
    for (Found &f : found)
        result.append(std::move(f.parameter));
    return result;
}

} // namespace Palvo
