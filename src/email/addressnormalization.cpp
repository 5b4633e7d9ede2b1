#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"

#include <palvo/codecs.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QStringBuilder>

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

QString addQuoteEscapes(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString escaped;
    escaped.reserve(2 * text.size());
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

enum class Direction { Decode, Encode };

// Rewrites every address of a list in normal form. Decoding also turns the
// encoded-words of display name and comment into text.
QString normalizeAddressList(const QString &addresses, Direction direction)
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
        const QString spec = QString::fromUtf8(addrSpec);
        if (direction == Direction::Decode) {
            displayName = decodedWords(displayName);
            comment = decodedWords(comment);
        }
        normalized.append(
            normalizedAddress(QString::fromUtf8(displayName),
                              direction == Direction::Decode ? decodedAddrSpec(spec) : toIdn(spec),
                              QString::fromUtf8(comment)));
    }
    return normalized.join(QLatin1String(", "));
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
    if (name.indexOf(nameNeedsQuotingPattern) != -1)
        return quote % addQuoteEscapes(name) % quote;
    return name;
}

QString fromIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QString domain = QUrl::fromAce(addrSpec.mid(at + 1).toLatin1());
    if (domain.isEmpty())
        return QString();
    return addrSpec.leftRef(at + 1) % domain;
}

QString toIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QString domain = QString::fromLatin1(QUrl::toAce(addrSpec.mid(at + 1)).constData());
    if (domain.isEmpty())
        return addrSpec;
    return addrSpec.leftRef(at + 1) % domain;
}

QString normalizeAddressesAndDecodeIdn(const QString &addresses)
{
    return normalizeAddressList(addresses, Direction::Decode);
}

QString normalizeAddressesAndEncodeIdn(const QString &addresses)
{
    return normalizeAddressList(addresses, Direction::Encode);
}

QUrl encodeMailtoUrl(const QString &mailbox)
{
    const QByteArray encoded = Palvo::encodeRFC2047String(mailbox, QByteArrayLiteral("utf-8"));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(encoded.constData()), QUrl::DecodedMode);
    return url;
}

QString decodeMailtoUrl(const QUrl &mailtoUrl)
{
    return Palvo::decodeRFC2047String(mailtoUrl.path(QUrl::FullyDecoded));
}

} // namespace TevEmailAddress
