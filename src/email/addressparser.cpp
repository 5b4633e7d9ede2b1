// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "email/addressparser_p.h"

namespace TevEmailAddress {

namespace {

// Appends piece [start, end) of text to list, by the list splitter's rule:
// an empty piece adds nothing, white space alone adds an empty string.
void closePiece(QStringList &list, const QString &text, int start, int end)
{
    if (simplifiedRange(text.constData(), start, end))
        list.append(text.mid(start, end - start));
    else
        list.append(text.mid(start, end - start).simplified());
}

// Writes one part of an address byte by byte into space sized for the
// whole input (no part can outgrow it) and cuts the array to what was
// written when it goes out of scope, on every return path of the scan.
class PartWriter
{
public:
    PartWriter(QByteArray &out, int capacity)
        : m_out(out)
    {
        m_out.resize(capacity);
        m_begin = m_cursor = m_out.data();
    }
    ~PartWriter() { m_out.resize(int(m_cursor - m_begin)); }
    void put(char ch) { *m_cursor++ = ch; }
    void put(QLatin1Char ch) { put(ch.toLatin1()); }

private:
    Q_DISABLE_COPY(PartWriter)
    QByteArray &m_out;
    char *m_begin;
    char *m_cursor;
};

} // namespace

bool simplifiedRange(const QChar *text, int &start, int &end)
{
    // Printable ASCII is never white space; QChar::isSpace() decides the rest.
    const auto isSpace
        = [](QChar ch) { return (ch.unicode() <= ' ' || ch.unicode() >= 0x7F) && ch.isSpace(); };
    int first = start;
    int last = end;
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    if (first == last)
        return false; // white space alone: left to simplified()
    // A run, or white space other than one blank, would be rewritten.
    for (int i = first; i < last; ++i) {
        const ushort u = text[i].unicode();
        if (u > ' ' && u < 0x7F)
            continue;
        if (u == ' ' ? isSpace(text[i + 1]) : isSpace(text[i]))
            return false;
    }
    start = first;
    end = last;
    return true;
}

QStringList splitAddressList(const QString &addresses)
{
    QStringList list;
    if (addresses.isEmpty())
        return list;
    scanAddressList(addresses.constData(), addresses.size(),
                    [&](int start, int end) { closePiece(list, addresses, start, end); });
    return list;
}

EmailParseResult parseAddressBytes(const QByteArray &address, QByteArray &displayName,
                                   QByteArray &addrSpec, QByteArray &comment, bool takeFirstOnly)
{
    displayName = QByteArray("");
    addrSpec = QByteArray("");
    comment = QByteArray("");
    if (address.isEmpty())
        return EmptyInput;
    // No part can outgrow the input; reserving spares the growth steps of
    // the byte-by-byte appends.
    displayName.reserve(address.size());
    addrSpec.reserve(address.size());
    comment.reserve(address.size());

    EmailParseResult result;
    {
        PartWriter name(displayName, address.size());
        PartWriter spec(addrSpec, address.size());
        PartWriter text(comment, address.size());
        result = scanAddressUnits(address.constData(), address.constData() + address.size(), name,
                                  spec, text, takeFirstOnly);
    }
    if (result != Valid)
        return result;

    displayName = displayName.trimmed();
    comment = comment.trimmed();
    addrSpec = addrSpec.trimmed();
    if (!addrSpec.isEmpty())
        return Valid;
    if (displayName.isEmpty())
        return NoActualAddress;
    addrSpec = displayName;
    displayName.truncate(0);
    return Valid;
}

EmailParseResult splitAddress(const QByteArray &address, QByteArray &displayName,
                              QByteArray &addrSpec, QByteArray &comment)
{
    return parseAddressBytes(address, displayName, addrSpec, comment, false);
}

EmailParseResult splitAddress(const QString &address, QString &displayName, QString &addrSpec,
                              QString &comment)
{
    QByteArray displayNameBytes;
    QByteArray addrSpecBytes;
    QByteArray commentBytes;
    const EmailParseResult result
        = parseAddressBytes(address.toUtf8(), displayNameBytes, addrSpecBytes, commentBytes, false);
    if (result == Valid) {
        displayName = textOf(displayNameBytes);
        addrSpec = textOf(addrSpecBytes);
        comment = textOf(commentBytes);
    }
    return result;
}

} // namespace TevEmailAddress
