#include "email/addressparser_p.h"

namespace TevEmailAddress {

namespace {

enum class Context { Outside, WithinComment, WithinAngles };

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

private:
    Q_DISABLE_COPY(PartWriter)
    QByteArray &m_out;
    char *m_begin;
    char *m_cursor;
};

// The scan of parseAddressBytes(): Valid when it ended normally (at the NUL
// byte or, with takeFirstOnly, at a top-level comma), else the failure.
EmailParseResult scanAddress(const char *p, PartWriter &displayName, PartWriter &addrSpec,
                             PartWriter &comment, bool takeFirstOnly)
{
    Context context = Context::Outside;
    bool inQuotes = false;
    int commentDepth = 0;
    // The input is NUL-terminated; an embedded NUL ends the scan as well.
    for (; *p; ++p) {
        const uchar ch = uchar(*p);
        PartWriter &part = context == Context::Outside
            ? displayName
            : (context == Context::WithinComment ? comment : addrSpec);
        if (ch == '\\') {
            part.put(char(ch));
            ++p;
            if (!*p)
                return TrailingEscape;
            part.put(*p);
            continue;
        }
        switch (context) {
        case Context::Outside:
            if (inQuotes) {
                if (ch == '"')
                    inQuotes = false;
                part.put(char(ch));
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
                part.put(char(ch));
            }
            break;
        case Context::WithinComment:
            if (ch == '(') {
                ++commentDepth;
                part.put(char(ch));
            } else if (ch == ')') {
                if (--commentDepth == 0) {
                    part.put(' ');
                    context = Context::Outside;
                } else {
                    part.put(char(ch));
                }
            } else {
                part.put(char(ch));
            }
            break;
        case Context::WithinAngles:
            if (ch == '>' && !inQuotes) {
                context = Context::Outside;
            } else {
                if (ch == '"')
                    inQuotes = !inQuotes;
                part.put(char(ch));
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
        result = scanAddress(address.constData(), name, spec, text, takeFirstOnly);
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
        displayName = QString::fromUtf8(displayNameBytes);
        addrSpec = QString::fromUtf8(addrSpecBytes);
        comment = QString::fromUtf8(commentBytes);
    }
    return result;
}

} // namespace TevEmailAddress
