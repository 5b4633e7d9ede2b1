// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"

#include <palvo/codecs.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QStringBuilder>
#include <QtCore/QStringView>
#include <QtCore/QUrl>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace TevEmailAddress {

namespace {

// Embeddings and overrides let a display name reorder the text that follows
// it on screen. U+202C (pop) is harmless alone and stays.
QString stripEmbeddingsAndOverrides(QString name)
{
    name.remove(QChar(0x202A));
    name.remove(QChar(0x202B));
    name.remove(QChar(0x202D));
    name.remove(QChar(0x202E));
    return name;
}

// A reservation hint no larger than the longest QString, so that a huge
// input is not refused for room it would never use.
int charsToReserve(qint64 wanted)
{
    constexpr qint64 longest = (std::numeric_limits<int>::max() - 64) / 2;
    return int(std::min(wanted, longest));
}

QString addQuoteEscapes(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString escaped;
    escaped.reserve(charsToReserve(2 * qint64(text.size())));
    const QChar *const chars = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = chars[i];
        if (ch == QLatin1Char('\\')) {
            // An existing escape pair passes through unchanged.
            escaped.append(ch);
            if (i + 1 < size)
                escaped.append(chars[++i]);
        } else if (ch == QLatin1Char('"')) {
            escaped.append(QLatin1Char('\\'));
            escaped.append(ch);
        } else {
            escaped.append(ch);
        }
    }
    return escaped;
}

QByteArray decodedWords(const QByteArray &bytes)
{
    QByteArray usedCharset;
    return Palvo::decodeRFC2047String(bytes, &usedCharset, QByteArray(),
                                      Palvo::PreferDeclaredCharset)
        .toUtf8();
}

// fromIdn() answers an empty string for a domain that does not decode;
// dropping the address for it would lose mail, so it stays as written.
QString decodedAddrSpec(const QString &addrSpec)
{
    const QString decoded = fromIdn(addrSpec);
    return decoded.isEmpty() && !addrSpec.isEmpty() ? addrSpec : decoded;
}

// Whether nameNeedsQuotingPattern provably finds nothing in the text: it
// holds only blanks, ASCII letters and digits and units from U+0080 up that
// are not surrogates (a pair stands for a character above U+FFFF).
bool isPlainName(QStringView text)
{
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u >= 0x80 ? ch.isSurrogate()
                      : !(u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')
                          || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

// Domains answered by QUrl::fromAce() before, per thread: address lists
// repeat a few domains. Only ASCII domains without "--" are kept, for which
// Qt neither decodes Punycode nor consults its IDN whitelist, which an
// application may change at any time; such a domain always decodes alike.
class AceDomainCache
{
public:
    static bool isCacheable(QStringView domain)
    {
        QChar previous;
        for (const QChar ch : domain) {
            if (ch.unicode() >= 0x80 || (ch == QLatin1Char('-') && previous == ch))
                return false;
            previous = ch;
        }
        return true;
    }

    const QString *find(QStringView domain) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.domain.size() == domain.size() && !entry.domain.isNull()
                && std::memcmp(entry.domain.constData(), domain.data(),
                               size_t(domain.size()) * sizeof(QChar))
                    == 0)
                return &entry.decoded;
        }
        return nullptr;
    }

    const QString &insert(QStringView domain, const QString &decoded)
    {
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % slotCount;
        entry.domain = domain.toString();
        entry.decoded = decoded;
        return entry.decoded;
    }

private:
    static constexpr int slotCount = 8;
    struct Entry {
        QString domain;
        QString decoded;
    };
    Entry m_entries[slotCount];
    int m_next = 0;
};

// QUrl::fromAce() of the domain's Latin-1 form.
QString domainFromAce(QStringView domain)
{
    if (!AceDomainCache::isCacheable(domain))
        return QUrl::fromAce(domain.toLatin1());
    thread_local AceDomainCache cache;
    if (const QString *decoded = cache.find(domain))
        return *decoded;
    return cache.insert(domain, QUrl::fromAce(domain.toLatin1()));
}

// Rewrites every address of a list in normal form, its domains in ACE.
QString normalizeAddressListEncodingIdn(const QString &addresses)
{
    if (addresses.isEmpty())
        return addresses;

    const QStringList entries = splitAddressList(addresses);
    QStringList normalized;
    normalized.reserve(entries.size());
    QByteArray displayName;
    QByteArray addrSpec;
    QByteArray comment;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        if (parseAddressBytes(entry.toUtf8(), displayName, addrSpec, comment, false) != Valid)
            continue;
        normalized.append(normalizedAddress(textOf(displayName),
                                            toIdn(textOf(addrSpec)),
                                            textOf(comment)));
    }
    return normalized.join(QLatin1String(", "));
}

// The decoding normaliser works on the text itself where that provably
// gives what the byte-level steps give: it skips the UTF-8 round trips,
// the intermediate lists and most allocations. An address qualifies when
// its UTF-8 form reads back unchanged: no surrogates, no byte-order mark.
// Others take the byte-level steps.
bool takesTextPath(QStringView piece)
{
    for (const QChar ch : piece) {
        const ushort u = ch.unicode();
        if (u >= 0xD800 && (u <= 0xDFFF || u == 0xFEFF))
            return false;
    }
    return true;
}

// Whether textOf(text.toUtf8()) == text.
bool readsBackFromUtf8(QStringView text)
{
    if (!text.isEmpty() && text.front().unicode() == 0xFEFF)
        return false;
    for (const QChar ch : text) {
        if (ch.isNull() || ch.isSurrogate())
            return false;
    }
    return true;
}

using TextBuffer = QVarLengthArray<QChar, 256>;

// One part of an address as the byte-level parser collects it, written
// into space sized for the whole address.
class TextPart
{
public:
    explicit TextPart(int capacity) { m_chars.resize(capacity); }
    void put(QChar ch) { m_chars[m_size++] = ch; }
    void put(QLatin1Char ch) { put(QChar(ch)); }
    // QByteArray::trimmed(): ASCII white space only.
    QStringView trimmed() const
    {
        const QChar *begin = m_chars.constData();
        const QChar *end = begin + m_size;
        const auto isAsciiSpace = [](QChar ch) {
            return ch.unicode() == ' ' || (ch.unicode() >= '\t' && ch.unicode() <= '\r');
        };
        while (begin < end && isAsciiSpace(*begin))
            ++begin;
        while (end > begin && isAsciiSpace(end[-1]))
            --end;
        return QStringView(begin, end - begin);
    }

private:
    TextBuffer m_chars;
    int m_size = 0;
};

struct TextAddress {
    QStringView displayName;
    QStringView addrSpec;
    QStringView comment;
};

// parseAddressBytes() on the UTF-8 form of a text that takesTextPath():
// its bytes from 0x80 up are never special, so the scan is the same on
// UTF-16 units, and the parts read back from UTF-8 as these slices.
EmailParseResult parseAddressText(QStringView address, TextPart &name, TextPart &spec,
                                  TextPart &text, TextAddress &parts)
{
    const EmailParseResult result = scanAddressUnits(
        address.data(), address.data() + address.size(), name, spec, text, false);
    if (result != Valid)
        return result;

    parts.displayName = name.trimmed();
    parts.comment = text.trimmed();
    parts.addrSpec = spec.trimmed();
    if (parts.addrSpec.isEmpty()) {
        if (parts.displayName.isEmpty())
            return NoActualAddress;
        parts.addrSpec = parts.displayName;
        parts.displayName = QStringView();
    }
    return Valid;
}

// Whether the RFC 2047 decoder may give anything but the text itself: it
// holds "=?", which may open a word, or U+FFFD, which makes the decoder
// read the whole value in the locale's charset.
bool mayDecodeToOtherText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        if (u == 0xFFFD || (u == '=' && i + 1 < text.size() && text[i + 1] == QLatin1Char('?')))
            return true;
    }
    return false;
}

// decodedWords() read back from UTF-8, for a part that takesTextPath().
// @p storage keeps decoded text alive.
QStringView decodedPart(QStringView part, QString &storage)
{
    if (!mayDecodeToOtherText(part))
        return part;
    QByteArray usedCharset;
    storage = Palvo::decodeRFC2047String(part.toUtf8(), &usedCharset, QByteArray(),
                                         Palvo::PreferDeclaredCharset);
    if (!readsBackFromUtf8(storage))
        storage = textOf(storage.toUtf8());
    return storage;
}

void append(QString &out, QStringView text)
{
    out.append(text.data(), int(text.size()));
}

// Appends quoteNameIfNecessary(name).
void appendQuotedIfNecessary(QString &out, QStringView name)
{
    if (isPlainName(name))
        append(out, name);
    else
        out += quoteNameIfNecessary(name.toString());
}

bool holdsEmbeddingOrOverride(QStringView text)
{
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u >= 0x202A && u <= 0x202E && u != 0x202C)
            return true;
    }
    return false;
}

// Appends normalizedAddress(displayName, addrSpec, comment).
void appendNormalizedAddress(QString &out, QStringView displayName, QStringView addrSpec,
                             QStringView comment)
{
    QString stripped;
    QStringView name = displayName;
    if (holdsEmbeddingOrOverride(displayName)) {
        stripped = stripEmbeddingsAndOverrides(displayName.toString());
        name = stripped;
    }
    if (name.isEmpty() && comment.isEmpty()) {
        append(out, addrSpec);
        return;
    }
    if (comment.isEmpty()) {
        if (name.front() == QLatin1Char('"'))
            append(out, name);
        else
            appendQuotedIfNecessary(out, name);
    } else if (name.isEmpty()) {
        appendQuotedIfNecessary(out, comment);
    } else {
        append(out, name);
        out += QLatin1String(" (");
        append(out, comment);
        out += QLatin1Char(')');
    }
    out += QLatin1String(" <");
    append(out, addrSpec);
    out += QLatin1Char('>');
}

// One entry of the decoding normaliser, appended to @p out after ", " unless
// it is the first. An address that does not split adds nothing and answers
// false; one that splits counts even when its normal form is empty (an
// addr-spec of a byte-order mark alone), as an entry of a joined list would.
bool appendDecodedEntry(QString &out, QStringView entry, bool first)
{
    const int mark = out.size();
    if (!first)
        out += QLatin1String(", ");
    bool valid = false;
    if (!takesTextPath(entry)) {
        QByteArray displayName;
        QByteArray addrSpec;
        QByteArray comment;
        if (parseAddressBytes(entry.toUtf8(), displayName, addrSpec, comment, false) == Valid) {
            valid = true;
            const QString spec = textOf(addrSpec);
            out += normalizedAddress(textOf(decodedWords(displayName)),
                                     decodedAddrSpec(spec),
                                     textOf(decodedWords(comment)));
        }
    } else {
        TextPart name(entry.size());
        TextPart spec(entry.size());
        TextPart text(entry.size());
        TextAddress parts;
        if (parseAddressText(entry, name, spec, text, parts) == Valid) {
            valid = true;
            QString nameStorage;
            QString commentStorage;
            const QStringView displayName = decodedPart(parts.displayName, nameStorage);
            const QStringView comment = decodedPart(parts.comment, commentStorage);
            // decodedAddrSpec(): fromIdn(), keeping the addr-spec when that
            // is empty.
            QStringView addrSpec = parts.addrSpec;
            QString decodedSpec;
            const int at = int(addrSpec.lastIndexOf(QLatin1Char('@')));
            if (at >= 0) {
                const QStringView domain = addrSpec.mid(at + 1);
                const QString decoded = domainFromAce(domain);
                if (!decoded.isEmpty() && decoded != domain) {
                    decodedSpec = addrSpec.left(at + 1) % decoded;
                    addrSpec = decodedSpec;
                }
            }
            appendNormalizedAddress(out, displayName, addrSpec, comment);
        }
    }
    if (!valid) // dropped: take the separator back
        out.truncate(mark);
    return valid;
}

} // namespace

QString normalizedAddress(const QString &displayName, const QString &addrSpec,
                          const QString &comment)
{
    const QString name = stripEmbeddingsAndOverrides(displayName);
    if (name.isEmpty() && comment.isEmpty())
        return addrSpec;
    if (comment.isEmpty()) {
        const QString quoted
            = name.startsWith(QLatin1Char('"')) ? name : quoteNameIfNecessary(name);
        return quoted % QLatin1String(" <") % addrSpec % QLatin1Char('>');
    }
    if (name.isEmpty())
        return quoteNameIfNecessary(comment) % QLatin1String(" <") % addrSpec % QLatin1Char('>');
    return name % QLatin1String(" (") % comment % QLatin1String(") <") % addrSpec
        % QLatin1Char('>');
}

QString quoteNameIfNecessary(const QString &name)
{
    // Built once, thread-safely (a function-local static); matching a const
    // expression from several threads is safe.
    static const QRegularExpression nameNeedsQuotingPattern(
        QStringLiteral("[^ 0-9A-Za-z\\x{0080}-\\x{FFFF}]"));

    if (name.isEmpty())
        return name;
    const QChar quote = QLatin1Char('"');
    if (name.startsWith(quote) && name.endsWith(quote)) {
        const QString inner = name.size() >= 2 ? name.mid(1, name.size() - 2) : QString();
        return quote % addQuoteEscapes(inner) % quote;
    }
    if (!isPlainName(name) && name.indexOf(nameNeedsQuotingPattern) != -1)
        return quote % addQuoteEscapes(name) % quote;
    return name;
}

QString fromIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QStringView written = QStringView(addrSpec).mid(at + 1);
    const QString domain = domainFromAce(written);
    if (domain.isEmpty())
        return QString();
    if (domain == written)
        return addrSpec;
    return QStringView(addrSpec).left(at + 1) % domain;
}

QString toIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QString domain = QString::fromLatin1(QUrl::toAce(addrSpec.mid(at + 1)).constData());
    if (domain.isEmpty())
        return addrSpec;
    return QStringView(addrSpec).left(at + 1) % domain;
}

QString normalizeAddressesAndDecodeIdn(const QString &addresses)
{
    if (addresses.isEmpty())
        return addresses;
    QString normalized;
    // Room for the usual growth (quotes, " <", ">"), so appends rarely move.
    normalized.reserve(charsToReserve(qint64(addresses.size()) + addresses.size() / 2 + 16));
    const QChar *const text = addresses.constData();
    bool any = false;
    scanAddressList(text, addresses.size(), [&](int start, int end) {
        if (simplifiedRange(text, start, end)) {
            if (appendDecodedEntry(normalized, QStringView(text + start, end - start), !any))
                any = true;
        } else {
            const QString entry = addresses.mid(start, end - start).simplified();
            if (!entry.isEmpty() && appendDecodedEntry(normalized, entry, !any))
                any = true;
        }
    });
    // Like joining an empty list, no entry gives a null string.
    return any ? normalized : QString();
}

QString normalizeAddressesAndEncodeIdn(const QString &addresses)
{
    return normalizeAddressListEncodingIdn(addresses);
}

QUrl encodeMailtoUrl(const QString &mailbox)
{
    const QByteArray encoded = Palvo::encodeRFC2047String(mailbox, QByteArrayLiteral("utf-8"));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(encoded.constData(), encoded.size()), QUrl::DecodedMode);
    return url;
}

QString decodeMailtoUrl(const QUrl &mailtoUrl)
{
    return Palvo::decodeRFC2047String(mailtoUrl.path(QUrl::FullyDecoded));
}

} // namespace TevEmailAddress
